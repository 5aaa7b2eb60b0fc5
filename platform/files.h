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

// Reads a picture by its content (whatever its extension says) for a box that stretches it,
// without keeping its proportions, to at most `boxSize`. Each direction is decoded at the
// box's size, or at the file's own where that is smaller: never scaled up and down again, and
// never larger than the box whatever size the file declares. A null image when it cannot be
// read.
QImage loadStretchedPicture(const QString &path, QSize boxSize);

} // namespace quorvel
