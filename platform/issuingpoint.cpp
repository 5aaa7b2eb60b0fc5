/*
 * Turns ticket taps into requests to the room's queue keeper and tracks what the window should
 * say. receive splits incoming messages into the keeper's state and answers to this point. issue
 * publishes one request with a fresh id and starts the timer. An answer with that id stops the
 * timer, while a timeout moves the id into a short late list so that a slow ticket is still
 * honoured. notice reads all this state in a fixed order.
 */
#include "issuingpoint.h"

#include "platform/timer.h"

#include <QLocale>
#include <QUuid>

#include <utility>

namespace quorvel {

namespace {

// Requests not answered in time whose answers are still awaited: a ticket they bring was
// issued and is shown. A totem sees a handful a day at most.
constexpr qsizetype lateKept = 8;

namespace notice {
const QString askStaff = QStringLiteral("Por favor, procure um atendente.");
const QString offline = QStringLiteral("Sem conexão com o servidor da sala: nenhuma senha pode ser emitida agora.");
const QString noKeeper = QStringLiteral("Aguardando a fila da sala: o PC que guarda a fila ainda não respondeu.\n"
                                        "Nenhuma senha pode ser emitida agora. Se demorar, procure um atendente.");
const QString notIssuing = QStringLiteral("Esta sala não emite senhas por aqui hoje.");
const QString dayFull = QStringLiteral("Senhas esgotadas por hoje: as %1 senhas do dia já foram emitidas.");
const QString waiting = QStringLiteral("Emitindo sua senha…");
const QString noAnswer = QStringLiteral("A fila da sala não respondeu: nenhuma senha foi emitida.\n"
                                        "Tente de novo ou procure um atendente.");
const QString refused = QStringLiteral("A senha não foi emitida.");

QString lines(const QStringList &parts)
{
    QStringList kept = parts;
    kept.removeAll(QString());
    // Empty parts are dropped, so {"a", "", "b"} joins to two lines with no blank one between
    // them.
    return kept.join(u'\n');
}
} // namespace notice

} // namespace

QString issuedTimeText(const QDateTime &issued)
{
    // Converted to local time first, so a time given in UTC shows in this PC's zone.
    return issued.toLocalTime().toString(QStringLiteral("HH:mm"));
}

IssuingPoint::IssuingPoint(RoomTransport &transport, Timer &timer, const QString &room, int issuer, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_timer(timer)
    , m_stateTopic(queueStateTopic(room))
    , m_requestTopic(queueRequestTopic(room, {QueueSender::Role::Issuer, issuer}))
    , m_answerTopic(queueAnswerTopic(room, {QueueSender::Role::Issuer, issuer}))
    , m_connected(transport.isConnected())
{
    connect(&transport, &RoomTransport::messageReceived, this, &IssuingPoint::receive);
    connect(&transport, &RoomTransport::connectionChanged, this, &IssuingPoint::connectionChanged);
    connect(&timer, &Timer::timeout, this, &IssuingPoint::answerLate);
    // Connected before subscribing, so a message delivered as soon as a topic is subscribed
    // reaches receive.
    transport.subscribe(m_answerTopic);
    transport.subscribe(m_stateTopic);
}

QList<TicketKind> IssuingPoint::kinds() const
{
    return m_kinds;
}

bool IssuingPoint::dayFull() const
{
    // Full when the keeper's last number reached lastQueueTicket, or when a DayFull answer named
    // the very day of the current state. A stored day stops counting once the state reports
    // another day.
    return m_state && ((!m_fullDay.isEmpty() && m_fullDay == m_state->day) || m_state->lastIssued >= lastQueueTicket);
}

bool IssuingPoint::canIssue() const
{
    return m_connected && m_state && m_state->issuing && m_pending.isEmpty() && !dayFull();
}

bool IssuingPoint::issue(TicketKind kind)
{
    // The kind must be one that the keeper's last state offered.
    if (!canIssue() || !m_kinds.contains(kind))
        return false;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const MessageProperties properties{m_answerTopic, id.toUtf8()};
    // The token grows on each attempt, even one whose publish fails; a failed publish leaves the
    // point as it was.
    if (!m_transport.publish(m_requestTopic, encodeQueueRequest({id, QueueRequestType::Issue, kind, 0}), false, ++m_token,
                             properties))
        return false;
    m_pending = id;
    m_result = Result::Waiting;
    // The previous ticket is dropped only once the request is out, so ticket() stays empty until
    // the answer arrives.
    m_ticket.reset();
    m_timer.start(answerTimeout);
    emit changed();
    return true;
}

void IssuingPoint::receive(const QString &topic, const QByteArray &payload)
{
    if (topic == m_stateTopic)
        receiveState(payload);
    else if (topic == m_answerTopic)
        receiveAnswer(payload);
}

// An empty retained state is a keeper gone for good; one that cannot be read changes nothing.
void IssuingPoint::receiveState(const QByteArray &payload)
{
    if (payload.isEmpty()) {
        m_state.reset();
    } else {
        const std::optional<QueueState> state = decodeQueueState(payload);
        if (!state)
            return;
        m_state = state;
        m_kinds = state->kinds;
    }
    emit changed();
}

void IssuingPoint::receiveAnswer(const QByteArray &payload)
{
    const std::optional<QueueAnswer> answer = decodeQueueAnswer(payload);
    if (!answer)
        return;
    // An empty id never matches, which keeps an idle point, whose m_pending is empty, from taking
    // an id-less answer as its own.
    if (!answer->id.isEmpty() && answer->id == m_pending) {
        m_pending.clear();
        m_timer.stop();
    } else if (!m_late.removeOne(answer->id)) {
        return; // a repeat, or an answer to another run of this point
    }
    switch (answer->outcome) {
    case QueueOutcome::Ok:
        m_ticket = answer;
        m_result = Result::None;
        emit issued(*answer);
        break;
    case QueueOutcome::DayFull:
        // A DayFull answer without a day takes the current state's day; with neither, m_fullDay
        // stays empty and dayFull ignores it.
        m_fullDay = answer->day.isEmpty() && m_state ? m_state->day : answer->day;
        m_result = Result::None;
        break;
    case QueueOutcome::Empty:
    case QueueOutcome::UnknownKind:
    case QueueOutcome::StoreFailed:
        m_result = Result::Refused;
        m_refusal = answer->message;
        break;
    }
    // A late ticket leaves a request on its way waiting still.
    if (!m_pending.isEmpty())
        m_result = Result::Waiting;
    emit changed();
}

void IssuingPoint::answerLate()
{
    // Nothing to do when the answer arrived before a timeout that was already queued.
    if (m_pending.isEmpty())
        return;
    m_late.append(std::exchange(m_pending, QString()));
    // With lateKept at 8, a ninth late request pushes out the oldest, whose answer is then
    // ignored.
    if (m_late.size() > lateKept)
        m_late.removeFirst();
    m_result = Result::NoAnswer;
    emit changed();
}

// The keeper's state is heard again on every connection: until then it is not known to be there.
void IssuingPoint::connectionChanged(RoomConnection state, RoomFailure failure)
{
    m_connected = state == RoomConnection::Connected;
    if (!m_connected) {
        m_state.reset();
        // A disconnect without a reason keeps the last recorded reason for the notice.
        if (failure != RoomFailure::None)
            m_failure = failure;
    }
    emit changed();
}

QString IssuingPoint::notice() const
{
    // The checks run from the widest cause down: offline, no keeper state, day full, not issuing,
    // then the last request's result.
    if (!m_connected)
        return notice::lines({notice::offline, describe(m_failure), notice::askStaff});
    if (!m_state)
        return notice::noKeeper;
    if (dayFull())
        return notice::lines({notice::dayFull.arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(lastQueueTicket)),
                              notice::askStaff});
    if (!m_state->issuing || m_kinds.isEmpty())
        return notice::lines({notice::notIssuing, notice::askStaff});
    switch (m_result) {
    case Result::None: break;
    case Result::Waiting: return notice::waiting;
    case Result::NoAnswer: return notice::noAnswer;
    case Result::Refused: return notice::lines({m_refusal.isEmpty() ? notice::refused : m_refusal, notice::askStaff});
    }
    return {};
}

} // namespace quorvel
