/*
 * Tests the reading of the queue's INI section. Each row gives a file text, the settings it must
 * yield written as one summary line, and the lines that must be reported as problems. A wrong
 * value leaves that setting at its default and adds a problem carrying its 1-based line number and
 * a message. The last test checks the text a user is shown for a problem.
 */
#include "core/queuesettings.h"

#include <QTest>

using quorvel::CounterServes;
using quorvel::TicketKind;

namespace {

// The settings that matter for a row, in one line.
QString summary(const quorvel::QueueSettings &s)
{
    QStringList kinds;
    for (TicketKind kind : s.kinds)
        kinds << quorvel::ticketKindName(kind);
    QStringList counters;
    // Only PriorityOnly shows as P; every other rule shows as N. Counters appear in the
    // container's iteration order, as in g1P,g12N.
    for (auto it = s.counters.begin(); it != s.counters.end(); ++it)
        counters << QStringLiteral("g%1%2").arg(it.key()).arg(it.value() == CounterServes::PriorityOnly ? QStringLiteral("P") : QStringLiteral("N"));
    // The fields are kinds, ratio, issuing, day start hour, wait limit, pause limit and counters.
    // trimmed drops the trailing space when no counter has a rule.
    return QStringLiteral("%1 r%2 e%3 h%4 l%5 p%6 %7")
        .arg(kinds.join(u','))
        .arg(s.order.normalsPerPriority)
        .arg(int(s.issuing))
        .arg(s.dayStartHour)
        .arg(s.waitLimitMinutes)
        .arg(s.pauseLimitMinutes)
        .arg(counters.join(u','))
        .trimmed();
}

// The summary of an absent or empty section: all three kinds in that order, ratio 0, issuing 1,
// the day starting at hour 0, a wait limit of 30, a pause limit of 15 and no counter rules.
const QString defaults = QStringLiteral("normal,preferencial,80+ r0 e1 h0 l30 p15");

} // namespace

// QUORVEL.INI's [Fila] section as offices type it: what is read, and the line each wrong
// value is told on.
class QueueSettingsTest : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void problemNamesTheFileAndLine();
};

