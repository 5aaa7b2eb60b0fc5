#pragma once

// A check that what a benchmark timed really drew the text: the box of a label, grabbed,
// must have enough pixels of the label's text colour. A paint that silently skips the glyphs
// would otherwise look very fast.

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace quorvel::bench {

inline void requireTextDrawn(QWidget *window, QWidget *label, const QColor &text, const char *what)
{
    const QImage image = window->grab().toImage();
    const QRect box = QRect(label->mapTo(window, QPoint(0, 0)), label->size()) & image.rect();
    long matching = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - text.red()) < 16 && std::abs(pixel.green() - text.green()) < 16
                && std::abs(pixel.blue() - text.blue()) < 16)
                ++matching;
        }
    }
    // Four digits cover well over a tenth of their box; an empty box has none of the colour.
    if (box.isEmpty() || matching * 20 < long(box.width()) * box.height()) {
        std::fprintf(stderr, "%s: the text was not drawn (%ld pixels of its colour in %dx%d)\n", what, matching,
                     box.width(), box.height());
        std::exit(1);
    }
}

} // namespace quorvel::bench
