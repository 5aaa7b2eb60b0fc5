/*
 * Runs QueueKeeper on a FakeTransport, a QueueStore in a temporary folder and a FixedClock, and
 * judges it only by the publications the fake records and the lines its log callback appends to
 * m_log. start() builds the keeper, checks its three subscriptions and connects, optionally
 * delivering a retained presence the way a broker does. The keeper only serves once it is active,
 * which tests wait for with QTRY_VERIFY(isActive()). The cases cover refused requests and their
 * counting, answers that carry the sender's correlation data, the retained state, the presence
 * rules by which the keeper takes or yields the room, and the counters' repeat events written to
 * the store's repeats table.
 */
#include "platform/queuekeeper.h"
#include "platform/queuestore.h"

#include "fakes.h"
#include "faketransport.h"
#include "storefile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quorvel::FakeTransport;
using quorvel::KeeperPresence;
using quorvel::QueueRejection;
using quorvel::QueueSender;
using quorvel::RoomRejection;

Q_DECLARE_METATYPE(RoomRejection)

namespace {

const QString room = QStringLiteral("Sala-1");
// Issuing point 1 and counter 2: the role decides which requests a sender may make, and the number
// decides its topics.
const QueueSender issuer{QueueSender::Role::Issuer, 1};
const QueueSender counter{QueueSender::Role::Counter, 2};
// The ids come back in the answers. The same id sent again gets the same answer and no second
// ticket.
const QByteArray issueNormal = R"({"v":1,"id":"a1","pedido":"emitir","categoria":"normal"})";
const QByteArray next = R"({"v":1,"id":"b1","pedido":"proximo"})";

// Counter 2's console's event of `type` for ticket 0001, as it says it: of `saidCounter`.
QByteArray eventOf(quorvel::RoomEventType type, int saidCounter = counter.number)
{
    // A fixed identifier and a fixed timestamp make the three deliveries of one event
    // byte-identical, as repeated QoS 1 deliveries are.
    return quorvel::encodeRoomEvent({QUuid::fromString(QStringLiteral("6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90")), 12, type,
                                     QStringLiteral("0001"), saidCounter, QString(),
                                     QDateTime(QDate(2026, 3, 14), QTime(8, 1), Qt::OffsetFromUTC, -3 * 3600)});
}

} // namespace

// The keeper over a transport the test drives: what it refuses and counts, how it answers,
// the state it keeps retained, and how it yields the room to a keeper already there.
class QueueKeeperTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refused_data();
    void refused();
    void answersTheSenderWithItsCorrelation();
    void stateRetainedAfterEachChange();
    void presence_data();
    void presence();
    void presenceClearedByAnOldWillIsRestored();
    void yieldsToAKeeperStartedWhileAway();
    void leaveClearsOnlyItsOwnPresence();
    void countersEvents_data();
    void countersEvents();
    void servesOnWhenEventsNeverCome();

private:
    void start(const QByteArray &retainedPresence = {});
    // Connected, with the room's retained presence (none when empty) delivered as the broker does.
    void connectWith(const QByteArray &retainedPresence = {});
    QList<FakeTransport::Sent> sentOn(const QString &topic) const;

    quorvel::FixedClock m_clock;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<quorvel::QueueStore> m_store;
    std::unique_ptr<FakeTransport> m_transport;
    std::unique_ptr<quorvel::QueueKeeper> m_keeper;
    QStringList m_log;
    // The compared fields are the second, the host, and the third, the folder. Rows vary these and
    // the start time to decide whether the keeper takes the room.
    const KeeperPresence m_presence{"eu", "servidor", "/srv/sala", QDateTime(QDate(2026, 3, 14), QTime(7, 0))};
};

void QueueKeeperTest::init()
{
    // A fresh folder and store for each test, so counts and the repeats table start from nothing.
    m_dir = std::make_unique<QTemporaryDir>();
    QString error;
    m_store = quorvel::QueueStore::open(m_dir->filePath(quorvel::queueStoreFileName), {}, m_clock, &error);
    QVERIFY2(m_store, qPrintable(error));
    m_transport = std::make_unique<FakeTransport>();
    m_log.clear();
}

void QueueKeeperTest::cleanup()
{
    // The keeper is destroyed first, before the transport and store it was given by reference.
    m_keeper.reset();
    m_transport.reset();
    m_store.reset();
}

