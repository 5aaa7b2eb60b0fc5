/*
 * The room report window: builds its controls from a table, fills in the rooms and a default
 * period, and recomputes whenever a choice changes. Any changed control leads to refresh, which
 * reads the options, runs the report for the chosen room, rebuilds the counter list and hands the
 * result to showFigures for the table, headline, plots and message line. m_filling is set while
 * the window changes its own controls, so their signals cause no refresh midway; the method doing
 * it then refreshes once. Exports ask for a file name through Dialogs and tell the outcome on the
 * message line.
 */
#include "reportwindow.h"

#include "panel/reportcharts.h"
#include "panel/reportcontrols.h"
#include "panel/reportpdf.h"
#include "panel/reportsummary.h"
#include "panel/tablecontrol.h"
#include "platform/appinfo.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/queuestore.h"
#include "platform/style.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace quorvel {

namespace {

using style::failure;
using style::success;
using style::warning;

// A heading of two words or more on two lines, broken at the space nearest its middle: the
// table's columns stay as narrow as their figures.
QString twoLines(QString heading)
{
    // The space nearest the middle wins, a tie keeping the earlier one. "Repetições por chamada"
    // has 22 characters and spaces at 10 and 14; 10 is nearer to 11, giving "Repetições" over "por
    // chamada".
    int best = -1;
    for (int i = heading.indexOf(u' '); i >= 0; i = heading.indexOf(u' ', i + 1)) {
        if (best < 0 || std::abs(i - heading.size() / 2) < std::abs(best - heading.size() / 2))
            best = i;
    }
    // Headings of eight characters or fewer stay on one line; "% no limite" has 11 and breaks at
    // its space at 4, nearest to 5.
    if (best >= 0 && heading.size() > 8)
        heading[best] = u'\n';
    return heading;
}

QString fileNamePart(QString text)
{
    // Characters that file names on Windows or Unix refuse become hyphens, so a room named "A/B"
    // still gives one file, "A-B".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : text) {
        if (forbidden.contains(c))
            c = u'-';
    }
    return text;
}

} // namespace

ReportWindow::ReportWindow(const QList<ReportRoom> &rooms, Dialogs &dialogs, const Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_rooms(rooms)
    , m_dialogs(dialogs)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("ReportWindow"));
    setWindowTitle(applicationTitle + QStringLiteral(" - Relatório da Sala"));
    setWindowIcon(applicationIcon());
    createControls();

    m_filling = true;
    for (const ReportRoom &r : m_rooms) {
        room->addItem(r.name);
        room->setItemData(room->count() - 1, QDir::toNativeSeparators(r.database), Qt::ToolTipRole);
    }
    const QDate today = m_clock.now().date();
    // The period starts on the first of the clock's month and ends on the clock's day: on the
    // 17th, days 1 to 17.
    from->setDate(QDate(today.year(), today.month(), 1));
    to->setDate(today);
    m_filling = false;

    connect(room, &QComboBox::currentIndexChanged, this, &ReportWindow::roomChosen);
    for (QDateEdit *date : {from, to})
        connect(date, &QDateEdit::dateChanged, this, &ReportWindow::refresh);
    for (QSpinBox *limit : {waitLimit, pauseLimit})
        connect(limit, &QSpinBox::valueChanged, this, &ReportWindow::refresh);
    for (QCheckBox *kind : {normal, preferential, over80})
        connect(kind, &QCheckBox::toggled, this, &ReportWindow::refresh);
    connect(counters, &QListWidget::itemChanged, this, &ReportWindow::counterChecked);
    connect(exportCsv, &QPushButton::clicked, this, &ReportWindow::saveCsv);
    connect(exportPdf, &QPushButton::clicked, this, &ReportWindow::savePdf);
    // The signals were connected after the first room and the dates were set, so this call loads
    // that room's limits and runs the first refresh.
    roomChosen();
}

