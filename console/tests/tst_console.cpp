/*
 * Checks the console window through ConsoleFixture: its start-up state, fixed geometry and tab
 * order, the menu tree with shortcuts and disabled items, and the stay-on-top switch. It also
 * covers the panel commands with their confirmations, how the keyboard passes between the console
 * and the panel, Esc in full screen, the about box, the day summary and the two view modes.
 * FakeDialogs decides each Yes/No from its queued answers and records every message, which the
 * tests check for text, buttons, icon and title. Activation and focus changes arrive through the
 * event loop, hence the QTRY checks.
 */
#include "consolefixture.h"
#include "console/daysummarywindow.h"
#include "panel/fullscreen.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>

using quorvel::ConsoleFixture;
using quorvel::Answer;
using quorvel::DaySummaryWindow;
using quorvel::frmMain;
using quorvel::frmSenhas;

class ConsoleTest : public QObject {
    Q_OBJECT
private slots:
    void startUpState();
    void windowDefinition();
    void menuTree();
    void stayOnTop();
    void closingTakesThePanel_data();
    void closingTakesThePanel();
    void panelCommands_data();
    void panelCommands();
    void confirmationsAsWritten();
    void restoreAfterClose();
    void abrirKeepsWhatThePanelShows();
    void aClickGivesThePanelTheKeyboardForItsClose();
    void escapeOnTheOnlyScreen();
    void aboutBox();
    void daySummaryReadsTodaysLog();
    void viewModes_data();
    void viewModes();
};

void ConsoleTest::startUpState()
{
    ConsoleFixture f;
    frmMain &c = *f.console;
    // The build's own version, whatever the release.
    const QString version = QStringLiteral("%1.%2.%3").arg(quorvel::version::major).arg(quorvel::version::minor).arg(quorvel::version::revision);
    QCOMPARE(c.windowTitle(), QStringLiteral("Quorvel - ") + version);
    QVERIFY(c.windowFlags() & Qt::WindowStaysOnTopHint);
    // Som1, Sim1 and slim1 are checked at start; cancSenha and Restaurar start disabled.
    QVERIFY(f.action("Som1")->isChecked() && !f.action("Som2")->isChecked());
    QVERIFY(f.action("Sim1")->isChecked() && !f.action("Nao1")->isChecked());
    QVERIFY(f.action("slim1")->isChecked() && !f.action("box1")->isChecked());
    QVERIFY(!f.action("cancSenha")->isEnabled());
    QVERIFY(!f.action("Restaurar")->isEnabled());
    QCOMPARE(f.label("Label1")->palette().color(QPalette::WindowText), QColor(0, 51, 102));
    QCOMPARE(f.field()->palette().color(QPalette::Base), QColor(0, 51, 102));
    QCOMPARE(f.field()->palette().color(QPalette::Text), QColor(255, 204, 0));
    QVERIFY(c.panel()); // made right after the first paint
    QVERIFY(!c.panel()->isVisible());
    QVERIFY(f.field()->hasFocus());
    QVERIFY(f.field()->text().isEmpty());
}

