#include "core/roomoutbox.h"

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
    QCOMPARE(first.topic, QStringLiteral("quorvel/Sala-1/guiche/3/eventos"));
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
    quorvel::RoomOutbox::Entry last;
    {
        quorvel::RoomOutbox outbox(m_path);
        QCOMPARE(outbox.open(), QString());
        outbox.add(callOf("40"), room);
        outbox.add(callOf("41"), room);
        whole = readFile(m_path);
        last = outbox.add(callOf("42"), room);
    }
    const QByteArray withLast = readFile(m_path);
    QVERIFY(withLast.startsWith(whole));
    for (qsizetype cut = whole.size(); cut < withLast.size(); ++cut) {
        QVERIFY(writeFile(m_path, withLast.left(cut)));
        quorvel::RoomOutbox restarted(m_path);
        QCOMPARE(restarted.open(), QString());
        QCOMPARE(seqs(restarted), (QList<qint64>{1, 2}));
        QCOMPARE(restarted.droppedLines(), cut > whole.size() ? 1 : 0);
        // The torn event was never handed out, so its seq is given again.
        QCOMPARE(restarted.add(callOf("43"), room).seq, 3);
        quorvel::RoomOutbox again(m_path);
        QCOMPARE(again.open(), QString());
        QCOMPARE(seqs(again), (QList<qint64>{1, 2, 3}));
        QCOMPARE(again.pending().back().payload.contains("\"43\""), true);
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
    const quorvel::RoomOutbox::Entry state{2, "quorvel/Sala-1/guiche/3/estado", R"({"chamadas":[],"guiche":3})"};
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
        outbox.keepState({entry.seq, "quorvel/Sala-1/guiche/3/estado", "{}"});
        outbox.acknowledge(entry.seq);
    }
    QVERIFY2(QFileInfo(m_path).size() < 128 * 1024, qPrintable(QString::number(QFileInfo(m_path).size())));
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
    quorvel::RoomOutbox restarted(m_path);
    QCOMPARE(restarted.open(), QString());
    QCOMPARE(restarted.consoleId(), outbox.consoleId());
    QCOMPARE(restarted.pending().size(), std::size_t(3));
    QCOMPARE(restarted.add(callOf("43"), room).seq, 5);
}

QTEST_GUILESS_MAIN(RoomOutboxTest)
#include "tst_roomoutbox.moc"
