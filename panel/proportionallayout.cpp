/*
 * Records where each control of a window sits, how big it is and its font size, measured in twips,
 * with the window's own size as entry 0. Later resizes scale each entry by the ratio of the new
 * window size to the captured one. `capture` must run before `rescale`, and both must get the same
 * controls in the same order. Fonts scale by width alone. `largestOnAnyScreen` gives the size a
 * box reaches when its window fills the largest screen.
 */
#include "proportionallayout.h"

#include "platform/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtMath>

#include <cmath>

namespace quorvel {

void ProportionalLayout::capture(const QWidget &window, const std::vector<QWidget *> &controls)
{
    m_table.assign(1, ControlLayout{0, 0, float(toTwips(window.width())), float(toTwips(window.height())), 0});
    m_fonts.clear();
    for (const QWidget *control : controls) {
        // Pictures carry no text, so no font size.
        const auto *label = qobject_cast<const QLabel *>(control);
        // A label that shows a picture gets font size 0, and `rescale` then leaves its font alone.
        const bool hasText = !label || (!label->hasScaledContents() && label->pixmap().isNull());
        m_table.push_back({float(toTwips(control->x())), float(toTwips(control->y())), float(toTwips(control->width())),
                           float(toTwips(control->height())), hasText ? float(control->font().pointSizeF()) : 0.0f});
        m_fonts.push_back(control->font());
    }
}

void ProportionalLayout::rescale(const QWidget &window, const std::vector<QWidget *> &controls)
{
    // This guards the divisions below: nothing happens while the window is minimized, before any
    // capture, or when the captured size was zero.
    if (window.isMinimized() || m_table.size() < 2 || m_table[0].Width <= 0 || m_table[0].Height <= 0)
        return;
    // For example, a window captured at 6000 twips wide and now 9000 wide gives a factor of 1.5,
    // so a control at left 300 moves to 450, and a 10 pt font becomes 15 pt.
    const float widthFactor = float(toTwips(window.width())) / m_table[0].Width;
    const float heightFactor = float(toTwips(window.height())) / m_table[0].Height;
    for (std::size_t i = 0; i < controls.size() && i + 1 < m_table.size(); ++i) {
        const ControlLayout &entry = m_table[i + 1];
        QWidget *control = controls[i];
        control->setGeometry(toPixels(widthFactor * entry.Left), toPixels(heightFactor * entry.Top),
                             toPixels(widthFactor * entry.Width), toPixels(heightFactor * entry.Height));
        const float fontSize = widthFactor * entry.FontSize;
        // A size that rounds to nothing is refused, as a control refuses a font of no size.
        if (entry.FontSize > 0 && std::lround(fontSize) > 0 && m_fonts[i].pointSizeF() != fontSize) {
            m_fonts[i].setPointSizeF(fontSize);
            control->setFont(m_fonts[i]);
        }
    }
}

QSize largestOnAnyScreen(QSize box, QSize client)
{
    // Starting at 1 means the result is never smaller than `box`.
    QSizeF factor(1, 1);
    for (const QScreen *screen : QGuiApplication::screens())
        factor = factor.expandedTo(QSizeF(qreal(screen->geometry().width()) / client.width(),
                                          qreal(screen->geometry().height()) / client.height()));
    return QSize(qCeil(box.width() * factor.width()), qCeil(box.height() * factor.height()));
}

} // namespace quorvel
