#include "core/roomoutbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString room = QStringLiteral("Sala-1");

quorvel::RoomEvent callOf(const QString &ticket)
{
    return {{}, 0, quorvel::RoomEventType::Call, ticket, 3, QStringLiteral("ANA MARIA"),
            QDateTime(QDate(2026, 12, 12), QTime(14, 3, 9), Qt::OffsetFromUTC, -3 * 3600)};
}

QList<qint64> seqs(const quorvel::RoomOutbox &outbox)
{
    QList<qint64> out;
    for (const auto &entry : outbox.pending())
        out << entry.seq;
    return out;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A whole run of a console: the outbox opened, these calls added, those seqs acknowledged, and
// closed. Its console id, or none when the file could not be opened.
QUuid closedRun(const QString &path, const QStringList &tickets, const QList<qint64> &acknowledged = {})
{
    quorvel::RoomOutbox outbox(path);
    if (!outbox.open().isEmpty())
        return {};
    for (const QString &ticket : tickets)
        outbox.add(callOf(ticket), room);
    for (qint64 seq : acknowledged)
        outbox.acknowledge(seq);
    return outbox.consoleId();
}

} // namespace

// A console's outbox across restarts, acknowledgements in any order, and kills in the
// middle of a write.
class RoomOutboxTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void eventsAreStampedAndPublishable();
    void restartKeepsOrderIdAndSeq();
    void acknowledgementsInAnyOrder();
    void killDuringTheLastWrite();
    void damagedLineAloneIsDropped();
    void stateSurvivesRestart();
    void acknowledgedLinesDoNotPileUp();
    void oldestIsGivenUpPastTheLimit();
    void unwritableFileKeepsEventsInMemory();
    void failedWriteMidRunStartsANewInstance();
    void quietRunKeepsTheSeq();
    void damagedFileNeverReusesASeq_data();
    void damagedFileNeverReusesASeq();
    void cutFileStartsANewId();
    void newerFormatIsSetAside();
    void secondRunFromTheSameFolderIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

void RoomOutboxTest::init()
{
    // Memory-backed where there is one: every event waits for the disk, and on a real disk
    // the thousands these tests write take seconds of waiting and prove nothing more.
    const QString memory = QStringLiteral("/dev/shm");
    const QString base = QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
    m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/quorvel-outbox-XXXXXX"));
    m_path = m_folder->filePath(quorvel::roomOutboxFileName);
}

void RoomOutboxTest::eventsAreStampedAndPublishable()
{
    quorvel::RoomOutbox outbox(m_path);
    QCOMPARE(outbox.open(), QString());
    const auto first = outbox.add(callOf("42"), room);
    const auto second = outbox.add(callOf("43"), room);
    QCOMPARE(first.seq, 1);
    QCOMPARE(second.seq, 2);
    QCOMPARE(first.topic, QStringLiteral("quorvel/sala-1/guiche/3/eventos"));
    const auto decoded = quorvel::decodeRoomEvent(second.payload, 3);
    QVERIFY(std::holds_alternative<quorvel::RoomEvent>(decoded));
    const auto &event = std::get<quorvel::RoomEvent>(decoded);
    QCOMPARE(event.consoleId, outbox.consoleId());
    QCOMPARE(event.seq, 2);
    QCOMPARE(event.ticket, QStringLiteral("43"));
    QVERIFY(!outbox.consoleId().isNull());
}

void RoomOutboxTest::restartKeepsOrderIdAndSeq()
{
    QUuid id;
    {
        quorvel::RoomOutbox outbox(m_path);
        QCOMPARE(outbox.open(), QString());
        id = outbox.consoleId();
        for (const char *ticket : {"40", "41", "42"})
            outbox.add(callOf(ticket), room);
        outbox.acknowledge(2);
    }
    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QCOMPARE(restarted.consoleId(), id);
    QCOMPARE(seqs(restarted), (QList<qint64>{1, 3}));
    QCOMPARE(restarted.add(callOf("43"), room).seq, 4);
    QCOMPARE(seqs(restarted), (QList<qint64>{1, 3, 4}));
}

void RoomOutboxTest::acknowledgementsInAnyOrder()
{
    quorvel::RoomOutbox outbox(m_path);
    QCOMPARE(outbox.open(), QString());
    for (const char *ticket : {"40", "41", "42", "43"})
        outbox.add(callOf(ticket), room);
    outbox.acknowledge(3);
    outbox.acknowledge(1);
    outbox.acknowledge(3); // a second PUBACK for the same message
    outbox.acknowledge(9); // one the outbox never had
    QCOMPARE(seqs(outbox), (QList<qint64>{2, 4}));
    outbox.close();
    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QCOMPARE(seqs(restarted), (QList<qint64>{2, 4}));
    QCOMPARE(restarted.droppedLines(), 0);
}

