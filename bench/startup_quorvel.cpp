// The program as main.cpp composes it, ending on the console's first paint.

#include "firstpaint.h"

#include "console/program.h"
#include "platform/appinfo.h"
#include "platform/qttranslations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The first mark comes before QApplication exists, so the toolkit's own set-up shows up apart
    // from the console's.
    quorvel::bench::phase("main");
    QApplication app(argc, argv);
    quorvel::bench::phase("QApplication");
    QApplication::setApplicationName(quorvel::applicationTitle);
    quorvel::translateQt();
    quorvel::Program program;
    quorvel::bench::phase("console built (chimes loaded; the hidden panel follows the first paint)");
    // Made before show(), so it is already in place when the console first paints.
    quorvel::bench::QuitOnFirstPaint quit(&program.console());
    program.console().show();
    quorvel::bench::phase("show() returned");
    return QApplication::exec();
}
