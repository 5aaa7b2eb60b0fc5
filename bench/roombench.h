#pragma once

// What the room's benchmarks share: a broker of their own, a PC's QUORVEL.INI, a sound
// output that plays nothing and ends at once, and waiting on the event loop without spinning.

#include "testbroker.h"

#include "core/roomsettings.h"
#include "platform/soundoutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace quorvel::bench {

// Plays nothing; each sound ends as soon as the event loop turns.
class SilentTimedSound final : public quorvel::TimedSoundOutput {
public:
    void play(int, const QString &) override
    {
        ++played;
        QTimer::singleShot(0, this, &TimedSoundOutput::finished);
    }
    void prepareSpeech() override {}
    int played = 0;
};

inline quorvel::RoomSettings roomSettings(int port, const QString &user, const QString &password, const QString &room, int counter)
{
    quorvel::RoomSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.user = user;
    settings.password = password;
    settings.name = room;
    settings.counter = counter;
    return settings;
}

// The PC's QUORVEL.INI, written as the settings dialog writes it.
inline void writeIni(const QString &folder, const quorvel::RoomSettings &settings)
{
    const QString error = quorvel::writeRoomSettings(quorvel::roomSettingsPath(folder), settings);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
}

// Handles events, sleeping between them, until `done` holds; gives up after `ms`.
template <class Done>
bool waitFor(Done done, int ms)
{
    const QDeadlineTimer deadline(ms);
    QTimer wake; // so that a wait with nothing happening still looks at the deadline
    wake.start(50);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "bench: %s\n", what);
        std::exit(1);
    }
}

} // namespace quorvel::bench
