/*
 * Tests reading a queue's report from its store file. Each test writes days into a queue file in
 * its own temporary folder through roomWith, then runs runReport, ReportSource or writeReportCsv
 * on it. Figures are checked two ways: against a ReportBuilder fed the same day in memory, and
 * against SQL run over the file through test::onStoreFile. Damaged files and empty or reversed
 * ranges must give a message and empty figures. Other tests cover reading while a writer holds its
 * lock, writing the CSV file, and finding the rooms beside a folder.
 */
#include "platform/reportsource.h"
#include "reportqueuefile.h"
#include "storefile.h"
#include "reportfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

using namespace quorvel;

// The report read from a real keeper's file: the figures the file gives are those of the days
// written into it, an independent computation by SQL over a generated month agrees with them,
// and every file or range the report cannot trust gives a message and no figure.
class ReportSourceTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fixtureDayFromTheFile();
    void generatedMonthAgreesWithSql();
    void badFiles_data();
    void badFiles();
    void badRanges_data();
    void badRanges();
    void readsBesideAWritingKeeper();
    void csvFile();
    void csvNotWritten();
    void roomsAround();

private:
    // Writes the given days into the queue file in this test's folder and returns the room that
    // file describes. A failed write stops the whole run rather than leaving every later check to
    // fail.
    ReportRoom roomWith(const QList<ReportDay> &days);

    // Replaced in init, so each test function and each data row starts in an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Options for the fixture day alone, with every other option left at its default.
ReportOptions dayOptions()
{
    ReportOptions options;
    options.from = options.to = fixture::reportDay;
    return options;
}

// One value of a query over the file, for the independent computation.
double sqlValue(const QString &path, const QByteArray &sql)
{
    // test::onStoreFile reports an error as a first row that starts with "error: ", not through a
    // return code.
    const QStringList rows = test::onStoreFile(path, sql.constData());
    if (rows.value(0).startsWith(u"error: "))
        qFatal("%s: %s", sql.constData(), qPrintable(rows.first()));
    // With no rows, value(0) is an empty string and converts to 0.
    return rows.value(0).toDouble();
}

void sqlExecute(const QString &path, const char *sql)
{
    const QStringList rows = test::onStoreFile(path, sql);
    QVERIFY2(!rows.value(0).startsWith(u"error: "), qPrintable(rows.value(0)));
}

} // namespace

void ReportSourceTest::init()
{
    // The folder made for the previous test is deleted when its QTemporaryDir is replaced here.
    m_dir = std::make_unique<QTemporaryDir>();
}

ReportRoom ReportSourceTest::roomWith(const QList<ReportDay> &days)
{
    // Uses the queue file's standard name so that reportRoomOf finds it at this path.
    const QString path = m_dir->filePath(queueStoreFileName);
    if (!fixture::writeReportDatabase(path, days))
        qFatal("the test's queue file could not be written");
    return reportRoomOf(path);
}

// The expected figures come from the same day fed straight into a ReportBuilder, so this test
// checks only that reading from the file adds or loses nothing. The neighbouring days must be left
// out by the range.
void ReportSourceTest::fixtureDayFromTheFile()
{
    // With a day on each side that the range leaves out.
    const ReportRoom room = roomWith({fixture::reportFixtureDay(fixture::reportDay.addDays(-1)),
                                      fixture::reportFixtureDay(), fixture::reportFixtureDay(fixture::reportDay.addDays(1))});
    const ReportRun run = runReport(room, dayOptions());
    QCOMPARE(run.error, QString());
    ReportBuilder direct(dayOptions());
    direct.add(fixture::reportFixtureDay());
    const ReportFigures expected = direct.figures();
    const ReportFigures &figures = run.figures;
    // A single day proves that both neighbouring days were excluded.
    QCOMPARE(figures.days, 1);
    QCOMPARE(figures.room.issued, expected.room.issued);
    QCOMPARE(figures.room.called, expected.room.called);
    QCOMPARE(figures.room.waiting.mean, expected.room.waiting.mean);
    QCOMPARE(figures.room.service.mean, expected.room.service.mean);
    QCOMPARE(figures.room.repeats, 3);
    QCOMPARE(figures.byCounter.value(2).idle, expected.byCounter.value(2).idle);
    QCOMPARE(figures.queueLength, expected.queueLength);
    QVERIFY(figures.repeatsRecorded);
}

