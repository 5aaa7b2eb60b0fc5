/*
 * Tests the panel's full-screen mode as driven from the console through ConsoleFixture. Ctrl+T in
 * the console field, or the TelaCheia1 action, moves the panel onto the second screen, blanks its
 * cursor and keeps focus and the typed number in the console field. Turning it off, by the action
 * again or by Escape, restores the earlier geometry. Closing the panel also clears the mode, so
 * the next call shows it windowed.
 */
#include "consolefixture.h"
#include "panel/fullscreen.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

using quorvel::ConsoleFixture;

class FullScreenTest : public QObject {
    Q_OBJECT
private slots:
    void toFullScreenAndBack();
    void escapeReturnsTheWindow();
    void closingOnFullScreenIsAPlainClose();
};

void FullScreenTest::toFullScreenAndBack()
{
    ConsoleFixture f;
    f.call(QStringLiteral("42"));
    quorvel::frmSenhas &panel = f.panel();
    panel.setGeometry(100, 120, 800, 450);
    // Geometry is applied through the window system, so it is polled until it settles.
    QTRY_COMPARE(panel.geometry(), QRect(100, 120, 800, 450));

    QTest::keyClick(f.field(), Qt::Key_T, Qt::ControlModifier);
    QVERIFY(panel.fullScreen().isOn());
    QVERIFY(f.action("TelaCheia1")->isChecked());
    // The console is on the first screen; the panel fills the second one exactly.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(f.console->screen(), QGuiApplication::screens().first());
    // The expected rectangle is a 3840x2160 second screen that starts at x 1920, to the right of
    // the console's screen.
    QTRY_COMPARE(panel.geometry(), QRect(1920, 0, 3840, 2160));
    QCOMPARE(panel.cursor().shape(), Qt::BlankCursor);
    QVERIFY(f.field()->hasFocus());
    QCOMPARE(panel.txtSenha->text(), QStringLiteral("42"));

    TRIGGER(f, "TelaCheia1");
    QVERIFY(!panel.fullScreen().isOn());
    QVERIFY(!f.action("TelaCheia1")->isChecked());
    // Leaving full screen must return the exact rectangle set before entering it.
    QTRY_COMPARE(panel.geometry(), QRect(100, 120, 800, 450));
    QCOMPARE(panel.cursor().shape(), Qt::ArrowCursor);
}

void FullScreenTest::escapeReturnsTheWindow()
{
    ConsoleFixture f;
    f.call(QStringLiteral("7"));
    TRIGGER(f, "TelaCheia1");
    QVERIFY(f.panel().fullScreen().isOn());
    // With the cursor over the panel, Escape typed in the console field still turns full screen
    // off and leaves the number untouched.
    QCursor::setPos(f.panel().geometry().center());
    QTest::keyClick(f.field(), Qt::Key_Escape);
    QVERIFY(!f.panel().fullScreen().isOn());
    QVERIFY(!f.action("TelaCheia1")->isChecked());
    QCOMPARE(f.field()->text(), QStringLiteral("7"));
}

void FullScreenTest::closingOnFullScreenIsAPlainClose()
{
    ConsoleFixture f;
    f.call(QStringLiteral("9"));
    TRIGGER(f, "TelaCheia1");
    // Closing while in full screen unchecks the action and keeps "9" as the first backup, and
    // Restaurar becomes enabled.
    f.panel().close();
    QVERIFY(!f.action("TelaCheia1")->isChecked());
    QCOMPARE(f.console->board().backups()[0], QStringLiteral("9"));
    QVERIFY(f.action("Restaurar")->isEnabled());
    f.call(QStringLiteral("10"));
    QVERIFY(!f.panel().fullScreen().isOn());
    // The panel shown again for the next call is windowed, not back in full screen.
    QVERIFY(!(f.panel().windowState() & Qt::WindowFullScreen));
}

QTEST_MAIN(FullScreenTest)
#include "tst_fullscreen.moc"
