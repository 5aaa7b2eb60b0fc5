/*
 * Drives CallBoard through scripted attendant commands and checks the whole resulting state: the
 * visible call slots plus the undo slot, the last command's outcome, the client names shown and
 * staged, the backups kept when the panel closes, and whether Cancelar and Restaurar are enabled.
 * run() maps each script word onto one board method, played() chains the steps, and described()
 * flattens a CallOutcome into text so each table row states its expectation on one line. A second
 * table checks which commands produce an event for the room.
 */
#include "core/callboard.h"

#include <QTest>

using quorvel::CallBoard;
using quorvel::CallOutcome;

// The calls and their rules without a window: each row is what an attendant does, in order,
// and what the board and the last command's outcome are afterwards.
//
// A script is steps separated by ", ": "call 7" (Chamar with 7 in the number field; "call"
// alone with the field empty), "next 7" / "next", "repeat", "clear", "cancel", "close" (the
// panel window closed), "restore", "name maria" (Informar Cliente), "noname" (Limpar Nome
// Cliente). "restore" and "cancel" are run even when their menu item would be disabled.
class CallBoardTest : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void roomEvents_data();
    void roomEvents();
};

namespace {

// Commands with an outcome return it directly; close, name and noname have none and fall through
// to an empty outcome, which the rows expect to read as nothing.
CallOutcome run(CallBoard &board, const QString &step)
{
    const QString verb = step.section(u' ', 0, 0);
    // section(' ', 1) keeps everything after the first space, so a name with spaces reaches
    // stageClient whole, and "name " passes an empty one.
    const QString argument = step.section(u' ', 1);
    if (verb == u"call")
        return board.call(argument);
    if (verb == u"next")
        return board.next(argument);
    if (verb == u"repeat")
        return board.repeat();
    if (verb == u"clear")
        return board.clear();
    if (verb == u"cancel")
        return board.cancel();
    if (verb == u"restore")
        return board.restore();
    if (verb == u"close")
        board.closePanel();
    else if (verb == u"name")
        board.stageClient(argument);
    else if (verb == u"noname")
        board.dropStagedClient();
    else
        qFatal("unknown step %s", qPrintable(step));
    return {};
}

// The whole script on the board; the outcome of its last step.
CallOutcome played(CallBoard &board, const QString &script)
{
    // Only the last step's outcome is kept; the board carries every earlier step's effect.
    CallOutcome last;
    for (const QString &step : script.split(QStringLiteral(", ")))
        last = run(board, step);
    return last;
}

// "called 5 [ANA] field=5"; "nothing" for a refusal.
QString described(const CallOutcome &outcome)
{
    // Indexed by the kind's integer value, so the order here has to follow the order of the
    // outcome kinds.
    static const char *const kinds[] = {"nothing", "called", "repeated", "cancelled", "cleared", "restored"};
    QString text = QString::fromLatin1(kinds[int(outcome.kind)]);
    if (!outcome.ticket.isEmpty())
        text += u' ' + outcome.ticket;
    if (!outcome.client.isEmpty())
        text += QStringLiteral(" [%1]").arg(outcome.client);
    // A field set to empty text still prints "field=", as after cancelling back over a Limpar.
    if (outcome.field)
        text += QStringLiteral(" field=%1").arg(*outcome.field);
    return text;
}

template <std::size_t N>
QStringList listed(const std::array<QString, N> &texts)
{
    // N comes from the array the board returns, so the comparison also checks the number of slots.
    return QStringList(texts.begin(), texts.end());
}

// Trailing empty slots left out of a row are empty.
QStringList padded(QStringList texts, qsizetype size)
{
    while (texts.size() < size)
        texts << QString();
    return texts;
}

} // namespace

