/*
 * Keeps each ticket kind's texts in one table indexed by the kind's enum value, and decides which
 * kind a counter calls next and how many people wait ahead of a new ticket. ticketKindName and
 * ticketKindNamed read the same table, so a name that is written can be read back. kindToServe and
 * waitingAhead both walk the law's calling order: Over80, then Preferential, then Normal.
 */
#include "queueorder.h"

#include <numeric>

namespace quorvel {

namespace {

struct KindTexts {
    TicketKind kind;
    QString name;
    QString caption;
    QString spoken;
    QString button;
};

// The rows must stay in the enum's order, because textsOf indexes by the kind's value. Normal's
// caption and spoken text are empty, so nothing is shown or said for it.
const std::array<KindTexts, ticketKinds.size()> kindTexts{{
    {TicketKind::Normal, QStringLiteral("normal"), QString(), QString(), QStringLiteral("Normal")},
    {TicketKind::Preferential, QStringLiteral("preferencial"), QStringLiteral("PREFERENCIAL"), QStringLiteral("preferencial"),
     QStringLiteral("Preferencial")},
    {TicketKind::Over80, QStringLiteral("80+"), QStringLiteral("80+"), QStringLiteral("oitenta mais"), QStringLiteral("80+")},
}};

const KindTexts &textsOf(TicketKind kind)
{
    return kindTexts[std::size_t(kind)];
}

// The law's calling order: people over 80, other priority people, everyone else.
constexpr std::array callingOrder{TicketKind::Over80, TicketKind::Preferential, TicketKind::Normal};

// Returns the first priority kind with anyone waiting, skipping Normal. For example, Normal 3,
// Preferential 2 and Over80 0 give Preferential.
std::optional<TicketKind> priorityWaiting(const WaitingCounts &waiting)
{
    for (TicketKind kind : callingOrder) {
        if (kind != TicketKind::Normal && waiting[kind] > 0)
            return kind;
    }
    return std::nullopt;
}

} // namespace

QString ticketKindName(TicketKind kind)
{
    return textsOf(kind).name;
}

// The match is exact and case-sensitive; the settings reader trims and lower-cases names before
// calling.
std::optional<TicketKind> ticketKindNamed(const QString &name)
{
    for (const KindTexts &texts : kindTexts) {
        if (texts.name == name)
            return texts.kind;
    }
    return std::nullopt;
}

QString ticketKindCaption(TicketKind kind)
{
    return textsOf(kind).caption;
}

QString ticketKindSpoken(TicketKind kind)
{
    return textsOf(kind).spoken;
}

QString ticketKindButton(TicketKind kind)
{
    return textsOf(kind).button;
}

int WaitingCounts::total() const
{
    return std::accumulate(byKind.begin(), byKind.end(), 0);
}

std::optional<TicketKind> kindToServe(const WaitingCounts &waiting, CounterServes serves, const QueueOrder &order,
                                      int normalsSincePriority)
{
    const std::optional<TicketKind> priority = priorityWaiting(waiting);
    const std::optional<TicketKind> normal = waiting[TicketKind::Normal] > 0 ? std::optional(TicketKind::Normal) : std::nullopt;
    switch (serves) {
    case CounterServes::PriorityOnly: return priority;
    case CounterServes::NormalOnly: return normal;
    case CounterServes::All: break;
    }
    // When only one side waits, that side is called whatever the ratio; none is returned when
    // nothing waits.
    if (!priority || !normal)
        return priority ? priority : normal;
    // Nobody waits for a ratio's turn when only one kind is there to be called.
    if (order.normalsPerPriority == 0 || normalsSincePriority >= order.normalsPerPriority)
        return priority;
    // With a ratio of 3, counts 0, 1 and 2 give Normal, and 3 gives the priority kind.
    return normal;
}

int waitingAhead(const WaitingCounts &waitingBefore, TicketKind kind)
{
    int ahead = 0;
    // Sums every kind up to and including `kind`. With Over80 1, Preferential 2 and Normal 5, an
    // Over80 ticket has 1 ahead, a Preferential 3 and a Normal 8. The ratio and counters'
    // restrictions play no part.
    for (TicketKind before : callingOrder) {
        ahead += waitingBefore[before];
        if (before == kind)
            break;
    }
    return ahead;
}

} // namespace quorvel
