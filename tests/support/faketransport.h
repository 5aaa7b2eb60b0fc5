#pragma once

#include "platform/roomclient.h"

#include <QList>
#include <QMetaObject>

#include <functional>

namespace quorvel {

// The room's broker as the code under test meets it, driven by the test: connected or not,
// what was published, what arrives, and how a connection attempt ends. Its signals come on
// the thread it lives on, as the real client's do.
class FakeTransport final : public RoomTransport {
public:
    struct Sent {
        QString topic;
        QByteArray payload;
        bool retain = false;
        qint64 token = 0;
        MessageProperties properties;
    };

    bool isConnected() const override { return m_connected; }
    // Kept in `sent`, or handed to `broker` when the test has one; refused while not connected.
    bool publish(const QString &topic, const QByteArray &payload, bool retain, qint64 token,
                 const MessageProperties &properties = {}) override
    {
        if (!m_connected)
            return false;
        const Sent publication{topic, payload, retain, token, properties};
        if (!broker) {
            sent.append(publication);
            return true;
        }
        if (!broker(publication))
            return false;
        QMetaObject::invokeMethod(this, [this, token] { emit acknowledged(token); }, Qt::QueuedConnection);
        return true;
    }

    void setConnected(bool connected, RoomFailure why = RoomFailure::ConnectionLost)
    {
        m_connected = connected;
        emit connectionChanged(connected ? RoomConnection::Connected : RoomConnection::WaitingToRetry,
                               connected ? RoomFailure::None : why);
    }
    void subscribe(const QString &filter) override { subscriptions << filter; }
    void deliver(const QString &topic, const QByteArray &payload, const MessageProperties &properties = {})
    {
        emit messageReceived(topic, payload, properties);
    }
    // How the attempt to connect ends, told once the event loop turns, after "connecting" as
    // the client tells it: whoever made the transport has connected to its signals by then.
    void answer(RoomConnection state, RoomFailure failure)
    {
        QMetaObject::invokeMethod(this, [this, state, failure] {
            emit connectionChanged(RoomConnection::Connecting, RoomFailure::None);
            m_connected = state == RoomConnection::Connected;
            emit connectionChanged(state, failure);
        }, Qt::QueuedConnection);
    }

    QList<Sent> sent;
    QStringList subscriptions;
    // A broker of the test's own, on any thread: false when it does not take the publication
    // (out of reach). What it takes is acknowledged once the event loop turns.
    std::function<bool(const Sent &)> broker;

private:
    bool m_connected = false;
};

} // namespace quorvel
