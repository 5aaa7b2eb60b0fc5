// make_chimes - writes the four announcement chimes used by Quorvel.
//
// The chimes are synthesised from code (additive synthesis, no recorded
// material), so the output is fully reproducible: running the tool twice
// yields byte-identical files.
//
//   101.wav  set 1, call    16-bit signed PCM, 11025 Hz, mono, 58960 bytes
//   102.wav  set 1, repeat  16-bit signed PCM, 22050 Hz, mono, 56672 bytes
//   103.wav  set 2, call     8-bit unsigned PCM, 11025 Hz, mono,  9160 bytes
//   104.wav  set 2, repeat   8-bit unsigned PCM, 11025 Hz, mono, 10400 bytes
//
// Set 1 is a soft vibraphone/bell "ding-dong" (E5 down to C5, a major third).
// Set 2 is a brighter wooden marimba tap (G5 up to C6, a perfect fourth).
//
// Build and run (standard library only):
//
//   g++ -std=c++20 -O2 -Wall -Wextra -o /tmp/make_chimes tools/make_chimes.cpp
//   mkdir -p resources/sounds
//   /tmp/make_chimes resources/sounds
//
// The files are canonical 44-byte-header RIFF/WAVE images. The exact file
// sizes matter (other parts of the program and the tests rely on them), so
// the sample counts below are derived from those sizes and checked on write.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace quorvel::tools {

constexpr std::size_t kHeaderBytes = 44;

// Peak level of every chime: -3 dBFS.
const double kPeakLevel = std::pow(10.0, -3.0 / 20.0);

// One partial of an instrument tone, relative to the struck note.
struct Partial {
    double ratio;      // frequency relative to the fundamental
    double gain;       // amplitude relative to the fundamental
    double decayScale; // the partial's decay time = note decay * decayScale
};

using Timbre = std::vector<Partial>;

// Soft vibraphone/bell: strong fundamental, the octave and the bar's
// characteristic 4th harmonic, plus a faint inharmonic shimmer that dies
// away quickly so the tail stays round and mellow.
const Timbre kVibraphone = {
    {1.00, 1.00, 1.00},
    {2.00, 0.22, 0.55},
    {3.00, 0.06, 0.35},
    {4.00, 0.10, 0.25},
    {5.40, 0.03, 0.15},
};

// Soft wooden marimba: almost pure fundamental, the bar's tuned 4th
// partial for the "knock", and a touch of 3rd harmonic for body.
// All partials decay much faster than on the vibraphone.
const Timbre kMarimba = {
    {1.00, 1.00, 1.00},
    {3.00, 0.05, 0.40},
    {3.93, 0.16, 0.22},
};

struct Note {
    double start;  // seconds from the beginning of the file
    double freq;   // fundamental, Hz
    double gain;   // relative loudness of the note
    double decay;  // exponential time constant of the fundamental, seconds
};

struct Chime {
    std::string fileName;
    int sampleRate;
    int bitsPerSample;  // 16 (signed) or 8 (unsigned)
    std::size_t fileBytes;
    const Timbre* timbre;
    std::vector<Note> notes;
};

constexpr double kE5 = 659.26;
constexpr double kC5 = 523.25;
constexpr double kG5 = 783.99;
constexpr double kC6 = 1046.50;

// Renders the notes of a chime into a floating point buffer of the given
// length, normalised to kPeakLevel.
std::vector<double> render(const Chime& chime, std::size_t sampleCount)
{
    const double rate = chime.sampleRate;
    const double nyquistGuard = 0.45 * rate;  // keep partials well below Nyquist
    const double attack = 0.003;              // 3 ms mallet attack
    const double endFade = 0.025;             // last 25 ms ramp to silence

    std::vector<double> buffer(sampleCount, 0.0);

    for (const Note& note : chime.notes) {
        const auto first = static_cast<std::size_t>(std::lround(note.start * rate));
        for (const Partial& p : *chime.timbre) {
            const double f = note.freq * p.ratio;
            if (f >= nyquistGuard || f >= 5000.0)
                continue;
            const double tau = note.decay * p.decayScale;
            const double w = 2.0 * std::numbers::pi * f / rate;
            for (std::size_t i = first; i < sampleCount; ++i) {
                const double t = static_cast<double>(i - first) / rate;
                double env = note.gain * p.gain * std::exp(-t / tau);
                if (env < 1e-7)
                    break;  // tail has died away (~-140 dB)
                if (t < attack)
                    env *= 0.5 - 0.5 * std::cos(std::numbers::pi * t / attack);
                buffer[i] += env * std::sin(w * static_cast<double>(i - first));
            }
        }
    }

    // Guarantee a click-free ending even if a tail is still faintly audible.
    const auto fadeSamples = static_cast<std::size_t>(endFade * rate);
    for (std::size_t k = 0; k < fadeSamples && k < sampleCount; ++k) {
        const double x = static_cast<double>(k) / static_cast<double>(fadeSamples);
        buffer[sampleCount - 1 - k] *= 0.5 - 0.5 * std::cos(std::numbers::pi * x);
    }

    double peak = 0.0;
    for (double s : buffer)
        peak = std::max(peak, std::abs(s));
    if (peak > 0.0) {
        const double scale = kPeakLevel / peak;
        for (double& s : buffer)
            s *= scale;
    }
    return buffer;
}

