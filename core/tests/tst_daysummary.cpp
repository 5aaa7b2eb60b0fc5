/*
 * Checks how summarize turns a call log's raw bytes into a DaySummary, and how summaryText renders
 * that summary for a fixed day. Each data row feeds a byte array straight to summarize and checks
 * the call count, the earliest and latest call times, the unrecognised-line count and the per-hour
 * table, whose sum must always equal the call count. Other cases check the mean interval, a
 * 200,000-call log, the Portuguese text, and calls added later through addWaitingLine, which must
 * update the same counters that reading the log fills.
 */
#include "calllines.h"
#include "core/daysummary.h"

#include <QTest>

#include <numeric>

using quorvel::callLines;
using quorvel::DaySummary;
using quorvel::summarize;

// The day summary read from the call log: which lines are calls, the figures and the text.
class DaySummaryTest : public QObject {
    Q_OBJECT
private slots:
    void readsLog_data();
    void readsLog();
    void callsPerHour();
    void meanInterval_data();
    void meanInterval();
    void largeLog();
    void text_data();
    void text();
    void waitingCallsCount();
};

namespace {

// Only the text cases use this date; summaryText prints it in the heading as 14/03/2026.
const QDate day(2026, 3, 14);

} // namespace

void DaySummaryTest::readsLog_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QTime>("first");
    QTest::addColumn<QTime>("last");
    QTest::addColumn<int>("unrecognised");
    // t1 and t2 are the earliest and latest times expected whenever the good and later lines are
    // both read; none is a null QTime, expected when no call is read.
    const QTime t1(8, 5, 9);
    const QTime t2(9, 0, 0);
    const QTime none;
    const QByteArray good = "08:05:09|0041\r\n";
    const QByteArray later = "09:00:00|7\r\n";

    // A ticket of up to four digits, with or without leading zeros, is accepted, so 0041 and 42
    // both count.
    QTest::newRow("calls as the log writes them") << good + "08:30:00|42\r\n" + later << 3 << t1 << t2 << 0;
    QTest::newRow("ticket of one to four digits") << QByteArray("08:05:09|1\r\n08:06:00|12\r\n08:07:00|123\r\n09:00:00|9999\r\n") << 4 << t1 << t2 << 0;
    QTest::newRow("first and last of the day's clock") << QByteArray("00:00:00|1\r\n23:59:59|2\r\n") << 2 << QTime(0, 0) << QTime(23, 59, 59) << 0;
    QTest::newRow("LF alone") << QByteArray("08:05:09|0041\n09:00:00|7\n") << 2 << t1 << t2 << 0;
    QTest::newRow("last line without its line end") << good + "09:00:00|7" << 2 << t1 << t2 << 0;
    QTest::newRow("last line cut between CR and LF") << good + "09:00:00|7\r" << 2 << t1 << t2 << 0;
    // One empty line at the very end is taken as the file's closing line end and is not counted as
    // unrecognised, unlike the blank-line rows further down.
    QTest::newRow("blank line at the very end") << good + "\r\n" << 1 << t1 << t1 << 0;
    QTest::newRow("blank LF line at the very end") << good + "\n" << 1 << t1 << t1 << 0;
    // first and last are the earliest and latest times, not the first and last lines, so a later
    // line written before an earlier one still gives 08:05:09 and 09:00:00.
    QTest::newRow("clock set back: earliest and latest") << later + good << 2 << t1 << t2 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << none << none << 0;

    // From here each row adds one malformed line, which counts as unrecognised and leaves calls,
    // first and last unchanged.
    QTest::newRow("letters in the ticket") << good + "08:06:00|00A1\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("five-digit ticket") << good + "08:06:00|12345\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("hour 25") << good + "25:00:00|1\r\n" << 1 << t1 << t1 << 1;
    // Hour 24 is refused too, so the accepted clock runs only from 00:00:00 to 23:59:59.
    QTest::newRow("hour 24") << good + "24:00:00|1\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("minute 60") << good + "08:60:00|1\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("second 60") << good + "08:00:60|1\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("one-digit hour") << good + "8:06:00|1\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("missing bar") << good + "08:06:000041\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("other separator") << good + "08:06:00;0041\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("empty ticket") << good + "08:06:00|\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("sign in the ticket") << good + "08:06:00|+12\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("blank after the ticket") << good + "08:06:00|12 \r\n" << 1 << t1 << t1 << 1;
    // A blank line counts as unrecognised unless it is the very last one, so here and in the next
    // row one blank line is counted.
    QTest::newRow("blank line between calls") << good + "\r\n" + later << 2 << t1 << t2 << 1;
    QTest::newRow("two blank lines at the end") << good + "\r\n\r\n" << 1 << t1 << t1 << 1;
    QTest::newRow("CR inside the line") << good + "08:06\r00|1\r\n" << 1 << t1 << t1 << 1;
    // Only a single CR directly before the LF is stripped; a second one stays in the line and
    // spoils it.
    QTest::newRow("two CRs before the LF") << good + "08:06:00|1\r\r\n" << 1 << t1 << t1 << 1;
    // The junk reaches two LF line ends before the later line, so it makes exactly two
    // unrecognised lines and the later call still counts.
    QTest::newRow("binary junk") << good + QByteArray("\0\xff\xfe\x01\r\x80:|\n", 9) + QByteArray(300, '\0') + "\n" + later
                                 << 2 << t1 << t2 << 2;
    // The NUL bytes begin the line, so the call text after them does not make it a call.
    QTest::newRow("a call's text after NUL bytes") << good + QByteArray("\0\0", 2) + "08:06:00|1\r\n" << 1 << t1 << t1 << 1;
    // These bytes form two lines and hold no valid call, so only two unrecognised lines are
    // counted.
    QTest::newRow("only junk") << QByteArray("\x89PNG\r\n\x1a\n") << 0 << none << none << 2;
    // However a long line is read in pieces, no piece of it passes for a call of its own.
    for (int length : {4081, 4082, 4095, 4096, 8190, 1 << 20})
        QTest::addRow("long line of %d bytes ending like a call", length)
            << good + QByteArray(length, 'x') + "08:06:00|0001\r\n" + later << 2 << t1 << t2 << 1;
    // A 65,536-byte line of digits with no line end is read as one unrecognised line, not as calls
    // cut out of it.
    QTest::newRow("long last line without its line end") << good + QByteArray(1 << 16, '9') << 1 << t1 << t1 << 1;
}

