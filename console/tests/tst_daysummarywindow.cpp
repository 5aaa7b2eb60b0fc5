/*
 * Tests the day summary window and summarizeLogFile. Each log is written into a QTemporaryDir with
 * CRLF line ends and opened through openDaySummary or showSummary. Results are checked through
 * object names (frmResumo, picGrafico, cmdCopiar, cmdFechar), the labels that are currently
 * visible, the clipboard text and the chart's pixels. The cases cover paths that are not readable
 * files, a normal day, a missing log, bar proportions, closing a non-modal window, and reuse of
 * one open window.
 */
#include "calllines.h"
#include "console/daysummarywindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using quorvel::callLines;
using quorvel::DaySummary;
using quorvel::summarize;
using quorvel::DaySummaryWindow;
using quorvel::noCallsMessage;
using quorvel::openDaySummary;
using quorvel::summarizeLogFile;

// The "Resumo do Dia" window over a log file: what it shows, copies and draws.
class DaySummaryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void noLogIsNoCalls_data();
    void noLogIsNoCalls();
    void copyPutsTextOnClipboard();
    void missingLogShowsMessage();
    void chartBarsFollowCounts();
    void windowDoesNotBlockAndGoesAway_data();
    void windowDoesNotBlockAndGoesAway();
    void openingAgainRereadsSameWindow();
};

namespace {

const QDate day(2026, 3, 14);
// barHeights compares pixels with these two colours exactly, so a chart drawn in another shade or
// with blended edges would give no bars.
const QColor navy(0, 51, 102);
const QColor amber(255, 204, 0);

// A short write counts as failure, so QVERIFY catches a log that was only partly written.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// Hidden labels are skipped, so the no-calls message and the statistics labels can share one
// window and only the shown set is compared.
QStringList visibleLabels(const QWidget &window)
{
    QStringList texts;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts;
}

// The tops of the chart's bars, left to right, as heights above the amber base line.
QList<int> barHeights(const QImage &chart)
{
    // The lowest amber pixel in the middle column marks the base line. Scanning from the bottom up
    // stops at the first one found.
    int base = -1;
    for (int y = chart.height() - 1; y >= 0 && base < 0; --y) {
        if (chart.pixelColor(chart.width() / 2, y) == amber)
            base = y;
    }
    QList<int> heights;
    const int row = base - 3; // clear of the base line, inside every bar
    // Each bar is counted once, at its left edge: the navy pixel on this row whose left neighbour
    // is not navy.
    for (int x = 0; x < chart.width(); ++x) {
        if (chart.pixelColor(x, row) != navy || (x > 0 && chart.pixelColor(x - 1, row) == navy))
            continue;
        // Two pixels inside the bar, so the climb stays clear of the bar's edge pixels.
        const int middle = x + 2;
        int top = row;
        // The climb stops under the first white pixel. For example, with base 200 and the last
        // non-white row at 120, the height is 80.
        while (top > 0 && chart.pixelColor(middle, top - 1) != Qt::white)
            --top;
        heights << base - top;
    }
    return heights;
}

} // namespace

// Three kinds of path that exist or not but are no readable log. The pipe row is left out on
// Windows.
void DaySummaryWindowTest::noLogIsNoCalls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder by that name") << "folder";
#ifndef Q_OS_WIN // Windows has no named pipes among a folder's files
    QTest::newRow("a pipe by that name") << "pipe";
#endif
}

void DaySummaryWindowTest::noLogIsNoCalls()
{
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath("QUORVEL_LOG_20260314.TXT");
    if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
#ifndef Q_OS_WIN
    if (kind == "pipe")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0); // opening it to read would wait forever
#endif
    // Each kind must give an empty summary. In the pipe case, a call that opened the file would
    // hang the test instead of failing it.
    const DaySummary summary = summarizeLogFile(path);
    QCOMPARE(summary.calls, 0);
    QCOMPARE(summary.unrecognisedLines, 0);
    QVERIFY(!summary.first.isValid());
}

void DaySummaryWindowTest::copyPutsTextOnClipboard()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("QUORVEL_LOG_20260314.TXT");
    // The third line has a one-digit number and still counts. The gaps from 08:05:09 to 09:01:00
    // total 3351 s over 2 intervals, which is 1675.5 s. That rounds to the "27 min 56 s" shown.
    QVERIFY(writeFile(path, "08:05:09|0041\r\n08:20:00|0042\r\n09:01:00|7\r\n"));
    // Pre-filling the clipboard proves that the click replaced its text.
    QGuiApplication::clipboard()->setText("antes");

    QPointer<DaySummaryWindow> window = openDaySummary(path, day, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->objectName(), QStringLiteral("frmResumo"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Resumo do Dia"));
    const QStringList labels = visibleLabels(*window);
    for (const char *shown : {"Resumo do dia 14/03/2026", "Chamadas:", "3", "08:05:09", "09:01:00", "27 min 56 s"})
        QVERIFY2(labels.contains(QString::fromUtf8(shown)), shown);
    // When there are calls, the no-calls message must not be among the visible labels.
    QVERIFY(!labels.contains(noCallsMessage));
    QVERIFY(window->findChild<QWidget *>("picGrafico")->isVisible());

    auto *copy = window->findChild<QPushButton *>("cmdCopiar");
    QVERIFY(copy);
    QTest::mouseClick(copy, Qt::LeftButton);
    // Calls per hour come from the times: 08:05:09 and 08:20:00 give "08h: 2", and 09:01:00 gives
    // "09h: 1".
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Resumo do dia 14/03/2026\nChamadas: 3\nPrimeira chamada: 08:05:09\nÚltima chamada: 09:01:00\n"
                            "Intervalo médio: 27 min 56 s\n\nChamadas por hora:\n08h: 2\n09h: 1\n"));
    QVERIFY(window->isVisible()); // copying leaves the window open
    // The window was opened without a parent, so the test deletes it itself.
    delete window;
}

