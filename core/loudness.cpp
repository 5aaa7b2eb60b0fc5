#include "loudness.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel::loudness {

namespace {

constexpr double fullScale = 32768.0;
// Quieter than this (-46 dBFS) is the silence before and after a sound.
constexpr double audible = 0.005;
// Above the knee, peaks are bent so that none goes past the ceiling, short of full scale.
constexpr double knee = 0.7;
constexpr double ceiling = 0.97;
// A few rounds of gain: the knee takes a little off the loudness each time.
constexpr int rounds = 4;

std::vector<double> samplesOf(const QByteArray &pcm16)
{
    std::vector<double> samples(std::size_t(pcm16.size() / 2));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = qFromLittleEndian<qint16>(pcm16.constData() + 2 * i) / fullScale;
    return samples;
}

double audibleRmsOf(const std::vector<double> &samples)
{
    auto loud = [](double sample) { return std::abs(sample) > audible; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return 0;
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    double sum = 0;
    for (auto sample = first; sample != last; ++sample)
        sum += *sample * *sample;
    return std::sqrt(sum / double(last - first));
}

double softKnee(double sample)
{
    const double size = std::abs(sample);
    if (size <= knee)
        return sample;
    const double bent = knee + (ceiling - knee) * std::tanh((size - knee) / (ceiling - knee));
    return std::copysign(bent, sample);
}

std::vector<double> amplified(const std::vector<double> &samples, double gain)
{
    std::vector<double> result(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        result[i] = softKnee(samples[i] * gain);
    return result;
}

} // namespace

double audibleRms(const QByteArray &pcm16)
{
    return audibleRmsOf(samplesOf(pcm16));
}

QByteArray matched(const QByteArray &pcm16, double target)
{
    const std::vector<double> samples = samplesOf(pcm16);
    const double rms = audibleRmsOf(samples);
    if (rms <= 0 || target <= 0)
        return pcm16;
    double gain = target / rms;
    std::vector<double> result = amplified(samples, gain);
    for (int round = 1; round < rounds; ++round) {
        gain *= target / audibleRmsOf(result);
        result = amplified(samples, gain);
    }
    QByteArray out(pcm16.size(), Qt::Uninitialized);
    for (std::size_t i = 0; i < result.size(); ++i)
        qToLittleEndian(qint16(std::lround(result[i] * (fullScale - 1))), out.data() + 2 * i);
    return out;
}

} // namespace quorvel::loudness
