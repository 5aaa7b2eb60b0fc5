#pragma once

#include "platform/twips.h"

#include <array>

namespace quorvel::console {

// The console as it is drawn before any code runs: the slim bar, controls front to back.

inline constexpr int clientWidth = 10965;
inline constexpr int clientHeight = 1275;

enum class Kind { Button, NumberField, Label, HiddenLabel };

struct ControlDef {
    const char *name;
    Kind kind;
    TwipRect rect;
    const char *text;
    float fontSize;      // "Arial" bold at this size; 0 for the window's default font
    const char *picture; // shown above the caption of a button
    bool white;          // an opaque white background; otherwise the window shows through
    int tabIndex;
};

inline constexpr std::array<ControlDef, 11> controlTable{{
    // name            kind                left   top   width height  text        font    picture               white  tab
    {"cmdProximo",    Kind::Button,      {9720,  180, 1095,  855}, "&Próximo", 9.75f, ":/pictures/proximo", false, 3},
    {"cmdRepetir",    Kind::Button,      {8520,  180, 1095,  855}, "&Repetir", 9.75f, ":/pictures/repetir", false, 2},
    {"cmdChamar",     Kind::Button,      {7320,  180, 1095,  855}, "&Chamar",  9.75f, ":/pictures/chamar",  false, 1},
    {"txtSenha",      Kind::NumberField, {3720,  120, 3495,  960}, "",         36.0f, nullptr,              false, 0},
    {"lblcliente",    Kind::HiddenLabel, {3240,    0,  375,  255}, "",         0,     nullptr,              true,  10},
    {"txtsenha3_bkp", Kind::HiddenLabel, {2760,    0,  375,  255}, "",         0,     nullptr,              true,  9},
    {"txtsenha2_bkp", Kind::HiddenLabel, {2400,    0,  375,  255}, "",         0,     nullptr,              true,  8},
    {"txtsenha1_bkp", Kind::HiddenLabel, {2040,    0,  375,  255}, "",         0,     nullptr,              true,  7},
    {"txtsenha_bkp",  Kind::HiddenLabel, {1680,    0,  375,  255}, "",         0,     nullptr,              true,  6},
    {"Label2",        Kind::Label,       {   0,    0,  255,  255}, "",         0,     nullptr,              true,  4},
    {"Label1",        Kind::Label,       {1440,  240, 2175,  735}, "SENHA",    30.0f, nullptr,              false, 5},
}};

// The two shapes of the console. The window size is the outer size, frame, title bar and
// menu bar included; the places are in the client area.
struct ViewMode {
    int windowHeight, windowWidth;
    int txtSenhaLeft, txtSenhaTop;
    int cmdChamarLeft, cmdChamarTop;
    int cmdRepetirLeft, cmdRepetirTop;
    int cmdProximoLeft, cmdProximoTop;
    bool slimChecked, boxChecked;
};

//                                      height width  txtSenha    cmdChamar   cmdRepetir  cmdProximo  slim1  box1
inline constexpr ViewMode slimBar{1995, 11055, 3720, 120, 7320, 180, 8520, 180, 9720, 180, true, false};
inline constexpr ViewMode box{3915, 3840, 120, 1080, 120, 2160, 1320, 2160, 2520, 2160, false, true};

// The frame that the window had where these sizes were drawn: borders, title bar and menu
// bar together. Used when no window manager tells us the real one.
inline constexpr int designFrameWidth = 11055 - clientWidth;
inline constexpr int designFrameHeight = 1995 - clientHeight;

} // namespace quorvel::console
