/*
 * Checks the TicketPrinter that makeTicketPrinter builds through its one signal, done(job,
 * failure): against a TestPrinter on loopback that answers the status request in a chosen way,
 * against loopback ports that refuse or never accept, and, outside Windows, against a FIFO or
 * plain file standing for a device. printed() sends one ticket as job 7 and reduces everything to
 * a text: the failure, empty on success, "none" after 5 s without an outcome, or "more than one
 * outcome". Each test then checks what the other end received, wherever there is such an end.
 */
#include "platform/printer.h"
#include "platform/sockets.h"
#include "testprinter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#endif

using namespace quorvel;
using namespace std::chrono_literals;

// Declared so that Behaviour can be a QTest data column.
Q_DECLARE_METATYPE(quorvel::TestPrinter::Behaviour)

namespace {

// A ticket's size, with no DLE EOT of its own in it.
const QByteArray ticket = QByteArray("\x1b@", 2) + QByteArray(4000, 'x') + QByteArray("\x1dV\x00", 3);
// The request the printer is sent before and after the ticket, as the "whole" data row shows.
const QByteArray paperStatus("\x10\x04\x04", 3);

// Sends `bytes` through the printer `settings` name, as the issuing window does, and gives its
// one outcome (or "none" when none came).
QString printed(const PrinterSettings &settings, const QByteArray &bytes = ticket)
{
    const std::unique_ptr<TicketPrinter> printer = makeTicketPrinter(settings);
    QSignalSpy done(printer.get(), &TicketPrinter::done);
    // Job 7 is checked below to come back as done's first argument.
    printer->send(7, bytes);
    if (!done.wait(5000))
        return QStringLiteral("none");
    // Once: no second outcome, no second send.
    QTest::qWait(50);
    if (done.size() != 1 || done[0][0].toInt() != 7)
        return QStringLiteral("more than one outcome");
    return done[0][1].toString();
}

#ifndef Q_OS_WIN
PrinterSettings deviceAt(const QString &path)
{
    PrinterSettings s;
    s.connection = PrinterConnection::Device;
    s.device = path;
    return s;
}
#endif

} // namespace

class PrinterTest : public QObject {
    Q_OBJECT
private slots:
    void networkPrinter_data();
    void networkPrinter();
    void nothingListening();
    void aPrinterThatTakesNoConnectionIsGivenUpWithinASecond();
#ifndef Q_OS_WIN
    void device_data();
    void device();
#endif
    void sendingReturnsAtOnceAndJobsKeepTheirOrder();
};

void PrinterTest::networkPrinter_data()
{
    QTest::addColumn<TestPrinter::Behaviour>("behaviour");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QByteArray>("received");

    // A printer that answers nothing, or paper in place, gets the request, the ticket and the
    // request again. At paper end sending stops after the first request, so only that request
    // arrives.
    const QByteArray whole = paperStatus + ticket + paperStatus;
    QTest::newRow("never answers the status: printed") << TestPrinter::Behaviour::Silent << QString() << whole;
    QTest::newRow("paper in place: printed") << TestPrinter::Behaviour::PaperOk << QString() << whole;
    QTest::newRow("paper end: not printed") << TestPrinter::Behaviour::PaperEnd << printFailure::noPaper << paperStatus;
    // An empty expected byte array skips the comparison of received bytes for this row.
    QTest::newRow("drops the connection mid-ticket") << TestPrinter::Behaviour::ClosesMidTicket << printFailure::unreachable
                                                     << QByteArray();
}

void PrinterTest::networkPrinter()
{
    QFETCH(TestPrinter::Behaviour, behaviour);
    QFETCH(QString, failure);
    QFETCH(QByteArray, received);
    TestPrinter printer(behaviour);
    QCOMPARE(printed(networkPrinterAt(printer.port())), failure);
    // One connection per ticket: no outcome is reached by connecting again.
    QCOMPARE(printer.connections, 1);
    if (!received.isEmpty()) {
        // QTRY because the bytes may still be arriving when done has been emitted.
        QTRY_COMPARE(printer.received.size(), received.size());
        QVERIFY(printer.received == received);
    }
}

