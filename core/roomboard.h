#pragma once

#include "core/roomevent.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace quorvel {

// A call to be said aloud: "Senha quarenta e dois, guichê três".
struct Announcement {
    int counter = 0;
    QString ticket;
    bool repeat = false; // said after the repeat chime
    TicketKind kind = TicketKind::Normal;

    bool operator==(const Announcement &) const = default;
};

// Waiting announcements of `counter` that no longer stand: of `ticket`, or all when it is empty.
struct Withdrawal {
    int counter = 0;
    QString ticket;

    bool operator==(const Withdrawal &) const = default;
};

// A console whose clock is off from the screen's, told once per counter.
struct ClockDifference {
    int counter = 0;
    qint64 seconds = 0; // how far ahead the console's clock is (behind: negative)

    bool operator==(const ClockDifference &) const = default;
};

// What one message did to the board.
struct RoomUpdate {
    bool changed = false; // the calls on show changed
    std::optional<Announcement> announcement;
    std::optional<Withdrawal> withdrawal;
    std::optional<ClockDifference> clockDifference;
};

// A call as the room's screen shows it.
struct BoardCall {
    int counter = 0;
    QString ticket;
    QString client;
    QDateTime time;
    TicketKind kind = TicketKind::Normal;

    bool operator==(const BoardCall &) const = default;
};

// The calls of every counter of a room, newest first, as the events and retained states
// leave them. Each console's events are applied once and in order: an event whose console
// already sent one with that seq or a higher one is a duplicate (QoS 1 delivers twice) or
// was overtaken, and changes nothing.
class RoomBoard {
public:
    // An event made longer ago than this by the screen's clock waited in a console's outbox
    // while the broker was out of reach: it is shown, but saying it now would send the
    // public to a counter that has moved on.
    static constexpr qint64 lateAfterSeconds = 10 * 60;
    // A console's clock further off than this from the screen's is told (once per counter).
    static constexpr qint64 clockToleranceSeconds = 60;

    explicit RoomBoard(const QString &room = {});

    // A message as the broker delivered it: decoded, checked against its topic, applied.
    // What fails the checks is counted by reason and changes nothing.
    RoomUpdate receive(const QString &topic, const QByteArray &payload, const QDateTime &now);
    RoomUpdate apply(const RoomEvent &event, const QDateTime &now);
    // A counter's retained state replaces its calls, silently; an older one than what was
    // already applied from that console is ignored. True when the calls on show changed.
    bool applyState(const CounterState &state);

    QList<BoardCall> calls() const;
    QList<RoomCall> callsOf(int counter) const;

    int rejected(RoomRejection reason) const { return m_rejected[std::size_t(reason)]; }
    int duplicates() const { return m_duplicates; }

private:
    struct Entry {
        int counter;
        RoomCall call;
        qint64 rank; // higher is newer on the screen
    };
    struct Console {
        QUuid id;
        qint64 seq;
        quint64 lastUse;
    };

    struct Delay {
        qint64 seconds; // from the event's time to its arrival
        QDateTime arrival;
    };

    bool isNew(const QUuid &id, int counter, qint64 seq, bool orSame);
    std::optional<ClockDifference> watchClock(const RoomEvent &event, const QDateTime &now);
    RoomUpdate call(const RoomEvent &event, std::optional<qint64> lateRank);
    RoomUpdate repeat(const RoomEvent &event, std::optional<qint64> lateRank);
    RoomUpdate cancel(const RoomEvent &event);
    RoomUpdate clear(const RoomEvent &event);
    std::vector<Entry>::iterator newestOf(int counter, const QString &ticket);
    std::vector<Entry> entriesOf(int counter) const;
    void keepNewest(int counter);
    qint64 nextRank() { return liveRanks + ++m_arrivals; }

    // Calls applied here rank above every call known only from a state, whose rank is its
    // time in milliseconds since 1970: far below this.
    static constexpr qint64 liveRanks = qint64(1) << 62;

    QString m_room;
    std::vector<Entry> m_entries;
    std::map<int, std::vector<Console>> m_consoles; // by counter
    std::map<int, Delay> m_lastDelay;               // by counter
    std::map<int, bool> m_toldClock;                // by counter
    qint64 m_arrivals = 0;
    quint64 m_uses = 0;
    std::array<int, roomRejectionKinds> m_rejected{};
    int m_duplicates = 0;
};

} // namespace quorvel
