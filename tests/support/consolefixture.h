#pragma once

#include "console/commandbutton.h"
#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "fakes.h"

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace quorvel {

// A console shown offscreen over the fakes, with its executable folder in a temporary
// folder of its own; an installation without a voice engine when told so.
struct ConsoleFixture {
    explicit ConsoleFixture(bool voiceInstalled = true)
    {
        quorvel::ConsoleServices services{dialogs, clock, sound, folder.path()};
        services.voiceInstalled = voiceInstalled;
        console = std::make_unique<quorvel::frmMain>(services);
        console->show();
        console->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(console.get()));
    }

    quorvel::frmSenhas &panel() { return *console->frmSenhas_.get(); }
    QStringList history()
    {
        QStringList texts;
        for (const QLabel *slot : panel().history())
            texts << slot->text();
        return texts;
    }
    void type(const QString &keys) { QTest::keyClicks(console->txtSenha, keys); }
    void call(const QString &ticket)
    {
        console->txtSenha->setText(ticket);
        QTest::keyClick(console->txtSenha, Qt::Key_Return);
    }
    // Chooses a menu item as the attendant would: only an enabled one can be chosen.
    bool trigger(const QString &objectName)
    {
        auto *item = console->findChild<QAction *>(objectName);
        if (!item || !item->isEnabled())
            return false;
        item->trigger();
        return true;
    }
    QStringList logLines() const;

    QTemporaryDir folder;
    FakeDialogs dialogs;
    FixedClock clock;
    RecordingSound sound;
    std::unique_ptr<quorvel::frmMain> console;
};

// Fails the test when the item is missing or disabled.
#define TRIGGER(fixture, name) QVERIFY2((fixture).trigger(QStringLiteral(name)), name " is not an enabled menu item")

inline QStringList ConsoleFixture::logLines() const
{
    QFile file(console->callLog().pathFor(clock.time.date()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    return lines;
}

} // namespace quorvel