void putLe16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xff));
}

void putTag(std::vector<std::uint8_t>& out, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<std::uint8_t> encodeWav(const Chime& chime)
{
    const std::size_t dataBytes = chime.fileBytes - kHeaderBytes;
    const std::size_t bytesPerSample = static_cast<std::size_t>(chime.bitsPerSample / 8);
    const std::size_t sampleCount = dataBytes / bytesPerSample;
    const std::vector<double> samples = render(chime, sampleCount);

    std::vector<std::uint8_t> out;
    out.reserve(chime.fileBytes);

    putTag(out, "RIFF");
    putLe32(out, static_cast<std::uint32_t>(chime.fileBytes - 8));
    putTag(out, "WAVE");

    putTag(out, "fmt ");
    putLe32(out, 16);                                            // chunk size
    putLe16(out, 1);                                             // PCM
    putLe16(out, 1);                                             // mono
    putLe32(out, static_cast<std::uint32_t>(chime.sampleRate));  // sample rate
    putLe32(out, static_cast<std::uint32_t>(chime.sampleRate * static_cast<int>(bytesPerSample)));
    putLe16(out, static_cast<std::uint16_t>(bytesPerSample));    // block align
    putLe16(out, static_cast<std::uint16_t>(chime.bitsPerSample));

    putTag(out, "data");
    putLe32(out, static_cast<std::uint32_t>(dataBytes));

    for (double s : samples) {
        if (chime.bitsPerSample == 16) {
            const long v = std::clamp(std::lround(s * 32767.0), -32768L, 32767L);
            putLe16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        } else {
            const long v = std::clamp(std::lround(128.0 + s * 127.0), 0L, 255L);
            out.push_back(static_cast<std::uint8_t>(v));
        }
    }
    return out;
}

std::vector<Chime> chimes()
{
    return {
        // Set 1, call: unhurried "ding-dong", E5 then C5, long bell-like ring.
        {"101.wav", 11025, 16, 58960, &kVibraphone,
         {{0.000, kE5, 1.00, 0.30}, {0.650, kC5, 1.00, 0.30}}},
        // Set 1, repeat: the same two notes struck quickly, shorter ring.
        {"102.wav", 22050, 16, 56672, &kVibraphone,
         {{0.000, kE5, 0.90, 0.20}, {0.180, kC5, 1.00, 0.20}}},
        // Set 2, call: rising wooden "tok-tok", G5 then C6.
        {"103.wav", 11025, 8, 9160, &kMarimba,
         {{0.000, kG5, 1.00, 0.10}, {0.220, kC6, 1.00, 0.10}}},
        // Set 2, repeat: C6 tapped twice in quick succession.
        {"104.wav", 11025, 8, 10400, &kMarimba,
         {{0.000, kC6, 0.85, 0.09}, {0.130, kC6, 1.00, 0.12}}},
    };
}

} // namespace quorvel::tools

int main(int argc, char** argv)
{
    using namespace quorvel::tools;
    if (argc != 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "make_chimes") << " <output-folder>\n";
        return 2;
    }

    const std::filesystem::path folder = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::cerr << "cannot create " << folder << ": " << ec.message() << '\n';
        return 1;
    }

    for (const Chime& chime : chimes()) {
        const std::vector<std::uint8_t> bytes = encodeWav(chime);
        if (bytes.size() != chime.fileBytes) {
            std::cerr << chime.fileName << ": produced " << bytes.size() << " bytes, expected "
                      << chime.fileBytes << '\n';
            return 1;
        }
        const std::filesystem::path path = folder / chime.fileName;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            std::cerr << "cannot write " << path << '\n';
            return 1;
        }
        std::cout << path.string() << ": " << bytes.size() << " bytes\n";
    }
    return 0;
}