void DaySummaryWindowTest::missingLogShowsMessage()
{
    QTemporaryDir folder;
    QPointer<DaySummaryWindow> window = openDaySummary(folder.filePath("QUORVEL_LOG_20260314.TXT"), day, nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // With no log, only the heading and the message are visible; the statistics labels and the
    // chart stay hidden.
    QCOMPARE(visibleLabels(*window), (QStringList{"Resumo do dia 14/03/2026", "Nenhuma senha chamada hoje."}));
    QVERIFY(!window->findChild<QWidget *>("picGrafico")->isVisible());
    QTest::mouseClick(window->findChild<QPushButton *>("cmdCopiar"), Qt::LeftButton);
    // The copied text then holds just the heading and the message.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Resumo do dia 14/03/2026\nNenhuma senha chamada hoje.\n"));
    delete window;
}

void DaySummaryWindowTest::chartBarsFollowCounts()
{
    // 07h lies before the business hours and still gets its bar; 09h has none.
    DaySummaryWindow window;
    // Calls with counts 2, 8, 4 and 1 fall at 07h, 08h, 10h and 16h. Hours without calls draw no
    // bar, so four bars are expected.
    window.showSummary(summarize(callLines(2, 7 * 3600, 60) + callLines(8, 8 * 3600, 60) + callLines(4, 10 * 3600, 60)
                                 + callLines(1, 16 * 3600, 60)),
                       day);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<int> heights = barHeights(window.findChild<QWidget *>("picGrafico")->grab().toImage());
    QCOMPARE(heights.size(), 4);
    // Bars in proportion to their counts: 2, 8, 4 and 1 calls.
    QVERIFY2(std::abs(heights[1] - 2 * heights[2]) <= 2, qPrintable(QString::number(heights[1])));
    QVERIFY(std::abs(heights[2] - 2 * heights[0]) <= 2);
    QVERIFY(std::abs(heights[0] - 2 * heights[3]) <= 2);
    // The one-call bar must still show above the base line.
    QVERIFY(heights[3] > 0);
}

void DaySummaryWindowTest::windowDoesNotBlockAndGoesAway_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Fechar") << "cmdFechar";
    QTest::newRow("Esc") << "Esc";
}

void DaySummaryWindowTest::windowDoesNotBlockAndGoesAway()
{
    QFETCH(QString, how);
    QWidget console;
    console.show();
    // With an empty path the window still opens, parented to the console.
    QPointer<DaySummaryWindow> window = openDaySummary(QString(), day, &console);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    // No modal widget may be active, or the console would be blocked while the summary is open.
    QVERIFY(!QApplication::activeModalWidget());
    if (how == "Esc")
        QTest::keyClick(window, Qt::Key_Escape);
    else
        QTest::mouseClick(window->findChild<QPushButton *>(how), Qt::LeftButton);
    // Polled, because the window is destroyed only once events run after it closes.
    QTRY_VERIFY(window.isNull());
    QVERIFY(console.isVisible());
}

void DaySummaryWindowTest::openingAgainRereadsSameWindow()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("QUORVEL_LOG_20260314.TXT");
    QVERIFY(writeFile(path, "08:05:09|1\r\n"));
    QWidget console;
    console.show();
    DaySummaryWindow *first = openDaySummary(path, day, &console);
    QVERIFY(QTest::qWaitForWindowExposed(first));
    QVERIFY(writeFile(path, "08:05:09|1\r\n08:06:00|2\r\n"));

    DaySummaryWindow *second = openDaySummary(path, day, &console);
    // While the first window is open, a second call returns that same window and rereads the file.
    QCOMPARE(second, first);
    // text() is up to date right after the call, while the labels follow later.
    QVERIFY(second->text().contains("Chamadas: 2\n"));
    // The new average interval is 08:05:09 to 08:06:00, which is 51 s over one gap.
    QTRY_VERIFY(visibleLabels(*second).contains("51 s")); // new rows show once events run

    // Once closed, the next one is a new window.
    QPointer<DaySummaryWindow> closed = first;
    first->close();
    DaySummaryWindow *third = openDaySummary(path, day, &console);
    // After close, the next call makes a new window, and the old one is deleted once events run.
    QVERIFY(third != closed);
    QTRY_VERIFY(closed.isNull());
    QVERIFY(third->isVisible());
}

QTEST_MAIN(DaySummaryWindowTest)
#include "tst_daysummarywindow.moc"
