/*
 * Drives the console's calling commands through ConsoleFixture and checks what each one leaves
 * behind: the five history slots, the chimes recorded by RecordingSound, the lines added to the
 * day's log, and whether the panel is shown. A data-driven table covers Call, Next and Repeat for
 * an empty field, no current call, a repeated number and the 9999 ceiling. Other slots cover
 * keyboard entry, where focus and selection end up after a command, the staged client name and how
 * it is drawn, the chime set, reopening a closed panel, and a call typed before the console's
 * first paint. Log lines carry the fixture clock's time, 08:05:09.
 */
#include "consolefixture.h"

#include <QAction>
#include <QPointer>

using quorvel::ConsoleFixture;

class CallingTest : public QObject {
    Q_OBJECT
private slots:
    void stateTable_data();
    void stateTable();
    void historyShiftsThroughFiveSlots();
    void enterInTheFieldCalls();
    void commandsEndWithTheFieldSelected();
    void clientNameGoesWithOneCall();
    void clientNameIsPlainText_data();
    void clientNameIsPlainText();
    void soundSetChoosesTheChimes();
    void closedPanelComesBackEmpty();
    void aCallAsTheConsoleShowsIsWhole();
};

// Picks which of the three buttons stateTable clicks; Q_DECLARE_METATYPE lets it be a QTest data
// column.
enum class Command { Call, Next, Repeat };
Q_DECLARE_METATYPE(Command)

void CallingTest::stateTable_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("field");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("expectedSlots");
    QTest::addColumn<QList<int>>("expectedChimes");
    QTest::addColumn<QStringList>("expectedLog");

    // An empty chime list, used by the rows where the command is refused and nothing sounds.
    const QList<int> none;
    // An empty field makes Call do nothing: the history, chimes and log stay as they were.
    QTest::newRow("call: field empty") << "7" << "" << Command::Call << QStringList{"7"} << none << QStringList{};
    QTest::newRow("call: no current call") << "" << "5" << Command::Call << QStringList{"5"} << QList<int>{101} << QStringList{"08:05:09|5"};
    QTest::newRow("call: field equals current") << "7" << "7" << Command::Call << QStringList{"7"} << none << QStringList{};
    // Tickets are compared as text, so 012 is a new call and pushes 12 down to the second slot.
    QTest::newRow("call: 012 after 12") << "12" << "012" << Command::Call << QStringList{"012", "12"} << QList<int>{101} << QStringList{"08:05:09|012"};
    QTest::newRow("call: current is 9999") << "9999" << "5" << Command::Call << QStringList{"5", "9999"} << QList<int>{101} << QStringList{"08:05:09|5"};
    QTest::newRow("next: field empty") << "7" << "" << Command::Next << QStringList{"7"} << none << QStringList{};
    QTest::newRow("next: no current call") << "" << "3" << Command::Next << QStringList{} << none << QStringList{};
    // Next adds one to the current call and drops its leading zeros, so 0041 gives 42, while 0041
    // moves to slot two exactly as it was written.
    QTest::newRow("next: 0041 gives 42") << "0041" << "0041" << Command::Next << QStringList{"42", "0041"} << QList<int>{101} << QStringList{"08:05:09|42"};
    // Next reads the current call, not the field, so 1234 in the field does not matter and 7 gives
    // 8.
    QTest::newRow("next: field plays no part") << "7" << "1234" << Command::Next << QStringList{"8", "7"} << QList<int>{101} << QStringList{"08:05:09|8"};
    QTest::newRow("next: 9998 gives 9999") << "9998" << "9998" << Command::Next << QStringList{"9999", "9998"} << QList<int>{101} << QStringList{"08:05:09|9999"};
    // At 9999 Next is refused: no slot moves, nothing chimes, and no line is logged.
    QTest::newRow("next: 9999 has no next") << "9999" << "9999" << Command::Next << QStringList{"9999"} << none << QStringList{};
    QTest::newRow("repeat: no current call") << "" << "4" << Command::Repeat << QStringList{} << none << QStringList{};
    // Repeat plays chime 102 instead of 101, writes no log line and leaves the slots as they are.
    QTest::newRow("repeat: current call") << "7" << "" << Command::Repeat << QStringList{"7"} << QList<int>{102} << QStringList{};
}

