/*
 * Exercises the room client against a real broker that the office's scripts set up. initTestCase
 * makes two CAs and starts one TestBroker for the room with three counters, and every test
 * function shares it through m_broker. Each test builds Peer objects that wrap a RoomClient and
 * record its signals. QTRY waits then spin the event loop until those lists show the expected
 * outcome. listeningScreen gives tests a subscriber that is known to hear. Some tests kill the
 * broker and start it again, so the slots' declared order matters.
 */
#include "testbroker.h"

#include "core/roomboard.h"
#include "core/roomoutbox.h"
#include "platform/roomclient.h"
#include "platform/roompublisher.h"

#include <QTemporaryDir>
#include <QTest>

using quorvel::RoomConnection;
using quorvel::RoomFailure;

namespace {

// Room name used both to configure the broker and to build every topic that settingsFor and
// eventsTopic produce.
const QString room = QStringLiteral("Sala-Teste");
// Timeout for each QTRY wait; reconnect waits after a broker restart allow three times this.
constexpr int waitMs = 20000;

// One connection to the broker, with everything it heard.
struct Peer {
    // Signals are connected and the filter subscribed before start, so no early state change or
    // message is missed. The default client id is unique per Peer, because two connections with
    // one id make the broker drop one of them.
    explicit Peer(const quorvel::RoomSettings &settings, const QString &filter = {},
                  const QString &clientId = QStringLiteral("teste-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        // Every state is kept in order; a failure is kept only when it is not None.
        QObject::connect(&client, &quorvel::RoomTransport::connectionChanged, &client,
                         [this](RoomConnection state, RoomFailure failure) {
                             states << state;
                             if (failure != RoomFailure::None)
                                 failures << failure;
                         });
        // The token is the last argument of publish; each publish ends up in either acknowledged
        // or refused under that token.
        QObject::connect(&client, &quorvel::RoomTransport::acknowledged, &client, [this](qint64 token) { acknowledged << token; });
        QObject::connect(&client, &quorvel::RoomTransport::refused, &client, [this](qint64 token) { refused << token; });
        QObject::connect(&client, &quorvel::RoomTransport::messageReceived, &client,
                         [this](const QString &topic, const QByteArray &payload) { received.append({topic, payload}); });
        // An empty filter makes a publisher-only peer that subscribes to nothing.
        if (!filter.isEmpty())
            client.subscribe(filter);
        client.start(settings, clientId);
    }
    // Counts every transition to Connected, so reconnects add up: after one broker restart a peer
    // that came back reads 2.
    int connections() const { return int(states.count(RoomConnection::Connected)); }
    QStringList topicsReceived() const
    {
        QStringList topics;
        for (const auto &[topic, payload] : received)
            topics << topic;
        return topics;
    }

    quorvel::RoomClient client;
    QList<RoomConnection> states;
    QList<RoomFailure> failures;
    QList<qint64> acknowledged;
    QList<qint64> refused;
    // Messages in arrival order, as pairs of topic and payload.
    QList<std::pair<QString, QByteArray>> received;
};

// Builds a Call event with a fresh id. The counter inside the body must match the topic's counter
// for a board to accept it; the flood test publishes counter 3's body on counter 2's topic to get
// CounterMismatch.
QByteArray callPayload(int counter, const QString &ticket, qint64 seq = 1)
{
    return quorvel::encodeRoomEvent({QUuid::createUuid(), seq, quorvel::RoomEventType::Call, ticket, counter, QString(),
                                     QDateTime::currentDateTime()});
}

QString eventsTopic(int counter)
{
    return quorvel::roomTopic(room, counter, quorvel::RoomTopicKind::Events);
}

} // namespace

// The room over a real broker set up by the office's scripts: who may connect, publish and
// read, TLS, a broker that dies and comes back, and a flood of rubbish from an allowed user.
class RoomTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void refusedWithoutItsPassword_data();
    void refusedWithoutItsPassword();
    void aCounterCannotPublishForAnother();
    void theScreenCannotPublish();
    void tls_data();
    void tls();
    void malformedFloodIsCountedAndIgnored();
    void aCounterPublishesItsEventsAndStateAlone();
    void twoRoomsShareOneBroker();
    void aSecondConnectionWithTheSameIdIsNoticed();
    void brokerRestartDeliversTheOutboxOnceInOrder();
    // Qt Test runs slots in declaration order. This one leaves the broker killed and not started
    // again, so it stays last.
    void stopsWithoutHangingWhenTheBrokerIsGone();

private:
    // Plain-port settings carrying the broker's credentials for that user; tls and other tests
    // override fields after the call.
    quorvel::RoomSettings settingsFor(const QString &user) const;
    // A screen whose subscription is known to be in place: a message sent after it arrives.
    std::unique_ptr<Peer> listeningScreen();

