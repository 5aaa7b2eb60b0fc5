// make_pictures - draws every picture used by Quorvel and writes them as PNG.
//
// All artwork is drawn from code with QPainter, so the output is fully
// reproducible: running the tool twice yields byte-identical files.
//
//   bell-32.png      32x32  application icon, silver bell       16 colours + transparency
//   bell-16.png      16x16
//   bell-128.png   128x128  the launcher's icon in the applications menu
//   chamar-32.png    32x32  "Call" button, loudspeaker           16 colours + transparency
//   chamar-16.png    16x16
//   repetir-32.png   32x32  "Repeat" button, yellow warning disc 16 colours + transparency
//   repetir-16.png   16x16
//   proximo-32.png   32x32  "Next" button, yellow diamond sign   16 colours + transparency
//   proximo-16.png   16x16
//   console-logo.png 95x66  console logo (ticket mark)           24-bit RGB, white ground
//   panel-logo.png   149x39 panel logo (word mark)               24-bit RGB, white ground
//
// The console logo sits at the top-left of a white window and a blank label
// covers its top-left 17x17 pixels, so that corner is kept pure white.
//
// Build and run (Qt 6 Gui only, no widgets):
//
//   g++ -std=c++20 -O2 -Wall -Wextra -fPIC $(pkg-config --cflags Qt6Gui)
//       -o /tmp/make_pictures tools/make_pictures.cpp $(pkg-config --libs Qt6Gui)
//   (one command line)
//   mkdir -p resources/pictures
//   QT_QPA_PLATFORM=offscreen /tmp/make_pictures resources/pictures
//
// Icons are drawn antialiased in a 32-unit design grid, scaled to the target
// size, and then mapped onto a hand-picked 16-entry palette plus one fully
// transparent entry (1-bit mask), which gives them the classic small-icon look.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRadialGradient>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>

