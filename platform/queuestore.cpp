/*
 * Keeps the room's ticket queue in one SQLite file. open() checks, sets up and upgrades the file.
 * apply() then runs each request in an immediate transaction: it first opens the day, then either
 * returns the answer stored for a repeated request id or carries the request out and stores the
 * new answer. carryOut dispatches to issue, next or called, which share waiting, highestTicket,
 * recordUnissued and markCalled and run only inside apply's transaction. Every query is keyed on
 * the day text from dayAt. recordRepeat writes one repeat row as a statement of its own, and state
 * only reads.
 */
#include "queuestore.h"

#include "platform/sqlitestatement.h"

#include <QDir>

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// Sentence endings for failureMessage, saying what the failed write did not keep.
const QString requestLost = QStringLiteral("o pedido não foi gravado");
const QString repeatLost = QStringLiteral("a repetição da chamada não foi gravada");

// Answers given are kept this many days, for a request repeated across the day's change.
constexpr int answersKeptDays = 2;

// The file's tables as steps, each bringing them from one version to the next: a new file
// takes them all, an older one those it lacks, in one transaction with its new version.
constexpr std::array schemaSteps{
    // 1: the tickets, the answers given and each day's counts.
    R"(
CREATE TABLE tickets(
    day TEXT NOT NULL,
    number INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    issued_at TEXT,
    issuer INTEGER,
    called_at TEXT,
    counter INTEGER,
    PRIMARY KEY(day, number)) WITHOUT ROWID;
CREATE INDEX tickets_waiting ON tickets(day, kind, number) WHERE called_at IS NULL;
CREATE TABLE requests(
    sender TEXT NOT NULL,
    id TEXT NOT NULL,
    day TEXT NOT NULL,
    answer BLOB NOT NULL,
    PRIMARY KEY(sender, id)) WITHOUT ROWID;
CREATE INDEX requests_day ON requests(day);
CREATE TABLE days(
    day TEXT PRIMARY KEY,
    normals_since_priority INTEGER NOT NULL DEFAULT 0,
    last_issued INTEGER NOT NULL DEFAULT 0,
    last_called INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
)",
    // 2: the calls a counter repeated for someone who did not come at the first, one row per
    // console's event, for the reports. The key's columns come first: SQLite 3.40's
    // quick_check, run on every start, reports a NULL in every other column of each row of a
    // WITHOUT ROWID table whose key is not its first columns, and the file would be taken
    // for damaged.
    R"(
CREATE TABLE repeats(
    console TEXT NOT NULL,
    seq INTEGER NOT NULL,
    day TEXT NOT NULL,
    ticket INTEGER NOT NULL,
    counter INTEGER NOT NULL,
    at TEXT NOT NULL,
    PRIMARY KEY(console, seq)) WITHOUT ROWID;
CREATE INDEX repeats_day ON repeats(day, ticket);
)",
};
// One step per version: a file at user_version n runs steps n onward. A new table therefore means
// appending a step and raising queueStoreVersion together.
static_assert(schemaSteps.size() == queueStoreVersion);

using StoreError = sqlite::Error;
using sqlite::check;
using sqlite::execute;
using sqlite::Statement;

// Read back by timeStored with the same millisecond ISO format. A NULL column reads as an invalid
// QDateTime.
QString storedTime(const QDateTime &time)
{
    return time.toString(Qt::ISODateWithMs);
}

QDateTime timeStored(const Statement &row, int column)
{
    return row.isNull(column) ? QDateTime() : QDateTime::fromString(row.text(column), Qt::ISODateWithMs);
}

// Keys requests per sender as role and number: counter 3 is "guiche/3" and issuer 3 is
// "emissor/3". The same request id from two senders therefore never collides.
QString senderKey(const QueueSender &sender)
{
    return QStringLiteral("%1/%2").arg(sender.role == QueueSender::Role::Counter ? "guiche" : "emissor").arg(sender.number);
}

// Every kind but Normal counts as priority, which decides in markCalled whether
// normals_since_priority is reset or raised.
bool isPriority(TicketKind kind)
{
    return kind != TicketKind::Normal;
}

