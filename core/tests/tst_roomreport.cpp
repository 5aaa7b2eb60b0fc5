/*
 * Tests the room report against a fixture day whose figures were worked out by hand. The figures
 * are checked for the whole room, for each ticket kind, counter and hour, and for the 15-minute
 * queue length, under filters and on days whose clock went back. The file also tests the duration
 * statistics, the parsing of stored times, the check on date ranges and the CSV output. Each test
 * builds a ReportBuilder from options, adds one or more ReportDay values in order and then reads
 * figures(). The two-argument add also hands every ticket row to a callback, which the clock and
 * CSV tests collect.
 */
#include "core/reportcsv.h"
#include "core/roomreport.h"
#include "reportfixture.h"

#include <QTest>

using namespace quorvel;
using fixture::reportFixtureDay;

// The report's figures against the fixture's day, worked out by hand (see reportfixture.h);
// minutes are written as such and compared in milliseconds.
class RoomReportTest : public QObject {
    Q_OBJECT
private slots:
    void room();
    void groups_data();
    void groups();
    void hours();
    void queueLength();
    void filters_data();
    void filters();
    void clockSetBack();
    void durations_data();
    void durations();
    void storedTimes_data();
    void storedTimes();
    void ranges_data();
    void ranges();
    void csv();
};

namespace {

// A double, so that expected means and percentiles written in minutes compare directly with the
// builder's millisecond doubles; maxima are compared against the integer msPerMinute instead.
constexpr double minute = double(msPerMinute);

// One-day range on the fixture day. The 30-minute wait limit decides withinLimit. The comments in
// groups_data tie the 15-minute pause limit to which calls count as services.
ReportOptions fixtureOptions()
{
    ReportOptions options;
    options.from = options.to = fixture::reportDay;
    options.waitLimitMinutes = 30;
    options.pauseLimitMinutes = 15;
    return options;
}

// The default list holds the fixture day alone; days are added in the order given, and figures()
// is read once after the last one.
ReportFigures figuresOf(const ReportOptions &options, const QList<ReportDay> &days = {reportFixtureDay()})
{
    ReportBuilder builder(options);
    for (const ReportDay &day : days)
        builder.add(day);
    return builder.figures();
}

} // namespace

void RoomReportTest::room()
{
    // Figures for the whole room on the fixture day alone; the same values reappear, formatted, in
    // the CSV head.
    const ReportFigures figures = figuresOf(fixtureOptions());
    const ReportGroup &room = figures.room;
    QCOMPARE(figures.days, 1);
    QCOMPARE(room.issued, 19); // every number but 17, typed by hand
    // 18 calls against 19 issued and 2 never called: ticket 17 was called without being issued, so
    // it adds a call but no issue.
    QCOMPARE(room.called, 18);
    QCOMPARE(room.neverCalled, 2);
    // Waits, sorted: 5 6 8 9 10 11 11 16 16 16.5 19 20 24 25 28 31 40; 295.5 in all.
    QCOMPARE(room.waiting.count, 17);
    // 295.5 / 17 is about 17.38 minutes, the value the CSV head prints as 17,38.
    QCOMPARE(room.waiting.mean, 295.5 / 17 * minute);
    // With 17 sorted waits the median is the ninth, 16.
    QCOMPARE(room.waiting.median, 16 * minute);
    // The rank is 0.9 x (count - 1) over zero-based positions: 0.9 x 16 = 14.4, between positions
    // 14 and 15.
    QCOMPARE(room.waiting.p90, 29.2 * minute); // rank 14.4: 28 + 0.4 x (31 - 28)
    QCOMPARE(room.waiting.max, 40 * msPerMinute);
    // 15 of the 17 waits are at most the 30-minute limit; only 31 and 40 are over it, and 15 / 17
    // gives the 88,2 % in the CSV.
    QCOMPARE(room.withinLimit, 15);
    // Services, sorted: 5 7 8 8 8 8.5 9 11 11.5 12 12 13 13 14; 140 in all. Not counted: the
    // last call of each counter (18, 20) and the calls before an idle gap (7 on 1, 12 on 2).
    QCOMPARE(room.service.count, 14);
    QCOMPARE(room.service.mean, 10 * minute);
    // With 14 services the median is the mean of the seventh and eighth, 9 and 11; for p90 the
    // rank is 0.9 x 13 = 11.7, which falls between two 13s.
    QCOMPARE(room.service.median, 10 * minute);
    QCOMPARE(room.service.p90, 13 * minute);
    QCOMPARE(room.service.max, 14 * msPerMinute);
    QCOMPARE(room.repeats, 3);
    QCOMPARE(room.callsRepeated, 2);
    // Repeats per call divides all repeats by calls, not by the two calls that were repeated: 3 /
    // 18.
    QCOMPARE(room.repeatsPerCall(), 3.0 / 18);
    // A day with consistent times flags no date.
    QVERIFY(figures.clockSetBack.isEmpty());
}