namespace quorvel::tools {

// Quorvel's own colours.
const QColor kNavy(0, 51, 102);    // #003366
const QColor kAmber(255, 204, 0);  // #FFCC00

// Pixels at least this opaque become solid in the 16-colour icons.
constexpr int kAlphaCut = 110;

// ---------------------------------------------------------------------------
// Palette helpers

// Spreads `count` colours evenly along a chain of key colours.
QList<QRgb> ramp(std::initializer_list<QColor> keys, int count)
{
    const QList<QColor> k(keys);
    QList<QRgb> out;
    for (int i = 0; i < count; ++i) {
        const double t = count == 1 ? 0.0 : double(i) / (count - 1) * (k.size() - 1);
        const int a = std::min(int(t), int(k.size()) - 2);
        const double f = t - a;
        const QColor &c0 = k[a];
        const QColor &c1 = k[a + 1];
        auto mix = [f](int x, int y) { return int(x + (y - x) * f + 0.5); };
        out.append(qRgb(mix(c0.red(), c1.red()), mix(c0.green(), c1.green()),
                        mix(c0.blue(), c1.blue())));
    }
    return out;
}

// Maps an antialiased ARGB drawing onto `palette` (16 opaque colours) plus one
// transparent entry. Nearest colour by weighted RGB distance; no dithering, so
// flat areas stay flat.
QImage toSixteenColours(const QImage &drawn, const QList<QRgb> &palette)
{
    Q_ASSERT(palette.size() == 16);
    const QImage src = drawn.convertToFormat(QImage::Format_ARGB32);
    QImage out(src.size(), QImage::Format_Indexed8);
    QList<QRgb> table = palette;
    table.append(qRgba(0, 0, 0, 0));
    const int clear = int(table.size()) - 1;
    out.setColorTable(table);

    for (int y = 0; y < src.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        uchar *line = out.scanLine(y);
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = in[x];
            if (qAlpha(p) < kAlphaCut) {
                line[x] = uchar(clear);
                continue;
            }
            int best = 0;
            long bestDist = std::numeric_limits<long>::max();
            for (int i = 0; i < palette.size(); ++i) {
                const long dr = qRed(p) - qRed(palette[i]);
                const long dg = qGreen(p) - qGreen(palette[i]);
                const long db = qBlue(p) - qBlue(palette[i]);
                const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                if (d < bestDist) {
                    bestDist = d;
                    best = i;
                }
            }
            line[x] = uchar(best);
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Drawing helpers

// A painter on a transparent (or white) canvas whose user space is the
// 32-unit design grid, whatever the real pixel size.
struct Canvas {
    QImage image;
    int size;

    explicit Canvas(int px) : image(px, px, QImage::Format_ARGB32_Premultiplied), size(px)
    {
        image.fill(Qt::transparent);
    }

    // Design units that make up `pixels` real pixels.
    double px(double pixels) const { return pixels * 32.0 / size; }
    bool small() const { return size < 24; }
};

void beginIcon(QPainter &p, const Canvas &c)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(c.size / 32.0, c.size / 32.0);
}

QPen outlinePen(const QColor &colour, double width)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// ---------------------------------------------------------------------------
// Icons

// Application icon: a silver hand bell with a top ring and a clapper.
QImage drawBell(int size)
{
    Canvas c(size);
    QPainter p(&c.image);
    beginIcon(p, c);

    const QColor edge(52, 54, 60);
    const double line = c.px(1.0);

    // Top ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(outlinePen(QColor(70, 72, 78), c.small() ? c.px(1.0) : c.px(1.5)));
    p.drawEllipse(QPointF(16, 3.4), 2.2, 2.0);

    // Clapper, peeking out below the lip.
    {
        QRadialGradient g(QPointF(15.0, 26.4), 3.4);
        g.setColorAt(0.0, QColor(235, 236, 240));
        g.setColorAt(0.6, QColor(150, 152, 160));
        g.setColorAt(1.0, QColor(90, 92, 100));
        p.setBrush(g);
        p.setPen(outlinePen(edge, line));
        p.drawEllipse(QPointF(16, 27.6), 2.8, 2.8);
    }

    // Body: dome narrowing at the top, flaring towards the lip.
    QPainterPath body;
    body.moveTo(16, 5.2);
    body.cubicTo(11.0, 5.2, 8.8, 8.8, 8.8, 13.6);
    body.cubicTo(8.8, 18.6, 7.8, 21.2, 4.2, 23.6);
    body.lineTo(27.8, 23.6);
    body.cubicTo(24.2, 21.2, 23.2, 18.6, 23.2, 13.6);
    body.cubicTo(23.2, 8.8, 21.0, 5.2, 16, 5.2);
    body.closeSubpath();
    {
        QLinearGradient g(5, 0, 27, 0);
        g.setColorAt(0.00, QColor(120, 122, 130));
        g.setColorAt(0.30, QColor(250, 251, 253));
        g.setColorAt(0.55, QColor(206, 208, 214));
        g.setColorAt(0.85, QColor(130, 132, 140));
        g.setColorAt(1.00, QColor(96, 98, 106));
        p.setBrush(g);
        p.setPen(outlinePen(edge, line));
        p.drawPath(body);
    }

    // Lip band.
    {
        QLinearGradient g(3, 0, 29, 0);
        g.setColorAt(0.00, QColor(110, 112, 120));
        g.setColorAt(0.28, QColor(245, 246, 250));
        g.setColorAt(0.60, QColor(190, 192, 200));
        g.setColorAt(1.00, QColor(88, 90, 98));
        p.setBrush(g);
        p.setPen(outlinePen(edge, line));
        p.drawRoundedRect(QRectF(3.2, 22.4, 25.6, 4.4), 2.2, 2.2);
    }

    // A soft highlight running down the left of the dome.
    if (!c.small()) {
        QPainterPath shine;
        shine.moveTo(13.4, 8.2);
        shine.cubicTo(11.8, 10.0, 11.6, 13.0, 11.6, 15.6);
        shine.cubicTo(11.6, 18.2, 11.0, 19.8, 9.8, 21.2);
        p.setBrush(Qt::NoBrush);
        p.setPen(outlinePen(QColor(255, 255, 255, 220), c.px(1.2)));
        p.drawPath(shine);
    }
    p.end();

    return toSixteenColours(c.image,
                            ramp({QColor(40, 42, 48), QColor(120, 122, 130),
                                  QColor(200, 202, 208), QColor(255, 255, 255)},
                                 16));
}

// "Call" button: a dark loudspeaker sending out sound waves.
QImage drawLoudspeaker(int size)
{
    Canvas c(size);
    QPainter p(&c.image);
    beginIcon(p, c);

    const QColor edge(10, 10, 12);
    const double line = c.px(1.0);

    // At 16 pixels the parts are snapped to whole pixels so they stay sharp.
    const bool small = c.small();
    const QRectF housing = small ? QRectF(2.0, 12.0, 8.0, 8.0) : QRectF(2.6, 11.4, 7.4, 9.2);
    const double mouthX = small ? 18.0 : 17.4;

    // Magnet housing.
    {
        QLinearGradient g(0, housing.top(), 0, housing.bottom());
        g.setColorAt(0.0, QColor(120, 120, 126));
        g.setColorAt(0.4, QColor(70, 70, 76));
        g.setColorAt(1.0, QColor(28, 28, 32));
        p.setBrush(g);
        p.setPen(outlinePen(edge, line));
        p.drawRoundedRect(housing.adjusted(line / 2, line / 2, -line / 2, -line / 2), 1.2, 1.2);
    }

    // Cone.
    QPolygonF cone;
    const double h = line / 2;
    cone << QPointF(housing.right(), housing.top() + h) << QPointF(mouthX - h, small ? 4.0 + h : 4.6)
         << QPointF(mouthX - h, small ? 28.0 - h : 27.4)
         << QPointF(housing.right(), housing.bottom() - h);
    {
        QLinearGradient g(10, 5, 17, 27);
        g.setColorAt(0.0, QColor(140, 140, 146));
        g.setColorAt(0.45, QColor(72, 72, 78));
        g.setColorAt(1.0, QColor(24, 24, 28));
        p.setBrush(g);
        p.setPen(outlinePen(edge, line));
        p.drawPolygon(cone);
    }

    // Sound waves, arcs centred on the mouth of the cone.
    p.setBrush(Qt::NoBrush);
    if (small) {
        // Too small for true arcs: two bracket-like strokes through pixel centres.
        p.setPen(outlinePen(QColor(36, 36, 40), c.px(1.0)));
        const auto at = [&c](double x, double y) { return QPointF(c.px(x), c.px(y)); };
        QPolygonF inner, outer;
        inner << at(10.5, 5.5) << at(11.5, 6.5) << at(11.5, 9.5) << at(10.5, 10.5);
        outer << at(12.5, 2.5) << at(13.5, 3.5) << at(14.5, 5.0) << at(14.5, 11.0)
              << at(13.5, 12.5) << at(12.5, 13.5);
        p.drawPolyline(inner);
        p.drawPolyline(outer);
    } else {
        const QPointF mouth(mouthX, 16.0);
        p.setPen(outlinePen(QColor(36, 36, 40), c.px(2.0)));
        for (double r : {5.0, 8.8, 12.6}) {
            const double span = r < 7 ? 76.0 : 90.0;
            p.drawArc(QRectF(mouth.x() - r, mouth.y() - r, 2 * r, 2 * r), int(-span / 2 * 16),
                      int(span * 16));
        }
    }
    p.end();

    return toSixteenColours(c.image,
                            ramp({QColor(0, 0, 0), QColor(60, 60, 66), QColor(150, 150, 156),
                                  QColor(255, 255, 255)},
                                 16));
}

// Colours shared by the two yellow signs.
QList<QRgb> signPalette()
{
    QList<QRgb> pal = ramp({QColor(0, 0, 0), QColor(60, 48, 8), QColor(150, 110, 0)}, 5);
    pal += ramp({QColor(200, 150, 0), QColor(240, 180, 0), QColor(255, 204, 0),
                 QColor(255, 228, 80), QColor(255, 246, 190)},
                11);
    return pal;
}

// "Repeat" button: a black exclamation mark on a yellow disc.
QImage drawExclamation(int size)
{
    Canvas c(size);
    QPainter p(&c.image);
    beginIcon(p, c);

    {
        QRadialGradient g(QPointF(16, 16), 15.0, QPointF(11.0, 9.5));
        g.setColorAt(0.0, QColor(255, 244, 170));
        g.setColorAt(0.45, QColor(255, 212, 20));
        g.setColorAt(1.0, QColor(236, 170, 0));
        p.setBrush(g);
        p.setPen(outlinePen(c.small() ? QColor(160, 112, 0) : QColor(120, 84, 0), c.px(1.0)));
        // Outer edge of the outline, in pixels from the centre.
        const double outer = c.small() ? 8.0 : 15.6;
        const double r = c.px(outer) - c.px(0.5);
        p.drawEllipse(QPointF(16, 16), r, r);
    }

    // The mark: a bar narrowing downwards with a round top, and a dot.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    if (c.small()) {
        // Two pixels wide, on whole pixels.
        p.drawRoundedRect(QRectF(14, 6, 4, 13.2), 1.0, 1.0);
        p.drawRect(QRectF(14, 22, 4, 4));
    } else {
        QPainterPath bar;
        bar.moveTo(13.3, 8.4);
        bar.arcTo(QRectF(13.3, 5.7, 5.4, 5.4), 180, -180);
        bar.lineTo(17.5, 19.6);
        bar.quadTo(16, 20.6, 14.5, 19.6);
        bar.closeSubpath();
        p.drawPath(bar);
        p.drawEllipse(QPointF(16, 24.3), 2.5, 2.5);
    }
    p.end();

    return toSixteenColours(c.image, signPalette());
}

// "Next" button: a black right arrow on a yellow diamond sign.
QImage drawNextSign(int size)
{
    Canvas c(size);
    QPainter p(&c.image);
    beginIcon(p, c);

    {
        p.save();
        p.translate(16, 16);
        p.rotate(45);
        QLinearGradient g(-11, -11, 11, 11);
        g.setColorAt(0.0, QColor(255, 240, 140));
        g.setColorAt(0.4, QColor(255, 210, 10));
        g.setColorAt(1.0, QColor(238, 172, 0));
        p.setBrush(g);
        if (c.small()) {
            // Sharp corners: a rounded tip smears into a blob at this size.
            p.setPen(outlinePen(QColor(36, 36, 36), c.px(1.0)));
            QPen pen = p.pen();
            pen.setJoinStyle(Qt::MiterJoin);
            p.setPen(pen);
            const double h = 10.25;
            p.drawRect(QRectF(-h, -h, 2 * h, 2 * h));
        } else {
            p.setPen(outlinePen(QColor(36, 36, 36), c.px(1.3)));
            const double h = 10.6;
            p.drawRoundedRect(QRectF(-h, -h, 2 * h, 2 * h), 2.2, 2.2);
        }
        p.restore();
    }

    QPolygonF arrow;
    if (c.small()) {
        // Shaft two pixels thick and a 45-degree head, on whole pixels.
        arrow << QPointF(8, 14) << QPointF(16, 14) << QPointF(16, 8) << QPointF(24, 16)
              << QPointF(16, 24) << QPointF(16, 18) << QPointF(8, 18);
        p.setPen(Qt::NoPen);
    } else {
        arrow << QPointF(7.6, 13.6) << QPointF(15.4, 13.6) << QPointF(15.4, 9.0)
              << QPointF(23.6, 16.0) << QPointF(15.4, 23.0) << QPointF(15.4, 18.4)
              << QPointF(7.6, 18.4);
        p.setPen(outlinePen(QColor(0, 0, 0), c.px(0.4)));
    }
    p.setBrush(QColor(0, 0, 0));
    p.drawPolygon(arrow);
    p.end();

    return toSixteenColours(c.image, signPalette());
}

// ---------------------------------------------------------------------------
// Logos

QFont logoFont(double pixelSize, int weight)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(int(pixelSize));
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QImage whiteCanvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Text outline centred on `centre`, measured on the glyphs' real ink.
QPainterPath centredText(const QString &text, const QFont &font, QPointF centre)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    path.translate(centre - ink.center());
    return path;
}