// Every figure is computed again by SQL from the tickets and repeats tables of the same file,
// independently of the report's code.
void ReportSourceTest::generatedMonthAgreesWithSql()
{
    const QDate first(2026, 11, 1);
    const ReportRoom room = roomWith(fixture::generatedDays(20261213, first, 30, 300));
    ReportOptions options;
    // The range starts and ends inside the generated days, so the day filter is exercised at both
    // ends.
    options.from = first.addDays(2);
    options.to = first.addDays(27);
    options.waitLimitMinutes = 20;
    options.pauseLimitMinutes = 6;
    const ReportRun run = runReport(room, options);
    QCOMPARE(run.error, QString());

    const QString &db = room.database;
    // ISO dates sort correctly as text, so BETWEEN on the day column gives an inclusive range of
    // days.
    const QByteArray range = "day BETWEEN '" + options.from.toString(Qt::ISODate).toUtf8() + "' AND '"
                             + options.to.toString(Qt::ISODate).toUtf8() + "'";
    // Wait in milliseconds from issue to call. A julianday difference is measured in days, and one
    // day is 86 400 000 ms. For example, 08:00:00 to 08:12:30 is about 0.0086806 days, which gives
    // 750 000 ms.
    const QByteArray waits = "SELECT (julianday(called_at) - julianday(issued_at)) * 86400000.0 AS w FROM tickets WHERE "
                             + range + " AND issued_at IS NOT NULL AND called_at IS NOT NULL";
    // For each call, the time until the next call at the same counter on the same day. The last
    // call in each partition has no next call, so its NULL gap is dropped.
    const QByteArray gaps = "SELECT g FROM (SELECT (julianday(lead(called_at) OVER (PARTITION BY day, counter ORDER BY "
                            "called_at)) - julianday(called_at)) * 86400000.0 AS g FROM tickets WHERE " + range
                            + " AND called_at IS NOT NULL) WHERE g IS NOT NULL";
    // The pause limit in milliseconds, for example 6 minutes is 360 000. Gaps up to this length
    // count as service time, and longer gaps count as idle time.
    const QByteArray pause = QByteArray::number(options.pauseLimitMinutes * 60000);
    const ReportGroup &figures = run.figures.room;
    // A tolerance of one millisecond absorbs floating-point rounding in julianday.
    const auto near = [](double actual, double expected) { return std::abs(actual - expected) < 1.0; }; // 1 ms

    QCOMPARE(figures.issued, int(sqlValue(db, "SELECT count(*) FROM tickets WHERE " + range)));
    QCOMPARE(figures.called, int(sqlValue(db, "SELECT count(called_at) FROM tickets WHERE " + range)));
    QCOMPARE(figures.neverCalled, int(sqlValue(db, "SELECT count(*) FROM tickets WHERE called_at IS NULL AND " + range)));
    QVERIFY(near(figures.waiting.mean, sqlValue(db, "SELECT avg(w) FROM (" + waits + ")")));
    QVERIFY(near(double(figures.waiting.max), sqlValue(db, "SELECT max(w) FROM (" + waits + ")")));
    const int n = figures.waiting.count;
    QCOMPARE(n, int(sqlValue(db, "SELECT count(*) FROM (" + waits + ")")));
    const auto ranked = [&](int rank) {
        return sqlValue(db, "SELECT w FROM (" + waits + ") ORDER BY w LIMIT 1 OFFSET " + QByteArray::number(rank));
    };
    // The two ranks are equal when n is odd, giving the middle wait. When n is even they are the
    // two middle waits: with n = 4, ranks 1 and 2 are averaged.
    QVERIFY(near(figures.waiting.median, (ranked((n - 1) / 2) + ranked(n / 2)) / 2));
    // The limit is inclusive: 20 minutes is 1 200 000 ms, and a wait of exactly that length
    // counts.
    QCOMPARE(figures.withinLimit,
             int(sqlValue(db, "SELECT count(*) FROM (" + waits + ") WHERE w <= "
                                  + QByteArray::number(options.waitLimitMinutes * 60000))));
    QVERIFY(near(figures.service.mean, sqlValue(db, "SELECT avg(g) FROM (" + gaps + ") WHERE g <= " + pause)));
    QCOMPARE(figures.service.count, int(sqlValue(db, "SELECT count(*) FROM (" + gaps + ") WHERE g <= " + pause)));
    QCOMPARE(figures.repeats, int(sqlValue(db, "SELECT count(*) FROM repeats WHERE " + range)));
    // Counters one to six are each checked on their own.
    for (int counter = 1; counter <= 6; ++counter) {
        const QByteArray own = " AND counter = " + QByteArray::number(counter);
        QCOMPARE(run.figures.byCounter.value(counter).called,
                 int(sqlValue(db, "SELECT count(*) FROM tickets WHERE called_at IS NOT NULL AND " + range + own)));
        // Partitions by day only, because WHERE already restricts the rows to one counter.
        // coalesce gives 0 idle time to a counter with no long gaps.
        const QByteArray idle = "SELECT coalesce(sum(g), 0) FROM (SELECT (julianday(lead(called_at) OVER (PARTITION BY day "
                                "ORDER BY called_at)) - julianday(called_at)) * 86400000.0 AS g FROM tickets WHERE "
                                + range + own + ") WHERE g > " + pause;
        QVERIFY(near(double(run.figures.byCounter.value(counter).idle), sqlValue(db, idle)));
    }
}

