/*
 * Exercises the ticket number field through every route that can put text into it or send keys
 * through it. These routes are typed keys, clipboard shortcuts, programmatic setText, input-method
 * composition, Shift+Insert, middle click, drag and drop, and the right mouse button. Further
 * tests check that menu shortcuts, Alt access keys and Enter or Space on a focused button all
 * reach their commands while the field has focus, and that the keyboard returns to the field
 * afterwards. Each test builds a fresh ConsoleFixture and reads the results from the field's text,
 * the fixture's log lines, its recorded dialogs and signal spies.
 */
#include "consolefixture.h"

#include <QInputMethodEvent>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest/QTestEventList>

using quorvel::ConsoleFixture;

// Data-driven slots pair with a _data slot that fills the rows QFETCH reads back.
class TicketFieldTest : public QObject {
    Q_OBJECT
private slots:
    void typedKeys_data();
    void typedKeys();
    void clipboardKeysDoNothing();
    void arrivingText_data();
    void arrivingText();
    void composedCharacters_data();
    void composedCharacters();
    void pasteRoutesGoThroughTheCheck_data();
    void pasteRoutesGoThroughTheCheck();
    void rightButtonIsRefused();
    void menuShortcutsReachTheMenu_data();
    void menuShortcutsReachTheMenu();
    void accessKeysPressTheButtons_data();
    void accessKeysPressTheButtons();
    void accessKeyActsBeforeTheNextKey();
    void enterPressesAFocusedButton_data();
    void enterPressesAFocusedButton();
};

void TicketFieldTest::typedKeys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("expected");

    // Turns a string into one key click per character, so every character passes through the
    // field's key handling.
    auto typed = [](const QString &text) {
        QTestEventList keys;
        keys.addKeyClicks(text);
        return keys;
    };
    QTestEventList backspaces;
    backspaces.addKeyClick(Qt::Key_Backspace);
    backspaces.addKeyClick(Qt::Key_Backspace);
    // Home, Delete, End and "9" turn "123" into "23" and then into "239".
    QTestEventList editing;
    editing.addKeyClick(Qt::Key_Home);
    editing.addKeyClick(Qt::Key_Delete);
    editing.addKeyClick(Qt::Key_End);
    editing.addKeyClicks(QStringLiteral("9"));
    // Tab is included to check that it types nothing into the field either.
    QTestEventList escape;
    escape.addKeyClick(Qt::Key_Escape);
    escape.addKeyClick(Qt::Key_Tab, Qt::NoModifier);

    QTest::newRow("a letter is dropped") << "" << typed("12a3") << "123";
    // The field holds at most four digits; "12345" stops at "1234".
    QTest::newRow("a fifth digit is refused") << "" << typed("12345") << "1234";
    // Blanks, signs, separators and the letter e are dropped one by one, leaving only "5".
    QTest::newRow("blanks and signs are dropped") << "" << typed(" -+.,5e") << "5";
    QTest::newRow("backspace to empty stays empty") << "12" << backspaces << "";
    QTest::newRow("Home, Delete, End work as usual") << "123" << editing << "239";
    QTest::newRow("escape types nothing") << "12" << escape << "12";
}

void TicketFieldTest::typedKeys()
{
    QFETCH(QString, start);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, expected);
    ConsoleFixture f;
    // Moving the cursor to the end without selecting makes the simulated keys append to the
    // starting text instead of replacing it.
    f.field()->setText(start);
    f.field()->end(false);
    keys.simulate(f.field());
    QCOMPARE(f.field()->text(), expected);
}

