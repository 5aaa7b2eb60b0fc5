/*
 * Turns report figures into the text the manager reads: a table row per group, a line per chosen
 * option and a headline. Counts use Brazilian Portuguese grouping and decimal commas, and
 * durations go through formatDuration. A dash stands where a group measured nothing, or where a
 * column does not apply to counters. reportSummaryRows builds the room's row, then one per chosen
 * kind, then one per counter in byCounter.
 */
#include "reportsummary.h"

#include <QLocale>

namespace quorvel {

namespace {

const QString none = QStringLiteral("—");

QLocale brazil()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QString count(int value)
{
    return brazil().toString(value);
}

// No value when the durations counted nothing, so formatDuration never receives a mean or
// percentile of zero tickets.
std::optional<double> measured(const Durations &d, double value)
{
    return d.count ? std::optional<double>(value) : std::nullopt;
}

ReportSummaryRow rowOf(const QString &group, const ReportGroup &g, bool counter, bool repeatsRecorded)
{
    ReportSummaryRow row{group, {}};
    row.cells = {
        // A counter issues nothing: its "issued" are the tickets it called.
        counter ? none : count(g.issued),
        count(g.called),
        counter ? none : count(g.neverCalled),
        formatDuration(measured(g.waiting, g.waiting.mean)),
        formatDuration(measured(g.waiting, g.waiting.median)),
        formatDuration(measured(g.waiting, g.waiting.p90)),
        formatDuration(measured(g.waiting, double(g.waiting.max))),
        formatDuration(measured(g.service, g.service.mean)),
        g.waiting.count ? brazil().toString(100 * g.withinLimitShare(), 'f', 1) + u'%' : none,
        g.called && repeatsRecorded ? brazil().toString(g.repeatsPerCall(), 'f', 2) : none,
        counter ? formatDuration(double(g.idle)) : none,
    };
    return row;
}

} // namespace

QString reportCounterName(int counter)
{
    return QStringLiteral("Guichê %1").arg(counter);
}

QList<ReportSummaryRow> reportSummaryRows(const ReportFigures &figures, const ReportOptions &options)
{
    const bool repeats = figures.repeatsRecorded;
    // The room's row comes first and is never treated as a counter, so issued and never-called
    // show.
    QList<ReportSummaryRow> rows{rowOf(QStringLiteral("Sala"), figures.room, false, repeats)};
    for (const TicketKind kind : ticketKinds) {
        if (options.includes(kind))
            rows.append(rowOf(ticketKindButton(kind), figures.byKind[std::size_t(kind)], false, repeats));
    }
    for (auto counter = figures.byCounter.cbegin(); counter != figures.byCounter.cend(); ++counter)
        rows.append(rowOf(reportCounterName(counter.key()), *counter, true, repeats));
    // Empty figures keep the rows already built but blank every cell, so the room and kind rows
    // still appear, all dashes.
    if (figures.isEmpty()) {
        for (ReportSummaryRow &row : rows)
            row.cells.fill(none);
    }
    return rows;
}

QStringList reportOptionLines(const ReportOptions &options)
{
    QStringList counters;
    for (const int counter : options.counters)
        counters.append(QString::number(counter));
    QStringList kinds;
    for (const TicketKind kind : ticketKinds) {
        if (options.includes(kind))
            kinds.append(ticketKindButton(kind));
    }
    return {
        QStringLiteral("Período: %1 a %2").arg(reportDateText(options.from), reportDateText(options.to)),
        QStringLiteral("Limite legal de espera: %1 min · Limite de pausa: %2 min")
            .arg(options.waitLimitMinutes)
            .arg(options.pauseLimitMinutes),
        QStringLiteral("Guichês: %1").arg(counters.isEmpty() ? QStringLiteral("todos") : counters.join(QStringLiteral(", "))),
        QStringLiteral("Categorias: %1").arg(kinds.isEmpty() ? QStringLiteral("nenhuma") : kinds.join(QStringLiteral(", "))),
    };
}

QString reportHeadline(const QString &room, const ReportFigures &figures)
{
    // Singular or plural by count: 1 gives "dia" and "emitida", 12 gives "dias"; counts keep
    // Brazilian grouping, as in 3.456.
    return QStringLiteral("%1: %2 %3 com senhas, %4 %5")
        .arg(room, count(figures.days), figures.days == 1 ? QStringLiteral("dia") : QStringLiteral("dias"),
             count(figures.room.issued), figures.room.issued == 1 ? QStringLiteral("emitida") : QStringLiteral("emitidas"));
}

} // namespace quorvel
