/*
 * Checks the queue that decides what the room screen says, by replaying timed scripts. Each step's
 * second is added to a fixed start, calls and withdrawals go into AnnouncementQueue, and each
 * "next" records what it hands out for comparison with the expected list. Other tests check the
 * spoken Portuguese text, and that follow() applies RoomUpdate values built by hand or produced by
 * a RoomBoard.
 */
#include "core/announcementqueue.h"

#include <QTest>

namespace {

// A fixed offset from UTC keeps local time zones and clock changes out of every step's time.
const QDateTime start(QDate(2026, 12, 12), QTime(14, 0), Qt::OffsetFromUTC, -3 * 3600);

// "3:42r" gives counter 3, ticket "42" and a repeat; without the trailing r, repeat is false.
quorvel::Announcement parseAnnouncement(const QString &text)
{
    const bool repeat = text.endsWith(u'r');
    const QString plain = repeat ? text.chopped(1) : text;
    return {plain.section(u':', 0, 0).toInt(), plain.section(u':', 1), repeat};
}

QString spoken(const std::optional<quorvel::Announcement> &a)
{
    if (!a)
        return QStringLiteral("-");
    // The inverse of parseAnnouncement, so results read like the scripts; "-" stands for no
    // announcement.
    return QStringLiteral("%1:%2%3").arg(a->counter).arg(a->ticket, a->repeat ? "r" : "");
}

// Sets only the fields follow() is tested on, without going through a board.
quorvel::RoomUpdate updateSaying(const quorvel::Announcement &announcement)
{
    quorvel::RoomUpdate update;
    update.changed = true;
    update.announcement = announcement;
    return update;
}

quorvel::RoomUpdate updateWithdrawing(const quorvel::Withdrawal &withdrawal)
{
    quorvel::RoomUpdate update;
    update.changed = true;
    update.withdrawal = withdrawal;
    return update;
}

} // namespace

// The voice of the room's screen as scripts, each step at a second from the start:
//   "3 +1:7"    a call of 7 at counter 1 arrives at second 3 ("r" after it: a repeat)
//   "3 -1:7"    counter 1 takes back 7 ("-1": counter 1 cleared)
//   "3 next"    the player is free to play: what it is given ("-" for nothing)
//   "3 end"     the playing announcement finished
class AnnouncementQueueTest : public QObject {
    Q_OBJECT
private slots:
    void policy_data();
    void policy();
    void counterWords_data();
    void counterWords();
    void announcementText();
    void followsBoardUpdates();
    void cancelWithdrawsTheCancelledTicket();
};