// With text selected, copy, cut and paste must change neither the field nor the clipboard.
void TicketFieldTest::clipboardKeysDoNothing()
{
    ConsoleFixture f;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("77"));
    f.field()->setText(QStringLiteral("12"));
    f.field()->selectAll();
    QTest::keyClick(f.field(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(f.field(), Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(f.field(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.field()->text(), QStringLiteral("12"));
    QCOMPARE(clipboard->text(), QStringLiteral("77"));
}

// Text set from code is taken whole or not at all: unlike typing, "12ab" empties the field instead
// of keeping "12".
void TicketFieldTest::arrivingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits") << "42" << "42";
    QTest::newRow("leading zeros kept") << "0042" << "0042";
    QTest::newRow("negative") << "-5" << "";
    QTest::newRow("plus sign") << "+5" << "";
    QTest::newRow("exponent") << "1e3" << "";
    QTest::newRow("decimal comma") << "1,5" << "";
    QTest::newRow("decimal point") << "1.5" << "";
    QTest::newRow("blank") << " 12" << "";
    QTest::newRow("letters") << "12ab" << "";
    QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0663") << "";
    QTest::newRow("fullwidth digit") << QString::fromUtf8("\uFF11") << "";
}

void TicketFieldTest::arrivingText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    ConsoleFixture f;
    // Starting from "9" shows that a refused text empties the field rather than leaving the old
    // number in place.
    f.field()->setText(QStringLiteral("9"));
    f.field()->setText(text);
    QCOMPARE(f.field()->text(), expected);
}

// What an input method delivers: the text it shows while composing, and what it commits.
struct Composition {
    QString preedit;
    QString commit;
};
using Compositions = QList<Composition>;
// Lets a list of compositions go into a QTest data column.
Q_DECLARE_METATYPE(Compositions)

void TicketFieldTest::composedCharacters_data()
{
    QTest::addColumn<Compositions>("input");
    QTest::addColumn<QString>("expected");
    const QString acute = QStringLiteral("\u00B4");
    QTest::newRow("a") << Compositions{{"", "a"}} << "89";
    QTest::newRow("á from a dead key") << Compositions{{acute, ""}, {"", QStringLiteral("\u00E1")}} << "89";
    QTest::newRow("fullwidth 3") << Compositions{{"", QStringLiteral("\uFF13")}} << "89";
    QTest::newRow("~ and space gives ~") << Compositions{{"~", ""}, {"", "~"}} << "89";
    // The accent committed together with 7 is dropped and the 7 kept, so "89" becomes "897".
    QTest::newRow("7 after a dead key") << Compositions{{acute, ""}, {"", acute + "7"}} << "897";
    QTest::newRow("a digit alone") << Compositions{{"", "7"}} << "897";
    // Only the digit among the letters is kept.
    QTest::newRow("digits among letters") << Compositions{{"", "a1b"}} << "891";
    // Committing "123" onto "89" stops at four digits, giving "8912".
    QTest::newRow("past four digits") << Compositions{{"", "123"}} << "8912";
}

// Text composed by an input method is typed too: each character through the key filter, so a
// stray accent is dropped and never empties the field.
void TicketFieldTest::composedCharacters()
{
    QFETCH(Compositions, input);
    QFETCH(QString, expected);
    ConsoleFixture f;
    f.type(QStringLiteral("89"));
    for (const Composition &step : input) {
        QInputMethodEvent event(step.preedit, {});
        event.setCommitString(step.commit);
        QCoreApplication::sendEvent(f.field(), &event);
    }
    QCOMPARE(f.field()->text(), expected);
    // Return calls whatever the field holds, so the log line proves that the composed text is
    // exactly what gets called.
    QTest::keyClick(f.field(), Qt::Key_Return);
    QCOMPARE(f.logLines(), QStringList{"08:05:09|" + expected});
}

// The paste routes that bypass plain typing.
enum class PasteRoute { ShiftInsert, MiddleClick, Drop };
Q_DECLARE_METATYPE(PasteRoute)

void TicketFieldTest::pasteRoutesGoThroughTheCheck_data()
{
    QTest::addColumn<PasteRoute>("route");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Shift+Insert, digits") << PasteRoute::ShiftInsert << "37" << "37";
    QTest::newRow("Shift+Insert, a sign") << PasteRoute::ShiftInsert << "-5" << "";
    // A paste that is too long is cut to four digits, while one with a sign is refused whole.
    QTest::newRow("Shift+Insert, too long") << PasteRoute::ShiftInsert << "123456" << "1234";
    QTest::newRow("drop, digits") << PasteRoute::Drop << "88" << "88";
    QTest::newRow("drop, text") << PasteRoute::Drop << "abc" << "";
    // Middle-click rows exist only where the platform has a selection clipboard.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QTest::newRow("middle click, digits") << PasteRoute::MiddleClick << "55" << "55";
        QTest::newRow("middle click, exponent") << PasteRoute::MiddleClick << "1e3" << "";
    }
}

void TicketFieldTest::pasteRoutesGoThroughTheCheck()
{
    QFETCH(PasteRoute, route);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    ConsoleFixture f;
    quorvel::TicketField *field = f.field();
    switch (route) {
    case PasteRoute::ShiftInsert:
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(field, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteRoute::MiddleClick:
        QGuiApplication::clipboard()->setText(pasted, QClipboard::Selection);
        QTest::mouseClick(field, Qt::MiddleButton);
        break;
    // Sends enter, move and drop at the field's centre in that order, as a real drag would.
    case PasteRoute::Drop: {
        QMimeData data;
        data.setText(pasted);
        const QPoint at = field->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &drop);
        break;
    }
    }
    QCOMPARE(field->text(), expected);
}

// A right click must show one plain message with only an OK button, no icon and the application
// title. The field must stay untouched, enabled and focused, and no context menu may open.
void TicketFieldTest::rightButtonIsRefused()
{
    ConsoleFixture f;
    quorvel::TicketField *field = f.field();
    field->setText(QStringLiteral("42"));
    QTest::mouseClick(field, Qt::RightButton);
    QCOMPARE(f.dialogs.messages.size(), 1);
    const quorvel::Message &shown = f.dialogs.messages.first();
    QCOMPARE(shown.text, QStringLiteral("Recurso não permitido!"));
    QCOMPARE(shown.buttons, quorvel::Buttons::Ok);
    QCOMPARE(shown.icon, quorvel::Icon::None);
    QCOMPARE(shown.title, QStringLiteral("Quorvel"));
    QCOMPARE(field->text(), QStringLiteral("42"));
    QVERIFY(field->isEnabled());
    QVERIFY(field->updatesEnabled());
    QVERIFY(field->hasFocus());
    QCOMPARE(field->contextMenuPolicy(), Qt::PreventContextMenu);

    // A left click afterwards must not show the message again.
    QTest::mouseClick(field, Qt::LeftButton);
    QCOMPARE(f.dialogs.messages.size(), 1);
}

