/*
 * Drives the queue store through its requests and checks the answers, the state it reports and the
 * rows it leaves in its SQLite file. init gives each test a fresh temporary directory and a fixed
 * clock. Tests open the store through open and send requests either with apply or through ask,
 * which turns a short script line into a request with a new id. summary turns each decoded answer
 * into one line for comparison. Some tests also reach the file over a connection of their own to
 * add rows in bulk, hold a lock, damage pages or write an older schema, then open the store to see
 * what it makes of it.
 */
#include "platform/queuestore.h"

#include "fakes.h"
#include "storefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

using quorvel::QueueOutcome;
using quorvel::QueueRequest;
using quorvel::QueueRequestType;
using quorvel::QueueSender;
using quorvel::TicketKind;

namespace {

// Maps a script's sender word to a sender: a leading e gives an issuer, any other letter a
// counter, and the rest is the number, so e1 is issuer 1 and g2 is counter 2.
QueueSender senderNamed(const QString &name)
{
    return {name.startsWith(u'e') ? QueueSender::Role::Issuer : QueueSender::Role::Counter, name.mid(1).toInt()};
}

// An answer in one line: "ok 4 80+ a1 por2", "vazia".
QString summary(const quorvel::QueueAnswer &answer)
{
    static const QMap<QueueOutcome, QString> outcomes{{QueueOutcome::Ok, "ok"},
                                                      {QueueOutcome::Empty, "vazia"},
                                                      {QueueOutcome::UnknownKind, "categoria-inexistente"},
                                                      {QueueOutcome::DayFull, "esgotada"},
                                                      {QueueOutcome::StoreFailed, "falha"}};
    // A refusal reads as its outcome's name alone; an empty message adds sem mensagem, so a
    // refusal that explains nothing fails the comparison.
    if (answer.outcome != QueueOutcome::Ok)
        return answer.message.isEmpty() ? outcomes[answer.outcome] + " sem mensagem" : outcomes[answer.outcome];
    QString line = QStringLiteral("ok %1 %2").arg(answer.ticket).arg(quorvel::ticketKindName(answer.kind));
    // ahead and calledBy are left out when zero, so a ticket with nobody ahead reads ok 1 normal,
    // not ok 1 normal a0.
    if (answer.ahead)
        line += QStringLiteral(" a%1").arg(answer.ahead);
    if (answer.calledBy)
        line += QStringLiteral(" por%1").arg(answer.calledBy);
    return line;
}

// Runs statements that return no rows on the store's file, over a connection of the test's own.
void onFile(const QString &path, const char *sql)
{
    const QStringList rows = quorvel::test::onStoreFile(path, sql);
    // Any row coming back fails the test, and the rows are shown in the failure message.
    QVERIFY2(rows.isEmpty(), qPrintable(rows.join(u'\n')));
}

// The file's tables as the first version wrote them.
const char *const version1Schema = R"(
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
PRAGMA user_version = 1;
)";

// A console's id of one repeated letter: "a" is aaaaaaaa-aaaa-4aaa-8aaa-aaaaaaaaaaaa.
QUuid consoleNamed(const QString &letter)
{
    // The 4 and 8 fix the version and variant digits, so every other digit comes from the letter;
    // this only parses for a hex letter, and the tests use a, b and c.
    return QUuid::fromString(QStringLiteral("%1-%2-4%3-8%3-%4").arg(letter.repeated(8), letter.repeated(4), letter.repeated(3),
                                                                      letter.repeated(12)));
}

} // namespace

// The room's queue on disk: what each request gets, in the law's order or the office's, for
// each counter's rule and a paper roll; the day's change and its last ticket; a request
// repeated; a disk that refuses, a damaged file, and a restart.
class QueueStoreTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void script_data();
    void script();
    void dayChangeStartsAgain();
    void lastTicketOfTheDay();
    void repeatedRequestGetsTheSameAnswer();
    void failureLosesNothing_data();
    void failureLosesNothing();
    void refusedAtStart_data();
    void refusedAtStart();
    void restartKeepsEverything();
    void upgradesAVersion1File();
    void repeats_data();
    void repeats();

