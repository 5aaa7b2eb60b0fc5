#include "platform/printer.h"
#include "testbroker.h"
#include "testprinter.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;
using quorvel::test::accepts;
using quorvel::test::freePort;

namespace {

const QString queue = QStringLiteral("termica");
const QByteArray ticket = QByteArray("\x1b@\x1bt\x03", 5) + QByteArray("Senha 042\n\xa0\x87\x83o") + QByteArray("\x1dV\x00", 3);

// A CUPS of the test's own on 127.0.0.1, with its configuration, spool and logs in a private
// folder, and one raw queue whose device is the test's printer. It is stopped by its process
// id when this object goes, and by the kernel if the test itself dies.
class TestCups {
public:
    ~TestCups()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(10000)) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished();
        }
    }

    bool start(int printerPort)
    {
        // The backends run as lp and read the spool.
        QFile::setPermissions(m_folder.path(), QFile::permissions(m_folder.path()) | QFile::ReadOther | QFile::ExeOther);
        const QString root = m_folder.path();
        for (const char *folder : {"etc", "spool", "cache", "state", "tmp", "log"})
            QDir(root).mkpath(QString::fromLatin1(folder));
        m_port = freePort();
        if (!write("cupsd.conf", QStringLiteral("Listen 127.0.0.1:%1\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                                    .arg(m_port))
            || !write("cups-files.conf",
                      QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                     "TempDir %1/tmp\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                     "PageLog %1/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
                                     "User lp\nGroup lp\nSystemGroup root\n")
                          .arg(root)))
            return false;
        m_process.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        m_process.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                                QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        for (int tries = 0; tries < 500 && m_process.state() == QProcess::Running && !accepts(m_port); ++tries)
            QTest::qWait(10);
        if (!accepts(m_port)) {
            qWarning().noquote() << "cupsd:" << m_process.readAll() << log();
            return false;
        }
        // Raw queues are deprecated, and still the one way for ESC/POS bytes to pass through.
        QProcess lpadmin;
        lpadmin.setProcessEnvironment(environment());
        lpadmin.setProcessChannelMode(QProcess::MergedChannels);
        lpadmin.start(QStringLiteral("/usr/sbin/lpadmin"),
                      {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                       QStringLiteral("socket://127.0.0.1:%1").arg(printerPort), QStringLiteral("-m"), QStringLiteral("raw")});
        const bool added = lpadmin.waitForFinished(30000) && lpadmin.exitCode() == 0;
        if (!added)
            qWarning().noquote() << "lpadmin:" << lpadmin.readAll();
        return added;
    }

    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString log() const
    {
        QFile file(m_folder.filePath(QStringLiteral("log/error_log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    bool write(const char *name, const QString &text)
    {
        QFile file(m_folder.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), server());
        return environment;
    }

    QTemporaryDir m_folder;
    QProcess m_process;
    int m_port = 0;
};

QString printedOn(const QString &name)
{
    PrinterSettings settings;
    settings.connection = PrinterConnection::System;
    settings.queue = name;
    const std::unique_ptr<TicketPrinter> printer = makeTicketPrinter(settings);
    QSignalSpy done(printer.get(), &TicketPrinter::done);
    printer->send(1, ticket);
    return done.wait(10000) ? done[0][1].toString() : QStringLiteral("none");
}

} // namespace

// The system's queue on Linux: a real cupsd of the test's own, its raw queue sending to a
// printer on 127.0.0.1 through CUPS's socket backend.
class CupsTest : public QObject {
    Q_OBJECT
private slots:
    void aRawQueuePassesTheTicketAsItIs();
};

void CupsTest::aRawQueuePassesTheTicketAsItIs()
{
    TestPrinter printer;
    TestCups cups;
    QVERIFY(cups.start(printer.port()));
    // Read by each thread's CUPS client when it first needs a server.
    qputenv("CUPS_SERVER", cups.server().toUtf8());

    QCOMPARE(printedOn(queue), QString());
    QTRY_VERIFY_WITH_TIMEOUT(printer.received.size() >= ticket.size(), 20000);
    QTest::qWait(200);
    QVERIFY2(printer.received == ticket, printer.received.toHex(' ').constData());
    QCOMPARE(printer.connections, 1);

    QCOMPARE(printedOn(QStringLiteral("outra")), QStringLiteral("A fila de impressão outra não existe"));
}

QTEST_GUILESS_MAIN(CupsTest)
#include "tst_cups.moc"
