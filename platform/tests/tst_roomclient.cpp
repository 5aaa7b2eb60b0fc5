#include "platform/doorbell.h"
#include "platform/roomclient.h"
#include "platform/sockets.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using quorvel::net::Socket;

namespace {

// A socket on 127.0.0.1 that completes TCP connections (the system does, from its backlog)
// and then never says a word: a TLS handshake with it waits for ever.
class SilentServer {
public:
    SilentServer()
        : m_socket(quorvel::net::listenOnLoopback(8))
        , m_port(quorvel::net::localPort(m_socket))
    {
    }
    int port() const { return m_port; }
    Socket socket() const { return m_socket; }
    // Stops listening but keeps the port: connections to it are refused.
    void deafen()
    {
        quorvel::net::closeSocket(m_socket);
        m_socket = quorvel::net::bindToLoopback(m_port);
    }
    // Fills the queue of connections waiting to be accepted: the system then ignores new
    // ones, and a blocking connect() to the port waits for minutes, like one to a host that
    // drops packets.
    void fillBacklog()
    {
        ::listen(m_socket, 0);
        for (int i = 0; i < 4; ++i)
            m_waiting << quorvel::net::connectToLoopback(m_port, false);
    }
    ~SilentServer()
    {
        for (Socket socket : m_waiting)
            quorvel::net::closeSocket(socket);
        quorvel::net::closeSocket(m_socket);
    }

private:
    Socket m_socket;
    quint16 m_port;
    QList<Socket> m_waiting;
};

// A plain TCP listener on 127.0.0.1 that takes every connection, keeps every byte it is sent
// and hangs up after a moment of silence: what a client would tell whoever listens on the port.
class RecordingServer {
public:
    RecordingServer()
    {
        m_thread = std::thread([this] { serve(); });
    }
    ~RecordingServer()
    {
        m_stop = true;
        m_thread.join();
    }
    int port() const { return m_server.port(); }
    QByteArray received()
    {
        std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd listening{m_server.socket(), POLLIN, 0};
            if (quorvel::net::pollSockets(&listening, 1, 50) <= 0)
                continue;
            const Socket socket = quorvel::net::acceptConnection(m_server.socket());
            pollfd reading{socket, POLLIN, 0};
            char bytes[4096];
            while (!m_stop && quorvel::net::pollSockets(&reading, 1, 300) > 0) {
                const auto count = ::recv(socket, bytes, sizeof bytes, 0);
                if (count <= 0)
                    break;
                std::lock_guard lock(m_mutex);
                m_received.append(bytes, count);
            }
            quorvel::net::closeSocket(socket);
        }
    }

    SilentServer m_server;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

// Both ends of a TCP connection on 127.0.0.1.
struct Connection {
    Connection()
    {
        const Socket listener = quorvel::net::listenOnLoopback(1);
        dialled = quorvel::net::connectToLoopback(quorvel::net::localPort(listener), true);
        accepted = quorvel::net::acceptConnection(listener);
        quorvel::net::closeSocket(listener);
    }
    ~Connection()
    {
        quorvel::net::closeSocket(dialled);
        quorvel::net::closeSocket(accepted);
    }
    Socket dialled;
    Socket accepted;
};

quorvel::RoomSettings settingsFor(int port, bool tls)
{
    quorvel::RoomSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.user = QStringLiteral("guiche1");
    settings.password = QStringLiteral("segredo");
    settings.name = QStringLiteral("Sala");
    settings.tls = tls;
    return settings;
}

} // namespace

// The client without a broker: it says why it cannot connect, sends nothing, and can always
// be destroyed, whatever it is waiting for; and the doorbell that wakes its thread.
class RoomClientTest : public QObject {
    Q_OBJECT
private slots:
    void doorbell_data();
    void doorbell();
    void nobodyListening();
    void destroyedInTheMiddleOfAHandshake();
    void destroyedWhileItsConnectHangs();
    void destroyedBeforeStarting();
    void tlsNeverFallsBackToPlainText();

private:
    quorvel::net::SocketsInUse m_sockets;
};

// A wait that should end before its time has a minute: it ending by its time instead fails the
// row, and a wait that never ends fails the suite by its own time limit.
void RoomClientTest::doorbell_data()
{
    QTest::addColumn<int>("ringsBefore");
    QTest::addColumn<bool>("ringWhileWaiting");
    QTest::addColumn<QByteArray>("network"); // "": none; "read": it has bytes; "write": it has room
    QTest::addColumn<int>("milliseconds");
    QTest::addColumn<bool>("rang");
    QTest::newRow("nothing happens: the time runs out") << 0 << false << QByteArray() << 50 << false;
    QTest::newRow("rung before the wait") << 1 << false << QByteArray() << 60000 << true;
    QTest::newRow("rung from another thread during the wait") << 0 << true << QByteArray() << 60000 << true;
    QTest::newRow("rung ten thousand times: never blocks, one wait ends") << 10000 << false << QByteArray() << 60000 << true;
    QTest::newRow("the network has bytes to read") << 0 << false << QByteArray("read") << 60000 << false;
    QTest::newRow("the network has room for what waits to be written") << 0 << false << QByteArray("write") << 60000 << false;
    QTest::newRow("rung with the network quiet") << 1 << false << QByteArray("quiet") << 60000 << true;
}