void DaySummaryTest::readsLog()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, calls);
    QFETCH(QTime, first);
    QFETCH(QTime, last);
    QFETCH(int, unrecognised);
    const DaySummary summary = summarize(contents);
    QCOMPARE(summary.calls, calls);
    QCOMPARE(summary.first, first);
    QCOMPARE(summary.last, last);
    QCOMPARE(summary.unrecognisedLines, unrecognised);
    // The hourly table must account for every counted call, none dropped and none added.
    QCOMPARE(std::accumulate(summary.callsPerHour.begin(), summary.callsPerHour.end(), 0), calls);
}

void DaySummaryTest::callsPerHour()
{
    // 07:59:59 and 08:59:59 fall in hours 7 and 8 by their hour field alone; the junk line adds
    // nothing, and 00:00:00 lands in hour 0 even though it is the last line.
    const DaySummary summary = summarize("07:59:59|1\r\n08:00:00|2\r\n08:59:59|3\r\n10:15:00|4\r\n"
                                         "junk\r\n23:00:00|5\r\n00:00:00|6\r\n");
    // All 24 entries are compared, so hours without calls must stay at zero.
    std::array<int, 24> expected{};
    expected[0] = 1;
    expected[7] = 1;
    expected[8] = 2;
    expected[10] = 1;
    expected[23] = 1;
    QCOMPARE(summary.callsPerHour, expected);
}

