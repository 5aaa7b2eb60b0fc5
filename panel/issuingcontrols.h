#pragma once

#include "core/queueorder.h"
#include "panel/issuingwindow.h"
#include "platform/style.h"
#include "platform/twips.h"

#include <QColor>
#include <array>
#include <utility>

namespace quorvel::issuing {

// The issuing window as it is drawn before any code runs, its controls from front to back:
// a button per kind of ticket over the ticket just issued, in type to be read from across the
// room, and a notice over that ticket when nothing can be issued. Drawn at 800 x 600 pixels.

inline constexpr int clientWidth = 12000;
inline constexpr int clientHeight = 9000;

enum class Kind {
    Label,
    LargeText, // type far larger than the toolkit caches: drawn from characters rendered once
    Notice,    // hidden while there is nothing to tell
    Button,    // a kind of ticket; its caption is the kind's
};

namespace colour {
inline const QColor white{255, 255, 255};
inline const QColor grey{128, 128, 128};
inline const QColor none; // transparent
} // namespace colour

struct ControlDef {
    QLabel *IssuingWindow::*label; // none for a button
    TicketKind ticketKind;         // a button's
    const char *name;
    Kind kind;
    TwipRect rect;
    const char *text;
    float fontSize; // "Arial" bold at this size
    QColor textColour;
    QColor background; // invalid: transparent
    Qt::Alignment alignment;
};

inline const std::array<ControlDef, 11> controlTable{{
    // label                      ticket kind               name               kind              left   top  width height  text                font    text colour    background     alignment
    {&IssuingWindow::notice,     TicketKind::Normal,       "lblAviso",        Kind::Notice,    {  600, 3360, 10800, 4200}, "",                  20.25f, style::navy,    colour::white, Qt::AlignCenter},
    {nullptr,                    TicketKind::Normal,       "cmdNormal",       Kind::Button,    {  600, 1200,  3450, 1920}, "",                  27.75f, colour::white,  style::navy,   Qt::AlignCenter},
    {nullptr,                    TicketKind::Preferential, "cmdPreferencial", Kind::Button,    { 4275, 1200,  3450, 1920}, "",                  27.75f, colour::white,  style::navy,   Qt::AlignCenter},
    {nullptr,                    TicketKind::Over80,       "cmdOitentaMais",  Kind::Button,    { 7950, 1200,  3450, 1920}, "",                  27.75f, colour::white,  style::navy,   Qt::AlignCenter},
    {&IssuingWindow::heading,    TicketKind::Normal,       "lblTitulo",       Kind::Label,     {  600,  240, 10800,  840}, "Retire sua senha",  27.75f, style::navy,    colour::none,  Qt::AlignCenter},
    {&IssuingWindow::caption,    TicketKind::Normal,       "lblSuaSenha",     Kind::Label,     {  600, 3360, 10800,  600}, "",                  15.75f, style::amber,   style::navy,   Qt::AlignCenter},
    {&IssuingWindow::ticket,     TicketKind::Normal,       "txtSenha",        Kind::LargeText, {  600, 3960,  6300, 2760}, "",                  120.0f, style::amber,   style::navy,   Qt::AlignCenter},
    {&IssuingWindow::kind,       TicketKind::Normal,       "lblTipo",         Kind::Label,     { 6900, 3960,  4500, 1380}, "",                  27.75f, style::amber,   style::navy,   Qt::AlignCenter},
    {&IssuingWindow::time,       TicketKind::Normal,       "lblHora",         Kind::Label,     { 6900, 5340,  4500, 1380}, "",                  27.75f, style::amber,   style::navy,   Qt::AlignCenter},
    {&IssuingWindow::ahead,      TicketKind::Normal,       "lblFrente",       Kind::Label,     {  600, 6720, 10800,  840}, "",                  20.25f, colour::white,  style::navy,   Qt::AlignCenter},
    {&IssuingWindow::keys,       TicketKind::Normal,       "lblTeclas",       Kind::Label,     {  600, 8160, 10800,  480}, "",                  9.75f,  colour::grey,   colour::none,  Qt::AlignCenter},
}};

// The receptionist's keys, one per kind: a key for a kind the room does not issue does nothing.
inline constexpr std::array<std::pair<Qt::Key, TicketKind>, ticketKinds.size()> keyTable{{
    {Qt::Key_F1, TicketKind::Normal},
    {Qt::Key_F2, TicketKind::Preferential},
    {Qt::Key_F3, TicketKind::Over80},
}};

} // namespace quorvel::issuing