    // Holds the ca, outra-ca and broker folders for the whole test case.
    QTemporaryDir m_folder;
    std::unique_ptr<quorvel::test::TestBroker> m_broker;
};

void RoomTest::initTestCase()
{
    // Without the broker program the whole test case is skipped instead of failing.
    if (const QString missing = quorvel::test::missingBrokerProgram(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("sem %1 nesta máquina (bash tools/setup.sh room)").arg(missing)));
    using quorvel::test::runSalaScript;
    // The room's CA names the broker by its IP alone; another CA stands for a broker that
    // is not the room's.
    QVERIFY(runSalaScript("gerar-certificados.sh", {"--destino", m_folder.filePath("ca"), "--servidor", "127.0.0.1"}));
    // Same server IP, different CA: the tls row that uses outra-ca must end in TlsRefused.
    QVERIFY(runSalaScript("gerar-certificados.sh", {"--destino", m_folder.filePath("outra-ca"), "--servidor", "127.0.0.1"}));
    // Three counters, so users exist for guiche1 to guiche3; guiche9 in the refusal rows has no
    // account.
    m_broker = std::make_unique<quorvel::test::TestBroker>(m_folder.filePath("broker"), room, 3);
    QVERIFY(m_broker->configure(m_folder.filePath("ca")));
    QVERIFY(m_broker->start());
}

quorvel::RoomSettings RoomTest::settingsFor(const QString &user) const
{
    quorvel::RoomSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = m_broker->port();
    settings.user = m_broker->user(user);
    settings.password = m_broker->password(user);
    settings.name = room;
    return settings;
}

std::unique_ptr<Peer> RoomTest::listeningScreen()
{
    // The screen subscribes to the whole room's filter as the painel user.
    auto screen = std::make_unique<Peer>(settingsFor("painel"), quorvel::roomTopicFilter(room));
    // The marker connects as guiche3 and publishes on counter 3's events topic, which that user
    // may write.
    Peer marker(settingsFor("guiche3"));
    if (!QTest::qWaitFor([&] { return screen->connections() > 0 && marker.connections() > 0; }, waitMs))
        return nullptr;
    // The subscription follows the connection: publish until one gets through.
    const bool heard = QTest::qWaitFor(
        [&] {
            marker.client.publish(eventsTopic(3), callPayload(3, "1"), false, 1);
            return QTest::qWaitFor([&] { return !screen->received.isEmpty(); }, 200);
        },
        waitMs);
    // A nullptr means the screen never heard anything; callers QVERIFY it.
    if (!heard)
        return nullptr;
    // Markers heard so far are dropped, so the caller's checks start from an empty list.
    screen->received.clear();
    return screen;
}

void RoomTest::refusedWithoutItsPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::newRow("wrong password") << "guiche1" << "errada";
    QTest::newRow("no password") << "guiche1" << "";
    QTest::newRow("another counter's password") << "guiche1" << "guiche2";
    QTest::newRow("unknown user") << "guiche9" << "qualquer";
}

void RoomTest::refusedWithoutItsPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    quorvel::RoomSettings settings = settingsFor(user);
    // The guiche2 row sends guiche1's user with guiche2's real password; the other rows send the
    // literal string.
    settings.password = password == u"guiche2" ? m_broker->password("guiche2") : password;
    Peer peer(settings);
    // Waits for the first failure only; a connection count of 0 then shows it never got in.
    QTRY_VERIFY_WITH_TIMEOUT(!peer.failures.isEmpty(), waitMs);
    QCOMPARE(peer.failures.first(), RoomFailure::NotAuthorized);
    QCOMPARE(peer.connections(), 0);
}