void AnnouncementQueueTest::policy_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("played");

    QTest::newRow("nothing waiting, nothing plays") << QStringList{"0 next"} << QStringList{"-"};
    // At second 1 the first call is still playing, so next gives nothing; the second call comes
    // only after the first has ended.
    QTest::newRow("one after another, in arrival order")
        << QStringList{"0 +3:42", "0 +1:7", "0 next", "1 next", "4 end", "4 next", "8 end", "8 next"}
        << QStringList{"3:42", "-", "1:7", "-"};
    QTest::newRow("a call arriving while one plays waits its end")
        << QStringList{"0 +3:42", "0 next", "1 +1:7", "1 next", "3 end", "3 next"} << QStringList{"3:42", "-", "1:7"};
    // 1:8 replaces the waiting 1:7 in its place, ahead of 2:5, which arrived after 1:7.
    QTest::newRow("a counter's newer call takes its waiting one's place and turn")
        << QStringList{"0 +9:1", "0 next", "1 +1:7", "1 +2:5", "2 +1:8", "4 end", "4 next", "8 end", "8 next"}
        << QStringList{"9:1", "1:8", "2:5"};
    QTest::newRow("repeating a call not yet said adds nothing")
        << QStringList{"0 +9:1", "0 next", "1 +3:42", "1 +3:42r", "4 end", "4 next", "8 end", "8 next"}
        << QStringList{"9:1", "3:42", "-"};
    // A repeat of the call being played queues it again, marked as a repeat.
    QTest::newRow("repeating the call being said says it again after")
        << QStringList{"0 +3:42", "0 next", "1 +3:42r", "4 end", "4 next"} << QStringList{"3:42", "3:42r"};
    QTest::newRow("a cancelled call is not said")
        << QStringList{"0 +9:1", "0 next", "1 +3:42", "2 -3:42", "4 end", "4 next"} << QStringList{"9:1", "-"};
    // Withdrawing 3:42 while it plays lets it finish, and nothing is queued after it.
    QTest::newRow("cancelling the call being said does not cut it")
        << QStringList{"0 +3:42", "0 next", "1 -3:42", "1 next", "4 end", "4 next"} << QStringList{"3:42", "-", "-"};
    QTest::newRow("cancelling another ticket keeps the waiting one")
        << QStringList{"0 +9:1", "0 next", "1 +3:42", "2 -3:40", "4 end", "4 next"} << QStringList{"9:1", "3:42"};
    // "-3" carries no ticket, which policy() turns into a withdrawal with an empty ticket for
    // counter 3.
    QTest::newRow("a cleared counter's waiting call is not said")
        << QStringList{"0 +9:1", "0 next", "1 +3:42", "1 +1:7", "2 -3", "4 end", "4 next"} << QStringList{"9:1", "1:7"};
    // Six calls wait behind 9:1; with at most five kept, 1:1, the oldest, is never said.
    QTest::newRow("more than five waiting: the oldest is skipped")
        << QStringList{"0 +9:1", "0 next", "1 +1:1", "1 +2:1", "1 +3:1", "1 +4:1", "1 +5:1", "1 +6:1", "3 end", "3 next",
                       "6 end", "6 next", "9 end", "9 next", "12 end", "12 next", "15 end", "15 next", "18 end", "18 next"}
        << QStringList{"9:1", "2:1", "3:1", "4:1", "5:1", "6:1", "-"};
    // 3:42 arrived at second 1 but 3:43 at 25, so at 40 the waiting call has waited 15 s, not 39,
    // and is still said.
    QTest::newRow("a call that took a waiting one's place waits from its own arrival")
        << QStringList{"0 +9:1", "0 next", "1 +3:42", "25 +3:43", "40 end", "40 next"} << QStringList{"9:1", "3:43"};
    // At 35, 3:42 has waited 34 s and is skipped; 1:7 has waited 15 s and plays.
    QTest::newRow("waited over 30 s: skipped, the next one plays")
        << QStringList{"0 +9:1", "0 next", "1 +3:42", "20 +1:7", "35 end", "35 next"} << QStringList{"9:1", "1:7"};
    QTest::newRow("exactly 30 s of waiting is still said")
        << QStringList{"0 +9:1", "0 next", "1 +3:42", "31 end", "31 next"} << QStringList{"9:1", "3:42"};
    // With no end reported, next at 19 still finds 3:42 playing; at 20, 20 s after it started, the
    // queue presumes it over.
    QTest::newRow("a finish never reported: the next plays after 20 s")
        << QStringList{"0 +3:42", "0 next", "1 +1:7", "19 next", "20 next"} << QStringList{"3:42", "-", "1:7"};
    // 1:7 starts at 20, so at 21 it counts as playing and 2:5 must wait.
    QTest::newRow("the one started after a presumed end counts as playing")
        << QStringList{"0 +3:42", "0 next", "1 +1:7", "1 +2:5", "20 next", "21 next"} << QStringList{"3:42", "1:7", "-"};
}

void AnnouncementQueueTest::policy()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, played);
    quorvel::AnnouncementQueue queue;
    QStringList given;
    for (const QString &step : steps) {
        // The number before the first space is seconds after start; the rest is the action.
        const QDateTime now = start.addSecs(step.section(u' ', 0, 0).toInt());
        const QString action = step.section(u' ', 1);
        if (action.startsWith(u'+'))
            queue.add(parseAnnouncement(action.mid(1)), now);
        else if (action.startsWith(u'-'))
            queue.withdraw({action.mid(1).section(u':', 0, 0).toInt(), action.section(u':', 1)});
        else if (action == u"next")
            given << spoken(queue.next(now));
        else if (action == u"end")
            queue.finished();
    }
    QCOMPARE(given, played);
}

