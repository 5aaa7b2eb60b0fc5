/*
 * Tests the room board, which keeps each counter's recent calls from console events and counter
 * states, decides what to announce, and drops replayed, stale or foreign messages. Most rows are
 * short scripts. play() turns each step into an event or a state, applies it with a fixed current
 * time and records any announcement, and shown() lists the board newest first. Separate tests push
 * raw topics and payloads through receive() and count rejections, count duplicates, check that a
 * state built by one board is taken whole by another, and check when a console's clock offset is
 * reported.
 */
#include "core/roomboard.h"

#include <QTest>

namespace {

// A fixed current time at a UTC offset of minus three hours; every event time in the scripts is
// set relative to it.
const QDateTime now(QDate(2026, 12, 12), QTime(14, 30), Qt::OffsetFromUTC, -3 * 3600);

// Console "A", "B"... as a fixed id.
QUuid consoleNamed(QChar letter)
{
    // Only the last byte varies, taken from the letter's code, so each letter gives a distinct and
    // stable console id.
    return QUuid(0x6f1c2a4e, 0, 0, 0, 0, 0, 0, 0, 0, 0, quint8(letter.unicode()));
}

// A call made by event `seq` happened `seq` seconds after 14:25 (or an hour earlier, late).
QDateTime timeOf(qint64 seq, bool late = false)
{
    // Five minutes before now plus one second per seq: seq 5 lands at 14:25:05, or at 13:25:05
    // when late, which puts a late event an hour behind the time it arrives.
    return now.addSecs(-5 * 60 + seq - (late ? 3600 : 0));
}

// One step of a script:
//   "A1 chamada 3 42"          console A, seq 1, calls 42 at counter 3
//   "A1 chamada 3 42 atrasada" the same, made an hour ago
//   "A4 limpeza 3"
//   "A5 estado 3 42@5,41@4"    counter 3's state at seq 5: 42 made by seq 5, 41 by seq 4 ("-": none)
void play(quorvel::RoomBoard &board, const QString &step, QStringList &said)
{
    // The words are the console letter with its seq, the step type, the counter, then a ticket or
    // a state list, then an optional late marker.
    const QStringList words = step.split(u' ');
    const QUuid id = consoleNamed(words[0].at(0));
    const qint64 seq = words[0].mid(1).toLongLong();
    const int counter = words[2].toInt();
    // value() gives an empty string when a step has no fourth word, as for limpeza.
    const QString ticket = words.value(3);
    if (words[1] == u"estado") {
        quorvel::CounterState state{id, seq, counter, {}};
        // A state's list is made of comma-separated ticket@seq pairs, newest first. A lone "-" is
        // skipped, so that step yields a state with no calls.
        for (const QString &call : ticket.split(u',', Qt::SkipEmptyParts)) {
            if (call == u"-")
                continue;
            const qint64 callSeq = call.section(u'@', 1).toLongLong();
            // Each call's time comes from its own seq, as if the console had made it at that
            // event.
            state.calls.append({callSeq, call.section(u'@', 0, 0), QString(), timeOf(callSeq)});
        }
        // applyState gives no announcement to record, so a state step ends here.
        board.applyState(state);
        return;
    }
    // Maps script words to event types; the map is built once and shared by every call.
    static const QMap<QString, quorvel::RoomEventType> types = {{"chamada", quorvel::RoomEventType::Call},
                                                               {"repeticao", quorvel::RoomEventType::Repeat},
                                                               {"cancelamento", quorvel::RoomEventType::Cancel},
                                                               {"limpeza", quorvel::RoomEventType::Clear}};
    const bool late = words.value(4) == u"atrasada";
    const quorvel::RoomEvent event{id, seq, types.value(words[1]), ticket, counter, QString(), timeOf(seq, late)};
    // apply takes the arrival time separately from the event's own time. An announcement is
    // recorded as counter:ticket, with r appended for a repeat.
    const quorvel::RoomUpdate update = board.apply(event, now);
    if (update.announcement)
        said << QStringLiteral("%1:%2%3").arg(update.announcement->counter).arg(update.announcement->ticket,
                                                                                  update.announcement->repeat ? "r" : "");
}

QString shown(const quorvel::RoomBoard &board)
{
    QStringList calls;
    for (const quorvel::BoardCall &call : board.calls())
        calls << QStringLiteral("%1:%2").arg(call.counter).arg(call.ticket);
    return calls.join(u' ');
}

} // namespace

