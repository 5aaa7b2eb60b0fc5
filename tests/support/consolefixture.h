#pragma once

#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "fakes.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

// A console shown offscreen over the fakes, with its executable folder in a temporary
// folder of its own.
struct ConsoleFixture {
    ConsoleFixture()
    {
        console = std::make_unique<frmMain>(ConsoleServices{dialogs, clock, sound, folder.path()});
        console->show();
        console->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(console.get()));
    }

    frmSenhas &panel() { return *console->frmSenhas_.get(); }
    QStringList history()
    {
        frmSenhas &p = panel();
        return {p.txtSenha->text(), p.txtSenha1->text(), p.txtSenha2->text(), p.txtSenha3->text(), p.txtSenha4->text()};
    }
    void type(const QString &keys) { QTest::keyClicks(console->txtSenha, keys); }
    void call(const QString &ticket)
    {
        console->txtSenha->setText(ticket);
        QTest::keyClick(console->txtSenha, Qt::Key_Return);
    }
    QStringList logLines() const;

    QTemporaryDir folder;
    FakeDialogs dialogs;
    FixedClock clock;
    RecordingSound sound;
    std::unique_ptr<frmMain> console;
};

inline QStringList ConsoleFixture::logLines() const
{
    QFile file(console->callLog().pathFor(clock.time.date()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast(); // after the last CR LF
    return lines;
}
