#pragma once

#include "panel/controllayout.h"

#include <QFont>
#include <QSize>
#include <vector>

class QWidget;

namespace quorvel {

// The rescale of a window built from a definition table, as the panel does it: the places,
// sizes and font sizes its controls had when it loaded are captured once, and every later
// size scales each of them by the window's width and height factors (fonts by the width).
class ProportionalLayout {
public:
    // Entry 0 of the table is the window's own size; then one entry per control, in order.
    void capture(const QWidget &window, const std::vector<QWidget *> &controls);
    void rescale(const QWidget &window, const std::vector<QWidget *> &controls);

    const std::vector<ControlLayout> &table() const { return m_table; }

private:
    std::vector<ControlLayout> m_table;
    std::vector<QFont> m_fonts; // one per control, reused by every rescale
};

// The largest a box of `box` pixels in a window of `client` pixels is ever drawn: the window
// filling the largest screen attached, each direction scaled on its own.
QSize largestOnAnyScreen(QSize box, QSize client);

} // namespace quorvel
