#pragma once

#include "core/queuemessage.h"
#include "core/ticketprint.h" // aheadText, shown on the window as on the paper
#include "platform/roomclient.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <optional>

namespace quorvel {

class Timer;

// An issuing point of a room at work (a reception desk or a totem): each ticket is a request
// to the room's queue keeper, answered on this point's own topic, and the window only draws
// what is here. Nothing is issued while the keeper is out of reach, and a request already on
// its way holds every other: a double tap must not take two tickets.
class IssuingPoint : public QObject {
    Q_OBJECT
public:
    // The keeper answers in milliseconds; past this the person at the totem is told.
    static constexpr std::chrono::milliseconds answerTimeout{2000};

    // Subscribes the transport to this point's answers and the room's queue state; the
    // transport is started by the caller. `timer` times each request's answer.
    IssuingPoint(RoomTransport &transport, Timer &timer, const QString &room, int issuer, QObject *parent = nullptr);

    // False, and nothing sent, when a ticket of `kind` cannot be asked for now.
    bool issue(TicketKind kind);

    // The kinds the room issues, by its keeper's last state: none before the first.
    QList<TicketKind> kinds() const;
    bool canIssue() const;
    // The ticket just issued, until the next is asked for.
    const std::optional<QueueAnswer> &ticket() const { return m_ticket; }
    // Why nothing can be issued, or what became of the last request, in Portuguese; empty when
    // all is well.
    QString notice() const;

signals:
    // What the window draws has changed.
    void changed();
    // The keeper issued a ticket for this point, in time or late: the one place where a
    // ticket's paper will come from.
    void issued(const quorvel::QueueAnswer &answer);

private:
    enum class Result { None, Waiting, NoAnswer, Refused };

    void receive(const QString &topic, const QByteArray &payload);
    void receiveState(const QByteArray &payload);
    void receiveAnswer(const QByteArray &payload);
    void connectionChanged(RoomConnection state, RoomFailure failure);
    void answerLate();
    bool dayFull() const;

    RoomTransport &m_transport;
    Timer &m_timer;
    QString m_stateTopic;
    QString m_requestTopic;
    QString m_answerTopic;
    bool m_connected;
    RoomFailure m_failure = RoomFailure::None;
    std::optional<QueueState> m_state; // the keeper's, heard on this connection
    QList<TicketKind> m_kinds;         // kept while out of reach, for the buttons to stay in place
    QString m_pending;                 // the request on its way
    QStringList m_late;                // requests not answered in time, whose tickets may still come
    Result m_result = Result::None;
    QString m_refusal;
    QString m_fullDay; // the day the keeper said has no ticket left
    std::optional<QueueAnswer> m_ticket;
    qint64 m_token = 0;
};

// "08:05", on this PC's clock.
QString issuedTimeText(const QDateTime &issued);

} // namespace quorvel
