/*
 * Checks the file log the console keeps through callLog(): one CRLF-ended line per call, in a file
 * named by the day, appended in call order, and held in memory when a write fails. Failures are
 * caused by putting a folder where the day's file should be, or by making the log folder refuse
 * writes. Each failure case expects the call itself to finish normally, one message per run of
 * failures that arrives after the call, all held lines written in order once writing works again,
 * and a report of unwritten lines when the console closes. The day summary is checked to count
 * unwritten calls too.
 */
#include "console/calllog.h"
#include "consolefixture.h"
#include "console/daysummarywindow.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

using quorvel::ConsoleFixture;

class CallLogTest : public QObject {
    Q_OBJECT
private slots:
    void lineAndFileName_data();
    void lineAndFileName();
    void callsAppendInOrder();
    void failedWriteLosesNothing();
    void readOnlyFolderMidRun();
    void linesKeepTheirOwnDay();
    void closingReportsUnwrittenLines();
};

namespace {

// Reads a whole file, giving an empty array when it cannot be opened, so a missing file compares
// as empty.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#ifndef Q_OS_WIN
// Makes the folder and what it holds refuse writes, or take them again. Root writes through
// permission bits, so for root the folder and its files are made immutable instead.
bool setWritable(const QString &folder, bool writable)
{
    // For other users only the folder's own permission bits change: owner read and execute, with
    // owner write added back when writable is true.
    if (geteuid() != 0)
        return QFile::setPermissions(folder, writable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      : QFile::ReadOwner | QFile::ExeOwner);
    // Files are listed before chattr runs, so the day's file is made immutable along with the
    // folder. A nonzero exit, including chattr failing to start, returns false.
    QStringList paths{folder};
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        paths << QDir(folder).filePath(name);
    return QProcess::execute(QStringLiteral("chattr"), QStringList{writable ? "-i" : "+i"} + paths) == 0;
}
#endif

} // namespace

void CallLogTest::lineAndFileName_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("ticket");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("line");
    // The file name is QUORVEL_LOG_ followed by the date as yyyyMMdd and .TXT. The line is the
    // time as HH:mm:ss, a bar, the ticket exactly as typed with its zeros kept, then CR LF.
    QTest::newRow("morning, leading zeros kept") << QDateTime(QDate(2026, 3, 14), QTime(8, 5, 9)) << "0041"
                                                 << "QUORVEL_LOG_20260314.TXT" << QByteArray("08:05:09|0041\r\n");
    QTest::newRow("evening, 24-hour clock") << QDateTime(QDate(2026, 12, 1), QTime(21, 30, 0)) << "7"
                                            << "QUORVEL_LOG_20261201.TXT" << QByteArray("21:30:00|7\r\n");
    // A call at 00:00:00 goes to the new day's file.
    QTest::newRow("midnight goes to the new day") << QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0)) << "12"
                                                  << "QUORVEL_LOG_20270101.TXT" << QByteArray("00:00:00|12\r\n");
    QTest::newRow("last second of the day") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)) << "9999"
                                            << "QUORVEL_LOG_20261231.TXT" << QByteArray("23:59:59|9999\r\n");
}

void CallLogTest::lineAndFileName()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, ticket);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, line);
    ConsoleFixture f;
    f.clock.time = time;
    f.call(ticket);
    // A single call leaves exactly one file in the folder.
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files), QStringList{fileName});
    QCOMPARE(contents(f.folder.filePath(fileName)), line);
}

void CallLogTest::callsAppendInOrder()
{
    ConsoleFixture f;
    const QString path = f.console->callLog().pathFor(f.clock.time.date());
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    // A line already in today's file must survive: the log appends and never overwrites.
    existing.write("07:00:00|1\r\n");
    existing.close();

    f.call(QStringLiteral("0041"));
    f.button("cmdProximo")->click();
    f.button("cmdRepetir")->click();  // no line
    f.button("cmdChamar")->click();   // refused: already the current call
    // 61 seconds after 08:05:09 gives the 08:06:10 of the last line.
    f.clock.time = f.clock.time.addSecs(61);
    f.call(QStringLiteral("7"));
    // Expected: the existing line, 0041 as called, 42 from Próximo, nothing from Repetir or the
    // refused Chamar, and then 7 with the later time.
    QCOMPARE(contents(path), QByteArray("07:00:00|1\r\n08:05:09|0041\r\n08:05:09|42\r\n08:06:10|7\r\n"));
}

