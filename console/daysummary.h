#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

class QFormLayout;
class QHBoxLayout;
class QIODevice;
class QLabel;
class QWidget;

namespace quorvel {

// The day at a glance, as the day's call log tells it.
struct DaySummary {
    int calls = 0;
    // The earliest and latest call. The log is written in order, so these are its first and
    // last lines; should the clock have been set back, they still bound the day. Invalid
    // when there are no calls.
    QTime first;
    QTime last;
    std::array<int, 24> callsPerHour{};
    // Lines that are not "hh:mm:ss|ticket": counted and skipped.
    int unrecognisedLines = 0;

    // Seconds between calls on average, rounded; none with fewer than two calls.
    std::optional<int> meanIntervalSeconds() const;
};

// What the summary says when the log holds no call, or there is no log.
inline const QString noCallsMessage = QStringLiteral("Nenhuma senha chamada hoje.");

// Reads "hh:mm:ss|ticket" lines (CR LF or LF, the last one possibly unended) from the
// device's position to its end. Whatever else the device holds is counted as unrecognised
// lines, read in bounded pieces however long a line runs.
DaySummary summarizeLog(QIODevice &log);

// The same for a log file; a missing or unreadable file, or anything but a plain file of that
// name, is a day without calls.
DaySummary summarizeLogFile(const QString &path);

// The summary as plain text in Portuguese, as "Copiar" puts it on the clipboard.
QString summaryText(const DaySummary &summary, QDate day);

class HourChart;

// The "Resumo do Dia" window: the day's figures, a chart of calls per hour, and "Copiar" and
// "Fechar". Non-modal, and deleted when closed.
class DaySummaryWindow : public QDialog {
    Q_OBJECT
public:
    explicit DaySummaryWindow(QWidget *parent = nullptr);

    void showSummary(const DaySummary &summary, QDate day);
    // The plain text "Copiar" puts on the clipboard.
    QString text() const { return m_text; }

private:
    QHBoxLayout *createButtons();
    void setFigures(const DaySummary &summary);
    void copyText();

    QLabel *m_heading;
    QLabel *m_message; // on a day without calls, shown instead of their figures and chart
    QFormLayout *m_figures;
    QLabel *m_chartCaption;
    HourChart *m_chart;
    QString m_text;
};

// Reads the log at `logPath` and shows its summary for `day` beside `parent` without
// blocking it. A summary window already open over `parent` is read again and brought to
// the front instead of opening a second one. Returns the window shown. From the console:
//     const QDate today = m_services.clock.now().date();
//     quorvel::openDaySummary(m_log.pathFor(today), today, this);
DaySummaryWindow *openDaySummary(const QString &logPath, QDate day, QWidget *parent);

} // namespace quorvel