void DaySummaryTest::meanInterval_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("seconds"); // -1: none
    // With fewer than two calls there is no interval, and the empty optional is compared as -1.
    QTest::newRow("no calls") << QByteArray() << -1;
    QTest::newRow("one call") << QByteArray("08:00:00|1\r\n") << -1;
    QTest::newRow("two calls ten minutes apart") << QByteArray("08:00:00|1\r\n08:10:00|2\r\n") << 600;
    // The mean is the span from earliest to latest call over the number of gaps: 08:00:00 to
    // 08:20:00 is 1,200 s over two gaps, 600 s, however the gaps differ.
    QTest::newRow("the span over the gaps, not their sum") << QByteArray("08:00:00|1\r\n08:00:10|2\r\n08:20:00|3\r\n") << 600;
    // 08:00:00 to 08:16:41 is 1,001 s over two gaps, 500.5 s, which rounds up to 501.
    QTest::newRow("rounded to the nearest second") << QByteArray("08:00:00|1\r\n08:00:00|2\r\n08:16:41|3\r\n") << 501;
    // 4 s over three gaps is 1.33 s, which rounds to 1.
    QTest::newRow("rounded down below the half") << QByteArray("08:00:00|1\r\n08:00:00|2\r\n08:00:00|3\r\n08:00:04|4\r\n") << 1;
    QTest::newRow("calls in the same second") << QByteArray("08:00:00|1\r\n08:00:00|2\r\n") << 0;
    QTest::newRow("bad lines are not calls") << QByteArray("08:00:00|1\r\nxx\r\n09:00:00|2\r\n") << 3600;
    // The span runs from the earliest to the latest time, so an out-of-order log still gives 3,600
    // s.
    QTest::newRow("clock set back") << QByteArray("09:00:00|1\r\n08:00:00|2\r\n") << 3600;
}

void DaySummaryTest::meanInterval()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, seconds);
    QCOMPARE(summarize(contents).meanIntervalSeconds().value_or(-1), seconds);
}

void DaySummaryTest::largeLog()
{
    // 12,500 calls in each hour from 06h to 21h, and a bad line every 10,000 calls.
    constexpr int perHour = 12'500;
    // lines is 16 × perHour, so the calls fill exactly the hours 06 to 21.
    constexpr int lines = 200'000;
    QByteArray contents;
    // Each call line takes 15 bytes, so 16 per line leaves room for the twenty six-byte ERRO
    // lines.
    contents.reserve(lines * 16);
    for (int i = 0; i < lines; ++i) {
        // Spreads each hour's 12,500 calls over its 3,600 seconds with integer division; the last
        // call, i = 199,999, gets hour 6 + 15 = 21 and second 12,499 × 3,600 / 12,500 = 3,599, so
        // 21:59:59.
        const int second = (6 + i / perHour) * 3600 + (i % perHour) * 3600 / perHour;
        // Ticket numbers cycle from 1 to 9999 and are padded to four digits.
        contents += QTime::fromMSecsSinceStartOfDay(second * 1000).toString("HH:mm:ss").toLatin1() + '|'
                  + QByteArray::number(i % 9999 + 1).rightJustified(4, '0') + "\r\n";
        // True for i = 9,999, 19,999 and so on, 20 times in 200,000 calls, which gives the
        // expected unrecognised count.
        if (i % 10'000 == 9'999)
            contents += "ERRO\r\n";
    }
    const DaySummary summary = summarize(contents);
    QCOMPARE(summary.calls, lines);
    QCOMPARE(summary.unrecognisedLines, 20);
    QCOMPARE(summary.first, QTime(6, 0, 0));
    QCOMPARE(summary.last, QTime(21, 59, 59));
    // Hours before 06 and after 21 must stay empty.
    for (int hour = 0; hour < 24; ++hour)
        QCOMPARE(summary.callsPerHour[std::size_t(hour)], hour >= 6 && hour <= 21 ? perHour : 0);
}