void CallLogTest::failedWriteLosesNothing()
{
    ConsoleFixture f;
    const QString path = f.console->callLog().pathFor(f.clock.time.date());
    // Opening the day's file for writing fails while a directory has its name.
    QVERIFY(QDir().mkpath(path)); // a folder where the day's file should be

    f.call(QStringLiteral("1"));
    QCOMPARE(f.panel().txtSenha->text(), QStringLiteral("1"));
    QCOMPARE(f.sound.played, QList<int>{101});
    QVERIFY(f.field()->hasFocus());
    QVERIFY2(f.dialogs.messages.isEmpty(), "the attendant is told after the call, not in its middle");
    // QTRY_COMPARE runs the event loop until the message comes, since it is only given once the
    // call has ended.
    QTRY_COMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages.first().text.contains(path));
    QVERIFY(f.dialogs.messages.first().text.contains(QStringLiteral("existe uma pasta com esse nome")));

    f.call(QStringLiteral("2"));
    // Gives a second message time to arrive, if one were queued, before the count is checked.
    QTest::qWait(20);
    QCOMPARE(f.dialogs.messages.size(), 1); // once per run of failures
    // Both calls' lines are held, unwritten.
    QCOMPARE(f.console->callLog().unwrittenCount(), 2);

    // The day summary counts them all the same.
    TRIGGER(f, "resumo1");
    auto *summary = f.console->findChild<quorvel::DaySummaryWindow *>();
    QVERIFY(summary);
    QVERIFY2(summary->text().contains(QStringLiteral("Chamadas: 2\n")), qPrintable(summary->text()));
    QVERIFY(summary->text().contains(QStringLiteral("Chamadas aguardando gravação no registro: 2\n")));
    summary->close();

    // With the folder gone, call 3 writes the two held lines first and then its own, in call
    // order.
    QVERIFY(QDir(path).removeRecursively());
    f.call(QStringLiteral("3"));
    QCOMPARE(contents(path), QByteArray("08:05:09|1\r\n08:05:09|2\r\n08:05:09|3\r\n"));
    QCOMPARE(f.console->callLog().unwrittenCount(), 0);

    // A new run of failures is told again.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path));
    f.call(QStringLiteral("4"));
    QTRY_COMPARE(f.dialogs.messages.size(), 2);
}

void CallLogTest::readOnlyFolderMidRun()
{
#ifdef Q_OS_WIN
    QSKIP("Windows ignores a folder's read-only attribute: nothing here can make it refuse writes");
#else
    ConsoleFixture f;
    const QString path = f.console->callLog().pathFor(f.clock.time.date());
    // Two calls first, so the day's file exists before the folder stops taking writes.
    f.call(QStringLiteral("1"));
    f.call(QStringLiteral("2"));
    if (!setWritable(f.folder.path(), false))
        QSKIP("this file system cannot make the folder read-only");
    // The guard makes the folder writable again when the test leaves by any path, so QTemporaryDir
    // can remove it.
    auto writableAgain = qScopeGuard([&] { setWritable(f.folder.path(), true); }); // even when a check fails
    for (const char *ticket : {"3", "4", "5"})
        f.call(QString::fromLatin1(ticket));
    // Three failed calls still give only one message.
    QTRY_COMPARE(f.dialogs.messages.size(), 1);
    QTest::qWait(20);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(setWritable(f.folder.path(), true));
    f.call(QStringLiteral("6"));
    // Call 6 writes the held 3, 4 and 5 ahead of its own line.
    QCOMPARE(contents(path), QByteArray("08:05:09|1\r\n08:05:09|2\r\n08:05:09|3\r\n08:05:09|4\r\n08:05:09|5\r\n08:05:09|6\r\n"));
    // Every call chimed, whether its line was written or not.
    QCOMPARE(f.sound.played.size(), 6);
#endif
}

void CallLogTest::linesKeepTheirOwnDay()
{
    ConsoleFixture f;
    // Two seconds before midnight, with the first day's file blocked by a folder.
    f.clock.time = QDateTime(QDate(2026, 5, 1), QTime(23, 59, 58));
    const QString firstDay = f.console->callLog().pathFor(f.clock.time.date());
    QVERIFY(QDir().mkpath(firstDay));
    f.call(QStringLiteral("1"));
    f.clock.time = QDateTime(QDate(2026, 5, 2), QTime(0, 0, 1));
    const QString secondDay = f.console->callLog().pathFor(f.clock.time.date());
    f.call(QStringLiteral("2"));
    QVERIFY2(!QFile::exists(secondDay), "a later line never overtakes an unwritten one");

    QVERIFY(QDir(firstDay).removeRecursively());
    f.call(QStringLiteral("3"));
    QCOMPARE(contents(firstDay), QByteArray("23:59:58|1\r\n"));
    QCOMPARE(contents(secondDay), QByteArray("00:00:01|2\r\n00:00:01|3\r\n"));
}

void CallLogTest::closingReportsUnwrittenLines()
{
    ConsoleFixture f;
    const QString path = f.console->callLog().pathFor(f.clock.time.date());
    QVERIFY(QDir().mkpath(path));
    f.call(QStringLiteral("1"));
    f.call(QStringLiteral("2"));
    QTRY_COMPARE(f.dialogs.messages.size(), 1);
    // Closing gives the report at once; it is checked without waiting.
    f.console->close();
    QCOMPARE(f.dialogs.messages.size(), 2);
    const QString report = f.dialogs.messages.last().text;
    QVERIFY2(report.startsWith(QStringLiteral("2 linhas do registro de chamadas não puderam ser gravadas")), qPrintable(report));
    // The report lists the held lines joined by LF, without the CR used in the file.
    QVERIFY(report.contains(QStringLiteral("08:05:09|1\n08:05:09|2")));
}

QTEST_MAIN(CallLogTest)
#include "tst_calllog.moc"
