/*
 * Checks that printing never gets in the way of issuing: whatever the printer does, the ticket is
 * issued and shown, a failure is shown in `lblImpressora`, and F5 resends the ticket once per
 * finished attempt. `Desk` wires a fake transport and timer to an issuing point, its printing and
 * its window. It delivers the keeper's state up front so that issuing is possible. `issue` presses
 * F2 and answers with the request's own id and ticket 42. Real network printers, fake printers, a
 * missing printer, bad settings, the notice's width and F9 are each covered.
 */
#include "childnamed.h"
#include "faketimer.h"
#include "faketransport.h"
#include "panel/issuingwindow.h"
#include "platform/issuingpoint.h"
#include "platform/printer.h"
#include "platform/sockets.h"
#include "platform/ticketprinting.h"
#include "testprinter.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace quorvel;

// Lets `TestPrinter::Behaviour` be a data column for `QTest::addColumn` and `QFETCH`.
Q_DECLARE_METATYPE(quorvel::TestPrinter::Behaviour)

namespace {

const QString room = QStringLiteral("recepcao");
constexpr int issuer = 2;
const QueueSender issuingPoint{QueueSender::Role::Issuer, issuer};
const QDateTime issuedAt(QDate(2026, 3, 14), QTime(8, 5, 9));
// The bytes a network printer is expected to receive before and after the ticket bytes.
const QByteArray paperStatus("\x10\x04\x04", 3);

// Issuing point 2 at a desk with a printer, its window shown offscreen over a broker and a
// keeper of the test's.
struct Desk {
    Desk()
    {
        // The window follows the point and the printing before it is shown, so the first state
        // delivered reaches it.
        window.follow(point);
        window.followPrinting(printing);
        window.show();
        transport.setConnected(true);
        QueueState state;
        state.day = QStringLiteral("2026-03-14");
        state.kinds = {ticketKinds.begin(), ticketKinds.end()};
        state.lastIssued = 41;
        state.time = issuedAt;
        // Without the keeper's state the window only waits for the queue, so this delivery is what
        // enables issuing.
        transport.deliver(queueStateTopic(room), encodeQueueState(state));
    }

    void use(TicketPrinter &printer) { printing.use(&printer, paper); }
    // F2 at the desk, and the keeper's ticket 42 for it.
    void issue()
    {
        QTest::keyClick(&window, Qt::Key_F2);
        QueueAnswer answer;
        // The window accepts only an answer whose id matches the request's correlation data, so
        // the id is read back from the last message sent.
        answer.id = QString::fromUtf8(transport.sent.last().properties.correlationData);
        answer.ticket = 42;
        answer.kind = TicketKind::Preferential;
        answer.issued = issuedAt;
        answer.ahead = 3;
        answer.day = QStringLiteral("2026-03-14");
        transport.deliver(queueAnswerTopic(room, issuingPoint), encodeQueueAnswer(answer));
    }
    QByteArray ticketBytes() const
    {
        // Built from the same values the answer in `issue` carries (42, Preferential, the issue
        // time, 3 ahead), so that it equals what the window sends.
        return escposTicket({paper.title, 42, TicketKind::Preferential, issuedAt, 3, paper.footer, {}}, paper.format);
    }
    QString text(const char *name) const { return childNamed<QLabel>(window, name)->text(); }
    QString printNotice() const
    {
        const QLabel *notice = childNamed<QLabel>(window, "lblImpressora");
        // A hidden notice reads as empty, so "nothing told" compares equal to an empty `QString`.
        return notice->isVisible() ? notice->text() : QString();
    }

    const TicketPaper paper{{PaperWidth::Mm80, CodePage::Pc860}, QStringLiteral("Cartório do 2º Ofício"),
                            QStringLiteral("Aguarde ser chamado no painel"), {}};
    FakeTransport transport;
    FakeTimer timer;
    IssuingPoint point{transport, timer, room, issuer};
    TicketPrinting printing{point};
    IssuingWindow window;
    // Counts `issued` signals, so a reprint can be shown not to issue a second ticket.
    QSignalSpy issued{&point, &IssuingPoint::issued};
};

} // namespace

