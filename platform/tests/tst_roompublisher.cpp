/*
 * Tests RoomPublisher against a FakeTransport, which records every publish and lets a test switch
 * the connection or emit acknowledged and refused. The publisher writes through a RoomOutbox file
 * in a fresh temporary folder for each test. summary decodes what was sent back into seq and
 * ticket for events, and ticket lists for states, so whole sequences can be compared in order. The
 * tests cover sending while connected, holding events until a connection exists, resending after a
 * reconnect, refusals, a restart over the same outbox file, and an outbox that cannot open.
 */
#include "faketransport.h"

#include "platform/roompublisher.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Mixed case on purpose: the topics come out in lower case.
const QString room = QStringLiteral("Sala-1");
// A fixed time keeps the payloads the same on every run.
const QDateTime time0(QDate(2026, 12, 12), QTime(14, 3, 9), Qt::OffsetFromUTC, -3 * 3600);

// What went out, as "E<seq>:<ticket>" for events and "S:<tickets>" for states.
QStringList summary(const quorvel::FakeTransport &transport)
{
    // Retained messages are decoded as counter states and all other messages as events, using the
    // same 3 each publisher here is built with. A payload that fails to decode throws from
    // std::get, which fails the test.
    QStringList out;
    for (const quorvel::FakeTransport::Sent &s : transport.sent) {
        if (s.retain) {
            const auto state = std::get<quorvel::CounterState>(quorvel::decodeCounterState(s.payload, 3));
            QStringList tickets;
            for (const auto &call : state.calls)
                tickets << call.ticket;
            out << "S:" + tickets.join(u',');
        } else {
            const auto event = std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(s.payload, 3));
            out << QStringLiteral("E%1:%2").arg(event.seq).arg(event.ticket);
        }
    }
    return out;
}

} // namespace

// A console's publishing: in order, again after every reconnect until acknowledged, and
// across a restart of the console.
class RoomPublisherTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void connectedEachEventGoesOutWithTheState();
    void disconnectedEventsGoOutInOrderOnConnect();
    void whatWasNotAcknowledgedIsSentAgain();
    void refusedEventsLeaveTheOutboxAndAreToldOnce();
    void restartSendsWhatWaitedAndKeepsTheCountersCalls();
    void clientNameIsMadeAcceptable();
    void anOutboxThatCannotBeWrittenIsTold();

private:
    void publish(quorvel::RoomPublisher &publisher, quorvel::RoomEventType type, const QString &ticket);

    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<quorvel::RoomOutbox> m_outbox;
    quorvel::FakeTransport m_transport;
};

void RoomPublisherTest::init()
{
    m_outbox.reset(); // closed in the folder it was opened in
    m_folder = std::make_unique<QTemporaryDir>();
    m_outbox = std::make_unique<quorvel::RoomOutbox>(m_folder->filePath(quorvel::roomOutboxFileName));
    QCOMPARE(m_outbox->open(), QString());
    m_transport.sent.clear();
    // The transport outlives each test, so its record and connection are reset here.
    m_transport.setConnected(false);
}

void RoomPublisherTest::publish(quorvel::RoomPublisher &publisher, quorvel::RoomEventType type, const QString &ticket)
{
    publisher.publish(type, ticket, QString(), time0);
}

void RoomPublisherTest::connectedEachEventGoesOutWithTheState()
{
    m_transport.setConnected(true);
    quorvel::RoomPublisher publisher(m_transport, *m_outbox, room, 3);
    publish(publisher, quorvel::RoomEventType::Call, "41");
    publish(publisher, quorvel::RoomEventType::Call, "42");
    publish(publisher, quorvel::RoomEventType::Cancel, "42");
    // Each event is followed by the counter's state, with the latest call first. Cancelling 42
    // leaves only 41.
    QCOMPARE(summary(m_transport), (QStringList{"E1:41", "S:41", "E2:42", "S:42,41", "E3:42", "S:41"}));
    QCOMPARE(m_transport.sent[0].topic, QStringLiteral("quorvel/sala-1/guiche/3/eventos"));
    QCOMPARE(m_transport.sent[1].topic, QStringLiteral("quorvel/sala-1/guiche/3/estado"));
    // An event's token is its seq, which is the value acknowledged carries back.
    QCOMPARE(m_transport.sent[0].token, 1);
    for (qint64 seq : {1, 2, 3})
        emit m_transport.acknowledged(seq);
    // Acknowledging all three events empties the outbox.
    QVERIFY(m_outbox->pending().empty());
}

