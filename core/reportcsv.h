#pragma once

#include "core/roomreport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The report as a spreadsheet opens it in Brazil: UTF-8 with a BOM, fields split by ";",
// decimal commas, dates as dd/mm/aaaa. First the figures, a row each, then a row per ticket.
namespace quorvel {

// The version of the file's layout, written in its first row.
inline constexpr int reportCsvVersion = 1;

struct ReportHeading {
    QString room;
    ReportOptions options;
    QDateTime made;
};

// The rows up to the tickets' own heading, BOM first.
QByteArray reportCsvHead(const ReportHeading &heading, const ReportFigures &figures);
QByteArray reportCsvTicket(const ReportTicketRow &row);

} // namespace quorvel
