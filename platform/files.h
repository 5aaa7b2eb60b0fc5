#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace quorvel {

// True only for an existing plain file: a folder, a hidden file or a device of that name
// does not count.
bool isNormalFile(const QString &path);

// Looks for `name` in `folder`, exactly first and then without regard to case; returns the
// path of the normal file found, or the empty text.
QString findNormalFile(const QString &folder, const QString &name);

// Appends `line` and CR LF to the file, creating it when missing; opened, written and closed
// here. Returns the empty text on success, or the system's reason for the failure in Portuguese.
QString appendLine(const QString &path, const QByteArray &line);

// Reads a picture by its content (whatever its extension says), decoded at no more than
// `maxSize` pixels whatever size the file declares. A null image when it cannot be read.
QImage loadPicture(const QString &path, QSize maxSize);

} // namespace quorvel