void RoomReportTest::groups_data()
{
    // A nonzero counter selects a counter group; kind is then ignored.
    QTest::addColumn<int>("counter"); // 0: the group is a kind
    QTest::addColumn<TicketKind>("kind");
    QTest::addColumn<int>("issued");
    QTest::addColumn<int>("called");
    QTest::addColumn<int>("neverCalled");
    QTest::addColumn<double>("waitingMean");
    QTest::addColumn<double>("waitingMedian");
    QTest::addColumn<double>("serviceMean");
    QTest::addColumn<double>("idle");
    QTest::addColumn<int>("repeats");

    // Normal waits 5 11 19 25 31 40 20 28 24 16.5 8; services 7 8 13 12 13 8 5 12 9 11.5 8.5 8.
    QTest::newRow("normal") << 0 << TicketKind::Normal << 12 << 12 << 1 << 227.5 / 11 << 20.0 << 115.0 / 12 << 0.0 << 3;
    // Preferential waits 6 16 9 11; only 3 (14 min) is followed by a call within the pause.
    QTest::newRow("preferential") << 0 << TicketKind::Preferential << 5 << 4 << 1 << 10.5 << 10.0 << 14.0 << 0.0 << 0;
    // 80+ waits 16 and 10; 5 served 11 min, 18 was counter 1's last call.
    QTest::newRow("80+") << 0 << TicketKind::Over80 << 2 << 2 << 0 << 13.0 << 13.0 << 11.0 << 0.0 << 0;
    // Counter 1 called 1 2 5 7 9 11 13 15 18; waited 5 11 16 16 40 28 24 16.5 10; served 7 8 11 8
    // 12 11.5 8.5; idle from 08:31 to 09:10.
    QTest::newRow("counter 1") << 1 << TicketKind::Normal << 9 << 9 << 0 << 166.5 / 9 << 16.0 << 66.0 / 7 << 39.0 << 3;
    // Counter 2 called 3 4 6 8 10 17 12 19 20 (17 never issued); waited 6 19 25 31 20 9 8 11;
    // served 14 13 12 13 5 9 8; idle from 09:14 to 23:58.
    QTest::newRow("counter 2") << 2 << TicketKind::Normal << 8 << 9 << 0 << 129.0 / 8 << 15.0 << 74.0 / 7 << 884.0 << 0;
}

// Kind rows leave idle at zero; only counter groups measure the idle time between calls.
void RoomReportTest::groups()
{
    QFETCH(int, counter);
    QFETCH(TicketKind, kind);
    const ReportFigures figures = figuresOf(fixtureOptions());
    // Counters come from a map by number, and kinds from an array indexed by the enum's value.
    const ReportGroup group = counter ? figures.byCounter.value(counter) : figures.byKind[std::size_t(kind)];
    QTEST(group.issued, "issued");
    QTEST(group.called, "called");
    QTEST(group.neverCalled, "neverCalled");
    QFETCH(double, waitingMean);
    QFETCH(double, waitingMedian);
    QFETCH(double, serviceMean);
    QFETCH(double, idle);
    QCOMPARE(group.waiting.mean, waitingMean * minute);
    QCOMPARE(group.waiting.median, waitingMedian * minute);
    QCOMPARE(group.service.mean, serviceMean * minute);
    // idle is a whole number of milliseconds, so it is converted to double to compare with
    // minutes: 884 minutes for counter 2.
    QCOMPARE(double(group.idle), idle * minute);
    QTEST(group.repeats, "repeats");
}