private:
    bool open(const QString &ini = {});
    quorvel::QueueAnswer ask(const QString &step);
    QString path() const { return m_dir->filePath(quorvel::queueStoreFileName); }

    // Replaced in init before each test, so each test's store file starts absent.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Tests move its time after opening and expect the store's days and timestamps to follow.
    quorvel::FixedClock m_clock;
    std::unique_ptr<quorvel::QueueStore> m_store;
    // Numbers the ids ask gives; it is never reset, so ids stay distinct through the whole run.
    int m_ids = 0;
};

void QueueStoreTest::init()
{
    // The store is dropped before the directory is replaced, so its file is closed before the old
    // QTemporaryDir removes it.
    m_store.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    // Each test starts at 08:05:09; repeats checks its timestamps against that minute.
    m_clock.time = QDateTime(QDate(2026, 3, 14), QTime(8, 5, 9));
}

bool QueueStoreTest::open(const QString &ini)
{
    // Reset first, so a reopen within one test, as the restart and upgrade tests do, never has two
    // stores on one file.
    m_store.reset();
    QString error;
    m_store = quorvel::QueueStore::open(path(), quorvel::parseQueueSettings(ini).settings, m_clock, &error);
    // The reason is printed so a failed QVERIFY(open()) shows why.
    if (!m_store)
        qWarning("%s", qPrintable(error));
    return bool(m_store);
}

// "e1 emitir preferencial", "g2 proximo", "g3 chamada 17", each with an id of its own.
quorvel::QueueAnswer QueueStoreTest::ask(const QString &step)
{
    // words[0] names the sender, words[1] the request, words[2] its kind or ticket number.
    const QStringList words = step.split(u' ');
    QueueRequest request{QStringLiteral("r%1").arg(++m_ids)};
    if (words[1] == "emitir") {
        request.type = QueueRequestType::Issue;
        request.kind = quorvel::ticketKindNamed(words[2]).value();
    } else if (words[1] == "chamada") {
        request.type = QueueRequestType::Called;
        request.ticket = words[2].toInt();
    }
    // Any other word, such as proximo, sends the request with its default type and no kind or
    // ticket; the answer's bytes are decoded and used directly.
    return *quorvel::decodeQueueAnswer(m_store->apply(senderNamed(words[0]), request).answer);
}