// A kill can stop a write after any of its bytes: every such file opens with the earlier
// events whole, the torn one gone, and takes new events after them.
void RoomOutboxTest::killDuringTheLastWrite()
{
    QByteArray whole;
    QByteArray withLast;
    quorvel::RoomOutbox::Entry last;
    {
        quorvel::RoomOutbox outbox(m_path);
        QCOMPARE(outbox.open(), QString());
        outbox.add(callOf("40"), room);
        outbox.add(callOf("41"), room);
        whole = readFile(m_path);
        last = outbox.add(callOf("42"), room);
        withLast = readFile(m_path); // as a kill leaves it: not closed
    }
    QVERIFY(withLast.startsWith(whole));
    for (qsizetype cut = whole.size(); cut < withLast.size(); ++cut) {
        QVERIFY(writeFile(m_path, withLast.left(cut)));
        quorvel::RoomOutbox restarted(m_path);
        QCOMPARE(restarted.open(), QString());
        QCOMPARE(seqs(restarted), (QList<qint64>{1, 2}));
        QCOMPARE(restarted.droppedLines(), cut > whole.size() ? 1 : 0);
        // The torn event was never handed out; its seq may be given again, and under a new
        // id, since a file not closed cannot prove what it gave.
        QVERIFY(!restarted.wasClosedCleanly());
        QCOMPARE(restarted.add(callOf("43"), room).seq, 3);
        restarted.close();
        quorvel::RoomOutbox again(m_path);
        QCOMPARE(again.open(), QString());
        QCOMPARE(seqs(again), (QList<qint64>{1, 2, 3}));
        QCOMPARE(again.pending().back().payload.contains("\"43\""), true);
        QCOMPARE(again.consoleId(), restarted.consoleId());
    }
    QVERIFY(writeFile(m_path, withLast));
    quorvel::RoomOutbox whole3(m_path);
    QCOMPARE(whole3.open(), QString());
    QCOMPARE(whole3.pending().back(), last);
}

void RoomOutboxTest::damagedLineAloneIsDropped()
{
    {
        quorvel::RoomOutbox outbox(m_path);
        QCOMPARE(outbox.open(), QString());
        for (const char *ticket : {"40", "41", "42"})
            outbox.add(callOf(ticket), room);
    }
    QByteArray bytes = readFile(m_path);
    const qsizetype at = bytes.indexOf("\"41\"");
    QVERIFY(at > 0);
    bytes[at + 1] = '7';
    QVERIFY(writeFile(m_path, bytes));
    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QCOMPARE(seqs(restarted), (QList<qint64>{1, 3}));
    QCOMPARE(restarted.droppedLines(), 1);
}

void RoomOutboxTest::stateSurvivesRestart()
{
    const quorvel::RoomOutbox::Entry state{2, "quorvel/sala-1/guiche/3/estado", R"({"chamadas":[],"guiche":3})"};
    {
        quorvel::RoomOutbox outbox(m_path);
        QCOMPARE(outbox.open(), QString());
        outbox.keepState({1, state.topic, "antigo"});
        outbox.keepState(state);
    }
    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QCOMPARE(restarted.state(), std::optional(state));
}

// A day of calls, each acknowledged at once: the file stays small and the seq goes on.
void RoomOutboxTest::acknowledgedLinesDoNotPileUp()
{
    quorvel::RoomOutbox outbox(m_path);
    QCOMPARE(outbox.open(), QString());
    for (int call = 1; call <= 2000; ++call) {
        const auto entry = outbox.add(callOf(QString::number(call)), room);
        outbox.keepState({entry.seq, "quorvel/sala-1/guiche/3/estado", "{}"});
        outbox.acknowledge(entry.seq);
    }
    QVERIFY2(QFileInfo(m_path).size() < 128 * 1024, qPrintable(QString::number(QFileInfo(m_path).size())));
    outbox.close();
    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QVERIFY(restarted.pending().empty());
    QCOMPARE(restarted.consoleId(), outbox.consoleId());
    QCOMPARE(restarted.add(callOf("1"), room).seq, 2001);
}

void RoomOutboxTest::oldestIsGivenUpPastTheLimit()
{
    quorvel::RoomOutbox outbox(m_path);
    QCOMPARE(outbox.open(), QString());
    for (int call = 0; call <= quorvel::RoomOutbox::maxPending; ++call)
        outbox.add(callOf(QString::number(call % 10000)), room);
    QCOMPARE(int(outbox.pending().size()), quorvel::RoomOutbox::maxPending);
    QCOMPARE(outbox.pending().front().seq, 2);
    outbox.close();
    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QCOMPARE(seqs(restarted), seqs(outbox));
}