void QueueKeeperTest::start(const QByteArray &retainedPresence)
{
    m_keeper = std::make_unique<quorvel::QueueKeeper>(*m_transport, *m_store, m_clock, room, m_presence,
                                                      [this](const QString &line) { m_log << line; },
                                                      std::chrono::milliseconds(50));
    // The requests, the keeper's presence topic and the counters' events must all be subscribed
    // before the connection comes up.
    QVERIFY(m_transport->subscriptions.contains(quorvel::queueRequestFilter(room)));
    QVERIFY(m_transport->subscriptions.contains(quorvel::queueKeeperTopic(room)));
    QVERIFY(m_transport->subscriptions.contains(quorvel::roomTopicFilter(room, quorvel::RoomTopicKind::Events)));
    connectWith(retainedPresence);
}

void QueueKeeperTest::connectWith(const QByteArray &retainedPresence)
{
    m_transport->setConnected(true);
    // An empty retained presence delivers nothing, as a broker does when there is none.
    if (!retainedPresence.isEmpty())
        m_transport->deliver(quorvel::queueKeeperTopic(room), retainedPresence);
}

QList<FakeTransport::Sent> QueueKeeperTest::sentOn(const QString &topic) const
{
    QList<FakeTransport::Sent> sent;
    for (const FakeTransport::Sent &publication : m_transport->sent) {
        if (publication.topic == topic)
            sent << publication;
    }
    return sent;
}

void QueueKeeperTest::refused_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("responseTopic");
    QTest::addColumn<QueueRejection>("reason");

    const QString issuerTopic = quorvel::queueRequestTopic(room, issuer);
    const QString counterTopic = quorvel::queueRequestTopic(room, counter);
    // Each role may make only its own requests: issuing belongs to an issuing point and calling to
    // a counter.
    QTest::newRow("counter issuing") << counterTopic << issueNormal << QString() << QueueRejection::UnknownRequest;
    QTest::newRow("issuing point calling") << issuerTopic << next << QString() << QueueRejection::UnknownRequest;
    // An answer may go only to the sender's own answer topic, never to another counter's or to the
    // state topic.
    QTest::newRow("answer to another counter")
        << counterTopic << next << quorvel::queueAnswerTopic(room, {QueueSender::Role::Counter, 3}) << QueueRejection::WrongAnswerTopic;
    QTest::newRow("answer on the state") << counterTopic << next << quorvel::queueStateTopic(room) << QueueRejection::WrongAnswerTopic;
    // One byte over the limit is enough to be refused.
    QTest::newRow("oversized") << counterTopic << QByteArray(quorvel::maxQueueRequest + 1, ' ') << QString()
                               << QueueRejection::TooLarge;
    QTest::newRow("malformed") << counterTopic << QByteArray("{\"v\":1,") << QString() << QueueRejection::MalformedJson;
    // Counter number 0 on an otherwise well-formed topic is not a sender at all.
    QTest::newRow("counter zero") << "quorvel/sala-1/fila/pedido/guiche/0" << next << QString() << QueueRejection::UnknownTopic;
}

void QueueKeeperTest::refused()
{
    QFETCH(QString, topic);
    QFETCH(QByteArray, payload);
    QFETCH(QString, responseTopic);
    QFETCH(QueueRejection, reason);
    start();
    QTRY_VERIFY(m_keeper->isActive());
    const qsizetype before = m_transport->sent.size();
    const qsizetype logged = m_log.size();
    // Each delivery asks for an answer, with correlation data "c", which a refused request must
    // not get.
    for (int i = 0; i < 3; ++i)
        m_transport->deliver(topic, payload, {responseTopic, "c"});
    // Refused requests publish nothing, not even a reply.
    QCOMPARE(m_transport->sent.size(), before);
    QCOMPARE(m_keeper->refusals(reason), 3);
    // The first is told at once, the others only counted.
    QCOMPARE(m_log.size(), logged + 1);
    QVERIFY2(m_log.last().contains(quorvel::queueRejectionName(reason)), qPrintable(m_log.last()));
}