void QueueStoreTest::script_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("steps"); // "<request> = <answer>"

    // With no settings, priority tickets go before normals and 80+ before preferencial, so the
    // calls run 4, 3, 5, 1, 2. The a count is the waiting tickets that go first: ticket 5 has 3
    // and 4 ahead, so a2.
    QTest::newRow("law's order") << QString()
                                 << QStringList{"e1 emitir normal = ok 1 normal",
                                                "e1 emitir normal = ok 2 normal a1",
                                                "e2 emitir preferencial = ok 3 preferencial",
                                                "e1 emitir 80+ = ok 4 80+",
                                                "e2 emitir preferencial = ok 5 preferencial a2",
                                                "g1 proximo = ok 4 80+",
                                                "g2 proximo = ok 3 preferencial",
                                                "g1 proximo = ok 5 preferencial",
                                                "g1 proximo = ok 1 normal",
                                                "g2 proximo = ok 2 normal",
                                                "g2 proximo = vazia"};
    // After two normals a priority ticket takes its turn: 1 and 2, then 5 as the higher kind, then
    // 3, then 4. The a count still counts only tickets of the same or a higher kind, so 4 and 5
    // get none.
    QTest::newRow("ratio of 2 normals") << "[Fila]\nNormaisPorPreferencial=2\n"
                                        << QStringList{"e1 emitir normal = ok 1 normal",
                                                       "e1 emitir normal = ok 2 normal a1",
                                                       "e1 emitir normal = ok 3 normal a2",
                                                       "e1 emitir preferencial = ok 4 preferencial",
                                                       "e1 emitir 80+ = ok 5 80+",
                                                       "g1 proximo = ok 1 normal",
                                                       "g1 proximo = ok 2 normal",
                                                       "g1 proximo = ok 5 80+",
                                                       "g1 proximo = ok 3 normal",
                                                       "g1 proximo = ok 4 preferencial"};
    // Counter 1 takes only the priority kinds and counter 2 only normals, so each gets vazia while
    // the other's tickets still wait.
    QTest::newRow("counters' rules") << "[Fila]\nGuiche1=preferencial\nGuiche2=normal\n"
                                     << QStringList{"e1 emitir 80+ = ok 1 80+",
                                                    "e1 emitir normal = ok 2 normal a1",
                                                    "e1 emitir preferencial = ok 3 preferencial a1",
                                                    "g2 proximo = ok 2 normal",
                                                    "g2 proximo = vazia",
                                                    "g1 proximo = ok 1 80+",
                                                    "g1 proximo = ok 3 preferencial",
                                                    "g1 proximo = vazia"};
    // chamada calls a number out of turn, and proximo then skips it. A number already called
    // answers with por and the counter that called it, except to that same counter. Ticket 7 was
    // never issued, is still called as normal, and the next issue goes on from it with 8.
    QTest::newRow("called by hand") << QString()
                                    << QStringList{"e1 emitir normal = ok 1 normal",
                                                   "e1 emitir normal = ok 2 normal a1",
                                                   "g1 chamada 2 = ok 2 normal",
                                                   "g1 proximo = ok 1 normal",
                                                   "g2 proximo = vazia",
                                                   "g2 chamada 2 = ok 2 normal por1",
                                                   "g1 chamada 2 = ok 2 normal",
                                                   "g3 chamada 7 = ok 7 normal",
                                                   "g4 chamada 7 = ok 7 normal por3",
                                                   "e1 emitir normal = ok 8 normal"};
    // Emissao=0 turns issuing off, and proximo hands out numbers from 1 as if from a paper roll. A
    // number called by hand moves the roll on, so 11 follows 10, and 2, called before, answers
    // por2.
    QTest::newRow("paper roll") << "[Fila]\nEmissao=0\n"
                                << QStringList{"e1 emitir normal = categoria-inexistente",
                                               "g1 proximo = ok 1 normal",
                                               "g2 proximo = ok 2 normal",
                                               "g1 chamada 10 = ok 10 normal",
                                               "g2 proximo = ok 11 normal",
                                               "g1 chamada 2 = ok 2 normal por2"};
    // Categorias limits the kinds that can be issued; the kind left out is refused as if it did
    // not exist.
    QTest::newRow("kinds the room issues") << "[Fila]\nCategorias=normal,80+\n"
                                           << QStringList{"e1 emitir preferencial = categoria-inexistente",
                                                          "e1 emitir 80+ = ok 1 80+",
                                                          "g1 proximo = ok 1 80+"};
}

void QueueStoreTest::script()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, steps);
    QVERIFY(open(ini));
    for (const QString &step : steps) {
        // Each step is split at the spaced equals sign into a request and its expected summary;
        // all steps share the one store opened for the row.
        const QStringList parts = step.split(QStringLiteral(" = "));
        QCOMPARE(summary(ask(parts[0])), parts[1]);
    }
}

void QueueStoreTest::dayChangeStartsAgain()
{
    // InicioDoDia=4 starts the day at 04:00, so earlier times belong to the day before.
    QVERIFY(open("[Fila]\nInicioDoDia=4\n"));
    m_clock.time = QDateTime(QDate(2026, 3, 14), QTime(3, 59, 59));
    const QueueSender issuer{QueueSender::Role::Issuer, 1};
    const QueueRequest beforeChange{"antes", QueueRequestType::Issue, TicketKind::Normal};
    // Kept to compare byte for byte after the day changes.
    const QByteArray answeredBefore = m_store->apply(issuer, beforeChange).answer;
    QCOMPARE(summary(*quorvel::decodeQueueAnswer(answeredBefore)), "ok 1 normal");
    // One second before the change, the answer's day is still the previous one.
    QCOMPARE(ask("e1 emitir preferencial").day, "2026-03-13");
    m_clock.time = QDateTime(QDate(2026, 3, 14), QTime(4, 0, 0));
    // Asked again after the change, as a sender that heard no answer does: the answer given.
    QCOMPARE(m_store->apply(issuer, beforeChange).answer, answeredBefore);
    // Yesterday's waiting tickets are not called today.
    QCOMPARE(summary(ask("g1 proximo")), "vazia");
    // Numbering starts again from 1 on the new day.
    const quorvel::QueueAnswer first = ask("e1 emitir normal");
    QCOMPARE(summary(first), "ok 1 normal");
    QCOMPARE(first.day, "2026-03-14");
    // The state holds only the current day: one ticket waits, though two from the day before were
    // never called.
    const quorvel::QueueState state = m_store->state();
    QCOMPARE(state.day, "2026-03-14");
    QCOMPARE(state.waiting.total(), 1);
    QCOMPARE(state.lastIssued, 1);
    // Answers are kept two days, then the id is free again.
    m_clock.time = m_clock.time.addDays(3);
    // Three days on, the kept answer is gone and the request is carried out again as a new issue.
    QCOMPARE(summary(*quorvel::decodeQueueAnswer(m_store->apply(issuer, beforeChange).answer)), "ok 1 normal");
    // The summary alone would match the old answer too; one ticket waiting on this new day shows a
    // ticket was really issued.
    QCOMPARE(m_store->state().waiting.total(), 1);
}

