/*
 * Drives the room report window over a queue file written by a fixture, and checks the table's
 * figures, the messages, which exports are enabled, the chart titles and the tab order. Each test
 * builds a fresh Report. Report writes two days of tickets into a temporary folder, can strip the
 * repeats table, and then opens and shows the window with fake dialogs and a fixed clock. Tests
 * change the window's own widgets and read the table back by row and column header. Each figure
 * checked is therefore the one the window recomputed after that change.
 */
#include "childnamed.h"
#include "fakes.h"
#include "panel/reportwindow.h"
#include "reportqueuefile.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvel;

namespace {

// Both days fall in the fixed clock's month and before its day, so both lie inside the range the
// window opens on.
const QDate monday(2026, 3, 9);
const QDate tuesday(2026, 3, 10);

DayTime at(int hour, int minute)
{
    // Builds a time of day from an hour and a minute, so waits read as differences: at(8, 10) less
    // at(8, 0) is ten minutes.
    return hour * msPerHour + minute * msPerMinute;
}

// A room's queue over two days in the clock's month, its window over it. Monday: three people
// waited 10, 40 and 10 minutes (limit 30) at counters 1, 2 and 1, one aged over 80 was never
// called, and ticket 1 was called twice. Tuesday: one ticket, at counter 3.
struct Report {
    // A file of a keeper before `repeatsRecorded`, when false: no repeats in it.
    explicit Report(bool repeatsRecorded = true)
    {
        // Monday's four tickets and Tuesday's one. The sixth field is the counter and the last
        // gives ticket 1 its one repeat; the 80+ ticket has no call time and counter 0.
        const QList<ReportDay> days{
            {monday,
             {{1, TicketKind::Normal, 1, at(8, 0), at(8, 10), 1, 1},
              {2, TicketKind::Normal, 1, at(8, 5), at(8, 45), 2, 0},
              {3, TicketKind::Preferential, 1, at(8, 20), at(8, 30), 1, 0},
              {4, TicketKind::Over80, 1, at(9, 0), std::nullopt, 0, 0}}},
            {tuesday, {{1, TicketKind::Normal, 1, at(10, 0), at(10, 5), 3, 0}}},
        };
        // A failed write stops the run at once, since every figure checked depends on these rows.
        if (!fixture::writeReportDatabase(room.database, days))
            qFatal("the queue's file was not written");
        // Stripping runs after the write and before the window opens, so the window only ever
        // reads the older layout.
        if (!repeatsRecorded)
            olderKeeper();
        window = std::make_unique<ReportWindow>(QList<ReportRoom>{room}, dialogs, clock);
        window->show();
    }

