#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

// The day's call log, as written by the console and read back by the day summary: one file a
// day, one "hh:mm:ss|ticket" line a call.
namespace quorvel::calllog {

// "QUORVEL_LOG_" and the day as YYYYMMDD, ".TXT".
QString fileName(QDate day);

// A call's line, without its line end: the time on the 24-hour clock, "|" and the ticket as
// called, leading zeros kept.
QByteArray line(QTime time, const QString &ticket);

struct Call {
    QTime time;
    QByteArray ticket;
};

// The call a line records (without its line end); nothing for any other text.
std::optional<Call> parseLine(QByteArrayView line);

} // namespace quorvel::calllog
