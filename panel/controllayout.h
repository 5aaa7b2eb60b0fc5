#pragma once

namespace quorvel {

// One control's place, size and font size as the panel's load found them: the figures that
// every later resize scales from. Entry 0 of the table holds the window's own size.
struct ControlLayout {
    float Left = 0;
    float Top = 0;
    float Width = 0;
    float Height = 0;
    float FontSize = 0; // points; 0 for controls that carry no text
};

} // namespace quorvel