void CallingTest::stateTable()
{
    QFETCH(QString, current);
    QFETCH(QString, field);
    QFETCH(Command, command);
    QFETCH(QStringList, expectedSlots);
    QFETCH(QList<int>, expectedChimes);
    QFETCH(QStringList, expectedLog);

    ConsoleFixture f;
    // Rows with an empty current start from a console that has made no call yet.
    if (!current.isEmpty())
        f.call(current);
    // The log is captured and the chime list cleared after the setup call, so the checks compare
    // only what the clicked command added.
    const QStringList logBefore = f.logLines();
    f.sound.played.clear();
    f.field()->setText(field);
    switch (command) {
    case Command::Call: f.button("cmdChamar")->click(); break;
    case Command::Next: f.button("cmdProximo")->click(); break;
    case Command::Repeat: f.button("cmdRepetir")->click(); break;
    }

    // Rows list only the filled slots; the rest are padded with empty strings up to the five that
    // history() returns.
    while (expectedSlots.size() < 5)
        expectedSlots << QString();
    QCOMPARE(f.history(), expectedSlots);
    QCOMPARE(f.sound.played, expectedChimes);
    QCOMPARE(f.logLines(), logBefore + expectedLog);
    // The panel is visible exactly when its ticket label has text. This holds both for rows that
    // call and for refused rows with no earlier call.
    QCOMPARE(f.panel().isVisible(), !f.panel().txtSenha->text().isEmpty());
}

void CallingTest::historyShiftsThroughFiveSlots()
{
    ConsoleFixture f;
    // Each call goes into slot one and pushes the older tickets down, so four calls leave the
    // fifth slot empty.
    for (int ticket = 1; ticket <= 4; ++ticket) {
        f.call(QString::number(ticket));
        QVERIFY2(!f.action("cancSenha")->isEnabled(), "nothing has left the visible slots yet");
    }
    QCOMPARE(f.history(), (QStringList{"4", "3", "2", "1", ""}));
    f.call(QStringLiteral("5"));
    QCOMPARE(f.history(), (QStringList{"5", "4", "3", "2", "1"}));
    // The fifth call fills the last slot, and only then does cancSenha become enabled.
    QVERIFY(f.action("cancSenha")->isEnabled());
    f.call(QStringLiteral("6"));
    QCOMPARE(f.history(), (QStringList{"6", "5", "4", "3", "2"}));
    // Six calls give six log lines, including ticket 1, which no longer shows in any slot.
    QCOMPARE(f.logLines().size(), 6);
}

void CallingTest::enterInTheFieldCalls()
{
    ConsoleFixture f;
    QTest::keyClicks(f.field(), QStringLiteral("15"));
    QTest::keyClick(f.field(), Qt::Key_Enter); // the keypad's Enter as well as Return
    QCOMPARE(f.panel().txtSenha->text(), QStringLiteral("15"));
    // The field keeps the called number after Enter instead of being cleared.
    QCOMPARE(f.field()->text(), QStringLiteral("15"));

    f.field()->clear();
    // Return on an empty field is refused: the log still holds only the line for 15, and focus
    // stays in the field.
    QTest::keyClick(f.field(), Qt::Key_Return);
    QCOMPARE(f.logLines().size(), 1);
    QVERIFY(f.field()->hasFocus());
}