void ReportWindow::createControls()
{
    using namespace report;
    auto *choices = new QGridLayout;
    auto *kinds = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    auto *charts = new QHBoxLayout;
    // A label is kept as the caption of the next control that is not a label, so its shortcut
    // focuses that field; a second label in a row takes its place.
    QLabel *pendingCaption = nullptr; // a caption whose field comes next
    QWidget *previous = nullptr;
    for (const ControlDef &def : controlTable) {
        const QString text = QString::fromUtf8(def.text);
        QWidget *control = createTableControl(this, def.member, text);
        control->setObjectName(QString::fromLatin1(def.name));
        if (auto *label = qobject_cast<QLabel *>(control)) {
            label->setTextFormat(Qt::PlainText);
            pendingCaption = label;
        } else {
            if (pendingCaption)
                pendingCaption->setBuddy(control);
            pendingCaption = nullptr;
        }
        switch (def.area) {
        case Area::Choice:
        case Area::Export:
            choices->addWidget(control, def.row, def.column);
            break;
        case Area::Kind:
            static_cast<QCheckBox *>(control)->setText(ticketKindButton(def.ticketKind));
            static_cast<QCheckBox *>(control)->setChecked(true);
            kinds->addWidget(control);
            break;
        // The message line is placed below the choices when the layouts are put together at the
        // end.
        case Area::Message:
            static_cast<QLabel *>(control)->setWordWrap(true);
            break;
        case Area::Headline:
        case Area::Counters:
        case Area::Summary:
            (def.column == 0 ? left : right)->addWidget(control);
            break;
        case Area::Chart:
            control->setFocusPolicy(Qt::NoFocus);
            control->setMinimumSize(320, 260);
            charts->addWidget(control, 1);
            break;
        }
        // Tab order follows the table's order, skipping labels and anything without focus, such as
        // the plots.
        if (!qobject_cast<QLabel *>(control) && control->focusPolicy() != Qt::NoFocus) {
            if (previous)
                setTabOrder(previous, control);
            previous = control;
        }
    }
    kinds->addStretch();
    // The kind boxes sit in row 1, column 5, whose stretch takes the spare width.
    choices->addLayout(kinds, 1, 5);
    choices->setColumnStretch(5, 1);

    for (QDateEdit *date : {from, to}) {
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        date->setMinimumDate(QDate(firstDateYear, 1, 1));
    }
    for (QSpinBox *limit : {waitLimit, pauseLimit}) {
        limit->setRange(1, longestLimitMinutes);
        limit->setSuffix(QStringLiteral(" min"));
    }
    waitLimit->setToolTip(QStringLiteral("A espera mais longa que a lei da cidade admite: 15, 20 ou 30 minutos"));
    pauseLimit->setToolTip(QStringLiteral("Um intervalo maior entre duas chamadas de um guichê conta como tempo ocioso"));
    room->setMinimumContentsLength(16);
    // Twice the width of "Guichê 000", room enough for a three-digit counter and its check box.
    counters->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Guichê 000")) * 2);
    headline->setFont(style::arialBold(font().pointSizeF() * 1.25));
    QStringList headings;
    for (const char *heading : reportSummaryColumns)
        headings.append(twoLines(QString::fromUtf8(heading)));
    summary->setColumnCount(int(headings.size()));
    summary->setHorizontalHeaderLabels(headings);
    summary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    summary->setSelectionMode(QAbstractItemView::NoSelection);
    summary->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    summary->setFont(style::arial(font().pointSizeF() * 1.1, false));
    summary->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row one and a half lines of the table's font tall; showFigures sizes the table from
    // this height.
    summary->verticalHeader()->setDefaultSectionSize(QFontMetrics(summary->font()).height() * 3 / 2);
    for (QChartView *view : {waitingChart, flowChart, queueChart})
        view->setRenderHint(QPainter::Antialiasing);

    auto *middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(message);
    layout->addLayout(middle);
    layout->addLayout(charts, 1);
}

const ReportRoom *ReportWindow::chosenRoom() const
{
    const int index = room->currentIndex();
    // Null when the combo box is empty because no room was found; every caller checks for it.
    return index >= 0 && index < m_rooms.size() ? &m_rooms[index] : nullptr;
}

