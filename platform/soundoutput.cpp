#include "soundoutput.h"

#include "resources.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace quorvel {

namespace {

QAudioFormat formatOf(const Wave &wave)
{
    QAudioFormat format;
    format.setChannelCount(wave.channels);
    format.setSampleRate(wave.sampleRate);
    format.setSampleFormat(wave.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

} // namespace

AudioSinkOutput::AudioSinkOutput(std::initializer_list<int> waveIds, QObject *parent)
    : QObject(parent)
{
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
    if (m_sink) {
        m_sink->stop();
        m_sink.reset();
    }
    m_buffer.close();
}

void AudioSinkOutput::play(int waveId)
{
    stop();
    const auto wave = m_waves.find(waveId);
    if (wave == m_waves.end())
        return;
    // Asked anew each time: an audio server that went away may be back.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    // A new sink for every sound: restarting one sink shrinks its buffer and the sound breaks up.
    m_sink = std::make_unique<QAudioSink>(device, formatOf(wave->second));
    m_buffer.setData(wave->second.samples);
    m_buffer.open(QIODevice::ReadOnly);
    m_sink->start(&m_buffer);
}

} // namespace quorvel
