#pragma once

#include "core/announcementqueue.h"
#include "core/roomboard.h"
#include "core/roomsettings.h"
#include "platform/roomclient.h"

#include <QObject>
#include <QTimer>

namespace quorvel {

class Clock;
class RoomPanel;
class TimedSoundOutput;

// The room's public screen at work: what the broker delivers goes on the board, the board
// goes on the panel, and each call is announced, one announcement after another.
class RoomScreen : public QObject {
    Q_OBJECT
public:
    // A breath between two announcements, so that the public hears where one counter ends.
    static constexpr int pauseMilliseconds = 500;
    // Connected this long with nothing from any counter: the screen says so.
    static constexpr qint64 silentRoomSeconds = 60;

    // The transport is subscribed to the room and started by the caller.
    RoomScreen(RoomPanel &panel, RoomTransport &transport, TimedSoundOutput &sound, const Clock &clock,
               const RoomSettings &settings, QObject *parent = nullptr);

    const RoomBoard &board() const { return m_board; }
    const AnnouncementQueue &voice() const { return m_voice; }

private:
    void receive(const QString &topic, const QByteArray &payload);
    void connectionChanged(RoomConnection state, RoomFailure failure);
    void soundFinished();
    void sayNext();
    void tick();
    void tellRejections();
    void tellClockDifference(const ClockDifference &difference);

    RoomPanel &m_panel;
    TimedSoundOutput &m_sound;
    const Clock &m_clock;
    bool m_speak;
    QString m_room;
    RoomBoard m_board;
    AnnouncementQueue m_voice;
    QTimer m_pause;
    QTimer m_tick; // waits that end without a sound finishing: a wait too long, a lost "finished"
    std::array<bool, roomRejectionKinds> m_toldRejections{};
    RoomFailure m_lastFailure = RoomFailure::None;
    QDateTime m_connectedAt; // invalid while not connected
    bool m_heardFromRoom = false;
};

// What keeps this PC's screen (or issuing point) out of a room, in Portuguese, for the window
// itself: the empty text when the room's settings are complete.
QString missingRoomSettings(const QString &path, const RoomSettingsRead &read, RoomRole role = RoomRole::Screen);

} // namespace quorvel