void RoomTest::aCounterCannotPublishForAnother()
{
    const auto screen = listeningScreen();
    QVERIFY(screen);
    Peer counter1(settingsFor("guiche1"));
    QTRY_VERIFY_WITH_TIMEOUT(counter1.connections() == 1, waitMs);
    // Token 7 goes to counter 2's topic, which guiche1 may not write; token 8 goes to its own.
    QVERIFY(counter1.client.publish(eventsTopic(2), callPayload(2, "42"), false, 7));
    QVERIFY(counter1.client.publish(eventsTopic(1), callPayload(1, "43"), false, 8));
    QTRY_VERIFY_WITH_TIMEOUT(counter1.acknowledged.contains(8), waitMs);
    // Both went out on one connection in order, so once 8 is acknowledged the verdict on 7 is
    // already in.
    QCOMPARE(counter1.refused, QList<qint64>{7});
    // One publisher's messages reach a subscriber in order: the first would be here by now.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->received.isEmpty(), waitMs);
    // The screen holds only counter 1's topic; the refused message never reached it.
    QCOMPARE(screen->topicsReceived(), QStringList{eventsTopic(1)});
}

void RoomTest::theScreenCannotPublish()
{
    const auto screen = listeningScreen();
    QVERIFY(screen);
    // publish returns true here although the broker will refuse; a refusal arrives later through
    // the refused signal.
    QVERIFY(screen->client.publish(eventsTopic(1), callPayload(1, "42"), false, 5));
    QVERIFY(screen->client.publish(quorvel::roomTopic(room, 1, quorvel::RoomTopicKind::State), "{}", true, 6));
    QTRY_VERIFY_WITH_TIMEOUT(screen->refused.size() == 2, waitMs);
    const auto other = listeningScreen(); // and receives the marker, never what was refused
    QVERIFY(other);
    QVERIFY(screen->acknowledged.isEmpty());
    // A retained state, had the broker kept it, would reach a new subscriber. The second screen
    // subscribed after the refusal, so its list shows nothing was stored.
    QVERIFY(!screen->topicsReceived().contains(quorvel::roomTopic(room, 1, quorvel::RoomTopicKind::State)));
    QVERIFY(!other->topicsReceived().contains(quorvel::roomTopic(room, 1, quorvel::RoomTopicKind::State)));
}

void RoomTest::tls_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("ca");
    QTest::addColumn<bool>("connects");
    QTest::newRow("the room's CA, by the broker's IP") << "127.0.0.1" << "ca" << true;
    QTest::newRow("a broker certified by another CA") << "127.0.0.1" << "outra-ca" << false;
    QTest::newRow("a name the certificate does not hold") << "localhost" << "ca" << false;
}

void RoomTest::tls()
{
    QFETCH(QString, server);
    QFETCH(QString, ca);
    QFETCH(bool, connects);
    quorvel::RoomSettings settings = settingsFor("guiche1");
    settings.server = server;
    settings.port = m_broker->tlsPort();
    settings.tls = true;
    // Each CA folder holds its certificate as ca.crt.
    settings.caFile = m_folder.filePath(ca + "/ca.crt");
    Peer peer(settings);
    // Waits for either outcome before taking the branch.
    QTRY_VERIFY_WITH_TIMEOUT(peer.connections() > 0 || !peer.failures.isEmpty(), waitMs);
    if (connects) {
        QVERIFY(peer.client.publish(eventsTopic(1), callPayload(1, "42"), false, 3));
        QTRY_COMPARE_WITH_TIMEOUT(peer.acknowledged, QList<qint64>{3}, waitMs);
    } else {
        QCOMPARE(peer.connections(), 0);
        QCOMPARE(peer.failures.first(), RoomFailure::TlsRefused);
    }
}