    // Drops the repeats table and sets the file's user_version to 1, so the file looks as a keeper
    // before repeats would have left it.
    void olderKeeper()
    {
        sqlite3 *db = nullptr;
        sqlite3_open(room.database.toUtf8().constData(), &db);
        sqlite3_exec(db, "DROP TABLE repeats; PRAGMA user_version = 1;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    // Finds a summary cell by its row header and its column header. Line breaks in a column header
    // are turned into spaces first, so a header drawn on two lines still matches a one-line name
    // such as "% no limite".
    QString cell(const QString &row, const QString &column) const
    {
        const QTableWidget *table = childNamed<QTableWidget>(*window, "grdResumo");
        for (int r = 0; r < table->rowCount(); ++r) {
            if (table->verticalHeaderItem(r)->text() != row)
                continue;
            for (int c = 0; c < table->columnCount(); ++c) {
                if (table->horizontalHeaderItem(c)->text().replace(u'\n', u' ') == column)
                    return table->item(r, c)->text();
            }
        }
        // A missing row or column gives a text naming both, so a failing comparison shows which
        // cell was not found.
        return QStringLiteral("(no %1 / %2)").arg(row, column);
    }
    // Row headers from top to bottom, used to see which kinds and counters have rows.
    QStringList rows() const
    {
        const QTableWidget *table = childNamed<QTableWidget>(*window, "grdResumo");
        QStringList names;
        for (int r = 0; r < table->rowCount(); ++r)
            names << table->verticalHeaderItem(r)->text();
        return names;
    }
    QString message() const
    {
        const QLabel *label = childNamed<QLabel>(*window, "lblMensagem");
        // A hidden label counts as no message, whatever text it still holds.
        return label->isVisible() ? label->text() : QString();
    }
    QPushButton *button(const char *name) const { return childNamed<QPushButton>(*window, name); }
    QDateEdit *date(const char *name) const { return childNamed<QDateEdit>(*window, name); }
    QListWidget *counters() const { return childNamed<QListWidget>(*window, "lstGuiches"); }
    // Reads a chart's title; an empty chart's title ends in "sem dados".
    QString chartTitle(const char *name) const { return childNamed<QChartView>(*window, name)->chart()->title(); }

    QTemporaryDir folder;
    // Declared after folder, so the folder exists when the room's file path is built from it. 30
    // and 15 are the limit and pause the window opens with.
    ReportRoom room{QStringLiteral("Recepção"), folder.filePath(queueStoreFileName), 30, 15};
    FakeDialogs dialogs;
    FixedClock clock; // 14/03/2026
    // Declared last, so the window is made after the dialogs and clock it is given, and destroyed
    // before them.
    std::unique_ptr<ReportWindow> window;
};

} // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheMonthUpToTodayWithTheRoomsLimits();
    void theTableShowsTheRoomEachKindAndEachCounter_data();
    void theTableShowsTheRoomEachKindAndEachCounter();
    void aChangedChoiceComputesTheFiguresAgain();
    void countersChosenNarrowTheFiguresAndStayListed();
    void aReversedRangeShowsWhyAndNoFigures();
    void aFileWithoutRepeatsSaysSo();
    void exportsWriteWhereTheDialogSaysAndTellTheOutcome_data();
    void exportsWriteWhereTheDialogSaysAndTellTheOutcome();
    void everyChoiceIsReachedWithTab();
};

void ReportWindowTest::opensOnTheMonthUpToTodayWithTheRoomsLimits()
{
    Report r;
    QCOMPARE(r.window->windowTitle(), QStringLiteral("Quorvel - Relatório da Sala"));
    // From is the first of the clock's month and To is the clock's own day.
    QCOMPARE(r.date("dtpDe")->date(), QDate(2026, 3, 1));
    QCOMPARE(r.date("dtpAte")->date(), QDate(2026, 3, 14));
    QCOMPARE(r.date("dtpDe")->displayFormat(), QStringLiteral("dd/MM/yyyy"));
    QVERIFY(r.date("dtpDe")->calendarPopup());
    QCOMPARE(childNamed<QSpinBox>(*r.window, "spnLimite")->value(), 30);
    QCOMPARE(childNamed<QSpinBox>(*r.window, "spnPausa")->value(), 15);
    QCOMPARE(childNamed<QComboBox>(*r.window, "cboSala")->currentText(), QStringLiteral("Recepção"));
    QCOMPARE(r.message(), QString());
    QVERIFY(r.button("cmdExportarCsv")->isEnabled());
    QVERIFY(r.button("cmdExportarPdf")->isEnabled());
    QVERIFY(!r.chartTitle("chtEspera").contains(QStringLiteral("sem dados")));
}

void ReportWindowTest::theTableShowsTheRoomEachKindAndEachCounter_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("shown");
    // Issued is 5 (four Monday, one Tuesday) and called is 4. Waits of 10, 40, 10 and 5 minutes
    // give a mean of 65 / 4 = 16:15 and a longest of 40:00. Three of the four within 30 make
    // 75,0%, and one repeat over four calls is 0,25.
    QTest::newRow("room issued") << "Sala" << "Emitidas" << "5";
    QTest::newRow("room called") << "Sala" << "Chamadas" << "4";
    QTest::newRow("room never called") << "Sala" << "Não chamadas" << "1";
    QTest::newRow("room TME") << "Sala" << "TME" << "16:15";
    QTest::newRow("room longest") << "Sala" << "Máxima" << "40:00";
    QTest::newRow("room within the limit") << "Sala" << "% no limite" << "75,0%";
    QTest::newRow("room repeats per call") << "Sala" << "Repetições por chamada" << "0,25";
    // Normal tickets alone waited 10, 40 and 5, so 55 / 3 = 18:20. A dash marks a figure with
    // nothing to measure or one that does not apply to the row.
    QTest::newRow("normal TME") << "Normal" << "TME" << "18:20";
    QTest::newRow("80+ never called") << "80+" << "Não chamadas" << "1";
    QTest::newRow("80+ no wait to measure") << "80+" << "TME" << "—";
    QTest::newRow("a counter issues nothing") << "Guichê 1" << "Emitidas" << "—";
    QTest::newRow("counter 1 called") << "Guichê 1" << "Chamadas" << "2";
    QTest::newRow("counter 2 longest") << "Guichê 2" << "Máxima" << "40:00";
    QTest::newRow("a kind has no idle time") << "Normal" << "Tempo ocioso" << "—";
}

