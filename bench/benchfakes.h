#pragma once

// Stand-ins for the program's seams, as the tests have them, trimmed so that nothing grows
// with the number of calls: the benchmarks also watch the process's memory.

#include "platform/dialogs.h"
#include "platform/soundoutput.h"

#include <QStringList>

namespace quorvel {

// Answers "No" to every question and cancels every input box, remembering how many there were.
class QuietDialogs final : public quorvel::Dialogs {
public:
    quorvel::Answer message(const quorvel::Message &message) override
    {
        ++messages;
        lastMessage = message.text;
        return quorvel::Answer::No;
    }
    QString inputBox(const QString &, const QString &, const QString &) override
    {
        ++prompts;
        return {};
    }
    QString saveFileName(const QString &, const QString &, const QString &) override
    {
        ++prompts;
        return {};
    }

    int messages = 0;
    int prompts = 0;
    QString lastMessage;
};

// Silent: counts the chimes asked for and remembers the last one.
class CountingSound final : public quorvel::SoundOutput {
public:
    void play(int waveId, const QString &) override
    {
        ++played;
        last = waveId;
    }
    void prepareSpeech() override {}
    int played = 0;
    int last = 0;
};

} // namespace quorvel