// The rules of the room's board, as scripts of what the broker delivers and what the screen
// then shows (newest first, "counter:ticket") and says ("r": after the repeat chime).
class RoomBoardTest : public QObject {
    Q_OBJECT
private slots:
    void rules_data();
    void rules();
    void hostileMessagesAreCountedAndIgnored();
    void duplicatesAreCounted();
    void aCounterStateBuildsFromItsEvents();
    void consoleClocksOffAreToldOnce_data();
    void consoleClocksOffAreToldOnce();
};

void RoomBoardTest::rules_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("board");
    QTest::addColumn<QStringList>("said");

    QTest::newRow("a call is current and said") << QStringList{"A1 chamada 3 42"} << "3:42" << QStringList{"3:42"};
    // The board is ordered newest first across all counters, while the said list follows the order
    // of speech.
    QTest::newRow("counters interleave, newest first")
        << QStringList{"A1 chamada 3 42", "B1 chamada 1 7", "A2 chamada 3 43"} << "3:43 1:7 3:42"
        << QStringList{"3:42", "1:7", "3:43"};
    // An event is known by its console id and seq. The same pair again changes nothing, and a
    // lower seq from the same console after a higher one is ignored.
    QTest::newRow("delivered twice: shown and said once")
        << QStringList{"A1 chamada 3 42", "A1 chamada 3 42"} << "3:42" << QStringList{"3:42"};
    QTest::newRow("overtaken by a newer event: ignored")
        << QStringList{"A2 chamada 3 43", "A1 chamada 3 42"} << "3:43" << QStringList{"3:43"};
    // Seqs need not be consecutive: 5 after 1 is shown and said at once.
    QTest::newRow("a gap in seq is no reason to wait")
        << QStringList{"A1 chamada 3 42", "A5 chamada 3 43"} << "3:43 3:42" << QStringList{"3:42", "3:43"};
    QTest::newRow("restarted console: its seq goes on, its outbox is delivered again")
        << QStringList{"A1 chamada 3 42", "A2 chamada 3 43", "A2 chamada 3 43", "A3 chamada 3 44"}
        << "3:44 3:43 3:42" << QStringList{"3:42", "3:43", "3:44"};
    // A different console id at the same counter is a new instance whose seq may start low again.
    // Once it has been seen, the old id's events no longer count.
    QTest::newRow("new console instance at a counter starts again at 1")
        << QStringList{"A7 chamada 3 42", "B1 chamada 3 43"} << "3:43 3:42" << QStringList{"3:42", "3:43"};
    QTest::newRow("old instance delivered again after a new one: ignored")
        << QStringList{"A7 chamada 3 42", "B1 chamada 3 43", "A7 chamada 3 42"} << "3:43 3:42"
        << QStringList{"3:42", "3:43"};
    // A repeat moves its call to the top and is said with the repeat mark. A repeat of a call the
    // board never saw acts as a plain call, and calling the counter's current ticket again counts
    // as a repeat.
    QTest::newRow("repeat says it again and brings it to the top")
        << QStringList{"A1 chamada 3 42", "B1 chamada 1 7", "A2 repeticao 3 42"} << "3:42 1:7"
        << QStringList{"3:42", "1:7", "3:42r"};
    QTest::newRow("repeat of an older call of the counter")
        << QStringList{"A1 chamada 3 41", "A2 chamada 3 42", "A3 repeticao 3 41"} << "3:41 3:42"
        << QStringList{"3:41", "3:42", "3:41r"};
    QTest::newRow("repeat of a call never seen: shown and said as a call")
        << QStringList{"A4 repeticao 3 42"} << "3:42" << QStringList{"3:42"};
    QTest::newRow("calling the counter's current ticket again is a repeat")
        << QStringList{"A1 chamada 3 42", "A2 chamada 3 42"} << "3:42" << QStringList{"3:42", "3:42r"};
    // A cancel removes only that counter's call of that ticket, so the counter's previous call
    // becomes current. A ticket that is not shown is left alone.
    QTest::newRow("cancel takes the call back; the one before is current again")
        << QStringList{"A1 chamada 3 41", "A2 chamada 3 42", "A3 cancelamento 3 42"} << "3:41"
        << QStringList{"3:41", "3:42"};
    QTest::newRow("cancel touches only its own counter's ticket")
        << QStringList{"A1 chamada 3 42", "B1 chamada 1 42", "A2 cancelamento 3 42"} << "1:42"
        << QStringList{"3:42", "1:42"};
    QTest::newRow("cancel of a ticket not on show changes nothing")
        << QStringList{"A1 chamada 3 42", "A2 cancelamento 3 40"} << "3:42" << QStringList{"3:42"};
    // A clear empties one counter, and later calls there start from nothing.
    QTest::newRow("limpeza empties only its counter")
        << QStringList{"A1 chamada 3 41", "B1 chamada 1 7", "A2 chamada 3 42", "A3 limpeza 3"} << "1:7"
        << QStringList{"3:41", "1:7", "3:42"};
    QTest::newRow("calls after a limpeza")
        << QStringList{"A1 chamada 3 41", "A2 limpeza 3", "A3 chamada 3 42"} << "3:42" << QStringList{"3:41", "3:42"};
    // Counter 3 makes six calls. Its oldest, 3:1, falls off, while counter 1's single call stays
    // between 3:3 and 3:2.
    QTest::newRow("each counter keeps its five newest")
        << QStringList{"A1 chamada 3 1", "A2 chamada 3 2", "B1 chamada 1 7", "A3 chamada 3 3", "A4 chamada 3 4",
                       "A5 chamada 3 5", "A6 chamada 3 6"}
        << "3:6 3:5 3:4 3:3 1:7 3:2" << QStringList{"3:1", "3:2", "1:7", "3:3", "3:4", "3:5", "3:6"};
    // A late event is shown but not said, and it is placed by its own time: A2's 42, made at
    // 13:25:02, lands below 3:41, which was made at 14:25:01.
    QTest::newRow("late event from an outbox: shown, not said")
        << QStringList{"A1 chamada 3 42 atrasada", "B1 chamada 1 7"} << "1:7 3:42" << QStringList{"1:7"};
    QTest::newRow("a late call takes its place below the call just said")
        << QStringList{"A1 chamada 3 41", "B1 chamada 1 7", "A2 chamada 3 42 atrasada"} << "1:7 3:41 3:42"
        << QStringList{"3:41", "1:7"};
    QTest::newRow("late calls among themselves by their times")
        << QStringList{"A1 chamada 3 41 atrasada", "B2 chamada 1 7 atrasada", "A3 chamada 3 43 atrasada"}
        << "3:43 1:7 3:41" << QStringList{};
    QTest::newRow("late repeat of an older call leaves it in its place")
        << QStringList{"A1 chamada 3 41", "A2 chamada 3 42", "A3 repeticao 3 41 atrasada"} << "3:42 3:41"
        << QStringList{"3:41", "3:42"};
    QTest::newRow("late repeat: not said")
        << QStringList{"A1 chamada 3 42", "A2 repeticao 3 42 atrasada"} << "3:42" << QStringList{"3:42"};
    // States are applied silently, and their calls are sorted among the rest by their times.
    QTest::newRow("states at start: shown silently, ordered by their times")
        << QStringList{"A5 estado 3 42@5,41@4", "B9 estado 1 7@9"} << "1:7 3:42 3:41" << QStringList{};
    // A live call sits above calls known only from states, even though the state's 7@9 carries a
    // later time than 42@5.
    QTest::newRow("a live call goes above calls known from states")
        << QStringList{"B9 estado 1 7@9", "A5 chamada 3 42"} << "3:42 1:7" << QStringList{"3:42"};
    // A state at seq 5 covers that console's events up to 5, so events 5 and 4 arriving after it
    // are neither said nor shown twice.
    QTest::newRow("events a state already holds are not said")
        << QStringList{"A5 estado 3 42@5,41@4", "A5 chamada 3 42", "A4 chamada 3 41"} << "3:42 3:41" << QStringList{};
    // A state newer than what the board holds replaces the counter's calls, and an empty one
    // empties the counter. An older state from the same console is ignored.
    QTest::newRow("a newer state replaces the counter's calls")
        << QStringList{"A1 chamada 3 41", "A2 chamada 3 42", "A3 estado 3 41@1"} << "3:41" << QStringList{"3:41", "3:42"};
    QTest::newRow("an empty state empties the counter")
        << QStringList{"A1 chamada 3 41", "B1 chamada 1 7", "A2 estado 3 -"} << "1:7" << QStringList{"3:41", "1:7"};
    QTest::newRow("an older state is ignored")
        << QStringList{"A2 chamada 3 42", "A1 estado 3 41@1"} << "3:42" << QStringList{"3:42"};
    // When a state brings a call the board already has, that call keeps its place.
    QTest::newRow("the state after a live call keeps the call in its place")
        << QStringList{"A1 chamada 3 42", "B1 chamada 1 7", "A1 estado 3 42@1"} << "1:7 3:42"
        << QStringList{"3:42", "1:7"};
    // The call known only from the state, 43, is shown first, ahead of the live 1:7, while the
    // earlier 3:41 stays below.
    QTest::newRow("a call seen only in a state stays above its counter's older calls")
        << QStringList{"A1 chamada 3 41", "B1 chamada 1 7", "A3 estado 3 43@3,41@1"} << "3:43 1:7 3:41"
        << QStringList{"3:41", "1:7"};
    // A state from a new console id at the counter replaces the old instance's calls.
    QTest::newRow("a state of a new instance replaces the old one's calls")
        << QStringList{"A7 chamada 3 42", "B1 estado 3 50@1"} << "3:50" << QStringList{"3:42"};
}

