#pragma once

#include "core/daysummary.h"

#include <QBuffer>
#include <QByteArray>
#include <QTime>

namespace quorvel {

// `count` call lines of the day's log, `step` seconds apart from `firstSecond` after midnight,
// tickets 1, 2, 3...
inline QByteArray callLines(int count, int firstSecond, int step)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QTime::fromMSecsSinceStartOfDay((firstSecond + i * step) * 1000).toString("HH:mm:ss").toLatin1() + "|"
               + QByteArray::number(i + 1) + "\r\n";
    return lines;
}

// The summary of a log holding `contents`.
inline DaySummary summarize(const QByteArray &contents)
{
    QBuffer buffer;
    buffer.setData(contents);
    buffer.open(QIODevice::ReadOnly);
    return summarizeLog(buffer);
}

} // namespace quorvel
