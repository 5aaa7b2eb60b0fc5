/*
 * Turns a call into spoken text and schedules calls for a single voice. add and withdraw edit a
 * deque of waiting announcements, each stamped with the time it arrived. next hands out the oldest
 * one still fresh, but only when nothing is playing. The caller passes its own clock to add,
 * follow and next and reports the end of playback through finished. The skipped count grows
 * whenever a waiting call is replaced, pushed out or left too long.
 */
#include "announcementqueue.h"

#include "core/numberwords.h"

#include <algorithm>

namespace quorvel {

QString counterWords(int counter)
{
    // An out-of-range counter gives empty text, which announcementText treats as nothing to say.
    return isCounterNumber(counter) ? ticketWords(QString::number(counter)) : QString();
}

QString announcementText(const Announcement &announcement)
{
    const QString ticket = quorvel::announcement(announcement.ticket);
    const QString counter = counterWords(announcement.counter);
    if (ticket.isEmpty() || counter.isEmpty())
        return {};
    const QString kind = ticketKindSpoken(announcement.kind);
    return ticket + (kind.isEmpty() ? QString() : QStringLiteral(", ") + kind) + QStringLiteral(", guichê ") + counter;
}

void AnnouncementQueue::add(const Announcement &announcement, const QDateTime &now)
{
    const auto sameCounter = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Waiting &w) {
        return w.announcement.counter == announcement.counter;
    });
    // The replaced entry keeps its place in line but restarts its wait at now.
    if (sameCounter != m_waiting.end()) {
        // Repeating a call that has not been said yet adds nothing; a newer call takes the
        // older one's turn.
        if (sameCounter->announcement.ticket != announcement.ticket) {
            *sameCounter = {announcement, now};
            ++m_skipped;
        }
        return;
    }
    m_waiting.push_back({announcement, now});
    // A sixth distinct counter pushes out the oldest waiting call.
    if (m_waiting.size() > std::size_t(maxWaiting)) {
        m_waiting.pop_front();
        ++m_skipped;
    }
}

void AnnouncementQueue::withdraw(const Withdrawal &withdrawal)
{
    std::erase_if(m_waiting, [&](const Waiting &w) {
        return w.announcement.counter == withdrawal.counter
            && (withdrawal.ticket.isEmpty() || w.announcement.ticket == withdrawal.ticket);
    });
}

void AnnouncementQueue::follow(const RoomUpdate &update, const QDateTime &now)
{
    // Withdrawing first means an update that takes back a counter's call and makes a new one
    // leaves the new one waiting, not erased.
    if (update.withdrawal)
        withdraw(*update.withdrawal);
    if (update.announcement)
        add(*update.announcement, now);
}

std::optional<Announcement> AnnouncementQueue::next(const QDateTime &now)
{
    if (isPlaying(now))
        return std::nullopt;
    m_playing.reset();
    while (!m_waiting.empty()) {
        const Waiting front = m_waiting.front();
        m_waiting.pop_front();
        // A call that waited 31 seconds is dropped, while one that waited exactly 30 is still
        // said.
        if (front.since.secsTo(now) > maxWaitSeconds) {
            ++m_skipped;
            continue;
        }
        m_playing = front.announcement;
        m_playingSince = now;
        return m_playing;
    }
    return std::nullopt;
}

void AnnouncementQueue::finished()
{
    m_playing.reset();
}

bool AnnouncementQueue::isPlaying(const QDateTime &now) const
{
    return m_playing && m_playingSince.secsTo(now) < maxPlayingSeconds;
}

} // namespace quorvel
