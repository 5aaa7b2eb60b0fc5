#pragma once

#include <QFont>

namespace quorvel {

// The type of both windows: "Arial" bold (Liberation Sans where Arial itself is missing,
// with the same metrics), at fractional sizes as the layouts give them.
inline QFont arialBold(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

} // namespace quorvel