void TicketFieldTest::menuShortcutsReachTheMenu_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("action");
    QTest::newRow("Ctrl+A opens the panel") << QKeySequence("Ctrl+A") << "Abrir1";
    QTest::newRow("Ctrl+L clears it") << QKeySequence("Ctrl+L") << "Limpar1";
    QTest::newRow("Ctrl+Z cancels the last call") << QKeySequence("Ctrl+Z") << "cancSenha";
    QTest::newRow("F11 asks the client name") << QKeySequence("F11") << "infcli";
    QTest::newRow("Ctrl+F1 sound set 1") << QKeySequence("Ctrl+F1") << "Som1";
    QTest::newRow("Ctrl+F2 sound set 2") << QKeySequence("Ctrl+F2") << "Som2";
    QTest::newRow("Ctrl+S slim bar") << QKeySequence("Ctrl+S") << "slim1";
    QTest::newRow("Ctrl+B box") << QKeySequence("Ctrl+B") << "box1";
    QTest::newRow("Ctrl+N not on top") << QKeySequence("Ctrl+N") << "Nao1";
}

void TicketFieldTest::menuShortcutsReachTheMenu()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, action);
    ConsoleFixture f;
    // Five calls first, so the undo shortcut has a call to take back.
    for (const char *ticket : {"1", "2", "3", "4", "5"})
        f.call(QString::fromLatin1(ticket)); // so that Ctrl+Z has a call to take back
    auto *item = f.console->findChild<QAction *>(action);
    QVERIFY(item);
    // Checks that the action really carries this shortcut before pressing it.
    QCOMPARE(item->shortcut(), keys);
    QSignalSpy triggered(item, &QAction::triggered);
    f.field()->setText(QStringLiteral("12"));
    // The keys go to the field, which holds text, so this proves it lets Ctrl and function-key
    // shortcuts through to the window's menu.
    QTest::keySequence(f.field(), keys);
    QCOMPARE(triggered.size(), 1);
}

// Alt plus the button's letter presses it while the field has focus.
void TicketFieldTest::accessKeysPressTheButtons_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QString>("button");
    QTest::newRow("Alt+C") << Qt::Key_C << "cmdChamar";
    QTest::newRow("Alt+R") << Qt::Key_R << "cmdRepetir";
    QTest::newRow("Alt+P") << Qt::Key_P << "cmdProximo";
}

void TicketFieldTest::accessKeysPressTheButtons()
{
    QFETCH(Qt::Key, key);
    QFETCH(QString, button);
    ConsoleFixture f;
    QSignalSpy clicked(f.console->findChild<quorvel::CommandButton *>(button), &quorvel::CommandButton::clicked);
    QTest::keyClick(f.field(), key, Qt::AltModifier);
    QCOMPARE(clicked.size(), 1); // at once, not after the button's pressed look
    // The field ends empty after the command.
    QCOMPARE(f.field()->text(), QString());
}

// "55", Alt+C and "6" typed back to back call 55, then leave 6 in the field for the next call.
void TicketFieldTest::accessKeyActsBeforeTheNextKey()
{
    ConsoleFixture f;
    f.type(QStringLiteral("55"));
    QTest::keyClick(f.field(), Qt::Key_C, Qt::AltModifier);
    f.type(QStringLiteral("6"));
    QTest::keyClick(f.field(), Qt::Key_Return);
    // Two log lines, 55 and then 6, show that the access key finished its call before the next
    // digit arrived.
    QCOMPARE(f.logLines(), (QStringList{"08:05:09|55", "08:05:09|6"}));
}

// Three buttons times three keys give nine rows; the keypad Enter row carries KeypadModifier, as a
// real keypad press would.
void TicketFieldTest::enterPressesAFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const char *button : {"cmdChamar", "cmdRepetir", "cmdProximo"}) {
        QTest::addRow("Enter on %s", button) << button << Qt::Key_Return << Qt::KeyboardModifiers();
        QTest::addRow("keypad Enter on %s", button) << button << Qt::Key_Enter << Qt::KeyboardModifiers(Qt::KeypadModifier);
        QTest::addRow("Space on %s", button) << button << Qt::Key_Space << Qt::KeyboardModifiers();
    }
}

void TicketFieldTest::enterPressesAFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    ConsoleFixture f;
    auto *pressed = f.console->findChild<quorvel::CommandButton *>(button);
    QSignalSpy clicked(pressed, &quorvel::CommandButton::clicked);
    pressed->setFocus();
    QTest::keyClick(pressed, key, modifiers);
    // Exactly one click, so the key neither misses nor triggers the command twice.
    QCOMPARE(clicked.size(), 1);
    // The command's last step gives the keyboard back to the number field.
    QVERIFY(f.field()->hasFocus());
}

QTEST_MAIN(TicketFieldTest)
#include "tst_ticketfield.moc"
