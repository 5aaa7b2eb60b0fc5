#pragma once

#include <QString>

namespace quorvel {

// The manager's report of the room's queue: a window with --relatorio alone; with --csv, the
// same figures into a file for scripts, with no window and no display.
//
//   quorvel --relatorio --de 2026-12-01 --ate 2026-12-31 --csv saida.csv [--banco ARQUIVO]
inline const QString reportArgument = QStringLiteral("--relatorio");
inline const QString databaseArgument = QStringLiteral("--banco");
inline const QString reportCsvArgument = QStringLiteral("--csv");

// How the command ends, for the script that runs it.
enum class ReportExit {
    Written = 0,
    NoReport = 1,  // the file could not be read or written, or nothing is in the range
    Arguments = 2, // an argument is missing or wrong
};

// --relatorio with --csv; elsewhere than Linux, --relatorio at all: the report runs on the
// room's server, beside the queue's file.
bool isReportCommand(int argc, char *argv[]);
// Makes its own QCoreApplication; says what it wrote on standard output, what went wrong on
// standard error, in Portuguese.
int runReportCommand(int argc, char *argv[]);

} // namespace quorvel
