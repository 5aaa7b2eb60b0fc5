#include "queuekeeper.h"

#include "platform/queuestore.h"

namespace quorvel {

namespace {

// A console publishes an event for each of its calls: this many calls answered with no event
// heard are a broker that does not let the keeper read them. Mosquitto grants a subscription
// its ACL forbids and drops the messages, so this is the only sign.
constexpr int callsBeforeEventsMissed = 3;
// Refusals after the first of each reason are told together, this often at most.
constexpr auto refusalSummaryEvery = std::chrono::minutes(10);
// The day's change is noticed within this: the state then says the new day, with nothing
// waiting.
constexpr auto dayCheckEvery = std::chrono::seconds(15);
// The answers, the state and the presence are not followed (unkeptToken): an answer lost is
// asked again, and a state or presence lost is published again on the next connection. The
// cleared presence of a clean leave is followed, to end once the broker has it.
constexpr qint64 leaveToken = 1;

QString presencePlace(const KeeperPresence &presence)
{
    return QStringLiteral("%1 (%2) desde %3")
        .arg(presence.host, presence.folder, presence.since.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
}

} // namespace

QueueKeeper::QueueKeeper(RoomTransport &transport, QueueStore &store, const Clock &clock, const QString &room,
                         const KeeperPresence &presence, Log log, std::chrono::milliseconds presenceWait, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_store(store)
    , m_clock(clock)
    , m_room(room)
    , m_presence(presence)
    , m_log(std::move(log))
{
    m_presenceWait.setSingleShot(true);
    m_presenceWait.setInterval(presenceWait);
    connect(&m_presenceWait, &QTimer::timeout, this, &QueueKeeper::becomeActive);
    m_dayCheck.setInterval(dayCheckEvery);
    connect(&m_dayCheck, &QTimer::timeout, this, &QueueKeeper::checkDay);
    m_refusalSummary.setInterval(refusalSummaryEvery);
    connect(&m_refusalSummary, &QTimer::timeout, this, &QueueKeeper::summarizeRefusals);
    m_refusalSummary.start();
    connect(&m_transport, &RoomTransport::connectionChanged, this,
            [this](RoomConnection state, RoomFailure) { onConnection(state); });
    connect(&m_transport, &RoomTransport::messageReceived, this, &QueueKeeper::onMessage);
    connect(&m_transport, &RoomTransport::acknowledged, this, [this](qint64 token) {
        if (token == leaveToken && m_leaving)
            emit left();
    });
    m_transport.subscribe(queueKeeperTopic(m_room));
    m_transport.subscribe(queueRequestFilter(m_room));
    m_transport.subscribe(roomTopicFilter(m_room, RoomTopicKind::Events));
    if (m_transport.isConnected())
        onConnection(RoomConnection::Connected);
}

void QueueKeeper::onConnection(RoomConnection state)
{
    if (m_phase == Phase::Stopped)
        return;
    if (state != RoomConnection::Connected) {
        // Another keeper may start while this one is away: on coming back it listens for the
        // presence again before it answers or publishes anything.
        m_presenceWait.stop();
        m_phase = Phase::Offline;
        return;
    }
    if (m_phase == Phase::Offline) {
        m_phase = Phase::Listening;
        m_presenceWait.start();
    }
}

void QueueKeeper::onMessage(const QString &topic, const QByteArray &payload, const MessageProperties &properties)
{
    if (m_phase == Phase::Stopped)
        return;
    if (topic == queueKeeperTopic(m_room)) {
        onPresence(payload);
        return;
    }
    // Before the presence is known, another keeper may be answering (the asker repeats) and
    // keeping the room's repeats.
    if (m_phase != Phase::Active)
        return;
    const std::optional<RoomTopic> event = parseRoomTopic(topic);
    if (event && event->kind == RoomTopicKind::Events && event->room == canonicalRoomName(m_room))
        onEvent(topic, event->counter, payload);
    else
        answer(topic, payload, properties);
}

void QueueKeeper::onPresence(const QByteArray &payload)
{
    const std::optional<KeeperPresence> other = decodeKeeperPresence(payload);
    if (other && other->instance == m_presence.instance)
        return;
    const bool ownPlace = other && other->host == m_presence.host && other->folder == m_presence.folder;
    if (m_phase == Phase::Listening && (!other || ownPlace)) {
        if (ownPlace)
            m_log(QStringLiteral("A presença de uma execução anterior desta pasta, encerrada sem se despedir, foi assumida."));
        return;
    }
    if (m_phase == Phase::Active && !other) {
        // An older connection's last will cleared it.
        publishPresence();
        return;
    }
    if (!other)
        return;
    // Once it has published, the room was this keeper's until the other came.
    const bool wasActive = !m_publishedDay.isEmpty();
    m_phase = Phase::Stopped;
    m_presenceWait.stop();
    m_dayCheck.stop();
    emit superseded(wasActive ? QStringLiteral("Outra fila assumiu a sala %1 em %2: esta fila para, para que nenhuma senha "
                                               "seja dada duas vezes.").arg(m_room, presencePlace(*other))
                              : QStringLiteral("Já há uma fila ativa para a sala %1 em %2; pare-a antes de iniciar esta.")
                                    .arg(m_room, presencePlace(*other)));
}

void QueueKeeper::becomeActive()
{
    const bool first = m_publishedDay.isEmpty();
    m_phase = Phase::Active;
    // Published on every connection: the broker may have restarted without its retained messages.
    publishPresence();
    publishState();
    m_dayCheck.start();
    if (first)
        m_log(QStringLiteral("Fila da sala %1 ativa: dia %2.").arg(m_room, m_publishedDay));
}

void QueueKeeper::answer(const QString &topic, const QByteArray &payload, const MessageProperties &properties)
{
    const std::optional<QueueSender> sender = parseQueueRequestTopic(m_room, topic);
    if (!sender) {
        refuse(QueueRejection::UnknownTopic, topic);
        return;
    }
    const QString answerTopic = queueAnswerTopic(m_room, *sender);
    // The broker lets the sender read its own answers alone: an answer sent elsewhere would
    // hand one sender's ticket to another.
    if (!properties.responseTopic.isEmpty() && properties.responseTopic != answerTopic) {
        refuse(QueueRejection::WrongAnswerTopic, topic);
        return;
    }
    const auto decoded = decodeQueueRequest(payload, *sender);
    if (const auto *rejection = std::get_if<QueueRejection>(&decoded)) {
        refuse(*rejection, topic);
        return;
    }
    const QueueRequest &request = std::get<QueueRequest>(decoded);
    const QueueStore::Reply reply = m_store.apply(*sender, request);
    tellStoreFailure(reply.failure);
    if (reply.changed && request.type != QueueRequestType::Issue)
        noteCall();
    m_transport.publish(answerTopic, reply.answer, false, unkeptToken, {QString(), properties.correlationData});
    if (reply.changed)
        publishState();
}

void QueueKeeper::tellStoreFailure(const QString &failure)
{
    if (failure != m_storeFailure) {
        m_storeFailure = failure;
        m_log(failure.isEmpty() ? QStringLiteral("O arquivo da fila voltou a gravar.") : failure);
    }
}

void QueueKeeper::refuse(QueueRejection reason, const QString &topic)
{
    if (m_refused.add(int(reason)))
        m_log(QStringLiteral("Pedido recusado (%1) em %2; os próximos recusados são contados e resumidos a cada %3 minutos.")
                  .arg(queueRejectionName(reason), topic.left(200))
                  .arg(std::chrono::duration_cast<std::chrono::minutes>(refusalSummaryEvery).count()));
}

void QueueKeeper::onEvent(const QString &topic, int counter, const QByteArray &payload)
{
    m_eventsHeard = true;
    const Decoded<RoomEvent> decoded = decodeRoomEvent(payload, counter);
    if (const auto *rejection = std::get_if<RoomRejection>(&decoded)) {
        ignore(*rejection, topic);
        return;
    }
    const RoomEvent &event = std::get<RoomEvent>(decoded);
    if (event.type == RoomEventType::Repeat)
        tellStoreFailure(m_store.recordRepeat(event));
}

void QueueKeeper::ignore(RoomRejection reason, const QString &topic)
{
    if (m_ignored.add(int(reason)))
        m_log(QStringLiteral("Evento de guichê ignorado (%1) em %2; os próximos ignorados são contados e resumidos a cada %3 "
                             "minutos.")
                  .arg(roomRejectionName(reason), topic.left(200))
                  .arg(std::chrono::duration_cast<std::chrono::minutes>(refusalSummaryEvery).count()));
}

void QueueKeeper::noteCall()
{
    if (m_eventsHeard || ++m_callsUnheard != callsBeforeEventsMissed)
        return;
    m_log(QStringLiteral("A fila não recebe os eventos dos guichês (%1): o servidor da sala não deixa, e as chamadas repetidas "
                         "não estão sendo gravadas para os relatórios; a fila segue atendendo. Rode de novo o "
                         "configurar-servidor.sh da sala %2 no servidor.")
              .arg(roomTopicFilter(m_room, RoomTopicKind::Events), m_room));
}

void QueueKeeper::summarizeRefusals()
{
    const QStringList refused = m_refused.takeUntold([](int reason) { return queueRejectionName(QueueRejection(reason)); });
    if (!refused.isEmpty())
        m_log(QStringLiteral("Pedidos recusados nos últimos minutos: %1.").arg(refused.join(QStringLiteral(", "))));
    const QStringList ignored = m_ignored.takeUntold([](int reason) { return roomRejectionName(RoomRejection(reason)); });
    if (!ignored.isEmpty())
        m_log(QStringLiteral("Eventos de guichê ignorados nos últimos minutos: %1.").arg(ignored.join(QStringLiteral(", "))));
}

void QueueKeeper::publishPresence()
{
    m_transport.publish(queueKeeperTopic(m_room), encodeKeeperPresence(m_presence), true, unkeptToken);
}

void QueueKeeper::publishState()
{
    QString error;
    const QueueState state = m_store.state(&error);
    if (!error.isEmpty()) {
        m_log(error);
        return;
    }
    m_publishedDay = state.day;
    m_transport.publish(queueStateTopic(m_room), encodeQueueState(state), true, unkeptToken);
}

void QueueKeeper::checkDay()
{
    if (m_phase == Phase::Active && m_store.dayAt(m_clock.now()) != m_publishedDay) {
        publishState();
        m_log(QStringLiteral("Novo dia na fila: %1; as senhas recomeçam do %2.").arg(m_publishedDay).arg(firstQueueTicket));
    }
}

void QueueKeeper::leave()
{
    // Only a presence of its own is cleared: a superseded keeper's would be the other's.
    const bool holds = m_phase == Phase::Active;
    m_phase = Phase::Stopped;
    m_leaving = true;
    if (!holds || !m_transport.publish(queueKeeperTopic(m_room), QByteArray(), true, leaveToken))
        QMetaObject::invokeMethod(this, &QueueKeeper::left, Qt::QueuedConnection);
}

} // namespace quorvel
