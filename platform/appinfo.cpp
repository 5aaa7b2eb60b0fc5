#include "appinfo.h"

#include "version.h"

#include <QCoreApplication>
#include <QDir>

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

QString dataFolderArgumentValue(const QStringList &arguments)
{
    const qsizetype at = arguments.indexOf(dataFolderArgument);
    return at >= 0 ? arguments.value(at + 1) : QString();
}

DataFolderPlace builtDataFolderPlace()
{
    return version::userFolder ? DataFolderPlace::UserHome : DataFolderPlace::BesideExecutable;
}

QString dataFolderFor(const QStringList &arguments, DataFolderPlace place, const QString &executableFolder,
                      const QString &homeFolder)
{
    const QString given = dataFolderArgumentValue(arguments);
    if (!given.isEmpty())
        return QDir::cleanPath(QDir(given).absolutePath());
    if (place == DataFolderPlace::BesideExecutable)
        return executableFolder;
    const QString folder = QDir(homeFolder).filePath(userDataFolderName);
    QDir().mkpath(folder);
    return folder;
}

QString dataFolder()
{
    return dataFolderFor(QCoreApplication::arguments(), builtDataFolderPlace(), executableFolder(), QDir::homePath());
}

QString serverRoomsFolder()
{
    return QString::fromUtf8(version::serverRoomsFolder);
}

} // namespace quorvel
