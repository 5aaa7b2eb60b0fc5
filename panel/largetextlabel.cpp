/*
 * Draws a label's text by copying cached images of each character instead of laying out text on
 * every paint. paintEvent measures the run from per-character advances, places it in the contents
 * rect by the label's alignment, margin and indent, then copies each character's image onto the
 * baseline. character() renders a character on first use and keeps it in m_characters. changeEvent
 * empties that cache on a font or palette change, because each image holds the font and colour it
 * was drawn with.
 */
#include "largetextlabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

namespace quorvel {

const LargeTextLabel::Character &LargeTextLabel::character(QChar c)
{
    // Keyed by the character alone, so the cache is valid only for the current font and foreground
    // colour.
    auto cached = m_characters.find(c);
    if (cached != m_characters.end())
        return *cached;
    const QFontMetricsF metrics(font());
    const qreal ratio = devicePixelRatioF();
    // Only the ink is kept, with room to spare for antialiasing and hinting: at a 4K panel's
    // sizes a character's whole cell would cost megabytes.
    const qreal spare = std::max<qreal>(2, metrics.height() / 32);
    const QRectF ink = metrics.boundingRect(c).adjusted(-spare, -spare, spare, spare);
    // Sized in device pixels so the copy stays sharp on high-density screens.
    QImage image((ink.size() * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // Drawing at -ink.topLeft() puts the ink's corner at the image origin; the same point is
    // stored as the offset, so paintEvent adds it back to the pen position.
    painter.drawText(-ink.topLeft(), QString(c));
    return *m_characters.insert(c, {image, ink.topLeft()});
}

void LargeTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QString content = text();
    if (content.isEmpty())
        return;
    const QFontMetricsF metrics(font());
    // Summed from the same per-character advances used to step x below, so centring matches what
    // is drawn; kerning between characters is never applied.
    qreal width = 0;
    for (QChar c : content)
        width += metrics.horizontalAdvance(c);
    const Qt::Alignment align = alignment();
    // The same indent as QLabel's: half an "x" inside a frame, on the aligned sides.
    const int indent = this->indent() >= 0 ? this->indent() : (frameWidth() > 0 ? QFontMetrics(font()).horizontalAdvance(u'x') / 2 : 0);
    QRectF area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (align & Qt::AlignLeft)
        area.setLeft(area.left() + indent);
    if (align & Qt::AlignRight)
        area.setRight(area.right() - indent);
    if (align & Qt::AlignTop)
        area.setTop(area.top() + indent);
    if (align & Qt::AlignBottom)
        area.setBottom(area.bottom() - indent);
    qreal x = area.left();
    if (align & Qt::AlignHCenter)
        x += (area.width() - width) / 2;
    else if (align & Qt::AlignRight)
        x += area.width() - width;
    qreal y = area.top();
    // For example, an area 170 pixels high with a font 120 pixels high puts the line's top 25
    // pixels down.
    if (align & Qt::AlignVCenter)
        y += (area.height() - metrics.height()) / 2;
    else if (align & Qt::AlignBottom)
        y += area.height() - metrics.height();
    const qreal baseline = y + metrics.ascent();
    for (QChar c : content) {
        const Character &drawn = character(c);
        painter.drawImage(QPointF(x, baseline) + drawn.offset, drawn.ink);
        x += metrics.horizontalAdvance(c);
    }
}

void LargeTextLabel::changeEvent(QEvent *event)
{
    // Without this, cached images would keep the old font or colour.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        m_characters.clear();
    QLabel::changeEvent(event);
}

} // namespace quorvel
