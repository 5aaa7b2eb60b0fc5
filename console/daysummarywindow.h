#pragma once

#include "core/daysummary.h"

#include <QDialog>

class QFormLayout;
class QHBoxLayout;
class QLabel;

namespace quorvel {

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

// The day's log file read back; a missing or unreadable file, or anything but a plain file
// of that name, is a day without calls.
DaySummary summarizeLogFile(const QString &path);

// Reads the log at `logPath`, adds the calls still `waiting` to be written to it, and shows
// the summary for `day` beside `parent` without blocking it. A summary window already open
// over `parent` is read again and brought to the front instead of opening a second one.
// Returns the window shown.
DaySummaryWindow *openDaySummary(const QString &logPath, QDate day, QWidget *parent, const QList<QByteArray> &waiting = {});

} // namespace quorvel