void CallingTest::commandsEndWithTheFieldSelected()
{
    ConsoleFixture f;
    f.call(QStringLiteral("42"));
    // Each button first takes focus and the field's selection is removed, so the checks prove that
    // the click itself gives focus back to the field and selects all of its text. Chamar on 42 is
    // refused and the other buttons change the number, so the selection is compared with the
    // current text rather than a fixed value.
    for (QToolButton *button : {f.button("cmdChamar"), f.button("cmdRepetir"), f.button("cmdProximo")}) {
        button->setFocus();
        f.field()->deselect();
        button->click();
        QVERIFY(f.field()->hasFocus());
        QCOMPARE(f.field()->selectedText(), f.field()->text());
    }
    // The next digit typed replaces the selected number.
    QTest::keyClick(f.field(), Qt::Key_7);
    QCOMPARE(f.field()->text(), QStringLiteral("7"));
}

void CallingTest::clientNameGoesWithOneCall()
{
    ConsoleFixture f;
    // FakeDialogs answers the next input prompt with this queued text.
    f.dialogs.inputs = {QStringLiteral("maria joão das graças silva")};
    TRIGGER(f, "infcli");
    QCOMPARE(f.dialogs.prompts, QStringList{QStringLiteral("Nome do cliente:")});
    QCOMPARE(f.console->board().stagedClient(), QStringLiteral("maria joão das graças silva"));

    f.button("cmdChamar")->click(); // refused: the field is empty
    QCOMPARE(f.console->board().stagedClient(), QStringLiteral("maria joão das graças silva"));

    f.call(QStringLiteral("10"));
    // The name is shown upper-cased and cut to 20 characters: MARIA JOÃO DAS GRAÇA is the first 20
    // characters of the typed name.
    QCOMPARE(f.panel().lblCliente->text(), QStringLiteral("MARIA JOÃO DAS GRAÇA"));
    // One call uses up the staged name.
    QVERIFY(f.console->board().stagedClient().isEmpty());

    f.call(QStringLiteral("11"));
    // Ticket 11 has no staged name to take, so the label is empty.
    QVERIFY(f.panel().lblCliente->text().isEmpty());

    f.dialogs.inputs = {QStringLiteral("Ana")};
    TRIGGER(f, "infcli");
    // The queue is used up by the first prompt, so this one is cancelled, and cancelling also
    // clears the name staged a moment before.
    TRIGGER(f, "infcli"); // cancelled: the staged name goes too
    QVERIFY(f.console->board().stagedClient().isEmpty());

    f.dialogs.inputs = {QStringLiteral("Ana")};
    TRIGGER(f, "infcli");
    // limpCli clears a staged name without needing a call.
    TRIGGER(f, "limpCli");
    QVERIFY(f.console->board().stagedClient().isEmpty());
}

void CallingTest::clientNameIsPlainText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Markup is shown as literal characters, upper-cased together with the rest of the name.
    QTest::newRow("bold tags") << "<b>ana</b>" << "<B>ANA</B>";
    QTest::newRow("underline") << "<u>maria</u>" << "<U>MARIA</U>";
    QTest::newRow("heading") << "<h1>joão</h1>" << "<H1>JOÃO</H1>";
    QTest::newRow("entity") << "&amp;" << "&AMP;";
    QTest::newRow("image") << "<img src=\"x\">" << "<IMG SRC=\"X\">";
    // The 20-character cut can land inside a tag: ANA PAULA <B>SOUZA</ is exactly 20 characters,
    // and the leftover tag text is shown as it is.
    QTest::newRow("cut inside a tag") << "ana paula <b>souza</b>" << "ANA PAULA <B>SOUZA</";
    // A pasted right-to-left mark would show "JOSE 12" as "12 JOSE".
    QTest::newRow("direction mark dropped") << QStringLiteral("\u200Fjose \u05D0\u05D1 12") << QStringLiteral("JOSE \u05D0\u05D1 12");
    // Line breaks and tabs are removed, not turned into spaces.
    QTest::newRow("line break and tab dropped") << "ana\nmaria\tsilva" << "ANAMARIASILVA";
}

