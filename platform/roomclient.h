#pragma once

#include "core/roomsettings.h"
#include "platform/roomfailure.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>

namespace quorvel {

enum class RoomConnection { Connecting, Connected, WaitingToRetry };

// The client id of the room's screen run from `folder` on this PC: the same on every run, so
// that the broker can keep its session, and another on any other PC or folder.
QString roomScreenClientId(const QString &folder);

// MQTT 5's request and response: where the answer goes and what it echoes back to the asker.
struct MessageProperties {
    QString responseTopic;
    QByteArray correlationData;

    bool operator==(const MessageProperties &) const = default;
};

// What the broker publishes for a client whose connection ends without a goodbye.
struct LastWill {
    QString topic;
    QByteArray payload;
    bool retain = false;
};

// A publication's token when nothing waits for its acknowledgement: a retained state, which the
// next replaces, or a request, which the asker repeats if no answer comes.
inline constexpr qint64 unkeptToken = 0;

// The broker as the room's code sees it: publish with an acknowledgement, receive, and the
// state of the connection. Signals arrive on the thread that owns the object.
class RoomTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isConnected() const = 0;
    // QoS 1. False, and nothing sent, when there is no connection: whoever publishes keeps
    // the message and sends it again once connected. `token` comes back with its outcome.
    virtual bool publish(const QString &topic, const QByteArray &payload, bool retain, qint64 token,
                         const MessageProperties &properties = {}) = 0;
    // QoS 1, renewed on every connection.
    virtual void subscribe(const QString &filter) = 0;

signals:
    void connectionChanged(quorvel::RoomConnection state, quorvel::RoomFailure failure);
    void acknowledged(qint64 token); // the broker has it (PUBACK)
    void refused(qint64 token);      // the broker would not take it (not authorised)
    void messageReceived(const QString &topic, const QByteArray &payload, const quorvel::MessageProperties &properties);
};

// An MQTT 5 client over libmosquitto that never holds up the thread that uses it.
//
// All of libmosquitto runs on a thread of its own, which owns the connection: a DNS lookup,
// a TCP connect or a TLS handshake may take seconds (minutes, to a host that drops packets)
// and cannot be interrupted, and libmosquitto's own thread (mosquitto_loop_start) still does
// the first connect's lookup in the caller and gives up for good on some errors. Calls from
// here only queue commands for it; what it learns comes back as queued signals.
//
// Each connection is a fresh libmosquitto client: nothing is resent by the library, so the
// sender's own outbox is the one place a message is kept until acknowledged. The session is
// a clean one unless start() asks the broker to keep it. After a failure the next attempt
// waits as roomRetryDelay() says. With TLS the server's certificate must chain to the
// configured CA and name the configured server, and no connection is ever made without TLS:
// a CA file that cannot be read ends the attempt before it connects.
class RoomClient final : public RoomTransport {
    Q_OBJECT
public:
    explicit RoomClient(QObject *parent = nullptr);
    // Returns at once: a connection attempt that cannot be interrupted is left to end on its
    // own, with nothing of it reported.
    ~RoomClient() override;

    // Connects, and reconnects whenever the connection is lost, until destroyed. The client id
    // must be unique to this PC and program: the broker drops an older connection with the
    // same, and two that keep taking turns are reported as IdInUse. With `keptFor`, the
    // broker keeps this client's session that long after a connection ends: its subscriptions
    // and the QoS 1 messages that came meanwhile, delivered on the next connection.
    void start(const RoomSettings &settings, const QString &clientId, std::chrono::seconds keptFor = {},
               const std::optional<LastWill> &will = std::nullopt);
    // Before start() too.
    void subscribe(const QString &filter) override;

    bool isConnected() const override { return m_connected; }
    bool publish(const QString &topic, const QByteArray &payload, bool retain, qint64 token,
                 const MessageProperties &properties = {}) override;

private:
    class Worker;
    void onConnection(RoomConnection state, RoomFailure failure, int generation);

    std::shared_ptr<Worker> m_worker;
    std::thread m_thread;
    std::future<void> m_finished;
    QStringList m_filters; // until started
    bool m_connected = false;
    int m_generation = 0; // which connection the commands queued now are meant for
};

} // namespace quorvel