void RoomBoardTest::rules()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, board);
    QFETCH(QStringList, said);
    quorvel::RoomBoard room;
    QStringList announced;
    for (const QString &step : steps)
        play(room, step, announced);
    QCOMPARE(shown(room), board);
    QCOMPARE(announced, said);
}

void RoomBoardTest::hostileMessagesAreCountedAndIgnored()
{
    // This board belongs to room Sala, so only topics naming sala are its own.
    quorvel::RoomBoard board(QStringLiteral("Sala"));
    const QString events = QStringLiteral("quorvel/sala/guiche/3/eventos");
    const quorvel::RoomEvent good{consoleNamed(u'A'), 1, quorvel::RoomEventType::Call, "42", 3, "", now};
    // A valid event comes first, so the rejections that follow are tried against a board that
    // already holds a call.
    QVERIFY(board.receive(events, quorvel::encodeRoomEvent(good), now).announcement);

    // A copy of the board, used at the end to show that no rejected message changed the calls.
    const quorvel::RoomBoard before = board;
    QVERIFY(!board.receive(QStringLiteral("quorvel/Outra/guiche/3/eventos"), quorvel::encodeRoomEvent(good), now).changed);
    // Topics carry the room's name in lower case alone.
    QVERIFY(!board.receive(QStringLiteral("quorvel/Sala/guiche/3/eventos"), quorvel::encodeRoomEvent(good), now).changed);
    // These 100 truncated payloads, plus the array sent to the state topic below, make up the 101
    // malformed rejections.
    for (int i = 0; i < 100; ++i)
        QVERIFY(!board.receive(events, "{\"tipo\":", now).changed);
    // The event says counter 3 but arrives on counter 4's topic, which is a counter mismatch.
    QVERIFY(!board.receive(QStringLiteral("quorvel/sala/guiche/4/eventos"), quorvel::encodeRoomEvent(good), now).changed);
    QVERIFY(!board.receive(QStringLiteral("quorvel/sala/guiche/3/estado"), "[]", now).changed);
    // A console updated before the screen: its newer calls are not guessed at.
    const quorvel::RoomEvent newer{consoleNamed(u'B'), 1, quorvel::RoomEventType::Call, "43", 3, "", now};
    QByteArray fromANewerVersion = quorvel::encodeRoomEvent(newer);
    // Raising v to 2 marks the event as coming from a newer version, which is refused whatever
    // else it holds.
    fromANewerVersion.replace("\"v\":1", "\"v\":2");
    QVERIFY(!board.receive(events, fromANewerVersion, now).changed);

    // The two unknown topics are the other room and the capitalised name. The single mismatch is
    // the counter 4 topic, and the edited v is the single newer version.
    QCOMPARE(board.rejected(quorvel::RoomRejection::UnknownTopic), 2);
    QCOMPARE(board.rejected(quorvel::RoomRejection::MalformedJson), 101);
    QCOMPARE(board.rejected(quorvel::RoomRejection::CounterMismatch), 1);
    QCOMPARE(board.rejected(quorvel::RoomRejection::NewerVersion), 1);
    QCOMPARE(board.calls(), before.calls());
}

