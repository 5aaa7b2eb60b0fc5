#pragma once

#include "platform/printer.h"

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace quorvel {

// A network printer's settings, on 127.0.0.1 at `port`.
inline PrinterSettings networkPrinterAt(int port)
{
    PrinterSettings s;
    s.connection = PrinterConnection::Network;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    return s;
}

// A network printer on 127.0.0.1 in the test's own event loop: it keeps every byte it is sent
// and answers the paper's status as the test sets it.
class TestPrinter : public QObject {
public:
    enum class Behaviour {
        Silent,          // never answers DLE EOT, as many printers
        PaperOk,         // answers with the roll in place
        PaperEnd,        // answers that the roll ran out
        ClosesMidTicket, // reads a little of the ticket and drops the connection
    };

    explicit TestPrinter(Behaviour behaviour = Behaviour::Silent)
        : m_behaviour(behaviour)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(*socket); });
            }
        });
    }

    int port() const { return m_server.serverPort(); }

    int connections = 0;
    QByteArray received;

private:
    void read(QTcpSocket &socket)
    {
        if (m_behaviour == Behaviour::ClosesMidTicket) {
            received += socket.read(qMin<qint64>(socket.bytesAvailable(), 16));
            if (received.size() > 3) // past the status request: into the ticket
                socket.abort();
            return;
        }
        const QByteArray bytes = socket.readAll();
        received += bytes;
        static const QByteArray paperStatus("\x10\x04\x04", 3);
        if (m_behaviour != Behaviour::Silent && bytes.endsWith(paperStatus))
            socket.write(m_behaviour == Behaviour::PaperEnd ? QByteArray("\x72", 1) : QByteArray("\x12", 1));
    }

    Behaviour m_behaviour;
    QTcpServer m_server;
};

// A printer whose outcome the test gives: it keeps the jobs sent and never answers by itself.
class FakePrinter final : public TicketPrinter {
public:
    void send(int job, const QByteArray &bytes) override { jobs.append({job, bytes}); }
    void finish(const QString &failure = {}) { emit done(jobs.last().first, failure); }

    QList<std::pair<int, QByteArray>> jobs;
};

} // namespace quorvel