void CallBoardTest::commands_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("history"); // current call first, then the undo slot
    QTest::addColumn<QString>("outcome");     // of the last step
    QTest::addColumn<QString>("panelClient");
    QTest::addColumn<QString>("staged");
    QTest::addColumn<QStringList>("backups");
    QTest::addColumn<bool>("canCancel");
    QTest::addColumn<bool>("canRestore");

    // name                                          script                                         history                          outcome                   panel name  staged   backups                 cancel restore
    // Calling
    QTest::newRow("first call")                    << "call 7"                                   << QStringList{"7"}               << "called 7"             << ""      << ""     << QStringList{}          << false << false;
    // An empty field or the number already called is refused, and the outcome is nothing.
    QTest::newRow("call: field empty")             << "call 7, call"                             << QStringList{"7"}               << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    QTest::newRow("call: field equals current")    << "call 7, call 7"                           << QStringList{"7"}               << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    // Tickets compare as text here: 012 is a new call after 12.
    QTest::newRow("call: 012 after 12")            << "call 12, call 012"                        << QStringList{"012", "12"}       << "called 012"           << ""      << ""     << QStringList{}          << false << false;
    // 9999 does not block a typed call; only next stops there.
    QTest::newRow("call: after 9999")              << "call 9999, call 5"                        << QStringList{"5", "9999"}       << "called 5"             << ""      << ""     << QStringList{}          << false << false;
    QTest::newRow("four calls: nothing to cancel") << "call 1, call 2, call 3, call 4"           << QStringList{"4", "3", "2", "1"} << "called 4"            << ""      << ""     << QStringList{}          << false << false;
    // The fifth call pushes the first into the undo slot, and only then can Cancelar act.
    QTest::newRow("fifth call fills the undo slot") << "call 1, call 2, call 3, call 4, call 5"  << QStringList{"5", "4", "3", "2", "1"} << "called 5"       << ""      << ""     << QStringList{}          << true  << false;
    // The sixth call drops 1 altogether; the undo slot now holds 2.
    QTest::newRow("sixth call drops the first")    << "call 1, call 2, call 3, call 4, call 5, call 6" << QStringList{"6", "5", "4", "3", "2"} << "called 6" << "" << ""     << QStringList{}          << true  << false;
    // Limpar emptied the slot holding 1, and the next call shifts that empty slot down like a
    // call.
    QTest::newRow("empty slots shift too")         << "call 1, clear, call 2"                    << QStringList{"2"}               << "called 2"             << ""      << ""     << QStringList{}          << false << false;
    // Next
    QTest::newRow("next: no current call")         << "next 3"                                   << QStringList{}                  << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    QTest::newRow("next: field empty")             << "call 7, next"                             << QStringList{"7"}               << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    // next adds one to the current call, drops its leading zeros and sets the field to the result:
    // 0041 gives 42 and field=42.
    QTest::newRow("next: 0041 gives 42")           << "call 0041, next 0041"                     << QStringList{"42", "0041"}      << "called 42 field=42"   << ""      << ""     << QStringList{}          << false << false;
    // The typed 1234 is ignored: the current 7 gives 8.
    QTest::newRow("next: the field plays no part") << "call 7, next 1234"                        << QStringList{"8", "7"}          << "called 8 field=8"     << ""      << ""     << QStringList{}          << false << false;
    QTest::newRow("next: 9998 gives 9999")         << "call 9998, next 9998"                     << QStringList{"9999", "9998"}    << "called 9999 field=9999" << ""    << ""     << QStringList{}          << false << false;
    // No ticket follows 9999, so next is refused and the board stays as it was.
    QTest::newRow("next: nothing after 9999")      << "call 9999, next 9999"                     << QStringList{"9999"}            << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    // Limpar leaves no current call, so next has nothing to add one to.
    QTest::newRow("next: nothing after Limpar")    << "call 7, clear, next 7"                    << QStringList{}                  << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    // Repeat
    QTest::newRow("repeat: no current call")       << "repeat"                                   << QStringList{}                  << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    // repeat reports the current call and its client without changing any slot.
    QTest::newRow("repeat: changes nothing")       << "name ana, call 7, repeat"                 << QStringList{"7"}               << "repeated 7 [ANA]"     << "ANA"   << ""     << QStringList{}          << false << false;
    // The client name
    QTest::newRow("name goes with one call")       << "name maria joão das graças silva, call 10" << QStringList{"10"}             << "called 10 [MARIA JOÃO DAS GRAÇA]" << "MARIA JOÃO DAS GRAÇA" << "" << QStringList{} << false << false;
    // A name belongs to one call: the next call without a new name shows none.
    QTest::newRow("the next call clears it")       << "name ana, call 10, call 11"               << QStringList{"11", "10"}        << "called 11"            << ""      << ""     << QStringList{}          << false << false;
    // Before a call the name is staged exactly as typed, lower case and full length.
    QTest::newRow("staged as typed, whole")        << "name maria joão das graças silva"         << QStringList{}                  << "nothing"              << ""      << "maria joão das graças silva" << QStringList{} << false << false;
    QTest::newRow("the second name counts")        << "name ana, name bia, call 1"               << QStringList{"1"}               << "called 1 [BIA]"       << "BIA"   << ""     << QStringList{}          << false << false;
    // A refused call does not consume the staged name.
    QTest::newRow("a refused call keeps it")       << "call 7, name ana, call 7, call"           << QStringList{"7"}               << "nothing"              << ""      << "ana"  << QStringList{}          << false << false;
    // An empty name, as from a cancelled input box, drops the staged one.
    QTest::newRow("cancelled input drops it")      << "name ana, name , call 1"                  << QStringList{"1"}               << "called 1"             << ""      << ""     << QStringList{}          << false << false;
    // noname drops only the staged name; ANA stays on the panel for call 1.
    QTest::newRow("Limpar Nome Cliente")           << "name ana, call 1, name bia, noname"       << QStringList{"1"}               << "nothing"              << "ANA"   << ""     << QStringList{}          << false << false;
    // The right-to-left mark before jose is removed before the name is capitalised.
    QTest::newRow("direction mark dropped")        << QStringLiteral("name \u200Fjose 12, call 1") << QStringList{"1"}             << "called 1 [JOSE 12]"   << "JOSE 12" << ""   << QStringList{}          << false << false;
    // Limpar
    QTest::newRow("Limpar keeps the undo slot")    << "call 1, call 2, call 3, call 4, call 5, clear" << QStringList{"", "", "", "", "1"} << "cleared"     << ""      << ""     << QStringList{}          << true  << false;
    // Limpar clears the calls but not the client shown.
    QTest::newRow("Limpar keeps the name")         << "name ana, call 1, clear"                  << QStringList{}                  << "cleared"              << "ANA"   << ""     << QStringList{}          << false << false;
    // Cancelar
    QTest::newRow("cancel: fifth call taken back") << "call 1, call 2, call 3, call 4, call 5, cancel" << QStringList{"4", "3", "2", "1"} << "cancelled 5 field=5" << "" << ""  << QStringList{}          << false << false;
    // The undo slot empties after one cancel, so a second is refused.
    QTest::newRow("cancel: only once")             << "call 1, call 2, call 3, call 4, call 5, cancel, cancel" << QStringList{"4", "3", "2", "1"} << "nothing" << "" << "" << QStringList{}       << false << false;
    QTest::newRow("cancel: empty undo slot")       << "call 1, call 2, cancel"                   << QStringList{"2", "1"}          << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    // Cancel takes back whatever the current slot holds, here the empty one Limpar left, so no
    // ticket and an empty field come back, and 1 returns from the undo slot to the last visible
    // slot.
    QTest::newRow("cancel after Limpar")           << "call 1, call 2, call 3, call 4, call 5, clear, cancel" << QStringList{"", "", "", "1"} << "cancelled field=" << "" << "" << QStringList{}   << false << false;
    QTest::newRow("cancel keeps the name")         << "call 1, call 2, call 3, call 4, name ana, call 5, cancel" << QStringList{"4", "3", "2", "1"} << "cancelled 5 field=5" << "ANA" << "" << QStringList{} << false << false;
    // Closing the panel
    QTest::newRow("close: nothing shown")          << "close"                                    << QStringList{}                  << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    // Closing moves the visible calls into the backups, empties the board and loses the undo slot,
    // so only Restaurar is enabled.
    QTest::newRow("close after calls")             << "call 1, call 2, call 3, call 4, call 5, close" << QStringList{}            << "nothing"              << ""      << ""     << QStringList{"5", "4", "3", "2"} << false << true;
    QTest::newRow("close: empty slots kept too")   << "name ana, call 1, call 2, close"          << QStringList{}                  << "nothing"              << ""      << ""     << QStringList{"2", "1"}  << false << true;
    // Closing with nothing shown keeps the backups of the earlier close.
    QTest::newRow("close after Limpar keeps the old backups") << "call 1, close, call 2, clear, close" << QStringList{}           << "nothing"              << ""      << ""     << QStringList{"1"}       << false << true;
    // After Limpar and Cancelar the current slot is empty although 1 sits lower down, and that
    // empty current slot is enough to keep the backup of 7.
    QTest::newRow("close: only the current slot counts") << "call 7, close, call 1, call 2, call 3, call 4, call 5, clear, cancel, close" << QStringList{} << "nothing" << "" << "" << QStringList{"7"} << false << true;
    // A close with a call shown replaces the earlier backups wholesale.
    QTest::newRow("close, call, close")            << "call 1, call 2, call 3, close, call 9, close" << QStringList{}             << "nothing"              << ""      << ""     << QStringList{"9"}       << false << true;
    // A call after closing starts on an empty board, and the backups stay restorable.
    QTest::newRow("a call after closing starts empty") << "call 1, call 2, call 3, call 4, call 5, close, call 9" << QStringList{"9"} << "called 9"       << ""      << ""     << QStringList{"5", "4", "3", "2"} << false << true;
    QTest::newRow("close keeps a staged name")     << "name ana, close, call 1"                  << QStringList{"1"}               << "called 1 [ANA]"       << "ANA"   << ""     << QStringList{}          << false << false;
    // Restaurar
    QTest::newRow("restore over newer calls")      << "call 1, call 2, close, call 3, call 4, call 5, call 6, call 7, restore" << QStringList{"2", "1", "", "", "3"} << "restored" << "" << "" << QStringList{} << true << false;
    // Backups can be restored once; the second restore is refused.
    QTest::newRow("restore: only once")            << "call 1, close, restore, restore"          << QStringList{"1"}               << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    QTest::newRow("restore: nothing kept")         << "call 1, restore"                          << QStringList{"1"}               << "nothing"              << ""      << ""     << QStringList{}          << false << false;
    // Restore brings back the calls but keeps ANA, the client of the call it replaced, on the
    // panel.
    QTest::newRow("restore keeps the name")        << "call 1, close, name ana, call 2, restore" << QStringList{"1"}               << "restored"             << "ANA"   << ""     << QStringList{}          << false << false;
}