void QueueKeeperTest::answersTheSenderWithItsCorrelation()
{
    start();
    // Nothing is answered before the room's presence is known.
    m_transport->deliver(quorvel::queueRequestTopic(room, issuer), issueNormal);
    QVERIFY(sentOn(quorvel::queueAnswerTopic(room, issuer)).isEmpty());
    QTRY_VERIFY(m_keeper->isActive());
    const QString answerTopic = quorvel::queueAnswerTopic(room, issuer);
    // The correlation bytes are echoed on the answer (below), but the response topic is not.
    m_transport->deliver(quorvel::queueRequestTopic(room, issuer), issueNormal, {answerTopic, "\x01\x02"});
    m_transport->deliver(quorvel::queueRequestTopic(room, issuer), issueNormal);
    const QList<FakeTransport::Sent> answers = sentOn(answerTopic);
    QCOMPARE(answers.size(), 2);
    // Answers are not retained, unlike the state.
    QVERIFY(!answers[0].retain);
    QCOMPARE(answers[0].properties.correlationData, QByteArray("\x01\x02"));
    QVERIFY(answers[0].properties.responseTopic.isEmpty());
    const auto answer = quorvel::decodeQueueAnswer(answers[0].payload);
    QVERIFY(answer);
    QCOMPARE(answer->id, "a1");
    QCOMPARE(answer->ticket, 1);
    // The same request again: the same answer, no second ticket.
    QCOMPARE(answers[1].payload, answers[0].payload);
    // The second request had no correlation data, so its answer has none.
    QVERIFY(answers[1].properties.correlationData.isEmpty());
}

void QueueKeeperTest::stateRetainedAfterEachChange()
{
    start();
    QTRY_VERIFY(m_keeper->isActive());
    const QString stateTopic = quorvel::queueStateTopic(room);
    // One state is published on becoming active, before any request.
    QCOMPARE(sentOn(stateTopic).size(), 1);
    m_transport->deliver(quorvel::queueRequestTopic(room, issuer), issueNormal);
    m_transport->deliver(quorvel::queueRequestTopic(room, issuer), issueNormal); // repeated: no change
    // Only the first issue changed the queue, so only one more state.
    QCOMPARE(sentOn(stateTopic).size(), 2);
    const auto state = quorvel::decodeQueueState(sentOn(stateTopic).last().payload);
    QVERIFY(state);
    QVERIFY(sentOn(stateTopic).last().retain);
    QCOMPARE(state->waiting.total(), 1);
    QCOMPARE(state->lastIssued, 1);
    m_transport->deliver(quorvel::queueRequestTopic(room, counter), next);
    // The counter's next call moves lastCalled to the one ticket issued.
    QCOMPARE(quorvel::decodeQueueState(sentOn(stateTopic).last().payload)->lastCalled, 1);
    // The day's change is published without a request.
    m_clock.time = m_clock.time.addDays(1);
    // Called directly after the clock moves a day ahead; the new day is published without any
    // request.
    m_keeper->checkDay();
    QCOMPARE(quorvel::decodeQueueState(sentOn(stateTopic).last().payload)->day, "2026-03-15");
    // A new connection (a broker restarted, maybe without its retained messages) has both again.
    const qsizetype states = sentOn(stateTopic).size();
    const qsizetype presences = sentOn(quorvel::queueKeeperTopic(room)).size();
    m_transport->setConnected(false);
    m_transport->setConnected(true);
    // Right after reconnecting the keeper is inactive until presence is decided again, then it
    // publishes state and presence once more.
    QVERIFY(!m_keeper->isActive());
    QTRY_VERIFY(m_keeper->isActive());
    QCOMPARE(sentOn(stateTopic).size(), states + 1);
    QCOMPARE(sentOn(quorvel::queueKeeperTopic(room)).size(), presences + 1);
}

void QueueKeeperTest::presence_data()
{
    QTest::addColumn<QByteArray>("retained");
    QTest::addColumn<bool>("starts");
    // No presence, or one that cannot be read, lets the keeper take the room.
    QTest::newRow("none") << QByteArray() << true;
    QTest::newRow("unreadable") << QByteArray("x") << true;
    // The same host and folder with an earlier start is taken for a killed run of this keeper and
    // replaced.
    QTest::newRow("a killed run of this folder")
        << quorvel::encodeKeeperPresence({"antes", m_presence.host, m_presence.folder, m_presence.since.addDays(-1)}) << true;
    // A presence with another folder or another host makes the keeper stand aside.
    QTest::newRow("another folder")
        << quorvel::encodeKeeperPresence({"outra", m_presence.host, "/srv/outra", m_presence.since}) << false;
    QTest::newRow("another machine")
        << quorvel::encodeKeeperPresence({"outra", "balcao", m_presence.folder, m_presence.since}) << false;
}

