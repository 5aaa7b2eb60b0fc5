// The program as main.cpp composes it, ending on the console's first paint.

#include "firstpaint.h"

#include "console/chimes.h"
#include "console/frmmain.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/soundoutput.h"
#include "platform/speech.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    bench::phase("main");
    QApplication app(argc, argv);
    bench::phase("QApplication");
    QApplication::setApplicationName(quorvel::applicationTitle);

    quorvel::QtDialogs dialogs;
    quorvel::SystemClock clock;
    quorvel::Speech speech;
    quorvel::AudioSinkOutput sound({quorvel::chime::callSet1, quorvel::chime::repeatSet1, quorvel::chime::callSet2,
                                    quorvel::chime::repeatSet2},
                                   &speech);
    bench::phase("chimes loaded");
    frmMain console({dialogs, clock, sound, quorvel::executableFolder()});
    bench::phase("frmMain built (panel loaded, hidden)");
    bench::QuitOnFirstPaint quit(&console);
    console.show();
    bench::phase("show() returned");
    return QApplication::exec();
}
