#include "largetextlabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

const QImage &LargeTextLabel::character(QChar c)
{
    auto cached = m_characters.find(c);
    if (cached != m_characters.end())
        return *cached;
    const QFontMetricsF metrics(font());
    const qreal ratio = devicePixelRatioF();
    // Wide enough for a letter that leans past its advance.
    const QSizeF size(metrics.horizontalAdvance(c) + metrics.height(), metrics.height());
    QImage image((size * ratio).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QPointF(metrics.height() / 2, metrics.ascent()), QString(c));
    return *m_characters.insert(c, image);
}

void LargeTextLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QString content = text();
    if (content.isEmpty())
        return;
    const QFontMetricsF metrics(font());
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
    if (align & Qt::AlignVCenter)
        y += (area.height() - metrics.height()) / 2;
    else if (align & Qt::AlignBottom)
        y += area.height() - metrics.height();
    for (QChar c : content) {
        painter.drawImage(QPointF(x - metrics.height() / 2, y), character(c));
        x += metrics.horizontalAdvance(c);
    }
}

void LargeTextLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        m_characters.clear();
    QLabel::changeEvent(event);
}
