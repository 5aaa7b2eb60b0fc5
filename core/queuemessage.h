#pragma once

#include "core/queueorder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// What the room's counters and issuing points ask its queue's keeper, what it answers, and
// the state it keeps retained on the broker. Requests arrive from anyone who reached the
// broker: each is hostile until decoded here.
namespace quorvel {

// The version of the queue's messages this program writes, and the newest it reads ("v").
inline constexpr int queueMessageVersion = 1;
// Anything larger is not a request any of ours wrote: refused before it is parsed.
inline constexpr qsizetype maxQueueRequest = 1024;
inline constexpr qsizetype maxQueueAnswer = 4096;
inline constexpr qsizetype maxQueueRequestId = 64;
inline constexpr int firstIssuer = 1;
inline constexpr int lastIssuer = 99;
bool isIssuerNumber(int issuer);

// Who asks: the topic says it, and the broker lets each user publish on its own topic alone.
struct QueueSender {
    enum class Role { Counter, Issuer };
    Role role = Role::Counter;
    int number = 0;

    bool operator==(const QueueSender &) const = default;
};

// "quorvel/<room>/fila/pedido/guiche/<n>" or ".../pedido/emissor/<n>".
QString queueRequestTopic(const QString &room, const QueueSender &sender);
// Where the keeper answers that sender: ".../fila/resposta/guiche/<n>" or ".../emissor/<n>".
QString queueAnswerTopic(const QString &room, const QueueSender &sender);
// Every request of the room, for the keeper.
QString queueRequestFilter(const QString &room);
// The keeper's retained state: what waits, by kind, and which kinds the room issues.
QString queueStateTopic(const QString &room);
// The keeper's retained presence: who keeps the room's queue, for a second one to refuse.
QString queueKeeperTopic(const QString &room);
// The sender of a request on `topic`, in the exact form queueRequestTopic() writes.
std::optional<QueueSender> parseQueueRequestTopic(const QString &room, const QString &topic);

enum class QueueRequestType {
    Issue,  // an issuing point: a new ticket of a kind
    Next,   // a counter: the next ticket for it
    Called, // a counter called a number typed by hand: it leaves the waiting list
};

struct QueueRequest {
    QString id; // the sender's: a request sent again with the same id gets the same answer
    QueueRequestType type = QueueRequestType::Next;
    TicketKind kind = TicketKind::Normal; // Issue
    int ticket = 0;                       // Called

    bool operator==(const QueueRequest &) const = default;
};

// Why a request was not answered; the keeper counts each reason.
enum class QueueRejection {
    TooLarge,
    MalformedJson,
    BadVersion,
    NewerVersion,
    BadId,
    UnknownRequest, // not a request, or not one this sender may make
    UnknownKind,
    BadTicket,
    UnknownTopic,
    WrongAnswerTopic, // asked to be answered anywhere but on its own answer topic
};
inline constexpr int queueRejectionKinds = int(QueueRejection::WrongAnswerTopic) + 1;
QString queueRejectionName(QueueRejection rejection);

QByteArray encodeQueueRequest(const QueueRequest &request);
std::variant<QueueRequest, QueueRejection> decodeQueueRequest(const QByteArray &payload, const QueueSender &sender);

enum class QueueOutcome {
    Ok,
    Empty,       // Next: nothing waits for this counter
    UnknownKind, // Issue: a kind this room does not issue
    DayFull,     // Issue: the day's last ticket is gone
    StoreFailed, // nothing was kept: the keeper's disk refused it
};

struct QueueAnswer {
    QString id;
    QueueOutcome outcome = QueueOutcome::Ok;
    int ticket = 0; // Ok: the ticket issued, or to call
    TicketKind kind = TicketKind::Normal;
    QDateTime issued; // when the ticket was issued; none for a number typed from a paper roll
    QString day;      // the room's day, yyyy-MM-dd
    int ahead = 0;    // Issue: how many wait before it
    int calledBy = 0; // Called: the counter that had already called it today, if another
    QString message;  // not Ok: what went wrong, in Portuguese

    bool operator==(const QueueAnswer &) const = default;
};

QByteArray encodeQueueAnswer(const QueueAnswer &answer);
std::optional<QueueAnswer> decodeQueueAnswer(const QByteArray &payload);

struct QueueState {
    QString day;
    bool issuing = true;    // false: the room calls pre-printed paper rolls
    QList<TicketKind> kinds; // those the room issues
    WaitingCounts waiting;
    int lastIssued = 0;
    int lastCalled = 0;
    QDateTime time;

    bool operator==(const QueueState &) const = default;
};

QByteArray encodeQueueState(const QueueState &state);
std::optional<QueueState> decodeQueueState(const QByteArray &payload);

struct KeeperPresence {
    QString instance; // this run's
    QString host;
    QString folder;
    QDateTime since;

    bool operator==(const KeeperPresence &) const = default;
};

QByteArray encodeKeeperPresence(const KeeperPresence &presence);
// None for an empty payload (no keeper) or one that cannot be read.
std::optional<KeeperPresence> decodeKeeperPresence(const QByteArray &payload);

// What waits, as the console and the room's screen show it: the count of each kind the room
// issues ("Aguardando: Normal 4 · Preferencial 1 · 80+ 0"); in a room of paper rolls, the last
// ticket called.
QString waitingSummary(const QueueState &state);

// A ticket as the console calls it and the log writes it: the number, no leading zeros.
QString queueTicketText(int ticket);

} // namespace quorvel
