#include "consolefixture.h"
#include "console/daysummarywindow.h"
#include "panel/fullscreen.h"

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
    QCOMPARE(c.windowTitle(), QStringLiteral("Quorvel - 1.1.6"));
    QVERIFY(c.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(c.Som1->isChecked() && !c.Som2->isChecked());
    QVERIFY(c.Sim1->isChecked() && !c.Nao1->isChecked());
    QVERIFY(c.slim1->isChecked() && !c.box1->isChecked());
    QVERIFY(!c.cancSenha->isEnabled());
    QVERIFY(!c.Restaurar->isEnabled());
    QCOMPARE(c.Label1->palette().color(QPalette::WindowText), QColor(0, 51, 102));
    QCOMPARE(c.txtSenha->palette().color(QPalette::Base), QColor(0, 51, 102));
    QCOMPARE(c.txtSenha->palette().color(QPalette::Text), QColor(255, 204, 0));
    QVERIFY(c.frmSenhas_.exists());
    QVERIFY(!c.frmSenhas_->isVisible());
    QVERIFY(c.txtSenha->hasFocus());
    QVERIFY(c.txtSenha->text().isEmpty());
}

void ConsoleTest::windowDefinition()
{
    ConsoleFixture f;
    frmMain &c = *f.console;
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
    QCOMPARE(c.cmdChamar->text(), QStringLiteral("&Chamar"));
    QCOMPARE(c.cmdRepetir->text(), QStringLiteral("&Repetir"));
    QCOMPARE(c.cmdProximo->text(), QStringLiteral("&Próximo"));
    QCOMPARE(c.cmdChamar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    QCOMPARE(c.txtSenha->maxLength(), 4);
    QCOMPARE(c.txtSenha->font().pointSizeF(), 36.0);
    for (QLabel *hidden : {c.lblcliente, c.txtsenha_bkp, c.txtsenha1_bkp, c.txtsenha2_bkp, c.txtsenha3_bkp})
        QVERIFY(hidden->isHidden());
    QVERIFY(c.Label2->isVisible());

    // Tab goes through the field and the three buttons, in that order.
    QWidget *expected[] = {c.cmdChamar, c.cmdRepetir, c.cmdProximo, c.txtSenha};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void ConsoleTest::menuTree()
{
    ConsoleFixture f;
    QStringList tree;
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
    c.txtSenha->setText(QStringLiteral("12"));
    const QWindow *native = c.windowHandle();
    for (int twice = 0; twice < 2; ++twice) {
        TRIGGER(f, "Nao1");
        QVERIFY(!(native->flags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!(c.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!c.Sim1->isChecked() && c.Nao1->isChecked());
    }
    for (int twice = 0; twice < 2; ++twice) {
        TRIGGER(f, "Sim1");
        QVERIFY(native->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(c.Sim1->isChecked() && !c.Nao1->isChecked());
    }
    QCOMPARE(c.windowHandle(), native); // the same native window: no flicker
    QVERIFY(c.isVisible());
    QVERIFY(c.txtSenha->hasFocus());
    QCOMPARE(c.txtSenha->text(), QStringLiteral("12"));
    QVERIFY(!(c.frmSenhas_->windowFlags() & Qt::WindowStaysOnTopHint));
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
    QPointer<frmSenhas> panel(&f.panel());
    QVERIFY(f.console->close());
    QVERIFY(panel.isNull());
    QCOMPARE(f.console->txtsenha_bkp->text(), QStringLiteral("42")); // its closing ran
    QVERIFY(f.dialogs.messages.isEmpty());                          // no confirmation
}

// Each row: tickets called, then one command with its answer, then what the panel, the
// number field and the menu items show.
enum class PanelCommand { Limpar, Cancelar, CancelarHandler, CloseThenRestaurar, LimparThenCancelar };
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
    QTest::newRow("Limpar, Yes") << five << PanelCommand::Limpar << Answer::Yes
                                 << QStringList{"", "", "", "", "1"} << "5" << true << false;
    QTest::newRow("Limpar, No") << five << PanelCommand::Limpar << Answer::No
                                << QStringList{"5", "4", "3", "2", "1"} << "5" << true << false;
    QTest::newRow("Cancelar after five calls") << five << PanelCommand::Cancelar << Answer::Yes
                                               << QStringList{"4", "3", "2", "1", ""} << "5" << false << false;
    QTest::newRow("Cancelar with an empty undo slot") << QStringList{"1", "2"} << PanelCommand::CancelarHandler << Answer::Yes
                                                      << QStringList{"2", "1", "", "", ""} << "2" << false << false;
    QTest::newRow("Cancelar after Limpar") << five << PanelCommand::LimparThenCancelar << Answer::Yes
                                           << QStringList{"", "", "", "1", ""} << "" << false << false;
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
    frmMain &c = *f.console;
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
    case PanelCommand::CancelarHandler:
        // The item is disabled while the undo slot is empty; its handler still only disables it.
        QVERIFY(!c.cancSenha->isEnabled());
        c.cancSenha_Click();
        break;
    case PanelCommand::LimparThenCancelar:
        f.dialogs.answers = {Answer::Yes};
        TRIGGER(f, "Limpar1");
        TRIGGER(f, "cancSenha");
        break;
    case PanelCommand::CloseThenRestaurar:
        f.panel().close();
        c.txtSenha->clear();
        f.dialogs.answers = {answer};
        QTest::keyClick(c.txtSenha, Qt::Key_R, Qt::ControlModifier);
        break;
    }
    QCOMPARE(f.history(), history);
    QCOMPARE(c.txtSenha->text(), field);
    QCOMPARE(c.cancSenha->isEnabled(), cancelEnabled);
    QCOMPARE(c.Restaurar->isEnabled(), restoreEnabled);
}

void ConsoleTest::confirmationsAsWritten()
{
    ConsoleFixture f;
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
    frmMain &c = *f.console;
    QTest::keyClick(c.txtSenha, Qt::Key_R, Qt::ControlModifier); // disabled: nothing asked
    QVERIFY(f.dialogs.messages.isEmpty());

    for (const char *ticket : {"10", "11", "12"})
        f.call(QString::fromLatin1(ticket));
    f.panel().close();
    QVERIFY(c.Restaurar->isEnabled());
    f.call(QStringLiteral("20")); // the panel comes back with only the new ticket
    QCOMPARE(f.history(), (QStringList{"20", "", "", "", ""}));

    f.dialogs.answers = {Answer::Yes};
    c.txtSenha->setText(QStringLiteral("7"));
    c.cmdProximo->setFocus();
    TRIGGER(f, "Restaurar");
    QCOMPARE(f.history(), (QStringList{"12", "11", "10", "", ""}));
    QVERIFY(f.panel().isVisible());
    QVERIFY(!c.Restaurar->isEnabled());
    for (QLabel *backup : {c.txtsenha_bkp, c.txtsenha1_bkp, c.txtsenha2_bkp, c.txtsenha3_bkp})
        QVERIFY(backup->text().isEmpty());
    QVERIFY(c.txtSenha->hasFocus());
    QCOMPARE(c.txtSenha->selectedText(), QStringLiteral("7"));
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
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(f.console->isActiveWindow());
    QTest::mouseClick(panel.txtSenha, Qt::LeftButton);
    QTRY_VERIFY(panel.isActiveWindow());

    QTest::keyClick(&panel, Qt::Key_Alt); // the Alt of an Alt+F4: the panel keeps the keyboard
    QVERIFY(panel.isActiveWindow());
    QTest::keyClick(&panel, Qt::Key_2);
    QTRY_VERIFY(f.console->isActiveWindow());
    QCOMPARE(f.console->txtSenha->text(), QStringLiteral("2"));
    QVERIFY(f.console->txtSenha->hasFocus());
    QTest::mouseClick(panel.txtSenha, Qt::LeftButton);
    QTRY_VERIFY(panel.isActiveWindow());
    QTest::keyClick(&panel, Qt::Key_N, Qt::ControlModifier); // a menu's shortcut works too
    QVERIFY(!f.console->Sim1->isChecked());
    QTRY_VERIFY(f.console->isActiveWindow());
    TRIGGER(f, "Sim1");

    QTest::mouseClick(panel.txtSenha, Qt::LeftButton);
    QTRY_VERIFY(panel.isActiveWindow());
    QPointer<frmSenhas> closed = &panel;
    panel.close(); // what Alt+F4 asks of the active window
    QTRY_VERIFY(closed.isNull());
    QVERIFY(f.console->isVisible());
    QTRY_VERIFY(f.console->isActiveWindow());
    f.dialogs.answers = {Answer::Yes};
    QTest::keyClick(f.console->txtSenha, Qt::Key_R, Qt::ControlModifier);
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
    QTRY_VERIFY(panel.geometry().contains(f.console->geometry()));

    QCursor::setPos(f.console->geometry().center());
    QTest::keyClick(f.console->txtSenha, Qt::Key_Escape);
    QVERIFY(panel.fullScreen().isOn());

    auto *menu = f.console->findChild<QMenu *>(QStringLiteral("Painel1"));
    QVERIFY(menu);
    QCursor::setPos(panel.geometry().bottomRight() - QPoint(50, 50));
    menu->popup(f.console->geometry().bottomLeft());
    QTRY_VERIFY(QApplication::activePopupWidget() == menu);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(panel.fullScreen().isOn());

    QTest::keyClick(f.console->txtSenha, Qt::Key_Escape); // the pointer on the panel alone
    QVERIFY(!panel.fullScreen().isOn());
}

void ConsoleTest::abrirKeepsWhatThePanelShows()
{
    ConsoleFixture f;
    TRIGGER(f, "Abrir1");
    QVERIFY(f.panel().isVisible());
    f.call(QStringLiteral("3"));
    TRIGGER(f, "Abrir1");
    QCOMPARE(f.panel().txtSenha->text(), QStringLiteral("3"));
    QVERIFY(f.console->txtSenha->hasFocus());
    f.panel().close();
    TRIGGER(f, "Abrir1");
    QCOMPARE(f.history(), (QStringList{"", "", "", "", ""}));
}

void ConsoleTest::aboutBox()
{
    ConsoleFixture f;
    f.clock.time = QDateTime(QDate(2031, 1, 1), QTime(0, 0, 5));
    QTest::mouseDClick(f.console->Label2, Qt::LeftButton);
    QCOMPARE(f.dialogs.messages.size(), 1);
    const quorvel::Message &about = f.dialogs.messages.first();
    QCOMPARE(about.title, QStringLiteral("Sobre"));
    QCOMPARE(about.icon, quorvel::Icon::Information);
    QCOMPARE(about.buttons, quorvel::Buttons::Ok);
    const QStringList lines = about.text.split(u'\n');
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
    QVERIFY(!window->isModal());
    QVERIFY2(window->text().contains(QStringLiteral("Chamadas: 3")), qPrintable(window->text()));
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
    QTest::keyClicks(c.txtSenha, QStringLiteral("12"));
    c.txtSenha->setSelection(1, 1);
    if (slim)
        TRIGGER(f, "box1"); // so that the slim bar has something to undo
    for (int twice = 0; twice < 2; ++twice) {
        QVERIFY(f.trigger(item));
        QCOMPARE(c.txtSenha->pos() * 15, field);
        QCOMPARE(c.cmdChamar->pos() * 15, buttons[0]);
        QCOMPARE(c.cmdRepetir->pos() * 15, buttons[1]);
        QCOMPARE(c.cmdProximo->pos() * 15, buttons[2]);
        QCOMPARE(c.slim1->isChecked(), slim);
        QCOMPARE(c.box1->isChecked(), !slim);
    }
    QTRY_COMPARE(c.centralWidget()->size() * 15, clientArea);
    if (slim)
        QCOMPARE(c.size(), startSize); // Slim, Box, Slim ends where it started
    for (QWidget *control : {static_cast<QWidget *>(c.txtSenha), static_cast<QWidget *>(c.cmdChamar),
                             static_cast<QWidget *>(c.cmdRepetir), static_cast<QWidget *>(c.cmdProximo)})
        QVERIFY(c.centralWidget()->rect().contains(control->geometry()));
    QCOMPARE(c.txtSenha->text(), QStringLiteral("12"));
    QCOMPARE(c.txtSenha->selectedText(), QStringLiteral("2"));
    QVERIFY(c.txtSenha->hasFocus());
}

QTEST_MAIN(ConsoleTest)
#include "tst_console.moc"
