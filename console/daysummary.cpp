/*
 * Reads a day's call log into a DaySummary and shows it in a non-modal window. summarizeLog pulls
 * lines through one fixed 4 KB buffer with nextLine. callSecond accepts only "hh:mm:ss|digits"
 * lines, and addCall adds each of them to the counts; any other line is counted as unrecognised.
 * figures() is the one list of captions and values used by both summaryText (the clipboard text)
 * and the window's form, so the two always agree. openDaySummary reads the file again on every
 * call and fills a window that is still visible over the parent, or a new one if there is none.
 */
#include "daysummary.h"

#include "platform/appinfo.h"
#include "platform/files.h"

#include <QByteArrayView>
#include <QClipboard>
#include <QFile>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {

namespace {

// Navy is for the window's text and the bars; amber is for counts drawn inside bars and for the
// chart's baseline.
const QColor navy(0, 51, 102);
const QColor amber(255, 204, 0);

// A call's line is at most "hh:mm:ss|nnnn" and its CR LF; a line that fills this much is no
// call, and the rest of it is skipped in pieces of the same size, never held whole.
constexpr qint64 pieceSize = 4096;
using Piece = std::array<char, pieceSize>;

// The text points into the caller's Piece and is valid only until the next read into that buffer,
// so each line must be used before the next is asked for.
struct Line {
    QByteArrayView text; // without its CR LF or LF
    bool overlong = false;
};

// readLine stores at most pieceSize - 1 bytes plus a NUL. A read of exactly 4095 bytes whose last
// byte is not LF therefore means the line goes on. Reading stops at the first piece that ends in
// LF, comes back short, or hits the end.
void skipRestOfLine(QIODevice &log, Piece &piece)
{
    qint64 read;
    do
        read = log.readLine(piece.data(), pieceSize);
    while (read == pieceSize - 1 && piece[pieceSize - 2] != '\n');
}

std::optional<Line> nextLine(QIODevice &log, Piece &piece)
{
    // A return of 0 is the device's end and -1 is an error; both end the reading.
    const qint64 read = log.readLine(piece.data(), pieceSize);
    if (read <= 0)
        return std::nullopt;
    QByteArrayView text(piece.data(), read);
    // A full buffer with no LF is a line of 4095 bytes or more. It is reported as overlong with no
    // text, and its remainder is read away so the next call starts on a fresh line.
    if (!text.endsWith('\n') && read == pieceSize - 1) {
        skipRestOfLine(log, piece);
        return Line{{}, true};
    }
    // LF alone is taken too, and so is a last line cut before (or inside) its CR LF.
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    return Line{text};
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number written in two ASCII digits at `at`, or -1.
int twoDigits(QByteArrayView text, qsizetype at)
{
    // The caller's length check (at least 10 bytes) keeps at and at + 1 inside the line for each
    // position it asks about.
    if (!isDigit(text[at]) || !isDigit(text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Seconds since midnight of an "hh:mm:ss|ticket" line; nothing for any other line.
std::optional<int> callSecond(QByteArrayView line)
{
    // "hh:mm:ss|" is nine bytes and the ticket is one to four, which gives 10 to 13 bytes;
    // "08:05:30|42", for example, is 11 bytes.
    if (line.size() < 10 || line.size() > 13 || line[2] != ':' || line[5] != ':' || line[8] != '|')
        return std::nullopt;
    const int hours = twoDigits(line, 0);
    const int minutes = twoDigits(line, 3);
    const int seconds = twoDigits(line, 6);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    // Only digits may follow the bar; a letter, a space or a stray CR makes the line unrecognised.
    const QByteArrayView ticket = line.sliced(9);
    if (!std::all_of(ticket.begin(), ticket.end(), isDigit))
        return std::nullopt;
    // For example, "08:05:30|0042" gives 8 * 3600 + 5 * 60 + 30 = 29130.
    return hours * 3600 + minutes * 60 + seconds;
}

void addCall(DaySummary &summary, int second)
{
    // second is at most 86399, so the time is always valid and the hour index below stays within 0
    // to 23.
    const QTime time = QTime::fromMSecsSinceStartOfDay(second * 1000);
    // The first call sets both bounds, because they start out invalid. Later calls only widen
    // them, which keeps first at or before last even when the log's order is not the clock's.
    if (summary.calls == 0 || time < summary.first)
        summary.first = time;
    if (summary.calls == 0 || time > summary.last)
        summary.last = time;
    ++summary.callsPerHour[std::size_t(second / 3600)];
    ++summary.calls;
}

QString number(int value)
{
    // Thousands are grouped the Brazilian way, so 1234 shows as "1.234".
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value);
}

// "2 h 5 s", "13 min 27 s", "45 s": units that are zero are left out.
QString durationText(int seconds)
{
    QStringList parts;
    if (const int hours = seconds / 3600)
        parts << QStringLiteral("%1 h").arg(hours);
    if (const int minutes = seconds / 60 % 60)
        parts << QStringLiteral("%1 min").arg(minutes);
    // For example, 7205 gives "2 h 5 s", with the zero minutes left out. Seconds are written
    // whenever nothing else was, so 0 gives "0 s".
    if (seconds % 60 != 0 || parts.isEmpty())
        parts << QStringLiteral("%1 s").arg(seconds % 60);
    return parts.join(QLatin1Char(' '));
}

QString hourText(int hour)
{
    // Zero-padded to two digits: 9 gives "09h".
    return QStringLiteral("%1h").arg(hour, 2, 10, QLatin1Char('0'));
}

struct Figure {
    QString caption;
    QString value;
};

// The figures both the window and the copied text show, in the same order.
QList<Figure> figures(const DaySummary &summary)
{
    QList<Figure> list;
    if (summary.calls > 0) {
        const QString timeFormat = QStringLiteral("HH:mm:ss");
        list = {{QStringLiteral("Chamadas"), number(summary.calls)},
                {QStringLiteral("Primeira chamada"), summary.first.toString(timeFormat)},
                {QStringLiteral("Última chamada"), summary.last.toString(timeFormat)}};
        // Left out with a single call, where there is no interval to average.
        if (const std::optional<int> interval = summary.meanIntervalSeconds())
            list.append({QStringLiteral("Intervalo médio"), durationText(*interval)});
    }
    // Added with or without calls, so a log holding nothing but unreadable lines still says so.
    if (summary.unrecognisedLines > 0)
        list.append({QStringLiteral("Linhas não reconhecidas"), number(summary.unrecognisedLines)});
    return list;
}

QString heading(QDate day)
{
    return QStringLiteral("Resumo do dia ") + day.toString(QStringLiteral("dd/MM/yyyy"));
}

QFont arial(float points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QLabel *navyLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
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

std::optional<int> DaySummary::meanIntervalSeconds() const
{
    if (calls < 2)
        return std::nullopt;
    // addCall keeps first at or before last, so the span is never negative.
    const int span = first.secsTo(last);
    // The span is divided over calls - 1 gaps and rounded half up by adding half the divisor. Four
    // calls from 08:00:00 to 08:10:00 give (600 + 1) / 3 = 200, and a 10 s span over five calls
    // gives (10 + 2) / 4 = 3.
    return (span + (calls - 1) / 2) / (calls - 1);
}

DaySummary summarizeLog(QIODevice &log)
{
    DaySummary summary;
    // One buffer serves the whole read, and each Line returned points into it.
    Piece piece;
    while (const std::optional<Line> line = nextLine(log, piece)) {
        if (line->overlong) {
            ++summary.unrecognisedLines;
        } else if (const std::optional<int> second = callSecond(line->text)) {
            addCall(summary, *second);
        } else if (!line->text.isEmpty() || !log.atEnd()) {
            // A blank last line is only the file's end, not a line of its own.
            ++summary.unrecognisedLines;
        }
    }
    return summary;
}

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

QString summaryText(const DaySummary &summary, QDate day)
{
    // The heading comes first, then either the no-calls message or the figures, then one line for
    // each hour that had calls. Hours without calls are left out here, although the chart draws
    // them.
    QStringList lines{heading(day)};
    if (summary.calls == 0)
        lines.append(noCallsMessage);
    for (const Figure &figure : figures(summary))
        lines.append(figure.caption + QStringLiteral(": ") + figure.value);
    if (summary.calls > 0) {
        lines << QString() << QStringLiteral("Chamadas por hora:");
        for (int hour = 0; hour < 24; ++hour) {
            if (const int calls = summary.callsPerHour[std::size_t(hour)])
                lines.append(hourText(hour) + QStringLiteral(": ") + number(calls));
        }
    }
    // Joined with LF and ended with one, so the copied text closes on a line break.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Calls per hour as navy bars, each with its count, over the business hours and any hour
// outside them that had calls.
class HourChart : public QWidget {
public:
    explicit HourChart(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("picGrafico"));
        // Expanding both ways, so the chart takes the space its stretch of 1 in the dialog's
        // layout gives it.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setFont(arial(9, true));
    }

    // Business hours 8 to 17 are widened to the first and last hour with calls: calls at 06h and
    // 19h give 06h to 19h, which is 14 slots. With no calls the two searches yield 24 and -1, and
    // min and max leave the range at 8 to 17.
    void setCounts(const std::array<int, 24> &counts)
    {
        m_counts = counts;
        const auto busy = [](int calls) { return calls > 0; };
        const auto firstBusy = std::find_if(counts.begin(), counts.end(), busy);
        const auto lastBusy = std::find_if(counts.rbegin(), counts.rend(), busy);
        m_fromHour = std::min(openingHour, int(firstBusy - counts.begin()));
        m_toHour = std::max(closingHour, int(counts.rend() - lastBusy) - 1);
        // The size hints depend on the number of hours shown, so the layout is told they changed.
        updateGeometry();
        update();
    }

    // 40 px per hour but never under 520: 10 hours ask for 520 px and 14 hours for 560 px.
    QSize sizeHint() const override { return {std::max(520, hours() * 40), 260}; }
    QSize minimumSizeHint() const override { return {hours() * 26, 160}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const int textHeight = fontMetrics().height();
        // Leaves room at the top for a count drawn above the tallest bar, and at the bottom for
        // the hour labels 4 px under the plot.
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
        // The width is split by integer proportion, so the slots tile it without gaps. Over 500 px
        // and 10 hours the slots are 0 to 49, 50 to 99 and so on, and any remainder is spread
        // among them.
        const int left = plot.left() + plot.width() * index / hours();
        const int right = plot.left() + plot.width() * (index + 1) / hours();
        return QRect(QPoint(left, plot.top()), QPoint(right - 1, plot.bottom()));
    }

    void drawHour(QPainter &painter, int hour, const QRect &slot, int tallest) const
    {
        const int textHeight = fontMetrics().height();
        painter.setPen(navy);
        // Each hour in the range gets its label, even one without calls.
        painter.drawText(QRect(slot.left(), slot.bottom() + 4, slot.width(), textHeight), Qt::AlignCenter, hourText(hour));
        const int calls = m_counts[std::size_t(hour)];
        if (calls == 0)
            return;
        // Heights are scaled so the busiest hour fills the slot, and the 2 px minimum keeps a
        // single call visible beside a busy hour.
        const int height = std::max(2, slot.height() * calls / tallest);
        // Seventy percent of the slot, kept between 4 and 56 px: a 50 px slot gives 35 and a 100
        // px slot gives 56.
        const int width = std::clamp(slot.width() * 7 / 10, 4, maxBarWidth);
        const QRect bar(slot.center().x() - width / 2, slot.bottom() - height + 1, width, height);
        painter.fillRect(bar, navy);
        // The count sits inside the bar's top in amber when it fits there, above it otherwise.
        const QString count = number(calls);
        if (bar.height() >= textHeight + 4 && fontMetrics().horizontalAdvance(count) + 4 <= bar.width()) {
            painter.setPen(amber);
            painter.drawText(bar.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, count);
        } else {
            painter.setPen(navy);
            // The count is drawn in a box three slots wide centred on the bar, so a number wider
            // than its slot is not cut off.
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
    // Because the window is deleted on close, openSummaryOver only reuses one that is still
    // visible.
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
    m_heading->setText(heading(day));
    const bool calls = summary.calls > 0;
    m_message->setVisible(!calls);
    m_chartCaption->setVisible(calls);
    m_chart->setVisible(calls);
    // The counts are set even while the chart is hidden, so its range is already right when a
    // later summary shows it.
    m_chart->setCounts(summary.callsPerHour);
    setFigures(summary);
    // The window grows or shrinks to fit the rows just built.
    adjustSize();
}

void DaySummaryWindow::setFigures(const DaySummary &summary)
{
    // removeRow deletes the row's labels, so a reused window does not pile up rows from an earlier
    // summary.
    while (m_figures->rowCount() > 0)
        m_figures->removeRow(0);
    for (const Figure &figure : figures(summary)) {
        QLabel *value = navyLabel(arial(10, true), this);
        value->setText(figure.value);
        m_figures->addRow(figure.caption + QLatin1Char(':'), value);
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

DaySummaryWindow *openDaySummary(const QString &logPath, QDate day, QWidget *parent)
{
    DaySummaryWindow *window = openSummaryOver(parent);
    if (!window)
        window = new DaySummaryWindow(parent);
    // The log is read afresh on each call, so reopening shows the calls made since the last time.
    window->showSummary(summarizeLogFile(logPath), day);
    window->show();
    // Raised and activated, so a reused window that is behind others comes to the front.
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace quorvel
