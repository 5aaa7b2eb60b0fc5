#pragma once

#include "panel/panelcontrols.h"
#include "panel/roompanel.h"
#include "platform/style.h"
#include "platform/twips.h"

#include <QColor>
#include <algorithm>
#include <array>

namespace quorvel::roompanel {

// The room's screen as it is drawn before any code runs, its controls from front to back:
// the panel's frame (logo, heading, client name, the program's logo) around the room's calls,
// each with its counter. Same size as the counter's panel, so that both rescale alike.

enum class Kind {
    Label,
    LargeText,      // type far larger than the toolkit caches: drawn from characters rendered once
    Notice,         // what QUORVEL.INI lacks, hidden until there is something to tell
    Dot,            // a filled circle in the text colour
    Image,          // the program's logo
    StretchedImage, // LOGO.JPG
};

namespace colour {
using panel::colour::red;
using panel::colour::white;
// The mark of a screen out of touch with its room: seen by whoever looks for it, not by the public.
inline const QColor grey{128, 128, 128};
inline const QColor none; // transparent
} // namespace colour

struct ControlDef {
    QLabel *RoomPanel::*member;
    const char *name;
    Kind kind;
    TwipRect rect;
    const char *text;
    float fontSize; // "Arial" bold at this size (the dot's size goes with its text's); 0 for pictures
    QColor textColour;
    QColor background; // invalid: transparent
    bool border;       // a flat single line around the box
    Qt::Alignment alignment;
};

inline const std::array<ControlDef, 20> controlTable{{
    // member                      name             kind                   left   top  width height  text           font     text colour     background     border alignment
    {&RoomPanel::notice,          "lblAviso",      Kind::Notice,         {  600, 2280, 9375, 4455}, "",            15.75f,  style::navy,    colour::white, true,  Qt::AlignCenter},
    // The current call's kind, under its number in the big box ("PREFERENCIAL", "80+").
    {&RoomPanel::ticketKind,      "lblCategoria",  Kind::Label,          {  600, 5100, 9375,  540}, "",            20.25f,  colour::white,  colour::none,  false, Qt::AlignCenter},
    // What waits in the room's queue, when the room has one.
    {&RoomPanel::queue,           "lblFila",       Kind::Label,          { 8400, 7440, 6015,  330}, "",            9.75f,   style::navy,    colour::none,  false, Qt::AlignRight | Qt::AlignVCenter},
    {&RoomPanel::offlineDot,      "lblSinal",      Kind::Dot,            {  120, 7455,  240,  240}, "",            8.25f,   colour::red,    colour::none,  false, Qt::AlignCenter},
    {&RoomPanel::offlineText,     "lblConexao",    Kind::Label,          {  360, 7455, 7920,  240}, "sem conexão", 8.25f,   colour::grey,   colour::none,  false, Qt::AlignLeft | Qt::AlignVCenter},
    {&RoomPanel::client,          "lblCliente",    Kind::Label,          {  600, 6840, 9375,  600}, "",            26.25f,  colour::red,    colour::none,  false, Qt::AlignCenter},
    {&RoomPanel::logo,            "imgLogo",       Kind::StretchedImage, {  600,  240, 2295, 1935}, "",            0,       {},             colour::none,  false, {}},
    {&RoomPanel::brand,           "Image1",        Kind::Image,          {12240, 6840, 2235,  585}, "",            0,       {},             colour::none,  false, {}},
    {&RoomPanel::previousHeading, "lblAnteriores", Kind::Label,          {10560,  120, 3855,  615}, "Anteriores",  27.75f,  style::navy,    colour::none,  false, Qt::AlignCenter},
    {&RoomPanel::counter4,        "lblGuiche4",    Kind::Label,          {10560, 6360, 3855,  420}, "",            15.75f,  style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::ticket4,         "txtSenha4",     Kind::LargeText,      {10560, 5385, 3855,  975}, "",            40.5f,   style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::counter3,        "lblGuiche3",    Kind::Label,          {10560, 4845, 3855,  420}, "",            15.75f,  style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::ticket3,         "txtSenha3",     Kind::LargeText,      {10560, 3870, 3855,  975}, "",            40.5f,   style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::counter2,        "lblGuiche2",    Kind::Label,          {10560, 3330, 3855,  420}, "",            15.75f,  style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::ticket2,         "txtSenha2",     Kind::LargeText,      {10560, 2355, 3855,  975}, "",            40.5f,   style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::counter1,        "lblGuiche1",    Kind::Label,          {10560, 1815, 3855,  420}, "",            15.75f,  style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::ticket1,         "txtSenha1",     Kind::LargeText,      {10560,  840, 3855,  975}, "",            40.5f,   style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::heading,         "lblSenha",      Kind::LargeText,      { 2880,  240, 7095, 1935}, "SENHA",       80.25f,  style::navy,    colour::none,  false, Qt::AlignRight | Qt::AlignVCenter},
    {&RoomPanel::counter,         "lblGuiche",     Kind::LargeText,      {  600, 5655, 9375, 1080}, "",            48.0f,   style::amber,   style::navy,   true,  Qt::AlignCenter},
    {&RoomPanel::ticket,          "txtSenha",      Kind::LargeText,      {  600, 2280, 9375, 3375}, "",            160.5f,  style::amber,   style::navy,   true,  Qt::AlignCenter},
}};

inline const ControlDef &definition(QLabel *RoomPanel::*member)
{
    return *std::find_if(controlTable.begin(), controlTable.end(), [member](const ControlDef &def) { return def.member == member; });
}

// Where the heading "SENHA" goes: as drawn, beside the logo; without a logo, stretched over
// the logo's place so that it still ends at the big box's right edge (the panel's rule).
inline TwipRect headingWithLogo()
{
    return definition(&RoomPanel::heading).rect;
}

inline TwipRect headingWithoutLogo()
{
    const TwipRect heading = headingWithLogo();
    const int left = definition(&RoomPanel::logo).rect.left;
    return {left, heading.top, heading.left + heading.width - left, heading.height};
}

} // namespace quorvel::roompanel