void RoomClientTest::doorbell()
{
    QFETCH(int, ringsBefore);
    QFETCH(bool, ringWhileWaiting);
    QFETCH(QByteArray, network);
    QFETCH(int, milliseconds);
    QFETCH(bool, rang);
    quorvel::Doorbell bell;
    Connection connection;
    if (network == "read")
        QCOMPARE(int(::send(connection.dialled, "x", 1, 0)), 1);
    for (int i = 0; i < ringsBefore; ++i)
        bell.ring();
    std::thread ringer;
    if (ringWhileWaiting)
        ringer = std::thread([&bell] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            bell.ring();
        });
    const Socket watched = network.isEmpty() ? quorvel::net::noSocket : connection.accepted;
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(bell.wait(watched, network == "write", std::chrono::milliseconds(milliseconds)), rang);
    if (ringer.joinable())
        ringer.join();
    QVERIFY(waited.elapsed() < 30000);
    QVERIFY(!bell.wait(quorvel::net::noSocket, false, std::chrono::milliseconds(10))); // every ring heard at once
}

void RoomClientTest::nobodyListening()
{
    SilentServer server;
    server.deafen();
    auto client = std::make_unique<quorvel::RoomClient>();
    QList<quorvel::RoomFailure> failures;
    connect(client.get(), &quorvel::RoomTransport::connectionChanged, this,
            [&](quorvel::RoomConnection state, quorvel::RoomFailure failure) {
                if (state == quorvel::RoomConnection::WaitingToRetry)
                    failures << failure;
            });
    client->start(settingsFor(server.port(), false), QStringLiteral("teste"));
    QTRY_VERIFY_WITH_TIMEOUT(failures.size() >= 2, 20000); // and it tries again by itself
    QCOMPARE(failures[0], quorvel::RoomFailure::Unreachable);
    QVERIFY(!client->isConnected());
    QVERIFY(!client->publish(QStringLiteral("quorvel/Sala/guiche/1/eventos"), "{}", false, 1));
    client.reset(); // while it waits to try again
}

// A server that accepts the connection and never answers the TLS handshake: destroying
// the client returns (a hang here fails the test by its time limit).
void RoomClientTest::destroyedInTheMiddleOfAHandshake()
{
    // Any readable set of certificates will do: the handshake never gets to them.
    const QString authorities = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    if (!QFile::exists(authorities))
        QSKIP("no system certificates to start a TLS handshake with");
    SilentServer server;
    auto client = std::make_unique<quorvel::RoomClient>();
    bool connecting = false;
    connect(client.get(), &quorvel::RoomTransport::connectionChanged, this,
            [&](quorvel::RoomConnection state) { connecting = state == quorvel::RoomConnection::Connecting; });
    quorvel::RoomSettings settings = settingsFor(server.port(), true);
    settings.caFile = authorities;
    client->start(settings, QStringLiteral("teste"));
    QTRY_VERIFY_WITH_TIMEOUT(connecting, 20000);
    QTest::qWait(200);
    client.reset();
}

// The worker is inside a connect() that cannot be interrupted: the client is destroyed
// without waiting for it, and the worker ends by itself later, unheard.
void RoomClientTest::destroyedWhileItsConnectHangs()
{
    SilentServer server;
    server.fillBacklog();
    auto client = std::make_unique<quorvel::RoomClient>();
    bool connecting = false;
    connect(client.get(), &quorvel::RoomTransport::connectionChanged, this,
            [&](quorvel::RoomConnection state) { connecting = state == quorvel::RoomConnection::Connecting; });
    client->start(settingsFor(server.port(), false), QStringLiteral("teste"));
    QTRY_VERIFY_WITH_TIMEOUT(connecting, 20000);
    QTest::qWait(200);
    client.reset();
    QTest::qWait(100); // nothing may reach the destroyed client
}

void RoomClientTest::destroyedBeforeStarting()
{
    quorvel::RoomClient client;
    client.subscribe(QStringLiteral("quorvel/Sala/#"));
    QVERIFY(!client.publish(QStringLiteral("quorvel/Sala/guiche/1/eventos"), "{}", false, 1));
}

// With TLS on, the room's CA file that goes away (renamed, deleted, on a share that dropped)
// stops the client from connecting at all: it never sends its user and password in the clear
// to whatever listens, and says why.
void RoomClientTest::tlsNeverFallsBackToPlainText()
{
    const QString authorities = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
    if (!QFile::exists(authorities))
        QSKIP("no system certificates to start a TLS handshake with");
    QTemporaryDir folder;
    const QString ca = folder.filePath(QStringLiteral("ca.crt"));
    QVERIFY(QFile::copy(authorities, ca));
    RecordingServer server;
    QList<quorvel::RoomFailure> failures;
    quorvel::RoomClient client;
    connect(&client, &quorvel::RoomTransport::connectionChanged, this,
            [&](quorvel::RoomConnection state, quorvel::RoomFailure failure) {
                if (state == quorvel::RoomConnection::WaitingToRetry)
                    failures << failure;
            });
    quorvel::RoomSettings settings = settingsFor(server.port(), true);
    settings.caFile = ca;
    client.start(settings, QStringLiteral("teste"));
    QTRY_VERIFY_WITH_TIMEOUT(!failures.isEmpty(), 20000);
    QCOMPARE(failures.first(), quorvel::RoomFailure::TlsRefused); // a TLS hello was all it sent
    QVERIFY(QFile::rename(ca, ca + QStringLiteral(".old")));
    const qsizetype before = failures.size();
    QTRY_VERIFY_WITH_TIMEOUT(failures.size() >= before + 2, 20000); // two more tries without it
    QCOMPARE(failures.last(), quorvel::RoomFailure::CertificateMissing);
    const QByteArray received = server.received();
    QVERIFY(!received.contains("segredo"));
    QVERIFY(!received.contains("guiche1"));
    QVERIFY(!received.contains("MQTT")); // the protocol name every CONNECT carries
}

QTEST_GUILESS_MAIN(RoomClientTest)
#include "tst_roomclient.moc"