void RoomBoardTest::duplicatesAreCounted()
{
    quorvel::RoomBoard board;
    QStringList said;
    // Six deliveries, of which only the first call of seq 1 and the call of seq 2 are new; the
    // board's duplicate count must come to three.
    for (const char *step : {"A1 chamada 3 42", "A1 chamada 3 42", "A2 chamada 3 43", "A1 chamada 3 42", "A2 estado 3 43@2,42@1",
                             "A1 estado 3 42@1"})
        play(board, QString::fromLatin1(step), said);
    QCOMPARE(board.duplicates(), 3);
}

// A console builds the state it publishes with the same rules, from its own events.
void RoomBoardTest::aCounterStateBuildsFromItsEvents()
{
    quorvel::RoomBoard own;
    QStringList said;
    // Calls 40, 41 and 42, then a repeat of 41 and a cancel of 42.
    for (const char *step : {"A1 chamada 3 40", "A2 chamada 3 41", "A3 chamada 3 42", "A4 repeticao 3 41", "A5 cancelamento 3 42"})
        play(own, QString::fromLatin1(step), said);
    // The counter keeps 41 and 40, newest first. The repeated 41 now carries the repeat's seq 4
    // and its time.
    const QList<quorvel::RoomCall> calls = own.callsOf(3);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0], (quorvel::RoomCall{4, "41", "", timeOf(4)}));
    QCOMPARE(calls[1], (quorvel::RoomCall{1, "40", "", timeOf(1)}));
    // What it publishes is a valid state, which a screen takes as it is.
    const quorvel::CounterState state{consoleNamed(u'A'), 5, 3, calls};
    const auto decoded = quorvel::decodeCounterState(quorvel::encodeCounterState(state), 3);
    QVERIFY(std::holds_alternative<quorvel::CounterState>(decoded));
    quorvel::RoomBoard screen;
    QVERIFY(screen.applyState(std::get<quorvel::CounterState>(decoded)));
    // A fresh board shows the decoded state's calls in the same order.
    QCOMPARE(shown(screen), QStringLiteral("3:41 3:40"));
}

