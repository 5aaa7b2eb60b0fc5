/*
 * Finds the rooms whose folders hold a queue file, then reads one room's SQLite file read-only
 * inside a single transaction. Ticket rows come back ordered by day and number, are grouped into
 * ReportDay batches and joined with repeat counts from a second query. Each batch goes to a
 * ReportBuilder that makes the figures. Every read goes through open, then one or more readDays
 * calls on that one snapshot, then the destructor. A SQLite error or an implausible row stops the
 * read and becomes a Portuguese message, never partial figures.
 */
#include "reportsource.h"

#include "core/inisection.h"
#include "core/queuesettings.h"
#include "core/reportcsv.h"
#include "core/roomsettings.h"
#include "platform/queuestore.h"
#include "platform/sqlitestatement.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace quorvel {

namespace {

using sqlite::Statement;

// A row that cannot be what the keeper wrote: the file is read no further, so that no figure
// is made from it.
struct BadRow {
    // Kept as stored, and cut to ten characters when shown in the message.
    QString day;
    int number;
};

QString damagedMessage(const QString &path)
{
    return QStringLiteral("O arquivo da fila %1 está danificado: o relatório não foi feito, para não mostrar números "
                          "errados. Guarde uma cópia do arquivo e avise o suporte; a fila pode seguir com um arquivo "
                          "novo.").arg(QDir::toNativeSeparators(path));
}

QString failureMessage(const sqlite::Error &failure, const QString &path)
{
    // The low byte of an extended SQLite result code is its primary code, so SQLITE_BUSY_SNAPSHOT
    // still counts as SQLITE_BUSY here.
    switch (failure.code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return damagedMessage(path);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("O arquivo da fila %1 está ocupado: tente o relatório de novo em instantes.")
            .arg(QDir::toNativeSeparators(path));
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("O arquivo da fila %1 não pôde ser lido: verifique as permissões do arquivo e da pasta.")
            .arg(QDir::toNativeSeparators(path));
    default:
        return QStringLiteral("O arquivo da fila %1 não pôde ser lido (%2).")
            .arg(QDir::toNativeSeparators(path), failure.detail);
    }
}

// The repeats of each day's tickets, read beside the tickets in the same day order.
class RepeatCursor {
public:
    // Steps to the first row at once, so m_more always says whether a row is waiting to be taken.
    RepeatCursor(sqlite3 *db, const QByteArray &from, const QByteArray &to)
        : m_statement(db, "SELECT day, ticket, counter, count(*) FROM repeats WHERE day >= ?1 AND day <= ?2 "
                          "GROUP BY day, ticket, counter ORDER BY day")
    {
        m_statement.bind(from, to);
        m_more = m_statement.step();
    }
    // Those of `day`, by ticket and the counter that repeated it.
    QHash<std::pair<int, int>, int> take(QByteArrayView day)
    {
        QHash<std::pair<int, int>, int> repeats;
        // Passes over repeat days that have no tickets. ISO day texts compare bytewise in date
        // order, so this needs take to be called with rising days, as readDays does.
        while (m_more && m_statement.view(0) < day)
            m_more = m_statement.step();
        while (m_more && m_statement.view(0) == day) {
            // GROUP BY makes each (ticket, counter) pair unique within a day, so insert never
            // overwrites a count.
            repeats.insert({m_statement.number(1), m_statement.number(2)}, m_statement.number(3));
            m_more = m_statement.step();
        }
        return repeats;
    }

private:
    Statement m_statement;
    bool m_more = false;
};

// Columns are those of readDays' query: day, number, kind, issuer, issued_at, called_at, counter.
// A kind outside ticketKinds, a number outside firstQueueTicket..lastQueueTicket, or an unreadable
// time throws BadRow.
ReportTicket ticketOf(const Statement &row, const QDate &day)
{
    ReportTicket ticket;
    ticket.number = row.number(1);
    const int kind = row.number(2);
    const bool issued = !row.isNull(4);
    const bool called = !row.isNull(5);
    if (kind < 0 || kind >= int(ticketKinds.size()) || ticket.number < firstQueueTicket
        || ticket.number > lastQueueTicket)
        throw BadRow{row.text(0), ticket.number};
    ticket.kind = TicketKind(kind);
    // An unissued ticket gets issuer 0, whatever the column holds.
    ticket.issuer = issued ? row.number(3) : 0;
    // Stores and tests in one step: a stored issue time that dayTimeFromStored rejects makes the
    // row bad.
    if (issued && !(ticket.issued = dayTimeFromStored(day, row.view(4))))
        throw BadRow{row.text(0), ticket.number};
    if (called) {
        ticket.called = dayTimeFromStored(day, row.view(5));
        ticket.counter = row.number(6);
        // A called ticket must have a call time and a counter of at least 1; counter 0 or below
        // counts as damage.
        if (!ticket.called || ticket.counter <= 0)
            throw BadRow{row.text(0), ticket.number};
    }
    return ticket;
}

// runReport passes an empty row callback. writeReportCsv passes one that writes each ticket.
ReportFigures compute(ReportSource &source, const ReportOptions &options,
                      const std::function<void(const ReportTicketRow &)> &row, QString *error)
{
    ReportBuilder builder(options);
    // Tells the builder whether the file records repeats at all.
    builder.setRepeatsRecorded(source.recordsRepeats());
    if (!source.readDays(options.from, options.to, [&](const ReportDay &day) { builder.add(day, row); }, error))
        return {};
    ReportFigures figures = builder.figures();
    // Figures that exist but are empty still come back, with the error saying nothing matched the
    // range and filters.
    if (figures.isEmpty()) {
        *error = QStringLiteral("Nenhuma senha de %1 a %2 com os guichês e as categorias escolhidos.")
                     .arg(options.from.toString(QStringLiteral("dd/MM/yyyy")),
                          options.to.toString(QStringLiteral("dd/MM/yyyy")));
    }
    return figures;
}

// The room's file opened for a range that can be reported on; without it, `error` says why.
std::unique_ptr<ReportSource> sourceFor(const ReportRoom &room, const ReportOptions &options, QString *error)
{
    *error = reportRangeProblem(options.from, options.to);
    // The range is checked before any file is opened, and an empty answer from reportRangeProblem
    // means it passed.
    return error->isEmpty() ? ReportSource::open(room.database, error) : nullptr;
}

} // namespace

