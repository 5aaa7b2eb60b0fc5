/*
 * Runs the console for long stretches of random operations and checks invariants after every step.
 * The first test makes twenty thousand calls through typing, the next-ticket button, clearing,
 * undo, closing the panel, restoring and repeating. It predicts for each step whether a call
 * should happen, compares that with the chime played, checks the log against the list of calls and
 * bounds memory growth after a warm-up. The second test throws random keys, pastes, drops and
 * commands at the ticket field and requires the field and every history slot to hold either
 * nothing or a valid ticket number.
 */
#include "core/ticket.h"
#include "consolefixture.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>

using quorvel::ConsoleFixture;

// Long runs: thousands of calls and of hostile keys, pastes and commands, checked after
// every step against what the attendant must always be able to rely on.
class SoakTest : public QObject {
    Q_OBJECT
private slots:
    void twentyThousandCalls();
    void hostileInputKeepsTicketsClean();
};

namespace {

// Reads the VmRSS line of the Linux process status, for example "VmRSS:    12345 kB" gives 12345.
// It returns 0 when the file cannot be opened or has no such line, and then both readings are 0
// and the growth check passes.
qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

// Objects released with deleteLater are only destroyed when their deferred-delete events are
// delivered, so these are flushed first; otherwise they would be counted as growth.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Gives one to four random digits, since the upper bound is exclusive; leading zeros such as "07"
// can occur.
QString randomTicket(QRandomGenerator &random)
{
    const int digits = random.bounded(1, 5);
    QString ticket;
    for (int i = 0; i < digits; ++i)
        ticket += QChar(u'0' + random.bounded(10));
    return ticket;
}

} // namespace

