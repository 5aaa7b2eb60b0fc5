// A printed ticket at a reception desk: from F1 on the issuing window to the last byte of the
// ticket read by a network printer of the benchmark's own on loopback (80 mm, with a logo),
// through the program's own issuing point, paper and printer thread (makeTicketPrinter, as
// [Impressora] Tipo=rede makes it). The printer answers the paper's status at once with the
// roll in place; its last byte is the status asked again after the cut (GS V 1). Beside it in
// the same run, each sample in turn with the printed one, the same window with no printer,
// from F1 to the ticket drawn: the ratio is what the paper adds.
//
// The keeper is a stand-in answering each ticket at once, with no broker: bench_queue
// measures the real keeper's answer through Mosquitto, which comes on top of these figures.
// The printer listens in the window's own thread, as tst_issuingprinting's does, so a repaint
// of the window can delay its read: if anything, the figures are high.
//
//   bench_desk_print [samples]      (300 unless told)

#include "benchstats.h"
#include "faketransport.h"
#include "testprinter.h"

#include "panel/issuingwindow.h"
#include "platform/issuingpoint.h"
#include "platform/printer.h"
#include "platform/ticketlogo.h"
#include "platform/ticketprinting.h"
#include "platform/timer.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <cstdio>
#include <functional>

namespace quorvel::bench {

constexpr int waitMs = 5000;
const QString room = QStringLiteral("recepcao");
constexpr int issuer = 1;
const QueueSender issuingPoint{QueueSender::Role::Issuer, issuer};
const QByteArray paperStatus("\x10\x04\x04", 3);
// The ticket's end as the printer reads it: the cut, then the paper's status asked again.
const QByteArray lastBytes = QByteArray("\x1dV\x01", 3) + paperStatus;

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Turns the event loop until `done`; false past the wait.
bool waitFor(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(waitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// An issuing point at a desk, its window shown, over a keeper that issues every ticket asked
// for at once, numbered from 1.
struct Desk {
    Desk()
    {
        transport.broker = [this](const FakeTransport::Sent &sent) { return answer(sent); };
        window.follow(point);
        window.followPrinting(printing);
        window.show();
        transport.setConnected(true);
        QueueState state;
        state.day = QDate::currentDate().toString(Qt::ISODate);
        state.kinds = {ticketKinds.begin(), ticketKinds.end()};
        state.time = QDateTime::currentDateTime();
        transport.deliver(queueStateTopic(room), encodeQueueState(state));
    }

    bool answer(const FakeTransport::Sent &sent)
    {
        const auto request = decodeQueueRequest(sent.payload, issuingPoint);
        if (!std::holds_alternative<QueueRequest>(request) || std::get<QueueRequest>(request).type != QueueRequestType::Issue)
            return true;
        QueueAnswer answer;
        answer.id = std::get<QueueRequest>(request).id;
        answer.ticket = ++issued;
        answer.kind = std::get<QueueRequest>(request).kind;
        answer.issued = QDateTime::currentDateTime();
        answer.ahead = 3;
        answer.day = QDate::currentDate().toString(Qt::ISODate);
        // After publish() returns, as a broker's message comes.
        QMetaObject::invokeMethod(&transport, [this, answer] {
            transport.deliver(queueAnswerTopic(room, issuingPoint), encodeQueueAnswer(answer));
        }, Qt::QueuedConnection);
        return true;
    }

    FakeTransport transport;
    SystemTimer timer;
    IssuingPoint point{transport, timer, room, issuer};
    TicketPrinting printing{point};
    IssuingWindow window;
    int issued = 0;
};

int run(int samples)
{
    TestPrinter printer(TestPrinter::Behaviour::PaperOk);
    PrinterSettings settings = networkPrinterAt(printer.port());
    settings.format = {PaperWidth::Mm80, CodePage::Pc860};
    const std::unique_ptr<TicketPrinter> sender = makeTicketPrinter(settings);

    // A wide picture: its logo nearly fills the box of 576 x 144 dots, about the most bytes a
    // logo sends.
    const QImage picture(QStringLiteral(QUORVEL_SOURCE_DIR "/docs/tela-cheia-dois-monitores.png"));
    if (picture.isNull()) {
        std::fprintf(stderr, "bench_desk_print: no docs/tela-cheia-dois-monitores.png for the logo\n");
        return 1;
    }
    const TicketPaper paper{settings.format, QStringLiteral("Prefeitura Municipal de São João"),
                            QStringLiteral("Guarde esta senha. Ao ser chamado, dirija-se ao guichê indicado no painel."),
                            ditheredLogo(picture, PaperWidth::Mm80)};

    Desk printed;
    printed.printing.use(sender.get(), paper);
    Desk bare;

    // F1, and the wait for `done`, timed.
    const auto time = [](Desk &desk, const std::function<bool()> &done, double *elapsed) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&desk.window, Qt::Key_F1);
        if (!waitFor(done))
            return false;
        *elapsed = ms(timer.nsecsElapsed());
        return true;
    };

    std::vector<double> toPaper, drawn;
    qint64 ticketBytes = 0;
    for (int i = -20; i < samples; ++i) { // the first 20 warm up
        printer.received.clear();
        double paperMs = 0;
        const bool wasPrinted = time(printed, [&] { return printer.received.endsWith(lastBytes); }, &paperMs);
        // The printer's thread is done with it once it has read the answer: the next ticket
        // starts on a printer at rest.
        if (!wasPrinted || !waitFor([&] { return printed.printing.canReprint(); }) || !printed.printing.notice().isEmpty()) {
            std::fprintf(stderr, "bench_desk_print: ticket %d did not reach the printer (%s)\n", printed.issued,
                         printed.printing.notice().toUtf8().constData());
            return 1;
        }
        ticketBytes = printer.received.size();

        double drawnMs = 0;
        const QString expected = queueTicketText(bare.issued + 1);
        const bool wasDrawn = time(bare, [&] {
            if (bare.window.ticket->text() != expected)
                return false;
            bare.window.repaint();
            return true;
        }, &drawnMs);
        if (!wasDrawn) {
            std::fprintf(stderr, "bench_desk_print: ticket %s was not drawn\n", expected.toUtf8().constData());
            return 1;
        }
        if (i >= 0) {
            toPaper.push_back(paperMs);
            drawn.push_back(drawnMs);
        }
    }

    const Summary paperStats = summarise(toPaper);
    const Summary drawnStats = summarise(drawn);
    printRow(QStringLiteral("F1 on the issuing window → the ticket's last byte at a loopback network printer, 80 mm with logo, keeper stand-in (ms)"),
             paperStats, 2, number(drawnStats.median) + QStringLiteral(" (no printer)"),
             number(paperStats.median / drawnStats.median) + u'x', QStringLiteral("p99 < 100"), yesNo(paperStats.p99 < 100));
    printRow(QStringLiteral("The same window with no printer: F1 → the ticket drawn (ms)"), drawnStats, 2, QStringLiteral("–"),
             QStringLiteral("–"), QStringLiteral("–"), QStringLiteral("–"));
    std::fprintf(stderr,
                 "note: the issuing window's printed ticket: %lld bytes to the printer with a %d x %d logo; the keeper is a "
                 "stand-in answering at once (bench_queue measures the real one's answer, which adds to these)\n",
                 static_cast<long long>(ticketBytes), paper.logo.width, paper.logo.height);
    return 0;
}

} // namespace quorvel::bench

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int samples = argc > 1 ? QByteArray(argv[1]).toInt() : 300;
    return quorvel::bench::run(samples > 0 ? samples : 300);
}
