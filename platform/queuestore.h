#pragma once

#include "core/queuemessage.h"
#include "core/queuesettings.h"
#include "core/roomevent.h"
#include "platform/clock.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct sqlite3;

namespace quorvel {

inline const QString queueStoreFileName = QStringLiteral("QUORVEL_FILA.DB");
// The version of the file's tables (PRAGMA user_version).
inline constexpr int queueStoreVersion = 2;

// The room's queue on the keeper's disk: every ticket of every day, which wait and which were
// called by whom, and every answer given, in one SQLite file. Nothing of the queue is held in
// memory: each request reads what it needs through the indexes, changes it and is committed
// to the disk (WAL, synchronous FULL) in one transaction before its answer leaves, so a keeper
// killed at any moment has lost nothing it answered, and one that answered nothing kept
// nothing.
class QueueStore {
public:
    struct Reply {
        QByteArray answer; // the encoded QueueAnswer, as it goes out
        bool changed = false; // the queue's state changed
        QString failure;      // StoreFailed: why, for the log
    };

    // Opens or creates the file; without it, `error` says why and what to do, in Portuguese.
    static std::unique_ptr<QueueStore> open(const QString &path, const QueueSettings &settings, const Clock &clock,
                                            QString *error);
    ~QueueStore();
    QueueStore(const QueueStore &) = delete;
    QueueStore &operator=(const QueueStore &) = delete;

    // The answer to the sender's request. The same sender asking with the same id again gets
    // the first answer as it was, byte for byte; a StoreFailed answer is not kept, so that a
    // request repeated once the disk takes it again is carried out.
    Reply apply(const QueueSender &sender, const QueueRequest &request);
    // Keeps a counter's Repeat event of a ticket issued or called today that has been called,
    // by that counter or another: the reports count it against the one that repeats. The same
    // event delivered again is kept once; any other is let go. A failure of the disk, for the
    // log; nothing is answered.
    QString recordRepeat(const RoomEvent &repeat);
    // The room's day and what waits in it now; on failure, `error` says why.
    QueueState state(QString *error = nullptr);
    // "yyyy-MM-dd": the room's day at `time`, which starts at the hour the settings say.
    QString dayAt(const QDateTime &time) const;
    // The file may grow to this many pages and no more, as a full disk would stop it.
    void limitPages(int pages);

private:
    QueueStore(sqlite3 *db, const QString &path, const QueueSettings &settings, const Clock &clock);
    class Transaction;
    QueueAnswer carryOut(const QueueSender &sender, const QueueRequest &request, const QString &day, const QDateTime &now,
                         bool *changed);
    QueueAnswer issue(const QueueRequest &request, int issuer, const QString &day, const QDateTime &now, bool *changed);
    QueueAnswer next(const QueueRequest &request, int counter, const QString &day, const QDateTime &now, bool *changed);
    QueueAnswer called(const QueueRequest &request, int counter, const QString &day, const QDateTime &now, bool *changed);
    WaitingCounts waiting(const QString &day);
    int highestTicket(const QString &day);
    // A number called that was never issued: from a paper roll, or typed by hand.
    void recordUnissued(const QString &day, int ticket);
    void markCalled(const QString &day, int ticket, TicketKind kind, int counter, const QDateTime &now);

    sqlite3 *m_db;
    QString m_path;
    QueueSettings m_settings;
    const Clock &m_clock;
};

} // namespace quorvel
