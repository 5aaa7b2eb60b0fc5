/*
 * Checks the issuing window over an issuing point. The buttons follow the kinds in the keeper's
 * state, and F1 to F3 send a single request and lock the window until it is answered. Answers are
 * matched by id, so foreign or repeated answers change nothing. A timeout unlocks the window, and
 * a late answer is still shown. `Desk` wires a fake transport and a fake timer to the point and
 * the window, and its constructor delivers a keeper state so the window starts ready. Refusals and
 * the loss of the connection or of the keeper's state are covered too.
 */
#include "childnamed.h"
#include "faketimer.h"
#include "faketransport.h"
#include "panel/issuingwindow.h"
#include "platform/issuingpoint.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quorvel;
using namespace std::chrono_literals;

// Lets `QList<TicketKind>` be a data column.
Q_DECLARE_METATYPE(QList<quorvel::TicketKind>)

namespace {

const QString room = QStringLiteral("recepcao");
constexpr int issuer = 2;
const QueueSender issuingPoint{QueueSender::Role::Issuer, issuer};
const QDateTime issuedAt(QDate(2026, 3, 14), QTime(8, 5, 9));
const QList<TicketKind> allKinds{ticketKinds.begin(), ticketKinds.end()};

// Issuing point 2 of a room, its window shown offscreen over a broker of the test's and a
// wait that ends when the test says: connected, and the keeper there with `kinds`.
struct Desk {
    explicit Desk(const QList<TicketKind> &kinds = allKinds)
    {
        window.follow(point);
        window.show();
        transport.setConnected(true);
        keeper(kinds);
    }

    // `lastIssued` defaults to 41. Passing `lastQueueTicket` instead states that the day's last
    // ticket is gone.
    void keeper(const QList<TicketKind> &kinds, int lastIssued = 41)
    {
        QueueState state;
        state.day = QStringLiteral("2026-03-14");
        state.kinds = kinds;
        state.lastIssued = lastIssued;
        state.time = issuedAt;
        transport.deliver(queueStateTopic(room), encodeQueueState(state));
    }
    // The id of the last request sent, as its correlation data carries it.
    QString lastId() const { return QString::fromUtf8(transport.sent.last().properties.correlationData); }
    // Only an `Ok` answer carries a ticket, kind, time and number ahead; a refusal carries just
    // its outcome and message.
    void answer(const QString &id, QueueOutcome outcome = QueueOutcome::Ok, int ahead = 0, const QString &message = {})
    {
        QueueAnswer answer;
        answer.id = id;
        answer.outcome = outcome;
        if (outcome == QueueOutcome::Ok) {
            answer.ticket = 42;
            answer.kind = TicketKind::Preferential;
            answer.issued = issuedAt;
            answer.ahead = ahead;
        }
        answer.day = QStringLiteral("2026-03-14");
        answer.message = message;
        transport.deliver(queueAnswerTopic(room, issuingPoint), encodeQueueAnswer(answer));
    }
    void press(Qt::Key key) { QTest::keyClick(&window, key); }

    QPushButton *button(const char *name) const { return childNamed<QPushButton>(window, name); }
    QString text(const char *name) const { return childNamed<QLabel>(window, name)->text(); }
    // What the window's face tells, empty when it tells nothing.
    QString notice() const
    {
        const QLabel *notice = childNamed<QLabel>(window, "lblAviso");
        return notice->isVisible() ? notice->text() : QString();
    }
    bool anyButtonEnabled() const
    {
        const QList<QPushButton *> buttons = window.findChildren<QPushButton *>();
        // Buttons for kinds the room does not offer are hidden, so only visible and enabled
        // buttons count.
        return std::any_of(buttons.begin(), buttons.end(), [](const QPushButton *b) { return b->isVisible() && b->isEnabled(); });
    }

    FakeTransport transport;
    FakeTimer timer;
    IssuingPoint point{transport, timer, room, issuer};
    IssuingWindow window;
    QSignalSpy issued{&point, &IssuingPoint::issued};
};

} // namespace

class IssuingWindowTest : public QObject {
    Q_OBJECT
private slots:
    void buttonsAreTheRoomsKinds_data();
    void buttonsAreTheRoomsKinds();
    void aKeyAsksTheKeeperOnce_data();
    void aKeyAsksTheKeeperOnce();
    void theTicketIssuedIsShown_data();
    void theTicketIssuedIsShown();
    void noAnswerInTimeIssuesNothingAndALateTicketIsShown();
    void refusals_data();
    void refusals();
    void nothingIsIssuedWithoutTheKeeper();
};

void IssuingWindowTest::buttonsAreTheRoomsKinds_data()
{
    QTest::addColumn<QList<TicketKind>>("kinds");
    QTest::newRow("all three") << allKinds;
    QTest::newRow("no 80+") << QList<TicketKind>{TicketKind::Normal, TicketKind::Preferential};
    QTest::newRow("normal only") << QList<TicketKind>{TicketKind::Normal};
}