// Console logo: a navy ticket with an amber "Q" and a tear-off stub.
QImage drawConsoleLogo()
{
    QImage img = whiteCanvas(95, 66);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);

    const QRectF ticket(21.0, 6.0, 71.0, 53.0);
    const double stubX = 69.0;   // perforation line
    const double notch = 4.6;    // notch radius at the perforation

    QPainterPath shape;
    shape.addRoundedRect(ticket, 7.0, 7.0);
    QPainterPath cuts;
    cuts.addEllipse(QPointF(stubX, ticket.top()), notch, notch);
    cuts.addEllipse(QPointF(stubX, ticket.bottom()), notch, notch);
    shape = shape.subtracted(cuts);

    // Soft shadow below and to the right.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 51, 102, 40));
    p.drawPath(shape.translated(1.5, 2.0));

    QLinearGradient g(ticket.topLeft(), ticket.bottomLeft());
    g.setColorAt(0.0, QColor(18, 78, 140));
    g.setColorAt(1.0, kNavy);
    p.setBrush(g);
    p.drawPath(shape);

    // Perforation between the notches.
    QPen dots(QColor(255, 255, 255, 150), 1.4);
    dots.setCapStyle(Qt::RoundCap);
    dots.setDashPattern({0.01, 2.6});
    p.setPen(dots);
    p.drawLine(QPointF(stubX, ticket.top() + notch + 2.4),
               QPointF(stubX, ticket.bottom() - notch - 2.0));

    // Big amber Q on the main part.
    p.setPen(Qt::NoPen);
    p.setBrush(kAmber);
    p.drawPath(centredText(QStringLiteral("Q"), logoFont(44, QFont::Black),
                           QPointF((ticket.left() + stubX) / 2.0, ticket.center().y() + 0.5)));

    // Ticket number on the stub, reading upwards.
    p.save();
    p.translate((stubX + ticket.right()) / 2.0, ticket.center().y());
    p.rotate(-90);
    p.setBrush(Qt::white);
    p.drawPath(centredText(QStringLiteral("042"), logoFont(14, QFont::Bold), QPointF(0, 0)));
    p.restore();
    p.end();

    // The blank label over the corner must see nothing but white.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 17; ++x)
            img.setPixel(x, y, qRgb(255, 255, 255));

    return img.convertToFormat(QImage::Format_RGB888);
}

