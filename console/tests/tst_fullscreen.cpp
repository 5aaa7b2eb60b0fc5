#include "consolefixture.h"
#include "core/publicscreen.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

class FullScreenTest : public QObject {
    Q_OBJECT
private slots:
    void publicScreen_data();
    void publicScreen();
    void toFullScreenAndBack();
    void escapeReturnsTheWindow();
    void closingOnFullScreenIsAPlainClose();
};

void FullScreenTest::publicScreen_data()
{
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<int>("console");
    QTest::addColumn<int>("expected");
    const QRect hd(0, 0, 1920, 1080);
    const QRect tvRight(1920, 0, 3840, 2160);
    const QRect laptopRight(1920, 0, 1366, 768);
    const QRect hdLeft(-1920, 0, 1920, 1080);
    QTest::newRow("one screen: the console's own") << QList<QRect>{hd} << 0 << 0;
    QTest::newRow("two, console on the first") << QList<QRect>{hd, laptopRight} << 0 << 1;
    QTest::newRow("two, console on the second") << QList<QRect>{hd, laptopRight} << 1 << 0;
    QTest::newRow("three: the largest of the others") << QList<QRect>{hd, laptopRight, tvRight} << 0 << 2;
    QTest::newRow("three, console on the largest") << QList<QRect>{hdLeft, tvRight, laptopRight} << 1 << 0;
    QTest::newRow("equal others: the first") << QList<QRect>{hd, hdLeft, QRect(1920, 0, 1920, 1080)} << 0 << 1;
    QTest::newRow("no screen") << QList<QRect>{} << -1 << -1;
}

void FullScreenTest::publicScreen()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(int, console);
    QFETCH(int, expected);
    QCOMPARE(quorvel::publicScreen(screens, console), expected);
}

void FullScreenTest::toFullScreenAndBack()
{
    ConsoleFixture f;
    f.call(QStringLiteral("42"));
    frmSenhas &panel = f.panel();
    panel.setGeometry(100, 120, 800, 450);
    QTRY_COMPARE(panel.geometry(), QRect(100, 120, 800, 450));

    QTest::keyClick(f.console->txtSenha, Qt::Key_T, Qt::ControlModifier);
    QVERIFY(panel.isOnFullScreen());
    QVERIFY(f.console->TelaCheia1->isChecked());
    // The console is on the first screen; the panel fills the second one exactly.
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QCOMPARE(f.console->screen(), QGuiApplication::screens().first());
    QTRY_COMPARE(panel.geometry(), QRect(1920, 0, 3840, 2160));
    QCOMPARE(panel.cursor().shape(), Qt::BlankCursor);
    QVERIFY(f.console->txtSenha->hasFocus());
    QCOMPARE(panel.txtSenha->text(), QStringLiteral("42"));

    f.console->TelaCheia1->trigger();
    QVERIFY(!panel.isOnFullScreen());
    QVERIFY(!f.console->TelaCheia1->isChecked());
    QTRY_COMPARE(panel.geometry(), QRect(100, 120, 800, 450));
    QCOMPARE(panel.cursor().shape(), Qt::ArrowCursor);
}

void FullScreenTest::escapeReturnsTheWindow()
{
    ConsoleFixture f;
    f.call(QStringLiteral("7"));
    f.console->TelaCheia1->trigger();
    QVERIFY(f.panel().isOnFullScreen());
    QCursor::setPos(f.panel().geometry().center());
    QTest::keyClick(f.console->txtSenha, Qt::Key_Escape);
    QVERIFY(!f.panel().isOnFullScreen());
    QVERIFY(!f.console->TelaCheia1->isChecked());
    QCOMPARE(f.console->txtSenha->text(), QStringLiteral("7"));
}

void FullScreenTest::closingOnFullScreenIsAPlainClose()
{
    ConsoleFixture f;
    f.call(QStringLiteral("9"));
    f.console->TelaCheia1->trigger();
    f.panel().close();
    QVERIFY(!f.console->TelaCheia1->isChecked());
    QCOMPARE(f.console->txtsenha_bkp->text(), QStringLiteral("9"));
    QVERIFY(f.console->Restaurar->isEnabled());
    f.call(QStringLiteral("10"));
    QVERIFY(!f.panel().isOnFullScreen());
    QVERIFY(!(f.panel().windowState() & Qt::WindowFullScreen));
}

QTEST_MAIN(FullScreenTest)
#include "tst_fullscreen.moc"
