/*
 * Treats any --relatorio argument as the report command and answers it with a Portuguese message
 * on standard error and the NoReport exit code.
 */
#include "reportcommand.h"

#include <cstdio>

namespace quorvel {

// Compares each argument after the program name whole, in the local encoding, so "--relatorio=x"
// or "--relatorios" does not match.
bool isReportCommand(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (reportArgument == QString::fromLocal8Bit(argv[i]))
            return true;
    }
    return false;
}

int runReportCommand(int, char *[])
{
    std::fputs(QStringLiteral("O relatório da sala (--relatorio) roda no servidor Linux da sala, onde fica a fila, não "
                              "neste computador.\n").toLocal8Bit().constData(),
               stderr);
    return int(ReportExit::NoReport);
}

} // namespace quorvel
