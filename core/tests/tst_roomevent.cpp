/*
 * Tests the wire format of the room's messages. Topics name a room, a counter and a message kind.
 * Events and counter states travel as JSON with a version field, and set rules turn a payload away
 * with a specific rejection. The file also tests the check and clean-up of client names and the
 * written form of times. Each decode is given the counter of the topic the payload came on, 3
 * throughout, and returns either the decoded value or a RoomRejection. Hostile payloads are mostly
 * built by encoding a valid sample and changing one field, so each row tests a single rule.
 */
#include "core/roomevent.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using quorvel::RoomRejection;

// Registers RoomRejection as a metatype so QTest data columns can hold it.
Q_DECLARE_METATYPE(RoomRejection)

namespace {

// A fixed console id; its encoded form must be written without braces.
const QUuid consoleId = QUuid::fromString(QStringLiteral("6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90"));

QDateTime saoPaulo(const QString &text)
{
    // Parses ISO 8601 text, keeping the offset it is written with.
    return QDateTime::fromString(text, Qt::ISODate);
}

quorvel::RoomEvent sampleEvent()
{
    // A valid call: seq 57 at counter 3, a four-digit ticket with leading zeros, an accented
    // client name and a time at offset -03:00.
    return {consoleId, 57, quorvel::RoomEventType::Call, QStringLiteral("0042"), 3, QStringLiteral("JOÃO"),
            saoPaulo(QStringLiteral("2026-12-12T14:03:09-03:00"))};
}

// The sample event's JSON with one field replaced (or removed when `value` is undefined).
QByteArray eventWith(const QString &field, const QJsonValue &value)
{
    // Starts from a real encoding so that every other field stays valid and only the changed one
    // is tested.
    QJsonObject object = QJsonDocument::fromJson(quorvel::encodeRoomEvent(sampleEvent())).object();
    if (value.isUndefined())
        object.remove(field);
    else
        object.insert(field, value);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

quorvel::CounterState sampleState()
{
    const QDateTime time = saoPaulo(QStringLiteral("2026-12-12T14:03:09-03:00"));
    // Three calls, newest first, each with a lower seq and an earlier time than the one before it.
    // The newest call's seq equals the state's.
    return {consoleId, 9, 3, {{9, "42", "ANA", time}, {7, "41", "", time.addSecs(-60)}, {2, "40", "", time.addSecs(-120)}}};
}

} // namespace

// The messages of the room as they travel: topics, events and states, and every way a
// hostile or broken payload is turned away.
class RoomEventTest : public QObject {
    Q_OBJECT
private slots:
    void topicsRoundTrip_data();
    void topicsRoundTrip();
    void roomFilterIsCanonical();
    void foreignTopics_data();
    void foreignTopics();
    void eventRoundTrip_data();
    void eventRoundTrip();
    void hostileEvents_data();
    void hostileEvents();
    void ticketKinds_data();
    void ticketKinds();
    void stateRoundTrip();
    void hostileStates_data();
    void hostileStates();
    void clientNames_data();
    void clientNames();
    void typedNamesAreMadeAcceptable_data();
    void typedNamesAreMadeAcceptable();
    void timeCarriesItsOffset_data();
    void timeCarriesItsOffset();
};

void RoomEventTest::topicsRoundTrip_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("topic");
    // The room is written in lower case, counters run from 1 to 99, and the last level is eventos
    // or estado.
    QTest::newRow("events of 3") << 3 << int(quorvel::RoomTopicKind::Events) << "quorvel/sala-1/guiche/3/eventos";
    QTest::newRow("state of 3") << 3 << int(quorvel::RoomTopicKind::State) << "quorvel/sala-1/guiche/3/estado";
    QTest::newRow("first counter") << 1 << int(quorvel::RoomTopicKind::Events) << "quorvel/sala-1/guiche/1/eventos";
    QTest::newRow("last counter") << 99 << int(quorvel::RoomTopicKind::State) << "quorvel/sala-1/guiche/99/estado";
}