void RoomPublisherTest::disconnectedEventsGoOutInOrderOnConnect()
{
    quorvel::RoomPublisher publisher(m_transport, *m_outbox, room, 3);
    publish(publisher, quorvel::RoomEventType::Call, "41");
    publish(publisher, quorvel::RoomEventType::Call, "42");
    publish(publisher, quorvel::RoomEventType::Repeat, "41");
    QVERIFY(m_transport.sent.isEmpty());
    m_transport.setConnected(true);
    // Nothing goes out while disconnected. On connect the held events go out in order, followed by
    // a single state in which the repeated 41 comes first.
    QCOMPARE(summary(m_transport), (QStringList{"E1:41", "E2:42", "E3:41", "S:41,42"}));
}

void RoomPublisherTest::whatWasNotAcknowledgedIsSentAgain()
{
    m_transport.setConnected(true);
    quorvel::RoomPublisher publisher(m_transport, *m_outbox, room, 3);
    for (const char *ticket : {"41", "42", "43"})
        publish(publisher, quorvel::RoomEventType::Call, ticket);
    // Only event 2 is acknowledged. A state's acknowledgement of 0 must not remove any event.
    emit m_transport.acknowledged(2);
    emit m_transport.acknowledged(0); // a state's
    m_transport.setConnected(false);
    m_transport.sent.clear();
    m_transport.setConnected(true);
    // After reconnecting, the unacknowledged events 1 and 3 are sent again in order, followed by
    // the current state.
    QCOMPARE(summary(m_transport), (QStringList{"E1:41", "E3:43", "S:43,42,41"}));
}

void RoomPublisherTest::refusedEventsLeaveTheOutboxAndAreToldOnce()
{
    m_transport.setConnected(true);
    quorvel::RoomPublisher publisher(m_transport, *m_outbox, room, 3);
    QSignalSpy problems(&publisher, &quorvel::RoomPublisher::problem);
    publish(publisher, quorvel::RoomEventType::Call, "41");
    publish(publisher, quorvel::RoomEventType::Call, "42");
    // Refusal removes both events from the outbox, but the problem is reported only once.
    emit m_transport.refused(1);
    emit m_transport.refused(2);
    QVERIFY(m_outbox->pending().empty());
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems[0][0].toString().contains(QStringLiteral("recusou")));
}

// The first publisher goes away without ever connecting. The outbox is closed and reopened from
// the same file, and the new publisher must send the held events, rebuild the counter's calls, and
// continue with seq 3.
void RoomPublisherTest::restartSendsWhatWaitedAndKeepsTheCountersCalls()
{
    {
        quorvel::RoomPublisher before(m_transport, *m_outbox, room, 3);
        publish(before, quorvel::RoomEventType::Call, "41");
        publish(before, quorvel::RoomEventType::Call, "42");
    }
    m_outbox->close();
    quorvel::RoomOutbox reopened(m_folder->filePath(quorvel::roomOutboxFileName));
    QCOMPARE(reopened.open(), QString());
    m_transport.setConnected(true);
    quorvel::RoomPublisher after(m_transport, reopened, room, 3);
    QCOMPARE(summary(m_transport), (QStringList{"E1:41", "E2:42", "S:42,41"}));
    publish(after, quorvel::RoomEventType::Call, "43");
    QCOMPARE(summary(m_transport).mid(3), (QStringList{"E3:43", "S:43,42,41"}));
}

void RoomPublisherTest::clientNameIsMadeAcceptable()
{
    m_transport.setConnected(true);
    quorvel::RoomPublisher publisher(m_transport, *m_outbox, room, 3);
    publisher.publish(quorvel::RoomEventType::Call, "42", QStringLiteral("ANA\tMARIA DA CONCEIÇÃO SILVA"), time0);
    const auto event = std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(m_transport.sent[0].payload, 3));
    // The tab is dropped, not replaced by a space, and the result is cut to 20 characters.
    QCOMPARE(event.client, QStringLiteral("ANAMARIA DA CONCEIÇÃ"));
}

void RoomPublisherTest::anOutboxThatCannotBeWrittenIsTold()
{
    QVERIFY(QDir().mkdir(m_folder->filePath("arquivo")));
    // A directory stands where the outbox file should be, so open fails with a message.
    quorvel::RoomOutbox nowhere(m_folder->filePath("arquivo"));
    QVERIFY(!nowhere.open().isEmpty());
    quorvel::RoomPublisher publisher(m_transport, nowhere, room, 3);
    QSignalSpy told(&publisher, &quorvel::RoomPublisher::problem);
    publish(publisher, quorvel::RoomEventType::Call, "41");
    publish(publisher, quorvel::RoomEventType::Call, "42");
    QCOMPARE(told.size(), 0); // open() already said it, to whoever opened the outbox
    m_transport.setConnected(true);
    // The events still go out in order on connect.
    QCOMPARE(summary(m_transport), (QStringList{"E1:41", "E2:42", "S:42,41"}));
}

QTEST_GUILESS_MAIN(RoomPublisherTest)
#include "tst_roompublisher.moc"
