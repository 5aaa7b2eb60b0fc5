#pragma once

#include <QColor>
#include <QFont>

// The look the two windows share, and the day summary with them.
namespace quorvel::style {

// The program's own colours: calls in amber on navy.
inline const QColor navy{0, 51, 102};
inline const QColor amber{255, 204, 0};

// What a window tells on a line of its own rather than in a box: something failed, was done,
// or deserves a look.
inline const QColor failure{192, 0, 0};
inline const QColor success{0, 110, 0};
inline const QColor warning{150, 80, 0};

// "Arial" (Liberation Sans where Arial itself is missing, with the same metrics), at
// fractional sizes as the layouts give them.
inline QFont arial(qreal points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(bold);
    font.setPointSizeF(points);
    return font;
}

inline QFont arialBold(qreal points)
{
    return arial(points, true);
}

} // namespace quorvel::style
