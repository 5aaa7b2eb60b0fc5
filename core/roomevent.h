#pragma once

#include "core/queueorder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

// What the counters of a room and its public screen say to each other through the broker:
// the topics, the events a console publishes and the retained state of each counter. Every
// message that arrives is hostile until decoded here.
namespace quorvel {

inline constexpr int firstCounter = 1;
inline constexpr int lastCounter = 99;
// Anything larger is not something a console wrote: refused before it is parsed.
inline constexpr qsizetype maxRoomPayload = 4096;
inline constexpr int maxClientNameCharacters = 20;
// How many calls of one counter its state keeps, newest first.
inline constexpr int callsPerCounter = 5;
// The highest seq a message may carry: JSON numbers are doubles, exact up to 2^53.
inline constexpr qint64 maxRoomSeq = qint64(1) << 53;
// The version of the messages this program writes, and the newest it reads ("v"). A message
// without one is of version 1: consoles already in offices wrote none.
inline constexpr int roomMessageVersion = 1;

bool isCounterNumber(int counter);

enum class RoomEventType { Call, Repeat, Cancel, Clear };

struct RoomEvent {
    QUuid consoleId;
    qint64 seq = 0;
    RoomEventType type = RoomEventType::Call;
    QString ticket; // empty for Clear, which takes away all of its counter's calls
    int counter = 0;
    QString client;
    QDateTime time;
    // Written only when not normal ("categoria"); one this program does not know reads as normal.
    TicketKind kind = TicketKind::Normal;

    bool operator==(const RoomEvent &) const = default;
};

// One call as a counter's state lists it; `seq` is that of the event that made it.
struct RoomCall {
    qint64 seq = 0;
    QString ticket;
    QString client;
    QDateTime time;
    TicketKind kind = TicketKind::Normal;

    bool operator==(const RoomCall &) const = default;
};

// A counter's last calls, newest first, as its console last left them (retained on the broker).
struct CounterState {
    QUuid consoleId;
    qint64 seq = 0; // the last event the calls include
    int counter = 0;
    QList<RoomCall> calls;

    bool operator==(const CounterState &) const = default;
};

enum class RoomTopicKind { Events, State };

struct RoomTopic {
    QString room;
    int counter = 0;
    RoomTopicKind kind = RoomTopicKind::Events;
};

// A room's name as every topic and every broker user carries it: lower case, so that a PC
// whose Nome= differs from the others' only in case is still in the same room.
QString canonicalRoomName(const QString &room);

// "quorvel/<room>/guiche/<counter>/eventos" or ".../estado", the room's name canonical.
QString roomTopic(const QString &room, int counter, RoomTopicKind kind);
// Only the exact form roomTopic() writes: "guiche/03" or a trailing level is no topic of ours.
std::optional<RoomTopic> parseRoomTopic(const QString &topic);
// Every counter's events and state in the room, for the public screen to subscribe to (the
// room's name canonical).
QString roomTopicFilter(const QString &room);
// Every counter's topics of one kind in the room: the queue's keeper reads the events alone.
QString roomTopicFilter(const QString &room, RoomTopicKind kind);

// Why a message was ignored; the public screen counts each reason.
enum class RoomRejection {
    TooLarge,
    MalformedJson,
    UnknownTopic,
    BadId,
    BadSeq,
    UnknownType,
    BadTicket,
    CounterMismatch,
    BadClientName,
    BadTime,
    BadCalls,
    BadVersion,
    // Written by a newer program than this one, in a form it may not read right.
    NewerVersion,
};
inline constexpr int roomRejectionKinds = int(RoomRejection::NewerVersion) + 1;
// In Portuguese, for a log.
QString roomRejectionName(RoomRejection rejection);

template <class T>
using Decoded = std::variant<T, RoomRejection>;

QByteArray encodeRoomEvent(const RoomEvent &event);
// `topicCounter` is the counter the topic names: the payload must agree with it.
Decoded<RoomEvent> decodeRoomEvent(const QByteArray &payload, int topicCounter);

QByteArray encodeCounterState(const CounterState &state);
Decoded<CounterState> decodeCounterState(const QByteArray &payload, int topicCounter);

// A client name as the room accepts it: at most 20 characters (and 80 UTF-16 units), none
// of them hidden (isHiddenNameCharacter).
bool isRoomClientName(const QString &name);
// The longest acceptable form of a name typed at a console: bad characters dropped, cut to fit.
QString roomClientName(const QString &name);

// ISO 8601 with the UTC offset written out: 2026-12-12T14:03:09-03:00.
QString roomTime(const QDateTime &time);

} // namespace quorvel
