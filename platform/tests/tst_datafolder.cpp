#include "platform/appinfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

Q_DECLARE_METATYPE(quorvel::DataFolderPlace)

// Where the program's data goes: beside the executable in a portable folder or a developer's
// build, ~/Quorvel when installed under /usr by the Debian package, and the folder after
// --pasta in either.
class DataFolderTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home/maria")));
    }

    void place_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<DataFolderPlace>("place");
        QTest::addColumn<QString>("expected"); // relative to the test's root

        const QStringList none{QStringLiteral("quorvel")};
        const QStringList given{QStringLiteral("quorvel"), QStringLiteral("--fila"), QStringLiteral("--pasta"),
                                QStringLiteral("var/lib/quorvel/recepcao/")};
        QTest::newRow("portable: beside the executable") << none << DataFolderPlace::BesideExecutable
                                                          << QStringLiteral("usr/bin");
        QTest::newRow("packaged: the user's Quorvel") << none << DataFolderPlace::UserHome
                                                       << QStringLiteral("home/maria/Quorvel");
        QTest::newRow("portable with --pasta") << given << DataFolderPlace::BesideExecutable
                                               << QStringLiteral("var/lib/quorvel/recepcao");
        QTest::newRow("packaged with --pasta") << given << DataFolderPlace::UserHome
                                               << QStringLiteral("var/lib/quorvel/recepcao");
        // The value is missing: as if nothing were given, rather than the current folder.
        QTest::newRow("--pasta last, without a folder")
            << QStringList{QStringLiteral("quorvel"), QStringLiteral("--pasta")} << DataFolderPlace::UserHome
            << QStringLiteral("home/maria/Quorvel");
    }
    void place()
    {
        QFETCH(QStringList, arguments);
        QFETCH(DataFolderPlace, place);
        QFETCH(QString, expected);
        // A relative --pasta is taken from the current folder, as a shell user means it.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        const QString folder = dataFolderFor(arguments, place, path("usr/bin"), path("home/maria"));
        QCOMPARE(folder, path(expected));
    }

    // The user's folder is made on first use, and one already there keeps what it holds (the
    // office's LOGO.JPG, the day's logs).
    void userFolderMadeOnceAndKept()
    {
        const QString folder = dataFolderFor({}, DataFolderPlace::UserHome, path("usr/bin"), path("home/maria"));
        QVERIFY(QFileInfo(folder).isDir());
        QFile logo(folder + QStringLiteral("/LOGO.JPG"));
        QVERIFY(logo.open(QIODevice::WriteOnly));
        logo.close();
        QCOMPARE(dataFolderFor({}, DataFolderPlace::UserHome, path("usr/bin"), path("home/maria")), folder);
        QVERIFY(logo.exists());
        // A portable build never makes one.
        QVERIFY(QDir(path("home/maria/Quorvel")).removeRecursively());
        dataFolderFor({}, DataFolderPlace::BesideExecutable, path("usr/bin"), path("home/maria"));
        QVERIFY(!QFileInfo::exists(path("home/maria/Quorvel")));
    }

    // A home where the folder cannot be made (a file of that name): the path still comes back,
    // so the program starts and says, as in any read-only folder, that the log is not written.
    void userFolderThatCannotBeMade()
    {
        QFile blocker(path("home/maria/Quorvel"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QCOMPARE(dataFolderFor({}, DataFolderPlace::UserHome, path("usr/bin"), path("home/maria")),
                 path("home/maria/Quorvel"));
    }

    // Installed under /usr, by the package, the data goes to the user's home; run from anywhere
    // else (a developer's build, a portable folder), beside the executable, as before.
    void placeOfAnExecutable_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<DataFolderPlace>("place");

#if defined(Q_OS_WIN)
        // On Windows the program's folder is always the office's: the installer puts it in
        // the user's own folders.
        const DataFolderPlace underUsr = DataFolderPlace::BesideExecutable;
#else
        const DataFolderPlace underUsr = DataFolderPlace::UserHome;
#endif
        QTest::newRow("the package's") << "/usr/bin" << underUsr;
        QTest::newRow("installed by hand under /usr/local") << "/usr/local/bin" << underUsr;
        QTest::newRow("a portable folder") << "/home/maria/quorvel" << DataFolderPlace::BesideExecutable;
        QTest::newRow("the keeper's old folder") << "/opt/quorvel-fila/recepcao" << DataFolderPlace::BesideExecutable;
        QTest::newRow("a folder whose name starts alike") << "/usrdata/quorvel" << DataFolderPlace::BesideExecutable;
        QTest::newRow("a way round to /usr") << "/opt/../usr/bin" << underUsr;
    }
    void placeOfAnExecutable()
    {
        QFETCH(QString, folder);
        QTEST(dataFolderPlaceOf(folder), "place");
    }

    // The tests run from the build folder: exactly the executable's folder, as before.
    void thisRunKeepsDataBesideTheExecutable()
    {
        QCOMPARE(dataFolder(), QCoreApplication::applicationDirPath());
        QCOMPARE(serverRoomsFolder(), QString());
    }

private:
    QString path(const char *relative) const { return path(QString::fromUtf8(relative)); }
    QString path(const QString &relative) const { return QDir::cleanPath(m_dir->filePath(relative)); }

    std::optional<QTemporaryDir> m_dir;
};

QTEST_GUILESS_MAIN(DataFolderTest)
#include "tst_datafolder.moc"
