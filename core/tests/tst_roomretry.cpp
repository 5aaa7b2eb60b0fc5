/*
 * Tests roomRetryDelay, which turns a count of connection failures into the wait before the next
 * attempt. Zero and one failure both wait 1 s, and each further failure doubles the wait until it
 * reaches the 30 s cap. The cap still holds at INT_MAX failures.
 */
#include "core/roomretry.h"

#include <QTest>

#include <climits>

// The waits between a room's connection attempts.
class RoomRetryTest : public QObject {
    Q_OBJECT
private slots:
    void backoff_data();
    void backoff();
};

void RoomRetryTest::backoff_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("seconds");
    QTest::newRow("none counted yet: the shortest") << 0 << 1;
    QTest::newRow("after the first failure, or a connection that ended") << 1 << 1;
    QTest::newRow("second: twice as long") << 2 << 2;
    QTest::newRow("third") << 3 << 4;
    QTest::newRow("fifth: the last doubling under the cap") << 5 << 16;
    QTest::newRow("sixth: 32 s would be past the cap") << 6 << 30;
    QTest::newRow("a broker down all day") << 3000 << 30;
    QTest::newRow("as many as can be counted: no overflow") << INT_MAX << 30;
}

void RoomRetryTest::backoff()
{
    QFETCH(int, failures);
    QFETCH(int, seconds);
    // The delay is a duration counted in seconds; the test reads its count.
    QCOMPARE(quorvel::roomRetryDelay(failures).count(), seconds);
}

QTEST_GUILESS_MAIN(RoomRetryTest)
#include "tst_roomretry.moc"
