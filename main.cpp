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
    QApplication app(argc, argv);
    QApplication::setApplicationName(quorvel::applicationTitle);

    quorvel::QtDialogs dialogs;
    quorvel::SystemClock clock;
    quorvel::Speech speech;
    quorvel::AudioSinkOutput sound({quorvel::chime::callSet1, quorvel::chime::repeatSet1, quorvel::chime::callSet2,
                                    quorvel::chime::repeatSet2},
                                   &speech);
    frmMain console({dialogs, clock, sound, quorvel::executableFolder()});
    console.show();
    return QApplication::exec();
}
