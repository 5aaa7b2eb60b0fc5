#pragma once

#include "core/queuemessage.h"
#include "platform/clock.h"
#include "platform/roomclient.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <chrono>
#include <functional>

namespace quorvel {

class QueueStore;

// The room's queue keeper on the broker: the one program that answers the counters' and the
// issuing points' requests from its store, keeps the queue's state retained for every screen,
// and its own presence retained so that a second keeper for the room refuses to start.
//
// It answers nothing until it has heard the room's retained presence, after every connection: a
// keeper found running elsewhere stops this one (superseded), before anything is answered twice. A presence of its
// own host and folder is a killed run of its own (the folder's lock proves it dead): taken over.
class QueueKeeper final : public QObject {
    Q_OBJECT
public:
    using Log = std::function<void(const QString &)>;

    // `presenceWait`: how long after connecting the retained presence has to arrive.
    QueueKeeper(RoomTransport &transport, QueueStore &store, const Clock &clock, const QString &room,
                const KeeperPresence &presence, Log log, std::chrono::milliseconds presenceWait = std::chrono::seconds(2),
                QObject *parent = nullptr);

    bool isActive() const { return m_phase == Phase::Active; }
    // Requests refused for this reason since the start.
    int refusals(QueueRejection reason) const { return m_refused[std::size_t(reason)]; }
    // Clears the presence retained on the broker, then emits left(): a clean stop.
    void leave();
    // The retained state again if the room's day has changed since it was last published.
    void checkDay();

signals:
    // Another keeper holds the room: this one answers nothing more. What to tell, in Portuguese.
    void superseded(const QString &message);
    void left();

private:
    enum class Phase { Offline, Listening, Active, Stopped };

    void onConnection(RoomConnection state);
    void onMessage(const QString &topic, const QByteArray &payload, const MessageProperties &properties);
    void onPresence(const QByteArray &payload);
    void becomeActive();
    void answer(const QString &topic, const QByteArray &payload, const MessageProperties &properties);
    void refuse(QueueRejection reason, const QString &topic);
    void publishPresence();
    void publishState();
    void summarizeRefusals();
    void scheduleDayCheck();

    RoomTransport &m_transport;
    QueueStore &m_store;
    const Clock &m_clock;
    const QString m_room;
    const KeeperPresence m_presence;
    Log m_log;
    Phase m_phase = Phase::Offline;
    QTimer m_presenceWait;
    QTimer m_dayCheck;
    QTimer m_refusalSummary;
    QString m_publishedDay;
    QString m_storeFailure; // the last told, so that a failing disk is told once, not per request
    bool m_leaving = false;
    std::array<int, queueRejectionKinds> m_refused{};
    std::array<int, queueRejectionKinds> m_untold{}; // refused since the last summary, unlogged
};

} // namespace quorvel