void RoomTest::malformedFloodIsCountedAndIgnored()
{
    const auto screen = listeningScreen();
    QVERIFY(screen);
    // The board is fed the same messages as the screen's client, stamped with the receive time.
    quorvel::RoomBoard board(room);
    QObject::connect(&screen->client, &quorvel::RoomTransport::messageReceived, &screen->client,
                     [&](const QString &topic, const QByteArray &payload) { board.receive(topic, payload, QDateTime::currentDateTime()); });
    Peer counter2(settingsFor("guiche2"));
    QTRY_VERIFY_WITH_TIMEOUT(counter2.connections() == 1, waitMs);
    // Each piece of rubbish is sent the given number of times, and each count must reappear
    // exactly as that kind's rejection count.
    const QList<std::pair<QByteArray, int>> rubbish = {
        {"senha 42", 60},
        {callPayload(3, "42"), 40},                                   // another counter's number
        {callPayload(2, "42").replace("\"42\"", "\"4a2\""), 40},      // not a ticket
        {callPayload(2, "42").replace("chamada", "explosao"), 30},    // unknown type
        {QByteArray(5000, '{'), 20},                                  // over 4 KB
    };
    // Tokens keep rising across all publishes, so no two share one.
    qint64 token = 0;
    for (const auto &[payload, times] : rubbish) {
        for (int i = 0; i < times; ++i)
            QVERIFY(counter2.client.publish(eventsTopic(2), payload, false, ++token));
    }
    // The valid call goes last on the same connection. Once the board has it, all the rubbish
    // before it has been handled, which makes the exact counts below reliable.
    QVERIFY(counter2.client.publish(eventsTopic(2), callPayload(2, "42"), false, ++token));
    QTRY_VERIFY_WITH_TIMEOUT(!board.calls().isEmpty(), waitMs);
    // The expected time is copied from the board itself, since the board stamped it on arrival.
    QCOMPARE(board.calls(), (QList<quorvel::BoardCall>{{2, "42", "", board.calls().first().time}}));
    QCOMPARE(board.rejected(quorvel::RoomRejection::MalformedJson), 60);
    QCOMPARE(board.rejected(quorvel::RoomRejection::CounterMismatch), 40);
    QCOMPARE(board.rejected(quorvel::RoomRejection::BadTicket), 40);
    QCOMPARE(board.rejected(quorvel::RoomRejection::UnknownType), 30);
    QCOMPARE(board.rejected(quorvel::RoomRejection::TooLarge), 20);
}