// The panel shows exactly the characters typed, upper-cased: never a markup's effect.
void CallingTest::clientNameIsPlainText()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ConsoleFixture f;
    f.dialogs.inputs = {typed};
    TRIGGER(f, "infcli");
    f.call(QStringLiteral("1"));
    QLabel *name = f.panel().lblCliente;
    QCOMPARE(name->text(), shown);
    // Drawn as a plain label with that text would be: the same pixels.
    auto drawn = [](QWidget *label) {
        QImage image(label->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        label->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    // A Qt::PlainText label with the same font, alignment, palette and size. Any rich-text effect,
    // such as bold, a heading, an image or a decoded entity, would make the two images differ.
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setText(shown);
    plain.setFont(name->font());
    plain.setAlignment(name->alignment());
    plain.setPalette(name->palette());
    plain.resize(name->size());
    QCOMPARE(drawn(name), drawn(&plain));
}

void CallingTest::soundSetChoosesTheChimes()
{
    ConsoleFixture f;
    f.call(QStringLiteral("1"));
    f.button("cmdRepetir")->click();
    // Ctrl+F2 typed into the field reaches the Som2 item through its shortcut.
    QTest::keyClick(f.field(), Qt::Key_F2, Qt::ControlModifier);
    QVERIFY(!f.action("Som1")->isChecked());
    QVERIFY(f.action("Som2")->isChecked());
    f.call(QStringLiteral("2"));
    f.button("cmdRepetir")->click();
    TRIGGER(f, "Som1");
    TRIGGER(f, "Som1"); // choosing the checked item again changes nothing
    QVERIFY(f.action("Som1")->isChecked());
    QVERIFY(!f.action("Som2")->isChecked());
    f.call(QStringLiteral("3"));
    // Traced: under Som1, call 1 gives 101 and its repeat gives 102; under Som2, call 2 gives 103
    // and its repeat 104; back on Som1, call 3 gives 101, and the second Som1 trigger added
    // nothing.
    QCOMPARE(f.sound.played, (QList<int>{101, 102, 103, 104, 101}));
}

void CallingTest::closedPanelComesBackEmpty()
{
    ConsoleFixture f;
    for (const char *ticket : {"1", "2", "3", "4", "5"})
        f.call(QString::fromLatin1(ticket));
    f.panel().close();
    f.call(QStringLiteral("9"));
    // Closing the panel empties its slots, so the next call reopens it showing only ticket 9.
    QCOMPARE(f.history(), (QStringList{"9", "", "", "", ""}));
    QVERIFY(f.panel().isVisible());
}

// The panel is made after the console's first paint; an attendant who types before that
// still gets the whole call: the panel with the ticket, the log line and the chime.
void CallingTest::aCallAsTheConsoleShowsIsWhole()
{
    // The fixture's console already has its panel, as startUpState checks, so this console is
    // built by hand to be able to act before the first paint. It gets the fake dialogs, clock and
    // sound and a temporary log folder.
    QTemporaryDir folder;
    quorvel::FakeDialogs dialogs;
    quorvel::FixedClock clock;
    quorvel::RecordingSound sound;
    quorvel::frmMain console({dialogs, clock, sound, folder.path()});
    console.show();
    QVERIFY(!console.panel()); // nothing painted yet
    auto *field = quorvel::childNamed<quorvel::TicketField>(console, "txtSenha");
    QTest::keyClicks(field, QStringLiteral("7"));
    QTest::keyClick(field, Qt::Key_Return);
    // The Return alone had to make the panel, show it and fill it.
    QVERIFY(console.panel() && console.panel()->isVisible());
    QCOMPARE(console.panel()->txtSenha->text(), QStringLiteral("7"));
    QCOMPARE(sound.played, QList<int>{101});
    QFile log(console.callLog().pathFor(clock.time.date()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Exactly one CRLF-ended line, carrying the fixed clock's time.
    QCOMPARE(log.readAll(), QByteArray("08:05:09|7\r\n"));
    // Its first paint comes after, and makes no second panel.
    QPointer<quorvel::frmSenhas> made = console.panel();
    // Lets the event loop deliver the first paint that is still pending.
    QTest::qWait(50);
    QCOMPARE(console.panel(), made.data());
}

QTEST_MAIN(CallingTest)
#include "tst_calling.moc"
