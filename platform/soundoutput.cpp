#include "soundoutput.h"

#include "core/loudness.h"
#include "resources.h"
#include "speech.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace quorvel {

namespace {

QAudioFormat formatOf(int channels, int sampleRate, int bitsPerSample)
{
    QAudioFormat format;
    format.setChannelCount(channels);
    format.setSampleRate(sampleRate);
    format.setSampleFormat(bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

constexpr int pauseMilliseconds = 150;
// What a sink takes from start() to the speakers (24-46 ms measured with PulseAudio), and a
// margin: a sound is over only once its last samples have been heard.
constexpr int sinkDelayMilliseconds = 100;

} // namespace

QByteArray chimeThenSpeech(const Wave &chime, const QByteArray &speech, int sampleRate)
{
    QByteArray samples = toPcm16(chime, sampleRate);
    const double chimeLoudness = loudness::audibleRms(samples);
    samples.append(QByteArray(qsizetype(sampleRate) * pauseMilliseconds / 1000 * 2, '\0'));
    // The voice as loud as the chime, so that a waiting room hears both.
    samples.append(loudness::matched(speech, chimeLoudness));
    return samples;
}

AudioSinkOutput::AudioSinkOutput(std::initializer_list<int> waveIds, Speech *speech, QObject *parent)
    : TimedSoundOutput(parent)
    , m_speech(speech)
{
    m_end.setSingleShot(true);
    connect(&m_end, &QTimer::timeout, this, &TimedSoundOutput::finished);
    for (int id : waveIds) {
        if (auto wave = parseWave(resourceBytes(QStringLiteral("WAVE"), id)))
            m_waves.emplace(id, std::move(*wave));
    }
}

AudioSinkOutput::~AudioSinkOutput()
{
    stop();
}

void AudioSinkOutput::stop()
{
    m_end.stop();
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_buffer.close();
}

void AudioSinkOutput::play(int waveId, const QString &speech)
{
    stop();
    const auto found = m_waves.find(waveId);
    if (found == m_waves.end()) {
        m_end.start(0); // never from inside play(): whoever waits may call play() again
        return;
    }
    const Wave &chime = found->second;
    // Said only when there is a voice; without one the chime plays alone, as always.
    const QByteArray words = m_speech && !speech.isEmpty() ? m_speech->synthesize(speech) : QByteArray();
    if (words.isEmpty())
        start(chime.samples, formatOf(chime.channels, chime.sampleRate, chime.bitsPerSample));
    else
        start(chimeThenSpeech(chime, words, m_speech->sampleRate()), formatOf(1, m_speech->sampleRate(), 16));
}

void AudioSinkOutput::prepareSpeech()
{
    if (m_speech)
        m_speech->prepare();
}

void AudioSinkOutput::start(const QByteArray &samples, const QAudioFormat &format)
{
    // The sink's own state cannot tell the end (its idle state also means an underrun), and
    // without a device there is no sink at all: the end is known from the sound's length, so
    // a waiting announcement keeps its pace and never waits forever.
    const qint64 lengthMilliseconds = samples.size() * 1000 / (qint64(format.bytesPerFrame()) * format.sampleRate());
    m_end.start(int(lengthMilliseconds) + sinkDelayMilliseconds);
    // Asked anew each time: an audio server that went away may be back.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    // A new sink for every sound: restarting one sink shrinks its buffer and the sound breaks up.
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_buffer.setData(samples);
    m_buffer.open(QIODevice::ReadOnly);
    m_sink->start(&m_buffer);
}

} // namespace quorvel
