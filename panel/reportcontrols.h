#pragma once

#include "core/queueorder.h"
#include "panel/reportwindow.h"

#include <array>
#include <variant>

namespace quorvel::report {

// The manager's report as it is laid out. Along the top, the choices, a caption over each
// field, and the two exports at the right end; under them the message line; then the counters
// to count beside the summary table; the three plots across the bottom. Places in a grid
// rather than coordinates: the window is made as large as the manager's screen allows, the
// table and the plots take the room. The tab order is the order of the table.

using Member = std::variant<QLabel *ReportWindow::*, QComboBox *ReportWindow::*, QDateEdit *ReportWindow::*,
                            QSpinBox *ReportWindow::*, QCheckBox *ReportWindow::*, QListWidget *ReportWindow::*,
                            QTableWidget *ReportWindow::*, QPushButton *ReportWindow::*, QChartView *ReportWindow::*>;

enum class Area {
    Choice,   // in the row of choices at the top: a caption (row 0) over its field (row 1)
    Kind,     // a kind's checkbox, side by side under the caption of the kinds
    Export,   // at the right end of the choices
    Message,  // across the window, under the choices
    Headline, // over the table
    Counters, // left of the table, as tall as it
    Summary,
    Chart,    // across the bottom, left to right in the order of reportCharts
};

inline constexpr int firstDateYear = 2000;
inline constexpr int longestLimitMinutes = 240;

struct ControlDef {
    Member member;
    const char *name;
    Area area;
    int row;
    int column;
    const char *text;
    TicketKind ticketKind; // a kind's checkbox; its caption is the kind's
};

inline const std::array<ControlDef, 24> controlTable{{
    // member                              name               area              row col  text                  kind
    {&ReportWindow::roomLabel,            "lblSala",          Area::Choice,      0,  0, "&Sala",               TicketKind::Normal},
    {&ReportWindow::room,                 "cboSala",          Area::Choice,      1,  0, "",                    TicketKind::Normal},
    {&ReportWindow::fromLabel,            "lblDe",            Area::Choice,      0,  1, "&De",                 TicketKind::Normal},
    {&ReportWindow::from,                 "dtpDe",            Area::Choice,      1,  1, "",                    TicketKind::Normal},
    {&ReportWindow::toLabel,              "lblAte",           Area::Choice,      0,  2, "A&té",                TicketKind::Normal},
    {&ReportWindow::to,                   "dtpAte",           Area::Choice,      1,  2, "",                    TicketKind::Normal},
    {&ReportWindow::waitLimitLabel,       "lblLimite",        Area::Choice,      0,  3, "&Limite legal",       TicketKind::Normal},
    {&ReportWindow::waitLimit,            "spnLimite",        Area::Choice,      1,  3, "",                    TicketKind::Normal},
    {&ReportWindow::pauseLimitLabel,      "lblPausa",         Area::Choice,      0,  4, "Limite de &pausa",    TicketKind::Normal},
    {&ReportWindow::pauseLimit,           "spnPausa",         Area::Choice,      1,  4, "",                    TicketKind::Normal},
    {&ReportWindow::kindsLabel,           "lblCategorias",    Area::Choice,      0,  5, "Categorias",          TicketKind::Normal},
    {&ReportWindow::normal,               "chkNormal",        Area::Kind,        1,  5, "",                    TicketKind::Normal},
    {&ReportWindow::preferential,         "chkPreferencial",  Area::Kind,        1,  5, "",                    TicketKind::Preferential},
    {&ReportWindow::over80,               "chkOitentaMais",   Area::Kind,        1,  5, "",                    TicketKind::Over80},
    {&ReportWindow::exportCsv,            "cmdExportarCsv",   Area::Export,      1,  6, "Exportar &CSV",       TicketKind::Normal},
    {&ReportWindow::exportPdf,            "cmdExportarPdf",   Area::Export,      1,  7, "Exportar PD&F",       TicketKind::Normal},
    {&ReportWindow::message,              "lblMensagem",      Area::Message,     0,  0, "",                    TicketKind::Normal},
    {&ReportWindow::countersLabel,        "lblGuiches",       Area::Counters,    0,  0, "&Guichês",            TicketKind::Normal},
    {&ReportWindow::counters,             "lstGuiches",       Area::Counters,    1,  0, "",                    TicketKind::Normal},
    {&ReportWindow::headline,             "lblResumo",        Area::Headline,    0,  1, "",                    TicketKind::Normal},
    {&ReportWindow::summary,              "grdResumo",        Area::Summary,     1,  1, "",                    TicketKind::Normal},
    {&ReportWindow::waitingChart,         "chtEspera",        Area::Chart,       0,  0, "",                    TicketKind::Normal},
    {&ReportWindow::flowChart,            "chtSenhasPorHora", Area::Chart,       0,  1, "",                    TicketKind::Normal},
    {&ReportWindow::queueChart,           "chtFila",          Area::Chart,       0,  2, "",                    TicketKind::Normal},
}};

// The first item of the counters' list, checked when no counter is chosen.
inline constexpr const char *allCounters = "Todos";

// The summary's rows shown at once: the room's, three kinds' and ten counters'.
inline constexpr int summaryRowsShown = 14;

// The type of the plots on the window, in points: read from across the manager's desk.
inline constexpr qreal chartPoints = 12;

} // namespace quorvel::report
