/*
 * Where the keeper does not run, runQueueKeeper only tells stderr that it runs on the room's
 * server and returns KeeperExit::Settings.
 */
#include "queuekeeperprogram.h"

#include <cstdio>

namespace quorvel {

int runQueueKeeper(int, char *[])
{
    std::fputs(QStringLiteral("A fila da sala (--fila) roda no servidor Linux da sala, não neste computador.\n").toLocal8Bit().constData(),
               stderr);
    return int(KeeperExit::Settings);
}

} // namespace quorvel
