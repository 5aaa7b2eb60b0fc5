/*
 * Checks the queue messages under quorvel/<room>/fila: how topic strings are built and read back,
 * and how requests, answers, the queue state and the keeper's presence become JSON payloads and
 * back. Each round trip must return a value equal to the one encoded. Decoding a request takes the
 * sender as well as the payload, so which requests are allowed depends on whether a counter or an
 * issuing point sent them. A bad request decodes to a QueueRejection giving its reason, while a
 * bad answer decodes to no value at all.
 */
#include "core/queuemessage.h"

#include <QTest>

using namespace quorvel;

// Lets these types be QTest data columns.
Q_DECLARE_METATYPE(QueueRejection)
Q_DECLARE_METATYPE(QueueSender::Role)

// The queue's messages: topics, and requests read as the keeper must read anything that
// reaches it, from a careless integrator or an attacker.
class QueueMessageTest : public QObject {
    Q_OBJECT
private slots:
    void topics();
    void requestTopics_data();
    void requestTopics();
    void requestsRoundTrip();
    void badRequests_data();
    void badRequests();
    void answersRoundTrip();
    void stateRoundTrip();
    void keeperReadsNothingOdd_data();
    void keeperReadsNothingOdd();
};

namespace {
// Counter 3 and issuing point 1 are the senders used in the decoding tests; their numbers show up
// in the topics expected below.
const QueueSender counter3{QueueSender::Role::Counter, 3};
const QueueSender issuer1{QueueSender::Role::Issuer, 1};
// A fixed time with a -03:00 offset, so round trips also check that the offset is kept.
const QDateTime issuedAt(QDate(2026, 12, 13), QTime(9, 41, 7), Qt::OffsetFromUTC, -3 * 3600);
} // namespace

void QueueMessageTest::topics()
{
    // The room name is lowercased in every topic, so Sala1, sala1 and SALA1 give the same topics.
    QCOMPARE(queueRequestTopic("Sala1", counter3), "quorvel/sala1/fila/pedido/guiche/3");
    QCOMPARE(queueAnswerTopic("sala1", issuer1), "quorvel/sala1/fila/resposta/emissor/1");
    // One + wildcard for the sender kind and one for its number make the filter match every
    // request topic of the room.
    QCOMPARE(queueRequestFilter("SALA1"), "quorvel/sala1/fila/pedido/+/+");
    QCOMPARE(queueStateTopic("sala1"), "quorvel/sala1/fila/estado");
    QCOMPARE(queueKeeperTopic("sala1"), "quorvel/sala1/fila/guardiao");
}

void QueueMessageTest::requestTopics_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QueueSender::Role>("role");
    QTest::addColumn<int>("number");
    const auto counter = QueueSender::Role::Counter, issuer = QueueSender::Role::Issuer;
    // Only request-level topics of the given room, with a known sender kind and a number from 1 to
    // 99, are read; role and number are compared only on valid rows.
    QTest::newRow("a counter") << "quorvel/sala1/fila/pedido/guiche/3" << true << counter << 3;
    QTest::newRow("an issuing point") << "quorvel/sala1/fila/pedido/emissor/2" << true << issuer << 2;
    QTest::newRow("the last counter") << "quorvel/sala1/fila/pedido/guiche/99" << true << counter << 99;
    QTest::newRow("counter out of range") << "quorvel/sala1/fila/pedido/guiche/100" << false << counter << 0;
    QTest::newRow("counter zero") << "quorvel/sala1/fila/pedido/guiche/0" << false << counter << 0;
    // 03 is refused though it means 3, so each sender has a single topic spelling.
    QTest::newRow("leading zero") << "quorvel/sala1/fila/pedido/guiche/03" << false << counter << 0;
    QTest::newRow("another room") << "quorvel/sala2/fila/pedido/guiche/3" << false << counter << 0;
    QTest::newRow("an answer topic") << "quorvel/sala1/fila/resposta/guiche/3" << false << counter << 0;
    QTest::newRow("unknown sender") << "quorvel/sala1/fila/pedido/painel/1" << false << counter << 0;
    QTest::newRow("a level too many") << "quorvel/sala1/fila/pedido/guiche/3/x" << false << counter << 0;
    QTest::newRow("negative") << "quorvel/sala1/fila/pedido/guiche/-1" << false << counter << 0;
}

