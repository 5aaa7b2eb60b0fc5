#pragma once

#include "core/roomevent.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>
#include <QUuid>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace quorvel {

inline const QString roomOutboxFileName = QStringLiteral("QUORVEL_SALA.DAT");

// A console's events on their way to the broker, kept in a file in the data folder until
// the broker acknowledges each (QoS 1 PUBACK), in the order they were made, so that neither
// a broker out of reach nor a restart loses a call. The same file keeps the console's id and
// its last seq, which every event carries, and its last published state.
//
// One line per record, "<checksum> <record>", each written whole by a single write: a kill
// in the middle of one leaves a line without its end or its checksum, which the next open
// drops with nothing after it lost. An event is on disk (fsync) before it is handed out to
// be published.
//
// A seq is never handed out twice under one id: screens drop an event whose seq they have
// seen as a duplicate. A file that was not closed by close() (a kill, a power cut, or a file
// cut short or damaged by hand) cannot prove which seqs were given, so the next run speaks
// under a new id, whose seqs nobody has seen; the events it could read are still sent, under
// the id they were made with. One run at a time owns the file: a second copy of the program
// started from the same folder is refused it.
//
// A console adds each event on its own thread, in the step that writes the call's log line,
// and its room's thread waits for the disk (sync) and publishes: every member may be called
// from either thread.
class RoomOutbox {
public:
    // Written in the console's record; a file of a newer version is set aside, untouched.
    static constexpr int formatVersion = 2;

    // Past this the oldest waiting event is given up: after a week away from the broker, old
    // calls are of no use to the room.
    static constexpr int maxPending = 1000;

    struct Entry {
        qint64 seq = 0;
        QString topic;
        QByteArray payload;

        bool operator==(const Entry &) const = default;
    };

    explicit RoomOutbox(QString path);
    ~RoomOutbox();

    // Takes up what the last run left and rewrites the file without what was acknowledged
    // or torn. Returns the empty text, or why the file cannot be kept (the events then wait
    // in memory only), or why another run holds it (see isHeldElsewhere()).
    QString open();
    // Marks the file as closed cleanly, so that the next run goes on under the same id, and
    // lets another run have it.
    void close();
    // Another run of the program (from the same folder) has the file: this one must stay out
    // of the room, or both would hand out the same seqs.
    bool isHeldElsewhere() const;

    QUuid consoleId() const;
    // Stamps the event with this console's id and next seq and keeps it until acknowledged.
    // Its line is on disk when this returns, or, `waitForDisk` false, handed to the system, to
    // be made sure of by sync() before the event goes out (a wait of milliseconds).
    Entry add(RoomEvent event, const QString &room, bool waitForDisk = true);
    // Waits until every event added is on disk. False when the disk refused.
    bool sync();
    void acknowledge(qint64 seq);
    std::deque<Entry> pending() const;

    // The counter's last state, to publish again after a reconnect or a restart.
    void keepState(const Entry &state);
    std::optional<Entry> state() const;

    // From now on this console speaks under a new id (its seq goes on): another console was
    // found using this one's, as when a folder is copied from one PC to the next.
    void startNewInstance();

    // Why the last write failed, in Portuguese; empty once the file takes writes again.
    QString lastError() const;
    // Lines of the file that open() found torn or damaged.
    int droppedLines() const;
    // Whether open() found the file as close() left it, so that the id went on.
    bool wasClosedCleanly() const;

private:
    void newInstance();
    void forget(qint64 seq);
    void read(const QByteArray &contents);
    bool readRecord(const QByteArray &record);
    void setAside(int version);
    // Whether a rewrite ends the file as a clean close does.
    enum class Ending { Open, Closed };

    bool append(const QByteArray &record, bool durable);
    bool rewrite(Ending ending = Ending::Open);
    void compactWhenLarge();
    QByteArray contents(Ending ending = Ending::Open) const;

    mutable std::mutex m_mutex;
    QString m_path;
    QUuid m_id;
    qint64 m_lastSeq = 0;
    std::deque<Entry> m_pending;
    std::optional<Entry> m_state;
    QString m_error;
    // A failed write may have left part of a line, or the id changed: rewrite, not append.
    bool m_mustRewrite = false;
    bool m_idOnDisk = false; // seqs of this id are kept on disk, so a restart goes on from them
    qint64 m_fileSize = 0;
    int m_droppedLines = 0;
    bool m_closedCleanly = false;
    bool m_unsynced = false; // lines handed to the system that may not be on disk yet
    int m_version = formatVersion;
    bool m_heldElsewhere = false;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace quorvel
