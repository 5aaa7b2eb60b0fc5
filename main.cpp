#include "console/program.h"
#include "platform/appinfo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(quorvel::applicationTitle);
    quorvel::Program program;
    program.console().show();
    return QApplication::exec();
}