void QueueMessageTest::requestTopics()
{
    QFETCH(QString, topic);
    QFETCH(bool, valid);
    QFETCH(QueueSender::Role, role);
    QFETCH(int, number);
    // The room is passed in, so a request topic of another room is refused.
    const auto sender = parseQueueRequestTopic("sala1", topic);
    QCOMPARE(sender.has_value(), valid);
    if (valid)
        QCOMPARE(*sender, (QueueSender{role, number}));
}

void QueueMessageTest::requestsRoundTrip()
{
    // Each request is decoded with a sender allowed to send it: the issue request with an issuing
    // point, the others with a counter.
    const QueueRequest issue{"e-1", QueueRequestType::Issue, TicketKind::Over80, 0};
    QCOMPARE(std::get<QueueRequest>(decodeQueueRequest(encodeQueueRequest(issue), issuer1)), issue);
    const QueueRequest next{"g3-7", QueueRequestType::Next, TicketKind::Normal, 0};
    QCOMPARE(std::get<QueueRequest>(decodeQueueRequest(encodeQueueRequest(next), counter3)), next);
    // 9999 is the highest ticket number accepted.
    const QueueRequest called{"g3-8", QueueRequestType::Called, TicketKind::Normal, 9999};
    QCOMPARE(std::get<QueueRequest>(decodeQueueRequest(encodeQueueRequest(called), counter3)), called);
    // What an integrator types by hand, without a version: read as the first.
    QCOMPARE(std::get<QueueRequest>(decodeQueueRequest(R"({"id":"x","pedido":"emitir","categoria":"preferencial"})", issuer1)).kind,
             TicketKind::Preferential);
}

void QueueMessageTest::badRequests_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("fromIssuer");
    QTest::addColumn<QueueRejection>("rejection");
    // A well-formed JSON object padded past 2,000 bytes is still refused for its size.
    QTest::newRow("too large") << QByteArray(R"({"id":"x","pedido":"proximo","lixo":")") + QByteArray(2000, 'a') + "\"}" << false
                               << QueueRejection::TooLarge;
    QTest::newRow("not JSON") << QByteArray("proximo") << false << QueueRejection::MalformedJson;
    // The payload must be a JSON object; an array or nothing at all counts as malformed.
    QTest::newRow("an array") << QByteArray("[1,2]") << false << QueueRejection::MalformedJson;
    QTest::newRow("empty") << QByteArray() << false << QueueRejection::MalformedJson;
    // v must be a number, and a version higher than the reader's is refused with its own reason.
    QTest::newRow("version not a number") << QByteArray(R"({"v":"1","id":"x","pedido":"proximo"})") << false << QueueRejection::BadVersion;
    QTest::newRow("newer version") << QByteArray(R"({"v":2,"id":"x","pedido":"proximo"})") << false << QueueRejection::NewerVersion;
    QTest::newRow("no id") << QByteArray(R"({"pedido":"proximo"})") << false << QueueRejection::BadId;
    QTest::newRow("id a number") << QByteArray(R"({"id":7,"pedido":"proximo"})") << false << QueueRejection::BadId;
    QTest::newRow("id with a line break") << QByteArray(R"({"id":"a\nb","pedido":"proximo"})") << false << QueueRejection::BadId;
    // An id of 65 characters is refused as too long.
    QTest::newRow("id too long") << QByteArray(R"({"id":")") + QByteArray(65, 'i') + R"(","pedido":"proximo"})" << false
                                 << QueueRejection::BadId;
    QTest::newRow("unknown request") << QByteArray(R"({"id":"x","pedido":"apagar"})") << false << QueueRejection::UnknownRequest;
    // A request type outside the sender's role is refused as unknown: counters cannot issue and
    // issuing points cannot call.
    QTest::newRow("a counter issuing") << QByteArray(R"({"id":"x","pedido":"emitir","categoria":"normal"})") << false
                                       << QueueRejection::UnknownRequest;
    QTest::newRow("an issuer calling") << QByteArray(R"({"id":"x","pedido":"proximo"})") << true << QueueRejection::UnknownRequest;
    QTest::newRow("kind that does not exist") << QByteArray(R"({"id":"x","pedido":"emitir","categoria":"vip"})") << true
                                              << QueueRejection::UnknownKind;
    // Kind names are matched exactly, so a capitalised name is refused.
    QTest::newRow("kind in capitals") << QByteArray(R"({"id":"x","pedido":"emitir","categoria":"Normal"})") << true
                                      << QueueRejection::UnknownKind;
    QTest::newRow("no kind") << QByteArray(R"({"id":"x","pedido":"emitir"})") << true << QueueRejection::UnknownKind;
    // The ticket must be a whole JSON number from 1 to 9999; zero, 10000, a string and a fraction
    // are each refused.
    QTest::newRow("ticket zero") << QByteArray(R"({"id":"x","pedido":"chamada","senha":0})") << false << QueueRejection::BadTicket;
    QTest::newRow("ticket 10000") << QByteArray(R"({"id":"x","pedido":"chamada","senha":10000})") << false << QueueRejection::BadTicket;
    QTest::newRow("ticket as text") << QByteArray(R"({"id":"x","pedido":"chamada","senha":"42"})") << false << QueueRejection::BadTicket;
    QTest::newRow("ticket a fraction") << QByteArray(R"({"id":"x","pedido":"chamada","senha":4.5})") << false << QueueRejection::BadTicket;
}