void RoomReportTest::hours()
{
    // byHour is indexed by the hour of day, 0 to 23, so a call after midnight falls in hour 0.
    const ReportFigures figures = figuresOf(fixtureOptions());
    const auto hour = [&figures](int h) { return figures.byHour[std::size_t(h)]; };
    QCOMPARE(hour(8).issued, 11);
    QCOMPARE(hour(8).called, 8);
    QCOMPARE(hour(9).issued, 6);
    QCOMPARE(hour(9).called, 8); // 17, never issued, counts as called at 09:05
    QCOMPARE(hour(23).issued, 2);
    QCOMPARE(hour(23).called, 1);
    QCOMPARE(hour(0).called, 1); // 20, after midnight
    QCOMPARE(hour(9).neverCalled, 2);
    // By the hour of issue: 14 and 16 waited until no call; 12 13 15 18 waited 9 24 16.5 10.
    QCOMPARE(hour(9).waiting.mean, 59.5 / 4 * minute);
    // byHour is summed over all 24 hours: each issue and call falls in exactly one hour, including
    // the one after midnight and the call of a ticket never issued.
    int issued = 0;
    int called = 0;
    for (const ReportGroup &group : figures.byHour) {
        issued += group.issued;
        called += group.called;
    }
    QCOMPARE(issued, figures.room.issued);
    QCOMPARE(called, figures.room.called);
}

void RoomReportTest::queueLength()
{
    // The slot index is minutes since midnight divided by 15, so slot 31 starts at 07:45 and slot
    // 32 at 08:00.
    const QList<double> length = figuresOf(fixtureOptions()).queueLength;
    // Slots of 15 min from 00:00 to the day's last call at 00:06 the next day; each the mean
    // number waiting through it.
    QCOMPARE(length.size(), 97);
    QCOMPARE(length[31], 0.0); // 07:45
    // 08:00-08:15: 1 to 5 waiting a minute each as 1-5 are issued, 4 from 08:05 to 08:08, 3 to
    // 08:10, 4 to 08:12, 3 to 08:15: 50 person-minutes.
    QCOMPARE(length[32], 50.0 / 15);
    QCOMPARE(length[39], 35.0 / 15); // 09:45-10:00: 14 16 18 to 09:50, then 14 and 16
    // 14 and 16 both wait through all of 10:00-10:15: 30 person-minutes / 15 = 2.
    QCOMPARE(length[40], 2.0);
    QCOMPARE(length[96], 18.0 / 15); // 24:00-24:15: 14 16 20 until 20 is called at 00:06

    // Two days: the mean of both in each slot.
    ReportDay quiet{fixture::reportDay.addDays(1), {}};
    ReportTicket one;
    one.number = 1;
    one.issuer = 1;
    one.issued = 8 * msPerHour;
    one.called = 8 * msPerHour + 20 * msPerMinute;
    one.counter = 1;
    quiet.tickets.append(one);
    const ReportFigures two = figuresOf(fixtureOptions(), {reportFixtureDay(), quiet});
    QCOMPARE(two.days, 2);
    // Each slot is averaged over the days added: (50/15 + 1) / 2.
    QCOMPARE(two.queueLength[32], (50.0 / 15 + 1) / 2);
    QCOMPARE(two.queueLength[33], (length[33] + 5.0 / 15) / 2);
    QCOMPARE(two.queueLength[96], 18.0 / 15 / 2); // the quiet day was over
}

void RoomReportTest::filters_data()
{
    QTest::addColumn<QList<int>>("counters");
    QTest::addColumn<QList<TicketKind>>("kinds");
    QTest::addColumn<int>("issued");
    QTest::addColumn<int>("called");
    QTest::addColumn<int>("neverCalled");
    QTest::addColumn<int>("services");
    QTest::addColumn<QList<int>>("counterGroups");

    // 3 is still served 14 min: the call that ends it (4) is a normal ticket, left out.
    QTest::newRow("preferential only") << QList<int>{} << QList<TicketKind>{TicketKind::Preferential} << 5 << 4 << 1
                                       << 1 << QList<int>{1, 2};
    // Seven issued (5 preferential + 2 80+), six called; the two services are 3's 14 min and 5's
    // 11 min.
    QTest::newRow("priority kinds") << QList<int>{} << QList<TicketKind>{TicketKind::Preferential, TicketKind::Over80}
                                    << 7 << 6 << 1 << 2 << QList<int>{1, 2};
    // A counter's figures are of the tickets it called: none of those never called.
    QTest::newRow("counter 1") << QList<int>{1} << QList<TicketKind>(ticketKinds.begin(), ticketKinds.end()) << 9 << 9
                               << 0 << 7 << QList<int>{1};
    // Counter 2's normal tickets: 6 calls against 5 issued, because 17 was called without being
    // issued.
    QTest::newRow("counter 2, normal") << QList<int>{2} << QList<TicketKind>{TicketKind::Normal} << 5 << 6 << 0 << 6
                                       << QList<int>{2};
    // A counter absent from the day leaves every count at zero and no counter group, so the report
    // is empty.
    QTest::newRow("a counter that called nothing") << QList<int>{7} << QList<TicketKind>(ticketKinds.begin(), ticketKinds.end())
                                                   << 0 << 0 << 0 << 0 << QList<int>{};
}