void RoomEventTest::roomFilterIsCanonical()
{
    // The filter uses the single-level + wildcard for the counter and, unless a kind is given, for
    // the message kind as well.
    QCOMPARE(quorvel::roomTopicFilter(QStringLiteral("Recepcao")), QStringLiteral("quorvel/recepcao/guiche/+/+"));
    QCOMPARE(quorvel::roomTopicFilter(QStringLiteral("Recepcao"), quorvel::RoomTopicKind::Events),
             QStringLiteral("quorvel/recepcao/guiche/+/eventos"));
}

void RoomEventTest::topicsRoundTrip()
{
    QFETCH(int, counter);
    QFETCH(int, kind);
    QFETCH(QString, topic);
    QCOMPARE(quorvel::roomTopic(QStringLiteral("Sala-1"), counter, quorvel::RoomTopicKind(kind)), topic);
    // Parsing the built topic gives back the lower-cased room, the counter and the kind.
    const auto parsed = quorvel::parseRoomTopic(topic);
    QVERIFY(parsed);
    QCOMPARE(parsed->room, QStringLiteral("sala-1"));
    // Nome= in any case is the same room.
    QCOMPARE(quorvel::roomTopic(QStringLiteral("SALA-1"), counter, quorvel::RoomTopicKind(kind)), topic);
    QCOMPARE(parsed->counter, counter);
    QCOMPARE(int(parsed->kind), kind);
}

void RoomEventTest::foreignTopics_data()
{
    QTest::addColumn<QString>("topic");
    // Each row breaks one rule of a topic's shape. A leading zero or a sign is refused, because 03
    // or +3 would name counter 3 under a second topic.
    QTest::newRow("counter 0") << "quorvel/Sala/guiche/0/eventos";
    QTest::newRow("counter 100") << "quorvel/Sala/guiche/100/eventos";
    QTest::newRow("leading zero aliases counter 3") << "quorvel/Sala/guiche/03/eventos";
    QTest::newRow("sign") << "quorvel/Sala/guiche/+3/eventos";
    QTest::newRow("unknown kind") << "quorvel/Sala/guiche/3/comandos";
    QTest::newRow("extra level") << "quorvel/Sala/guiche/3/eventos/x";
    QTest::newRow("missing level") << "quorvel/Sala/guiche/3";
    QTest::newRow("empty room") << "quorvel//guiche/3/eventos";
    QTest::newRow("other root") << "outro/Sala/guiche/3/eventos";
    QTest::newRow("other level name") << "quorvel/Sala/mesa/3/eventos";
    QTest::newRow("leading slash") << "/quorvel/Sala/guiche/3/eventos";
}

void RoomEventTest::foreignTopics()
{
    QFETCH(QString, topic);
    QVERIFY(!quorvel::parseRoomTopic(topic));
}

void RoomEventTest::eventRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QJsonValue>("version"); // as it arrives; undefined: none
    // The version an encoder writes. The last two rows instead set v to 1 or remove it, to show
    // that older consoles are still read.
    const QJsonValue written(quorvel::roomMessageVersion);
    QTest::newRow("chamada") << int(quorvel::RoomEventType::Call) << "0042" << "JOÃO" << "chamada" << written;
    QTest::newRow("repeticao") << int(quorvel::RoomEventType::Repeat) << "7" << "" << "repeticao" << written;
    QTest::newRow("cancelamento") << int(quorvel::RoomEventType::Cancel) << "9999" << "" << "cancelamento" << written;
    QTest::newRow("limpeza carries no ticket") << int(quorvel::RoomEventType::Clear) << "" << "" << "limpeza" << written;
    QTest::newRow("v 1 from a console of this version") << int(quorvel::RoomEventType::Call) << "42" << "" << "chamada" << QJsonValue(1);
    QTest::newRow("no v: a console from before versions, read as v 1")
        << int(quorvel::RoomEventType::Call) << "42" << "" << "chamada" << QJsonValue(QJsonValue::Undefined);
}

