/*
 * Checks publicScreen, which takes the screens' rectangles and the console's screen index and
 * returns the index of the screen the panel fills: the console's own when it is alone, otherwise
 * the largest of the others, the earliest one on a tie, and -1 when there is no screen.
 */
#include "core/publicscreen.h"

#include <QRect>
#include <QTest>

// Which screen the panel fills for the public, among the screens attached.
class PublicScreenTest : public QObject {
    Q_OBJECT
private slots:
    void publicScreen_data();
    void publicScreen();
};

void PublicScreenTest::publicScreen_data()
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
    // With the 3840×2160 screen taken by the console, the 1920×1080 screen at index 0 outranks the
    // 1366×768 one.
    QTest::newRow("three, console on the largest") << QList<QRect>{hdLeft, tvRight, laptopRight} << 1 << 0;
    QTest::newRow("equal others: the first") << QList<QRect>{hd, hdLeft, QRect(1920, 0, 1920, 1080)} << 0 << 1;
    QTest::newRow("no screen") << QList<QRect>{} << -1 << -1;
}

void PublicScreenTest::publicScreen()
{
    QFETCH(QList<QRect>, screens);
    QFETCH(int, console);
    QFETCH(int, expected);
    QCOMPARE(quorvel::publicScreen(screens, console), expected);
}

QTEST_GUILESS_MAIN(PublicScreenTest)
#include "tst_publicscreen.moc"
