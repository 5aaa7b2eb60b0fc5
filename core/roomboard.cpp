#include "roomboard.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace quorvel {

namespace {

// Consoles remembered per counter: a reinstalled PC brings a new one now and then, and an
// allowed but hostile publisher inventing ids must not grow the board without bound.
constexpr std::size_t consolesPerCounter = 8;
// Two events of a counter whose delays agree this closely, and which arrived this far apart,
// were delayed by the console's clock, not by waiting in its outbox: a backlog arrives all at
// once, each event with a different delay.
constexpr qint64 steadyDelaySeconds = 5;
constexpr qint64 liveArrivalsApartSeconds = 10;

template <class Entries>
void sortNewestFirst(Entries &entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.rank > b.rank; });
}

} // namespace

RoomBoard::RoomBoard(const QString &room)
    : m_room(canonicalRoomName(room))
{
}

RoomUpdate RoomBoard::receive(const QString &topic, const QByteArray &payload, const QDateTime &now)
{
    const auto parsed = parseRoomTopic(topic);
    if (!parsed || parsed->room != m_room) {
        ++m_rejected[std::size_t(RoomRejection::UnknownTopic)];
        return {};
    }
    if (parsed->kind == RoomTopicKind::Events) {
        const auto decoded = decodeRoomEvent(payload, parsed->counter);
        if (const auto *event = std::get_if<RoomEvent>(&decoded))
            return apply(*event, now);
        ++m_rejected[std::size_t(std::get<RoomRejection>(decoded))];
        return {};
    }
    const auto decoded = decodeCounterState(payload, parsed->counter);
    if (const auto *state = std::get_if<CounterState>(&decoded))
        return {applyState(*state), std::nullopt, std::nullopt, std::nullopt};
    ++m_rejected[std::size_t(std::get<RoomRejection>(decoded))];
    return {};
}

RoomUpdate RoomBoard::apply(const RoomEvent &event, const QDateTime &now)
{
    if (!isNew(event.consoleId, event.counter, event.seq, false)) {
        ++m_duplicates;
        return {};
    }
    // A late call is not the call just made: it takes its place by its time, below the calls
    // seen live, and is not said.
    const bool late = event.time.secsTo(now) > lateAfterSeconds;
    const std::optional<qint64> lateRank = late ? std::optional(event.time.toMSecsSinceEpoch()) : std::nullopt;
    RoomUpdate update;
    switch (event.type) {
    case RoomEventType::Call: update = call(event, lateRank); break;
    case RoomEventType::Repeat: update = repeat(event, lateRank); break;
    case RoomEventType::Cancel: update = cancel(event); break;
    case RoomEventType::Clear: update = clear(event); break;
    }
    update.clockDifference = watchClock(event, now);
    return update;
}

// A clock ahead shows at once (an event from the future); one behind only in two events that
// arrived apart with the same delay.
std::optional<ClockDifference> RoomBoard::watchClock(const RoomEvent &event, const QDateTime &now)
{
    const Delay delay{event.time.secsTo(now), now};
    const auto previous = m_lastDelay.find(event.counter);
    const bool steady = previous != m_lastDelay.end() && std::abs(previous->second.seconds - delay.seconds) <= steadyDelaySeconds
                     && previous->second.arrival.secsTo(now) >= liveArrivalsApartSeconds;
    m_lastDelay[event.counter] = delay;
    const bool off = delay.seconds < -clockToleranceSeconds || (steady && delay.seconds > clockToleranceSeconds);
    if (!off || std::exchange(m_toldClock[event.counter], true))
        return std::nullopt;
    return ClockDifference{event.counter, -delay.seconds};
}

bool RoomBoard::isNew(const QUuid &id, int counter, qint64 seq, bool orSame)
{
    std::vector<Console> &consoles = m_consoles[counter];
    const auto known = std::find_if(consoles.begin(), consoles.end(), [&](const Console &c) { return c.id == id; });
    if (known == consoles.end()) {
        consoles.push_back({id, seq, ++m_uses});
        if (consoles.size() > consolesPerCounter)
            consoles.erase(std::min_element(consoles.begin(), consoles.end(),
                                            [](const Console &a, const Console &b) { return a.lastUse < b.lastUse; }));
        return true;
    }
    if (seq < known->seq || (seq == known->seq && !orSame))
        return false;
    known->seq = seq;
    known->lastUse = ++m_uses;
    return true;
}