void QueueKeeperTest::presence()
{
    QFETCH(QByteArray, retained);
    QFETCH(bool, starts);
    start(retained);
    // Three times the 50 ms given to the keeper, enough for a decision either way.
    QTest::qWait(150);
    QCOMPARE(m_keeper->isActive(), starts);
    const QList<FakeTransport::Sent> presence = sentOn(quorvel::queueKeeperTopic(room));
    QCOMPARE(presence.size(), starts ? 1 : 0);
    if (starts) {
        QVERIFY(presence[0].retain);
        // The published presence is exactly this keeper's own.
        QCOMPARE(quorvel::decodeKeeperPresence(presence[0].payload), m_presence);
    } else {
        QCOMPARE(m_log.size(), 0); // the program tells why, from the signal
    }
}

void QueueKeeperTest::presenceClearedByAnOldWillIsRestored()
{
    start();
    QTRY_VERIFY(m_keeper->isActive());
    // An empty retained payload clears the presence; the active keeper publishes its own again,
    // making two.
    m_transport->deliver(quorvel::queueKeeperTopic(room), QByteArray());
    QCOMPARE(sentOn(quorvel::queueKeeperTopic(room)).size(), 2);
    // Its own presence coming back changes nothing; another's stops it.
    m_transport->deliver(quorvel::queueKeeperTopic(room), quorvel::encodeKeeperPresence(m_presence));
    // The spy is made after its own presence came back, so only the foreign presence below can
    // count.
    QSignalSpy superseded(m_keeper.get(), &quorvel::QueueKeeper::superseded);
    QVERIFY(superseded.isEmpty());
    m_transport->deliver(quorvel::queueKeeperTopic(room),
                         quorvel::encodeKeeperPresence({"outra", "balcao", "/srv/sala", m_presence.since}));
    QCOMPARE(superseded.size(), 1);
    QVERIFY(!m_keeper->isActive());
    const qsizetype before = m_transport->sent.size();
    m_transport->deliver(quorvel::queueRequestTopic(room, issuer), issueNormal);
    // A superseded keeper answers nothing.
    QCOMPARE(m_transport->sent.size(), before);
}

void QueueKeeperTest::yieldsToAKeeperStartedWhileAway()
{
    start();
    QTRY_VERIFY(m_keeper->isActive());
    QSignalSpy superseded(m_keeper.get(), &quorvel::QueueKeeper::superseded);
    const qsizetype presences = sentOn(quorvel::queueKeeperTopic(room)).size();
    m_transport->setConnected(false);
    // A presence started 60 s after this keeper's, met on reconnecting, makes it yield without
    // publishing its own.
    connectWith(quorvel::encodeKeeperPresence({"outra", "balcao", "/srv/sala", m_presence.since.addSecs(60)}));
    QCOMPARE(superseded.size(), 1);
    QVERIFY(superseded.first().first().toString().startsWith("Outra fila assumiu"));
    QCOMPARE(sentOn(quorvel::queueKeeperTopic(room)).size(), presences);
}

void QueueKeeperTest::leaveClearsOnlyItsOwnPresence()
{
    // A keeper that never became active has no presence of its own to clear, so leave() publishes
    // nothing and still emits left.
    start(quorvel::encodeKeeperPresence({"outra", "balcao", "/srv/sala", m_presence.since}));
    QSignalSpy left(m_keeper.get(), &quorvel::QueueKeeper::left);
    m_keeper->leave();
    QTRY_COMPARE(left.size(), 1);
    QVERIFY(sentOn(quorvel::queueKeeperTopic(room)).isEmpty());

    // init() again gives a fresh folder, store and transport for the second half.
    init();
    start();
    QTRY_VERIFY(m_keeper->isActive());
    QSignalSpy ownLeft(m_keeper.get(), &quorvel::QueueKeeper::left);
    m_keeper->leave();
    const QList<FakeTransport::Sent> presence = sentOn(quorvel::queueKeeperTopic(room));
    QCOMPARE(presence.size(), 2);
    QVERIFY(presence.last().payload.isEmpty());
    QVERIFY(presence.last().retain);
    // left waits for the transport to acknowledge the empty, retained presence by its token.
    emit m_transport->acknowledged(presence.last().token);
    QCOMPARE(ownLeft.size(), 1);
}