void IssuingWindowTest::buttonsAreTheRoomsKinds()
{
    QFETCH(QList<TicketKind>, kinds);
    Desk desk(kinds);
    QCOMPARE(desk.window.windowTitle(), QStringLiteral("Quorvel - Emissão de Senhas"));
    const std::array<std::pair<const char *, TicketKind>, 3> buttons{
        {{"cmdNormal", TicketKind::Normal}, {"cmdPreferencial", TicketKind::Preferential}, {"cmdOitentaMais", TicketKind::Over80}}};
    // Each button is visible exactly when its kind is in the keeper's list, and every button is
    // enabled with its kind's caption.
    for (const auto &[name, kind] : buttons) {
        QCOMPARE(desk.button(name)->isVisible(), kinds.contains(kind));
        QVERIFY(desk.button(name)->isEnabled());
        QCOMPARE(desk.button(name)->text(), ticketKindButton(kind));
    }
    QCOMPARE(desk.notice(), QString());
}

void IssuingWindowTest::aKeyAsksTheKeeperOnce_data()
{
    QTest::addColumn<QList<TicketKind>>("kinds");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<std::optional<TicketKind>>("asked");
    QTest::newRow("F1") << allKinds << Qt::Key_F1 << std::optional(TicketKind::Normal);
    QTest::newRow("F2") << allKinds << Qt::Key_F2 << std::optional(TicketKind::Preferential);
    QTest::newRow("F3") << allKinds << Qt::Key_F3 << std::optional(TicketKind::Over80);
    // F3 where the room offers no 80+ sends nothing, so the row's expected kind is empty.
    QTest::newRow("F3 where no 80+ is issued") << QList<TicketKind>{TicketKind::Normal, TicketKind::Preferential} << Qt::Key_F3
                                               << std::optional<TicketKind>();
}

void IssuingWindowTest::aKeyAsksTheKeeperOnce()
{
    QFETCH(QList<TicketKind>, kinds);
    QFETCH(Qt::Key, key);
    QFETCH(std::optional<TicketKind>, asked);
    Desk desk(kinds);
    desk.press(key);
    QCOMPARE(desk.transport.sent.size(), asked ? 1 : 0);
    if (!asked)
        return;
    const FakeTransport::Sent &request = desk.transport.sent.first();
    QCOMPARE(request.topic, queueRequestTopic(room, issuingPoint));
    QCOMPARE(request.properties.responseTopic, queueAnswerTopic(room, issuingPoint));
    // A request is never retained, so the broker does not replay it to the keeper later.
    QVERIFY(!request.retain);
    const auto decoded = decodeQueueRequest(request.payload, issuingPoint);
    QVERIFY(std::holds_alternative<QueueRequest>(decoded));
    const QueueRequest sent = std::get<QueueRequest>(decoded);
    QCOMPARE(sent.type, QueueRequestType::Issue);
    QCOMPARE(sent.kind, *asked);
    // The correlation data is the request's id, which is what `lastId` relies on.
    QCOMPARE(request.properties.correlationData, sent.id.toUtf8());
    // The deadline given to the timer for an answer.
    QCOMPARE(desk.timer.wait, 2000ms);

    // A second press, a tap on a button or another key while the first waits: nothing more.
    QVERIFY(!desk.anyButtonEnabled());
    desk.press(key);
    desk.press(Qt::Key_F1);
    QTest::mouseClick(desk.button("cmdNormal"), Qt::LeftButton);
    QCOMPARE(desk.transport.sent.size(), 1);
    QCOMPARE(desk.notice(), QStringLiteral("Emitindo sua senha…"));
}

void IssuingWindowTest::theTicketIssuedIsShown_data()
{
    QTest::addColumn<int>("ahead");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no one") << 0 << QStringLiteral("Ninguém à frente");
    QTest::newRow("one") << 1 << QStringLiteral("1 pessoa aguardando à frente");
    QTest::newRow("many") << 12 << QStringLiteral("12 pessoas aguardando à frente");
}

void IssuingWindowTest::theTicketIssuedIsShown()
{
    QFETCH(int, ahead);
    QFETCH(QString, shown);
    Desk desk;
    QTest::mouseClick(desk.button("cmdPreferencial"), Qt::LeftButton);
    // An answer with an id the window did not send is ignored, and nothing is shown.
    desk.answer(QStringLiteral("someone-else"));
    QCOMPARE(desk.text("txtSenha"), QString());
    desk.answer(desk.lastId(), QueueOutcome::Ok, ahead);
    QCOMPARE(desk.text("txtSenha"), QStringLiteral("42"));
    QCOMPARE(desk.text("lblTipo"), QStringLiteral("Preferencial"));
    QCOMPARE(desk.text("lblHora"), QStringLiteral("08:05"));
    QCOMPARE(desk.text("lblFrente"), shown);
    QCOMPARE(desk.notice(), QString());
    QCOMPARE(desk.issued.size(), 1);
    // A matching answer stops the wait.
    QVERIFY(!desk.timer.running);
    QVERIFY(desk.anyButtonEnabled());
    // The same answer again (a broker's redelivery) is not a second ticket.
    desk.answer(desk.lastId(), QueueOutcome::Ok, ahead);
    QCOMPARE(desk.issued.size(), 1);
}