void ReportWindowTest::theTableShowsTheRoomEachKindAndEachCounter()
{
    QFETCH(QString, row);
    QFETCH(QString, column);
    QFETCH(QString, shown);
    Report r;
    QCOMPARE(r.cell(row, column), shown);
}

void ReportWindowTest::aChangedChoiceComputesTheFiguresAgain()
{
    Report r;
    // With a limit of 40 the 40-minute wait counts as within, so all four calls make 100,0%.
    childNamed<QSpinBox>(*r.window, "spnLimite")->setValue(40);
    QCOMPARE(r.cell("Sala", "% no limite"), QStringLiteral("100,0%"));
    // Leaving out Normal keeps only the Preferential and 80+ tickets, both Monday's, so 2 are
    // issued and the Normal row goes.
    childNamed<QCheckBox>(*r.window, "chkNormal")->setChecked(false);
    QCOMPARE(r.cell("Sala", "Emitidas"), QStringLiteral("2"));
    QVERIFY(!r.rows().contains(QStringLiteral("Normal")));
    // From Tuesday on, only Tuesday's Normal ticket is in range, and Normal is already left out.
    // Nothing remains, so a message gives the range and the figures turn to dashes.
    r.date("dtpDe")->setDate(tuesday);
    QVERIFY2(r.message().startsWith(QStringLiteral("Nenhuma senha de 10/03/2026 a 14/03/2026")), qPrintable(r.message()));
    QCOMPARE(r.cell("Sala", "Emitidas"), QStringLiteral("—"));
}

void ReportWindowTest::countersChosenNarrowTheFiguresAndStayListed()
{
    Report r;
    QListWidget *list = r.counters();
    QCOMPARE(list->count(), 4); // Todos and counters 1, 2 and 3
    QCOMPARE(list->item(0)->checkState(), Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked); // Guichê 2
    QCOMPARE(r.window->options().counters, QList<int>{2});
    QCOMPARE(r.counters()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(r.rows().filter(QStringLiteral("Guichê")), QStringList{QStringLiteral("Guichê 2")});
    QCOMPARE(r.counters()->count(), 4);
    r.counters()->item(2)->setCheckState(Qt::Unchecked); // nothing chosen: every counter
    QCOMPARE(r.counters()->item(0)->checkState(), Qt::Checked);
    QCOMPARE(r.rows().filter(QStringLiteral("Guichê")).size(), 3);
}

void ReportWindowTest::aReversedRangeShowsWhyAndNoFigures()
{
    Report r;
    // From after To: the message explains why and nothing is computed. figures() is empty, both
    // exports are off and every chart titles itself with no data.
    r.date("dtpDe")->setDate(QDate(2026, 3, 12));
    r.date("dtpAte")->setDate(QDate(2026, 3, 11));
    QVERIFY2(r.message().contains(QStringLiteral("posterior")), qPrintable(r.message()));
    for (const QString &row : r.rows()) {
        for (const char *column : {"Emitidas", "Chamadas", "TME"})
            QCOMPARE(r.cell(row, QString::fromUtf8(column)), QStringLiteral("—"));
    }
    QVERIFY(r.window->figures().isEmpty());
    QVERIFY(!r.button("cmdExportarCsv")->isEnabled());
    QVERIFY(!r.button("cmdExportarPdf")->isEnabled());
    for (const char *chart : {"chtEspera", "chtSenhasPorHora", "chtFila"})
        QVERIFY(r.chartTitle(chart).endsWith(QStringLiteral("sem dados")));
}

void ReportWindowTest::aFileWithoutRepeatsSaysSo()
{
    // A file without the repeats table still gives every other figure. Only repetitions per call
    // turns to a dash, and the message says why.
    Report r(false);
    QVERIFY2(r.message().contains(QStringLiteral("repetições")), qPrintable(r.message()));
    QCOMPARE(r.cell("Sala", "Repetições por chamada"), QStringLiteral("—"));
    QCOMPARE(r.cell("Sala", "Chamadas"), QStringLiteral("4"));
}

void ReportWindowTest::exportsWriteWhereTheDialogSaysAndTellTheOutcome_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("start");
    // Each export's file must begin with the bytes given here.
    QTest::newRow("CSV") << QByteArray("cmdExportarCsv") << "r.csv" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("PDF") << QByteArray("cmdExportarPdf") << "r.pdf" << QByteArray("%PDF");
}

