#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace quorvel {

inline const QString applicationTitle = QStringLiteral("Quorvel");

struct Version {
    int major, minor, revision;
};
Version applicationVersion();

// The silver bell of both windows.
QIcon applicationIcon();

// The folder that holds the executable, without a trailing separator: the program's own
// files (Qt's translations on Windows), never its data.
QString executableFolder();

// `--pasta PASTA` on the command line names the data folder: the queue keeper's service gives
// each room's, and the manager's report may name a server's.
inline const QString dataFolderArgument = QStringLiteral("--pasta");
// The value written after the argument `name` (--pasta PASTA, --banco ARQUIVO); empty without
// one.
QString argumentValue(const QStringList &arguments, const QString &name);

// Where the data folder is when no --pasta names one.
enum class DataFolderPlace {
    // Beside the executable: the portable folder of tools/install-user.sh and of a developer's
    // build, where the office drops LOGO.JPG and QUORVEL.INI next to `quorvel`.
    BesideExecutable,
    // The user's visible ~/Quorvel, made on first use: the Debian package's executable is
    // under /usr, which the user cannot write.
    UserHome,
};
// Where an executable in `executableFolder` keeps its data: the user's home when it was
// installed system-wide under /usr (the Debian package's place), beside itself anywhere else.
DataFolderPlace dataFolderPlaceOf(const QString &executableFolder);
inline const QString userDataFolderName = QStringLiteral("Quorvel");

// The folder of the program's data, without a trailing separator: the day's logs, LOGO.JPG,
// QUORVEL.INI and the room's outbox; the keeper's database and log. Every use of it goes
// through here. A UserHome folder is made when missing; one that cannot be made is still
// returned, and the writes into it then fail as in any read-only folder.
QString dataFolderFor(const QStringList &arguments, DataFolderPlace place, const QString &executableFolder,
                      const QString &homeFolder);
// The same for this run: its arguments, its executable's place and the user's home.
QString dataFolder();

// Where the packaged room server keeps one folder per room, for the manager's report to list
// them; empty for a program that was not installed under /usr.
QString serverRoomsFolder();

} // namespace quorvel