// `lost`: what was not kept, as the end of a sentence.
QString failureMessage(const StoreError &failure, const QString &path, const QString &lost = requestLost)
{
    const int code = failure.code;
    const QString file = QDir::toNativeSeparators(path);
    // Extended result codes keep the primary code in their low byte. For example,
    // SQLITE_IOERR_WRITE (778) masks to SQLITE_IOERR (10) and gets the disk message.
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("O disco do servidor da fila está cheio: %1. Libere espaço no disco; "
                              "as senhas já dadas estão guardadas.").arg(lost);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return QStringLiteral("O arquivo da fila %1 não pode ser gravado: %2. "
                              "Verifique as permissões do arquivo e da pasta.").arg(file, lost);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("O arquivo da fila %1 está danificado: %2. Pare a fila, renomeie o "
                              "arquivo (por exemplo para QUORVEL_FILA.DB.danificado) e inicie a fila de novo.").arg(file, lost);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("O arquivo da fila %1 está ocupado por outro programa: %2. "
                              "Peça de novo em instantes.").arg(file, lost);
    case SQLITE_IOERR:
        return QStringLiteral("O disco do servidor da fila falhou ao gravar %1: %2.").arg(file, lost);
    // Any other code is shown with SQLite's own detail text, since no advice fits it.
    default:
        return QStringLiteral("A fila não conseguiu gravar em %1 (%2): %3.").arg(file, failure.detail, lost);
    }
}

QString damagedMessage(const QString &path)
{
    return QStringLiteral("O arquivo da fila %1 está danificado e não foi aberto. Pare a fila, renomeie o arquivo (por exemplo "
                          "para QUORVEL_FILA.DB.danificado) e inicie a fila de novo: ela começa com um arquivo novo, e o "
                          "antigo fica guardado para ser examinado.").arg(QDir::toNativeSeparators(path));
}

} // namespace

// BEGIN IMMEDIATE: the write lock is taken before anything is read, so what a request reads
// is what it changes. Rolled back unless committed.
class QueueStore::Transaction {
public:
    // If BEGIN IMMEDIATE throws, for example while busy beyond the timeout, the object was never
    // built and no ROLLBACK runs.
    explicit Transaction(sqlite3 *db)
        : m_db(db)
    {
        execute(db, "BEGIN IMMEDIATE");
    }
    // The result is ignored because a destructor must not throw, and this one also runs while a
    // StoreError is unwinding.
    ~Transaction()
    {
        if (!m_done)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit()
    {
        // m_done is set only after COMMIT succeeds, so a failed commit is still rolled back by the
        // destructor.
        execute(m_db, "COMMIT");
        m_done = true;
    }

private:
    sqlite3 *m_db;
    bool m_done = false;
};

std::unique_ptr<QueueStore> QueueStore::open(const QString &path, const QueueSettings &settings, const Clock &clock, QString *error)
{
    sqlite3 *db = nullptr;
    // SQLITE_OPEN_CREATE turns an absent file into an empty one at user_version 0, which then
    // takes every schema step.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        *error = QStringLiteral("O arquivo da fila %1 não pôde ser aberto: %2. Verifique as permissões da pasta.")
                     .arg(QDir::toNativeSeparators(path), QString::fromUtf8(sqlite3_errstr(rc)));
        // sqlite3_open_v2 can return a handle even when it fails, and that handle still has to be
        // closed.
        sqlite3_close(db);
        return {};
    }
    // Built before the checks, so every early return below closes the handle through the store's
    // destructor.
    std::unique_ptr<QueueStore> store(new QueueStore(db, path, settings, clock));
    try {
        // Waits up to a second for another connection's lock before a statement fails with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 1000);
        const int found = Statement(db, "PRAGMA user_version").firstText().toInt();
        // A file from a newer version is refused before anything is set on it, the journal mode
        // included.
        if (found > queueStoreVersion) {
            *error = QStringLiteral("O arquivo da fila %1 foi gravado por uma versão mais nova do Quorvel (tabelas na versão "
                                    "%2; esta lê até a %3). Use a versão mais nova, ou renomeie o arquivo para começar "
                                    "uma fila nova.").arg(QDir::toNativeSeparators(path)).arg(found).arg(queueStoreVersion);
            return {};
        }
        // A mode other than wal is raised as SQLITE_READONLY, so it is reported as a file that
        // cannot be written.
        if (Statement(db, "PRAGMA journal_mode = WAL").firstText() != QStringLiteral("wal"))
            throw StoreError{SQLITE_READONLY, QStringLiteral("journal_mode")};
        execute(db, "PRAGMA synchronous = FULL");
        // A sound file answers a single "ok". Any other first row means damage, and no schema step
        // runs on it.
        if (Statement(db, "PRAGMA quick_check").firstText() != QStringLiteral("ok")) {
            *error = damagedMessage(path);
            return {};
        }
        // For example, a version 1 file runs only the second step (the repeats table) and then
        // records version 2, all within one transaction or not at all.
        if (found < queueStoreVersion) {
            Transaction transaction(db);
            for (int step = found; step < queueStoreVersion; ++step)
                execute(db, schemaSteps[std::size_t(step)]);
            execute(db, QByteArrayLiteral("PRAGMA user_version = ").append(QByteArray::number(queueStoreVersion)).constData());
            transaction.commit();
        }
    } catch (const StoreError &failure) {
        // Damage found while reading or upgrading gets the same rename advice as a failed
        // quick_check; other codes get the general message.
        const int code = failure.code & 0xff;
        *error = code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? damagedMessage(path) : failureMessage(failure, path);
        return {};
    }
    return store;
}

