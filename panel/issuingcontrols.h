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
// room, a notice over that ticket when nothing can be issued, and under it what went wrong
// with the ticket's paper. Drawn at 960 x 540 pixels,
// as wide as the widest screens it goes on: the type scales with the width, so a narrower or
// upright screen leaves room to spare rather than overlapping the boxes.

inline constexpr int clientWidth = 14400;
inline constexpr int clientHeight = 8100;

enum class Kind {
    Label,
    LargeText, // type far larger than the toolkit caches: drawn from characters rendered once
    Notice,    // hidden while there is nothing to tell
    PrintNotice, // the printer's failure, under the ticket it did not print; hidden when none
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

inline const std::array<ControlDef, 12> controlTable{{
    // label                       ticket kind                name                kind                left   top  width height       text                 font     text colour     background        alignment
    {&IssuingWindow::notice,       TicketKind::Normal,        "lblAviso",         Kind::Notice,       {  600,  3450, 13200,  3750},  "",                  20.25f,  style::navy,    colour::white,    Qt::AlignCenter},
    {nullptr,                      TicketKind::Normal,        "cmdNormal",        Kind::Button,       {  600,  1200,  4200,  1950},  "",                  27.75f,  colour::white,  style::navy,      Qt::AlignCenter},
    {nullptr,                      TicketKind::Preferential,  "cmdPreferencial",  Kind::Button,       { 5100,  1200,  4200,  1950},  "",                  27.75f,  colour::white,  style::navy,      Qt::AlignCenter},
    {nullptr,                      TicketKind::Over80,        "cmdOitentaMais",   Kind::Button,       { 9600,  1200,  4200,  1950},  "",                  27.75f,  colour::white,  style::navy,      Qt::AlignCenter},
    {&IssuingWindow::heading,      TicketKind::Normal,        "lblTitulo",        Kind::Label,        {  600,   150, 13200,   900},  "Retire sua senha",  27.75f,  style::navy,    colour::none,     Qt::AlignCenter},
    {&IssuingWindow::caption,      TicketKind::Normal,        "lblSuaSenha",      Kind::Label,        {  600,  3450, 13200,   540},  "",                  15.75f,  style::amber,   style::navy,      Qt::AlignCenter},
    {&IssuingWindow::ticket,       TicketKind::Normal,        "txtSenha",         Kind::LargeText,    {  600,  3990,  7800,  2550},  "",                  105.0f,  style::amber,   style::navy,      Qt::AlignCenter},
    {&IssuingWindow::kind,         TicketKind::Normal,        "lblTipo",          Kind::Label,        { 8400,  3990,  5400,  1275},  "",                  27.75f,  style::amber,   style::navy,      Qt::AlignCenter},
    {&IssuingWindow::time,         TicketKind::Normal,        "lblHora",          Kind::Label,        { 8400,  5265,  5400,  1275},  "",                  27.75f,  style::amber,   style::navy,      Qt::AlignCenter},
    {&IssuingWindow::ahead,        TicketKind::Normal,        "lblFrente",        Kind::Label,        {  600,  6540, 13200,   660},  "",                  20.25f,  colour::white,  style::navy,      Qt::AlignCenter},
    {&IssuingWindow::printNotice,  TicketKind::Normal,        "lblImpressora",    Kind::PrintNotice,  {  600,  7230, 13200,   480},  "",                  13.5f,   colour::white,  style::failure,   Qt::AlignCenter},
    {&IssuingWindow::keys,         TicketKind::Normal,        "lblTeclas",        Kind::Label,        {  600,  7725, 13200,   360},  "",                  9.75f,   colour::grey,   colour::none,     Qt::AlignCenter},
}};

// The receptionist's keys, one per kind: a key for a kind the room does not issue does nothing.
inline constexpr std::array<std::pair<Qt::Key, TicketKind>, ticketKinds.size()> keyTable{{
    {Qt::Key_F1, TicketKind::Normal},
    {Qt::Key_F2, TicketKind::Preferential},
    {Qt::Key_F3, TicketKind::Over80},
}};

// The desk's keys for the paper: the last ticket again, named on the key line while there is a
// printer, and the printer's settings, named nowhere on the window: on a totem's full screen
// the public has no keyboard.
inline constexpr Qt::Key reprintKey = Qt::Key_F5;
inline constexpr Qt::Key printerSettingsKey = Qt::Key_F9;

} // namespace quorvel::issuing