void IssuingWindowTest::noAnswerInTimeIssuesNothingAndALateTicketIsShown()
{
    Desk desk;
    desk.press(Qt::Key_F2);
    const QString late = desk.lastId();
    // `expire` stands for the deadline passing: the window says the keeper did not answer, issues
    // nothing and enables the buttons again.
    desk.timer.expire();
    QVERIFY(desk.notice().contains(QStringLiteral("não respondeu")));
    QCOMPARE(desk.text("txtSenha"), QString());
    QCOMPARE(desk.issued.size(), 0);
    QVERIFY(desk.anyButtonEnabled());

    // An answer arriving after the timeout still matches the last id and is shown and issued.
    desk.answer(late, QueueOutcome::Ok, 3);
    QCOMPARE(desk.text("txtSenha"), QStringLiteral("42"));
    QCOMPARE(desk.text("lblFrente"), QStringLiteral("3 pessoas aguardando à frente"));
    QCOMPARE(desk.notice(), QString());
    QCOMPARE(desk.issued.size(), 1);
}

void IssuingWindowTest::refusals_data()
{
    QTest::addColumn<QueueOutcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("issuingAgain");
    // A full day shows the fixed "Senhas esgotadas" instead of the keeper's message and ends
    // issuing. A storage failure shows the keeper's message, and an unknown kind with no message
    // falls back to a generic text; both allow issuing again.
    QTest::newRow("the day's tickets are all gone")
        << QueueOutcome::DayFull << QStringLiteral("As senhas de hoje acabaram.") << QStringLiteral("Senhas esgotadas") << false;
    QTest::newRow("the keeper's disk refused it")
        << QueueOutcome::StoreFailed << QStringLiteral("A fila não pôde gravar a senha.")
        << QStringLiteral("A fila não pôde gravar a senha.") << true;
    QTest::newRow("a kind the room stopped issuing")
        << QueueOutcome::UnknownKind << QString() << QStringLiteral("A senha não foi emitida.") << true;
}

void IssuingWindowTest::refusals()
{
    QFETCH(QueueOutcome, outcome);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(bool, issuingAgain);
    Desk desk;
    desk.press(Qt::Key_F1);
    desk.answer(desk.lastId(), outcome, 0, message);
    QVERIFY2(desk.notice().contains(shown), qPrintable(desk.notice()));
    // Every refusal also tells the customer to look for an attendant.
    QVERIFY(desk.notice().contains(QStringLiteral("procure um atendente")));
    QCOMPARE(desk.text("txtSenha"), QString());
    QCOMPARE(desk.issued.size(), 0);
    QCOMPARE(desk.anyButtonEnabled(), issuingAgain);
    // The keeper's next state of the same day does not bring the buttons back.
    desk.keeper(allKinds);
    QCOMPARE(desk.anyButtonEnabled(), issuingAgain);
}

void IssuingWindowTest::nothingIsIssuedWithoutTheKeeper()
{
    Desk desk;
    // Losing the connection disables every button and names the failure in the notice, while the
    // buttons stay visible.
    desk.transport.setConnected(false, RoomFailure::Unreachable);
    QVERIFY(desk.notice().startsWith(QStringLiteral("Sem conexão com o servidor da sala")));
    QVERIFY(desk.notice().contains(describe(RoomFailure::Unreachable)));
    QVERIFY(!desk.anyButtonEnabled());
    QVERIFY(desk.button("cmdNormal")->isVisible()); // in place, greyed out
    desk.press(Qt::Key_F1);
    QCOMPARE(desk.transport.sent.size(), 0);

    // Connected again, the keeper is there once its state has come again.
    desk.transport.setConnected(true);
    QVERIFY(desk.notice().contains(QStringLiteral("Aguardando a fila da sala")));
    QVERIFY(!desk.anyButtonEnabled());
    desk.keeper(allKinds);
    QCOMPARE(desk.notice(), QString());
    QVERIFY(desk.anyButtonEnabled());

    // The keeper's last state cleared: it is gone.
    desk.transport.deliver(queueStateTopic(room), {});
    QVERIFY(desk.notice().contains(QStringLiteral("Aguardando a fila da sala")));
    QVERIFY(!desk.anyButtonEnabled());
    // The last ticket of the day issued, as the state says.
    desk.keeper(allKinds, lastQueueTicket);
    QVERIFY(desk.notice().contains(QStringLiteral("Senhas esgotadas")));
    QVERIFY(!desk.anyButtonEnabled());
}

QTEST_MAIN(IssuingWindowTest)
#include "tst_issuingwindow.moc"