QueueStore::QueueStore(sqlite3 *db, const QString &path, const QueueSettings &settings, const Clock &clock)
    : m_db(db)
    , m_path(path)
    , m_settings(settings)
    , m_clock(clock)
{
}

QueueStore::~QueueStore()
{
    sqlite3_close(m_db);
}

// Shifts the time back by dayStartHour before taking the date. With dayStartHour 5, 04:59 still
// belongs to the previous day and 05:00 starts the new one.
QString QueueStore::dayAt(const QDateTime &time) const
{
    return time.addSecs(-qint64(m_settings.dayStartHour) * 3600).date().toString(Qt::ISODate);
}

void QueueStore::limitPages(int pages)
{
    // A write that needs more pages fails with SQLITE_FULL, which failureMessage reports as a full
    // disk.
    execute(m_db, QByteArrayLiteral("PRAGMA max_page_count = ").append(QByteArray::number(pages)).constData());
}

QueueStore::Reply QueueStore::apply(const QueueSender &sender, const QueueRequest &request)
{
    const QDateTime now = m_clock.now();
    const QString day = dayAt(now);
    try {
        Transaction transaction(m_db);
        // INSERT OR IGNORE changes a row only for the first request of a new day, so the purge
        // below runs once per day.
        Statement known(m_db, "INSERT OR IGNORE INTO days(day) VALUES (?1)");
        known.bind(day).step();
        if (sqlite3_changes(m_db) > 0) {
            Statement forget(m_db, "DELETE FROM requests WHERE day < ?1");
            // Day texts are ISO dates and compare in date order. With answersKeptDays 2, a request
            // on the 10th keeps the answers of the 8th, 9th and 10th and deletes older ones.
            forget.bind(QDate::fromString(day, Qt::ISODate).addDays(-answersKeptDays).toString(Qt::ISODate)).step();
        }
        Statement stored(m_db, "SELECT answer FROM requests WHERE sender = ?1 AND id = ?2");
        // A repeated request returns the stored bytes with changed false, since the queue did not
        // move.
        if (stored.bind(senderKey(sender), request.id).step()) {
            // The answer given before; the new day's row and the purge, if this opened the day, are kept.
            transaction.commit();
            return {stored.bytes(0), false, {}};
        }
        bool changed = false;
        // Refusals such as DayFull or UnknownKind are stored too, so a repeat of the request gets
        // the same refusal.
        const QByteArray answer = encodeQueueAnswer(carryOut(sender, request, day, now, &changed));
        Statement keep(m_db, "INSERT INTO requests(sender, id, day, answer) VALUES (?1, ?2, ?3, ?4)");
        keep.bind(senderKey(sender), request.id, day, answer).step();
        transaction.commit();
        return {answer, changed, {}};
    } catch (const StoreError &failure) {
        QueueAnswer answer;
        answer.id = request.id;
        answer.outcome = QueueOutcome::StoreFailed;
        answer.day = day;
        answer.message = failureMessage(failure, m_path);
        // The log line adds SQLite's detail to the message the sender sees.
        return {encodeQueueAnswer(answer), false, answer.message + QStringLiteral(" [%1]").arg(failure.detail)};
    }
}

QString QueueStore::recordRepeat(const RoomEvent &repeat)
{
    const QDateTime now = m_clock.now();
    const QString day = dayAt(now);
    try {
        // One statement, its own transaction: a ticket not issued or not called today, or
        // the event already kept, adds nothing.
        Statement record(m_db, "INSERT OR IGNORE INTO repeats(day, ticket, counter, at, console, seq) "
                               "SELECT day, number, ?3, ?4, ?5, ?6 FROM tickets "
                               "WHERE day = ?1 AND number = ?2 AND called_at IS NOT NULL");
        // The key columns console and seq make a redelivered event a duplicate that INSERT OR
        // IGNORE skips. The ticket text is converted with toInt before matching.
        record.bind(day, repeat.ticket.toInt(), repeat.counter, storedTime(now), repeat.consoleId.toString(QUuid::WithoutBraces),
                    repeat.seq)
            .step();
        return {};
    } catch (const StoreError &failure) {
        return QStringLiteral("%1 [%2]").arg(failureMessage(failure, m_path, repeatLost), failure.detail);
    }
}

