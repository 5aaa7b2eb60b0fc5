#include "printer.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include <functional>

namespace quorvel {

namespace {

// DLE EOT 4, the paper roll sensor's real-time status. The printer's own (n = 1) is not asked:
// offline with its cover open, a printer keeps the bytes and prints them once it is closed,
// and a ticket told as lost would then come out twice.
const QByteArray paperStatusRequest("\x10\x04\x04", 3);
// Every status byte has bit 1 and bit 4 set, bit 0 and bit 7 clear: anything else is not one.
bool isStatusByte(char byte)
{
    return (quint8(byte) & 0x93) == 0x12;
}
// Bits 5 and 6 of the paper's status: the roll has run out.
bool isPaperEnd(char byte)
{
    return (quint8(byte) & 0x60) == 0x60;
}

// Waits up to `timeout` for one byte; false also when the connection broke.
bool readStatus(QTcpSocket &socket, std::chrono::milliseconds timeout, char *status)
{
    const QDeadlineTimer deadline(timeout);
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.getChar(status);
}

bool writeAll(QTcpSocket &socket, const QByteArray &bytes)
{
    socket.write(bytes);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(printerSend::writeTimeout.count())))
            return false;
    }
    return true;
}

// Sends each job in turn on a thread of its own: the blocking calls above wait there.
class ThreadPrinter final : public TicketPrinter {
public:
    explicit ThreadPrinter(std::function<QString(const QByteArray &)> send)
        : m_send(std::move(send))
    {
        m_sender.moveToThread(&m_thread);
        m_thread.start();
    }
    ~ThreadPrinter() override
    {
        // A job on its way ends within its limits; those after it are not sent.
        m_thread.quit();
        m_thread.wait();
    }

    void send(int job, const QByteArray &bytes) override
    {
        QMetaObject::invokeMethod(&m_sender, [this, job, bytes] {
            const QString failure = m_send(bytes);
            QMetaObject::invokeMethod(this, [this, job, failure] { emit done(job, failure); }, Qt::QueuedConnection);
        }, Qt::QueuedConnection);
    }

private:
    std::function<QString(const QByteArray &)> m_send;
    QThread m_thread;
    QObject m_sender; // lives on m_thread: what is invoked on it runs there
};

} // namespace

std::unique_ptr<TicketPrinter> makeTicketPrinter(const PrinterSettings &s)
{
    switch (s.connection) {
    case PrinterConnection::Network:
        return std::make_unique<ThreadPrinter>([host = s.host, port = s.port](const QByteArray &bytes) {
            return printerSend::network(host, port, bytes);
        });
    case PrinterConnection::Device:
        return std::make_unique<ThreadPrinter>([device = s.device](const QByteArray &bytes) {
            return printerSend::device(device, bytes);
        });
    case PrinterConnection::System:
        return std::make_unique<ThreadPrinter>([queue = s.queue](const QByteArray &bytes) {
            return printerSend::systemQueue(queue, bytes);
        });
    case PrinterConnection::None:
        break;
    }
    return nullptr;
}

QString printerSend::network(const QString &host, int port, const QByteArray &bytes)
{
    QTcpSocket socket;
    socket.connectToHost(host, quint16(port));
    if (!socket.waitForConnected(int(connectTimeout.count())))
        return printFailure::unreachable;
    // No Nagle: the status request after the ticket would wait for the printer's delayed ACK
    // of the ticket's last piece (about 40 ms, on one ticket in a hundred here).
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    char status = 0;
    if (!writeAll(socket, paperStatusRequest))
        return printFailure::unreachable;
    if (readStatus(socket, statusTimeout, &status) && isStatusByte(status) && isPaperEnd(status))
        return printFailure::noPaper;
    if (socket.state() != QAbstractSocket::ConnectedState || !writeAll(socket, bytes))
        return printFailure::unreachable;
    // The bytes may sit in this PC's buffers when the printer goes: asked again, a printer
    // that answers does so after the whole ticket, and one that does not still shows a
    // connection broken before the ticket reached it.
    if (!writeAll(socket, paperStatusRequest))
        return printFailure::unreachable;
    readStatus(socket, statusTimeout, &status);
    if (socket.state() != QAbstractSocket::ConnectedState)
        return printFailure::unreachable;
    socket.disconnectFromHost();
    return {};
}

} // namespace quorvel
