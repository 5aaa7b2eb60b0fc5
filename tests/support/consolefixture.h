#pragma once

#include "console/commandbutton.h"
#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "childnamed.h"
#include "fakes.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace quorvel {

// A console shown offscreen over the fakes, with its executable folder in a temporary
// folder of its own; an installation without a voice engine when told so.
struct ConsoleFixture {
    explicit ConsoleFixture(bool voiceInstalled = true) { open(folder.path(), voiceInstalled, connectToRoom); }
    // A counter of a room: its executable folder (where QUORVEL.INI names the room) and how
    // it reaches the room's broker.
    ConsoleFixture(const QString &executableFolder, RoomTransportFactory connectRoom)
    {
        open(executableFolder, true, std::move(connectRoom));
    }

    TicketField *field() const { return childNamed<TicketField>(*console, "txtSenha"); }
    CommandButton *button(const char *name) const { return childNamed<CommandButton>(*console, name); }
    QAction *action(const char *name) const { return childNamed<QAction>(*console, name); }
    QMenu *menu(const char *name) const { return childNamed<QMenu>(*console, name); }
    QLabel *label(const char *name) const { return childNamed<QLabel>(*console, name); }

    // The panel window; a test that needs one when there is none ends there.
    quorvel::frmSenhas &panel() const
    {
        if (!console->panel())
            qFatal("the console has no panel window");
        return *console->panel();
    }
    // Closes the panel window as its close box does, when there is one.
    void closePanel() const
    {
        if (frmSenhas *window = console->panel())
            window->close();
    }
    // The board's history, newest first with the undo slot last, once the panel's labels are
    // seen to draw it: otherwise what they show, marked, so that the comparison fails.
    QStringList history() const
    {
        const auto &board = console->board().history();
        const QStringList kept(board.begin(), board.end());
        if (!console->panel())
            return kept;
        QStringList drawn;
        for (const QLabel *slot : panel().history())
            drawn << slot->text();
        return drawn == kept ? kept : QStringList{QStringLiteral("the panel shows:")} + drawn;
    }
    void type(const QString &keys) { QTest::keyClicks(field(), keys); }
    void call(const QString &ticket)
    {
        field()->setText(ticket);
        QTest::keyClick(field(), Qt::Key_Return);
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

    void open(const QString &executableFolder, bool voiceInstalled, RoomTransportFactory connectRoom)
    {
        ConsoleServices services{dialogs, clock, sound, executableFolder, std::move(connectRoom), voiceInstalled};
        console = std::make_unique<frmMain>(services);
        console->show();
        console->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(console.get()));
        // Settled as an attendant finds it: the hidden panel follows the first paint.
        QTRY_VERIFY(console->panel());
    }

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
