#include "roomoutbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quorvel {

namespace {

// The records: the console ("H <id> <last seq> <format version>", always the first line), an
// event ("E <seq> <topic> <payload>"), its acknowledgement ("A <seq>"), the counter's state
// ("S <seq> <topic> <payload>") and the end of a run ("Z <last seq>", the last line of a
// file closed cleanly). Version 1 files had no version field and no end record.
constexpr char consoleRecord = 'H';
constexpr char eventRecord = 'E';
constexpr char ackRecord = 'A';
constexpr char stateRecord = 'S';
constexpr char closedRecord = 'Z';
constexpr int firstFormatVersion = 1;
// A seq this close to the last one a message may carry would soon be refused by every screen.
constexpr qint64 highestStartingSeq = maxRoomSeq - (qint64(1) << 32);

constexpr qsizetype checksumLength = 8;
// Lines that no longer count are dropped by a rewrite once they take this much room.
constexpr qint64 compactAbove = 64 * 1024;

QByteArray checksum(const QByteArray &record)
{
    return QCryptographicHash::hash(record, QCryptographicHash::Sha1).toHex().left(checksumLength);
}

QByteArray line(const QByteArray &record)
{
    return checksum(record) + ' ' + record + '\n';
}

// The record of a line whose checksum holds, or nothing.
std::optional<QByteArray> verified(const QByteArray &line)
{
    const QByteArray record = line.mid(checksumLength + 1);
    if (line.size() <= checksumLength + 1 || line.at(checksumLength) != ' ' || line.left(checksumLength) != checksum(record))
        return std::nullopt;
    return record;
}

// The first `count - 1` space-separated fields, then the rest of the record (a payload may
// hold spaces).
QList<QByteArray> fields(const QByteArray &record, int count)
{
    QList<QByteArray> out;
    qsizetype from = 0;
    while (out.size() < count - 1) {
        const qsizetype space = record.indexOf(' ', from);
        if (space < 0)
            break;
        out << record.mid(from, space - from);
        from = space + 1;
    }
    out << record.mid(from);
    return out;
}

QByteArray entryRecord(char type, const RoomOutbox::Entry &entry)
{
    return type + (' ' + QByteArray::number(entry.seq) + ' ' + entry.topic.toUtf8() + ' ' + entry.payload);
}

// A seq as a record writes it, or nothing.
std::optional<qint64> seqField(const QByteArray &field, qint64 lowest)
{
    bool ok = false;
    const qint64 seq = field.toLongLong(&ok);
    if (!ok || seq < lowest || seq > highestStartingSeq)
        return std::nullopt;
    return seq;
}

bool syncToDisk(QFileDevice &file)
{
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

QString writeFailure(const QString &path, const QString &reason)
{
    return QStringLiteral("A fila de mensagens da sala não pôde ser gravada em %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

RoomOutbox::RoomOutbox(QString path)
    : m_path(std::move(path))
{
}

RoomOutbox::~RoomOutbox()
{
    close();
}

QString RoomOutbox::open()
{
    const std::lock_guard lock(m_mutex);
    m_heldElsewhere = false;
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    // Only a running program holds the lock: one killed leaves a file that the next takes over.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0) && m_lock->error() == QLockFile::LockFailedError) {
        m_lock.reset();
        m_heldElsewhere = true;
        m_id = QUuid::createUuid();
        return QStringLiteral("Outro Quorvel aberto nesta pasta (%1) já participa da sala. Este continua sem a sala: "
                              "feche um dos dois.")
            .arg(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath()));
    }
    QFile file(m_path);
    if (file.exists() && !file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("A fila de mensagens da sala não pôde ser lida em %1: %2")
                      .arg(QDir::toNativeSeparators(m_path), file.errorString());
        newInstance();
        return m_error;
    }
    const QByteArray contents = file.isOpen() ? file.readAll() : QByteArray();
    // Windows can neither replace (rewrite()) nor rename (setAside()) a file still open.
    file.close();
    read(contents);
    if (!m_closedCleanly)
        m_id = QUuid::createUuid();
    if (!rewrite())
        newInstance();
    return m_error;
}

void RoomOutbox::close()
{
    const std::lock_guard lock(m_mutex);
    if (!m_lock)
        return;
    // The end record is written with the rest: either the whole file holds or the old one does.
    rewrite(Ending::Closed);
    m_lock.reset();
}

void RoomOutbox::read(const QByteArray &contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    bool intact = true;
    bool ended = false;
    // The last piece follows the last line end: empty, or a line that a kill cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const auto record = verified(lines[i]);
        const bool header = record && record->startsWith(consoleRecord);
        if (!record || header != (i == 0) || !readRecord(*record)) {
            ++m_droppedLines;
            intact = false;
            continue;
        }
        if (header && m_version > formatVersion) {
            setAside(m_version);
            return;
        }
        ended = record->startsWith(closedRecord) && record->mid(2).toLongLong() == m_lastSeq;
    }
    if (!lines.last().isEmpty()) {
        ++m_droppedLines;
        intact = false;
    }
    m_closedCleanly = intact && ended && !m_id.isNull();
}

// False for a record that does not hold what its type needs.
bool RoomOutbox::readRecord(const QByteArray &record)
{
    const QList<QByteArray> f = fields(record, 4);
    if (record.size() < 2 || record.at(1) != ' ')
        return false;
    const auto seq = seqField(f.value(1), 1);
    switch (record.at(0)) {
    case consoleRecord: {
        const QUuid id = QUuid::fromString(QLatin1String(f.value(1)));
        const auto last = seqField(f.value(2), 0);
        bool versioned = false;
        const int version = f.size() > 3 ? f.value(3).toInt(&versioned) : firstFormatVersion;
        if (id.isNull() || !last || (f.size() > 3 && (!versioned || version < firstFormatVersion)))
            return false;
        m_id = id;
        m_lastSeq = *last;
        m_version = version;
        return true;
    }
    case eventRecord:
        if (!seq || f.size() < 4)
            return false;
        m_pending.push_back({*seq, QString::fromUtf8(f.value(2)), f.value(3)});
        m_lastSeq = std::max(m_lastSeq, *seq);
        return true;
    case ackRecord:
        if (!seq)
            return false;
        std::erase_if(m_pending, [&](const Entry &e) { return e.seq == *seq; });
        return true;
    case stateRecord:
        if (!seq || f.size() < 4)
            return false;
        m_state = Entry{*seq, QString::fromUtf8(f.value(2)), f.value(3)};
        return true;
    case closedRecord:
        return seqField(f.value(1), 0).has_value();
    default:
        return false;
    }
}

// A file written by a newer Quorvel is kept for it as it was; this run starts a file of its own.
void RoomOutbox::setAside(int version)
{
    const QString aside = m_path + QStringLiteral(".versao%1").arg(version);
    QFile::remove(aside);
    QFile::rename(m_path, aside);
    m_id = QUuid();
    m_lastSeq = 0;
    m_version = formatVersion;
}

QUuid RoomOutbox::consoleId() const
{
    const std::lock_guard lock(m_mutex);
    return m_id;
}

RoomOutbox::Entry RoomOutbox::add(RoomEvent event, const QString &room, bool waitForDisk)
{
    const std::lock_guard lock(m_mutex);
    if (m_pending.size() >= std::size_t(maxPending))
        forget(m_pending.front().seq);
    const auto stamp = [&] {
        event.consoleId = m_id;
        event.seq = ++m_lastSeq;
        return Entry{event.seq, roomTopic(room, event.counter, RoomTopicKind::Events), encodeRoomEvent(event)};
    };
    m_pending.push_back(stamp());
    if (!append(entryRecord(eventRecord, m_pending.back()), waitForDisk) && m_idOnDisk) {
        // Not on disk: after a restart this seq would be handed out again, so the rest of the
        // run speaks as a new console, whose seqs nobody has seen.
        m_pending.pop_back();
        newInstance();
        m_pending.push_back(stamp());
    }
    m_unsynced = m_unsynced || !waitForDisk;
    return m_pending.back();
}

bool RoomOutbox::sync()
{
    const std::lock_guard lock(m_mutex);
    if (!m_unsynced)
        return true;
    QFile file(m_path);
    if (!file.open(QIODevice::Append) || !syncToDisk(file)) {
        m_error = writeFailure(m_path, file.errorString());
        m_mustRewrite = true;
        return false;
    }
    m_unsynced = false;
    return true;
}

void RoomOutbox::acknowledge(qint64 seq)
{
    const std::lock_guard lock(m_mutex);
    forget(seq);
}

void RoomOutbox::forget(qint64 seq)
{
    const auto erased = std::erase_if(m_pending, [&](const Entry &e) { return e.seq == seq; });
    if (erased > 0)
        append(ackRecord + (' ' + QByteArray::number(seq)), false);
}

std::deque<RoomOutbox::Entry> RoomOutbox::pending() const
{
    const std::lock_guard lock(m_mutex);
    return m_pending;
}

void RoomOutbox::keepState(const Entry &state)
{
    const std::lock_guard lock(m_mutex);
    m_state = state;
    append(entryRecord(stateRecord, state), false);
}

std::optional<RoomOutbox::Entry> RoomOutbox::state() const
{
    const std::lock_guard lock(m_mutex);
    return m_state;
}

QString RoomOutbox::lastError() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

int RoomOutbox::droppedLines() const
{
    const std::lock_guard lock(m_mutex);
    return m_droppedLines;
}

bool RoomOutbox::wasClosedCleanly() const
{
    const std::lock_guard lock(m_mutex);
    return m_closedCleanly;
}

bool RoomOutbox::isHeldElsewhere() const
{
    const std::lock_guard lock(m_mutex);
    return m_heldElsewhere;
}

void RoomOutbox::startNewInstance()
{
    const std::lock_guard lock(m_mutex);
    newInstance();
}

// The seq goes on under the new id, so that it still tells each pending event apart.
void RoomOutbox::newInstance()
{
    m_id = QUuid::createUuid();
    m_idOnDisk = false;
    m_mustRewrite = true;
}

// Acknowledgements and states are cheap to lose (an event sent twice is shown once, the
// state is sent again with the next call): only events wait for the disk.
bool RoomOutbox::append(const QByteArray &record, bool durable)
{
    if (m_mustRewrite)
        return rewrite();
    QFile file(m_path);
    const QByteArray bytes = line(record);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size()
                      && (durable ? syncToDisk(file) : file.flush());
    if (!written) {
        m_error = writeFailure(m_path, file.errorString());
        m_mustRewrite = true;
        return false;
    }
    m_fileSize += bytes.size();
    m_idOnDisk = true;
    m_error.clear();
    compactWhenLarge();
    return true;
}

bool RoomOutbox::rewrite(Ending ending)
{
    QSaveFile file(m_path);
    const QByteArray bytes = contents(ending);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !syncToDisk(file) || !file.commit()) {
        m_error = writeFailure(m_path, file.errorString());
        m_mustRewrite = true;
        return false;
    }
    m_fileSize = bytes.size();
    m_idOnDisk = true;
    m_mustRewrite = false;
    m_error.clear();
    return true;
}

void RoomOutbox::compactWhenLarge()
{
    if (m_fileSize > compactAbove + qint64(contents().size()))
        rewrite();
}

QByteArray RoomOutbox::contents(Ending ending) const
{
    const QByteArray lastSeq = QByteArray::number(m_lastSeq);
    QByteArray bytes = line(consoleRecord + (' ' + m_id.toString(QUuid::WithoutBraces).toLatin1() + ' ' + lastSeq + ' '
                                             + QByteArray::number(formatVersion)));
    if (m_state)
        bytes += line(entryRecord(stateRecord, *m_state));
    for (const Entry &entry : m_pending)
        bytes += line(entryRecord(eventRecord, entry));
    if (ending == Ending::Closed)
        bytes += line(closedRecord + (' ' + lastSeq));
    return bytes;
}

} // namespace quorvel