void RoomReportTest::filters()
{
    QFETCH(QList<int>, counters);
    QFETCH(QList<TicketKind>, kinds);
    ReportOptions options = fixtureOptions();
    options.counters = counters;
    // Every kind's flag is set, so any kind left out of the row's list is switched off; an empty
    // counter list keeps all counters.
    for (const TicketKind kind : ticketKinds)
        options.kinds[std::size_t(kind)] = kinds.contains(kind);
    const ReportFigures figures = figuresOf(options);
    QTEST(figures.room.issued, "issued");
    QTEST(figures.room.called, "called");
    QTEST(figures.room.neverCalled, "neverCalled");
    QTEST(figures.room.service.count, "services");
    // The keys of byCounter name the counter groups that remain after filtering, in ascending
    // order.
    QTEST(figures.byCounter.keys(), "counterGroups");
    // isEmpty is checked to be true exactly when no call is left after filtering.
    QCOMPARE(figures.isEmpty(), figures.room.called == 0);
}

void RoomReportTest::clockSetBack()
{
    // 6 issued at 08:02:30, before 5 at 08:04: the server's clock went back. Its counts stand;
    // no time of the day is used, not even the sound ones before the change.
    ReportDay setBack = reportFixtureDay();
    // tickets[5] is ticket 6: 150 s after 08:00 puts its issue at 08:02:30, before ticket 5's.
    setBack.tickets[5].issued = 8 * msPerHour + 150 * 1000;
    // A second copy of the fixture, on the next date, with ticket 1 called at 07:00, before it was
    // issued.
    ReportDay calledBeforeIssued = reportFixtureDay(fixture::reportDay.addDays(1));
    calledBeforeIssued.tickets[0].called = 7 * msPerHour;

    // Both kinds of inconsistent time flag the whole day, with the same outcome.
    for (const ReportDay &day : {setBack, calledBeforeIssued}) {
        QList<ReportTicketRow> rows;
        ReportBuilder builder(fixtureOptions());
        // Rows are collected to check that the day's tickets still come out, flagged.
        builder.add(day, [&rows](const ReportTicketRow &row) { rows.append(row); });
        const ReportFigures figures = builder.figures();
        QCOMPARE(figures.clockSetBack, QList<QDate>{day.day});
        QCOMPARE(figures.room.issued, 19);
        QCOMPARE(figures.room.called, 18);
        QCOMPARE(figures.room.waiting.count, 0);
        QCOMPARE(figures.room.service.count, 0);
        QCOMPARE(figures.byCounter.value(1).idle, 0);
        QVERIFY(figures.queueLength.isEmpty());
        // 20 rows: the 19 issued tickets plus 17, called without being issued.
        QCOMPARE(rows.size(), 20);
        QVERIFY(rows[0].clockSetBack && !rows[0].waiting && !rows[0].service);
    }

    // A sound day beside it keeps its figures.
    const ReportFigures both = figuresOf(fixtureOptions(), {setBack, reportFixtureDay(fixture::reportDay.addDays(1))});
    QCOMPARE(both.days, 2);
    QCOMPARE(both.room.waiting.count, 17);
    QCOMPARE(both.room.issued, 38);
}

