#pragma once

#include "console/roomsettingsdialog.h"
#include "platform/twips.h"

#include <QColor>
#include <array>
#include <variant>

namespace quorvel::roomsettings {

// Configurações → Sala... as it is drawn: one row per setting, its caption, its field and
// the place where its problem is told; the connection test; OK and Cancelar. The tab order
// is the order of the rows.

inline constexpr int clientWidth = 10800;
inline constexpr int clientHeight = 7200;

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

namespace colour {
// What is wrong with a field, beside it.
inline const QColor problem{192, 0, 0};
} // namespace colour

struct ControlDef {
    Member member;
    const char *name;
    TwipRect rect;
    const char *text;
    Role role;
};

inline const std::array<ControlDef, 28> controlTable{{
    // member                                name               left   top  width height  text                       role
    {&RoomSettingsDialog::serverLabel,     "lblServidor",     {  240,  285, 1560,  300}, "Servidor:",               Role::Caption},
    {&RoomSettingsDialog::server,          "txtServidor",     { 1860,  240, 3300,  345}, "",                        Role::Field},
    {&RoomSettingsDialog::serverProblem,   "errServidor",     { 5280,  210, 5280,  630}, "",                        Role::Problem},
    {&RoomSettingsDialog::portLabel,       "lblPorta",        {  240,  945, 1560,  300}, "Porta:",                  Role::Caption},
    {&RoomSettingsDialog::port,            "txtPorta",        { 1860,  900, 3300,  345}, "",                        Role::Field},
    {&RoomSettingsDialog::portProblem,     "errPorta",        { 5280,  870, 5280,  630}, "",                        Role::Problem},
    {&RoomSettingsDialog::userLabel,       "lblUsuario",      {  240, 1605, 1560,  300}, "Usuário:",                Role::Caption},
    {&RoomSettingsDialog::user,            "txtUsuario",      { 1860, 1560, 3300,  345}, "",                        Role::Field},
    {&RoomSettingsDialog::userProblem,     "errUsuario",      { 5280, 1530, 5280,  630}, "",                        Role::Problem},
    {&RoomSettingsDialog::passwordLabel,   "lblSenha",        {  240, 2265, 1560,  300}, "Senha:",                  Role::Caption},
    {&RoomSettingsDialog::password,        "txtSenha",        { 1860, 2220, 3300,  345}, "",                        Role::Secret},
    {&RoomSettingsDialog::passwordProblem, "errSenha",        { 5280, 2190, 5280,  630}, "",                        Role::Problem},
    {&RoomSettingsDialog::nameLabel,       "lblNome",         {  240, 2925, 1560,  300}, "Nome da sala:",           Role::Caption},
    {&RoomSettingsDialog::name,            "txtNome",         { 1860, 2880, 3300,  345}, "",                        Role::Field},
    {&RoomSettingsDialog::nameProblem,     "errNome",         { 5280, 2850, 5280,  630}, "",                        Role::Problem},
    {&RoomSettingsDialog::counterLabel,    "lblGuiche",       {  240, 3585, 1560,  300}, "Guichê:",                 Role::Caption},
    {&RoomSettingsDialog::counter,         "txtGuiche",       { 1860, 3540, 3300,  345}, "",                        Role::Field},
    {&RoomSettingsDialog::counterProblem,  "errGuiche",       { 5280, 3510, 5280,  630}, "",                        Role::Problem},
    {&RoomSettingsDialog::tls,             "chkTLS",          { 1860, 4200, 3300,  345}, "Conexão segura (TLS)",    Role::Check},
    {&RoomSettingsDialog::tlsProblem,      "errTLS",          { 5280, 4170, 5280,  630}, "",                        Role::Problem},
    {&RoomSettingsDialog::caLabel,         "lblCA",           {  240, 4905, 1560,  300}, "CA:",                     Role::Caption},
    {&RoomSettingsDialog::caFile,          "txtCA",           { 1860, 4860, 2400,  345}, "",                        Role::Field},
    {&RoomSettingsDialog::browse,          "cmdProcurar",     { 4320, 4845,  840,  375}, "Procurar...",             Role::Button},
    {&RoomSettingsDialog::caProblem,       "errCA",           { 5280, 4830, 5280,  630}, "",                        Role::Problem},
    {&RoomSettingsDialog::test,            "cmdTestar",       { 1860, 5580, 1800,  405}, "&Testar conexão",         Role::Button},
    {&RoomSettingsDialog::status,          "lblResultado",    { 3780, 5490, 6780,  960}, "",                        Role::Status},
    {&RoomSettingsDialog::ok,              "cmdOK",           { 7380, 6600, 1500,  405}, "OK",                      Role::DefaultButton},
    {&RoomSettingsDialog::cancel,          "cmdCancelar",     { 9060, 6600, 1500,  405}, "Cancelar",                Role::Button},
}};

} // namespace quorvel::roomsettings