void RoomEventTest::eventRoundTrip()
{
    QFETCH(int, type);
    QFETCH(QString, ticket);
    QFETCH(QString, client);
    QFETCH(QString, typeName);
    QFETCH(QJsonValue, version);
    quorvel::RoomEvent event = sampleEvent();
    event.type = quorvel::RoomEventType(type);
    event.ticket = ticket;
    event.client = client;
    const QByteArray payload = quorvel::encodeRoomEvent(event);
    const QJsonObject object = QJsonDocument::fromJson(payload).object();
    QCOMPARE(object.value("tipo").toString(), typeName);
    QCOMPARE(object.value("hora").toString(), QStringLiteral("2026-12-12T14:03:09-03:00"));
    QCOMPARE(object.value("id").toString(), QStringLiteral("6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90"));
    QCOMPARE(object.value("v"), QJsonValue(quorvel::roomMessageVersion));
    // The payload is decoded as it would arrive, with v replaced or removed. The decoded event
    // must equal the original in every field.
    QJsonObject arriving = object;
    if (version.isUndefined())
        arriving.remove("v");
    else
        arriving.insert("v", version);
    // 3 is the counter of the topic the payload came on.
    const auto decoded = quorvel::decodeRoomEvent(QJsonDocument(arriving).toJson(QJsonDocument::Compact), 3);
    QVERIFY(std::holds_alternative<quorvel::RoomEvent>(decoded));
    QCOMPARE(std::get<quorvel::RoomEvent>(decoded), event);
}

