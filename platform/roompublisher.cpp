#include "roompublisher.h"

namespace quorvel {

namespace {

// States are not kept until acknowledged: the next one replaces them.
constexpr qint64 stateToken = 0;

} // namespace

RoomPublisher::RoomPublisher(RoomTransport &transport, RoomOutbox &outbox, const QString &room, int counter, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_outbox(outbox)
    , m_room(room)
    , m_counter(counter)
    , m_toldOutboxError(outbox.lastError()) // open() has said it
{
    // The calls this counter had before a restart stay on the room's screen.
    if (const auto &state = m_outbox.state()) {
        const auto decoded = decodeCounterState(state->payload, m_counter);
        if (const auto *restored = std::get_if<CounterState>(&decoded))
            m_own.applyState(*restored);
    }
    connect(&m_transport, &RoomTransport::connectionChanged, this, [this](RoomConnection state) {
        if (state == RoomConnection::Connected)
            sendAll();
    });
    connect(&m_transport, &RoomTransport::acknowledged, this, &RoomPublisher::onAcknowledged);
    connect(&m_transport, &RoomTransport::refused, this, &RoomPublisher::onRefused);
    sendAll();
}

void RoomPublisher::publish(RoomEventType type, const QString &ticket, const QString &client, const QDateTime &time)
{
    RoomEvent event{{}, 0, type, ticket, m_counter, roomClientName(client), time};
    const RoomOutbox::Entry entry = m_outbox.add(event, m_room);
    event.consoleId = m_outbox.consoleId();
    event.seq = entry.seq;
    m_own.apply(event, time);
    const CounterState state{event.consoleId, event.seq, m_counter, m_own.callsOf(m_counter)};
    m_outbox.keepState({event.seq, roomTopic(m_room, m_counter, RoomTopicKind::State), encodeCounterState(state)});
    tellOutboxProblem();
    send(entry, false);
    send(*m_outbox.state(), true);
}

// On every connection: what waits in the outbox, oldest first, then the state.
void RoomPublisher::sendAll()
{
    for (const RoomOutbox::Entry &entry : m_outbox.pending())
        send(entry, false);
    if (m_outbox.state())
        send(*m_outbox.state(), true);
}

void RoomPublisher::send(const RoomOutbox::Entry &entry, bool retain)
{
    m_transport.publish(entry.topic, entry.payload, retain, retain ? stateToken : entry.seq);
}

void RoomPublisher::onAcknowledged(qint64 token)
{
    if (token != stateToken) {
        m_outbox.acknowledge(token);
        tellOutboxProblem();
    }
}

// A refusal is for good (this user may not write to this counter's topics): keeping the
// event would only have it refused again on every connection.
void RoomPublisher::onRefused(qint64 token)
{
    onAcknowledged(token);
    if (!m_toldRefusal) {
        m_toldRefusal = true;
        emit problem(QStringLiteral("O servidor da sala recusou as chamadas deste guichê: confira o Usuario e o Guiche em "
                                    "Configurações → Sala."));
    }
}

void RoomPublisher::tellOutboxProblem()
{
    const QString error = m_outbox.lastError();
    if (!error.isEmpty() && m_toldOutboxError.isEmpty())
        emit problem(error);
    m_toldOutboxError = error;
}

} // namespace quorvel