// For folder /srv/sala2 with siblings sala1 and sala3, all holding a queue file, the result is
// sala2, sala1, sala3: its own room first, then the rest by name.
QList<ReportRoom> reportRoomsAround(const QString &folder)
{
    QList<ReportRoom> rooms;
    const QDir own(folder);
    if (QFileInfo::exists(own.filePath(queueStoreFileName)))
        rooms.append(reportRoomOf(own.filePath(queueStoreFileName)));
    QDir parent(own.absolutePath());
    // At the filesystem root there is no parent, so only the folder's own room can be listed.
    if (!parent.cdUp())
        return rooms;
    for (const ReportRoom &room : reportRoomsIn(parent.path())) {
        // Absolute paths are compared so the folder's own room, which reportRoomsIn also finds, is
        // not listed twice.
        if (QFileInfo(room.database).absolutePath() != own.absolutePath())
            rooms.append(room);
    }
    return rooms;
}

QList<ReportRoom> reportRoomsIn(const QString &parent)
{
    QList<ReportRoom> rooms;
    // Only direct subfolders are looked at, sorted by name; deeper folders are not searched.
    const QFileInfoList folders = QDir(parent).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &folder : folders) {
        const QString database = QDir(folder.absoluteFilePath()).filePath(queueStoreFileName);
        if (QFileInfo::exists(database))
            rooms.append(reportRoomOf(database));
    }
    return rooms;
}

ReportRoom reportRoomOf(const QString &database)
{
    const QString folder = QFileInfo(database).absolutePath();
    const QString ini = readIniText(roomSettingsPath(folder));
    ReportRoom room;
    room.database = database;
    room.name = iniSection(ini, QStringLiteral("Sala")).text(QStringLiteral("Nome")).trimmed();
    // A missing or blank [Sala] Nome falls back to the folder's name.
    if (room.name.isEmpty())
        room.name = QFileInfo(folder).fileName();
    // The wait and pause limits come from the same INI text as the name.
    const QueueSettings queue = parseQueueSettings(ini).settings;
    room.waitLimitMinutes = queue.waitLimitMinutes;
    room.pauseLimitMinutes = queue.pauseLimitMinutes;
    return room;
}

