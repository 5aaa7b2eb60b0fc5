#include "roomreport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvel {

namespace {

// The digits at [at, at + count) of `text`, or -1.
int digitsAt(QByteArrayView text, qsizetype at, int count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

int hourOf(DayTime time)
{
    return int((time / msPerHour) % 24);
}

// Each counter's calls of the day in the order they were made: a call lasts until the same
// counter's next one, unless the gap is longer than a pause. The last call of a counter's day
// has no end to measure, so it has no service time.
struct CounterDay {
    std::vector<std::pair<DayTime, qsizetype>> calls; // time, index of the ticket
};

} // namespace

std::optional<DayTime> dayTimeFromStored(const QDate &day, QByteArrayView stored)
{
    // yyyy-MM-ddThh:mm:ss, then .zzz; anything after (an offset) is the keeper's own zone.
    if (stored.size() < 19 || stored[4] != '-' || stored[7] != '-' || stored[10] != 'T' || stored[13] != ':'
        || stored[16] != ':')
        return std::nullopt;
    const QDate date(digitsAt(stored, 0, 4), digitsAt(stored, 5, 2), digitsAt(stored, 8, 2));
    const int hour = digitsAt(stored, 11, 2);
    const int minute = digitsAt(stored, 14, 2);
    const int second = digitsAt(stored, 17, 2);
    int ms = 0;
    if (stored.size() >= 23 && stored[19] == '.')
        ms = digitsAt(stored, 20, 3);
    if (!date.isValid() || !day.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0
        || second > 59 || ms < 0)
        return std::nullopt;
    return (date.toJulianDay() - day.toJulianDay()) * msPerDay + hour * msPerHour + minute * msPerMinute
           + second * 1000 + ms;
}

QString reportRangeProblem(const QDate &from, const QDate &to)
{
    if (!from.isValid() || !to.isValid())
        return QStringLiteral("Informe as datas de início e de fim do relatório.");
    if (from > to)
        return QStringLiteral("A data inicial (%1) é posterior à final (%2): troque as datas.")
            .arg(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy")));
    return {};
}

Durations durationsOf(std::vector<DayTime> values)
{
    Durations d;
    d.count = int(values.size());
    if (values.empty())
        return d;
    for (const DayTime value : values) {
        d.total += value;
        d.max = std::max(d.max, value);
    }
    d.mean = double(d.total) / d.count;
    // Linear between the nearest ranks; nth_element rather than a sort, since a year of a busy
    // room is 150,000 values per figure.
    const auto percentile = [&values](double share) {
        const double rank = share * double(values.size() - 1);
        const auto lower = std::size_t(std::floor(rank));
        std::nth_element(values.begin(), values.begin() + qsizetype(lower), values.end());
        const DayTime low = values[lower];
        if (lower + 1 >= values.size())
            return double(low);
        const DayTime high = *std::min_element(values.begin() + qsizetype(lower) + 1, values.end());
        return low + (rank - double(lower)) * double(high - low);
    };
    d.median = percentile(0.5);
    d.p90 = percentile(0.9);
    return d;
}

ReportBuilder::ReportBuilder(const ReportOptions &options)
    : m_options(options)
{
}

void ReportBuilder::add(const ReportDay &day, const std::function<void(const ReportTicketRow &)> &row)
{
    const QList<ReportTicket> &tickets = day.tickets;

    // Tickets are numbered in the order they are issued, so an issue time earlier than the one
    // before it, or a call before its issue, is the server's clock set back: no time of that
    // day can be trusted, while its counts still can.
    bool setBack = false;
    DayTime lastIssued = std::numeric_limits<DayTime>::min();
    for (const ReportTicket &ticket : tickets) {
        if (ticket.issued) {
            setBack = setBack || *ticket.issued < lastIssued;
            lastIssued = std::max(lastIssued, *ticket.issued);
        }
        setBack = setBack || (ticket.issued && ticket.called && *ticket.called < *ticket.issued);
    }

    // Service times over every call of the day, whatever the report shows: the call that ends a
    // service may be of a kind left out.
    std::vector<std::optional<DayTime>> service(std::size_t(tickets.size()));
    QMap<int, DayTime> idle;
    if (!setBack) {
        QMap<int, CounterDay> counters;
        for (qsizetype i = 0; i < tickets.size(); ++i) {
            if (tickets[i].called)
                counters[tickets[i].counter].calls.emplace_back(*tickets[i].called, i);
        }
        const DayTime pause = m_options.pauseLimitMinutes * msPerMinute;
        for (auto counter = counters.begin(); counter != counters.end(); ++counter) {
            auto &calls = counter->calls;
            std::sort(calls.begin(), calls.end());
            for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
                const DayTime gap = calls[i + 1].first - calls[i].first;
                if (gap <= pause)
                    service[std::size_t(calls[i].second)] = gap;
                else
                    idle[counter.key()] += gap;
            }
        }
    }

    bool any = false;
    for (qsizetype i = 0; i < tickets.size(); ++i) {
        const ReportTicket &ticket = tickets[i];
        if (!inScope(ticket))
            continue;
        any = true;
        ReportTicketRow current{day.day, ticket, std::nullopt, service[std::size_t(i)], setBack, m_figures.repeatsRecorded};
        if (ticket.issued && ticket.called && !setBack)
            current.waiting = *ticket.called - *ticket.issued;

        count(&m_figures.room, &m_room, current, true, true);
        const auto kind = std::size_t(ticket.kind);
        count(&m_figures.byKind[kind], &m_kinds[kind], current, true, true);
        if (ticket.called)
            count(&m_figures.byCounter[ticket.counter], &m_counters[ticket.counter], current, true, true);
        if (ticket.issued && !setBack) {
            const int hour = hourOf(*ticket.issued);
            count(&m_figures.byHour[std::size_t(hour)], &m_hours[std::size_t(hour)], current, true, false);
        }
        if (ticket.called && !setBack) {
            const int hour = hourOf(*ticket.called);
            count(&m_figures.byHour[std::size_t(hour)], &m_hours[std::size_t(hour)], current, false, true);
        }
        if (row)
            row(current);
    }
    for (auto gap = idle.cbegin(); gap != idle.cend(); ++gap) {
        if (m_options.includesCounter(gap.key()))
            m_figures.byCounter[gap.key()].idle += gap.value();
    }
    if (any) {
        ++m_figures.days;
        if (setBack)
            m_figures.clockSetBack.append(day.day);
        else
            addQueueLength(day);
    }
}

// A kind chosen and, when counters are, called by one of them: a ticket never called has
// counter 0, which is no counter's.
bool ReportBuilder::inScope(const ReportTicket &ticket) const
{
    return m_options.includes(ticket.kind) && m_options.includesCounter(ticket.counter);
}

// A ticket counts where it was issued (its wait, and whether it was ever called) and where it
// was called (its service and its repeats); the room and a kind are both.
void ReportBuilder::count(ReportGroup *group, Samples *samples, const ReportTicketRow &row, bool issuedInGroup,
                          bool calledInGroup) const
{
    const ReportTicket &ticket = row.ticket;
    if (issuedInGroup && ticket.issued) {
        ++group->issued;
        if (!ticket.called)
            ++group->neverCalled;
        if (row.waiting) {
            samples->waiting.push_back(*row.waiting);
            if (*row.waiting <= m_options.waitLimitMinutes * msPerMinute)
                ++group->withinLimit;
        }
    }
    if (calledInGroup && ticket.called) {
        ++group->called;
        if (row.service)
            samples->service.push_back(*row.service);
        group->repeats += ticket.repeats;
        if (ticket.repeats > 0)
            ++group->callsRepeated;
    }
}

// The number waiting, weighed by how long it lasted in each slot: a queue that builds up and
// goes within a slot still shows.
void ReportBuilder::addQueueLength(const ReportDay &day)
{
    std::vector<std::pair<DayTime, int>> changes; // +1 issued, -1 called
    for (const ReportTicket &ticket : day.tickets) {
        if (!ticket.issued || !inScope(ticket))
            continue;
        changes.emplace_back(std::max<DayTime>(*ticket.issued, 0), 1);
        if (ticket.called)
            changes.emplace_back(std::max<DayTime>(*ticket.called, 0), -1);
    }
    if (changes.empty())
        return;
    std::sort(changes.begin(), changes.end());
    const qsizetype slotCount = changes.back().first / queueSlot + 1;
    if (m_queueSums.size() < slotCount)
        m_queueSums.resize(slotCount);
    int waiting = 0;
    DayTime at = changes.front().first;
    for (const auto &[time, change] : changes) {
        while (at < time) {
            const DayTime slotEnd = (at / queueSlot + 1) * queueSlot;
            const DayTime until = std::min(time, slotEnd);
            m_queueSums[at / queueSlot] += double(waiting) * double(until - at);
            at = until;
        }
        waiting += change;
    }
    ++m_queueDays;
}

ReportFigures ReportBuilder::figures() const
{
    ReportFigures figures = m_figures;
    figures.room.waiting = durationsOf(m_room.waiting);
    figures.room.service = durationsOf(m_room.service);
    for (std::size_t kind = 0; kind < m_kinds.size(); ++kind) {
        figures.byKind[kind].waiting = durationsOf(m_kinds[kind].waiting);
        figures.byKind[kind].service = durationsOf(m_kinds[kind].service);
    }
    for (auto counter = m_counters.cbegin(); counter != m_counters.cend(); ++counter) {
        figures.byCounter[counter.key()].waiting = durationsOf(counter->waiting);
        figures.byCounter[counter.key()].service = durationsOf(counter->service);
    }
    for (std::size_t hour = 0; hour < m_hours.size(); ++hour) {
        figures.byHour[hour].waiting = durationsOf(m_hours[hour].waiting);
        figures.byHour[hour].service = durationsOf(m_hours[hour].service);
    }
    figures.queueLength.clear();
    for (const double sum : m_queueSums)
        figures.queueLength.append(m_queueDays ? sum / double(queueSlot) / m_queueDays : 0);
    return figures;
}

QString reportDateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QStringList reportWarnings(const ReportFigures &figures)
{
    QStringList warnings;
    if (!figures.clockSetBack.isEmpty()) {
        QStringList days;
        for (const QDate &day : figures.clockSetBack)
            days.append(reportDateText(day));
        const bool one = days.size() == 1;
        const QString listed = one ? days.first() : days.mid(0, days.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + days.last();
        warnings.append(one ? QStringLiteral("Em %1 o relógio do servidor voltou para trás: os tempos desse dia ficaram fora "
                                             "das médias; as contagens valem.")
                                  .arg(listed)
                            : QStringLiteral("Em %1 o relógio do servidor voltou para trás: os tempos desses dias ficaram "
                                             "fora das médias; as contagens valem.")
                                  .arg(listed));
    }
    if (!figures.repeatsRecorded)
        warnings.append(QStringLiteral("O arquivo desta sala é de uma versão anterior, que não registrava as chamadas "
                                       "repetidas: as repetições não foram contadas."));
    return warnings;
}

QString formatDuration(std::optional<double> ms)
{
    if (!ms)
        return QStringLiteral("—");
    const auto seconds = qint64(std::llround(*ms / 1000));
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(two(seconds / 60 % 60), two(seconds % 60));
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(two(seconds % 60));
}

} // namespace quorvel