// Each row names a damage that badFiles applies to a freshly written file, and a fragment the
// error must contain.
void ReportSourceTest::badFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");

    QTest::newRow("no file") << "remove" << "Não há fila gravada em";
    QTest::newRow("not a database") << "text" << "está danificado";
    QTest::newRow("another program's database") << "foreign" << "não é o arquivo de uma fila do Quorvel";
    QTest::newRow("newer version") << "newer" << "foi gravado por uma versão mais nova do Quorvel";
    QTest::newRow("pages overwritten") << "pages" << "está danificado";
    QTest::newRow("a time that is not one") << "row" << "está danificado: o relatório não foi feito";
    // The message must point to the day and ticket number of the offending row.
    QTest::newRow("an unknown kind") << "kind" << "(dia 2026-12-10, senha 3)";
}

// Whatever the damage, the run must end with a message and no figures at all.
void ReportSourceTest::badFiles()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    const ReportRoom room = roomWith({fixture::reportFixtureDay()});
    if (damage == u"remove") {
        QFile::remove(room.database);
    } else if (damage == u"text") {
        QFile file(room.database);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Senhas do dia 10: 1, 2, 3...\n");
    } else if (damage == u"foreign") {
        // user_version 0 makes the file look like another program's database.
        sqlExecute(room.database, "PRAGMA user_version = 0");
    } else if (damage == u"newer") {
        // A schema version higher than this reader accepts.
        sqlExecute(room.database, "PRAGMA user_version = 99");
    } else if (damage == u"pages") {
        // Checkpointed into the main file, then every page after the first overwritten.
        sqlExecute(room.database, "PRAGMA wal_checkpoint(TRUNCATE)");
        QFile file(room.database);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const qint64 size = file.size();
        // The first 4096 bytes are kept, so the file still starts as a database and the damage is
        // found only when its pages are read.
        QVERIFY(size > 4096);
        file.seek(4096);
        file.write(QByteArray(size - 4096, '\x5a'));
    } else if (damage == u"row") {
        // A called_at value that cannot be parsed as a time.
        sqlExecute(room.database, "UPDATE tickets SET called_at = 'ontem' WHERE number = 3");
    } else if (damage == u"kind") {
        // A kind value that the report does not know.
        sqlExecute(room.database, "UPDATE tickets SET kind = 7 WHERE number = 3");
    }
    const ReportRun run = runReport(room, dayOptions());
    QVERIFY2(run.error.contains(message), qPrintable(run.error));
    QVERIFY(run.figures.isEmpty());
}