void ReportWindowTest::exportsWriteWhereTheDialogSaysAndTellTheOutcome()
{
    QFETCH(QByteArray, button);
    QFETCH(QString, file);
    QFETCH(QByteArray, start);
    Report r;
    const QString path = r.folder.filePath(file);
    const QString unwritable = r.folder.filePath(QStringLiteral("sem-pasta/") + file);
    // The fake dialog hands out these names in turn: first a writable path, then one inside a
    // folder that does not exist, then nothing for the third click.
    r.dialogs.fileNames = {path, unwritable};
    QPushButton *exporter = r.button(button.constData());
    QVERIFY(exporter->isEnabled());
    exporter->click();
    // The suggested name must carry the right extension: "r.csv".mid(1) is ".csv".
    QVERIFY2(r.dialogs.suggestedPaths.last().endsWith(file.mid(1)), qPrintable(r.dialogs.suggestedPaths.last()));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith(start));
    // Success names the path written, in the platform's separators.
    QCOMPARE(r.message(), QStringLiteral("Relatório salvo em %1.").arg(QDir::toNativeSeparators(path)));

    exporter->click();
    // The second name's folder is missing, so nothing is written and the message says the report
    // could not be saved.
    QVERIFY(!QFile::exists(unwritable));
    QVERIFY2(r.message().startsWith(QStringLiteral("O relatório não pôde ser gravado em")), qPrintable(r.message()));

    exporter->click(); // cancelled: nothing written, nothing told
    // The failed export's message stays, since a cancel neither writes nor tells.
    QVERIFY(r.message().startsWith(QStringLiteral("O relatório não pôde ser gravado em")));
}

void ReportWindowTest::everyChoiceIsReachedWithTab()
{
    Report r;
    QStringList reached;
    QWidget *first = childNamed<QComboBox>(*r.window, "cboSala");
    QWidget *widget = first;
    // Walks the focus chain from the room choice, keeping each widget that takes Tab; the 40
    // bounds the walk should the chain never come back to the start.
    do {
        if (widget->focusPolicy() & Qt::TabFocus)
            reached << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != first && reached.size() < 40);
    const QStringList expected{"cboSala", "dtpDe", "dtpAte", "spnLimite", "spnPausa", "chkNormal", "chkPreferencial",
                               "chkOitentaMais", "cmdExportarCsv", "cmdExportarPdf", "lstGuiches", "grdResumo"};
    // Only the listed choices are kept, so helper widgets inside them may sit in the chain, but
    // the listed ones must appear in exactly this order.
    QStringList ours;
    for (const QString &name : reached) {
        if (expected.contains(name))
            ours << name;
    }
    QCOMPARE(ours, expected);
}

QTEST_MAIN(ReportWindowTest)
#include "tst_reportwindow.moc"
