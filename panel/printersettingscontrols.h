#pragma once

#include "core/printersettings.h"
#include "panel/printersettingsdialog.h"

#include <array>
#include <utility>
#include <variant>

namespace quorvel::printersettings {

// The issuing point's printer (F9 on its window) as it is laid out: one row per setting, its
// caption and its field; the test page with its outcome under it; Gravar and Cancelar at the
// bottom right. Rows rather than coordinates, so that the dialog takes the room its texts need
// at any font size. The tab order is the order of the table.

using Member = std::variant<QLabel *PrinterSettingsDialog::*, QLineEdit *PrinterSettingsDialog::*,
                            QComboBox *PrinterSettingsDialog::*, QPushButton *PrinterSettingsDialog::*>;

enum class Role {
    Caption, // a field's name, on the left
    Field,   // on the right of its caption
    Status,  // the test page's outcome or what is wrong, across its row, wrapping
    Button,  // in the fields' column, at its own width
    Closing, // the dialog's own, at the bottom right
    DefaultClosing, // Enter
};

// Width of the fields in average characters of the dialog's font: a host and port fit.
inline constexpr int fieldCharacters = 30;

struct ControlDef {
    Member member;
    const char *name;
    int row;
    const char *text;
    Role role;
};

inline const std::array<ControlDef, 20> controlTable{{
    // member                                  name              row  text                          role
    {&PrinterSettingsDialog::connectionLabel, "lblTipo",          0, "Impressora:",                 Role::Caption},
    {&PrinterSettingsDialog::connection,      "cboTipo",          0, "",                            Role::Field},
    {&PrinterSettingsDialog::addressLabel,    "lblEndereco",      1, "Endereço na rede:",           Role::Caption},
    {&PrinterSettingsDialog::address,         "txtEndereco",      1, "",                            Role::Field},
    {&PrinterSettingsDialog::deviceLabel,     "lblDispositivo",   2, "Dispositivo ou porta:",       Role::Caption},
    {&PrinterSettingsDialog::device,          "txtDispositivo",   2, "",                            Role::Field},
    {&PrinterSettingsDialog::queueLabel,      "lblFila",          3, "Fila de impressão:",          Role::Caption},
    {&PrinterSettingsDialog::queue,           "txtFila",          3, "",                            Role::Field},
    {&PrinterSettingsDialog::paperLabel,      "lblPapel",         4, "Papel:",                      Role::Caption},
    {&PrinterSettingsDialog::paper,           "cboPapel",         4, "",                            Role::Field},
    {&PrinterSettingsDialog::codePageLabel,   "lblCodePage",      5, "Página de código:",           Role::Caption},
    {&PrinterSettingsDialog::codePage,        "cboCodePage",      5, "",                            Role::Field},
    {&PrinterSettingsDialog::titleLabel,      "lblTitulo",        6, "Título:",                     Role::Caption},
    {&PrinterSettingsDialog::title,           "txtTitulo",        6, "",                            Role::Field},
    {&PrinterSettingsDialog::footerLabel,     "lblMensagem",      7, "Mensagem:",                   Role::Caption},
    {&PrinterSettingsDialog::footer,          "txtMensagem",      7, "",                            Role::Field},
    {&PrinterSettingsDialog::test,            "cmdTeste",         8, "&Imprimir teste",             Role::Button},
    {&PrinterSettingsDialog::status,          "lblResultado",     9, "",                            Role::Status},
    {&PrinterSettingsDialog::save,            "cmdGravar",       10, "&Gravar",                     Role::DefaultClosing},
    {&PrinterSettingsDialog::cancel,          "cmdCancelar",     10, "Cancelar",                    Role::Closing},
}};

// The choices of the lists, in their order, as the office reads them.
inline const std::array<std::pair<PrinterConnection, const char *>, 4> connectionChoices{{
    {PrinterConnection::None, "Nenhuma: senhas sem papel"},
    {PrinterConnection::Network, "Na rede (porta 9100)"},
    {PrinterConnection::Device, "USB ou serial (dispositivo)"},
    {PrinterConnection::System, "Fila de impressão do sistema"},
}};
inline const std::array<std::pair<PaperWidth, const char *>, 2> paperChoices{{
    {PaperWidth::Mm80, "80 mm"},
    {PaperWidth::Mm58, "58 mm"},
}};
inline const std::array<std::pair<CodePage, const char *>, 4> codePageChoices{{
    {CodePage::Pc860, "PC860 (português)"},
    {CodePage::Pc850, "PC850 (multilíngue)"},
    {CodePage::Pc858, "PC858 (multilíngue com €)"},
    {CodePage::Windows1252, "Windows-1252"},
}};

} // namespace quorvel::printersettings