void QueueMessageTest::badRequests()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, fromIssuer);
    QFETCH(QueueRejection, rejection);
    const auto decoded = decodeQueueRequest(payload, fromIssuer ? issuer1 : counter3);
    QVERIFY(std::holds_alternative<QueueRejection>(decoded));
    QCOMPARE(std::get<QueueRejection>(decoded), rejection);
    // Every rejection must also have a name.
    QVERIFY(!queueRejectionName(rejection).isEmpty());
}

void QueueMessageTest::answersRoundTrip()
{
    // The issued answer carries its time; the other two leave it empty, and the full-day answer
    // also carries a message.
    const QueueAnswer issued{"e-1", QueueOutcome::Ok, 42, TicketKind::Preferential, issuedAt, "2026-12-13", 3, 0, {}};
    QCOMPARE(decodeQueueAnswer(encodeQueueAnswer(issued)), issued);
    const QueueAnswer typed{"g-2", QueueOutcome::Ok, 7, TicketKind::Normal, {}, "2026-12-13", 0, 2, {}};
    QCOMPARE(decodeQueueAnswer(encodeQueueAnswer(typed)), typed);
    const QueueAnswer full{"e-3", QueueOutcome::DayFull, 0, TicketKind::Normal, {}, "2026-12-13", 0, 0, "Acabaram as senhas de hoje."};
    QCOMPARE(decodeQueueAnswer(encodeQueueAnswer(full)), full);
}

void QueueMessageTest::stateRoundTrip()
{
    QueueState state{"2026-12-13", true, {TicketKind::Normal, TicketKind::Over80}, {}, 45, 40, issuedAt};
    // The waiting counts per kind are set after construction and must survive the round trip.
    state.waiting[TicketKind::Normal] = 4;
    state.waiting[TicketKind::Over80] = 1;
    QCOMPARE(decodeQueueState(encodeQueueState(state)), state);
    const KeeperPresence presence{"a1b2", "servidor", "/opt/quorvel", issuedAt};
    QCOMPARE(decodeKeeperPresence(encodeKeeperPresence(presence)), presence);
    QCOMPARE(decodeKeeperPresence({}), std::nullopt); // cleared: no keeper
}

void QueueMessageTest::keeperReadsNothingOdd_data()
{
    QTest::addColumn<QByteArray>("payload");
    // Each payload below is an answer the decoder refuses whole: a newer version, an unknown
    // outcome, ok without a ticket or with one past 9999, an issue time without its offset, or a
    // counter number of 100.
    QTest::newRow("newer answer") << QByteArray(R"({"v":2,"id":"x","resultado":"vazia"})");
    QTest::newRow("unknown outcome") << QByteArray(R"({"id":"x","resultado":"talvez"})");
    QTest::newRow("ok without a ticket") << QByteArray(R"({"id":"x","resultado":"ok","categoria":"normal","aFrente":0})");
    QTest::newRow("ticket past the last") << QByteArray(R"({"id":"x","resultado":"ok","senha":10000,"categoria":"normal","aFrente":0})");
    QTest::newRow("issued without an offset")
        << QByteArray(R"({"id":"x","resultado":"ok","senha":1,"categoria":"normal","aFrente":0,"emitida":"2026-12-13T09:00:00"})");
    QTest::newRow("called by counter 100")
        << QByteArray(R"({"id":"x","resultado":"ok","senha":1,"categoria":"normal","aFrente":0,"chamadaPor":100})");
}

void QueueMessageTest::keeperReadsNothingOdd()
{
    QFETCH(QByteArray, payload);
    QCOMPARE(decodeQueueAnswer(payload), std::nullopt);
}

QTEST_GUILESS_MAIN(QueueMessageTest)
#include "tst_queuemessage.moc"
