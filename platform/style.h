#pragma once

#include <QColor>
#include <QFont>

// The look the two windows share, and the day summary with them.
namespace quorvel::style {

// The program's own colours: calls in amber on navy.
inline const QColor navy{0, 51, 102};
inline const QColor amber{255, 204, 0};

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