void QueueStoreTest::lastTicketOfTheDay()
{
    QVERIFY(open());
    QCOMPARE(summary(ask("e1 emitir normal")), "ok 1 normal");
    // The day's other tickets, written in one go: 9,998 requests would each wait for the disk.
    onFile(path(), "WITH RECURSIVE n(x) AS (SELECT 2 UNION ALL SELECT x + 1 FROM n WHERE x < 9998) "
                   "INSERT INTO tickets(day, number, kind, issued_at, issuer) "
                   "SELECT '2026-03-14', x, x % 3, '2026-03-14T08:00:00.000', 1 FROM n");
    // The inserted rows spread x % 3 over the kind values, and ticket 2 comes out first, as 80+.
    QCOMPARE(summary(ask("g1 proximo")), "ok 2 80+");
    // section keeps the first three words and drops the a count, which here runs into thousands.
    QCOMPARE(summary(ask("e1 emitir preferencial")).section(u' ', 0, 2), "ok 9999 preferencial");
    const quorvel::QueueAnswer full = ask("e1 emitir normal");
    // With 9999 taken, the next issue is refused as DayFull, and its message names that number.
    QCOMPARE(full.outcome, QueueOutcome::DayFull);
    QVERIFY(full.message.contains("9999"));
    // 9999 issued less the one called gives 9998 waiting, which the test expects to equal
    // lastQueueTicket - 1.
    QCOMPARE(m_store->state().waiting.total(), quorvel::lastQueueTicket - 1);
}

void QueueStoreTest::repeatedRequestGetsTheSameAnswer()
{
    QVERIFY(open());
    const QueueRequest issue{"a-1", QueueRequestType::Issue, TicketKind::Preferential};
    const QueueSender issuer{QueueSender::Role::Issuer, 1};
    const QByteArray first = m_store->apply(issuer, issue).answer;
    // Thirty seconds later, as a sender retrying after a lost answer would.
    m_clock.time = m_clock.time.addSecs(30);
    const quorvel::QueueStore::Reply again = m_store->apply(issuer, issue);
    QCOMPARE(again.answer, first);
    // The Reply's changed flag stays false when the answer comes from the kept copy.
    QVERIFY(!again.changed);
    // The same id from another sender is another request.
    QCOMPARE(summary(*quorvel::decodeQueueAnswer(m_store->apply({QueueSender::Role::Issuer, 2}, issue).answer)),
             "ok 2 preferencial a1");
    // Reopened, the store still answers the first request from its file.
    QVERIFY(open());
    QCOMPARE(m_store->apply(issuer, issue).answer, first);
}

void QueueStoreTest::failureLosesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("disk full") << "full";
    QTest::newRow("file locked by another program") << "locked";
    QTest::newRow("file read-only") << "read-only";
}

