#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The bytes of a resource embedded in the executable, by type name and numeric id
// ("WAVE", 101). Empty when there is no such resource.
QByteArray resourceBytes(const QString &type, int id);

} // namespace quorvel