void RoomReportTest::durations_data()
{
    QTest::addColumn<std::vector<DayTime>>("values");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("p90");
    QTest::addColumn<DayTime>("max");

    // No values give zeros, not a division by zero.
    QTest::newRow("none") << std::vector<DayTime>{} << 0.0 << 0.0 << 0.0 << DayTime(0);
    QTest::newRow("one") << std::vector<DayTime>{7} << 7.0 << 7.0 << 7.0 << DayTime(7);
    // Two values: rank 0.9 x 1 = 0.9, so 10 + 0.9 x (20 - 10) = 19.
    QTest::newRow("two") << std::vector<DayTime>{10, 20} << 15.0 << 15.0 << 19.0 << DayTime(20);
    // Values are sorted first: 1..10 gives rank 8.1, so 9 + 0.1 x 1 = 9.1.
    QTest::newRow("unsorted, ten") << std::vector<DayTime>{10, 1, 9, 2, 8, 3, 7, 4, 6, 5} << 5.5 << 5.5 << 9.1
                                   << DayTime(10);
    QTest::newRow("all the same") << std::vector<DayTime>(1000, 42) << 42.0 << 42.0 << 42.0 << DayTime(42);
    // 1004 / 5 = 200.8; rank 3.6 lies between 1 and 1000, so 1 + 0.6 x 999 = 600.4, while the
    // median stays 1.
    QTest::newRow("one outlier") << std::vector<DayTime>{1, 1, 1, 1, 1000} << 200.8 << 1.0 << 600.4 << DayTime(1000);
}

void RoomReportTest::durations()
{
    QFETCH(std::vector<DayTime>, values);
    const Durations d = durationsOf(values);
    QCOMPARE(d.count, int(values.size()));
    QTEST(d.mean, "mean");
    QTEST(d.median, "median");
    QTEST(d.p90, "p90");
    QTEST(d.max, "max");
}

void RoomReportTest::storedTimes_data()
{
    QTest::addColumn<QByteArray>("stored");
    // Each stored text becomes milliseconds from midnight of the report day.
    QTest::addColumn<qint64>("expected"); // -1: not a time

    QTest::newRow("with ms") << QByteArray("2026-12-10T08:05:02.250") << qint64(8 * msPerHour + 5 * msPerMinute + 2250);
    QTest::newRow("without ms") << QByteArray("2026-12-10T23:59:59") << qint64(msPerDay - 1000);
    // A time on the next day gives more than msPerDay rather than wrapping.
    QTest::newRow("next day") << QByteArray("2026-12-11T00:06:00.000") << qint64(msPerDay + 6 * msPerMinute);
    // The offset is not applied: 08:00 at -03:00 reads as 8 hours.
    QTest::newRow("offset") << QByteArray("2026-12-10T08:00:00.000-03:00") << qint64(8 * msPerHour);
    // A time on the day before gives a negative value.
    QTest::newRow("day before") << QByteArray("2026-12-09T23:00:00.000") << qint64(-msPerHour);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
    QTest::newRow("date alone") << QByteArray("2026-12-10") << qint64(-1);
    // Hour 24, an impossible date, a letter in the date or in the milliseconds, a missing time and
    // empty text all give no time.
    QTest::newRow("hour 24") << QByteArray("2026-12-10T24:00:00.000") << qint64(-1);
    QTest::newRow("February 30") << QByteArray("2026-02-30T08:00:00.000") << qint64(-1);
    QTest::newRow("letters") << QByteArray("2026-12-1xT08:00:00.000") << qint64(-1);
    QTest::newRow("bad ms") << QByteArray("2026-12-10T08:00:00.0x0") << qint64(-1);
}

void RoomReportTest::storedTimes()
{
    QFETCH(QByteArray, stored);
    QFETCH(qint64, expected);
    const std::optional<DayTime> time = dayTimeFromStored(fixture::reportDay, stored);
    // -1 in the table stands for std::nullopt.
    QCOMPARE(time, expected == -1 ? std::nullopt : std::optional<DayTime>(expected));
}

void RoomReportTest::ranges_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("problem");

    // reportRangeProblem returns an empty string for a usable range, even one of a whole year.
    QTest::newRow("one day") << QDate(2026, 12, 1) << QDate(2026, 12, 1) << QString();
    QTest::newRow("a year") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << QString();
    // A reversed range is refused, with both dates in dd/MM/yyyy in the message.
    QTest::newRow("reversed") << QDate(2026, 12, 31) << QDate(2026, 12, 1)
                              << "A data inicial (31/12/2026) é posterior à final (01/12/2026): troque as datas.";
    // A missing start date gets its own message.
    QTest::newRow("no start") << QDate() << QDate(2026, 12, 1) << "Informe as datas de início e de fim do relatório.";
}