class IssuingPrintingTest : public QObject {
    Q_OBJECT
private slots:
    void aNetworkPrinter_data();
    void aNetworkPrinter();
    void aTicketIsSentOnceAndF5WaitsForIt();
    void withoutAPrinterTheWindowIsAsBefore();
    void wrongSettingsAreTold();
    void theLongestNoticeFitsItsLine();
    void f9AsksForThePrinterSettings();
};

void IssuingPrintingTest::aNetworkPrinter_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<TestPrinter::Behaviour>("behaviour");
    QTest::addColumn<QString>("notice");

    QTest::newRow("printed") << true << TestPrinter::Behaviour::Silent << QString();
    QTest::newRow("out of paper") << true << TestPrinter::Behaviour::PaperEnd
                                  << QStringLiteral("Impressora sem papel: senha 42 não impressa");
    QTest::newRow("dropped mid-ticket") << true << TestPrinter::Behaviour::ClosesMidTicket
                                        << QStringLiteral("Impressora desligada ou desconectada: senha 42 não impressa");
    QTest::newRow("switched off") << false << TestPrinter::Behaviour::Silent
                                  << QStringLiteral("Impressora desligada ou desconectada: senha 42 não impressa");
}

// Whatever the printer does, the ticket is issued and shown; a failure is told under it, and
// F5 sends that ticket again, once.
void IssuingPrintingTest::aNetworkPrinter()
{
    QFETCH(bool, listening);
    QFETCH(TestPrinter::Behaviour, behaviour);
    QFETCH(QString, notice);
    TestPrinter printer(behaviour);
    // Port 0 lets the system pick a free port. The socket stays bound but never listens, so
    // connecting to it fails, and it is closed at the end of the test.
    const net::Socket bound = net::bindToLoopback(0); // a port where nothing listens
    const int port = listening ? printer.port() : net::localPort(bound);
    const std::unique_ptr<TicketPrinter> sender = makeTicketPrinter(networkPrinterAt(port));
    Desk desk;
    desk.use(*sender);

    desk.issue();
    QCOMPARE(desk.issued.size(), 1);
    QCOMPARE(desk.text("txtSenha"), QStringLiteral("42"));
    // `canReprint` turns true once the print attempt has ended, whether it succeeded or failed;
    // the test waits up to 3 s.
    QTRY_VERIFY_WITH_TIMEOUT(desk.printing.canReprint(), 3000);
    QCOMPARE(desk.printNotice(), notice);
    QCOMPARE(desk.text("txtSenha"), QStringLiteral("42"));
    // `whole` is what one successful send delivers to the printer.
    const QByteArray whole = paperStatus + desk.ticketBytes() + paperStatus;
    if (notice.isEmpty())
        QTRY_VERIFY(printer.received == whole);
    // With the paper out, the printer receives only `paperStatus`, and the ticket bytes never
    // follow.
    if (behaviour == TestPrinter::Behaviour::PaperEnd)
        QVERIFY(printer.received == paperStatus);
    QCOMPARE(printer.connections, listening ? 1 : 0);

    QTest::keyClick(&desk.window, Qt::Key_F5);
    // The second F5 lands while the first resend is still under way and is ignored, so the
    // connection count goes to 2, not 3.
    QTest::keyClick(&desk.window, Qt::Key_F5); // while the first is on its way: nothing more
    QTRY_VERIFY_WITH_TIMEOUT(desk.printing.canReprint(), 3000);
    QCOMPARE(printer.connections, listening ? 2 : 0);
    if (notice.isEmpty())
        QTRY_VERIFY(printer.received == whole + whole);
    QCOMPARE(desk.printNotice(), notice);
    // A reprint sends the same ticket again and is not a new issue.
    QCOMPARE(desk.issued.size(), 1);
    net::closeSocket(bound);
}

