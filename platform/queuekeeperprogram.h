#pragma once

#include <QString>

namespace quorvel {

// The argument that runs the room's queue keeper instead of a window: on the room's Linux
// server, with no display, beside QUORVEL.INI.
inline const QString queueKeeperArgument = QStringLiteral("--fila");

// How the keeper ends, for the service that runs it.
enum class KeeperExit {
    Stopped = 0,       // asked to stop (SIGTERM, SIGINT)
    Settings = 2,      // QUORVEL.INI lacks the room, or a value is wrong
    AnotherKeeper = 3, // another keeper runs in this folder, or for this room elsewhere
    Database = 4,      // QUORVEL_FILA.DB cannot be opened, or is damaged
};

inline bool isQueueKeeperRun(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (queueKeeperArgument == QString::fromLocal8Bit(argv[i]))
            return true;
    }
    return false;
}
// Runs until stopped; makes its own QCoreApplication. Elsewhere than Linux, says that the
// keeper runs on the room's server.
int runQueueKeeper(int argc, char *argv[]);

} // namespace quorvel