void RoomEventTest::hostileEvents_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<RoomRejection>("reason");
    // Anything that is not a JSON object is malformed, including arrays, bare strings and invalid
    // UTF-8.
    QTest::newRow("not JSON") << QByteArray("senha 42") << RoomRejection::MalformedJson;
    QTest::newRow("truncated JSON") << quorvel::encodeRoomEvent(sampleEvent()).chopped(1) << RoomRejection::MalformedJson;
    QTest::newRow("empty") << QByteArray() << RoomRejection::MalformedJson;
    QTest::newRow("array") << QByteArray("[1,2]") << RoomRejection::MalformedJson;
    QTest::newRow("bare string") << QByteArray("\"42\"") << RoomRejection::MalformedJson;
    QTest::newRow("invalid UTF-8") << QByteArray("{\"senha\":\"\xff\xfe\"}") << RoomRejection::MalformedJson;
    // A payload above 4 KB is refused for its size; here a padded extra field pushes it over.
    QTest::newRow("over 4 KB") << eventWith("extra", QString(4100, u'x')) << RoomRejection::TooLarge;
    QTest::newRow("no id") << eventWith("id", QJsonValue::Undefined) << RoomRejection::BadId;
    QTest::newRow("id not a UUID") << eventWith("id", "guiche-3") << RoomRejection::BadId;
    QTest::newRow("id a number") << eventWith("id", 3) << RoomRejection::BadId;
    // seq must be a positive whole JSON number small enough for a double to hold exactly. 1e17 is
    // past 2^53, so it is refused.
    QTest::newRow("seq missing") << eventWith("seq", QJsonValue::Undefined) << RoomRejection::BadSeq;
    QTest::newRow("seq zero") << eventWith("seq", 0) << RoomRejection::BadSeq;
    QTest::newRow("seq negative") << eventWith("seq", -5) << RoomRejection::BadSeq;
    QTest::newRow("seq fraction") << eventWith("seq", 1.5) << RoomRejection::BadSeq;
    QTest::newRow("seq as text") << eventWith("seq", "57") << RoomRejection::BadSeq;
    QTest::newRow("seq beyond exact doubles") << eventWith("seq", 1e17) << RoomRejection::BadSeq;
    // tipo must be one of the four names exactly, in lower case.
    QTest::newRow("unknown tipo") << eventWith("tipo", "explosao") << RoomRejection::UnknownType;
    QTest::newRow("tipo in other case") << eventWith("tipo", "Chamada") << RoomRejection::UnknownType;
    QTest::newRow("tipo missing") << eventWith("tipo", QJsonValue::Undefined) << RoomRejection::UnknownType;
    // A ticket is text of one to four ASCII digits. Five digits, letters, markup, another script's
    // digits or a JSON number are refused, and so is an empty ticket on a call.
    QTest::newRow("ticket of five digits") << eventWith("senha", "12345") << RoomRejection::BadTicket;
    QTest::newRow("ticket empty on a call") << eventWith("senha", "") << RoomRejection::BadTicket;
    QTest::newRow("ticket with letters") << eventWith("senha", "4a") << RoomRejection::BadTicket;
    QTest::newRow("ticket as a number") << eventWith("senha", 42) << RoomRejection::BadTicket;
    QTest::newRow("ticket in arabic-indic digits") << eventWith("senha", QStringLiteral("\u0664\u0662")) << RoomRejection::BadTicket;
    QTest::newRow("ticket markup") << eventWith("senha", "<b>1</b>") << RoomRejection::BadTicket;
    // guiche must be a whole JSON number equal to the topic's counter; text, a fraction or a
    // missing value all count as a mismatch.
    QTest::newRow("guiche of another topic") << eventWith("guiche", 2) << RoomRejection::CounterMismatch;
    QTest::newRow("guiche as text") << eventWith("guiche", "3") << RoomRejection::CounterMismatch;
    QTest::newRow("guiche missing") << eventWith("guiche", QJsonValue::Undefined) << RoomRejection::CounterMismatch;
    QTest::newRow("guiche fraction") << eventWith("guiche", 3.5) << RoomRejection::CounterMismatch;
    // cliente must be present and pass the name check: at most 20 characters, with no controls,
    // direction overrides, lone surrogates or piles of combining marks.
    QTest::newRow("name of 21 characters") << eventWith("cliente", QString(21, u'A')) << RoomRejection::BadClientName;
    QTest::newRow("name with line break") << eventWith("cliente", "ANA\nMARIA") << RoomRejection::BadClientName;
    QTest::newRow("name with tab") << eventWith("cliente", "ANA\tMARIA") << RoomRejection::BadClientName;
    QTest::newRow("name with escape") << eventWith("cliente", "ANA\x1b[2J") << RoomRejection::BadClientName;
    QTest::newRow("name with right-to-left override") << eventWith("cliente", QStringLiteral("ANA\u202E")) << RoomRejection::BadClientName;
    QTest::newRow("name with lone surrogate") << eventWith("cliente", QString(QChar(0xD800))) << RoomRejection::BadClientName;
    QTest::newRow("name stacked with combining marks") << eventWith("cliente", "A" + QString(100, QChar(0x0301))) << RoomRejection::BadClientName;
    QTest::newRow("name missing") << eventWith("cliente", QJsonValue::Undefined) << RoomRejection::BadClientName;
    // hora needs an explicit offset and a real calendar date.
    QTest::newRow("time without offset") << eventWith("hora", "2026-12-12T14:03:09") << RoomRejection::BadTime;
    QTest::newRow("time not a date") << eventWith("hora", "ontem") << RoomRejection::BadTime;
    QTest::newRow("time impossible") << eventWith("hora", "2026-02-30T14:03:09-03:00") << RoomRejection::BadTime;
    QTest::newRow("time missing") << eventWith("hora", QJsonValue::Undefined) << RoomRejection::BadTime;
    // A v above 1 is reported as newer whatever the rest holds, so even a payload with unknown
    // values and no id gives NewerVersion.
    QTest::newRow("v 2: of a newer version") << eventWith("v", 2) << RoomRejection::NewerVersion;
    QTest::newRow("v 2 with fields this version cannot read: newer, not malformed")
        << QByteArray(R"({"v":2,"tipo":"chamada-prioritaria","senha":"A042"})") << RoomRejection::NewerVersion;
    // Any v that is not a positive whole number, null included, is a bad version.
    QTest::newRow("v as text") << eventWith("v", "abc") << RoomRejection::BadVersion;
    QTest::newRow("v negative") << eventWith("v", -1) << RoomRejection::BadVersion;
    QTest::newRow("v zero") << eventWith("v", 0) << RoomRejection::BadVersion;
    QTest::newRow("v fraction") << eventWith("v", 1.5) << RoomRejection::BadVersion;
    QTest::newRow("v null") << eventWith("v", QJsonValue::Null) << RoomRejection::BadVersion;
}

void RoomEventTest::hostileEvents()
{
    QFETCH(QByteArray, payload);
    QFETCH(RoomRejection, reason);
    // Each payload must be refused with exactly the reason given in its row.
    const auto decoded = quorvel::decodeRoomEvent(payload, 3);
    QVERIFY(std::holds_alternative<RoomRejection>(decoded));
    QCOMPARE(std::get<RoomRejection>(decoded), reason);
}