void QueueKeeperTest::countersEvents_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("ignoredAs"); // a RoomRejection, or -1

    using quorvel::RoomEventType;
    // A repeat is stored once although it is delivered three times; a call is not stored as a
    // repeat.
    QTest::newRow("repeat") << eventOf(RoomEventType::Repeat) << 1 << -1;
    QTest::newRow("call") << eventOf(RoomEventType::Call) << 0 << -1;
    // Counter 3 named in an event on counter 2's topic is refused as a mismatch.
    QTest::newRow("another counter's, forged") << eventOf(RoomEventType::Repeat, 3) << 0 << int(RoomRejection::CounterMismatch);
    QTest::newRow("garbage") << QByteArray("\x01repeticao 0001") << 0 << int(RoomRejection::MalformedJson);
}

// What counter 2's console says of ticket 1 once it has called it, delivered three times, as
// QoS 1 may: a repeat kept once, anything else kept never, and the log told once of a bad one.
void QueueKeeperTest::countersEvents()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, kept);
    QFETCH(int, ignoredAs);
    start();
    QTRY_VERIFY(m_keeper->isActive());
    // Ticket 1 is issued and called by counter 2, so its repeat refers to a called ticket.
    m_transport->deliver(quorvel::queueRequestTopic(room, issuer), issueNormal);
    m_transport->deliver(quorvel::queueRequestTopic(room, counter), next);
    const qsizetype sent = m_transport->sent.size();
    const qsizetype logged = m_log.size();
    for (int i = 0; i < 3; ++i)
        m_transport->deliver(quorvel::roomTopic(room, counter.number, quorvel::RoomTopicKind::Events), payload);
    // Reads the store file itself and counts the rows of the repeats table.
    QCOMPARE(quorvel::test::onStoreFile(m_dir->filePath(quorvel::queueStoreFileName), "SELECT count(*) FROM repeats"),
             QStringList{QString::number(kept)});
    QCOMPARE(m_transport->sent.size(), sent); // events are not answered
    // The events topic is known, so none of these counts as an unknown topic.
    QCOMPARE(m_keeper->refusals(QueueRejection::UnknownTopic), 0);
    if (ignoredAs < 0) {
        QCOMPARE(m_log.size(), logged);
        return;
    }
    // All three deliveries are counted, and the log is told only once.
    QCOMPARE(m_keeper->ignoredEvents(RoomRejection(ignoredAs)), 3);
    QCOMPARE(m_log.size(), logged + 1);
    QVERIFY2(m_log.last().contains(quorvel::roomRejectionName(RoomRejection(ignoredAs))), qPrintable(m_log.last()));
}

// A broker whose ACL predates the repeats lets the keeper subscribe to the counters' events
// and never delivers one: told once, after a few calls, and the queue is served all the same.
void QueueKeeperTest::servesOnWhenEventsNeverCome()
{
    start();
    QTRY_VERIFY(m_keeper->isActive());
    const qsizetype logged = m_log.size();
    // Each round issues and calls with new ids, so each is a real change. The log line comes once,
    // at the third call, and not again.
    for (int i = 1; i <= 6; ++i) {
        m_transport->deliver(quorvel::queueRequestTopic(room, issuer),
                             QStringLiteral(R"({"v":1,"id":"e%1","pedido":"emitir","categoria":"normal"})").arg(i).toUtf8());
        m_transport->deliver(quorvel::queueRequestTopic(room, counter),
                             QStringLiteral(R"({"v":1,"id":"p%1","pedido":"proximo"})").arg(i).toUtf8());
        QCOMPARE(m_log.size(), logged + (i >= 3 ? 1 : 0));
    }
    QVERIFY2(m_log.last().contains("configurar-servidor.sh"), qPrintable(m_log.last()));
    // Every call is answered all the same.
    QCOMPARE(sentOn(quorvel::queueAnswerTopic(room, counter)).size(), 6);
}

QTEST_GUILESS_MAIN(QueueKeeperTest)
#include "tst_queuekeeper.moc"