std::unique_ptr<ReportSource> ReportSource::open(const QString &database, QString *error)
{
    // Checked first so a missing path gets its own message instead of a SQLite open error.
    if (!QFileInfo(database).isFile()) {
        *error = QStringLiteral("Não há fila gravada em %1: o relatório lê o arquivo %2 que a fila da sala "
                                "(quorvel --fila) grava.").arg(QDir::toNativeSeparators(database), queueStoreFileName);
        return {};
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the open result is checked, so the destructor closes the handle on every return
    // below, including a failed open.
    std::unique_ptr<ReportSource> source(new ReportSource(db, database, 0));
    try {
        sqlite::check(db, rc);
        // Waits up to 1000 ms for the keeper's lock before SQLITE_BUSY, which failureMessage
        // reports as busy.
        sqlite3_busy_timeout(db, 1000);
        source->m_version = Statement(db, "PRAGMA user_version").firstText().toInt();
        if (source->m_version > queueStoreVersion) {
            *error = QStringLiteral("O arquivo da fila %1 foi gravado por uma versão mais nova do Quorvel (tabelas na "
                                    "versão %2; esta lê até a %3): use a versão mais nova para o relatório.")
                         .arg(QDir::toNativeSeparators(database))
                         .arg(source->m_version)
                         .arg(queueStoreVersion);
            return {};
        }
        // A user_version of 0 is a SQLite file never stamped by the queue, so it is refused as not
        // a queue file.
        if (source->m_version < 1) {
            *error = QStringLiteral("O arquivo %1 não é o arquivo de uma fila do Quorvel.")
                         .arg(QDir::toNativeSeparators(database));
            return {};
        }
        // What the report reads is the file as it was at its first read: one snapshot.
        sqlite::execute(db, "BEGIN");
        return source;
    } catch (const sqlite::Error &failure) {
        *error = failureMessage(failure, database);
    }
    return {};
}

ReportSource::ReportSource(sqlite3 *db, const QString &path, int version)
    : m_db(db)
    , m_path(path)
    , m_version(version)
{
}

ReportSource::~ReportSource()
{
    // Ends the read transaction before closing, and the result of COMMIT is ignored.
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(m_db);
}

bool ReportSource::readDays(const QDate &from, const QDate &to, const std::function<void(const ReportDay &)> &day,
                            QString *error)
{
    // ISO text such as 2026-12-01 compares in date order, so the SQL range bounds work on the
    // stored day texts.
    const QByteArray first = from.toString(Qt::ISODate).toUtf8();
    const QByteArray last = to.toString(Qt::ISODate).toUtf8();
    try {
        Statement tickets(m_db, "SELECT day, number, kind, issuer, issued_at, called_at, counter FROM tickets "
                                "WHERE day >= ?1 AND day <= ?2 ORDER BY day, number");
        tickets.bind(first, last);
        std::optional<RepeatCursor> repeats;
        // Files below version 2 have no repeats to read, so currentRepeats stays empty and every
        // ticket's repeats is 0.
        if (recordsRepeats())
            repeats.emplace(m_db, first, last);
        ReportDay current;
        QByteArray currentText;
        QHash<std::pair<int, int>, int> currentRepeats;
        const auto flush = [&] {
            // Skips the first call, before any row has been read, and a table with no rows in
            // range.
            if (current.tickets.isEmpty())
                return;
            for (ReportTicket &ticket : current.tickets)
                ticket.repeats = currentRepeats.value({ticket.number, ticket.counter});
            day(current);
            current.tickets.clear();
        };
        while (tickets.step()) {
            // A change of day text closes the previous day, so each day reaches `day` once, in
            // date order.
            if (tickets.view(0) != currentText) {
                flush();
                currentText = tickets.bytes(0);
                current.day = QDate::fromString(QString::fromUtf8(currentText), Qt::ISODate);
                // A day text that is not a valid ISO date stops the whole read as damage.
                if (!current.day.isValid())
                    throw BadRow{QString::fromUtf8(currentText), tickets.number(1)};
                if (repeats)
                    currentRepeats = repeats->take(currentText);
            }
            // A BadRow thrown here abandons the read, even though earlier days were already
            // delivered.
            current.tickets.append(ticketOf(tickets, current.day));
        }
        flush();
        return true;
    } catch (const sqlite::Error &failure) {
        *error = failureMessage(failure, m_path);
    } catch (const BadRow &bad) {
        *error = damagedMessage(m_path)
                 + QStringLiteral(" (dia %1, senha %2)").arg(bad.day.left(10)).arg(bad.number);
    }
    return false;
}

ReportRun runReport(const ReportRoom &room, const ReportOptions &options)
{
    ReportRun run;
    if (const std::unique_ptr<ReportSource> source = sourceFor(room, options, &run.error))
        run.figures = compute(*source, options, {}, &run.error);
    return run;
}

ReportRun writeReportCsv(const ReportRoom &room, const ReportOptions &options, const QString &path,
                         const QDateTime &made)
{
    ReportRun run;
    const std::unique_ptr<ReportSource> source = sourceFor(room, options, &run.error);
    if (!source)
        return run;
    // The figures first, then each ticket, both from the one snapshot the source reads.
    run.figures = compute(*source, options, {}, &run.error);
    if (!run.error.isEmpty())
        return run;
    // QSaveFile writes a temporary file and replaces `path` only on commit, so an earlier file
    // there survives any failure below.
    QSaveFile file(path);
    // The system's reason is in English; what the manager can do about it is not.
    const auto failed = [&run, &path] {
        run.error = QStringLiteral("O relatório não pôde ser gravado em %1: verifique se a pasta existe, se pode ser "
                                   "gravada e se há espaço no disco.").arg(QDir::toNativeSeparators(path));
        return run;
    };
    if (!file.open(QIODevice::WriteOnly))
        return failed();
    file.write(reportCsvHead({room.name, options, made}, run.figures));
    // A second pass over the same snapshot, whose figures are discarded, gives the same tickets
    // that built the heading.
    compute(*source, options, [&file](const ReportTicketRow &row) { file.write(reportCsvTicket(row)); }, &run.error);
    if (!run.error.isEmpty())
        return run;
    // Commit also fails on any earlier write that did not complete, not only on the final rename.
    if (!file.commit())
        return failed();
    return run;
}

} // namespace quorvel
