/*
 * Chooses what the program runs from its command-line arguments, the first match winning. The
 * queue keeper and the report command are checked before any QApplication exists, so neither needs
 * a display. With a QApplication, the room panel, the issuing window and, outside Windows, the
 * report window each run their own event loop. With none of those arguments, the console program
 * starts.
 */
#include "console/program.h"
#if !defined(Q_OS_WIN)
#include "panel/reportprogram.h"
#endif
#include "platform/appinfo.h"
#include "platform/keyboard.h"
#include "platform/queuekeeperprogram.h"
#include "platform/qttranslations.h"
#include "platform/reportcommand.h"
#include "platform/topmost.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Headless, on the room's server: no QApplication, so no display is needed.
    if (quorvel::isQueueKeeperRun(argc, argv))
        return quorvel::runQueueKeeper(argc, argv);
    if (quorvel::isReportCommand(argc, argv))
        return quorvel::runReportCommand(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(quorvel::applicationTitle);
    quorvel::mendKeyboard();
    quorvel::translateQt();
    if (QApplication::arguments().contains(quorvel::roomPanelArgument)) {
        quorvel::RoomPanelProgram roomPanel;
        roomPanel.show();
        return QApplication::exec();
    }
    if (QApplication::arguments().contains(quorvel::issuingArgument)) {
        quorvel::IssuingProgram issuing;
        issuing.show(QApplication::arguments().contains(quorvel::fullScreenArgument));
        return QApplication::exec();
    }
#if !defined(Q_OS_WIN)
    // Elsewhere --relatorio never gets here: the report runs on the room's server.
    if (QApplication::arguments().contains(quorvel::reportArgument)) {
        // The report opens the database named after its argument, in the data folder.
        const QString database = quorvel::argumentValue(QApplication::arguments(), quorvel::databaseArgument);
        quorvel::ReportProgram report(quorvel::dataFolder(), database);
        report.show();
        return QApplication::exec();
    }
#endif
    quorvel::Program program;
    quorvel::showFirstWindow(&program.console());
    return QApplication::exec();
}
