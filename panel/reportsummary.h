#pragma once

#include "core/roomreport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// The report's figures as the manager reads them, the same on the window and on paper: a row
// per group with its figures as text, what the options chose, and what the figures warn of.
namespace quorvel {

inline constexpr std::array<const char *, 11> reportSummaryColumns{
    "Emitidas", "Chamadas", "Não chamadas", "TME", "Mediana", "P90", "Máxima", "TMA", "% no limite",
    "Repetições por chamada", "Tempo ocioso",
};

struct ReportSummaryRow {
    QString group; // "Sala", a kind's name, "Guichê 3"
    std::array<QString, reportSummaryColumns.size()> cells;
};

// The room's row, one per kind chosen, one per counter that called; "—" where a figure has
// nothing to measure or does not apply. Figures with nothing in them still give the room's
// and the kinds' rows, all "—".
QList<ReportSummaryRow> reportSummaryRows(const ReportFigures &figures, const ReportOptions &options);

// What the options chose, a line each: the period, the limits, the counters and the kinds.
QStringList reportOptionLines(const ReportOptions &options);

// "Recepção: 12 dias com senhas, 3.456 emitidas" over the table.
QString reportHeadline(const QString &room, const ReportFigures &figures);

QString reportCounterName(int counter);

} // namespace quorvel
