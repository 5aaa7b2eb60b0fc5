#pragma once

#include "core/queuemessage.h"
#include "core/roomevent.h"
#include "platform/clock.h"
#include "platform/roomclient.h"

#include <QObject>
#include <QStringList>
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
//
// It also reads every counter's events, and keeps the calls repeated for the reports; the
// calls themselves it knows from the requests.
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
    int refusals(QueueRejection reason) const { return m_refused.total[std::size_t(reason)]; }
    // Counters' events let go for this reason since the start.
    int ignoredEvents(RoomRejection reason) const { return m_ignored.total[std::size_t(reason)]; }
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

    // Messages let go, by reason: the first of each is told at once, the others counted until
    // the next summary, so that a console gone wrong in a busy room does not fill the log.
    template <int Reasons>
    struct Tally {
        std::array<int, Reasons> total{};
        std::array<int, Reasons> untold{};

        // True for the first of its reason.
        bool add(int reason)
        {
            if (total[std::size_t(reason)]++ == 0)
                return true;
            ++untold[std::size_t(reason)];
            return false;
        }
        // "name count" of each reason counted since the last time, then forgotten.
        template <class Name>
        QStringList takeUntold(Name name)
        {
            QStringList counts;
            for (int reason = 0; reason < Reasons; ++reason) {
                if (untold[std::size_t(reason)])
                    counts << QStringLiteral("%1 %2").arg(name(reason)).arg(untold[std::size_t(reason)]);
            }
            untold = {};
            return counts;
        }
    };

    void onConnection(RoomConnection state);
    void onMessage(const QString &topic, const QByteArray &payload, const MessageProperties &properties);
    void onPresence(const QByteArray &payload);
    void becomeActive();
    void answer(const QString &topic, const QByteArray &payload, const MessageProperties &properties);
    void refuse(QueueRejection reason, const QString &topic);
    void onEvent(const QString &topic, int counter, const QByteArray &payload);
    void ignore(RoomRejection reason, const QString &topic);
    void noteCall();
    void tellStoreFailure(const QString &failure);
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
    bool m_eventsHeard = false;
    int m_callsUnheard = 0; // calls answered before any counter's event came
    Tally<queueRejectionKinds> m_refused;
    Tally<roomRejectionKinds> m_ignored;
};

} // namespace quorvel
