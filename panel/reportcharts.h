#pragma once

#include "core/roomreport.h"

#include <QSize>

#include <array>

class QChart;
class QImage;

// The report's three plots, built by one function for the window and for the paper alike.
namespace quorvel {

enum class ReportChart {
    Waiting, // TME by the hour of issue, in minutes, against the legal limit
    Flow,    // tickets issued and called by the hour: when the queue builds up
    Queue,   // how many waited through the day, every 15 minutes
};
inline constexpr std::array reportCharts{ReportChart::Waiting, ReportChart::Flow, ReportChart::Queue};

// A new chart of `figures`, its type at `points` for its body (titles larger) to be read from
// a distance; no animation. The caller owns it.
QChart *makeReportChart(ReportChart which, const ReportFigures &figures, const ReportOptions &options, qreal points);

// The chart drawn on an image of `size` pixels, laid out as if it were `size / scale`: the same
// layout at a printer's resolution.
QImage reportChartImage(QChart *chart, QSize size, qreal scale);

} // namespace quorvel
