#pragma once

#include "panel/frmsenhas.h"
#include "platform/twips.h"

#include <QColor>
#include <array>

namespace quorvel::panel {

// The panel as it is drawn before any code runs, its controls from front to back.

inline constexpr int clientWidth = 15015;
inline constexpr int clientHeight = 7710;

enum class Kind { Label, HiddenLabel, Image, StretchedImage };
enum class Fill { Transparent, SystemWindow, White };

struct ControlDef {
    QLabel *frmSenhas::*member;
    const char *name;
    Kind kind;
    TwipRect rect;
    const char *text;
    float fontSize;        // "Arial" bold at this size; 0 for the window's default font
    QColor textColour;     // invalid: the system's window-text colour
    Fill background;
    bool border;           // a flat single line around the box
    Qt::Alignment alignment;
};

namespace colour {
inline const QColor white{255, 255, 255};
inline const QColor black{0, 0, 0};
inline const QColor red{255, 0, 0};
} // namespace colour

inline const std::array<ControlDef, 10> controlTable{{
    // member                 name          kind                  left   top   width height  text          font     text colour     background          border alignment
    {&frmSenhas::txtSenha4,  "txtSenha4",  Kind::HiddenLabel,    {10560, 6840,  735,  255}, "",           0,       {},             Fill::SystemWindow, false, Qt::AlignLeft | Qt::AlignTop},
    {&frmSenhas::lblCliente, "lblCliente", Kind::Label,          {  600, 6840, 9375,  615}, "",           26.25f,  colour::red,    Fill::Transparent,  false, Qt::AlignCenter},
    {&frmSenhas::imgLogo,    "imgLogo",    Kind::StretchedImage, {  600,  240, 2295, 1935}, "",           0,       {},             Fill::Transparent,  false, {}},
    {&frmSenhas::Image1,     "Image1",     Kind::Image,          {12240, 6840, 2235,  585}, "",           0,       {},             Fill::Transparent,  false, {}},
    {&frmSenhas::Label2,     "Label2",     Kind::Label,          {10560,  120, 3855,  615}, "Anteriores", 27.75f,  colour::black,  Fill::Transparent,  false, Qt::AlignCenter},
    {&frmSenhas::txtSenha3,  "txtSenha3",  Kind::Label,          {10560, 4920, 3855, 1815}, "",           80.25f,  colour::white,  Fill::SystemWindow, true,  Qt::AlignCenter},
    {&frmSenhas::txtSenha2,  "txtSenha2",  Kind::Label,          {10560, 2880, 3855, 1815}, "",           80.25f,  colour::white,  Fill::SystemWindow, true,  Qt::AlignCenter},
    {&frmSenhas::txtSenha1,  "txtSenha1",  Kind::Label,          {10560,  840, 3855, 1815}, "",           80.25f,  colour::white,  Fill::SystemWindow, true,  Qt::AlignCenter},
    {&frmSenhas::Label1,     "Label1",     Kind::Label,          { 2880,  240, 7095, 1935}, "SENHA",      80.25f,  colour::black,  Fill::Transparent,  false, Qt::AlignRight | Qt::AlignVCenter},
    {&frmSenhas::txtSenha,   "txtSenha",   Kind::Label,          {  600, 2280, 9375, 4455}, "",           200.25f, colour::white,  Fill::White,        true,  Qt::AlignCenter},
}};

// The definition's row of a control.
inline const ControlDef &definition(QLabel *frmSenhas::*member)
{
    return *std::find_if(controlTable.begin(), controlTable.end(), [member](const ControlDef &def) { return def.member == member; });
}

// Where the heading "SENHA" goes: as drawn, beside the logo; without a logo, stretched over
// the logo's place so that it still ends at the big box's right edge.
inline TwipRect headingWithLogo()
{
    return definition(&frmSenhas::Label1).rect;
}

inline TwipRect headingWithoutLogo()
{
    const TwipRect heading = headingWithLogo();
    const int left = definition(&frmSenhas::imgLogo).rect.left;
    return {left, heading.top, heading.left + heading.width - left, heading.height};
}

} // namespace quorvel::panel