// Panel logo: the word mark in navy with an amber underline.
QImage drawPanelLogo()
{
    QImage img = whiteCanvas(149, 39);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    const QFont font = logoFont(30, QFont::Bold);
    QPainterPath word = centredText(QStringLiteral("Quorvel"), font, QPointF(74.5, 17.0));
    const QRectF ink = word.boundingRect();

    p.setPen(Qt::NoPen);
    p.setBrush(kNavy);
    p.drawPath(word);

    // Amber accent: a rounded bar under the word, stopping short of the "Q" tail.
    p.setBrush(kAmber);
    p.drawRoundedRect(QRectF(ink.left() + 24.0, ink.bottom() + 2.0, ink.right() - ink.left() - 24.0, 3.6),
                      1.8, 1.8);
    p.end();

    return img.convertToFormat(QImage::Format_RGB888);
}

// ---------------------------------------------------------------------------

bool save(const QImage &img, const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    QImageWriter writer(path, "png");
    if (!writer.write(img)) {
        std::fprintf(stderr, "make_pictures: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(writer.errorString()));
        return false;
    }
    std::printf("%-18s %dx%d\n", qPrintable(name), img.width(), img.height());
    return true;
}

} // namespace quorvel::tools

int main(int argc, char *argv[])
{
    using namespace quorvel::tools;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures <output-folder>\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        std::fprintf(stderr, "make_pictures: cannot create %s\n", argv[1]);
        return 1;
    }

    struct Job {
        const char *name;
        std::function<QImage()> draw;
    };
    const Job jobs[] = {
        {"bell-32.png", [] { return drawBell(32); }},
        {"bell-16.png", [] { return drawBell(16); }},
        {"bell-128.png", [] { return drawBell(128); }},
        {"chamar-32.png", [] { return drawLoudspeaker(32); }},
        {"chamar-16.png", [] { return drawLoudspeaker(16); }},
        {"repetir-32.png", [] { return drawExclamation(32); }},
        {"repetir-16.png", [] { return drawExclamation(16); }},
        {"proximo-32.png", [] { return drawNextSign(32); }},
        {"proximo-16.png", [] { return drawNextSign(16); }},
        {"console-logo.png", drawConsoleLogo},
        {"panel-logo.png", drawPanelLogo},
    };

    bool ok = true;
    for (const Job &job : jobs)
        ok = save(job.draw(), dir, QString::fromLatin1(job.name)) && ok;
    return ok ? 0 : 1;
}
