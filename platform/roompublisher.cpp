#include "roompublisher.h"

#include <algorithm>

namespace quorvel {

RoomEvent roomEventOf(RoomEventType type, const QString &ticket, const QString &client, int counter, const QDateTime &time,
                      TicketKind kind)
{
    return {{}, 0, type, ticket, counter, roomClientName(client), time, kind};
}

RoomPublisher::RoomPublisher(RoomTransport &transport, RoomOutbox &outbox, const QString &room, int counter, QObject *parent)
    : QObject(parent)
    , m_transport(transport)
    , m_outbox(outbox)
    , m_room(room)
    , m_counter(counter)
    , m_toldOutboxError(outbox.lastError()) // open() has said it
{
    // The calls this counter had before a restart stay on the room's screen.
    if (const auto state = m_outbox.state()) {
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
    sendAdded(m_outbox.add(roomEventOf(type, ticket, client, m_counter, time), m_room));
}

void RoomPublisher::sendAdded(const RoomOutbox::Entry &entry)
{
    m_outbox.sync();
    const auto decoded = decodeRoomEvent(entry.payload, m_counter);
    if (const auto *event = std::get_if<RoomEvent>(&decoded)) {
        m_own.apply(*event, event->time);
        const CounterState state{event->consoleId, event->seq, m_counter, m_own.callsOf(m_counter)};
        m_outbox.keepState({event->seq, roomTopic(m_room, m_counter, RoomTopicKind::State), encodeCounterState(state)});
    }
    tellOutboxProblem();
    // A connection that came meanwhile has sent it with what waited.
    if (entry.seq > m_sentUpTo)
        send(entry, false);
    if (const auto state = m_outbox.state())
        send(*state, true);
}

// On every connection: what waits in the outbox, oldest first, then the state.
void RoomPublisher::sendAll()
{
    for (const RoomOutbox::Entry &entry : m_outbox.pending())
        send(entry, false);
    if (const auto state = m_outbox.state())
        send(*state, true);
}

void RoomPublisher::send(const RoomOutbox::Entry &entry, bool retain)
{
    if (!retain)
        m_sentUpTo = std::max(m_sentUpTo, entry.seq);
    m_transport.publish(entry.topic, entry.payload, retain, retain ? unkeptToken : entry.seq);
}

void RoomPublisher::onAcknowledged(qint64 token)
{
    if (token != unkeptToken) {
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