// A room's own limits, then its figures with every counter.
void ReportWindow::roomChosen()
{
    // Setting the room's limits would refresh once per spin box; the counter list is emptied so a
    // new room starts with every counter.
    m_filling = true;
    if (const ReportRoom *r = chosenRoom()) {
        waitLimit->setValue(r->waitLimitMinutes);
        pauseLimit->setValue(r->pauseLimitMinutes);
    }
    counters->clear();
    m_shown.counters.clear();
    m_filling = false;
    refresh();
}

ReportOptions ReportWindow::options() const
{
    ReportOptions o;
    o.from = from->date();
    o.to = to->date();
    for (int i = 1; i < counters->count(); ++i) {
        const QListWidgetItem *item = counters->item(i);
        if (item->checkState() == Qt::Checked)
            o.counters.append(item->data(Qt::UserRole).toInt());
    }
    o.kinds = {normal->isChecked(), preferential->isChecked(), over80->isChecked()};
    o.waitLimitMinutes = waitLimit->value();
    o.pauseLimitMinutes = pauseLimit->value();
    return o;
}

void ReportWindow::refresh()
{
    if (m_filling)
        return;
    m_shown = options();
    const ReportRoom *r = chosenRoom();
    // Without a room the run holds only the error naming the queue file, and the figures stay
    // empty.
    if (!r) {
        m_run = {{},
                 QStringLiteral("Nenhuma sala encontrada: o relatório lê o arquivo da fila (%1) na pasta do programa ou "
                                "nas pastas ao lado dela.")
                     .arg(queueStoreFileName)};
    } else {
        m_run = runReport(*r, m_shown);
    }
    if (!m_run.error.isEmpty())
        m_run.figures = {}; // never what an earlier choice left
    // The list offers every counter of the range, those left out of the figures included.
    QList<int> seen = m_run.figures.byCounter.keys();
    // With counters chosen, the report runs a second time without that choice only to learn every
    // counter that called in the period, so those left unchecked stay on the list.
    if (r && !m_shown.counters.isEmpty()) {
        ReportOptions every = m_shown;
        every.counters.clear();
        seen = runReport(*r, every).figures.byCounter.keys();
    }
    listCounters(seen);
    showFigures();
}

