// The commands on the panel as a whole, the client name, the day summary and the About box.

#include "console/daysummarywindow.h"
#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "panel/fullscreen.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

namespace quorvel {

namespace {

const QString author = QStringLiteral("Equipe Quorvel");
const QString maker = QStringLiteral("Quorvel Sistemas de Atendimento");

Message confirmation(const QString &question)
{
    return {question, Buttons::YesNo, Icon::Exclamation, Answer::Yes};
}

} // namespace

void frmMain::Abrir1_Click()
{
    frmSenhas &panel = openPanel();
    panel.show();
    // An open panel may be hidden behind other windows; the keyboard stays with the console.
    panel.raise();
}

void frmMain::Limpar1_Click()
{
    if (m_services.dialogs.message(confirmation(QStringLiteral("Limpar as Senhas exibidas no Painel?"))) == Answer::No)
        return;
    const CallOutcome outcome = m_board.clear();
    draw();
    tellRoom(outcome);
}

void frmMain::cancSenha_Click()
{
    const CallOutcome outcome = m_board.cancel();
    draw();
    if (!outcome.happened())
        return;
    txtSenha->setText(*outcome.field); // the ticket taken back
    // Selected, so that the right number typed now replaces the wrong one, and Enter alone
    // calls it again.
    finalStep();
    tellRoom(outcome);
}

void frmMain::Restaurar_Click()
{
    const QString question = QStringLiteral("Restaurar as últimas senhas exibidas no Painel?");
    if (m_services.dialogs.message(confirmation(question)) == Answer::Yes) {
        m_board.restore();
        draw();
        Abrir1_Click();
    }
    finalStep();
}

// The panel on the public screen, full screen; chosen again, back to its window.
void frmMain::TelaCheia1_Click()
{
    FullScreen &fullScreen = openPanel().fullScreen();
    if (fullScreen.isOn()) {
        fullScreen.leave();
        return;
    }
    QScreen *publicScreen = publicScreenFor(screen());
    if (!publicScreen)
        return;
    fullScreen.enter(publicScreen);
    TelaCheia1->setChecked(true);
    txtSenha->setFocus();
}

// A key typed while a click has left the panel active: the console takes the keyboard back
// and the key is handled there, a menu's shortcut as a digit for the number field. The field's
// selection is left as the last command left it, so that keys typed in a row all count. A
// modifier alone, or anything with Alt (Alt+F4 above all), is the window system's: the panel
// keeps the keyboard for it. False for such a key, which the panel then receives as usual.
bool frmMain::typedOnPanel(const QKeyEvent &key)
{
    const bool modifierAlone = key.key() == Qt::Key_Alt || key.key() == Qt::Key_AltGr || key.key() == Qt::Key_Control
                            || key.key() == Qt::Key_Shift || key.key() == Qt::Key_Meta;
    if (modifierAlone || key.modifiers().testFlag(Qt::AltModifier))
        return false;
    activateWindow();
    txtSenha->setFocus();
    const QKeySequence typed(key.keyCombination());
    for (QAction *action : findChildren<QAction *>()) {
        if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == typed) {
            action->trigger();
            return true;
        }
    }
    QKeyEvent forwarded(key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), key.count());
    QCoreApplication::sendEvent(txtSenha, &forwarded);
    return true;
}

void frmMain::infcli_Click()
{
    // Cancelling gives the empty text, which drops a staged name too.
    m_board.stageClient(m_services.dialogs.inputBox(QStringLiteral("Nome do cliente:")));
    draw();
}

void frmMain::limpCli_Click()
{
    m_board.dropStagedClient();
    draw();
}

// The day at a glance: today's log, and the calls still waiting to be written to it.
void frmMain::resumo1_Click()
{
    const QDate today = m_services.clock.now().date();
    openDaySummary(m_log.pathFor(today), today, this, m_log.unwrittenLines(today));
}

void frmMain::Label2_DblClick()
{
    const QString year = m_services.clock.now().date().toString(QStringLiteral("yyyy"));
    const QString text = QStringLiteral("Desenvolvido por %1!\n\n%2 - %3").arg(author, year, maker);
    m_services.dialogs.message({text, Buttons::Ok, Icon::Information, Answer::Ok, QStringLiteral("Sobre")});
}

} // namespace quorvel
