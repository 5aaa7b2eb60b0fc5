#pragma once

#include "core/roomboard.h"
#include "core/roomoutbox.h"
#include "platform/roomclient.h"

#include <QObject>

namespace quorvel {

// A command's event as the room carries it, not yet stamped by an outbox. `client` is the name
// the panel shows with the call, made acceptable to the room.
RoomEvent roomEventOf(RoomEventType type, const QString &ticket, const QString &client, int counter, const QDateTime &time,
                      TicketKind kind = TicketKind::Normal);

// A console's side of the room: each call, repeat, cancel or clear goes into the outbox and
// out to the broker, with the counter's state (its last calls) retained after it. Nothing
// here waits for the network: what cannot be sent now is sent, in order, on the next
// connection, and leaves the outbox only when the broker acknowledges it.
class RoomPublisher : public QObject {
    Q_OBJECT
public:
    // `outbox` has been opened; the transport is started by the caller.
    RoomPublisher(RoomTransport &transport, RoomOutbox &outbox, const QString &room, int counter, QObject *parent = nullptr);

    // After the console's own steps. `client` is the name the panel shows with the call.
    void publish(RoomEventType type, const QString &ticket, const QString &client, const QDateTime &time);
    // An event the outbox already has (added without waiting for the disk): once it is on
    // disk, it goes out with the counter's state after it.
    void sendAdded(const RoomOutbox::Entry &entry);

signals:
    // Something the attendant should hear of once, in Portuguese: the outbox can no longer
    // be written (what open() returned is the opener's to tell), or the broker refuses this
    // counter's messages.
    void problem(const QString &message);

private:
    void sendAll();
    void send(const RoomOutbox::Entry &entry, bool retain);
    void onAcknowledged(qint64 token);
    void onRefused(qint64 token);
    void tellOutboxProblem();

    RoomTransport &m_transport;
    RoomOutbox &m_outbox;
    QString m_room;
    int m_counter;
    RoomBoard m_own; // this counter's calls, for its state
    qint64 m_sentUpTo = 0; // the newest event handed to the transport
    QString m_toldOutboxError;
    bool m_toldRefusal = false;
};

} // namespace quorvel
