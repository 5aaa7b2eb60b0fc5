/*
 * Table-driven tests of the queue's ordering helpers: which kind of waiting ticket a counter calls
 * next, how many tickets wait ahead of a newly issued one, and how kinds map to their names and
 * captions. Each row writes the waiting room as a string of letters. The helpers in the anonymous
 * namespace turn that string into per-kind counts and turn the chosen kind back into a letter, so
 * every row compares plain strings.
 */
#include "core/queueorder.h"

#include <QTest>

using quorvel::CounterServes;
using quorvel::TicketKind;
using quorvel::WaitingCounts;

// Registers CounterServes with Qt's metatype system, which QTest::addColumn and QFETCH need for a
// column of that type.
Q_DECLARE_METATYPE(CounterServes)

// The order a room's waiting tickets are called in, as tables of named cases. What waits is
// written as one letter per ticket: N normal, P preferencial, O over 80 ("NNP": two normal
// tickets and a preferential one); the answer is the kind called, in the same letters, or ""
// for none. Within a kind the oldest is called: that is the queue's store.
class QueueOrderTest : public QObject {
    Q_OBJECT
private slots:
    void kindToServe_data();
    void kindToServe();
    void waitingAhead_data();
    void waitingAhead();
    void names();
};

namespace {

// Any letter other than O or P counts as a normal ticket, so only those two letters change the
// outcome.
TicketKind kindOf(QChar letter)
{
    return letter == u'O' ? TicketKind::Over80 : letter == u'P' ? TicketKind::Preferential : TicketKind::Normal;
}

// Only how many tickets of each kind wait reaches the order functions, not their positions: "NNP"
// and "PNN" give the same counts.
WaitingCounts counts(const QString &written)
{
    WaitingCounts waiting;
    for (QChar letter : written)
        ++waiting[kindOf(letter)];
    return waiting;
}

QString letterOf(TicketKind kind)
{
    return kind == TicketKind::Over80 ? QStringLiteral("O") : kind == TicketKind::Preferential ? QStringLiteral("P") : QStringLiteral("N");
}

} // namespace

void QueueOrderTest::kindToServe_data()
{
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<CounterServes>("serves");
    QTest::addColumn<int>("normalsPerPriority"); // 0: the law's order
    // How many normal tickets the counter has called since its last priority one; the law's-order
    // rows show it has no effect when the ratio is 0.
    QTest::addColumn<int>("normalsSincePriority");
    QTest::addColumn<QString>("called");

    const auto all = CounterServes::All, priorityOnly = CounterServes::PriorityOnly, normalOnly = CounterServes::NormalOnly;
    // name                                                   waiting  serves         ratio since  called
    QTest::newRow("nothing waiting")                       << ""     << all          << 0 << 0  << "";
    QTest::newRow("normals only")                          << "NNN"  << all          << 0 << 0  << "N";
    QTest::newRow("law: priority before older normals")    << "NNP"  << all          << 0 << 0  << "P";
    QTest::newRow("law: 80+ before an older priority")     << "PNO"  << all          << 0 << 0  << "O";
    QTest::newRow("law: no count of normals matters")      << "NP"   << all          << 0 << 50 << "P";
    QTest::newRow("priority counter: 80+ first")           << "PON"  << priorityOnly << 0 << 0  << "O";
    QTest::newRow("priority counter: no normal")           << "NN"   << priorityOnly << 0 << 0  << "";
    QTest::newRow("normal counter: priority left")         << "OPNN" << normalOnly   << 0 << 0  << "N";
    QTest::newRow("normal counter: no priority")           << "OP"   << normalOnly   << 0 << 0  << "";
    // With a ratio of 2, normals keep their turn while fewer than two have been called since the
    // last priority ticket: a count of 0 or 1 gives N and 2 gives a priority ticket, with 80+
    // first among priorities.
    QTest::newRow("ratio 2: first normal")                 << "PNNN" << all          << 2 << 0  << "N";
    QTest::newRow("ratio 2: second normal")                << "PNN"  << all          << 2 << 1  << "N";
    QTest::newRow("ratio 2: then priority")                << "PN"   << all          << 2 << 2  << "P";
    QTest::newRow("ratio 2: 80+ first in its turn")        << "PON"  << all          << 2 << 2  << "O";
    // The ratio only shares turns between the two sides. When one side has nobody waiting the
    // other is called whatever the count, as the 9 in the next row shows.
    QTest::newRow("ratio: priority when no normal waits")  << "PO"   << all          << 2 << 0  << "O";
    QTest::newRow("ratio: normal when no priority waits")  << "NN"   << all          << 2 << 9  << "N";
    QTest::newRow("ratio: a priority counter ignores it")  << "PN"   << priorityOnly << 3 << 0  << "P";
    QTest::newRow("ratio: a normal counter ignores it")    << "PN"   << normalOnly   << 1 << 5  << "N";
}

void QueueOrderTest::kindToServe()
{
    QFETCH(QString, waiting);
    QFETCH(CounterServes, serves);
    QFETCH(int, normalsPerPriority);
    QFETCH(int, normalsSincePriority);
    QFETCH(QString, called);

    // The braces build the order setting from the ratio alone. The result is an optional kind,
    // empty when the counter may call nothing that waits.
    const auto next = quorvel::kindToServe(counts(waiting), serves, {normalsPerPriority}, normalsSincePriority);
    // An empty result becomes the empty string so it matches the rows whose answer is none.
    QCOMPARE(next ? letterOf(*next) : QString(), called);
}

void QueueOrderTest::waitingAhead_data()
{
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("issued");
    QTest::addColumn<int>("ahead");

    QTest::newRow("first of the day") << "" << "N" << 0;
    // A new ticket waits behind every ticket of its own kind and of the kinds called before it: a
    // normal one behind all four of NNPO, a preferential one behind PP and O (3), and an 80+ one
    // behind OO (2).
    QTest::newRow("normal: behind everyone") << "NNPO" << "N" << 4;
    QTest::newRow("preferential: behind 80+ and its own") << "NNPPO" << "P" << 3;
    QTest::newRow("80+: behind its own only") << "NNPPOO" << "O" << 2;
}

void QueueOrderTest::waitingAhead()
{
    QFETCH(QString, waiting);
    QFETCH(QString, issued);
    QFETCH(int, ahead);
    QCOMPARE(quorvel::waitingAhead(counts(waiting), kindOf(issued.at(0))), ahead);
}

void QueueOrderTest::names()
{
    // Each kind's name must read back as the same kind.
    for (TicketKind kind : quorvel::ticketKinds)
        QCOMPARE(quorvel::ticketKindNamed(quorvel::ticketKindName(kind)), kind);
    // Name lookup is exact, so the capitalised form and the empty string find no kind. Captions
    // are empty for normal tickets and in capitals for the others.
    QCOMPARE(quorvel::ticketKindNamed(QStringLiteral("Preferencial")), std::nullopt);
    QCOMPARE(quorvel::ticketKindNamed(QString()), std::nullopt);
    QCOMPARE(quorvel::ticketKindCaption(TicketKind::Normal), QString());
    QCOMPARE(quorvel::ticketKindCaption(TicketKind::Preferential), QStringLiteral("PREFERENCIAL"));
    QCOMPARE(quorvel::ticketKindCaption(TicketKind::Over80), QStringLiteral("80+"));
}

QTEST_GUILESS_MAIN(QueueOrderTest)
#include "tst_queueorder.moc"