void RoomEventTest::ticketKinds_data()
{
    QTest::addColumn<QJsonValue>("arriving"); // "categoria"; undefined: none
    QTest::addColumn<int>("kind");
    // A missing categoria means a normal ticket.
    QTest::newRow("none: a normal ticket, as every console before the queue wrote") << QJsonValue(QJsonValue::Undefined)
                                                                                  << int(quorvel::TicketKind::Normal);
    QTest::newRow("preferencial") << QJsonValue("preferencial") << int(quorvel::TicketKind::Preferential);
    QTest::newRow("80+") << QJsonValue("80+") << int(quorvel::TicketKind::Over80);
    // An unknown or non-text categoria is read as a normal ticket rather than refusing the call.
    QTest::newRow("a kind this program does not know: shown as a plain call") << QJsonValue("gestante")
                                                                               << int(quorvel::TicketKind::Normal);
    QTest::newRow("not text") << QJsonValue(2) << int(quorvel::TicketKind::Normal);
}

// A ticket's kind rides along with its call, written only when it is not a normal one.
void RoomEventTest::ticketKinds()
{
    QFETCH(QJsonValue, arriving);
    QFETCH(int, kind);
    QJsonObject object = QJsonDocument::fromJson(quorvel::encodeRoomEvent(sampleEvent())).object();
    // A normal ticket's encoding has no categoria field at all.
    QVERIFY(!object.contains("categoria"));
    if (!arriving.isUndefined())
        object.insert("categoria", arriving);
    const auto decoded = quorvel::decodeRoomEvent(QJsonDocument(object).toJson(QJsonDocument::Compact), 3);
    QCOMPARE(int(std::get<quorvel::RoomEvent>(decoded).kind), kind);
    quorvel::RoomEvent event = sampleEvent();
    event.kind = quorvel::TicketKind(kind);
    // Each kind comes back unchanged after encoding and decoding.
    QCOMPARE(std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(quorvel::encodeRoomEvent(event), 3)), event);
}

void RoomEventTest::stateRoundTrip()
{
    const quorvel::CounterState state = sampleState();
    const QByteArray payload = quorvel::encodeCounterState(state);
    const auto decoded = quorvel::decodeCounterState(payload, 3);
    QVERIFY(std::holds_alternative<quorvel::CounterState>(decoded));
    QCOMPARE(std::get<quorvel::CounterState>(decoded), state);
    // Retained on the broker by a console from before versions: read as version 1.
    QJsonObject unversioned = QJsonDocument::fromJson(payload).object();
    QCOMPARE(unversioned.take("v"), QJsonValue(quorvel::roomMessageVersion));
    const QByteArray old = QJsonDocument(unversioned).toJson(QJsonDocument::Compact);
    QCOMPARE(std::get<quorvel::CounterState>(quorvel::decodeCounterState(old, 3)), state);
    // A state with no calls is valid and comes back empty.
    quorvel::CounterState empty = state;
    empty.calls.clear();
    QCOMPARE(std::get<quorvel::CounterState>(quorvel::decodeCounterState(quorvel::encodeCounterState(empty), 3)), empty);
    // As many calls as a counter keeps: the state of any counter after its fifth call.
    quorvel::CounterState full = state;
    full.calls.clear();
    // Builds callsPerCounter calls with seqs counting down from the state's seq, tickets 40, 39
    // and so on, and times a minute apart. This is the largest list a state may hold.
    for (int i = 0; i < quorvel::callsPerCounter; ++i)
        full.calls.append({state.seq - i, QString::number(40 - i), "", state.calls.first().time.addSecs(-60 * i)});
    QCOMPARE(std::get<quorvel::CounterState>(quorvel::decodeCounterState(quorvel::encodeCounterState(full), 3)), full);
}

