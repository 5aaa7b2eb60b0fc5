#pragma once

#include "console/commandbutton.h"
#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "platform/twips.h"

#include <QLabel>
#include <array>
#include <variant>

namespace quorvel::console {

// The console as it is drawn before any code runs: the slim bar, controls front to back.

inline constexpr int clientWidth = 10965;
inline constexpr int clientHeight = 1275;

// The member a row creates; its type says the kind of control.
using Member = std::variant<CommandButton *frmMain::*, TicketField *frmMain::*, QLabel *frmMain::*>;

struct ControlDef {
    Member member;
    const char *name;
    TwipRect rect;
    const char *text;
    float fontSize;      // "Arial" bold at this size; 0 for the window's default font
    const char *picture; // shown above the caption of a button
    bool white;          // an opaque white background; otherwise the window shows through
    bool visible;        // hidden labels hold what the board keeps for later, never seen
    int tabIndex;
};

// A friend of the console's, to point at its controls.
struct Controls {
    static inline const std::array<ControlDef, 11> table{{
    // member                  name             left   top   width height  text        font    picture               white  visible tab
    {&frmMain::cmdProximo,    "cmdProximo",    {9720,  180, 1095,  855}, "&Próximo", 9.75f, ":/pictures/proximo", false, true,  3},
    {&frmMain::cmdRepetir,    "cmdRepetir",    {8520,  180, 1095,  855}, "&Repetir", 9.75f, ":/pictures/repetir", false, true,  2},
    {&frmMain::cmdChamar,     "cmdChamar",     {7320,  180, 1095,  855}, "&Chamar",  9.75f, ":/pictures/chamar",  false, true,  1},
    {&frmMain::txtSenha,      "txtSenha",      {3720,  120, 3495,  960}, "",         36.0f, nullptr,              false, true,  0},
    {&frmMain::lblcliente,    "lblcliente",    {3240,    0,  375,  255}, "",         0,     nullptr,              true,  false, 10},
    {&frmMain::txtsenha3_bkp, "txtsenha3_bkp", {2760,    0,  375,  255}, "",         0,     nullptr,              true,  false, 9},
    {&frmMain::txtsenha2_bkp, "txtsenha2_bkp", {2400,    0,  375,  255}, "",         0,     nullptr,              true,  false, 8},
    {&frmMain::txtsenha1_bkp, "txtsenha1_bkp", {2040,    0,  375,  255}, "",         0,     nullptr,              true,  false, 7},
    {&frmMain::txtsenha_bkp,  "txtsenha_bkp",  {1680,    0,  375,  255}, "",         0,     nullptr,              true,  false, 6},
    {&frmMain::Label2,        "Label2",        {   0,    0,  255,  255}, "",         0,     nullptr,              true,  true,  4},
    {&frmMain::Label1,        "Label1",        {1440,  240, 2175,  735}, "SENHA",    30.0f, nullptr,              false, true,  5},
    }};
};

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

// The frame of the window these outer sizes were drawn for (borders, title bar and menu bar
// together): the slim bar holds the start-up client area in it. Each shape's client area is
// its outer size less this frame, whatever frame the window manager draws here, so the slim
// bar is always the start-up console again.
inline constexpr int designFrameWidth = slimBar.windowWidth - clientWidth;
inline constexpr int designFrameHeight = slimBar.windowHeight - clientHeight;

} // namespace quorvel::console
