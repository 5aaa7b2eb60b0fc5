#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>

#include <optional>

// Reading the JSON of the room's messages, all of which may come from anyone on the network.
namespace quorvel {

std::optional<QJsonObject> parseJsonObject(const QByteArray &payload);
// A JSON number that is a whole number within [lowest, highest].
std::optional<qint64> wholeNumber(const QJsonValue &value, double lowest, double highest);
// ISO 8601 with its UTC offset: a time without one means a different instant on each PC.
std::optional<QDateTime> parseMessageTime(const QJsonValue &value);

// A message's "v": absent means 1, the version written before messages carried one.
enum class MessageVersion { Readable, Bad, Newer };
MessageVersion messageVersion(const QJsonObject &object, int newestReadable);

} // namespace quorvel