void RoomEventTest::hostileStates_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<RoomRejection>("reason");
    // Encodes the sample state after one change, so each row breaks a single rule.
    const auto stateWith = [](auto change) {
        quorvel::CounterState state = sampleState();
        change(state);
        return quorvel::encodeCounterState(state);
    };
    // The state's counter must match the topic's.
    QTest::newRow("counter of another topic") << stateWith([](auto &s) { s.counter = 4; }) << RoomRejection::CounterMismatch;
    // Calls must run strictly from newest to oldest, with none newer than the state. Seq 10 above
    // the state's 9, a swapped pair and a repeated call are all refused.
    QTest::newRow("call newer than the state") << stateWith([](auto &s) { s.calls[0].seq = 10; }) << RoomRejection::BadCalls;
    QTest::newRow("calls out of order") << stateWith([](auto &s) { std::swap(s.calls[0], s.calls[1]); }) << RoomRejection::BadCalls;
    QTest::newRow("same call twice") << stateWith([](auto &s) { s.calls[1] = s.calls[0]; }) << RoomRejection::BadCalls;
    // Six well-ordered calls are still refused, one more than a counter keeps.
    QTest::newRow("six calls") << stateWith([](auto &s) {
        s.seq = 20;
        s.calls = {};
        for (int i = 0; i < 6; ++i)
            s.calls.append({20 - i, QString::number(i + 1), "", QDateTime::currentDateTime()});
    }) << RoomRejection::BadCalls;
    // Each call's ticket and name follow the event rules, and a call inside a state may not have
    // an empty ticket.
    QTest::newRow("a call with a bad ticket") << stateWith([](auto &s) { s.calls[2].ticket = "x"; }) << RoomRejection::BadTicket;
    QTest::newRow("a call with an empty ticket") << stateWith([](auto &s) { s.calls[2].ticket = ""; }) << RoomRejection::BadTicket;
    QTest::newRow("a call with a bad name") << stateWith([](auto &s) { s.calls[1].client = "A\nB"; }) << RoomRejection::BadClientName;
    // chamadas must be an array of objects.
    QTest::newRow("calls not a list") << QByteArray(R"({"id":"6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90","seq":9,"guiche":3,"chamadas":{}})")
                                      << RoomRejection::BadCalls;
    QTest::newRow("a call not an object") << QByteArray(R"({"id":"6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90","seq":9,"guiche":3,"chamadas":[42]})")
                                          << RoomRejection::BadCalls;
    QTest::newRow("no seq") << QByteArray(R"({"id":"6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90","guiche":3,"chamadas":[]})")
                            << RoomRejection::BadSeq;
    // 5000 spaces are refused for their size, not as malformed JSON, so size is checked first.
    QTest::newRow("over 4 KB") << QByteArray(5000, ' ') << RoomRejection::TooLarge;
    QTest::newRow("not JSON") << QByteArray("{") << RoomRejection::MalformedJson;
    // Version rules for states are the same as for events.
    QTest::newRow("v 2: of a newer version")
        << QByteArray(R"({"v":2,"id":"6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90","seq":9,"guiche":3,"chamadas":[]})") << RoomRejection::NewerVersion;
    QTest::newRow("v as text")
        << QByteArray(R"({"v":"abc","id":"6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90","seq":9,"guiche":3,"chamadas":[]})") << RoomRejection::BadVersion;
    QTest::newRow("v negative")
        << QByteArray(R"({"v":-1,"id":"6f1c2a4e-0d7b-4c1e-9a55-3e2f8b1d7c90","seq":9,"guiche":3,"chamadas":[]})") << RoomRejection::BadVersion;
}

void RoomEventTest::hostileStates()
{
    QFETCH(QByteArray, payload);
    QFETCH(RoomRejection, reason);
    const auto decoded = quorvel::decodeCounterState(payload, 3);
    QVERIFY(std::holds_alternative<RoomRejection>(decoded));
    QCOMPARE(std::get<RoomRejection>(decoded), reason);
}

