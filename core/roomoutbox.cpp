#include "roomoutbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace quorvel {

namespace {

// The records: the console ("H <id> <last seq>"), an event ("E <seq> <topic> <payload>"),
// its acknowledgement ("A <seq>") and the counter's state ("S <seq> <topic> <payload>").
constexpr char consoleRecord = 'H';
constexpr char eventRecord = 'E';
constexpr char ackRecord = 'A';
constexpr char stateRecord = 'S';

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

QString RoomOutbox::open()
{
    QFile file(m_path);
    if (file.exists() && !file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("A fila de mensagens da sala não pôde ser lida em %1: %2")
                      .arg(QDir::toNativeSeparators(m_path), file.errorString());
        startNewInstance();
        return m_error;
    }
    if (file.isOpen())
        read(file.readAll());
    // Windows cannot replace a file that is still open, as rewrite() does.
    file.close();
    if (m_id.isNull())
        m_id = QUuid::createUuid();
    if (!rewrite())
        startNewInstance();
    return m_error;
}

void RoomOutbox::read(const QByteArray &contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    // The last piece follows the last line end: empty, or a line that a kill cut short.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (const auto record = verified(lines[i]))
            readRecord(*record);
        else
            ++m_droppedLines;
    }
    if (!lines.last().isEmpty())
        ++m_droppedLines;
}

void RoomOutbox::readRecord(const QByteArray &record)
{
    const QList<QByteArray> f = fields(record, 4);
    const qint64 seq = f.value(1).toLongLong();
    switch (record.at(0)) {
    case consoleRecord:
        m_id = QUuid::fromString(QLatin1String(f.value(1)));
        m_lastSeq = std::max(m_lastSeq, f.value(2).toLongLong());
        break;
    case eventRecord:
        m_pending.push_back({seq, QString::fromUtf8(f.value(2)), f.value(3)});
        m_lastSeq = std::max(m_lastSeq, seq);
        break;
    case ackRecord:
        std::erase_if(m_pending, [&](const Entry &e) { return e.seq == seq; });
        break;
    case stateRecord:
        m_state = Entry{seq, QString::fromUtf8(f.value(2)), f.value(3)};
        break;
    default:
        ++m_droppedLines;
    }
}

RoomOutbox::Entry RoomOutbox::add(RoomEvent event, const QString &room)
{
    if (m_pending.size() >= std::size_t(maxPending))
        acknowledge(m_pending.front().seq);
    const auto stamp = [&] {
        event.consoleId = m_id;
        event.seq = ++m_lastSeq;
        return Entry{event.seq, roomTopic(room, event.counter, RoomTopicKind::Events), encodeRoomEvent(event)};
    };
    m_pending.push_back(stamp());
    if (!append(entryRecord(eventRecord, m_pending.back()), true) && m_idOnDisk) {
        // Not on disk: after a restart this seq would be handed out again, so the rest of the
        // run speaks as a new console, whose seqs nobody has seen.
        m_pending.pop_back();
        startNewInstance();
        m_pending.push_back(stamp());
    }
    return m_pending.back();
}

void RoomOutbox::acknowledge(qint64 seq)
{
    const auto erased = std::erase_if(m_pending, [&](const Entry &e) { return e.seq == seq; });
    if (erased > 0)
        append(ackRecord + (' ' + QByteArray::number(seq)), false);
}

void RoomOutbox::keepState(const Entry &state)
{
    m_state = state;
    append(entryRecord(stateRecord, state), false);
}

// The seq goes on under the new id, so that it still tells each pending event apart.
void RoomOutbox::startNewInstance()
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

bool RoomOutbox::rewrite()
{
    QSaveFile file(m_path);
    const QByteArray bytes = contents();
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

QByteArray RoomOutbox::contents() const
{
    QByteArray bytes = line(consoleRecord + (' ' + m_id.toString(QUuid::WithoutBraces).toLatin1() + ' ' + QByteArray::number(m_lastSeq)));
    if (m_state)
        bytes += line(entryRecord(stateRecord, *m_state));
    for (const Entry &entry : m_pending)
        bytes += line(entryRecord(eventRecord, entry));
    return bytes;
}

} // namespace quorvel