void ReportWindow::listCounters(const QList<int> &seen)
{
    // The set joins what was seen and what was chosen, sorted and without repeats: seen {1, 3} and
    // chosen {5} list 1, 3 and 5, so a chosen counter silent in the period can still be unchecked.
    std::set<int> listed(seen.begin(), seen.end());
    listed.insert(m_shown.counters.begin(), m_shown.counters.end());
    m_filling = true;
    counters->clear();
    auto *all = new QListWidgetItem(QString::fromUtf8(report::allCounters), counters);
    all->setCheckState(m_shown.counters.isEmpty() ? Qt::Checked : Qt::Unchecked);
    for (const int counter : listed) {
        auto *item = new QListWidgetItem(reportCounterName(counter), counters);
        item->setData(Qt::UserRole, counter);
        item->setCheckState(m_shown.counters.contains(counter) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

// "Todos" and a chosen list exclude each other, and nothing chosen is "Todos".
void ReportWindow::counterChecked(QListWidgetItem *item)
{
    if (m_filling)
        return;
    m_filling = true;
    QListWidgetItem *all = counters->item(0);
    if (item == all && all->checkState() == Qt::Checked) {
        for (int i = 1; i < counters->count(); ++i)
            counters->item(i)->setCheckState(Qt::Unchecked);
    } else if (item != all && item->checkState() == Qt::Checked) {
        all->setCheckState(Qt::Unchecked);
    }
    bool any = false;
    for (int i = 1; i < counters->count(); ++i)
        any = any || counters->item(i)->checkState() == Qt::Checked;
    if (!any)
        all->setCheckState(Qt::Checked);
    m_filling = false;
    refresh();
}

void ReportWindow::showFigures()
{
    const ReportFigures &figures = m_run.figures;
    const QList<ReportSummaryRow> rows = reportSummaryRows(figures, m_shown);
    // The table takes the new items and drops those of the last refresh, so no old cell outlives a
    // smaller run.
    summary->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        summary->setVerticalHeaderItem(row, new QTableWidgetItem(rows[row].group));
        for (int column = 0; column < int(rows[row].cells.size()); ++column) {
            auto *item = new QTableWidgetItem(rows[row].cells[std::size_t(column)]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            summary->setItem(row, column, item);
        }
    }
    // As tall as its rows, the plots taking the rest; more counters than the table shows at
    // once scroll.
    int height = summary->horizontalHeader()->sizeHint().height() + 2 * summary->frameWidth() + 2;
    // The table grows with its rows up to summaryRowsShown; beyond that its height stops and the
    // rest scroll.
    height += std::min(summary->rowCount(), report::summaryRowsShown) * summary->verticalHeader()->defaultSectionSize();
    summary->setFixedHeight(height);
    const ReportRoom *r = chosenRoom();
    headline->setText(r && m_run.error.isEmpty() ? reportHeadline(r->name, figures) : QString());
    // The views must follow the order of reportCharts, since each gets the plot of the same index.
    const std::array<QChartView *, reportCharts.size()> views{waitingChart, flowChart, queueChart};
    for (std::size_t i = 0; i < views.size(); ++i) {
        QChart *old = views[i]->chart();
        views[i]->setChart(makeReportChart(reportCharts[i], figures, m_shown, report::chartPoints));
        delete old; // the view gives it back rather than deleting it
    }
    // Exports are offered only when the run gave no error; a period with no tickets still allows
    // them.
    const bool any = m_run.error.isEmpty();
    exportCsv->setEnabled(any);
    exportPdf->setEnabled(any);
    if (!any)
        tell({m_run.error}, failure);
    else
        tell(reportWarnings(figures), warning);
}

void ReportWindow::tell(const QStringList &lines, const QColor &colour)
{
    message->setText(lines.join(u'\n'));
    message->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    // An empty list hides the line, so a run with no warnings leaves no blank coloured line.
    message->setVisible(!lines.isEmpty());
}

QString ReportWindow::suggestedPath(const QString &extension) const
{
    const ReportRoom *r = chosenRoom();
    // Room name with forbidden characters replaced, then the chosen dates as dd-MM-yyyy, saved in
    // the home folder by default.
    const QString name = QStringLiteral("Relatório %1 %2 a %3.%4")
                             .arg(fileNamePart(r ? r->name : QString()), m_shown.from.toString(QStringLiteral("dd-MM-yyyy")),
                                  m_shown.to.toString(QStringLiteral("dd-MM-yyyy")), extension);
    return QDir::home().filePath(name);
}

void ReportWindow::saveCsv()
{
    save(QStringLiteral("Exportar CSV"), QStringLiteral("csv"), QStringLiteral("Planilha CSV (*.csv)"),
         [this](const ReportRoom &room, const QString &path) {
             // The CSV is written from the room and the shown options with the clock's current
             // time, rather than from the figures on screen.
             return writeReportCsv(room, m_shown, path, m_clock.now()).error;
         });
}

void ReportWindow::savePdf()
{
    save(QStringLiteral("Exportar PDF"), QStringLiteral("pdf"), QStringLiteral("Documento PDF (*.pdf)"),
         [this](const ReportRoom &room, const QString &path) {
             // The PDF takes the figures already on the window, computed for m_shown, so paper and
             // screen agree.
             return writeReportPdf({room.name, m_shown, m_run.figures, m_clock.now()}, path);
         });
}

// The file's name asked, the file written, and the outcome told on the window's line.
void ReportWindow::save(const QString &title, const QString &extension, const QString &filter,
                        const std::function<QString(const ReportRoom &, const QString &)> &write)
{
    const ReportRoom *r = chosenRoom();
    // No room, nothing to write; the dialog is not opened.
    if (!r)
        return;
    const QString path = m_dialogs.saveFileName(title, suggestedPath(extension), filter);
    // An empty path is how the dialog tells a cancel; nothing is written and the message line
    // stays as it was.
    if (path.isEmpty())
        return;
    const QString error = write(*r, path);
    if (error.isEmpty())
        tell(QStringList{QStringLiteral("Relatório salvo em %1.").arg(QDir::toNativeSeparators(path))}, success);
    else
        tell({error}, failure);
}

} // namespace quorvel