void ConsoleTest::windowDefinition()
{
    ConsoleFixture f;
    frmMain &c = *f.console;
    // The client area is fixed at 731 by 85 and the window cannot be resized: its minimum and
    // maximum sizes match and it has no minimize or maximize button.
    QCOMPARE(c.centralWidget()->size(), QSize(731, 85));
    QCOMPARE(c.minimumSize(), c.maximumSize());
    QVERIFY(!(c.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // Where the attendant sees each control, in pixels.
    const QList<std::pair<const char *, QRect>> places = {
        {"Label2", {0, 0, 17, 17}},       {"Label1", {96, 16, 145, 49}},     {"txtSenha", {248, 8, 233, 64}},
        {"cmdChamar", {488, 12, 73, 57}}, {"cmdRepetir", {568, 12, 73, 57}}, {"cmdProximo", {648, 12, 73, 57}}};
    for (const auto &[name, place] : places) {
        auto *control = c.findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(control && control->isVisible(), name);
        QCOMPARE(control->geometry(), place);
    }
    QCOMPARE(f.button("cmdChamar")->text(), QStringLiteral("&Chamar"));
    QCOMPARE(f.button("cmdRepetir")->text(), QStringLiteral("&Repetir"));
    QCOMPARE(f.button("cmdProximo")->text(), QStringLiteral("&Próximo"));
    QCOMPARE(f.button("cmdChamar")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(f.field()->maxLength(), 4);
    QCOMPARE(f.field()->font().pointSizeF(), 36.0);
    // These labels exist as children of the console but are never shown.
    for (QLabel *hidden : {f.label("lblcliente"), f.label("txtsenha_bkp"), f.label("txtsenha1_bkp"), f.label("txtsenha2_bkp"), f.label("txtsenha3_bkp")})
        QVERIFY(hidden->isHidden());
    QVERIFY(f.label("Label2")->isVisible());

    // Tab goes through the field and the three buttons, in that order.
    QWidget *expected[] = {f.button("cmdChamar"), f.button("cmdRepetir"), f.button("cmdProximo"), f.field()};
    // Each Tab is sent to whichever widget has focus; starting in the field, four presses go
    // through the three buttons and back to the field.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void ConsoleTest::menuTree()
{
    ConsoleFixture f;
    QStringList tree;
    // Walks the menus depth first. Each row is indented two spaces per level, with the shortcut in
    // brackets and (desabilitado) appended for disabled items, so the whole tree compares as one
    // string list.
    std::function<void(const QList<QAction *> &, int)> walk = [&](const QList<QAction *> &actions, int level) {
        for (QAction *action : actions) {
            QString row = QString(level * 2, u' ') + action->text();
            if (!action->shortcut().isEmpty())
                row += QStringLiteral(" [") + action->shortcut().toString() + u']';
            if (!action->isEnabled())
                row += QStringLiteral(" (desabilitado)");
            tree << row;
            if (action->menu())
                walk(action->menu()->actions(), level + 1);
        }
    };
    walk(f.console->menuBar()->actions(), 0);
    QCOMPARE(tree, (QStringList{
                       "Painel",
                       "  Abrir [Ctrl+A]",
                       "  Limpar [Ctrl+L]",
                       "  Cancelar Última Senha Chamada [Ctrl+Z] (desabilitado)",
                       "  Restaurar Últimas Senhas [Ctrl+R] (desabilitado)",
                       "  Tela Cheia [Ctrl+T]",
                       "Senhas",
                       "  Informar Cliente [F11]",
                       "  Limpar Nome Cliente",
                       "  Resumo do Dia",
                       "Configurações",
                       "  Som",
                       "    Som 1 [Ctrl+F1]",
                       "    Som 2 [Ctrl+F2]",
                       "  Visualização",
                       "    Barra Horizontal (Slim) [Ctrl+S]",
                       "    Box [Ctrl+B]",
                       "  Sobreposição",
                       "    Sim",
                       "    Não [Ctrl+N]",
                       "  Voz",
                       "    Sim",
                       "    Não",
                   }));
}

void ConsoleTest::stayOnTop()
{
    ConsoleFixture f;
    frmMain &c = *f.console;
    f.field()->setText(QStringLiteral("12"));
    const QWindow *native = c.windowHandle();
    // Each choice is triggered twice to show that repeating it changes nothing.
    for (int twice = 0; twice < 2; ++twice) {
        TRIGGER(f, "Nao1");
        QVERIFY(!(native->flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(c.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!f.action("Sim1")->isChecked() && f.action("Nao1")->isChecked());
    }
    for (int twice = 0; twice < 2; ++twice) {
        TRIGGER(f, "Sim1");
        QVERIFY(native->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(f.action("Sim1")->isChecked() && !f.action("Nao1")->isChecked());
    }
    // The flag is changed on the existing native window; creating a new one would hide and re-show
    // the console.
    QCOMPARE(c.windowHandle(), native); // the same native window: no flicker
    QVERIFY(c.isVisible());
    QVERIFY(f.field()->hasFocus());
    // Focus and the typed 12 survive the switch.
    QCOMPARE(f.field()->text(), QStringLiteral("12"));
    // The stay-on-top choice applies to the console only, never to the panel.
    QVERIFY(!(c.panel()->windowFlags() & Qt::WindowStaysOnTopHint));
}

void ConsoleTest::closingTakesThePanel_data()
{
    QTest::addColumn<bool>("panelShown");
    QTest::newRow("panel visible") << true;
    QTest::newRow("panel hidden") << false;
}

void ConsoleTest::closingTakesThePanel()
{
    QFETCH(bool, panelShown);
    ConsoleFixture f;
    f.call(QStringLiteral("42"));
    if (!panelShown)
        f.panel().hide();
    // QPointer becomes null once the panel is deleted; that is how the test sees that closing the
    // console took the panel with it, shown or hidden.
    QPointer<frmSenhas> panel(&f.panel());
    QVERIFY(f.console->close());
    QVERIFY(panel.isNull());
    QCOMPARE(f.console->board().backups()[0], QStringLiteral("42")); // its closing ran
    QVERIFY(f.dialogs.messages.isEmpty());                          // no confirmation
}

// Each row: tickets called, then one command with its answer, then what the panel, the
// number field and the menu items show.
enum class PanelCommand { Limpar, Cancelar, CancelarDisabled, CloseThenRestaurar, LimparThenCancelar };
Q_DECLARE_METATYPE(PanelCommand)

void ConsoleTest::panelCommands_data()
{
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<PanelCommand>("command");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("cancelEnabled");
    QTest::addColumn<bool>("restoreEnabled");

    const QStringList five{"1", "2", "3", "4", "5"};
    // With either answer, the field keeps 5 and cancSenha stays enabled.
    QTest::newRow("Limpar, Yes") << five << PanelCommand::Limpar << Answer::Yes
                                 << QStringList{"", "", "", "", "1"} << "5" << true << false;
    QTest::newRow("Limpar, No") << five << PanelCommand::Limpar << Answer::No
                                << QStringList{"5", "4", "3", "2", "1"} << "5" << true << false;
    // Cancelar drops the newest ticket, 5, and moves the rest up. The field still shows 5, and
    // cancSenha turns off, so it takes back only one call.
    QTest::newRow("Cancelar after five calls") << five << PanelCommand::Cancelar << Answer::Yes
                                               << QStringList{"4", "3", "2", "1", ""} << "5" << false << false;
    QTest::newRow("Cancelar with an empty undo slot") << QStringList{"1", "2"} << PanelCommand::CancelarDisabled << Answer::Yes
                                                      << QStringList{"2", "1", "", "", ""} << "2" << false << false;
    QTest::newRow("Cancelar after Limpar") << five << PanelCommand::LimparThenCancelar << Answer::Yes
                                           << QStringList{"", "", "", "1", ""} << "" << false << false;
    // Closing the panel empties it and enables Restaurar. Yes brings back 5, 4, 3 and 2 and
    // disables Restaurar; No leaves the slots empty and Restaurar enabled.
    QTest::newRow("close then Restaurar, Yes") << five << PanelCommand::CloseThenRestaurar << Answer::Yes
                                               << QStringList{"5", "4", "3", "2", ""} << "" << false << false;
    QTest::newRow("close then Restaurar, No") << five << PanelCommand::CloseThenRestaurar << Answer::No
                                              << QStringList{"", "", "", "", ""} << "" << false << true;
}

void ConsoleTest::panelCommands()
{
    QFETCH(QStringList, calls);
    QFETCH(PanelCommand, command);
    QFETCH(Answer, answer);
    QFETCH(QStringList, history);
    QFETCH(QString, field);
    QFETCH(bool, cancelEnabled);
    QFETCH(bool, restoreEnabled);

    ConsoleFixture f;
    for (const QString &ticket : calls)
        f.call(ticket);
    switch (command) {
    case PanelCommand::Limpar:
        f.dialogs.answers = {answer};
        TRIGGER(f, "Limpar1");
        break;
    case PanelCommand::Cancelar:
        TRIGGER(f, "cancSenha");
        break;
    case PanelCommand::CancelarDisabled:
        // The item is disabled while the undo slot is empty: there is nothing to take back.
        QVERIFY(!f.trigger(QStringLiteral("cancSenha")));
        break;
    case PanelCommand::LimparThenCancelar:
        f.dialogs.answers = {Answer::Yes};
        TRIGGER(f, "Limpar1");
        TRIGGER(f, "cancSenha");
        break;
    case PanelCommand::CloseThenRestaurar:
        f.panel().close();
        // The field is emptied, so the check on it after Ctrl+R shows that Restaurar does not
        // refill it.
        f.field()->clear();
        f.dialogs.answers = {answer};
        // Ctrl+R typed into the field reaches Restaurar through its shortcut.
        QTest::keyClick(f.field(), Qt::Key_R, Qt::ControlModifier);
        break;
    }
    QCOMPARE(f.history(), history);
    QCOMPARE(f.field()->text(), field);
    QCOMPARE(f.action("cancSenha")->isEnabled(), cancelEnabled);
    QCOMPARE(f.action("Restaurar")->isEnabled(), restoreEnabled);
}

void ConsoleTest::confirmationsAsWritten()
{
    ConsoleFixture f;
    // No answers are queued: only how each question is asked is checked here.
    TRIGGER(f, "Limpar1");
    f.call(QStringLiteral("1"));
    f.panel().close();
    TRIGGER(f, "Restaurar");
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Limpar as Senhas exibidas no Painel?"));
    QCOMPARE(f.dialogs.messages[1].text, QStringLiteral("Restaurar as últimas senhas exibidas no Painel?"));
    for (const quorvel::Message &asked : f.dialogs.messages) {
        QCOMPARE(asked.buttons, quorvel::Buttons::YesNo);
        QCOMPARE(asked.icon, quorvel::Icon::Exclamation);
        QCOMPARE(asked.defaultButton, Answer::Yes);
        QCOMPARE(asked.title, QStringLiteral("Quorvel"));
    }
}

void ConsoleTest::restoreAfterClose()
{
    ConsoleFixture f;
    QTest::keyClick(f.field(), Qt::Key_R, Qt::ControlModifier); // disabled: nothing asked
    QVERIFY(f.dialogs.messages.isEmpty());

    for (const char *ticket : {"10", "11", "12"})
        f.call(QString::fromLatin1(ticket));
    f.panel().close();
    QVERIFY(f.action("Restaurar")->isEnabled());
    f.call(QStringLiteral("20")); // the panel comes back with only the new ticket
    QCOMPARE(f.history(), (QStringList{"20", "", "", "", ""}));

    f.dialogs.answers = {Answer::Yes};
    f.field()->setText(QStringLiteral("7"));
    f.button("cmdProximo")->setFocus();
    TRIGGER(f, "Restaurar");
    // Restaurar brings back the tickets from before the close, 12, 11 and 10, in place of the 20
    // shown since.
    QCOMPARE(f.history(), (QStringList{"12", "11", "10", "", ""}));
    QVERIFY(f.panel().isVisible());
    QVERIFY(!f.action("Restaurar")->isEnabled());
    // The backups are emptied, so Restaurar can be used only once.
    for (const QString &backup : f.console->board().backups())
        QVERIFY(backup.isEmpty());
    QVERIFY(f.field()->hasFocus());
    // The 7 in the field is kept and selected again, even though Próximo had focus before.
    QCOMPARE(f.field()->selectedText(), QStringLiteral("7"));
}

// The panel never takes the keyboard by itself, but a click on it does: Alt+F4 then closes the
// panel (its tickets kept for Restaurar), never the console; what is typed meanwhile goes to
// the console.
void ConsoleTest::aClickGivesThePanelTheKeyboardForItsClose()
{
    ConsoleFixture f;
    for (const char *ticket : {"21", "22", "23"})
        f.call(QString::fromLatin1(ticket));
    frmSenhas &panel = f.panel();
    // Waits until the panel is on screen, so the mouse clicks reach it.
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(f.console->isActiveWindow());
    QTest::mouseClick(panel.txtSenha, Qt::LeftButton);
    QTRY_VERIFY(panel.isActiveWindow());

    QTest::keyClick(&panel, Qt::Key_Alt); // the Alt of an Alt+F4: the panel keeps the keyboard
    QVERIFY(panel.isActiveWindow());
    // A digit typed on the panel is passed to the console: the console becomes active again and
    // the digit lands in its field.
    QTest::keyClick(&panel, Qt::Key_2);
    QTRY_VERIFY(f.console->isActiveWindow());
    QCOMPARE(f.field()->text(), QStringLiteral("2"));
    QVERIFY(f.field()->hasFocus());
    QTest::mouseClick(panel.txtSenha, Qt::LeftButton);
    QTRY_VERIFY(panel.isActiveWindow());
    QTest::keyClick(&panel, Qt::Key_N, Qt::ControlModifier); // a menu's shortcut works too
    // Ctrl+N on the panel triggers Não just as it does on the console; Sim1 is set back
    // afterwards.
    QVERIFY(!f.action("Sim1")->isChecked());
    QTRY_VERIFY(f.console->isActiveWindow());
    TRIGGER(f, "Sim1");

    QTest::mouseClick(panel.txtSenha, Qt::LeftButton);
    QTRY_VERIFY(panel.isActiveWindow());
    QPointer<frmSenhas> closed = &panel;
    panel.close(); // what Alt+F4 asks of the active window
    // The panel is deleted after it closes, so the QPointer is polled until it becomes null.
    QTRY_VERIFY(closed.isNull());
    QVERIFY(f.console->isVisible());
    QTRY_VERIFY(f.console->isActiveWindow());
    f.dialogs.answers = {Answer::Yes};
    QTest::keyClick(f.field(), Qt::Key_R, Qt::ControlModifier);
    // The closed panel's tickets come back through Restaurar.
    QCOMPARE(f.history(), (QStringList{"23", "22", "21", "", ""}));
    // Shown again, it takes no keyboard of itself.
    QVERIFY(f.console->isActiveWindow());
}

// One screen for both: the full-screen panel under the console kept on top. Esc leaves the
// full screen only when it is the panel's: not while a menu or box of the console is open,
// not with the pointer on the console.
void ConsoleTest::escapeOnTheOnlyScreen()
{
    ConsoleFixture f;
    f.call(QStringLiteral("42"));
    TRIGGER(f, "TelaCheia1");
    frmSenhas &panel = f.panel();
    QVERIFY(panel.fullScreen().isOn());
    // Waits until the full-screen panel covers the console.
    QTRY_VERIFY(panel.geometry().contains(f.console->geometry()));

    // With the pointer over the console, Esc in the field leaves full screen on.
    QCursor::setPos(f.console->geometry().center());
    QTest::keyClick(f.field(), Qt::Key_Escape);
    QVERIFY(panel.fullScreen().isOn());

    auto *menu = f.console->findChild<QMenu *>(QStringLiteral("Painel1"));
    QVERIFY(menu);
    // The pointer is moved onto the panel first, so only the open menu can be why the following
    // Esc does not end full screen.
    QCursor::setPos(panel.geometry().bottomRight() - QPoint(50, 50));
    menu->popup(f.console->geometry().bottomLeft());
    QTRY_VERIFY(QApplication::activePopupWidget() == menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(panel.fullScreen().isOn());

    QTest::keyClick(f.field(), Qt::Key_Escape); // the pointer on the panel alone
    QVERIFY(!panel.fullScreen().isOn());
}

void ConsoleTest::abrirKeepsWhatThePanelShows()
{
    ConsoleFixture f;
    TRIGGER(f, "Abrir1");
    QVERIFY(f.panel().isVisible());
    f.call(QStringLiteral("3"));
    // Abrir on a panel already shown keeps ticket 3 and leaves focus in the console's field.
    TRIGGER(f, "Abrir1");
    QCOMPARE(f.panel().txtSenha->text(), QStringLiteral("3"));
    QVERIFY(f.field()->hasFocus());
    f.panel().close();
    // After a close, Abrir shows the panel with all five slots empty.
    TRIGGER(f, "Abrir1");
    QCOMPARE(f.history(), (QStringList{"", "", "", "", ""}));
}

void ConsoleTest::aboutBox()
{
    ConsoleFixture f;
    // The third line starts with the clock's year, so setting the clock to 2031 makes the expected
    // text predictable.
    f.clock.time = QDateTime(QDate(2031, 1, 1), QTime(0, 0, 5));
    QTest::mouseDClick(f.label("Label2"), Qt::LeftButton);
    QCOMPARE(f.dialogs.messages.size(), 1);
    const quorvel::Message &about = f.dialogs.messages.first();
    QCOMPARE(about.title, QStringLiteral("Sobre"));
    QCOMPARE(about.icon, quorvel::Icon::Information);
    QCOMPARE(about.buttons, quorvel::Buttons::Ok);
    const QStringList lines = about.text.split(u'\n');
    // Three lines: the credit, a blank line, then the year.
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QStringLiteral("Desenvolvido por ")) && lines[0].endsWith(u'!'));
    QVERIFY(lines[1].isEmpty());
    QVERIFY(lines[2].startsWith(QStringLiteral("2031 - ")));

    QTest::mouseDClick(f.console->centralWidget(), Qt::LeftButton, {}, QPoint(300, 5)); // elsewhere: nothing
    QCOMPARE(f.dialogs.messages.size(), 1);
}

void ConsoleTest::daySummaryReadsTodaysLog()
{
    ConsoleFixture f;
    for (const char *ticket : {"1", "2", "3"})
        f.call(QString::fromLatin1(ticket));
    TRIGGER(f, "resumo1");
    auto *window = f.console->findChild<DaySummaryWindow *>(QStringLiteral("frmResumo"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // The summary window is not modal, so the console stays usable while it is open.
    QVERIFY(!window->isModal());
    QVERIFY2(window->text().contains(QStringLiteral("Chamadas: 3")), qPrintable(window->text()));
    // The summary shows the day as dd/MM/yyyy.
    QVERIFY(window->text().contains(QStringLiteral("14/03/2026")));
}

void ConsoleTest::viewModes_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QPoint>("field");
    QTest::addColumn<QList<QPoint>>("buttons");
    QTest::addColumn<QSize>("clientArea");
    QTest::addColumn<bool>("slim");
    // Each shape's client area is its outer size less the frame the slim bar was drawn with.
    QTest::newRow("Box") << "box1" << QPoint(120, 1080) << QList<QPoint>{{120, 2160}, {1320, 2160}, {2520, 2160}}
                         << QSize(3750, 3195) << false;
    QTest::newRow("slim bar") << "slim1" << QPoint(3720, 120) << QList<QPoint>{{7320, 180}, {8520, 180}, {9720, 180}}
                              << QSize(10965, 1275) << true;
}

void ConsoleTest::viewModes()
{
    QFETCH(QString, item);
    QFETCH(QPoint, field);
    QFETCH(QList<QPoint>, buttons);
    QFETCH(QSize, clientArea);
    QFETCH(bool, slim);
    ConsoleFixture f;
    frmMain &c = *f.console;
    const QSize startSize = c.size();
    QTest::keyClicks(f.field(), QStringLiteral("12"));
    // Selecting the 2 of 12 lets the test check that switching shapes keeps the text, the
    // selection and focus.
    f.field()->setSelection(1, 1);
    if (slim)
        TRIGGER(f, "box1"); // so that the slim bar has something to undo
    // Triggered twice: the second trigger must leave the same layout and checks.
    for (int twice = 0; twice < 2; ++twice) {
        QVERIFY(f.trigger(item));
        QCOMPARE(f.field()->pos() * 15, field);
        QCOMPARE(f.button("cmdChamar")->pos() * 15, buttons[0]);
        QCOMPARE(f.button("cmdRepetir")->pos() * 15, buttons[1]);
        QCOMPARE(f.button("cmdProximo")->pos() * 15, buttons[2]);
        QCOMPARE(f.action("slim1")->isChecked(), slim);
        QCOMPARE(f.action("box1")->isChecked(), !slim);
    }
    // QTRY because the window's resize settles through the event loop.
    QTRY_COMPARE(c.centralWidget()->size() * 15, clientArea);
    if (slim)
        QCOMPARE(c.size(), startSize); // Slim, Box, Slim ends where it started
    // Every control must fit inside the client area in both shapes.
    for (QWidget *control : {static_cast<QWidget *>(f.field()), static_cast<QWidget *>(f.button("cmdChamar")),
                             static_cast<QWidget *>(f.button("cmdRepetir")), static_cast<QWidget *>(f.button("cmdProximo"))})
        QVERIFY(c.centralWidget()->rect().contains(control->geometry()));
    QCOMPARE(f.field()->text(), QStringLiteral("12"));
    QCOMPARE(f.field()->selectedText(), QStringLiteral("2"));
    QVERIFY(f.field()->hasFocus());
}

QTEST_MAIN(ConsoleTest)
#include "tst_console.moc"
