/*
 * Turns untrusted message bytes and JSON values into checked results: an object, a whole number
 * within a range, a time that carries a UTC offset, and a verdict on the message's "v". Each
 * function answers empty or Bad rather than guessing, so its callers can refuse the whole message.
 */
#include "messagejson.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace quorvel {

std::optional<QJsonObject> parseJsonObject(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<qint64> wholeNumber(const QJsonValue &value, double lowest, double highest)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The range is checked before the cast, so a huge value such as 1e300 never reaches qint64.
    // floor(number) != number refuses fractions such as 2.5.
    if (number < lowest || number > highest || std::floor(number) != number)
        return std::nullopt;
    return qint64(number);
}

std::optional<QDateTime> parseMessageTime(const QJsonValue &value)
{
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODate);
    // A non-string value becomes an empty string and so an invalid time. Text without an offset
    // parses as local time and is refused.
    if (!time.isValid() || (time.timeSpec() != Qt::OffsetFromUTC && time.timeSpec() != Qt::UTC))
        return std::nullopt;
    return time;
}

MessageVersion messageVersion(const QJsonObject &object, int newestReadable)
{
    const QJsonValue value = object.value(QStringLiteral("v"));
    if (value.isUndefined())
        return MessageVersion::Readable;
    const auto version = wholeNumber(value, 1, std::numeric_limits<int>::max());
    if (!version)
        return MessageVersion::Bad;
    // A "v" of 0, a negative or fractional one, or a string is Bad. With newestReadable 1, a "v"
    // of 2 is Newer.
    return *version > newestReadable ? MessageVersion::Newer : MessageVersion::Readable;
}

} // namespace quorvel
