#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quorvel {

// What a ticket is issued for. The kind is an attribute of the ticket, never a number of
// its own: one sequence per room and day holds them all.
enum class TicketKind { Normal, Preferential, Over80 };
inline constexpr std::array ticketKinds{TicketKind::Normal, TicketKind::Preferential, TicketKind::Over80};

// The first and last ticket of a room's day.
inline constexpr int firstQueueTicket = 1;
inline constexpr int lastQueueTicket = 9999;

// "normal", "preferencial", "80+": the kind as messages and the office's INI write it.
QString ticketKindName(TicketKind kind);
std::optional<TicketKind> ticketKindNamed(const QString &name);
// "PREFERENCIAL", "80+", or nothing for a normal ticket: what the room's screen shows under
// the number.
QString ticketKindCaption(TicketKind kind);
// What the voice says after the number: "preferencial", "oitenta mais", or nothing.
QString ticketKindSpoken(TicketKind kind);
// "Normal", "Preferencial", "80+": the issuing window's buttons.
QString ticketKindButton(TicketKind kind);

// Which tickets a counter takes. A counter for priority people takes both priority kinds.
enum class CounterServes { All, PriorityOnly, NormalOnly };

// How a room orders its waiting tickets. By default the law's: people over 80 first, then
// the other priority people, then everyone else, each kind oldest first. An office may agree
// on a ratio instead ("1 preferencial a cada N normais"), where its rules allow it.
struct QueueOrder {
    int normalsPerPriority = 0; // 0: the law's order

    bool operator==(const QueueOrder &) const = default;
};

// How many tickets of each kind wait, indexed by TicketKind.
struct WaitingCounts {
    std::array<int, ticketKinds.size()> byKind{};

    int &operator[](TicketKind kind) { return byKind[std::size_t(kind)]; }
    int operator[](TicketKind kind) const { return byKind[std::size_t(kind)]; }
    int total() const;
    bool operator==(const WaitingCounts &) const = default;
};

// The kind a counter calls next (its oldest ticket); none when nothing waiting is for this
// counter. `normalsSincePriority` counts the room's calls of normal tickets since its last
// priority call, for the ratio.
std::optional<TicketKind> kindToServe(const WaitingCounts &waiting, CounterServes serves, const QueueOrder &order,
                                      int normalsSincePriority);

// How many of those waiting a counter serving everyone calls before a ticket of `kind` just
// issued, by the law's order: every ticket of a kind before it, and those of its own kind.
int waitingAhead(const WaitingCounts &waitingBefore, TicketKind kind);

} // namespace quorvel