void CallBoardTest::commands()
{
    QFETCH(QString, script);
    QFETCH(QStringList, history);
    QFETCH(QString, outcome);
    QFETCH(QString, panelClient);
    QFETCH(QString, staged);
    QFETCH(QStringList, backups);
    QFETCH(bool, canCancel);
    QFETCH(bool, canRestore);

    CallBoard board;
    const CallOutcome last = played(board, script);

    // history() holds the visible slots and the undo slot behind them, hence one more than
    // visibleSlots.
    QCOMPARE(listed(board.history()), padded(history, CallBoard::visibleSlots + 1));
    QCOMPARE(described(last), outcome);
    QCOMPARE(board.panelClient(), panelClient);
    QCOMPARE(board.stagedClient(), staged);
    // backups() has no undo slot, only one entry per visible slot.
    QCOMPARE(listed(board.backups()), padded(backups, CallBoard::visibleSlots));
    QCOMPARE(board.canCancel(), canCancel);
    QCOMPARE(board.canRestore(), canRestore);
}

void CallBoardTest::roomEvents_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("event"); // -1: the room hears nothing

    using quorvel::RoomEventType;
    QTest::newRow("call") << "call 1" << int(RoomEventType::Call);
    QTest::newRow("next") << "call 1, next 1" << int(RoomEventType::Call);
    QTest::newRow("repeat") << "call 1, repeat" << int(RoomEventType::Repeat);
    QTest::newRow("cancel") << "call 1, call 2, call 3, call 4, call 5, cancel" << int(RoomEventType::Cancel);
    // Limpar on an empty board still tells the room.
    QTest::newRow("clear") << "clear" << int(RoomEventType::Clear);
    // A refused call changed nothing, so the room hears nothing.
    QTest::newRow("a refused call") << "call 1, call 1" << -1;
    QTest::newRow("restore stays on the counter") << "call 1, close, restore" << -1;
}

// The room hears of a command exactly when the counter's own panel changed or chimed.
void CallBoardTest::roomEvents()
{
    QFETCH(QString, script);
    QFETCH(int, event);
    CallBoard board;
    const CallOutcome last = played(board, script);
    // An absent roomEvent() becomes -1 so it can be compared with the table's int column.
    QCOMPARE(last.roomEvent() ? int(*last.roomEvent()) : -1, event);
}

QTEST_GUILESS_MAIN(CallBoardTest)
#include "tst_callboard.moc"
