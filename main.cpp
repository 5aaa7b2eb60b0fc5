#include "console/program.h"
#include "platform/appinfo.h"
#include "platform/keyboard.h"
#include "platform/qttranslations.h"
#include "platform/topmost.h"

#include <QApplication>

int main(int argc, char *argv[])
{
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
    quorvel::Program program;
    quorvel::showFirstWindow(&program.console());
    return QApplication::exec();
}