void RoomOutboxTest::unwritableFileKeepsEventsInMemory()
{
    QVERIFY(writeFile(m_folder->filePath("arquivo"), "não é pasta"));
    quorvel::RoomOutbox outbox(m_folder->filePath("arquivo/") + quorvel::roomOutboxFileName);
    QVERIFY(!outbox.open().isEmpty());
    QVERIFY(!outbox.consoleId().isNull());
    outbox.add(callOf("42"), room);
    outbox.add(callOf("43"), room);
    QCOMPARE(seqs(outbox), (QList<qint64>{1, 2}));
    QVERIFY(!outbox.lastError().isEmpty());
}

// An event that missed the disk leaves a seq a restart would hand out again under the same
// id: the rest of the run goes on under a new id, which the file takes up once it can be
// written again.
void RoomOutboxTest::failedWriteMidRunStartsANewInstance()
{
    quorvel::RoomOutbox outbox(m_path);
    QCOMPARE(outbox.open(), QString());
    const QUuid first = outbox.consoleId();
    outbox.add(callOf("40"), room);

    QVERIFY(QFile::remove(m_path));
    QVERIFY(QDir().mkdir(m_path)); // nothing can be written there now
    const auto missed = outbox.add(callOf("41"), room);
    QVERIFY(!outbox.lastError().isEmpty());
    QVERIFY(outbox.consoleId() != first);
    QCOMPARE(missed.seq, 3); // 2 went to the old id and is never used
    QCOMPARE(std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(missed.payload, 3)).consoleId, outbox.consoleId());

    QVERIFY(QDir().rmdir(m_path));
    outbox.add(callOf("42"), room);
    QCOMPARE(outbox.lastError(), QString());
    outbox.close();
    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QCOMPARE(restarted.consoleId(), outbox.consoleId());
    QCOMPARE(restarted.pending().size(), std::size_t(3));
    QCOMPARE(restarted.add(callOf("43"), room).seq, 5);
}

// A run with no calls between two runs with calls: the seq goes on from the file's own count.
void RoomOutboxTest::quietRunKeepsTheSeq()
{
    const QUuid id = closedRun(m_path, {"40", "41", "42"}, {1, 2, 3});
    QVERIFY(!id.isNull());
    QCOMPARE(closedRun(m_path, {}), id);
    quorvel::RoomOutbox outbox(m_path);
    QCOMPARE(outbox.open(), QString());
    QVERIFY(outbox.wasClosedCleanly());
    QCOMPARE(outbox.consoleId(), id);
    QCOMPARE(outbox.add(callOf("43"), room).seq, 4);
}

// Whatever happened to the file between two runs, no seq is handed out again under an id
// that already used it: either the id goes on past every seq it gave, or a new id starts.
// A closed run gave 3 events and had them acknowledged (seqs 1-3), then a second run gave
// 4-6 and kept 5 and 6 waiting; what the second run left is then damaged.
void RoomOutboxTest::damagedFileNeverReusesASeq_data()
{
    QTest::addColumn<QByteArray>("damage"); // how to cut or change the closed file
    QTest::addColumn<int>("cutAt");        // bytes kept, or -1 for the whole file
    QTest::addColumn<bool>("sameId");

    QTest::newRow("closed cleanly: the id goes on") << QByteArray() << -1 << true;
    QTest::newRow("empty") << QByteArray() << 0 << false;
    QTest::newRow("garbage") << QByteArray("garbage") << -1 << false;
    QTest::newRow("zero-length H") << QByteArray("zero-length H") << -1 << false;
    QTest::newRow("H seq beyond what messages carry") << QByteArray("H seq huge") << -1 << false;
    QTest::newRow("H of a seq with letters") << QByteArray("H seq letters") << -1 << false;
    QTest::newRow("end record without its line end") << QByteArray() << -2 << false;
    QTest::newRow("end record of another seq") << QByteArray("Z other") << -1 << false;
    QTest::newRow("bytes after the end record") << QByteArray("tail") << -1 << false;
    QTest::newRow("two files joined into one") << QByteArray("joined") << -1 << false;
}