void QueueStoreTest::failureLosesNothing()
{
    QFETCH(QString, fault);
    // Root ignores the owner-only mode set below, so the file would stay writable.
    if (fault == "read-only" && geteuid() == 0)
        QSKIP("root writes to a read-only file");
    QVERIFY(open());
    QStringList answered;
    sqlite3 *other = nullptr;
    if (fault == "full") {
        // Caps the file's pages, so writes soon find no room.
        m_store->limitPages(1);
    } else if (fault == "locked") {
        QCOMPARE(sqlite3_open(path().toUtf8().constData(), &other), SQLITE_OK);
        // The other connection holds an exclusive transaction with a pending write, so the store
        // cannot write until it rolls back.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT INTO days(day) VALUES ('x')", nullptr, nullptr, nullptr), SQLITE_OK);
    } else {
        // A read-only file is refused at open with a message about permissions, and nothing is
        // issued.
        QVERIFY(QFile::setPermissions(path(), QFile::ReadOwner));
        m_store.reset();
        QString error;
        QVERIFY(!quorvel::QueueStore::open(path(), {}, m_clock, &error));
        QVERIFY2(error.contains("permiss"), qPrintable(error));
        return;
    }
    // Until the disk refuses, tickets are issued; the one refused is not.
    quorvel::QueueAnswer answer;
    const QueueSender issuer{QueueSender::Role::Issuer, 1};
    // Up to 500 issues with ids 1, 2, 3 and so on and no kind; the loop stops at the first refusal
    // and keeps its answer.
    for (int i = 1; i <= 500; ++i) {
        answer = *quorvel::decodeQueueAnswer(m_store->apply(issuer, {QString::number(i), QueueRequestType::Issue}).answer);
        if (answer.outcome != QueueOutcome::Ok)
            break;
        answered << QString::number(answer.ticket);
    }
    // If all 500 issues succeeded, the last answer is Ok and this comparison fails.
    QCOMPARE(answer.outcome, QueueOutcome::StoreFailed);
    QVERIFY(!answer.message.isEmpty());
    if (other) {
        // The rollback drops the other connection's pending row and releases the lock.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    m_store->limitPages(1 << 30);
    // The refused request asked again is carried out, after every ticket answered before it.
    const auto retried = *quorvel::decodeQueueAnswer(m_store->apply(issuer, {answer.id, QueueRequestType::Issue}).answer);
    // The refusal used no number: after n answered tickets the retry gets n + 1, and n + 1 tickets
    // wait.
    QCOMPARE(retried.ticket, answered.size() + 1);
    QCOMPARE(m_store->state().waiting.total(), answered.size() + 1);
}

void QueueStoreTest::refusedAtStart_data()
{
    QTest::addColumn<QByteArray>("damage"); // "junk": a file that is no database; else SQL
    QTest::addColumn<QString>("told");
    QTest::newRow("not a database") << QByteArray("junk") << "renomeie";
    QTest::newRow("damaged page") << QByteArray("page") << "renomeie";
    QTest::newRow("newer version") << "PRAGMA user_version = " + QByteArray::number(quorvel::queueStoreVersion + 1)
                                   << "versão mais nova";
}

void QueueStoreTest::refusedAtStart()
{
    QFETCH(QByteArray, damage);
    QFETCH(QString, told);
    if (damage == "junk") {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 8192 bytes of x, which is no database at all.
        file.write(QByteArray(8192, 'x'));
    } else {
        QVERIFY(open());
        m_store.reset();
        // Opens a store once to create the tables, closes it, then adds 2000 rows so the file
        // reaches past its third page.
        onFile(path(), "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
                       "INSERT INTO tickets(day, number, kind) SELECT '2026-03-14', x, 0 FROM n");
        if (damage == "page") {
            QFile file(path());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Taking pages as 4096 bytes, this check makes sure the write below lands inside the
            // file.
            QVERIFY(file.size() > 3 * 4096);
            file.seek(2 * 4096);
            // Overwrites the third page with one repeated byte.
            file.write(QByteArray(4096, '\xa5'));
        } else {
            // Any other row is SQL run on the file, here a user_version above the store's own.
            onFile(path(), damage.constData());
        }
    }
    QString error;
    QVERIFY(!quorvel::QueueStore::open(path(), {}, m_clock, &error));
    // The message must say what to do: rename a damaged file, or note that a newer version wrote
    // it.
    QVERIFY2(error.contains(told), qPrintable(error));
}

void QueueStoreTest::restartKeepsEverything()
{
    QVERIFY(open());
    // Issues 1 normal, 2 80+ and 3 preferencial; the call takes 2, the 80+.
    for (const char *step : {"e1 emitir normal", "e1 emitir 80+", "e1 emitir preferencial", "g1 proximo"})
        ask(step);
    const quorvel::QueueState before = m_store->state();
    QVERIFY(open());
    // Reopened on the same file, the state must compare equal to the one before.
    QCOMPARE(m_store->state(), before);
    QCOMPARE(before.lastIssued, 3);
    QCOMPARE(before.lastCalled, 2);
    // The queue goes on where it stopped: 3 is next, and a new normal gets 4 with ticket 1 ahead.
    QCOMPARE(summary(ask("g1 proximo")), "ok 3 preferencial");
    QCOMPARE(summary(ask("e1 emitir normal")), "ok 4 normal a1");
}

// A file a keeper of the first version wrote: every row kept, the repeats' table added.
void QueueStoreTest::upgradesAVersion1File()
{
    // Builds the first version's tables on an empty file, with user_version 1.
    onFile(path(), version1Schema);
    // Today's ticket 1 called by counter 3, today's ticket 2 waiting, a waiting ticket from the
    // day before, one kept answer for issuer 1, and today's counters.
    onFile(path(), "INSERT INTO tickets VALUES ('2026-03-14', 1, 0, '2026-03-14T07:00:00.000', 1, '2026-03-14T07:01:00.000', 3);"
                   "INSERT INTO tickets VALUES ('2026-03-14', 2, 1, '2026-03-14T07:02:00.000', 1, NULL, NULL);"
                   "INSERT INTO tickets VALUES ('2026-03-13', 1, 0, '2026-03-13T07:00:00.000', 1, NULL, NULL);"
                   "INSERT INTO requests VALUES ('emissor/1', 'x1', '2026-03-14', 'resposta de antes');"
                   "INSERT INTO days VALUES ('2026-03-14', 1, 2, 1);");
    QVERIFY(open());
    // Opening raises user_version to 2, keeps all three tickets and adds an empty repeats table.
    QCOMPARE(quorvel::test::onStoreFile(path(), "PRAGMA user_version"), QStringList{"2"});
    QCOMPARE(quorvel::test::onStoreFile(path(), "SELECT count(*) FROM tickets"), QStringList{"3"});
    QCOMPARE(quorvel::test::onStoreFile(path(), "SELECT count(*) FROM repeats"), QStringList{"0"});
    // The old row's sender is emissor/1, and issuer 1 gets its stored bytes back unchanged, so
    // that is issuer 1's key.
    QCOMPARE(m_store->apply({QueueSender::Role::Issuer, 1}, {"x1", QueueRequestType::Issue}).answer, "resposta de antes");
    const quorvel::QueueState state = m_store->state();
    // lastIssued and lastCalled come from the old days row, and the ticket from the day before is
    // not counted as waiting.
    QCOMPARE(state.lastIssued, 2);
    QCOMPARE(state.lastCalled, 1);
    QCOMPARE(state.waiting.total(), 1);
    // The old kind value 1 is read as preferencial.
    QCOMPARE(summary(ask("g1 proximo")), "ok 2 preferencial");
    // The zero-padded ticket text 0001 is stored as ticket 1, with counter 3.
    QVERIFY(m_store->recordRepeat({consoleNamed("a"), 1, quorvel::RoomEventType::Repeat, "0001", 3}).isEmpty());
    QCOMPARE(quorvel::test::onStoreFile(path(), "SELECT ticket, counter FROM repeats"), QStringList{"1 3"});
    // Opened again, it is the current version already.
    QVERIFY(open());
    // The repeat row is still there after the second open.
    QCOMPARE(quorvel::test::onStoreFile(path(), "SELECT count(*) FROM repeats"), QStringList{"1"});
}

void QueueStoreTest::repeats_data()
{
    QTest::addColumn<QStringList>("steps"); // requests as script's; "g2 repete 0001 a 5": console a's event 5; "amanhã"
    QTest::addColumn<QStringList>("kept");  // "<ticket> g<counter> <console> s<seq>"

    // The repeat is kept under the counter that repeated, not the one that called.
    QTest::newRow("called by one, repeated by another")
        << QStringList{"e1 emitir normal", "g1 proximo", "g2 repete 0001 a 5"} << QStringList{"1 g2 a s5"};
    // The same console and sequence twice is one event delivered again, and it is kept once.
    QTest::newRow("delivered again") << QStringList{"e1 emitir normal", "g1 proximo", "g1 repete 1 a 5", "g1 repete 1 a 5"}
                                     << QStringList{"1 g1 a s5"};
    // Repeats are told apart by console and sequence: a new sequence or another console each adds
    // a row.
    QTest::newRow("repeated twice, and by two consoles")
        << QStringList{"e1 emitir normal", "g1 proximo", "g1 repete 1 a 5", "g1 repete 1 a 6", "g1 repete 1 b 5"}
        << QStringList{"1 g1 a s5", "1 g1 a s6", "1 g1 b s5"};
    // A ticket called by hand counts as called, and its leading zeros are dropped.
    QTest::newRow("called by hand, with zeros") << QStringList{"g3 chamada 42", "g3 repete 0042 c 9"} << QStringList{"42 g3 c s9"};
    // Only a ticket called today is kept: one never issued, one still waiting, or one called on an
    // earlier day leaves no row.
    QTest::newRow("unknown ticket") << QStringList{"e1 emitir normal", "g1 proximo", "g1 repete 0002 a 5"} << QStringList{};
    QTest::newRow("issued, not called yet")
        << QStringList{"e1 emitir normal", "e1 emitir normal", "g1 proximo", "g1 repete 2 a 5"} << QStringList{};
    QTest::newRow("called yesterday") << QStringList{"e1 emitir normal", "g1 proximo", "amanhã", "g1 repete 1 a 5"}
                                      << QStringList{};
}

void QueueStoreTest::repeats()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, kept);
    QVERIFY(open());
    for (const QString &step : steps) {
        const QStringList words = step.split(u' ');
        if (step == "amanhã") {
            // amanhã moves the clock a full day on, past the day the ticket was called.
            m_clock.time = m_clock.time.addDays(1);
        } else if (words[1] == "repete") {
            // Each repeat comes seven seconds after the last, which keeps these rows' few repeats
            // inside minute 08:05.
            m_clock.time = m_clock.time.addSecs(7);
            // Built from the step: console letter, sequence, ticket text as written, and the
            // counter taken from the sender.
            const quorvel::RoomEvent repeat{consoleNamed(words[3]), words[4].toLongLong(), quorvel::RoomEventType::Repeat,
                                            words[2], words[0].mid(1).toInt()};
            // Every repeat returns an empty string, including those not kept.
            QCOMPARE(m_store->recordRepeat(repeat), QString());
        } else {
            ask(step);
        }
    }
    QStringList rows;
    // Rows are read back ordered by console, then sequence, to match the order of kept.
    for (const QString &row : quorvel::test::onStoreFile(path(), "SELECT ticket, counter, console, seq, day, at FROM repeats "
                                                                  "ORDER BY console, seq")) {
        const QStringList columns = row.split(u' ');
        // The console is stored as the id's text without braces.
        QCOMPARE(columns[2], consoleNamed(columns[2].left(1)).toString(QUuid::WithoutBraces));
        QCOMPARE(columns[4], "2026-03-14");
        // The time comes from the clock when the repeat was recorded, written with milliseconds.
        QVERIFY2(columns[5].startsWith("2026-03-14T08:05:") && columns[5].endsWith(".000"), qPrintable(columns[5]));
        // Reduced to the kept format, with the console cut to its letter.
        rows << QStringLiteral("%1 g%2 %3 s%4").arg(columns[0], columns[1], columns[2].left(1), columns[3]);
    }
    QCOMPARE(rows, kept);
}

// Runs the tests without a GUI application; the moc include builds this file's Q_OBJECT class.
QTEST_GUILESS_MAIN(QueueStoreTest)
#include "tst_queuestore.moc"
