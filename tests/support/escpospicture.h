#pragma once

#include "escposreader.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>

namespace quorvel {

// A picture of what a thermal printer would print from some bytes, for the README and for
// the eye: a white strip as wide as the paper's dots, each line in cells of font A's 12 x 24
// dots times its GS ! size, line spacing of 30 dots (taller lines as tall as their text), the
// rasters dot for dot, and the cut as a dashed line.
inline QImage escposPicture(const EscposRead &read, int paperDots)
{
    constexpr int cellWidth = 12;
    constexpr int cellHeight = 24;
    constexpr int lineGap = 6;
    constexpr int margin = 24;

    int height = 2 * margin;
    for (const auto &line : read.lines)
        height += line.image.isNull() ? cellHeight * line.height + lineGap : line.image.height;

    QImage strip(paperDots, height, QImage::Format_RGB32);
    strip.fill(Qt::white);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Liberation Mono")); // fonts-liberation, with the program
    font.setPixelSize(20);
    font.setBold(true);
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(font);
    const double baseline = (cellHeight + metrics.ascent() - metrics.descent()) / 2;

    int y = margin;
    for (const auto &line : read.lines) {
        if (!line.image.isNull()) {
            for (int row = 0; row < line.image.height; ++row) {
                for (int x = 0; x < line.image.width && x < paperDots; ++x) {
                    if (line.image.dots[std::size_t(row) * std::size_t(line.image.width) + std::size_t(x)])
                        strip.setPixel(x, y + row, qRgb(0, 0, 0));
                }
            }
            y += line.image.height;
            continue;
        }
        const int width = int(line.text.size()) * cellWidth * line.width;
        int x = 0;
        if (line.align == EscposRead::Align::Centre)
            x = (paperDots - width) / 2;
        else if (line.align == EscposRead::Align::Right)
            x = paperDots - width;
        for (const QChar c : line.text) {
            painter.save();
            painter.translate(x, y);
            painter.scale(line.width, line.height);
            const double glyph = metrics.horizontalAdvance(c);
            painter.drawText(QPointF((cellWidth - glyph) / 2, baseline), QString(c));
            painter.restore();
            x += cellWidth * line.width;
        }
        y += cellHeight * line.height + lineGap;
    }
    if (read.cuts > 0) {
        painter.setPen(QPen(Qt::gray, 2, Qt::DashLine));
        painter.drawLine(0, height - 2, paperDots, height - 2);
    }
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    painter.drawLine(0, 0, 0, height - 1);
    painter.drawLine(paperDots - 1, 0, paperDots - 1, height - 1);
    return strip;
}

} // namespace quorvel
