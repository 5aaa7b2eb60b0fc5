// The floor for start-up: a bare Qt Widgets program that shows one QMainWindow and ends on
// its first paint. Built a second time with Qt Multimedia linked and one chime loaded in a
// QSoundEffect, the floor for the program's memory; and a third time with one line of text
// ("SENHA" in Arial bold, as the console's heading) in the window, the floor for any window
// that shows text: a bare window paints no text and so never starts the font database.

#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>

#ifdef BARE_WITH_TEXT
#include <QLabel>
#endif

#ifdef BARE_WITH_MULTIMEDIA
#include <QSoundEffect>
#include <QUrl>
#endif

int main(int argc, char *argv[])
{
    quorvel::bench::phase("main");
    QApplication app(argc, argv);
    quorvel::bench::phase("QApplication");
    QMainWindow window;
    quorvel::bench::QuitOnFirstPaint quit(&window);
#ifdef BARE_WITH_MULTIMEDIA
    QSoundEffect effect;
    quit.holdOn();
    QObject::connect(&effect, &QSoundEffect::statusChanged, &app, [&] {
        if (effect.status() == QSoundEffect::Ready || effect.status() == QSoundEffect::Error) {
            if (effect.status() == QSoundEffect::Error)
                std::fprintf(stderr, "the chime did not load\n");
            QObject::disconnect(&effect, nullptr, &app, nullptr);
            quit.release();
        }
    });
    effect.setSource(QUrl(QStringLiteral("qrc:/WAVE/101")));
#endif
#ifdef BARE_WITH_TEXT
    auto *heading = new QLabel(QStringLiteral("SENHA"));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSizeF(30);
    heading->setFont(font);
    window.setCentralWidget(heading);
#endif
    window.show();
    quorvel::bench::phase("show() returned");
    return QApplication::exec();
}
