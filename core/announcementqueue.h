#pragma once

#include "core/roomboard.h"

#include <QDateTime>
#include <deque>
#include <optional>

namespace quorvel {

// A counter as it is said: "três" (guichê is masculine, like the ticket's "número").
QString counterWords(int counter);

// "Senha quarenta e dois, guichê três".
QString announcementText(const Announcement &announcement);

// The room screen's voice: announcements from every counter are said one after another,
// each to its end. When calls come faster than they can be said the screen shows them at
// once and the voice keeps up by skipping: a newer call of a counter takes the place of its
// waiting one, and what waited too long or too many is dropped. Driven by the caller's clock
// and its "finished playing" notifications, so it needs no audio to run.
class AnnouncementQueue {
public:
    static constexpr int maxWaiting = 5;
    static constexpr qint64 maxWaitSeconds = 30;
    // Longer than any chime and announcement: past it a missing "finished" is presumed lost
    // (an audio device that went away never reports one).
    static constexpr qint64 maxPlayingSeconds = 20;

    void add(const Announcement &announcement, const QDateTime &now);
    void withdraw(const Withdrawal &withdrawal);
    // What a board update asks of the voice.
    void follow(const RoomUpdate &update, const QDateTime &now);

    // The announcement to start playing now, when nothing is playing; it counts as playing
    // until finished() or maxPlayingSeconds.
    std::optional<Announcement> next(const QDateTime &now);
    void finished();

    bool isPlaying(const QDateTime &now) const;
    int waiting() const { return int(m_waiting.size()); }
    int skipped() const { return m_skipped; }

private:
    struct Waiting {
        Announcement announcement;
        QDateTime since;
    };

    std::deque<Waiting> m_waiting;
    std::optional<Announcement> m_playing;
    QDateTime m_playingSince;
    int m_skipped = 0;
};

} // namespace quorvel
