#pragma once

#include <QByteArray>
#include <optional>

namespace quorvel {

// A RIFF WAVE image of uncompressed PCM, as the chimes are stored.
struct Wave {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    QByteArray samples; // the data chunk, unchanged
};

std::optional<Wave> parseWave(const QByteArray &image);

// The wave's first channel as 16-bit samples at another rate, by linear interpolation.
QByteArray toPcm16(const Wave &wave, int sampleRate);

} // namespace quorvel