// A folder copied from one PC to the next brings its console id along: the broker drops the
// older connection when the newer comes, and the older must hear why.
void RoomTest::aSecondConnectionWithTheSameIdIsNoticed()
{
    const QString id = QStringLiteral("quorvel-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Both peers use the same client id but different users.
    Peer first(settingsFor("guiche1"), {}, id);
    QTRY_VERIFY_WITH_TIMEOUT(first.connections() == 1, waitMs);
    Peer copy(settingsFor("guiche2"), {}, id);
    const auto told = [](const Peer &peer) { return peer.failures.contains(RoomFailure::IdInUse); };
    // Either connection may be the one told, depending on which drop came last.
    QTRY_VERIFY_WITH_TIMEOUT(told(first) || told(copy), waitMs);
    // Until then each dropped the other in turn, the connection lost each time.
    for (const Peer *peer : {&first, &copy}) {
        for (RoomFailure failure : peer->failures)
            QVERIFY(failure == RoomFailure::ConnectionLost || failure == RoomFailure::IdInUse);
    }
}

// The broker dies and comes back on the same port: the console's client reconnects by
// itself and sends, once and in order, what its outbox kept meanwhile.
void RoomTest::brokerRestartDeliversTheOutboxOnceInOrder()
{
    QTemporaryDir consoleFolder;
    // open returns an empty string on success.
    quorvel::RoomOutbox outbox(consoleFolder.filePath(quorvel::roomOutboxFileName));
    QCOMPARE(outbox.open(), QString());
    Peer console(settingsFor("guiche1"));
    // The publisher for counter 1 writes each event to the outbox and sends it through the
    // console's client.
    quorvel::RoomPublisher publisher(console.client, outbox, room, 1);
    QTRY_VERIFY_WITH_TIMEOUT(console.connections() == 1, waitMs);
    publisher.publish(quorvel::RoomEventType::Call, "10", "", QDateTime::currentDateTime());
    // The outbox is emptied of ticket 10 before the broker dies, so only the five later tickets
    // are pending across the restart.
    QTRY_VERIFY_WITH_TIMEOUT(outbox.pending().empty(), waitMs);

    m_broker->kill();
    // Let the console fail three times: its next try is 4 s away, time enough for a screen
    // to subscribe to the new broker before anything is sent again.
    QTRY_VERIFY_WITH_TIMEOUT(console.failures.size() >= 3, waitMs);
    for (const char *ticket : {"11", "12", "13", "14", "15"})
        publisher.publish(quorvel::RoomEventType::Call, ticket, "", QDateTime::currentDateTime());
    // All five stay pending while no broker is there.
    QCOMPARE(outbox.pending().size(), std::size_t(5));
    QVERIFY(m_broker->start());
    // The screen subscribes only after the restart, so ticket 10 is not expected in what it hears.
    const auto screen = listeningScreen();
    QVERIFY(screen);

    // The second Connected marks the reconnect; the longer timeout covers the client's growing
    // wait between tries.
    QTRY_VERIFY_WITH_TIMEOUT(console.connections() == 2, 3 * waitMs);
    QTRY_VERIFY_WITH_TIMEOUT(outbox.pending().empty(), waitMs);
    // Sent after them on the same connection, so anything sent twice arrives before it.
    publisher.publish(quorvel::RoomEventType::Call, "16", "", QDateTime::currentDateTime());
    // Waits until the last message heard is ticket 16.
    QTRY_VERIFY_WITH_TIMEOUT(screen->received.size() >= 2 && screen->received.last().second.contains("\"16\""), waitMs);
    QStringList tickets;
    for (const auto &[topic, payload] : screen->received) {
        // Only counter 1's events topic is kept, which leaves out the markers on counter 3.
        // std::get throws if decoding gave anything other than an event, which fails the test.
        if (topic == eventsTopic(1))
            tickets << std::get<quorvel::RoomEvent>(quorvel::decodeRoomEvent(payload, 1)).ticket;
    }
    // Eleven to fifteen each appear exactly once and before 16, which proves the outbox order and
    // that nothing was sent twice.
    QCOMPARE(tickets, (QStringList{"11", "12", "13", "14", "15", "16"}));
}

void RoomTest::stopsWithoutHangingWhenTheBrokerIsGone()
{
    // Held by unique_ptr so both clients are destroyed explicitly at the end, while the broker is
    // gone.
    auto connected = std::make_unique<Peer>(settingsFor("guiche1"));
    QTRY_VERIFY_WITH_TIMEOUT(connected->connections() == 1, waitMs);
    m_broker->kill();
    QTRY_VERIFY_WITH_TIMEOUT(!connected->failures.isEmpty(), waitMs);
    // A client that was connected reports ConnectionLost; one that never reached the broker
    // reports Unreachable.
    QCOMPARE(connected->failures.first(), RoomFailure::ConnectionLost);
    auto retrying = std::make_unique<Peer>(settingsFor("guiche2"));
    QTRY_VERIFY_WITH_TIMEOUT(!retrying->failures.isEmpty(), waitMs);
    QCOMPARE(retrying->failures.first(), RoomFailure::Unreachable);
    // The test passes only if these destructors return while the broker is down.
    connected.reset();
    retrying.reset();
}

// Under its own topic a counter has its events and its state, nothing else.
void RoomTest::aCounterPublishesItsEventsAndStateAlone()
{
    Peer counter1(settingsFor("guiche1"));
    QTRY_VERIFY_WITH_TIMEOUT(counter1.connections() == 1, waitMs);
    // An unknown sub-topic and a level below the events topic are both refused, even under the
    // counter's own prefix.
    QVERIFY(counter1.client.publish(QStringLiteral("quorvel/sala-teste/guiche/1/lixo"), "{}", false, 1));
    QVERIFY(counter1.client.publish(QStringLiteral("quorvel/sala-teste/guiche/1/eventos/x"), "{}", false, 2));
    QVERIFY(counter1.client.publish(quorvel::roomTopic(room, 1, quorvel::RoomTopicKind::State), "{}", true, 3));
    QVERIFY(counter1.client.publish(eventsTopic(1), callPayload(1, "42"), false, 4));
    // The state and the event on counter 1's own topics are acknowledged in publish order.
    QTRY_COMPARE_WITH_TIMEOUT(counter1.acknowledged, (QList<qint64>{3, 4}), waitMs);
    QCOMPARE(counter1.refused, (QList<qint64>{1, 2}));
    // An empty retained payload removes the retained state, leaving the broker clean for later
    // tests.
    QVERIFY(counter1.client.publish(quorvel::roomTopic(room, 1, quorvel::RoomTopicKind::State), {}, true, 5));
    QTRY_VERIFY_WITH_TIMEOUT(counter1.acknowledged.contains(5), waitMs);
}

// A second room set up on the same server: the first keeps its users, passwords and rights,
// both work, and neither can write to or read the other's topics.
void RoomTest::twoRoomsShareOneBroker()
{
    const QString caixa = QStringLiteral("Caixa");
    const auto passwordList = [&](const QString &name) {
        // Each room's password list is broker/senhas-<lowercased room name>.txt; a missing file
        // reads as empty.
        QFile file(m_folder.filePath(QStringLiteral("broker/senhas-%1.txt").arg(name.toLower())));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = passwordList(room);
    // Adding Caixa twice must leave the same result as adding it once.
    QVERIFY(m_broker->addRoom(caixa, 2));
    QVERIFY(m_broker->addRoom(caixa, 2)); // again: nothing changes
    const QByteArray caixaPasswords = passwordList(caixa);
    // Re-running the first room must keep both rooms' password files byte for byte.
    QVERIFY(m_broker->addRoom(room, 3)); // the first room again, as an office re-runs it
    QCOMPARE(passwordList(room), before);
    QCOMPARE(passwordList(caixa), caixaPasswords);
    // The broker is restarted after the changes, and the checks below run against the restarted
    // process.
    m_broker->kill();
    QVERIFY(m_broker->start());

    const auto caixaSettings = [&](const QString &role) {
        quorvel::RoomSettings settings = settingsFor(role);
        // The user name is derived from the role and the room alone, without a broker instance.
        settings.user = quorvel::test::TestBroker::user(role, caixa);
        settings.password = m_broker->password(role, caixa);
        settings.name = caixa;
        return settings;
    };
    // The Caixa screen subscribes to the whole tree, so only the broker's rules can keep the other
    // room's messages from it.
    Peer caixaScreen(caixaSettings("painel"), QStringLiteral("quorvel/#"));
    Peer caixa1(caixaSettings("guiche1"));
    Peer sala1(settingsFor("guiche1"));
    QTRY_VERIFY_WITH_TIMEOUT(caixaScreen.connections() == 1 && caixa1.connections() == 1 && sala1.connections() == 1, waitMs);
    const QString caixaEvents = quorvel::roomTopic(caixa, 1, quorvel::RoomTopicKind::Events);
    // Cross-room publishes from both sides use token 1 and must be refused; sala1's own publish,
    // token 2, must be acknowledged.
    QVERIFY(sala1.client.publish(caixaEvents, callPayload(1, "9"), false, 1));
    QVERIFY(caixa1.client.publish(eventsTopic(1), callPayload(1, "9"), false, 1));
    QVERIFY(sala1.client.publish(eventsTopic(1), callPayload(1, "41"), false, 2));
    QTRY_VERIFY_WITH_TIMEOUT(sala1.refused == QList<qint64>{1} && caixa1.refused == QList<qint64>{1}, waitMs);
    QTRY_COMPARE_WITH_TIMEOUT(sala1.acknowledged, QList<qint64>{2}, waitMs);
    // The Caixa screen reads the whole broker's tree and gets only its own room's calls.
    QTRY_VERIFY_WITH_TIMEOUT([&] {
        caixa1.client.publish(caixaEvents, callPayload(1, "51"), false, 3);
        return QTest::qWaitFor([&] { return !caixaScreen.received.isEmpty(); }, 200);
    }(), waitMs);
    for (const QString &topic : caixaScreen.topicsReceived())
        QVERIFY2(topic.startsWith(QStringLiteral("quorvel/caixa/")), qPrintable(topic));
}

// The tests need no widgets, so the test main runs without a GUI.
QTEST_GUILESS_MAIN(RoomTest)
#include "tst_room.moc"