void SoakTest::twentyThousandCalls()
{
    // The loop counts successful calls, not steps; steps that call nothing do not advance it.
    constexpr int calls = 20000;
    constexpr int warmUp = 2000;
    constexpr qint64 marginKilobytes = 3 * 1024;
    ConsoleFixture f;
    // A fixed seed makes every run follow the same sequence, so a failing step number can be
    // reproduced.
    QRandomGenerator random(20261212);
    QStringList expected;
    qint64 afterWarmUp = 0;
    int step = 0;

    while (expected.size() < calls) {
        ++step;
        // The board, field and chime count are taken before the step, because the prediction
        // depends on the state the step starts from.
        const QString current = f.console->board().current();
        const QString field = f.field()->text();
        const qsizetype chimesBefore = f.sound.played.size();
        bool shouldCall = false;
        QString called;
        const int pick = random.bounded(100);
        if (pick < 70) {
            const QString ticket = randomTicket(random);
            QTest::keyClicks(f.field(), ticket); // the field's text is selected: typing replaces it
            QTest::keyClick(f.field(), Qt::Key_Return);
            // Typing the number currently on the board is expected to be refused; any other number
            // is expected to call.
            shouldCall = ticket != current;
            called = ticket;
        } else if (pick < 88) {
            f.button("cmdProximo")->click();
            // The next-ticket button is expected to call only with a current number below 9999 and
            // a non-empty field; "0042" gives toInt 42, so "43" is expected.
            shouldCall = !current.isEmpty() && current != QStringLiteral("9999") && !field.isEmpty();
            called = QString::number(current.toInt() + 1);
        } else if (pick < 91) {
            // Queues a Yes for the confirmation dialog that clearing asks for.
            f.dialogs.answers = {quorvel::Answer::Yes};
            TRIGGER(f, "Limpar1");
        } else if (pick < 94) {
            QTest::keyClick(f.field(), Qt::Key_Z, Qt::ControlModifier);
        } else if (pick < 96) {
            f.closePanel();
            settle();
        } else if (pick < 98) {
            f.dialogs.answers = {quorvel::Answer::Yes};
            f.trigger(QStringLiteral("Restaurar"));
        } else {
            // Repeating is expected to play a chime other than 101, so it never counts as a call.
            f.button("cmdRepetir")->click();
        }
        // A call is recognised by chime 101 being the newest sound played during this step.
        const bool didCall = f.sound.played.size() > chimesBefore && f.sound.played.last() == 101;
        QVERIFY2(didCall == shouldCall, qPrintable(QStringLiteral("step %1").arg(step)));
        if (didCall) {
            QCOMPARE(f.panel().txtSenha->text(), called);
            expected << called;
        }
        // Measures memory once, when the warm-up number of calls is first reached; the zero check
        // stops steps that call nothing from measuring again at the same count.
        if (expected.size() == warmUp && afterWarmUp == 0) {
            settle();
            afterWarmUp = residentKilobytes();
        }
        // Flushes deferred deletions regularly so they do not pile up between the two
        // measurements.
        if (step % 500 == 0)
            settle();
    }
    settle();
    const qint64 atEnd = residentKilobytes();

    const QStringList lines = f.logLines();
    // The log must hold one line per call, in order. The part after the first '|' must equal the
    // number that was called.
    QCOMPARE(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(lines[i].section(u'|', 1), expected[i]);
    qInfo("resident memory after warm-up %lld kB, after %d calls %lld kB", afterWarmUp, calls, atEnd);
    // Growth between warm-up and end must stay under 3 MiB.
    QVERIFY2(atEnd - afterWarmUp < marginKilobytes, qPrintable(QStringLiteral("grew by %1 kB").arg(atEnd - afterWarmUp)));
}

void SoakTest::hostileInputKeepsTicketsClean()
{
    ConsoleFixture f;
    quorvel::TicketField *field = f.field();
    QRandomGenerator random(42);
    // Mixes ASCII digits with signs, blanks, control characters, letters, accented letters and two
    // non-ASCII digits.
    const QString junk = QStringLiteral("0123456789 -+.,eE\t\nabcxyzçãé٣１");
    auto junkText = [&] {
        QString text;
        // Between zero and six characters, so an empty paste is possible too.
        for (int i = random.bounded(0, 7); i > 0; --i)
            text += junk.at(random.bounded(junk.size()));
        return text;
    };
    const Qt::Key keys[] = {Qt::Key_0, Qt::Key_5, Qt::Key_9, Qt::Key_A, Qt::Key_E, Qt::Key_Minus, Qt::Key_Plus,
                            Qt::Key_Period, Qt::Key_Comma, Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Delete,
                            Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Return, Qt::Key_Escape,
                            Qt::Key_V, Qt::Key_C, Qt::Key_X, Qt::Key_Z, Qt::Key_Y};
    // NoModifier appears three times, so half of the key presses carry no modifier.
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier, Qt::AltModifier};
    for (int step = 0; step < 5000; ++step) {
        const int pick = random.bounded(100);
        if (pick < 70) {
            QTest::keyClick(field, keys[random.bounded(int(std::size(keys)))],
                            modifiers[random.bounded(int(std::size(modifiers)))]);
        } else if (pick < 76) {
            QGuiApplication::clipboard()->setText(junkText());
            QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        } else if (pick < 80) {
            // Where the platform has no selection clipboard, this branch does nothing for the
            // step.
            if (QGuiApplication::clipboard()->supportsSelection()) {
                QGuiApplication::clipboard()->setText(junkText(), QClipboard::Selection);
                QTest::mouseClick(field, Qt::MiddleButton);
            }
        } else if (pick < 86) {
            // The drop is sent on its own, with no drag-enter before it, at a random point inside
            // the field.
            QMimeData data;
            data.setText(junkText());
            const QPoint at(random.bounded(field->width()), random.bounded(field->height()));
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &drop);
        } else if (pick < 92) {
            f.button("cmdProximo")->click();
        } else if (pick < 94) {
            f.button("cmdChamar")->click();
        } else if (pick < 96) {
            f.trigger(QStringLiteral("cancSenha"));
        } else if (pick < 98) {
            f.closePanel();
            settle();
        } else {
            f.dialogs.answers = {quorvel::Answer::Yes};
            f.trigger(QStringLiteral("Restaurar"));
        }
        const QString text = field->text();
        // After every step the field is empty or holds a valid ticket number, whatever route the
        // input took.
        QVERIFY2(text.isEmpty() || quorvel::isTicketNumber(text), qPrintable(QStringLiteral("step %1: field holds \"%2\"").arg(step).arg(text)));
        // The call history must keep the same rule, so junk never reaches a past call either.
        for (const QString &slot : f.history())
            QVERIFY2(slot.isEmpty() || quorvel::isTicketNumber(slot), qPrintable(QStringLiteral("step %1: a slot holds \"%2\"").arg(step).arg(slot)));
    }
}

QTEST_MAIN(SoakTest)
#include "tst_soak.moc"
