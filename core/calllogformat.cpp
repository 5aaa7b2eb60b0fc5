/*
 * Writes and reads the log's "hh:mm:ss|ticket" lines. parseLine accepts only text in the exact
 * shape that line produces, so the day summary can count anything else as unrecognised.
 */
#include "calllogformat.h"

#include "core/ticket.h"

namespace quorvel::calllog {

namespace {

constexpr char separator = '|';
const QString timeFormat = QStringLiteral("HH:mm:ss");

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number written in two ASCII digits at `at`, or -1.
int twoDigits(QByteArrayView text, qsizetype at)
{
    // Callers pass offsets 0, 3 and 6, which always fall inside a line already checked to be
    // longer than nine bytes.
    if (!isDigit(text[at]) || !isDigit(text[at + 1]))
        return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

} // namespace

QString fileName(QDate day)
{
    return QStringLiteral("QUORVEL_LOG_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".TXT");
}

QByteArray line(QTime time, const QString &ticket)
{
    return time.toString(timeFormat).toLatin1() + separator + ticket.toLatin1();
}

std::optional<Call> parseLine(QByteArrayView line)
{
    constexpr qsizetype ticketAt = 9;
    // The first nine bytes must be the time and the separator, followed by one to ticketLength
    // ticket bytes; "08:05:09|42" passes this check.
    if (line.size() <= ticketAt || line.size() > ticketAt + ticketLength || line[2] != ':' || line[5] != ':'
        || line[8] != separator)
        return std::nullopt;
    const int hours = twoDigits(line, 0);
    const int minutes = twoDigits(line, 3);
    const int seconds = twoDigits(line, 6);
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59)
        return std::nullopt;
    const QByteArrayView ticket = line.sliced(ticketAt);
    // Only ASCII digits count, so a sign or a blank in the ticket rejects the line.
    if (!std::all_of(ticket.begin(), ticket.end(), isDigit))
        return std::nullopt;
    return Call{QTime(hours, minutes, seconds), ticket.toByteArray()};
}

} // namespace quorvel::calllog