void QueueSettingsTest::read_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QList<int>>("problemLines");

    const QString sala = QStringLiteral("[Sala]\nServidor=s\nGuiche=3\n");
    QTest::newRow("no section") << sala << defaults << QList<int>{};
    QTest::newRow("empty section") << sala + "[Fila]\n" << defaults << QList<int>{};
    // Section and key names match in any case, and so do kind names. Lines may end in CRLF, spaces
    // around '=' and after commas are ignored, and the kinds keep the order in which they are
    // written.
    QTest::newRow("everything")
        << "[fila]\r\ncategorias = preferencial, NORMAL\r\nnormaisporpreferencial=2\r\nEmissao=0\r\nInicioDoDia=4\r\n"
           "LimiteEspera=15\r\nlimitepausa=240\r\nGuiche1=Preferencial\r\nguiche12=normal\r\n"
        << "preferencial,normal r2 e0 h4 l15 p240 g1P,g12N" << QList<int>{};
    // A repeated key is neither read nor checked: the later, invalid InicioDoDia=x raises no
    // problem and 5 stays.
    QTest::newRow("first of a key twice counts") << "[Fila]\nInicioDoDia=5\nInicioDoDia=x\n" << "normal,preferencial,80+ r0 e1 h5 l30 p15"
                                                 << QList<int>{};
    QTest::newRow("keys of another section") << "[Sala]\nEmissao=7\n[Fila]\n[Outra]\nCategorias=x\n" << defaults << QList<int>{};
    QTest::newRow("comments") << "[Fila]\n;Emissao=7\n#Categorias=x\n" << defaults << QList<int>{};
    // A wrong list is refused whole, so the default kinds stay. An unknown, repeated or empty
    // entry each does this.
    QTest::newRow("unknown kind") << "[Fila]\nCategorias=normal,idoso\n" << defaults << QList<int>{2};
    QTest::newRow("kind twice") << "[Fila]\nCategorias=normal,normal\n" << defaults << QList<int>{2};
    QTest::newRow("empty kind in list") << "[Fila]\nCategorias=normal,\n" << defaults << QList<int>{2};
    // The ratio must be a whole number from 0 up; -1, 100 and words are all refused.
    QTest::newRow("ratio negative") << "[Fila]\nNormaisPorPreferencial=-1\n" << defaults << QList<int>{2};
    QTest::newRow("ratio too large") << "[Fila]\nNormaisPorPreferencial=100\n" << defaults << QList<int>{2};
    QTest::newRow("ratio words") << "[Fila]\nNormaisPorPreferencial=dois\n" << defaults << QList<int>{2};
    QTest::newRow("issuing 2") << "[Fila]\nEmissao=2\n" << defaults << QList<int>{2};
    // The day's start is a whole hour from 0 to 23, with no minutes.
    QTest::newRow("hour 24") << "[Fila]\nInicioDoDia=24\n" << defaults << QList<int>{2};
    QTest::newRow("hour with minutes") << "[Fila]\nInicioDoDia=4:30\n" << defaults << QList<int>{2};
    // The wait limit must be above zero. The pause limit runs from 1 to 240. Both are given in
    // whole minutes.
    QTest::newRow("limit zero") << "[Fila]\nLimiteEspera=0\n" << defaults << QList<int>{2};
    QTest::newRow("pause zero") << "[Fila]\nLimitePausa=0\n" << defaults << QList<int>{2};
    QTest::newRow("pause over 4 hours") << "[Fila]\nLimitePausa=241\n" << defaults << QList<int>{2};
    QTest::newRow("pause with seconds") << "[Fila]\nLimitePausa=15:30\n" << defaults << QList<int>{2};
    // A counter key is Guiche followed by a number from 1 to 99 written without a leading zero,
    // and its value must be a known rule.
    QTest::newRow("counter rule unknown") << "[Fila]\nGuiche3=idosos\n" << defaults << QList<int>{2};
    QTest::newRow("counter zero") << "[Fila]\nGuiche0=normal\n" << defaults << QList<int>{2};
    QTest::newRow("counter 100") << "[Fila]\nGuiche100=normal\n" << defaults << QList<int>{2};
    QTest::newRow("counter leading zero") << "[Fila]\nGuiche03=normal\n" << defaults << QList<int>{2};
    QTest::newRow("counter without number") << "[Fila]\nGuiche=normal\n" << defaults << QList<int>{2};
    QTest::newRow("unknown key") << "[Fila]\nCategoria=normal\n" << defaults << QList<int>{2};
    QTest::newRow("each wrong line told") << "[Fila]\nEmissao=x\nInicioDoDia=x\nLimiteEspera=1\nGuiche2=x\nLimitePausa=1\nLimitePausa=x\n"
                                          << "normal,preferencial,80+ r0 e1 h0 l1 p1" << QList<int>{2, 3, 5};
}

void QueueSettingsTest::read()
{
    QFETCH(QString, ini);
    QFETCH(QString, settings);
    QFETCH(QList<int>, problemLines);
    const quorvel::QueueSettingsRead read = quorvel::parseQueueSettings(ini);
    QCOMPARE(summary(read.settings), settings);
    QList<int> lines;
    for (const auto &problem : read.problems) {
        lines << problem.line;
        // Every problem must carry a message as well as a line.
        QVERIFY(!problem.message.isEmpty());
    }
    QCOMPARE(lines, problemLines);
}

void QueueSettingsTest::problemNamesTheFileAndLine()
{
    const auto read = quorvel::parseQueueSettings(QStringLiteral("[Fila]\nGuiche7=todos\n"));
    QCOMPARE(read.problems.size(), 1);
    const QString text = quorvel::describeQueueSettingsProblem(read.problems.first());
    // The described problem starts with the file's name and the line number, followed by the key
    // the problem is about.
    QVERIFY2(text.startsWith(QStringLiteral("QUORVEL.INI, linha 2: Guiche7 deve ser")), qPrintable(text));
}

QTEST_GUILESS_MAIN(QueueSettingsTest)
#include "tst_queuesettings.moc"
