#pragma once

#include "core/wave.h"

#include <QBuffer>
#include <QObject>
#include <QTimer>
#include <map>
#include <memory>

class QAudioFormat;
class QAudioSink;

namespace quorvel {

class Speech;

// Plays the WAVE resources embedded in the executable, by id, without waiting for the end.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Starts the chime, followed by `speech` said aloud when it is not empty, and returns at
    // once. Whatever is still playing, chime or speech, is cut off.
    virtual void play(int waveId, const QString &speech = {}) = 0;
    // Gets the voice ready in the background, ahead of the first call that speaks.
    virtual void prepareSpeech() = 0;
};

// The chime and the speech as one stream of 16-bit mono samples at the speech's rate, with a
// short pause between them, so that one stop cuts both; the speech is made as loud as the
// chime.
QByteArray chimeThenSpeech(const Wave &chime, const QByteArray &speech, int sampleRate);

// A sound output that tells when each sound has played to its end, so that the next one can
// wait for it: the room's screen says its announcements one after another, never cutting one.
class TimedSoundOutput : public QObject, public SoundOutput {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The sound the last play() started has ended, or there was nothing to play. A sound cut
    // off by the next play() reports nothing: the one that cut it will.
    void finished();
};

// The real output: one audio sink per sound over the resource's samples. Without an audio
// device it stays silent, and a sound "ends" when it would have.
class AudioSinkOutput final : public TimedSoundOutput {
    Q_OBJECT
public:
    // Loads the given resources once; they stay in memory for the life of the output.
    // `speech` may be null: then nothing is ever said.
    explicit AudioSinkOutput(std::initializer_list<int> waveIds, Speech *speech = nullptr, QObject *parent = nullptr);
    ~AudioSinkOutput() override;

    void play(int waveId, const QString &speech = {}) override;
    void prepareSpeech() override;

private:
    void stop();
    void start(const QByteArray &samples, const QAudioFormat &format);

    Speech *m_speech;

    std::map<int, Wave> m_waves;
    QTimer m_end; // the playing sound's end, by its length
    QBuffer m_buffer;
    std::unique_ptr<QAudioSink> m_sink; // declared after the buffer it reads, so it goes first
};

} // namespace quorvel
