#pragma once

#include <QIcon>
#include <QString>

namespace quorvel {

inline const QString applicationTitle = QStringLiteral("Quorvel");

struct Version {
    int major, minor, revision;
};
Version applicationVersion();

// The silver bell of both windows.
QIcon applicationIcon();

// The folder that holds the executable, without a trailing separator.
QString executableFolder();

} // namespace quorvel
