/*
 * Reads a RIFF WAVE image into a Wave and converts its sound to 16-bit PCM at another rate.
 * parseWave walks the chunks that follow the 12-byte header, takes the format from "fmt " and
 * stops at the first "data" chunk, which must come after that format. toPcm16 then reads the data
 * frame by frame, taking the first channel of each frame. Any read through little that would run
 * past the array yields 0 instead.
 */
#include "wave.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace quorvel {

namespace {

// The little-endian integer at the given offset, read only where the bytes hold all of it.
template<typename T>
T little(const QByteArray &bytes, qsizetype at)
{
    // Written as size minus width so that a large offset cannot overflow the sum: with 10 bytes
    // and a 4-byte read, offsets 0 to 6 are accepted.
    if (at < 0 || at > bytes.size() - qsizetype(sizeof(T)))
        return 0;
    T value;
    std::memcpy(&value, bytes.constData() + at, sizeof(T));
    return qFromLittleEndian(value);
}

quint32 u32(const QByteArray &bytes, qsizetype at) { return little<quint32>(bytes, at); }
quint16 u16(const QByteArray &bytes, qsizetype at) { return little<quint16>(bytes, at); }

} // namespace

std::optional<Wave> parseWave(const QByteArray &image)
{
    if (image.size() < 12 || !image.startsWith("RIFF") || image.mid(8, 4) != "WAVE")
        return std::nullopt;
    Wave wave;
    bool haveFormat = false;
    qsizetype at = 12;
    while (at + 8 <= image.size()) {
        const QByteArray id = image.mid(at, 4);
        const quint32 size = u32(image, at + 4);
        const qsizetype body = at + 8;
        // A chunk claiming more bytes than remain, such as a truncated data chunk, rejects the
        // whole image.
        if (size > quint32(image.size() - body))
            return std::nullopt;
        if (id == "fmt ") {
            if (size < 16 || u16(image, body) != 1) // 1: plain PCM
                return std::nullopt;
            wave.channels = u16(image, body + 2);
            wave.sampleRate = int(u32(image, body + 4));
            wave.bitsPerSample = u16(image, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            wave.samples = image.mid(body, size);
            return wave;
        }
        // A 5-byte chunk advances 8 + 5 + 1 = 14 bytes to the next chunk header.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

QByteArray toPcm16(const Wave &wave, int sampleRate)
{
    const int bytes = wave.bitsPerSample / 8;
    const int frame = bytes * wave.channels;
    if (frame <= 0 || wave.sampleRate <= 0 || sampleRate <= 0)
        return {};
    const qsizetype frames = wave.samples.size() / frame;
    auto sampleAt = [&](qsizetype i) -> double {
        const char *at = wave.samples.constData() + i * frame;
        // 8-bit samples are unsigned around 128 and widened to the 16-bit range: 255 becomes 127 *
        // 256 = 32512.
        return bytes == 1 ? (quint8(*at) - 128) * 256.0 : double(qFromLittleEndian<qint16>(at));
    };
    // 1000 frames at 22050 Hz become 2000 frames at 44100 Hz; no whole frame gives no output.
    const qsizetype outFrames = frames * sampleRate / wave.sampleRate;
    QByteArray out(outFrames * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < outFrames; ++i) {
        const double position = double(i) * wave.sampleRate / sampleRate;
        const qsizetype left = qsizetype(position);
        // The last output positions reuse the final frame instead of reading past the data.
        const qsizetype right = std::min(left + 1, frames - 1);
        const double fraction = position - double(left);
        const double value = sampleAt(left) * (1 - fraction) + sampleAt(right) * fraction;
        qToLittleEndian(qint16(std::clamp(value, -32768.0, 32767.0)), out.data() + 2 * i);
    }
    return out;
}

} // namespace quorvel
