/*
 * Builds the report's three Qt Charts plots from `ReportFigures`, and renders any of them to an
 * image. `makeReportChart` picks a builder: the per-hour charts cover only the range from the
 * first to the last busy hour, and the queue chart covers the slots around the ones where people
 * waited. Each builder makes its own series and axes and hands them to `attach`. A chart that gets
 * no series is titled "sem dados" and has no legend. `reportChartImage` lays a chart out at a
 * logical size and draws it at a larger pixel size for print.
 */
#include "reportcharts.h"

#include "platform/style.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

const QColor limitColour{192, 0, 0};
const QColor calledColour{230, 150, 0}; // the program's amber, dark enough on white

// The hours that had a ticket issued or called; none when no hour had.
std::optional<std::pair<int, int>> busyHours(const ReportFigures &figures)
{
    const auto busy = [](const ReportGroup &hour) { return hour.issued > 0 || hour.called > 0; };
    const auto &hours = figures.byHour;
    const auto first = std::find_if(hours.begin(), hours.end(), busy);
    if (first == hours.end())
        return std::nullopt;
    const auto last = std::find_if(hours.rbegin(), hours.rend(), busy);
    // For example, when only hours 8 and 17 had any activity, the result is {8, 17}; the hours
    // between are kept even when they are idle.
    return std::pair{int(first - hours.begin()), int(hours.rend() - last) - 1};
}

QStringList hourNames(int from, int to)
{
    QStringList names;
    for (int hour = from; hour <= to; ++hour)
        names.append(QStringLiteral("%1h").arg(hour));
    return names;
}

// A value axis from 0 with round steps over `top`.
QValueAxis *valueAxis(const QString &title, double top, const QFont &font, const QFont &titleFont)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setTitleFont(titleFont);
    axis->setLabelsFont(font);
    // The 10% headroom keeps the highest bar below the top edge, and the floor of 1 gives an empty
    // plot a range to draw. `applyNiceNumbers` then rounds the ends to round steps.
    axis->setRange(0, std::max(1.0, top * 1.1));
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    return axis;
}

QBarCategoryAxis *hourAxis(int from, int to, const QString &title, const QFont &font, const QFont &titleFont)
{
    auto *axis = new QBarCategoryAxis;
    axis->append(hourNames(from, to));
    axis->setTitleText(title);
    axis->setTitleFont(titleFont);
    axis->setLabelsFont(font);
    return axis;
}

void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    chart->addSeries(series);
    // Both series of the waiting chart share one pair of axes, so an axis is only added the first
    // time it is attached.
    if (!chart->axes(Qt::Horizontal).contains(x))
        chart->addAxis(x, Qt::AlignBottom);
    if (!chart->axes(Qt::Vertical).contains(y))
        chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

// Over a range of days the counts of an hour are a day's average.
QString perDay(const ReportFigures &figures)
{
    return figures.days > 1 ? QStringLiteral(" (média por dia)") : QString();
}

void addWaiting(QChart *chart, const ReportFigures &figures, const ReportOptions &options, int from, int to,
                const QFont &font, const QFont &titleFont)
{
    auto *tme = new QBarSet(QStringLiteral("TME (min)"));
    tme->setColor(style::navy);
    // The axis top starts at the limit, so the limit line stays on the plot even when every bar is
    // lower.
    double top = options.waitLimitMinutes;
    for (int hour = from; hour <= to; ++hour) {
        const Durations &waiting = figures.byHour[std::size_t(hour)].waiting;
        // The mean is in milliseconds; an hour in which nobody was called shows 0.
        const double minutes = waiting.count ? waiting.mean / msPerMinute : 0;
        tme->append(minutes);
        top = std::max(top, minutes);
    }
    auto *bars = new QBarSeries;
    bars->append(tme);
    bars->setBarWidth(0.7);
    auto *x = hourAxis(from, to, QStringLiteral("Hora de emissão"), font, titleFont);
    auto *y = valueAxis(QStringLiteral("Minutos"), top, font, titleFont);
    attach(chart, bars, x, y);
    // The limit across every bar: on a category axis, bar i stands at x = i.
    auto *limit = new QLineSeries;
    limit->setName(QStringLiteral("Limite legal (%1 min)").arg(options.waitLimitMinutes));
    limit->append(-0.5, options.waitLimitMinutes);
    // For hours 8 to 17 there are 10 bars at x = 0..9, so the line runs from -0.5 to 9.5, from the
    // outer edge of the first bar to the outer edge of the last.
    limit->append(to - from + 0.5, options.waitLimitMinutes);
    QPen pen(limitColour);
    pen.setWidthF(3);
    pen.setStyle(Qt::DashLine);
    limit->setPen(pen);
    attach(chart, limit, x, y);
}

void addFlow(QChart *chart, const ReportFigures &figures, int from, int to, const QFont &font, const QFont &titleFont)
{
    auto *issued = new QBarSet(QStringLiteral("Emitidas"));
    auto *called = new QBarSet(QStringLiteral("Chamadas"));
    issued->setColor(style::navy);
    called->setColor(calledColour);
    // Over several days each count is divided by the number of days; a value of 0 is treated as 1,
    // so a single day's counts stay unchanged.
    const double days = std::max(1, figures.days);
    double top = 0;
    for (int hour = from; hour <= to; ++hour) {
        const ReportGroup &group = figures.byHour[std::size_t(hour)];
        issued->append(group.issued / days);
        called->append(group.called / days);
        top = std::max({top, group.issued / days, group.called / days});
    }
    auto *bars = new QBarSeries;
    bars->append(issued);
    bars->append(called);
    attach(chart, bars, hourAxis(from, to, QStringLiteral("Hora"), font, titleFont),
           valueAxis(QStringLiteral("Senhas") + perDay(figures), top, font, titleFont));
}

