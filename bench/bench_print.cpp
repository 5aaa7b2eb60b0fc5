// A ticket on paper: from a ticket's data to the last of its ESC/POS bytes received by a
// loopback TCP listener, as a network printer on port 9100 would receive them (80 mm, with a
// logo of the paper's width). Beside it in the same run, each sample in turn with the ticket's,
// the same number of bytes, already built, written to the same listener. This is the printing
// part alone of an issue: the keeper's answer comes before it (bench_queue).
//
//   bench_print [samples]      (500 unless told)

#include "benchstats.h"

#include "core/ticketprint.h"
#include "platform/ticketlogo.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>
#include <functional>

namespace quorvel::bench {

constexpr int waitMs = 5000;

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// An office's LOGO.JPG as photographed or drawn: a gradient under a dark band with text, so
// that the dithering has every grey to work on.
QImage sampleLogo()
{
    QImage logo(1200, 300, QImage::Format_RGB32);
    QPainter painter(&logo);
    QLinearGradient gradient(0, 0, 1200, 0);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, Qt::darkBlue);
    painter.fillRect(logo.rect(), gradient);
    painter.fillRect(0, 100, 1200, 100, QColor(20, 40, 90));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 60, QFont::Bold));
    painter.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("PREFEITURA"));
    return logo;
}

// The printer's side of the connection: counts what arrives.
struct Listener {
    QTcpServer server;
    QTcpSocket *printer = nullptr;
    qint64 received = 0;

    // Reads until `total` bytes have arrived since the start; false if they never do.
    bool receiveUpTo(qint64 total)
    {
        while (received < total) {
            if (!printer->bytesAvailable() && !printer->waitForReadyRead(waitMs))
                return false;
            received += printer->readAll().size();
        }
        return true;
    }
};

int run(int samples)
{
    Listener listener;
    if (!listener.server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "bench_print: cannot listen on loopback\n");
        return 1;
    }
    QTcpSocket issuer;
    issuer.connectToHost(QHostAddress::LocalHost, listener.server.serverPort());
    if (!issuer.waitForConnected(waitMs) || !listener.server.waitForNewConnection(waitMs)) {
        std::fprintf(stderr, "bench_print: no connection on loopback\n");
        return 1;
    }
    listener.printer = listener.server.nextPendingConnection();
    issuer.setSocketOption(QAbstractSocket::LowDelayOption, 1);

    QElapsedTimer dither;
    dither.start();
    const MonoImage logo = ditheredLogo(sampleLogo(), PaperWidth::Mm80);
    const double ditherMs = ms(dither.nsecsElapsed());

    PrintedTicket ticket;
    ticket.title = QStringLiteral("Prefeitura Municipal de São João");
    ticket.kind = TicketKind::Preferential;
    ticket.issued = QDateTime::currentDateTime();
    ticket.ahead = 3;
    ticket.footer = QStringLiteral("Guarde esta senha. Ao ser chamado, dirija-se ao guichê indicado no painel.");
    ticket.logo = logo;
    const PrinterFormat format{PaperWidth::Mm80, CodePage::Pc860};
    const QByteArray sameBytes = escposTicket(ticket, format);

    // One write of the bytes and the wait until the listener has them all.
    const auto send = [&](const QByteArray &bytes) {
        issuer.write(bytes);
        while (issuer.bytesToWrite() > 0) {
            if (!issuer.waitForBytesWritten(waitMs))
                return false;
        }
        return listener.receiveUpTo(listener.received + bytes.size());
    };

    std::vector<double> toPrinter, bare, building;
    for (int i = -20; i < samples; ++i) { // the first 20 warm up
        ticket.ticket = 1 + (i + 20) % 9999;
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = escposTicket(ticket, format);
        const qint64 built = timer.nsecsElapsed();
        if (!send(bytes)) {
            std::fprintf(stderr, "bench_print: the listener did not receive a ticket\n");
            return 1;
        }
        const qint64 ticketNs = timer.nsecsElapsed();

        timer.restart();
        if (!send(sameBytes)) {
            std::fprintf(stderr, "bench_print: the listener did not receive the bytes\n");
            return 1;
        }
        const qint64 bareNs = timer.nsecsElapsed();
        if (i >= 0) {
            toPrinter.push_back(ms(ticketNs));
            building.push_back(ms(built));
            bare.push_back(ms(bareNs));
        }
    }

    const Summary ticketStats = summarise(toPrinter);
    const Summary bareStats = summarise(bare);
    const QString bareMedian = number(bareStats.median, 3) + QStringLiteral(" (same bytes)");
    printRow(QStringLiteral("Ticket's data → its last byte at a loopback listener, 80 mm with logo (ms)"), ticketStats, 3,
             bareMedian, number(ticketStats.median / bareStats.median) + u'x', QStringLiteral("p99 < 100 (the whole issue)"),
             yesNo(ticketStats.p99 < 100));
    printRow(QStringLiteral("The same bytes, already built, to the same listener (ms)"), bareStats, 3, QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    printRow(QStringLiteral("… of which escposTicket alone (ms)"), summarise(building), 3, QStringLiteral("–"), QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"));
    std::fprintf(stderr, "note: a ticket of 80 mm with a %d x %d logo is %lld bytes; the logo dithered from a 1200 x 300 picture once, in %.1f ms\n",
                 logo.width, logo.height, static_cast<long long>(sameBytes.size()), ditherMs);
    return 0;
}

} // namespace quorvel::bench

int main(int argc, char **argv)
{
    // The logo's picture is drawn with QtGui; no window is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int samples = argc > 1 ? QByteArray(argv[1]).toInt() : 500;
    return quorvel::bench::run(samples > 0 ? samples : 500);
}
