#pragma once

#include "core/roomreport.h"
#include "platform/reportsource.h"

#include <QList>
#include <QWidget>

#include <functional>

class QChartView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace quorvel {

class Clock;
class Dialogs;

// "Relatório da Sala": the manager's figures of a room's queue over a range of days, by kind,
// by counter and by the hour, against the legal limit, on a table and three plots; computed
// again as soon as a choice changes. What went wrong, what the figures warn of and where a
// file was saved are told on a line of the window, never in a box. The figures go to a CSV
// file for spreadsheets or to a printable PDF.
class ReportWindow : public QWidget {
    Q_OBJECT
public:
    // The room first in `rooms` is shown, over the month of the clock's day up to that day.
    ReportWindow(const QList<ReportRoom> &rooms, Dialogs &dialogs, const Clock &clock, QWidget *parent = nullptr);

    ReportOptions options() const;
    // Those on the window now: empty when the choices give none.
    const ReportFigures &figures() const { return m_run.figures; }

    // Controls, as the window's table names them.
    QLabel *roomLabel = nullptr;
    QComboBox *room = nullptr;
    QLabel *fromLabel = nullptr;
    QDateEdit *from = nullptr;
    QLabel *toLabel = nullptr;
    QDateEdit *to = nullptr;
    QLabel *waitLimitLabel = nullptr;
    QSpinBox *waitLimit = nullptr;
    QLabel *pauseLimitLabel = nullptr;
    QSpinBox *pauseLimit = nullptr;
    QLabel *kindsLabel = nullptr;
    QCheckBox *normal = nullptr;
    QCheckBox *preferential = nullptr;
    QCheckBox *over80 = nullptr;
    QPushButton *exportCsv = nullptr;
    QPushButton *exportPdf = nullptr;
    QLabel *message = nullptr;
    QLabel *countersLabel = nullptr;
    QListWidget *counters = nullptr;
    QLabel *headline = nullptr;
    QTableWidget *summary = nullptr;
    QChartView *waitingChart = nullptr;
    QChartView *flowChart = nullptr;
    QChartView *queueChart = nullptr;

private:
    void createControls();
    void roomChosen();
    void counterChecked(QListWidgetItem *item);
    // Reads the figures again for what is chosen and shows them.
    void refresh();
    void listCounters(const QList<int> &seen);
    void showFigures();
    void tell(const QStringList &lines, const QColor &colour);
    const ReportRoom *chosenRoom() const;
    QString suggestedPath(const QString &extension) const;
    void saveCsv();
    void savePdf();
    void save(const QString &title, const QString &extension, const QString &filter,
              const std::function<QString(const ReportRoom &, const QString &)> &write);

    QList<ReportRoom> m_rooms;
    Dialogs &m_dialogs;
    const Clock &m_clock;
    ReportRun m_run;
    ReportOptions m_shown; // the options m_run was computed for
    bool m_filling = false; // choices being set by the window itself: one refresh at the end
};

} // namespace quorvel
