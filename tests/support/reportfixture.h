#pragma once

#include "core/roomreport.h"

#include <QList>
#include <QString>
#include <QTime>

// A small day of a room whose every figure was worked out by hand, on paper, from this table:
// two counters, a legal limit of 30 min and a pause limit of 15 min. It holds a ticket repeated
// once and one repeated twice, an idle gap on each counter (39 min on 1, the afternoon on 2),
// two tickets never called, a number typed by hand that was never issued (17), a preferential
// ticket called across midnight (20) and two waits past the legal limit (8 and 9).
namespace quorvel::fixture {

inline const QDate reportDay{2026, 12, 10};

struct FixtureTicket {
    int number;
    TicketKind kind;
    const char *issued; // "hh:mm:ss"; nullptr: never issued
    const char *called; // "hh:mm:ss", "+hh:mm:ss" the next calendar day; nullptr: never called
    int counter;
    int repeats;
};

inline const QList<FixtureTicket> reportTickets{
    {1, TicketKind::Normal, "08:00:00", "08:05:00", 1, 0},
    {2, TicketKind::Normal, "08:01:00", "08:12:00", 1, 1},
    {3, TicketKind::Preferential, "08:02:00", "08:08:00", 2, 0},
    {4, TicketKind::Normal, "08:03:00", "08:22:00", 2, 0},
    {5, TicketKind::Over80, "08:04:00", "08:20:00", 1, 0},
    {6, TicketKind::Normal, "08:10:00", "08:35:00", 2, 0},
    {7, TicketKind::Preferential, "08:15:00", "08:31:00", 1, 0},
    {8, TicketKind::Normal, "08:16:00", "08:47:00", 2, 0},
    {9, TicketKind::Normal, "08:30:00", "09:10:00", 1, 0},
    {10, TicketKind::Normal, "08:40:00", "09:00:00", 2, 0},
    {11, TicketKind::Normal, "08:50:00", "09:18:00", 1, 2},
    {12, TicketKind::Preferential, "09:05:00", "09:14:00", 2, 0},
    {13, TicketKind::Normal, "09:06:00", "09:30:00", 1, 0},
    {14, TicketKind::Normal, "09:20:00", nullptr, 0, 0},
    {15, TicketKind::Normal, "09:25:00", "09:41:30", 1, 0},
    {16, TicketKind::Preferential, "09:30:00", nullptr, 0, 0},
    {17, TicketKind::Normal, nullptr, "09:05:00", 2, 0},
    {18, TicketKind::Over80, "09:40:00", "09:50:00", 1, 0},
    {19, TicketKind::Normal, "23:50:00", "23:58:00", 2, 0},
    {20, TicketKind::Preferential, "23:55:00", "+00:06:00", 2, 0},
};

// "+hh:mm:ss" is the next calendar day, still the room's day.
inline DayTime fixtureTime(const char *text)
{
    const QString written = QString::fromLatin1(text);
    const bool nextDay = written.startsWith(u'+');
    const QTime time = QTime::fromString(written.mid(nextDay ? 1 : 0), QStringLiteral("hh:mm:ss"));
    return (nextDay ? msPerDay : 0) + time.msecsSinceStartOfDay();
}

inline ReportDay reportFixtureDay(const QDate &day = reportDay)
{
    ReportDay result{day, {}};
    for (const FixtureTicket &t : reportTickets) {
        ReportTicket ticket;
        ticket.number = t.number;
        ticket.kind = t.kind;
        ticket.issuer = t.issued ? 1 : 0;
        if (t.issued)
            ticket.issued = fixtureTime(t.issued);
        if (t.called)
            ticket.called = fixtureTime(t.called);
        ticket.counter = t.counter;
        ticket.repeats = t.repeats;
        result.tickets.append(ticket);
    }
    return result;
}

} // namespace quorvel::fixture
