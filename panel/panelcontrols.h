#pragma once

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
    // name          kind                  left   top   width height  text          font    text colour     background    border alignment
    {"txtSenha4",  Kind::HiddenLabel,    {10560, 6840,  735,  255}, "",           0,      {},             Fill::SystemWindow, false, Qt::AlignLeft | Qt::AlignTop},
    {"lblCliente", Kind::Label,          {  600, 6840, 9375,  615}, "",           26.25f, colour::red,    Fill::Transparent, false, Qt::AlignCenter},
    {"imgLogo",    Kind::StretchedImage, {  600,  240, 2295, 1935}, "",           0,      {},             Fill::Transparent, false, {}},
    {"Image1",     Kind::Image,          {12240, 6840, 2235,  585}, "",           0,      {},             Fill::Transparent, false, {}},
    {"Label2",     Kind::Label,          {10560,  120, 3855,  615}, "Anteriores", 27.75f, colour::black,  Fill::Transparent, false, Qt::AlignCenter},
    {"txtSenha3",  Kind::Label,          {10560, 4920, 3855, 1815}, "",           80.25f, colour::white,  Fill::SystemWindow, true, Qt::AlignCenter},
    {"txtSenha2",  Kind::Label,          {10560, 2880, 3855, 1815}, "",           80.25f, colour::white,  Fill::SystemWindow, true, Qt::AlignCenter},
    {"txtSenha1",  Kind::Label,          {10560,  840, 3855, 1815}, "",           80.25f, colour::white,  Fill::SystemWindow, true, Qt::AlignCenter},
    {"Label1",     Kind::Label,          { 2880,  240, 7095, 1935}, "SENHA",      80.25f, colour::black,  Fill::Transparent, false, Qt::AlignRight | Qt::AlignVCenter},
    {"txtSenha",   Kind::Label,          {  600, 2280, 9375, 4455}, "",           200.25f, colour::white, Fill::White,    true,  Qt::AlignCenter},
}};

// Where the heading "SENHA" goes, with and without a logo beside it.
inline constexpr TwipRect headingWithLogo{2880, 240, 7095, 1935};
inline constexpr TwipRect headingWithoutLogo{600, 240, 9375, 1935};

} // namespace quorvel::panel