void RoomReportTest::ranges()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QTEST(reportRangeProblem(from, to), "problem");
}

void RoomReportTest::csv()
{
    ReportOptions options = fixtureOptions();
    ReportBuilder builder(options);
    QList<ReportTicketRow> rows;
    builder.add(reportFixtureDay(), [&rows](const ReportTicketRow &row) { rows.append(row); });
    const ReportFigures figures = builder.figures();
    // The head is built from the room name, the options and a generation time; the name holds the
    // ';' separator, so the CSV must quote it.
    const QByteArray head = reportCsvHead({QStringLiteral("sala;2"), options, QDateTime(QDate(2026, 12, 13), QTime(16, 0))},
                                          figures);

    // The head starts with a UTF-8 byte order mark, ends its lines with CRLF, separates fields
    // with ';' and writes decimals with a comma.
    QVERIFY(head.startsWith("\xEF\xBB\xBFQuorvel - Relatório da Sala;versão 1\r\n"));
    QVERIFY(head.contains("\r\nSala;\"sala;2\"\r\n"));
    QVERIFY(head.contains("\r\nPeríodo;10/12/2026;10/12/2026\r\n"));
    QVERIFY(head.contains("\r\nSala;Senhas emitidas;19\r\n"));
    QVERIFY(head.contains("\r\nSala;Espera média (min);17,38\r\n"));
    QVERIFY(head.contains("\r\nSala;Espera percentil 90 (min);29,20\r\n"));
    // 15 of 17 waits within the limit, 88.2 %, with one decimal; minutes get two.
    QVERIFY(head.contains("\r\nSala;Atendidas no limite legal (%);88,2\r\n"));
    QVERIFY(head.contains("\r\nSala;Atendimento médio (min);10,00\r\n"));
    QVERIFY(head.contains("\r\nGuichê 2;Tempo ocioso (min);884,00\r\n"));
    QVERIFY(head.contains("\r\nGuichê 2;Senhas chamadas;9\r\n"));
    // Counter groups print no issued line: a counter's figures are of the tickets it called.
    QVERIFY(!head.contains("\r\nGuichê 2;Senhas emitidas;"));
    QVERIFY(head.contains("\r\n80+;Espera máxima (min);16,00\r\n"));
    QVERIFY(head.contains("\r\n09h;Senhas emitidas;6\r\n"));
    // The head ends with the column names of the ticket rows that follow.
    QVERIFY(head.endsWith("\r\nDia;Senha;Categoria;Emissor;Emitida;Guichê;Chamada;Espera (min);Atendimento (min);"
                          "Repetições;Observação\r\n"));

    // One row per ticket, in number order: rows[1] is ticket 2.
    QCOMPARE(rows.size(), 20);
    QCOMPARE(reportCsvTicket(rows[1]), "10/12/2026;2;Normal;1;10/12/2026 08:01:00;1;10/12/2026 08:12:00;11,00;8,00;1;\r\n");
    // A ticket never called leaves counter, call, wait and service empty and gets the 'não
    // chamada' note.
    QCOMPARE(reportCsvTicket(rows[13]), "10/12/2026;14;Normal;1;10/12/2026 09:20:00;;;;;0;não chamada\r\n");
    // Ticket 17 has no issuer and no issue time, so its wait is empty, but its service is counted.
    QCOMPARE(reportCsvTicket(rows[16]),
             "10/12/2026;17;Normal;;;2;10/12/2026 09:05:00;;9,00;0;chamada sem emissão (digitada ou de rolo)\r\n");
    // The call after midnight carries the next day's date; its service is empty because it was
    // counter 2's last call.
    QCOMPARE(reportCsvTicket(rows[19]),
             "10/12/2026;20;Preferencial;1;10/12/2026 23:55:00;2;11/12/2026 00:06:00;11,00;;0;\r\n");
}

QTEST_GUILESS_MAIN(RoomReportTest)
#include "tst_roomreport.moc"