// QTEST compares whole messages, so each text here must match exactly.
void ReportSourceTest::badRanges_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("message");

    QTest::newRow("reversed") << QDate(2026, 12, 11) << QDate(2026, 12, 10)
                              << "A data inicial (11/12/2026) é posterior à final (10/12/2026): troque as datas.";
    // The file holds only the fixture day, so this month has no tickets.
    QTest::newRow("empty") << QDate(2026, 11, 1) << QDate(2026, 11, 30)
                           << "Nenhuma senha de 01/11/2026 a 30/11/2026 com os guichês e as categorias escolhidos.";
}

void ReportSourceTest::badRanges()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    ReportOptions options;
    options.from = from;
    options.to = to;
    const ReportRun run = runReport(roomWith({fixture::reportFixtureDay()}), options);
    QTEST(run.error, "message");
    QVERIFY(run.figures.isEmpty());
}

void ReportSourceTest::readsBesideAWritingKeeper()
{
    const ReportRoom room = roomWith({fixture::reportFixtureDay()});
    // The keeper in the middle of a request: its write lock taken, a ticket written, not committed.
    sqlite3 *keeper = nullptr;
    sqlite3_open(room.database.toUtf8().constData(), &keeper);
    QCOMPARE(sqlite3_exec(keeper, "BEGIN IMMEDIATE; INSERT INTO tickets(day, number, kind, issued_at, issuer) "
                                  "VALUES ('2026-12-10', 21, 0, '2026-12-10T23:59:00.000', 1)",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QString error;
    // A null result means failure, and the reason is then in error.
    const std::unique_ptr<ReportSource> source = ReportSource::open(room.database, &error);
    QVERIFY2(source, qPrintable(error));
    int seen = 0;
    // readDays calls the function once for each stored day in the range.
    QVERIFY(source->readDays(fixture::reportDay, fixture::reportDay,
                             [&seen](const ReportDay &day) { seen += int(day.tickets.size()); }, &error));
    // The fixture day's 20 tickets are seen; the uncommitted 21st ticket is not.
    QCOMPARE(seen, 20);
    // The keeper commits while the report still holds its snapshot.
    QCOMPARE(sqlite3_exec(keeper, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(keeper);
    QCOMPARE(runReport(room, dayOptions()).figures.room.issued, 20);
}

void ReportSourceTest::csvFile()
{
    // Two days are written, and the range below covers both of them.
    const ReportRoom room = roomWith({fixture::reportFixtureDay(), fixture::reportFixtureDay(fixture::reportDay.addDays(1))});
    ReportOptions options = dayOptions();
    options.to = fixture::reportDay.addDays(1);
    // The non-ASCII file name checks that the path is handled as Unicode.
    const QString path = m_dir->filePath(QStringLiteral("relatório.csv"));
    // A fixed generation time keeps the file's contents reproducible.
    QCOMPARE(writeReportCsv(room, options, path, QDateTime(QDate(2026, 12, 13), QTime(9, 0))).error, QString());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The file starts with the UTF-8 byte order mark, EF BB BF.
    QVERIFY(lines.first().startsWith("\xEF\xBB\xBFQuorvel - Relatório da Sala;versão 1"));
    // Lines end in CRLF, so splitting on '\n' leaves a trailing '\r' on each line.
    const qsizetype heading = lines.indexOf("Dia;Senha;Categoria;Emissor;Emitida;Guichê;Chamada;Espera (min);"
                                            "Atendimento (min);Repetições;Observação\r");
    QVERIFY(heading > 0);
    // Two days of 20 tickets give 40 rows.
    QCOMPARE(lines.size() - heading - 2, 40); // a row per ticket, and the empty text after the last line's end
    // The first twenty rows after the heading are the first day's tickets, so this row is the
    // second day's first ticket.
    QVERIFY(lines[heading + 21].startsWith("11/12/2026;1;Normal;1;11/12/2026 08:00:00;1;"));
    QVERIFY(lines.contains("Sala;Senhas emitidas;38\r"));
}

// A report that fails must leave an existing file untouched and must create no file where it could
// not write.
void ReportSourceTest::csvNotWritten()
{
    const ReportRoom room = roomWith({fixture::reportFixtureDay()});
    const QString kept = m_dir->filePath(QStringLiteral("anterior.csv"));
    QFile old(kept);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("o relatório de ontem");
    old.close();
    ReportOptions empty;
    // A day for which the file has no tickets, so the report fails before writing.
    empty.from = empty.to = QDate(2026, 1, 1);
    QVERIFY(writeReportCsv(room, empty, kept, {}).error.startsWith(QStringLiteral("Nenhuma senha")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), "o relatório de ontem");

    // The folder does not exist, so the file cannot be created.
    const QString nowhere = m_dir->filePath(QStringLiteral("não existe/relatório.csv"));
    QVERIFY(writeReportCsv(room, dayOptions(), nowhere, {}).error.startsWith(QStringLiteral("O relatório não pôde ser gravado")));
    QVERIFY(!QFile::exists(nowhere));
}

void ReportSourceTest::roomsAround()
{
    QDir top(m_dir->path());
    // Three sibling folders. The last one gets no queue file, so it is not a room.
    for (const char *name : {"recepcao", "b-caixas", "sem-fila"})
        QVERIFY(top.mkdir(QString::fromLatin1(name)));
    QVERIFY(fixture::createQueueFile(top.filePath(QStringLiteral("recepcao/QUORVEL_FILA.DB"))));
    QVERIFY(fixture::createQueueFile(top.filePath(QStringLiteral("b-caixas/QUORVEL_FILA.DB"))));
    QFile ini(top.filePath(QStringLiteral("recepcao/QUORVEL.INI")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // Only this room gets settings; the other room falls back to its folder name and a wait limit
    // of 30.
    ini.write("[Sala]\r\nNome=Recepcao\r\n[Fila]\r\nLimiteEspera=20\r\n");
    ini.close();

    const QList<ReportRoom> rooms = reportRoomsAround(top.filePath(QStringLiteral("recepcao")));
    QCOMPARE(rooms.size(), 2);
    QCOMPARE(rooms[0].name, QStringLiteral("Recepcao")); // its own first
    QCOMPARE(rooms[0].waitLimitMinutes, 20);
    QCOMPARE(rooms[1].name, QStringLiteral("b-caixas"));
    QCOMPARE(rooms[1].waitLimitMinutes, 30);
    // A folder without a queue of its own still finds the rooms beside it.
    QVERIFY(reportRoomsAround(top.filePath(QStringLiteral("sem-fila"))).size() == 2);
    // A packaged server's folder of rooms: every room inside it, in folder name order.
    const QList<ReportRoom> inside = reportRoomsIn(top.path());
    QCOMPARE(inside.size(), 2);
    // Ordering is by folder name, so "b-caixas" comes before "recepcao", even though the name
    // shown comes from the settings file.
    QCOMPARE(inside[0].name, QStringLiteral("b-caixas"));
    QCOMPARE(inside[1].name, QStringLiteral("Recepcao"));
}

QTEST_GUILESS_MAIN(ReportSourceTest)
#include "tst_reportsource.moc"
