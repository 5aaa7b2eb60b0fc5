#pragma once

#include "core/queuemessage.h"
#include "core/roomevent.h"
#include "core/roomoutbox.h"
#include "core/roomsettings.h"
#include "platform/roomclient.h"

#include <QDateTime>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <functional>
#include <memory>

namespace quorvel {

// A started transport to the room's broker, made for the given settings: the real client,
// or whatever a test puts in its place.
using RoomTransportFactory = std::function<std::unique_ptr<RoomTransport>(const RoomSettings &settings, const QString &clientId)>;

// The real one: a RoomClient, started.
std::unique_ptr<RoomTransport> connectToRoom(const RoomSettings &settings, const QString &clientId);

// A counter's console in its room: each call, repeat, cancel and clear goes to the room's
// broker after the console has done its own steps.
//
// A command's event is written to the outbox on the console's thread, in the step that writes
// the call's log line, so that no power cut keeps a call in the log and out of the room; that
// is a write of microseconds, not a wait for the disk. Everything else of the room runs on a
// thread of its own: each event is on disk (fsync) before it is published, and an fsync waits
// for the disk, from a fraction of a millisecond to tens of them on a busy or slow one (4 ms
// here, measured by bench/bench_room_call), which on the console's thread would come between
// the attendant's Enter and the next key. An event goes to the room's thread only once the
// command's repaints are done (it is posted behind them, at their low priority), so that the
// room's thread, waking, takes no processor from them either; posted events and the room's
// queued calls both keep their order.
class ConsoleRoom : public QObject {
    Q_OBJECT
public:
    // NoCertificate: disconnected because TLS is on and its CA file cannot be read.
    // HeldElsewhere: another copy of the program, started from the same folder, is in the room
    // with this counter's outbox; this one stays out rather than repeat its seqs.
    enum class State { Misconfigured, Disconnected, NoCertificate, Connected, HeldElsewhere };

    // `folder` holds the outbox, QUORVEL_SALA.DAT. Nothing connects before apply().
    ConsoleRoom(const QString &folder, const RoomTransportFactory &connect, QObject *parent = nullptr);
    // Waits for the events handed over to be on disk; those the broker has not acknowledged
    // wait there for the next run.
    ~ConsoleRoom() override;

    // Starts over with these settings, from a new connection; complete settings only.
    void apply(const RoomSettings &settings);
    // Settings with problems: the console works alone until they are put right.
    void applyIncomplete();
    // Returns at once, the event in the outbox: it goes to the room's thread once the console's
    // event loop has done what the command left to do.
    void publish(RoomEventType type, const QString &ticket, const QString &client, const QDateTime &time,
                 TicketKind kind = TicketKind::Normal);

    State state() const { return m_state; }

    // The room's queue as its keeper last announced it (retained on the broker): none in a
    // room without a keeper, where "Próximo" stays the counter's own.
    const std::optional<QueueState> &queue() const { return m_queue; }
    // Asks the keeper for this counter's next ticket: nextToCall, or a notice, within
    // queueAnswerTimeout. Asked again after no answer, it repeats the same request, so a ticket
    // the keeper gave meanwhile is called rather than lost.
    void askNext();
    // A number called by hand leaves the waiting list; sent once connected.
    void tellCalled(const QString &ticket);

signals:
    void stateChanged(quorvel::ConsoleRoom::State state);
    void queueChanged();
    void nextToCall(const quorvel::QueueAnswer &answer);
    // Something about the queue for the attendant to read beside the number, in Portuguese.
    void queueNotice(const QString &text);
    // Something the attendant should hear of once, in Portuguese.
    void problem(const QString &message);

protected:
    void customEvent(QEvent *event) override;

private:
    class Link;
    class Event;
    void setState(State state);
    bool openOutbox();
    void tell(const QString &message);
    void request(const QueueRequest &request);
    void receiveQueue(const QString &topic, const QByteArray &payload);
    void answered(const QueueAnswer &answer);
    void nextTimedOut();

    QThread m_thread;
    RoomOutbox m_outbox; // the console adds to it, the room's thread sends what it holds
    Link *m_link;        // lives on m_thread, and only that thread touches it
    RoomSettings m_settings;
    bool m_outboxOpen = false;
    bool m_inRoom = false;
    State m_state = State::Misconfigured;

    std::optional<QueueState> m_queue;
    QString m_nextId;        // the "Próximo" not yet answered: asked again with the same id
    bool m_awaitingNext = false; // its answer is to be called at once
    std::optional<QueueAnswer> m_heldNext; // answered too late: called by the next "Próximo"
    QTimer m_nextTimer;
    QHash<QString, int> m_calledSent; // by request id: the ticket typed
    QList<int> m_calledUnsent;        // typed while not connected
};

// How long "Próximo" waits for the keeper: past it, the attendant types the number.
inline constexpr std::chrono::milliseconds queueAnswerTimeout{1000};

} // namespace quorvel
