#include "platform/roomclient.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

// A socket on 127.0.0.1 that completes TCP connections (the kernel does, from its backlog)
// and then never says a word: a TLS handshake with it waits for ever.
class SilentServer {
public:
    SilentServer()
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(m_fd, 8) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    int port() const { return m_port; }
    int fd() const { return m_fd; }
    // Stops listening but keeps the port: connections to it are refused.
    void deafen() { ::shutdown(m_fd, SHUT_RDWR); }
    // Fills the queue of connections waiting to be accepted: the kernel then ignores new
    // ones, and a blocking connect() to the port waits for minutes, like one to a host that
    // drops packets.
    void fillBacklog()
    {
        ::listen(m_fd, 0);
        for (int i = 0; i < 4; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(quint16(m_port));
            ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
            m_waiting << fd;
        }
    }
    ~SilentServer()
    {
        for (int fd : m_waiting)
            ::close(fd);
        ::close(m_fd);
    }

private:
    int m_fd;
    int m_port = 0;
    QList<int> m_waiting;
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
            pollfd listening{m_server.fd(), POLLIN, 0};
            if (::poll(&listening, 1, 50) <= 0)
                continue;
            const int fd = ::accept(m_server.fd(), nullptr, nullptr);
            pollfd reading{fd, POLLIN, 0};
            char bytes[4096];
            while (!m_stop && ::poll(&reading, 1, 300) > 0) {
                const auto count = ::read(fd, bytes, sizeof bytes);
                if (count <= 0)
                    break;
                std::lock_guard lock(m_mutex);
                m_received.append(bytes, count);
            }
            ::close(fd);
        }
    }

    SilentServer m_server;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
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
// be destroyed, whatever it is waiting for.
class RoomClientTest : public QObject {
    Q_OBJECT
private slots:
    void nobodyListening();
    void destroyedInTheMiddleOfAHandshake();
    void destroyedWhileItsConnectHangs();
    void destroyedBeforeStarting();
    void tlsNeverFallsBackToPlainText();
};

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