// The slots from the first to the last with someone waiting; none when nobody ever waited.
void addQueue(QChart *chart, const ReportFigures &figures, const QFont &font, const QFont &titleFont)
{
    const QList<double> &lengths = figures.queueLength;
    const auto waited = [](double people) { return people > 0; };
    const auto first = std::find_if(lengths.begin(), lengths.end(), waited);
    if (first == lengths.end())
        return;
    const auto last = std::find_if(lengths.rbegin(), lengths.rend(), waited);
    // One empty slot either side, so that the line rises from and falls to nobody.
    const qsizetype from = std::max<qsizetype>(0, (first - lengths.begin()) - 1);
    // `rend() - last` is one past the last slot with people waiting, which gives the empty slot
    // after it; both ends are clamped to the list.
    const qsizetype to = std::min<qsizetype>(lengths.size() - 1, (lengths.rend() - last));
    auto *line = new QLineSeries;
    line->setName(QStringLiteral("Pessoas esperando") + (figures.days > 1 ? QStringLiteral(" (média dos dias)") : QString()));
    QPen pen(style::navy);
    pen.setWidthF(3);
    line->setPen(pen);
    double top = 0;
    // This converts a slot index into hours of the day; with 15-minute slots, slot 34 falls at 8.5
    // h.
    const double slotHours = double(queueSlot) / msPerHour;
    for (qsizetype slot = from; slot <= to; ++slot) {
        line->append(slot * slotHours, lengths[slot]);
        top = std::max(top, lengths[slot]);
    }
    // Whole hours, named as the other plots name them.
    auto *x = new QCategoryAxis;
    x->setTitleText(QStringLiteral("Hora do dia"));
    x->setTitleFont(titleFont);
    x->setLabelsFont(font);
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int firstHour = int(std::floor(from * slotHours));
    // The axis widens out to whole hours, so slots 33 to 70 (8.25 h to 17.5 h) give an axis from 8
    // h to 18 h.
    const int lastHour = int(std::ceil(to * slotHours));
    x->setRange(firstHour, lastHour);
    x->setStartValue(firstHour);
    // When the span is more than 12 hours, only every other hour is labelled so the labels do not
    // crowd together.
    const int step = lastHour - firstHour > 12 ? 2 : 1;
    for (int hour = firstHour; hour <= lastHour; hour += step)
        x->append(QStringLiteral("%1h").arg(hour), hour);
    auto *y = valueAxis(QStringLiteral("Pessoas"), top, font, titleFont);
    if (top < 5)
        y->setLabelFormat(QStringLiteral("%.1f"));
    attach(chart, line, x, y);
}

QString titleOf(ReportChart which)
{
    switch (which) {
    case ReportChart::Waiting: return QStringLiteral("Tempo médio de espera por hora de emissão");
    case ReportChart::Flow: return QStringLiteral("Senhas emitidas e chamadas por hora");
    case ReportChart::Queue: return QStringLiteral("Fila ao longo do dia");
    }
    // This is reached only for a value outside the enum.
    return {};
}

} // namespace

QChart *makeReportChart(ReportChart which, const ReportFigures &figures, const ReportOptions &options, qreal points)
{
    auto *chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    chart->setLocalizeNumbers(true); // decimal commas
    chart->setTitleFont(style::arialBold(points * 1.25));
    chart->setTitleBrush(style::navy);
    chart->legend()->setFont(style::arial(points, false));
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    const QFont font = style::arial(points, false);
    const QFont titleFont = style::arial(points, true);
    // With no figures, neither per-hour chart is drawn. The queue chart needs figures but not busy
    // hours, since `addQueue` finds its own range.
    const auto hours = figures.isEmpty() ? std::nullopt : busyHours(figures);
    QString title = titleOf(which);
    if (which == ReportChart::Queue && !figures.isEmpty())
        addQueue(chart, figures, font, titleFont);
    else if (hours && which == ReportChart::Waiting)
        addWaiting(chart, figures, options, hours->first, hours->second, font, titleFont);
    else if (hours && which == ReportChart::Flow)
        addFlow(chart, figures, hours->first, hours->second, font, titleFont);
    // Each builder can add nothing (no busy hours, or nobody waiting), so the title and the legend
    // are decided from what the chart actually holds.
    if (chart->series().isEmpty())
        title += QStringLiteral(": sem dados");
    chart->setTitle(title);
    chart->legend()->setVisible(!chart->series().isEmpty());
    return chart;
}

QImage reportChartImage(QChart *chart, QSize size, qreal scale)
{
    // The chart must sit in a scene to be laid out and rendered; the scene lives only for this
    // call.
    QGraphicsScene scene;
    scene.addItem(chart);
    // The chart is laid out at `size / scale` units and drawn into `size` pixels, so text and
    // lines grow with it. With a scale of 3.125, a 3125-pixel image lays out like a 1000-unit
    // chart.
    const QRectF layout(0, 0, size.width() / scale, size.height() / scale);
    chart->setGeometry(layout);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), layout);
    painter.end();
    // A scene deletes its items when it is destroyed, so the chart is taken out first and the
    // caller keeps ownership.
    scene.removeItem(chart); // still the caller's
    return image;
}

} // namespace quorvel
