#pragma once

#include "core/roomreport.h"

#include <QDateTime>
#include <QString>

namespace quorvel {

// What the printed report shows: whose figures, chosen how, and when.
struct ReportDocument {
    QString room;
    ReportOptions options;
    ReportFigures figures;
    QDateTime made;
};

// The report on one A4 page, portrait: title, room, period and choices, the summary table, the
// three plots and what the figures warn of. Written whole or not at all; the error in
// Portuguese, or empty.
QString writeReportPdf(const ReportDocument &report, const QString &path);

} // namespace quorvel