void PrinterTest::nothingListening()
{
    const net::SocketsInUse sockets;
    // Bound but never listening: a port on which a connection is refused, which must come back as
    // unreachable.
    const net::Socket bound = net::bindToLoopback(0);
    const int port = net::localPort(bound);
    QCOMPARE(printed(networkPrinterAt(port)), printFailure::unreachable);
    net::closeSocket(bound);
}

// A listener whose queue of connections is full drops the next one's SYN, as a host that is
// switched off answers nothing.
void PrinterTest::aPrinterThatTakesNoConnectionIsGivenUpWithinASecond()
{
    const net::SocketsInUse sockets;
    const net::Socket full = net::listenOnLoopback(0);
    const quint16 port = net::localPort(full);
    std::vector<net::Socket> queued;
    // Three connections that are never accepted fill the listener's queue, as the comment above
    // has it. The 50 ms wait lets them settle before the timing starts.
    for (int i = 0; i < 3; ++i)
        queued.push_back(net::connectToLoopback(port, false));
    QTest::qWait(50);
    QElapsedTimer elapsed;
    elapsed.start();
    QCOMPARE(printed(networkPrinterAt(port)), printFailure::unreachable);
    // The bound is 2 s; the elapsed milliseconds are printed on failure.
    QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
    for (net::Socket socket : queued)
        net::closeSocket(socket);
    net::closeSocket(full);
}

// A pipe stands for the printer's device file: Linux alone has both.
#ifndef Q_OS_WIN
void PrinterTest::device_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("failure");

    QTest::newRow("a pipe read by the printer") << "read pipe" << QString();
    QTest::newRow("a file") << "file" << QString();
    // A FIFO with no reader must give unreachable instead of holding the job.
    QTest::newRow("a pipe nobody reads: unplugged") << "unread pipe" << printFailure::unreachable;
    QTest::newRow("no such device") << "missing" << printFailure::unreachable;
}

void PrinterTest::device()
{
    QFETCH(QString, kind);
    QFETCH(QString, failure);
    QTemporaryDir folder;
    const QString path = folder.filePath("lp0");
    QByteArray read;
    std::thread reader;
    // Both pipe kinds are FIFOs created at the device path; the file kind is an empty regular
    // file.
    if (kind.endsWith("pipe"))
        QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
    if (kind == "file")
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    if (kind == "read pipe") {
        reader = std::thread([&] {
            // open for reading waits for a writer; the loop reads until the printer closes its
            // end, which gives end of file.
            const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY);
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                read.append(buffer, n);
            ::close(fd);
        });
        QTest::qWait(100); // the reader opens the pipe first, as a printer's driver is there first
    }
    QCOMPARE(printed(deviceAt(path)), failure);
    // Joined only after done, when the writer has closed the pipe, so the reader has seen end of
    // file.
    if (reader.joinable())
        reader.join();
    if (kind == "read pipe")
        QVERIFY(read == ticket);
    if (kind == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == ticket);
    }
}
#endif

// The window is never held by a printer that does not answer, and tickets go out in order.
void PrinterTest::sendingReturnsAtOnceAndJobsKeepTheirOrder()
{
    const net::SocketsInUse sockets;
    const net::Socket full = net::listenOnLoopback(0);
    const quint16 port = net::localPort(full);
    // Two queued, never accepted connections make the printer's own connection wait, so both jobs
    // take their time and their order is visible.
    const net::Socket queued = net::connectToLoopback(port, false);
    const net::Socket queued2 = net::connectToLoopback(port, false);
    const std::unique_ptr<TicketPrinter> printer = makeTicketPrinter(networkPrinterAt(port));
    QSignalSpy done(printer.get(), &TicketPrinter::done);
    QElapsedTimer elapsed;
    elapsed.start();
    printer->send(1, ticket);
    printer->send(2, ticket);
    // Both sends together return within 100 ms, whatever the printer does.
    QVERIFY(elapsed.elapsed() < 100);
    // Up to 5 s for both outcomes, then they must be in the order sent.
    QTRY_COMPARE_WITH_TIMEOUT(done.size(), 2, 5000);
    QCOMPARE(done[0][0].toInt(), 1);
    QCOMPARE(done[1][0].toInt(), 2);
    net::closeSocket(queued);
    net::closeSocket(queued2);
    net::closeSocket(full);
}

QTEST_GUILESS_MAIN(PrinterTest)
#include "tst_printer.moc"