// Only a request type outside the three handled falls through to an empty answer.
QueueAnswer QueueStore::carryOut(const QueueSender &sender, const QueueRequest &request, const QString &day,
                                 const QDateTime &now, bool *changed)
{
    switch (request.type) {
    case QueueRequestType::Issue: return issue(request, sender.number, day, now, changed);
    case QueueRequestType::Next: return next(request, sender.number, day, now, changed);
    case QueueRequestType::Called: return called(request, sender.number, day, now, changed);
    }
    return {};
}

QueueAnswer QueueStore::issue(const QueueRequest &request, int issuer, const QString &day, const QDateTime &now, bool *changed)
{
    QueueAnswer answer;
    answer.id = request.id;
    answer.day = day;
    // A room that calls paper-roll numbers (issuing off) issues nothing, whatever kind is asked
    // for.
    if (!m_settings.issuing || !m_settings.kinds.contains(request.kind)) {
        answer.outcome = QueueOutcome::UnknownKind;
        answer.message = m_settings.issuing
                             ? QStringLiteral("Esta sala não emite senhas %1.").arg(ticketKindButton(request.kind))
                             : QStringLiteral("Esta sala chama senhas de rolo impresso: a fila não emite senhas.");
        return answer;
    }
    // Numbering runs on from the day's highest number, hand-typed ones included: after an unissued
    // 40 was called, the next ticket issued is 41.
    const int ticket = highestTicket(day) + 1;
    if (ticket > lastQueueTicket) {
        answer.outcome = QueueOutcome::DayFull;
        answer.message = QStringLiteral("As %1 senhas de hoje já foram emitidas. Atenda as que aguardam e entregue senhas "
                                        "de papel, se houver; a numeração recomeça do %2 às %3h do próximo dia.")
                             .arg(lastQueueTicket)
                             .arg(firstQueueTicket)
                             .arg(m_settings.dayStartHour);
        return answer;
    }
    // Counted before the insert, so the new ticket is never counted among those ahead of itself.
    answer.ahead = waitingAhead(waiting(day), request.kind);
    Statement insert(m_db, "INSERT INTO tickets(day, number, kind, issued_at, issuer) VALUES (?1, ?2, ?3, ?4, ?5)");
    insert.bind(day, ticket, int(request.kind), storedTime(now), issuer).step();
    Statement last(m_db, "UPDATE days SET last_issued = ?2 WHERE day = ?1");
    // The day's row exists because apply inserted it earlier in this same transaction.
    last.bind(day, ticket).step();
    answer.ticket = ticket;
    answer.kind = request.kind;
    answer.issued = now;
    *changed = true;
    return answer;
}

QueueAnswer QueueStore::next(const QueueRequest &request, int counter, const QString &day, const QDateTime &now, bool *changed)
{
    QueueAnswer answer;
    answer.id = request.id;
    answer.day = day;
    if (!m_settings.issuing) {
        // The paper roll's next number: nothing was issued, so every number of the day was called.
        const int ticket = highestTicket(day) + 1;
        if (ticket > lastQueueTicket) {
            answer.outcome = QueueOutcome::Empty;
            answer.message = QStringLiteral("A última senha do dia (%1) já foi chamada.").arg(lastQueueTicket);
            return answer;
        }
        recordUnissued(day, ticket);
        markCalled(day, ticket, TicketKind::Normal, counter, now);
        answer.ticket = ticket;
        *changed = true;
        return answer;
    }
    // apply inserted the day's row in this transaction, so this step finds it.
    Statement since(m_db, "SELECT normals_since_priority FROM days WHERE day = ?1");
    since.bind(day).step();
    // kindToServe chooses from the waiting counts, the kinds this counter serves, the room's order
    // and the normals called since the last priority. No kind means nothing this counter may call
    // is waiting.
    const auto kind = kindToServe(waiting(day), m_settings.serves(counter), m_settings.order, since.number(0));
    if (!kind) {
        answer.outcome = QueueOutcome::Empty;
        answer.message = QStringLiteral("Nenhuma senha aguardando.");
        return answer;
    }
    // Without the index the planner walks the day's numbers in order, past every ticket already
    // called: late in a busy day, thousands of rows for one answer.
    Statement oldest(m_db, "SELECT number, issued_at FROM tickets INDEXED BY tickets_waiting "
                           "WHERE day = ?1 AND kind = ?2 AND called_at IS NULL ORDER BY number LIMIT 1");
    oldest.bind(day, int(*kind)).step();
    answer.ticket = oldest.number(0);
    answer.kind = *kind;
    answer.issued = timeStored(oldest, 1);
    markCalled(day, answer.ticket, *kind, counter, now);
    *changed = true;
    return answer;
}

