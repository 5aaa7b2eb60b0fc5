/*
 * Builds and fills the "Resumo do Dia" window: the day's figures in a form, a bar chart of calls
 * per hour, and Copy and Close buttons, using colours and fonts from the style namespace.
 * openDaySummary reads the log file, hands each line in `waiting` to the summary's addWaitingLine,
 * and passes the result to showSummary. showSummary then sets the clipboard text, the heading,
 * which parts are visible, the chart's counts and the form's rows. A window still visible over the
 * same parent is filled again and brought forward; otherwise a new one is made, and it deletes
 * itself when closed.
 */
#include "daysummarywindow.h"

#include "platform/appinfo.h"
#include "platform/files.h"
#include "platform/style.h"

#include <QClipboard>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

using style::amber;
using style::arial;
using style::navy;

QLabel *navyLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text, so a caption or value that looks like markup is shown as written rather than as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, navy);
    label->setPalette(palette);
    return label;
}

QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// Calls per hour as navy bars, each with its count, over the business hours and any hour
// outside them that had calls.
class HourChart : public QWidget {
public:
    explicit HourChart(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("picGrafico"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setFont(arial(9, true));
    }

    // Business hours 8 to 17 are always shown, widened to the first and last hour with calls. With
    // no calls the two searches give 24 and -1, which min and max leave out.
    void setCounts(const std::array<int, 24> &counts)
    {
        m_counts = counts;
        const auto busy = [](int calls) { return calls > 0; };
        const auto firstBusy = std::find_if(counts.begin(), counts.end(), busy);
        const auto lastBusy = std::find_if(counts.rbegin(), counts.rend(), busy);
        m_fromHour = std::min(openingHour, int(firstBusy - counts.begin()));
        m_toHour = std::max(closingHour, int(counts.rend() - lastBusy) - 1);
        // The size hints depend on how many hours are shown, so the layout is told they changed.
        updateGeometry();
        update();
    }

    QSize sizeHint() const override { return {std::max(520, hours() * 40), 260}; }
    QSize minimumSizeHint() const override { return {hours() * 26, 160}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int textHeight = fontMetrics().height();
        // The top margin leaves room for a count above the tallest bar, and the bottom margin for
        // the hour labels.
        const QRect plot = rect().adjusted(margin, margin + textHeight, -margin, -(margin + textHeight + 4));
        // At least 1, so a day without calls never divides by zero in drawHour.
        const int tallest = std::max(1, *std::max_element(m_counts.begin(), m_counts.end()));
        for (int hour = m_fromHour; hour <= m_toHour; ++hour)
            drawHour(painter, hour, slot(plot, hour), tallest);
        painter.fillRect(QRect(plot.left(), plot.bottom() + 1, plot.width(), 2), amber);
    }

private:
    static constexpr int openingHour = 8;
    static constexpr int closingHour = 17;
    static constexpr int margin = 8;
    static constexpr int maxBarWidth = 56;

    int hours() const { return m_toHour - m_fromHour + 1; }

    QRect slot(const QRect &plot, int hour) const
    {
        const int index = hour - m_fromHour;
        // The integer split tiles the width without gaps: 500 px over 10 hours gives slots 0 to
        // 49, 50 to 99 and so on.
        const int left = plot.left() + plot.width() * index / hours();
        const int right = plot.left() + plot.width() * (index + 1) / hours();
        return QRect(QPoint(left, plot.top()), QPoint(right - 1, plot.bottom()));
    }

    void drawHour(QPainter &painter, int hour, const QRect &slot, int tallest) const
    {
        const int textHeight = fontMetrics().height();
        painter.setPen(navy);
        painter.drawText(QRect(slot.left(), slot.bottom() + 4, slot.width(), textHeight), Qt::AlignCenter, hourLabel(hour));
        const int calls = m_counts[std::size_t(hour)];
        if (calls == 0)
            return;
        // Scaled so the busiest hour fills the slot; the 2 px minimum keeps a single call visible.
        const int height = std::max(2, slot.height() * calls / tallest);
        // A 50 px slot gives a 35 px bar, and a 100 px slot is held to 56 px.
        const int width = std::clamp(slot.width() * 7 / 10, 4, maxBarWidth);
        const QRect bar(slot.center().x() - width / 2, slot.bottom() - height + 1, width, height);
        painter.fillRect(bar, navy);
        // The count sits inside the bar's top in amber when it fits there, above it otherwise.
        const QString count = countText(calls);
        if (bar.height() >= textHeight + 4 && fontMetrics().horizontalAdvance(count) + 4 <= bar.width()) {
            painter.setPen(amber);
            painter.drawText(bar.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, count);
        } else {
            painter.setPen(navy);
            // Three slots wide and centred on the bar, so a wide count is not cut off.
            painter.drawText(QRect(slot.left() - slot.width(), bar.top() - textHeight, 3 * slot.width(), textHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, count);
        }
    }

    std::array<int, 24> m_counts{};
    int m_fromHour = openingHour;
    int m_toHour = closingHour;
};

DaySummaryWindow::DaySummaryWindow(QWidget *parent)
    : QDialog(parent)
    , m_heading(navyLabel(arial(14, true), this))
    , m_message(navyLabel(arial(11, false), this))
    , m_figures(new QFormLayout)
    , m_chartCaption(navyLabel(arial(10, true), this))
    , m_chart(new HourChart(this))
{
    setObjectName(QStringLiteral("frmResumo"));
    setWindowTitle(QStringLiteral("Resumo do Dia"));
    setWindowIcon(applicationIcon());
    setModal(false);
    // Deleted on close, so openSummaryOver reuses only a window that is still visible.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(arial(10, false));
    setMinimumWidth(380);
    m_heading->setObjectName(QStringLiteral("lblTitulo"));
    m_message->setObjectName(QStringLiteral("lblMensagem"));
    m_message->setText(noCallsMessage);
    m_chartCaption->setText(QStringLiteral("Chamadas por hora"));
    m_figures->setLabelAlignment(Qt::AlignLeft);
    m_figures->setHorizontalSpacing(16);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_message);
    layout->addLayout(m_figures);
    layout->addSpacing(8);
    layout->addWidget(m_chartCaption);
    layout->addWidget(m_chart, 1);
    layout->addLayout(createButtons());
}

QHBoxLayout *DaySummaryWindow::createButtons()
{
    QPushButton *copy = button(QStringLiteral("cmdCopiar"), QStringLiteral("&Copiar"), this);
    QPushButton *close = button(QStringLiteral("cmdFechar"), QStringLiteral("&Fechar"), this);
    // Enter closes the window.
    close->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &DaySummaryWindow::copyText);
    connect(close, &QPushButton::clicked, this, &DaySummaryWindow::close);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(copy);
    row->addWidget(close);
    return row;
}