// Events as "<seconds after 14:30 it arrived> <seconds its time is behind that>", all from
// counter 3; what the board tells of the console's clock ("-300": five minutes behind).
void RoomBoardTest::consoleClocksOffAreToldOnce_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QList<qint64>>("told");
    QTest::newRow("in step") << QStringList{"0 1", "30 0", "60 2"} << QList<qint64>{};
    QTest::newRow("within a minute either way") << QStringList{"0 55", "30 55", "60 -58"} << QList<qint64>{};
    // An event made 300 seconds after it arrived means the console is ahead. This is told as 300
    // at once and not repeated.
    QTest::newRow("ahead: told at its first event, once") << QStringList{"0 -300", "30 -300"} << QList<qint64>{300};
    // A delay of about five minutes is told only when a second event, arriving 30 seconds later,
    // shows it again. It is told as -301 and never again.
    QTest::newRow("behind: told once two events arrived apart with its delay")
        << QStringList{"0 300", "30 301", "60 300"} << QList<qint64>{-301};
    // Events arriving within the same second or so are a backlog being delivered, not a clock that
    // is off, so their large delays are not told; live calls in step afterwards tell nothing
    // either.
    QTest::newRow("a backlog arriving at once is no clock")
        << QStringList{"0 900", "0 600", "0 300", "1 120", "1 90"} << QList<qint64>{};
    QTest::newRow("two events made together, delivered late together")
        << QStringList{"0 300", "0 300", "0 299"} << QList<qint64>{};
    QTest::newRow("a backlog and then live calls in step")
        << QStringList{"0 900", "0 120", "30 0", "60 1"} << QList<qint64>{};
}

void RoomBoardTest::consoleClocksOffAreToldOnce()
{
    QFETCH(QStringList, events);
    QFETCH(QList<qint64>, told);
    quorvel::RoomBoard board;
    QList<qint64> differences;
    qint64 seq = 0;
    for (const QString &step : events) {
        // The arrival time is now plus the first number, and the event's own time is that minus
        // the second, so a positive second number means the console's time is behind.
        const QDateTime arrival = now.addSecs(step.section(u' ', 0, 0).toLongLong());
        const QDateTime made = arrival.addSecs(-step.section(u' ', 1).toLongLong());
        // Each event takes the next seq and uses that seq as its ticket, all from console A at
        // counter 3.
        const quorvel::RoomUpdate update = board.apply({consoleNamed('A'), ++seq, quorvel::RoomEventType::Call,
                                                        QString::number(seq), 3, QString(), made}, arrival);
        // Only updates that carry a clock difference are collected, and the difference must name
        // the event's counter.
        if (update.clockDifference) {
            QCOMPARE(update.clockDifference->counter, 3);
            differences << update.clockDifference->seconds;
        }
    }
    QCOMPARE(differences, told);
}

QTEST_GUILESS_MAIN(RoomBoardTest)
#include "tst_roomboard.moc"