void DaySummaryTest::text_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("text");
    // Five calls from 08:05:09 to 17:30:00 span 33,891 s; over four gaps that is 8,472.75 s,
    // rounded to 8,473 s, shown as 2 h 21 min 13 s. The two bad lines give the unrecognised count,
    // and only hours with calls are listed.
    QTest::newRow("a day with calls")
        << QByteArray("08:05:09|0041\r\n08:40:00|42\r\nxx\r\n09:10:00|43\r\n09:30:00|44\r\n\xff\r\n17:30:00|45\r\n")
        << QStringLiteral("Resumo do dia 14/03/2026\n"
                          "Chamadas: 5\n"
                          "Primeira chamada: 08:05:09\n"
                          "Última chamada: 17:30:00\n"
                          "Intervalo médio: 2 h 21 min 13 s\n"
                          "Linhas não reconhecidas: 2\n"
                          "\n"
                          "Chamadas por hora:\n"
                          "08h: 2\n"
                          "09h: 2\n"
                          "17h: 1\n");
    // The expected times fit three calls 807 s apart from 08:00:00, ending 1,614 s later at
    // 08:26:54; with no bad lines the unrecognised line is left out.
    QTest::newRow("minutes and seconds, no bad lines")
        << callLines(3, 8 * 3600, 807)
        << QStringLiteral("Resumo do dia 14/03/2026\nChamadas: 3\nPrimeira chamada: 08:00:00\nÚltima chamada: 08:26:54\n"
                          "Intervalo médio: 13 min 27 s\n\nChamadas por hora:\n08h: 3\n");
    QTest::newRow("seconds only") << callLines(2, 10 * 3600, 45)
                                  << QStringLiteral("Resumo do dia 14/03/2026\nChamadas: 2\nPrimeira chamada: 10:00:00\n"
                                                    "Última chamada: 10:00:45\nIntervalo médio: 45 s\n\nChamadas por hora:\n10h: 2\n");
    // 3,605 s is one hour, zero minutes and five seconds, and the zero minutes are not written.
    QTest::newRow("units at zero left out") << callLines(2, 8 * 3600, 3605)
                                            << QStringLiteral("Resumo do dia 14/03/2026\nChamadas: 2\nPrimeira chamada: 08:00:00\n"
                                                              "Última chamada: 09:00:05\nIntervalo médio: 1 h 5 s\n\nChamadas por hora:\n"
                                                              "08h: 1\n09h: 1\n");
    QTest::newRow("same second") << callLines(2, 8 * 3600, 0)
                                 << QStringLiteral("Resumo do dia 14/03/2026\nChamadas: 2\nPrimeira chamada: 08:00:00\n"
                                                   "Última chamada: 08:00:00\nIntervalo médio: 0 s\n\nChamadas por hora:\n08h: 2\n");
    // A single call has no mean interval, so that line is missing and the blank line before the
    // hourly table follows the last call time directly.
    QTest::newRow("one call has no interval")
        << QByteArray("07:15:00|1\r\n")
        << QStringLiteral("Resumo do dia 14/03/2026\nChamadas: 1\nPrimeira chamada: 07:15:00\nÚltima chamada: 07:15:00\n"
                          "\nChamadas por hora:\n07h: 1\n");
    // Counts use a dot as thousands separator, in the total and in the hourly table; 1,499 s over
    // 1,499 gaps gives a 1 s mean.
    QTest::newRow("thousands in Brazilian form")
        << callLines(1500, 8 * 3600, 1)
        << QStringLiteral("Resumo do dia 14/03/2026\nChamadas: 1.500\nPrimeira chamada: 08:00:00\nÚltima chamada: 08:24:59\n"
                          "Intervalo médio: 1 s\n\nChamadas por hora:\n08h: 1.500\n");
    // With no calls the text is just the heading and a no-calls sentence, with no times and no
    // hourly table.
    QTest::newRow("no calls") << QByteArray() << QStringLiteral("Resumo do dia 14/03/2026\nNenhuma senha chamada hoje.\n");
    // The unrecognised count still follows the no-calls sentence when it is not zero.
    QTest::newRow("only bad lines") << QByteArray("lixo\r\nmais lixo\r\n")
                                    << QStringLiteral("Resumo do dia 14/03/2026\nNenhuma senha chamada hoje.\n"
                                                      "Linhas não reconhecidas: 2\n");
}

void DaySummaryTest::text()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, text);
    QCOMPARE(quorvel::summaryText(summarize(contents), day), text);
}

void DaySummaryTest::waitingCallsCount()
{
    // The log holds one call; the three lines below are added afterwards as calls still waiting to
    // be written to the log.
    DaySummary summary = summarize("08:05:09|1\r\n");
    // Good waiting lines count as calls and move last forward; the garbage line counts only as
    // unrecognised, not as waiting.
    for (const char *line : {"08:06:00|2", "08:07:30|3", "garbage"})
        summary.addWaitingLine(line);
    QCOMPARE(summary.calls, 3);
    QCOMPARE(summary.waitingLines, 2);
    QCOMPARE(summary.unrecognisedLines, 1);
    QCOMPARE(summary.last, QTime(8, 7, 30));
    // QVERIFY2 prints the whole text when the check fails.
    QVERIFY2(quorvel::summaryText(summary, day).contains("Chamadas: 3\n"), qPrintable(quorvel::summaryText(summary, day)));
    // The waiting count gets its own line, apart from the total, which already includes those
    // calls.
    QVERIFY(quorvel::summaryText(summary, day).contains("Chamadas aguardando gravação no registro: 2\n"));
}

QTEST_GUILESS_MAIN(DaySummaryTest)
#include "tst_daysummary.moc"
