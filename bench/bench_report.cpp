// The manager's report over a year of a busy room: 250 days of 600 tickets (150,000) in a
// keeper's file, as the keeper's tables hold them. Beside it in the same run, each sample in
// turn, the floor: the same rows read from the same file by one bare SELECT, which no report
// can do without. Then the report of one month, and the memory each adds, in a fresh process.
//
//   bench_report [samples]      (15 unless told)

#include "benchstats.h"
#include "reportqueuefile.h"

#include "platform/reportsource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>


namespace quorvel::bench {

constexpr int days = 250;
constexpr int ticketsPerDay = 600;
const QDate firstDay(2026, 1, 5);

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Every row of the range through SQLite alone, each text touched: the floor.
qint64 bareRead(const QString &database, const ReportOptions &options)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT day, number, kind, issuer, issued_at, called_at, counter FROM tickets "
                           "WHERE day >= ?1 AND day <= ?2 ORDER BY day, number", -1, &statement, nullptr);
    const QByteArray from = options.from.toString(Qt::ISODate).toUtf8();
    const QByteArray to = options.to.toString(Qt::ISODate).toUtf8();
    sqlite3_bind_text(statement, 1, from.constData(), -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, to.constData(), -1, SQLITE_STATIC);
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column : {0, 4, 5})
            bytes += sqlite3_column_bytes(statement, column);
        bytes += sqlite3_column_int(statement, 1) + sqlite3_column_int(statement, 6);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return bytes;
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// In a process of its own, started afresh (`bench_report --peak DB FROM TO [CSV]`): how far its
// resident memory rose at its peak while the report ran, in kB.
int peakRise(const QStringList &arguments)
{
    const ReportRoom room = reportRoomOf(arguments.value(2));
    ReportOptions options;
    options.from = QDate::fromString(arguments.value(3), Qt::ISODate);
    options.to = QDate::fromString(arguments.value(4), Qt::ISODate);
    const long before = statusKb("VmRSS:");
    const QString error = arguments.size() > 5
                              ? writeReportCsv(room, options, arguments.value(5), QDateTime::currentDateTime()).error
                              : runReport(room, options).error;
    std::printf("%ld\n", error.isEmpty() ? statusKb("VmHWM:") - before : -1);
    return 0;
}

double peakRiseMb(const QStringList &arguments)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--peak")} + arguments);
    child.waitForFinished(60000);
    return child.readAllStandardOutput().trimmed().toDouble() / 1024;
}

int run(int samples)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("QUORVEL_FILA.DB"));
    if (!fixture::writeReportDatabase(database, fixture::generatedDays(20261213, firstDay, days, ticketsPerDay))) {
        std::fprintf(stderr, "bench_report: the year's file could not be written\n");
        return 1;
    }
    const ReportRoom room = reportRoomOf(database);
    ReportOptions year;
    year.from = firstDay;
    year.to = firstDay.addDays(days - 1);
    ReportOptions month = year;
    month.to = firstDay.addDays(29);
    const QString csv = dir.filePath(QStringLiteral("ano.csv"));

    // Once first, so that every sample finds the file in the page cache.
    const ReportRun check = runReport(room, year);
    if (!check.error.isEmpty() || check.figures.room.issued != days * ticketsPerDay) {
        std::fprintf(stderr, "bench_report: %s (%d tickets)\n", qPrintable(check.error), check.figures.room.issued);
        return 1;
    }
    std::vector<double> bare, report, written, monthly;
    qint64 sink = 0;
    for (int i = 0; i < samples; ++i) {
        bare.push_back(timed([&] { sink += bareRead(database, year); }));
        monthly.push_back(timed([&] { sink += runReport(room, month).figures.room.called; }));
        report.push_back(timed([&] { sink += runReport(room, year).figures.room.called; }));
        written.push_back(timed([&] { sink += writeReportCsv(room, year, csv, QDateTime::currentDateTime()).figures.days; }));
    }
    const auto range = [&database](const ReportOptions &options) {
        return QStringList{database, options.from.toString(Qt::ISODate), options.to.toString(Qt::ISODate)};
    };
    const double monthMb = peakRiseMb(range(month));
    const double yearMb = peakRiseMb(range(year));
    const double csvMb = peakRiseMb(range(year) << csv);
    const Summary floor = summarise(bare);
    const auto ratio = [&floor](const Summary &s) { return number(s.median / floor.median, 1) + QStringLiteral("×"); };
    const Summary all = summarise(report);
    const Summary file = summarise(written);
    const Summary part = summarise(monthly);
    const QString floorText = number(floor.median) + QStringLiteral(" ms (bare SELECT of the year)");
    printRow(QStringLiteral("Report of a year, 150,000 tickets (ms)"), all, 2, floorText, ratio(all),
             QStringLiteral("< 300 ms"), yesNo(all.p90 < 300));
    printRow(QStringLiteral("CSV of the year written (ms)"), file, 2, floorText, ratio(file), QStringLiteral("< 1000 ms"),
             yesNo(file.p90 < 1000));
    printRow(QStringLiteral("Report of a month, 18,000 tickets (ms)"), part, 2, floorText, ratio(part), QString(),
             QString());
    std::printf("\nThe CSV of the year: %.1f MB. Resident memory a report adds at its peak: %.1f MB for the month, "
                "%.1f MB for the year, %.1f MB for the year's CSV (the percentiles keep one number per ticket and "
                "group; the rest is a day at a time).%s\n",
                double(QFileInfo(csv).size()) / 1e6, monthMb, yearMb, csvMb, sink == 0 ? " (nothing read)" : "");
    return 0;
}

} // namespace quorvel::bench

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QStringLiteral("--peak"))
        return quorvel::bench::peakRise(arguments);
    return quorvel::bench::run(argc > 1 ? QByteArray(argv[1]).toInt() : 15);
}