void RoomOutboxTest::damagedFileNeverReusesASeq()
{
    QFETCH(QByteArray, damage);
    QFETCH(int, cutAt);
    QFETCH(bool, sameId);
    const QUuid first = closedRun(m_path, {"40", "41", "42"}, {1, 2, 3});
    QVERIFY(!first.isNull());
    QCOMPARE(closedRun(m_path, {"43", "44", "45"}, {4}), first);
    const QByteArray closed = readFile(m_path);
    const auto lineOf = [&](char type) {
        for (const QByteArray &line : closed.split('\n')) {
            if (line.size() > 9 && line.at(9) == type)
                return line;
        }
        return QByteArray();
    };
    const auto checked = [](const QByteArray &record) {
        return QCryptographicHash::hash(record, QCryptographicHash::Sha1).toHex().left(8) + ' ' + record + '\n';
    };
    QByteArray bytes = closed;
    if (damage == "garbage")
        bytes = "\x01\x02 lixo \xff\n lixo\n";
    else if (damage == "zero-length H")
        bytes = checked("H") + closed.mid(closed.indexOf('\n') + 1);
    else if (damage.startsWith("H seq"))
        bytes = checked("H " + first.toString(QUuid::WithoutBraces).toLatin1() + (damage.endsWith("huge") ? " 9007199254740990 2" : " 6x 2"))
              + closed.mid(closed.indexOf('\n') + 1);
    else if (damage == "Z other")
        bytes.replace(lineOf('Z'), checked("Z 5").chopped(1));
    else if (damage == "tail")
        bytes += "8c1f";
    else if (damage == "joined")
        bytes = closed + closed;
    if (cutAt >= 0)
        bytes = bytes.left(cutAt);
    if (cutAt == -2)
        bytes.chop(1);
    QVERIFY(writeFile(m_path, bytes));

    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QCOMPARE(restarted.wasClosedCleanly(), sameId);
    QCOMPARE(restarted.consoleId() == first, sameId);
    const qint64 next = restarted.add(callOf("46"), room).seq;
    QVERIFY(next >= 1 && next < quorvel::maxRoomSeq / 2);
    if (sameId)
        QCOMPARE(next, 7);
}

// A file cut short, at a line end or inside a line, as an office copying it or a full disk
// may leave it: the waiting events it still holds are kept, and their console id is never
// used again, since the seqs it gave after the cut are unknown.
void RoomOutboxTest::cutFileStartsANewId()
{
    const QUuid first = closedRun(m_path, {"40", "41", "42", "43"});
    QVERIFY(!first.isNull());
    const QByteArray closed = readFile(m_path);
    for (qsizetype cut = 0; cut < closed.size(); ++cut) {
        QVERIFY(writeFile(m_path, closed.left(cut)));
        quorvel::RoomOutbox restarted(m_path);
        QCOMPARE(restarted.open(), QString());
        QVERIFY2(restarted.consoleId() != first, qPrintable(QString::number(cut)));
        const QList<qint64> kept = seqs(restarted);
        QCOMPARE(kept, (QList<qint64>{1, 2, 3, 4}.first(kept.size())));
        QVERIFY(restarted.add(callOf("44"), room).seq > kept.size());
    }
}

// A file written by a newer Quorvel is not this one's to change: it is kept aside as it was.
void RoomOutboxTest::newerFormatIsSetAside()
{
    const QByteArray header = "H 6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90 57 3";
    const QByteArray newer = QCryptographicHash::hash(header, QCryptographicHash::Sha1).toHex().left(8) + ' ' + header
                           + "\nX algo que esta versao nao conhece\n";
    QVERIFY(writeFile(m_path, newer));
    quorvel::RoomOutbox outbox(m_path);
    QCOMPARE(outbox.open(), QString());
    QVERIFY(outbox.consoleId() != QUuid::fromString(QStringLiteral("6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90")));
    QCOMPARE(outbox.add(callOf("42"), room).seq, 1);
    QCOMPARE(readFile(m_path + QStringLiteral(".versao3")), newer);
}

// Two runs from one folder would hand out the same seqs under one id: the second is refused
// the file until the first has closed it.
void RoomOutboxTest::secondRunFromTheSameFolderIsRefused()
{
    auto first = std::make_unique<quorvel::RoomOutbox>(m_path);
    QCOMPARE(first->open(), QString());
    first->add(callOf("42"), room);
    const QByteArray before = readFile(m_path);
    {
        quorvel::RoomOutbox second(m_path);
        const QString refusal = second.open();
        QVERIFY(second.isHeldElsewhere());
        QVERIFY2(refusal.contains(QStringLiteral("Outro Quorvel")), qPrintable(refusal));
    }
    QCOMPARE(readFile(m_path), before);
    first.reset();
    quorvel::RoomOutbox third(m_path);
    QCOMPARE(third.open(), QString());
    QVERIFY(!third.isHeldElsewhere());
    QCOMPARE(seqs(third), QList<qint64>{1});
}

QTEST_GUILESS_MAIN(RoomOutboxTest)
#include "tst_roomoutbox.moc"
