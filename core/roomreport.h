#pragma once

#include "core/queueorder.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QByteArrayView>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// The manager's figures of a room's queue over a range of days: how long people waited, how
// long each service took, by counter, hour and kind, against the legal limit. Computed from
// the keeper's record of each ticket alone, a day at a time, in one pass.
namespace quorvel {

// A time of a room's day: milliseconds from its date's 00:00. A call after midnight that still
// belongs to the day (before the hour its numbers start again) is past 24 h.
using DayTime = qint64;
inline constexpr DayTime msPerMinute = 60 * 1000;
inline constexpr DayTime msPerHour = 60 * msPerMinute;
inline constexpr DayTime msPerDay = 24 * msPerHour;

// A time as the keeper stores it ("2026-12-13T09:15:02.123", a trailing offset ignored), as a
// time of `day`; none when it is not one.
std::optional<DayTime> dayTimeFromStored(const QDate &day, QByteArrayView stored);

// One ticket of a day as the keeper recorded it.
struct ReportTicket {
    int number = 0;
    TicketKind kind = TicketKind::Normal;
    int issuer = 0;                // 0: never issued (a paper roll, a number typed by hand)
    std::optional<DayTime> issued; // none when never issued
    std::optional<DayTime> called; // the first call; none when never called
    int counter = 0;               // who called it first; 0 when never called
    int repeats = 0;               // how many times that counter called it again

    bool operator==(const ReportTicket &) const = default;
};

// A day's tickets, in number order: the order they were issued in.
struct ReportDay {
    QDate day;
    QList<ReportTicket> tickets;
};

struct ReportOptions {
    QDate from;
    QDate to;
    QList<int> counters; // empty: every counter
    std::array<bool, ticketKinds.size()> kinds{true, true, true};
    int waitLimitMinutes = 30; // the city's law: 15, 20 or 30
    int pauseLimitMinutes = 15; // a longer gap between two calls of a counter is idle time

    bool includes(TicketKind kind) const { return kinds[std::size_t(kind)]; }
    bool includesCounter(int counter) const { return counters.isEmpty() || counters.contains(counter); }
};

// Why a range cannot be reported on, in Portuguese; empty when it can.
QString reportRangeProblem(const QDate &from, const QDate &to);

// Mean, median, 90th percentile and maximum of a set of durations, in milliseconds. Percentiles
// interpolate between the two nearest ranks, as a spreadsheet's PERCENTIL does.
struct Durations {
    int count = 0;
    double mean = 0;
    double median = 0;
    double p90 = 0;
    DayTime max = 0;
    DayTime total = 0;
};
Durations durationsOf(std::vector<DayTime> values);

// The figures of one group of tickets: the room, a kind, a counter or an hour.
struct ReportGroup {
    int issued = 0;     // tickets issued (by a counter: of those it called; by an hour: in it)
    int called = 0;
    int neverCalled = 0; // issued, never called (the room's and a kind's only)
    Durations waiting;  // issue -> first call, of tickets issued and called
    int withinLimit = 0; // of those, how many waited no longer than the legal limit
    Durations service;  // a call -> the same counter's next call, gaps over the pause limit apart
    DayTime idle = 0;   // those gaps, summed (a counter's only)
    int repeats = 0;    // calls made again: people who did not come at the first call
    int callsRepeated = 0;

    double withinLimitShare() const { return waiting.count ? double(withinLimit) / waiting.count : 0; }
    double repeatsPerCall() const { return called ? double(repeats) / called : 0; }
};

// The queue through the day, in slots of this length.
inline constexpr DayTime queueSlot = 15 * msPerMinute;

struct ReportFigures {
    ReportGroup room;
    std::array<ReportGroup, ticketKinds.size()> byKind;
    QMap<int, ReportGroup> byCounter;
    // By the hour of the day: issued and waiting by the hour of issue, called by that of the call.
    std::array<ReportGroup, 24> byHour;
    // How many waited on average during each slot from the days' 00:00, over the days that had
    // tickets; a day's queue ends with its last ticket issued or called.
    QList<double> queueLength;
    int days = 0;                // days that had a ticket in scope
    QList<QDate> clockSetBack;   // days whose times went backwards: their times left out
    bool repeatsRecorded = true; // false: the file keeps no repeats, they read 0

    bool isEmpty() const { return room.issued == 0 && room.called == 0; }
};

// One ticket as the report's CSV lists it.
struct ReportTicketRow {
    QDate day;
    ReportTicket ticket;
    std::optional<DayTime> waiting;
    std::optional<DayTime> service;
    bool clockSetBack = false;
    bool repeatsRecorded = true;
};

// Fed the range's days in date order, one at a time, so that memory grows with a day's tickets
// rather than with the range (the percentiles excepted: they keep one number per ticket).
class ReportBuilder {
public:
    explicit ReportBuilder(const ReportOptions &options);

    // `row`, when given, gets each ticket in scope with its times, in number order.
    void add(const ReportDay &day, const std::function<void(const ReportTicketRow &)> &row = {});
    void setRepeatsRecorded(bool recorded) { m_figures.repeatsRecorded = recorded; }
    // The figures so far; the builder can go on being fed.
    ReportFigures figures() const;

private:
    struct Samples {
        std::vector<DayTime> waiting;
        std::vector<DayTime> service;
    };
    bool inScope(const ReportTicket &ticket) const;
    void count(ReportGroup *group, Samples *samples, const ReportTicketRow &row, bool issuedInGroup,
               bool calledInGroup) const;
    void addQueueLength(const ReportDay &day);

    ReportOptions m_options;
    ReportFigures m_figures;
    Samples m_room;
    std::array<Samples, ticketKinds.size()> m_kinds;
    QMap<int, Samples> m_counters;
    std::array<Samples, 24> m_hours;
    QList<double> m_queueSums; // persons x milliseconds waiting, by slot
    int m_queueDays = 0;
};

// "dd/MM/yyyy", as the office writes dates.
QString reportDateText(const QDate &date);

// Why some figures are short: days whose clock went back, a file that keeps no repeats.
QStringList reportWarnings(const ReportFigures &figures);

// "12:34" (minutes and seconds) or "1:02:03"; "—" for no value.
QString formatDuration(std::optional<double> ms);

} // namespace quorvel
