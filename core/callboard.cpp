#include "callboard.h"

#include "core/ticket.h"

#include <algorithm>

namespace quorvel {

namespace {

CallOutcome outcome(CallOutcome::Kind kind, const QString &ticket = {}, const QString &client = {})
{
    CallOutcome made;
    made.kind = kind;
    made.ticket = ticket;
    made.client = client;
    return made;
}

} // namespace

std::optional<RoomEventType> CallOutcome::roomEvent() const
{
    switch (kind) {
    case Kind::Called: return RoomEventType::Call;
    case Kind::Repeated: return RoomEventType::Repeat;
    case Kind::Cancelled: return RoomEventType::Cancel;
    case Kind::Cleared: return RoomEventType::Clear;
    case Kind::Restored:
    case Kind::Nothing: break;
    }
    return std::nullopt;
}

CallOutcome CallBoard::call(const QString &field)
{
    // Compared as text: 012 is called after 12.
    if (field.isEmpty() || field == current())
        return {};
    return shiftIn(field);
}

CallOutcome CallBoard::next(const QString &field)
{
    const QString next = nextTicket(current());
    if (next.isEmpty() || field.isEmpty())
        return {};
    CallOutcome call = shiftIn(next);
    call.field = next;
    return call;
}

// The history moves down one place, dropping what the undo slot held; a staged name goes
// with exactly this call, and a call without one clears the panel's.
CallOutcome CallBoard::shiftIn(const QString &ticket)
{
    std::shift_right(m_history.begin(), m_history.end(), 1);
    m_history.front() = ticket;
    m_panelClient = panelClientName(m_stagedClient);
    m_stagedClient.clear();
    return outcome(CallOutcome::Kind::Called, ticket, m_panelClient);
}

CallOutcome CallBoard::repeat() const
{
    if (current().isEmpty())
        return {};
    return outcome(CallOutcome::Kind::Repeated, current(), m_panelClient);
}

CallOutcome CallBoard::clear()
{
    std::fill(m_history.begin(), m_history.begin() + visibleSlots, QString());
    return outcome(CallOutcome::Kind::Cleared);
}

// After "Limpar" the current slot is empty: the field gets that empty text, and the ticket
// of the undo slot comes back at the bottom.
CallOutcome CallBoard::cancel()
{
    if (!canCancel())
        return {};
    const QString cancelled = current();
    std::shift_left(m_history.begin(), m_history.end(), 1);
    m_history.back().clear();
    CallOutcome cancel = outcome(CallOutcome::Kind::Cancelled, cancelled);
    cancel.field = cancelled;
    return cancel;
}

// The decision rests on the current slot alone: a cleared panel keeps the backups an
// earlier closing made, even if older slots still hold tickets.
void CallBoard::closePanel()
{
    if (!current().isEmpty())
        std::copy_n(m_history.begin(), visibleSlots, m_backups.begin());
    m_history = {};
    m_panelClient.clear();
}

CallOutcome CallBoard::restore()
{
    if (!canRestore())
        return {};
    std::copy(m_backups.begin(), m_backups.end(), m_history.begin());
    m_backups = {};
    return outcome(CallOutcome::Kind::Restored);
}

void CallBoard::stageClient(const QString &typed)
{
    m_stagedClient = visibleName(typed);
}

} // namespace quorvel
