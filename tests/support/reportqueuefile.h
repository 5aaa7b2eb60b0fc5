/*
 * Builds queue files in the keeper's own format for the report's tests and benchmark.
 * createQueueFile has the keeper make an empty file with its tables. writeReportDatabase then
 * opens that file over raw SQLite and inserts each ReportDay's tickets, plus one repeats row per
 * repeat. Times are stored as ISO text of the day's start plus the ticket's offset. generatedDays
 * makes seeded busy days for the writer.
 */
#pragma once

#include "core/roomreport.h"
#include "fakes.h"
#include "platform/queuestore.h"

#include <QFile>
#include <QRandomGenerator>
#include <QUuid>

#include <sqlite3.h>

// A keeper's file holding given days, written the way the keeper writes it: its own tables,
// its stored times, a repeat a row each. For the report's tests and benchmark.
namespace quorvel::fixture {

// Adds the offset to the day's start, so an offset past msPerDay, like the fixture's "+00:06:00",
// lands on the following date at 00:06.
inline QString storedDayTime(const QDate &day, DayTime time)
{
    return day.startOfDay().addMSecs(time).toString(Qt::ISODateWithMs);
}

// An empty file of the keeper's current version; false when it could not be made.
inline bool createQueueFile(const QString &path)
{
    // Removing first keeps rows from an earlier run out of the new file.
    QFile::remove(path);
    const FixedClock clock;
    QString error;
    // Opening through QueueStore makes the keeper create its own tables at its current version;
    // the store is not kept.
    return QueueStore::open(path, QueueSettings(), clock, &error) != nullptr;
}

inline bool writeReportDatabase(const QString &path, const QList<ReportDay> &days)
{
    if (!createQueueFile(path))
        return false;
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // All inserts share one transaction, committed at the end, which keeps a generated benchmark's
    // many rows fast.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ticket = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tickets(day, number, kind, issued_at, issuer, called_at, counter) "
                           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", -1, &ticket, nullptr);
    sqlite3_stmt *repeat = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO repeats(day, ticket, counter, at, console, seq) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                       -1, &repeat, nullptr);
    const QByteArray console = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    int seq = 0;
    // Becomes false if either statement failed to prepare or any step fails; the loops still run,
    // and the result is true only if every step and the commit succeeded.
    bool written = ticket && repeat;
    // A null QString binds SQL NULL; SQLITE_TRANSIENT makes SQLite copy the text, since the
    // temporary UTF-8 buffer dies with the statement.
    const auto text = [](sqlite3_stmt *statement, int column, const QString &value) {
        if (value.isNull())
            sqlite3_bind_null(statement, column);
        else
            sqlite3_bind_text(statement, column, value.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    };
    const auto number = [](sqlite3_stmt *statement, int column, std::optional<int> value) {
        if (value)
            sqlite3_bind_int(statement, column, *value);
        else
            sqlite3_bind_null(statement, column);
    };
    for (const ReportDay &day : days) {
        const QString dayText = day.day.toString(Qt::ISODate);
        for (const ReportTicket &t : day.tickets) {
            text(ticket, 1, dayText);
            sqlite3_bind_int(ticket, 2, t.number);
            sqlite3_bind_int(ticket, 3, int(t.kind));
            text(ticket, 4, t.issued ? storedDayTime(day.day, *t.issued) : QString());
            // The issuer is stored only with an issue time and the counter only with a call time,
            // so a never-called ticket gets NULL in both call columns.
            number(ticket, 5, t.issued ? std::optional(t.issuer) : std::nullopt);
            text(ticket, 6, t.called ? storedDayTime(day.day, *t.called) : QString());
            number(ticket, 7, t.called ? std::optional(t.counter) : std::nullopt);
            written = written && sqlite3_step(ticket) == SQLITE_DONE;
            sqlite3_reset(ticket);
            // One row per repeat, a minute apart after the call: ticket 11, called 09:18 with two
            // repeats, gives rows at 09:19 and 09:20.
            for (int r = 0; r < t.repeats; ++r) {
                text(repeat, 1, dayText);
                sqlite3_bind_int(repeat, 2, t.number);
                sqlite3_bind_int(repeat, 3, t.counter);
                text(repeat, 4, storedDayTime(day.day, *t.called + (r + 1) * msPerMinute));
                sqlite3_bind_text(repeat, 5, console.constData(), -1, SQLITE_TRANSIENT);
                // seq keeps counting across every ticket and day, and every row shares the one
                // console id made above.
                sqlite3_bind_int(repeat, 6, ++seq);
                written = written && sqlite3_step(repeat) == SQLITE_DONE;
                sqlite3_reset(repeat);
            }
        }
    }
    sqlite3_finalize(ticket);
    sqlite3_finalize(repeat);
    written = written && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return written;
}

// A busy room's days, the same for the same seed: tickets issued from 08:00 every minute or so,
// six counters calling them after a wait of up to an hour, now and then a number never called,
// a preferential or 80+ ticket, a repeat.
inline QList<ReportDay> generatedDays(quint32 seed, const QDate &first, int dayCount, int ticketsPerDay)
{
    // Each ticket draws in a fixed order, so the same seed gives the same days; reordering the
    // bounded calls changes the data.
    QRandomGenerator random(seed);
    QList<ReportDay> days;
    for (int d = 0; d < dayCount; ++d) {
        ReportDay day{first.addDays(d), {}};
        DayTime issued = 8 * msPerHour;
        for (int number = 1; number <= ticketsPerDay; ++number) {
            ReportTicket ticket;
            ticket.number = number;
            // Draws 0–79 give Normal, 80–94 Preferential and 95–99 Over80: 80, 15 and 5 in a
            // hundred.
            const int draw = int(random.bounded(100));
            ticket.kind = draw < 80 ? TicketKind::Normal : draw < 95 ? TicketKind::Preferential : TicketKind::Over80;
            // Each ticket is issued 0 to just under 2 minutes after the one before, starting at
            // 08:00.
            issued += random.bounded(120 * 1000);
            ticket.issuer = 1 + int(random.bounded(2));
            ticket.issued = issued;
            // About 3 tickets in 100 skip this block and get no call time, counter or repeats
            // here.
            if (random.bounded(100) >= 3) {
                ticket.called = issued + random.bounded(60 * msPerMinute);
                ticket.counter = 1 + int(random.bounded(6));
                // About 5 in 100 called tickets get one or two repeats.
                ticket.repeats = random.bounded(100) < 5 ? 1 + int(random.bounded(2)) : 0;
            }
            day.tickets.append(ticket);
        }
        days.append(day);
    }
    return days;
}

} // namespace quorvel::fixture