void DaySummaryWindow::showSummary(const DaySummary &summary, QDate day)
{
    m_text = summaryText(summary, day);
    m_heading->setText(summaryHeading(day));
    const bool calls = summary.calls > 0;
    m_message->setVisible(!calls);
    m_chartCaption->setVisible(calls);
    m_chart->setVisible(calls);
    // Set even while the chart is hidden, so its range is right when a later summary shows it.
    m_chart->setCounts(summary.callsPerHour);
    setFigures(summary);
    adjustSize();
}

void DaySummaryWindow::setFigures(const DaySummary &summary)
{
    // removeRow deletes each row's labels, so a reused window does not keep rows from an earlier
    // summary.
    while (m_figures->rowCount() > 0)
        m_figures->removeRow(0);
    for (const SummaryFigure &figure : summaryFigures(summary)) {
        // The caption gets a label of its own, set to plain text like the values beside it.
        QLabel *caption = new QLabel(figure.caption + QLatin1Char(':'), this);
        caption->setTextFormat(Qt::PlainText);
        QLabel *value = navyLabel(arial(10, true), this);
        value->setText(figure.value);
        m_figures->addRow(caption, value);
    }
}

void DaySummaryWindow::copyText()
{
    QGuiApplication::clipboard()->setText(m_text);
}

namespace {

// A closed window waits to be deleted: only one still on show is taken again.
DaySummaryWindow *openSummaryOver(QWidget *parent)
{
    // Without a parent nothing is searched, so each such call opens a new window.
    if (!parent)
        return nullptr;
    // Only direct children are searched; a summary window parented further down is not reused.
    const auto windows = parent->findChildren<DaySummaryWindow *>(QString(), Qt::FindDirectChildrenOnly);
    const auto open = std::find_if(windows.begin(), windows.end(), [](DaySummaryWindow *w) { return w->isVisible(); });
    return open == windows.end() ? nullptr : *open;
}

} // namespace

DaySummary summarizeLogFile(const QString &path)
{
    // A pipe or a device under the log's name could block or never end.
    if (!isNormalFile(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return summarizeLog(file);
}

DaySummaryWindow *openDaySummary(const QString &logPath, QDate day, QWidget *parent, const QList<QByteArray> &waiting)
{
    DaySummaryWindow *window = openSummaryOver(parent);
    if (!window)
        window = new DaySummaryWindow(parent);
    // The log is read afresh on each call. The waiting lines are handed to the summary after the
    // file's own lines and before anything is shown.
    DaySummary summary = summarizeLogFile(logPath);
    for (const QByteArray &line : waiting)
        summary.addWaitingLine(line);
    window->showSummary(summary, day);
    window->show();
    window->raise();
    // Raised and activated, so a reused window that is behind others comes to the front.
    window->activateWindow();
    return window;
}

} // namespace quorvel