// With a fake printer that finishes only when the test says, F5 is ignored while the first job is
// open. After a no-paper failure, F5 queues a second identical job and clears the notice.
void IssuingPrintingTest::aTicketIsSentOnceAndF5WaitsForIt()
{
    FakePrinter printer;
    Desk desk;
    desk.use(printer);
    QVERIFY(desk.text("lblTeclas").endsWith(QStringLiteral("F5 Reimprimir")));
    desk.issue();
    QCOMPARE(printer.jobs.size(), 1);
    QVERIFY(printer.jobs[0].second == desk.ticketBytes());
    QTest::keyClick(&desk.window, Qt::Key_F5);
    QCOMPARE(printer.jobs.size(), 1);

    printer.finish(printFailure::noPaper);
    QCOMPARE(desk.printNotice(), QStringLiteral("Impressora sem papel: senha 42 não impressa"));
    QTest::keyClick(&desk.window, Qt::Key_F5);
    QCOMPARE(printer.jobs.size(), 2);
    QVERIFY(printer.jobs[1].second == desk.ticketBytes());
    // Sent again, it is no longer told as lost; printed, nothing is told.
    QCOMPARE(desk.printNotice(), QString());
    printer.finish();
    QCOMPARE(desk.printNotice(), QString());
    QCOMPARE(printer.jobs.size(), 2);
}

// Without a printer the key line offers no reprint, F5 does nothing and no notice appears.
void IssuingPrintingTest::withoutAPrinterTheWindowIsAsBefore()
{
    Desk desk;
    QVERIFY(!desk.text("lblTeclas").contains(QStringLiteral("Reimprimir")));
    desk.issue();
    QCOMPARE(desk.text("txtSenha"), QStringLiteral("42"));
    QTest::keyClick(&desk.window, Qt::Key_F5);
    QCOMPARE(desk.printNotice(), QString());
    QVERIFY(!desk.printing.canReprint());
}

// A settings problem passed in place of a printer is shown as the notice, and issuing goes on
// regardless.
void IssuingPrintingTest::wrongSettingsAreTold()
{
    Desk desk;
    const QString problem = QStringLiteral("QUORVEL.INI, linha 9: Papel deve ser 80 ou 58 (a largura da bobina em milímetros).");
    desk.printing.use(nullptr, {}, problem);
    QCOMPARE(desk.printNotice(), problem);
    desk.issue();
    QCOMPARE(desk.text("txtSenha"), QStringLiteral("42"));
}

// At the window's first size and on a full HD screen, the longest failure reads whole.
void IssuingPrintingTest::theLongestNoticeFitsItsLine()
{
    FakePrinter printer;
    Desk desk;
    desk.use(printer);
    desk.issue();
    printer.finish(printFailure::unreachable);
    const QLabel *notice = childNamed<QLabel>(desk.window, "lblImpressora");
    // Measured at the window's initial size and again at 1920 × 1080; the text's advance must stay
    // below the label's contents width.
    for (const QSize size : {desk.window.size(), QSize(1920, 1080)}) {
        desk.window.resize(size);
        QVERIFY2(notice->fontMetrics().horizontalAdvance(notice->text()) < notice->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 px at %2 x %3").arg(notice->fontMetrics().horizontalAdvance(notice->text()))
                                .arg(size.width()).arg(size.height())));
    }
}

// F9 only emits `printerSettingsWanted`, and the test counts one emission.
void IssuingPrintingTest::f9AsksForThePrinterSettings()
{
    Desk desk;
    QSignalSpy wanted(&desk.window, &IssuingWindow::printerSettingsWanted);
    QTest::keyClick(&desk.window, Qt::Key_F9);
    QCOMPARE(wanted.size(), 1);
}

QTEST_MAIN(IssuingPrintingTest)
#include "tst_issuingprinting.moc"