void RoomEventTest::clientNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    // An empty name is valid.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("accents") << "JOÃO CONCEIÇÃO" << true;
    // The 20-character limit counts characters as displayed, not UTF-16 units. Twenty letters
    // built as letter plus combining mark, and twenty emoji, are each 40 units long and are
    // accepted.
    QTest::newRow("exactly 20") << QString(20, u'A') << true;
    QTest::newRow("21") << QString(21, u'A') << false;
    QTest::newRow("20 with combining accents") << QStringLiteral("E\u0301").repeated(20) << true;
    QTest::newRow("20 emoji") << QStringLiteral("\U0001F600").repeated(20) << true;
    // Invisible format characters and direction marks are refused wherever they stand, while
    // letters of right-to-left scripts are accepted.
    QTest::newRow("zero-width joiner") << QStringLiteral("A\u200DB") << false;
    QTest::newRow("left-to-right mark") << QStringLiteral("A\u200EB") << false;
    QTest::newRow("right-to-left mark leading") << QStringLiteral("\u200FJOSE \u05D0\u05D1 12") << false;
    QTest::newRow("arabic letter mark") << QStringLiteral("A\u061CB") << false;
    QTest::newRow("left-to-right embedding") << QStringLiteral("A\u202AB") << false;
    QTest::newRow("pop directional formatting") << QStringLiteral("A\u202CB") << false;
    QTest::newRow("first strong isolate") << QStringLiteral("\u2068A") << false;
    QTest::newRow("byte order mark") << QStringLiteral("\uFEFFA") << false;
    QTest::newRow("soft hyphen") << QStringLiteral("A\u00ADB") << false;
    QTest::newRow("paragraph separator") << QStringLiteral("A\u2029B") << false;
    QTest::newRow("hebrew letters are letters") << QStringLiteral("JOSE \u05D0\u05D1 12") << true;
    // DEL and C1 controls are refused as well as the C0 ones.
    QTest::newRow("delete character") << QStringLiteral("A\u007F") << false;
    QTest::newRow("C1 control") << QStringLiteral("A\u0085") << false;
    QTest::newRow("line separator") << QStringLiteral("A\u2028B") << false;
    QTest::newRow("isolate") << QStringLiteral("\u2066A") << false;
}

void RoomEventTest::clientNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(quorvel::isRoomClientName(name), accepted);
}

void RoomEventTest::typedNamesAreMadeAcceptable_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");
    QTest::newRow("plain") << "ANA" << "ANA";
    // Controls and format characters are removed from the name instead of making it unusable.
    QTest::newRow("controls dropped") << "ANA\tMARIA\n" << "ANAMARIA";
    QTest::newRow("override dropped") << QStringLiteral("\u202EANA") << "ANA";
    QTest::newRow("marks dropped") << QStringLiteral("\u200FJOSE\u200E \u061C12") << "JOSE 12";
    // Longer names are cut to 20 characters.
    QTest::newRow("cut at 20") << QString(25, u'B') << QString(20, u'B');
    // A letter carrying a pile of marks is dropped together with its marks: B and its 100 marks
    // go, leaving A.
    QTest::newRow("combining pile cut whole") << "AB" + QString(100, QChar(0x0301)) << "A";
}

void RoomEventTest::typedNamesAreMadeAcceptable()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    QCOMPARE(quorvel::roomClientName(typed), sent);
    // Whatever roomClientName returns must pass isRoomClientName.
    QVERIFY(quorvel::isRoomClientName(quorvel::roomClientName(typed)));
}

void RoomEventTest::timeCarriesItsOffset_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("written");
    // roomTime writes the time's own offset, or Z for UTC, rather than converting to one zone.
    QTest::newRow("Brasília") << QDateTime(QDate(2026, 12, 12), QTime(14, 3, 9), Qt::OffsetFromUTC, -3 * 3600)
                              << "2026-12-12T14:03:09-03:00";
    QTest::newRow("Manaus") << QDateTime(QDate(2026, 12, 12), QTime(13, 3, 9), Qt::OffsetFromUTC, -4 * 3600)
                            << "2026-12-12T13:03:09-04:00";
    QTest::newRow("UTC") << QDateTime(QDate(2026, 12, 12), QTime(17, 3, 9), Qt::UTC) << "2026-12-12T17:03:09Z";
}

void RoomEventTest::timeCarriesItsOffset()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, written);
    QCOMPARE(quorvel::roomTime(time), written);
    // QDateTime equality compares instants, so parsing the text back must give the same moment.
    QCOMPARE(QDateTime::fromString(written, Qt::ISODate), time);
}

QTEST_GUILESS_MAIN(RoomEventTest)
#include "tst_roomevent.moc"