QueueAnswer QueueStore::called(const QueueRequest &request, int counter, const QString &day, const QDateTime &now, bool *changed)
{
    QueueAnswer answer;
    answer.id = request.id;
    answer.day = day;
    answer.ticket = request.ticket;
    Statement ticket(m_db, "SELECT kind, issued_at, counter FROM tickets WHERE day = ?1 AND number = ?2");
    if (!ticket.bind(day, request.ticket).step()) {
        // A number from a paper roll, or one typed before it was issued: recorded as called,
        // so that it is never issued or called as new today.
        recordUnissued(day, request.ticket);
        markCalled(day, request.ticket, TicketKind::Normal, counter, now);
        *changed = true;
        return answer;
    }
    // A stored kind outside the known range is clamped to the nearest one, so -1 reads as the
    // first kind.
    answer.kind = TicketKind(std::clamp(ticket.number(0), 0, int(ticketKinds.size()) - 1));
    answer.issued = timeStored(ticket, 1);
    if (!ticket.isNull(2)) {
        const int calledBy = ticket.number(2);
        // A ticket already called is not called again, and changed stays false. calledBy is 0 when
        // this same counter called it, so only another counter's earlier call is reported.
        answer.calledBy = calledBy == counter ? 0 : calledBy;
        return answer;
    }
    markCalled(day, request.ticket, answer.kind, counter, now);
    *changed = true;
    return answer;
}

// Leaves issued_at and issuer NULL, and the row still raises highestTicket, so the number is never
// issued later that day.
void QueueStore::recordUnissued(const QString &day, int ticket)
{
    Statement insert(m_db, "INSERT INTO tickets(day, number, kind) VALUES (?1, ?2, ?3)");
    insert.bind(day, ticket, int(TicketKind::Normal)).step();
}

void QueueStore::markCalled(const QString &day, int ticket, TicketKind kind, int counter, const QDateTime &now)
{
    // Used for issued and unissued tickets alike, so a second call by the same path overwrites
    // called_at and counter.
    Statement call(m_db, "UPDATE tickets SET called_at = ?3, counter = ?4 WHERE day = ?1 AND number = ?2");
    call.bind(day, ticket, storedTime(now), counter).step();
    // A priority call resets normals_since_priority to 0 and a normal call adds one, so three
    // normals after a priority leave it at 3.
    Statement last(m_db, isPriority(kind)
                             ? "UPDATE days SET last_called = ?2, normals_since_priority = 0 WHERE day = ?1"
                             : "UPDATE days SET last_called = ?2, normals_since_priority = normals_since_priority + 1 "
                               "WHERE day = ?1");
    last.bind(day, ticket).step();
}

WaitingCounts QueueStore::waiting(const QString &day)
{
    WaitingCounts counts;
    Statement count(m_db, "SELECT kind, count(*) FROM tickets WHERE day = ?1 AND called_at IS NULL GROUP BY kind");
    count.bind(day);
    while (count.step()) {
        const int kind = count.number(0);
        // Kinds outside ticketKinds are skipped, so a damaged kind value never lands in counts.
        if (kind >= 0 && kind < int(ticketKinds.size()))
            counts[TicketKind(kind)] = count.number(1);
    }
    return counts;
}

int QueueStore::highestTicket(const QString &day)
{
    // coalesce gives 0 for a day with no tickets, so the first number a day gives is 1.
    Statement highest(m_db, "SELECT coalesce(max(number), 0) FROM tickets WHERE day = ?1");
    highest.bind(day).step();
    return highest.number(0);
}

// The day, time, issuing flag and kinds are filled before any query, so on failure the caller
// still gets them with whatever counts were read. lastIssued and lastCalled stay unset until some
// request has opened the day.
QueueState QueueStore::state(QString *error)
{
    const QDateTime now = m_clock.now();
    QueueState state;
    state.day = dayAt(now);
    state.issuing = m_settings.issuing;
    // A paper-roll room reports no kinds, because it issues none.
    if (m_settings.issuing)
        state.kinds = m_settings.kinds;
    state.time = now;
    try {
        state.waiting = waiting(state.day);
        Statement last(m_db, "SELECT last_issued, last_called FROM days WHERE day = ?1");
        if (last.bind(state.day).step()) {
            state.lastIssued = last.number(0);
            state.lastCalled = last.number(1);
        }
    } catch (const StoreError &failure) {
        if (error)
            *error = failureMessage(failure, m_path);
    }
    return state;
}

} // namespace quorvel
