/*
 * Names the program's version, icon and folders. The data folder comes from a --pasta value when
 * one is given, else the executable's own folder, else ~/Quorvel for an executable under /usr.
 * dataFolder only gathers this run's inputs for dataFolderFor, which can be called with any
 * inputs.
 */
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

QString argumentValue(const QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    // indexOf takes the first match, and value() yields an empty text past the end: {"quorvel",
    // "--pasta"} gives at 1 and an empty result.
    return at >= 0 ? arguments.value(at + 1) : QString();
}

DataFolderPlace dataFolderPlaceOf(const QString &executableFolder)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(executableFolder)
    return DataFolderPlace::BesideExecutable;
#else
    // The path is cleaned first, so "/usr/bin/../../opt" counts as "/opt"; "/usr/bin" gives
    // UserHome, while "/usr" alone does not match.
    return QDir::cleanPath(executableFolder).startsWith(QStringLiteral("/usr/")) ? DataFolderPlace::UserHome
                                                                                 : DataFolderPlace::BesideExecutable;
#endif
}

QString dataFolderFor(const QStringList &arguments, DataFolderPlace place, const QString &executableFolder,
                      const QString &homeFolder)
{
    const QString given = argumentValue(arguments, dataFolderArgument);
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
    return dataFolderFor(QCoreApplication::arguments(), dataFolderPlaceOf(executableFolder()), executableFolder(),
                         QDir::homePath());
}

QString serverRoomsFolder()
{
    // Only the UserHome place names the packaged rooms folder, and Windows never reaches it.
    return dataFolderPlaceOf(executableFolder()) == DataFolderPlace::UserHome ? QStringLiteral("/var/lib/quorvel")
                                                                               : QString();
}

} // namespace quorvel
