#pragma once

#include "wave.h"

#include <QBuffer>
#include <QObject>
#include <map>
#include <memory>

class QAudioSink;

namespace quorvel {

// Plays the WAVE resources embedded in the executable, by id, without waiting for the end.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the sound and returns at once; a sound still playing is cut off.
    virtual void play(int waveId) = 0;
};

// The real output: one audio sink per sound over the resource's samples. Without an audio
// device it stays silent.
class AudioSinkOutput final : public QObject, public SoundOutput {
    Q_OBJECT
public:
    // Loads the given resources once; they stay in memory for the life of the output.
    explicit AudioSinkOutput(std::initializer_list<int> waveIds, QObject *parent = nullptr);
    ~AudioSinkOutput() override;

    void play(int waveId) override;

private:
    void stop();

    std::map<int, Wave> m_waves;
    QBuffer m_buffer;
    std::unique_ptr<QAudioSink> m_sink; // declared after the buffer it reads, so it goes first
};

} // namespace quorvel
