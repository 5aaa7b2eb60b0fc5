#include "appinfo.h"

#include "version.h"

#include <QCoreApplication>

namespace quorvel {

Version applicationVersion()
{
    return {version::major, version::minor, version::revision};
}

QIcon applicationIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/pictures/bell-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/pictures/bell-16.png"), QSize(16, 16));
    return icon;
}

QString executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace quorvel
