/*
 * Turns any picture into the black and white dots a thermal printer prints. The picture is scaled
 * to fit the paper's logo box, drawn onto white, reduced to grey levels and then error-diffused
 * dot by dot in reading order.
 */
#include "platform/ticketlogo.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel {

int logoMaxHeight(PaperWidth width)
{
    // A logo heads the ticket: higher, it would take the paper the number needs.
    return paperDots(width) / 4;
}

MonoImage ditheredLogo(const QImage &picture, PaperWidth width)
{
    if (picture.isNull())
        return {};
    // The smaller ratio limits the size, so the proportions are kept and the picture is enlarged
    // or reduced until one side meets the box.
    const double scale = std::min(double(paperDots(width)) / picture.width(), double(logoMaxHeight(width)) / picture.height());
    // Rounding can drop a thin side to 0 dots; the clamp keeps at least one, and never more than
    // the box.
    const int w = std::clamp(int(std::lround(picture.width() * scale)), 1, paperDots(width));
    const int h = std::clamp(int(std::lround(picture.height() * scale)), 1, logoMaxHeight(width));

    QImage canvas(w, h, QImage::Format_RGB32);
    // A white fill first, so that transparent or partly transparent pixels come out as paper.
    canvas.fill(Qt::white);
    {
        // The painter is closed at the end of this block, so its drawing is finished before the
        // pixels are read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, w, h), picture);
    }

    std::vector<float> grey(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        // Format_RGB32 stores each pixel as a QRgb, so a scan line can be read as an array of
        // them.
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < w; ++x)
            grey[std::size_t(y) * std::size_t(w) + std::size_t(x)] = float(qGray(line[x]));
    }

    // Floyd–Steinberg: each dot's error goes 7/16 right, 3/16 below left, 5/16 below, 1/16
    // below right.
    MonoImage mono{w, h, std::vector<bool>(grey.size())};
    const auto spread = [&](int x, int y, float error) {
        // Error that would fall past the left, right or bottom edge is dropped; y is never
        // negative here.
        if (x >= 0 && x < w && y < h)
            grey[std::size_t(y) * std::size_t(w) + std::size_t(x)] += error;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float value = grey[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            const bool black = value < 128.0f;
            mono.dots[std::size_t(y) * std::size_t(w) + std::size_t(x)] = black;
            // The error is the grey left over after choosing a dot. A grey of 100 becomes black
            // and passes on +100; a grey of 200 becomes white and passes on -55.
            const float error = value - (black ? 0.0f : 255.0f);
            spread(x + 1, y, error * 7 / 16);
            spread(x - 1, y + 1, error * 3 / 16);
            spread(x, y + 1, error * 5 / 16);
            spread(x + 1, y + 1, error * 1 / 16);
        }
    }
    return mono;
}

} // namespace quorvel
