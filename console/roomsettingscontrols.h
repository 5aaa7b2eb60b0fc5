#pragma once

#include "console/roomsettingsdialog.h"

#include <QColor>
#include <array>
#include <variant>

namespace quorvel::roomsettings {

// Configurações → Sala... as it is laid out: one row per setting, its caption, its field and
// the place where its problem is told; the connection test; OK and Cancelar. Rows and columns
// rather than coordinates, so that the dialog takes the room its texts need at any font size.
// The tab order is the order of the table.

// The member a row creates; its type says the kind of control.
using Member = std::variant<QLabel *RoomSettingsDialog::*, QLineEdit *RoomSettingsDialog::*, QCheckBox *RoomSettingsDialog::*,
                            QPushButton *RoomSettingsDialog::*>;

enum class Role {
    Caption, // a field's name
    Field,
    Secret,  // a field whose text is never shown
    Problem, // what is wrong with the field on its left, in red, empty when nothing is
    Status,  // the connection test's outcome, or why nothing was written
    Check,
    Button,
    DefaultButton, // Enter
};

// Where a control sits in its row.
enum class Place {
    Caption, // on the left
    Field,   // in the middle, after any other of its row; a button there keeps its own width
    Problem, // on the right, wrapping its text
    Closing, // the dialog's own buttons, in a row of their own at the bottom right
};

// Widths in average characters of the dialog's font, so that they follow its size: a server's
// name fits its field, and a problem wraps into a few lines.
inline constexpr int fieldCharacters = 26;
inline constexpr int problemCharacters = 44;

namespace colour {
// What is wrong with a field, beside it.
inline const QColor problem{192, 0, 0};
} // namespace colour

struct ControlDef {
    Member member;
    const char *name;
    int row;
    Place place;
    const char *text;
    Role role;
};

inline const std::array<ControlDef, 28> controlTable{{
    // member                                name            row  place            text                      role
    {&RoomSettingsDialog::serverLabel,     "lblServidor",   0, Place::Caption, "Servidor:",              Role::Caption},
    {&RoomSettingsDialog::server,          "txtServidor",   0, Place::Field,   "",                       Role::Field},
    {&RoomSettingsDialog::serverProblem,   "errServidor",   0, Place::Problem, "",                       Role::Problem},
    {&RoomSettingsDialog::portLabel,       "lblPorta",      1, Place::Caption, "Porta:",                 Role::Caption},
    {&RoomSettingsDialog::port,            "txtPorta",      1, Place::Field,   "",                       Role::Field},
    {&RoomSettingsDialog::portProblem,     "errPorta",      1, Place::Problem, "",                       Role::Problem},
    {&RoomSettingsDialog::userLabel,       "lblUsuario",    2, Place::Caption, "Usuário:",               Role::Caption},
    {&RoomSettingsDialog::user,            "txtUsuario",    2, Place::Field,   "",                       Role::Field},
    {&RoomSettingsDialog::userProblem,     "errUsuario",    2, Place::Problem, "",                       Role::Problem},
    {&RoomSettingsDialog::passwordLabel,   "lblSenha",      3, Place::Caption, "Senha:",                 Role::Caption},
    {&RoomSettingsDialog::password,        "txtSenha",      3, Place::Field,   "",                       Role::Secret},
    {&RoomSettingsDialog::passwordProblem, "errSenha",      3, Place::Problem, "",                       Role::Problem},
    {&RoomSettingsDialog::nameLabel,       "lblNome",       4, Place::Caption, "Nome da sala:",          Role::Caption},
    {&RoomSettingsDialog::name,            "txtNome",       4, Place::Field,   "",                       Role::Field},
    {&RoomSettingsDialog::nameProblem,     "errNome",       4, Place::Problem, "",                       Role::Problem},
    {&RoomSettingsDialog::counterLabel,    "lblGuiche",     5, Place::Caption, "Guichê:",                Role::Caption},
    {&RoomSettingsDialog::counter,         "txtGuiche",     5, Place::Field,   "",                       Role::Field},
    {&RoomSettingsDialog::counterProblem,  "errGuiche",     5, Place::Problem, "",                       Role::Problem},
    {&RoomSettingsDialog::tls,             "chkTLS",        6, Place::Field,   "Conexão segura (TLS)",   Role::Check},
    {&RoomSettingsDialog::tlsProblem,      "errTLS",        6, Place::Problem, "",                       Role::Problem},
    {&RoomSettingsDialog::caLabel,         "lblCA",         7, Place::Caption, "CA:",                    Role::Caption},
    {&RoomSettingsDialog::caFile,          "txtCA",         7, Place::Field,   "",                       Role::Field},
    {&RoomSettingsDialog::browse,          "cmdProcurar",   7, Place::Field,   "Procurar...",            Role::Button},
    {&RoomSettingsDialog::caProblem,       "errCA",         7, Place::Problem, "",                       Role::Problem},
    {&RoomSettingsDialog::test,            "cmdTestar",     8, Place::Field,   "&Testar conexão",        Role::Button},
    {&RoomSettingsDialog::status,          "lblResultado",  8, Place::Problem, "",                       Role::Status},
    {&RoomSettingsDialog::ok,              "cmdOK",         9, Place::Closing, "OK",                     Role::DefaultButton},
    {&RoomSettingsDialog::cancel,          "cmdCancelar",   9, Place::Closing, "Cancelar",               Role::Button},
}};

} // namespace quorvel::roomsettings