// A call of the ticket the counter is already showing is said again, as a repeat.
RoomUpdate RoomBoard::call(const RoomEvent &event, std::optional<qint64> lateRank)
{
    const auto newest = newestOf(event.counter, {});
    if (newest != m_entries.end() && newest->call.ticket == event.ticket)
        return repeat(event, lateRank);
    m_entries.push_back({event.counter, {event.seq, event.ticket, event.client, event.time, event.kind}, lateRank.value_or(nextRank())});
    keepNewest(event.counter);
    RoomUpdate update{true, std::nullopt, std::nullopt, std::nullopt};
    if (!lateRank)
        update.announcement = Announcement{event.counter, event.ticket, false, event.kind};
    return update;
}

// The repeated call comes back to the top; one the board never saw is shown and said as a
// call. A late repeat says and moves nothing.
RoomUpdate RoomBoard::repeat(const RoomEvent &event, std::optional<qint64> lateRank)
{
    const auto found = newestOf(event.counter, event.ticket);
    const bool known = found != m_entries.end();
    const RoomCall call{event.seq, event.ticket, event.client, event.time, event.kind};
    if (known && lateRank)
        return {};
    if (known)
        *found = {event.counter, call, nextRank()};
    else
        m_entries.push_back({event.counter, call, lateRank.value_or(nextRank())});
    keepNewest(event.counter);
    RoomUpdate update{true, std::nullopt, std::nullopt, std::nullopt};
    if (!lateRank)
        update.announcement = Announcement{event.counter, event.ticket, known, event.kind};
    return update;
}

RoomUpdate RoomBoard::cancel(const RoomEvent &event)
{
    const auto found = newestOf(event.counter, event.ticket);
    const bool known = found != m_entries.end();
    if (known)
        m_entries.erase(found);
    return {known, std::nullopt, Withdrawal{event.counter, event.ticket}, std::nullopt};
}

RoomUpdate RoomBoard::clear(const RoomEvent &event)
{
    const auto erased = std::erase_if(m_entries, [&](const Entry &e) { return e.counter == event.counter; });
    return {erased > 0, std::nullopt, Withdrawal{event.counter, {}}, std::nullopt};
}

bool RoomBoard::applyState(const CounterState &state)
{
    if (!isNew(state.consoleId, state.counter, state.seq, true)) {
        ++m_duplicates;
        return false;
    }
    const QList<RoomCall> before = callsOf(state.counter);
    const std::vector<Entry> previous = entriesOf(state.counter);
    std::erase_if(m_entries, [&](const Entry &e) { return e.counter == state.counter; });
    // Oldest first: a call already on show keeps its place; one seen only now is placed by its
    // time, below what was seen live, yet never below an older call of its own counter.
    std::optional<qint64> below;
    for (auto call = state.calls.crbegin(); call != state.calls.crend(); ++call) {
        const auto same = std::find_if(previous.begin(), previous.end(), [&](const Entry &e) { return e.call == *call; });
        qint64 rank = same != previous.end() ? same->rank : call->time.toMSecsSinceEpoch();
        if (below && rank <= *below)
            rank = *below >= liveRanks ? nextRank() : *below + 1;
        m_entries.push_back({state.counter, *call, rank});
        below = rank;
    }
    return callsOf(state.counter) != before;
}

QList<BoardCall> RoomBoard::calls() const
{
    std::vector<Entry> entries = m_entries;
    sortNewestFirst(entries);
    QList<BoardCall> calls;
    for (const Entry &e : entries)
        calls.append({e.counter, e.call.ticket, e.call.client, e.call.time, e.call.kind});
    return calls;
}

QList<RoomCall> RoomBoard::callsOf(int counter) const
{
    QList<RoomCall> calls;
    for (const Entry &e : entriesOf(counter))
        calls.append(e.call);
    return calls;
}

std::vector<RoomBoard::Entry> RoomBoard::entriesOf(int counter) const
{
    std::vector<Entry> entries;
    std::copy_if(m_entries.begin(), m_entries.end(), std::back_inserter(entries),
                 [&](const Entry &e) { return e.counter == counter; });
    sortNewestFirst(entries);
    return entries;
}

// `ticket` empty: the counter's newest call, whatever its ticket.
std::vector<RoomBoard::Entry>::iterator RoomBoard::newestOf(int counter, const QString &ticket)
{
    auto newest = m_entries.end();
    for (auto e = m_entries.begin(); e != m_entries.end(); ++e) {
        const bool matches = e->counter == counter && (ticket.isEmpty() || e->call.ticket == ticket);
        if (matches && (newest == m_entries.end() || e->rank > newest->rank))
            newest = e;
    }
    return newest;
}

void RoomBoard::keepNewest(int counter)
{
    const std::vector<Entry> entries = entriesOf(counter);
    if (entries.size() <= std::size_t(callsPerCounter))
        return;
    const qint64 oldestKept = entries[callsPerCounter - 1].rank;
    std::erase_if(m_entries, [&](const Entry &e) { return e.counter == counter && e.rank < oldestKept; });
}

} // namespace quorvel