void AnnouncementQueueTest::counterWords_data()
{
    QTest::addColumn<int>("counter");
    QTest::addColumn<QString>("words");
    QTest::newRow("1") << 1 << "um";
    QTest::newRow("2") << 2 << "dois";
    QTest::newRow("3") << 3 << "três";
    QTest::newRow("10") << 10 << "dez";
    QTest::newRow("16") << 16 << "dezesseis";
    QTest::newRow("21") << 21 << "vinte e um";
    QTest::newRow("99") << 99 << "noventa e nove";
    // Numbers outside 1 to 99 give empty text.
    QTest::newRow("0 is no counter") << 0 << "";
    QTest::newRow("100 is no counter") << 100 << "";
}

void AnnouncementQueueTest::counterWords()
{
    QFETCH(int, counter);
    QFETCH(QString, words);
    QCOMPARE(quorvel::counterWords(counter), words);
}

void AnnouncementQueueTest::announcementText()
{
    // Leading zeros do not reach the words: "0042" is said as quarenta e dois.
    QCOMPARE(quorvel::announcementText({3, "0042", false}), QStringLiteral("Senha quarenta e dois, guichê três"));
    // The repeat flag does not change the text.
    QCOMPARE(quorvel::announcementText({21, "1001", true}), QStringLiteral("Senha mil e um, guichê vinte e um"));
    // A counter of 0 or an empty ticket gives no text at all.
    QCOMPARE(quorvel::announcementText({0, "42", false}), QString());
    QCOMPARE(quorvel::announcementText({3, "", false}), QString());
}

void AnnouncementQueueTest::followsBoardUpdates()
{
    quorvel::AnnouncementQueue queue;
    queue.follow(updateSaying(quorvel::Announcement{9, "1", false}), start);
    QCOMPARE(spoken(queue.next(start)), QStringLiteral("9:1"));
    queue.follow(updateSaying(quorvel::Announcement{3, "42", false}), start);
    queue.follow(updateWithdrawing(quorvel::Withdrawal{3, "42"}), start);
    queue.follow(updateSaying(quorvel::Announcement{3, "41", false}), start);
    // Withdrawing 3:42 before 3:41 arrives leaves one waiting call, so next after finished() gives
    // 3:41.
    QCOMPARE(queue.waiting(), 1);
    queue.finished();
    QCOMPARE(spoken(queue.next(start)), QStringLiteral("3:41"));
}

// A board's cancel withdraws the cancelled ticket's announcement, not another one of its
// counter: 41 is being said, 42 waits, and taking back 41 or 42 acts on that one alone.
void AnnouncementQueueTest::cancelWithdrawsTheCancelledTicket()
{
    const QUuid console = QUuid::createUuid();
    const auto event = [&](qint64 seq, quorvel::RoomEventType type, const QString &ticket) {
        return quorvel::RoomEvent{console, seq, type, ticket, 3, {}, start};
    };
    // Both passes run the same calls and differ only in which ticket the Cancel names.
    for (const bool cancelWaiting : {false, true}) {
        quorvel::RoomBoard board;
        quorvel::AnnouncementQueue queue;
        queue.follow(board.apply(event(1, quorvel::RoomEventType::Call, "41"), start), start);
        QCOMPARE(spoken(queue.next(start)), QStringLiteral("3:41"));
        queue.follow(board.apply(event(2, quorvel::RoomEventType::Call, "42"), start), start);
        // The Cancel arrives while 41 is still playing and 42 waits.
        queue.follow(board.apply(event(3, quorvel::RoomEventType::Cancel, cancelWaiting ? "42" : "41"), start), start);
        queue.finished();
        // Cancelling 42 leaves nothing to say; cancelling 41 does not touch the waiting 42.
        QCOMPARE(spoken(queue.next(start)), cancelWaiting ? QStringLiteral("-") : QStringLiteral("3:42"));
    }
}

QTEST_GUILESS_MAIN(AnnouncementQueueTest)
#include "tst_announcementqueue.moc"
