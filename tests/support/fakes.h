#pragma once

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/soundoutput.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace quorvel {

// Test doubles for the program's seams: scripted dialogs, a pinned clock, and a sound
// output that remembers which chimes were asked for.

class FakeDialogs final : public quorvel::Dialogs {
public:
    quorvel::Answer message(const quorvel::Message &message) override
    {
        messages.append(message);
        return answers.isEmpty() ? quorvel::Answer::No : answers.takeFirst();
    }
    QString inputBox(const QString &prompt, const QString &, const QString &) override
    {
        prompts.append(prompt);
        return inputs.isEmpty() ? QString() : inputs.takeFirst();
    }
    QString saveFileName(const QString &title, const QString &suggestedPath, const QString &) override
    {
        saveTitles.append(title);
        suggestedPaths.append(suggestedPath);
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }

    QList<quorvel::Answer> answers; // given in turn; No when none is left
    QStringList inputs;             // typed into input boxes in turn; cancelled when none is left
    QStringList fileNames;          // chosen in file dialogs in turn; cancelled when none is left
    QList<quorvel::Message> messages;
    QStringList prompts;
    QStringList saveTitles;
    QStringList suggestedPaths;
};

class FixedClock final : public quorvel::Clock {
public:
    QDateTime now() const override { return time; }
    QDateTime time{QDate(2026, 3, 14), QTime(8, 5, 9)};
};

class RecordingSound final : public quorvel::SoundOutput {
public:
    void play(int waveId, const QString &speech) override
    {
        played.append(waveId);
        spoken.append(speech);
    }
    void prepareSpeech() override { ++prepared; }
    QList<int> played;
    QStringList spoken; // what was to be said after each chime; empty when nothing
    int prepared = 0;
};

} // namespace quorvel
