// The commands on the panel as a whole, the client name, the day summary and the About box.

#include "console/daysummarywindow.h"
#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "core/ticket.h"
#include "panel/fullscreen.h"
#include "platform/clock.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>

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
    frmSenhas_->show();
    // An open panel may be hidden behind other windows; the keyboard stays with the console.
    frmSenhas_->raise();
}

void frmMain::Limpar1_Click()
{
    if (m_services.dialogs.message(confirmation(QStringLiteral("Limpar as Senhas exibidas no Painel?"))) == Answer::No)
        return;
    const frmSenhas::History history = frmSenhas_->history();
    for (std::size_t slot = 0; slot < frmSenhas::visibleSlots; ++slot)
        history[slot]->clear();
    tellRoom(RoomEventType::Clear, {});
}

void frmMain::cancSenha_Click()
{
    const frmSenhas::History history = frmSenhas_->history();
    if (!frmSenhas_->txtSenha4->text().isEmpty()) {
        const QString cancelled = frmSenhas_->txtSenha->text();
        txtSenha->setText(cancelled); // the ticket taken back
        for (std::size_t slot = 0; slot + 1 < history.size(); ++slot)
            history[slot]->setText(history[slot + 1]->text());
        frmSenhas_->txtSenha4->clear();
        // Selected, so that the right number typed now replaces the wrong one, and Enter
        // alone calls it again.
        finalStep();
        tellRoom(RoomEventType::Cancel, cancelled);
    }
    cancSenha->setEnabled(false);
}

void frmMain::Restaurar_Click()
{
    const QString question = QStringLiteral("Restaurar as últimas senhas exibidas no Painel?");
    if (m_services.dialogs.message(confirmation(question)) == Answer::Yes) {
        const frmSenhas::History history = frmSenhas_->history();
        for (std::size_t slot = 0; slot < frmSenhas::visibleSlots; ++slot)
            history[slot]->setText(backups()[slot]->text());
        Restaurar->setEnabled(false);
        for (QLabel *backup : backups())
            backup->clear();
        Abrir1_Click();
    }
    finalStep();
}

// The panel on the public screen, full screen; chosen again, back to its window.
void frmMain::TelaCheia1_Click()
{
    FullScreen &fullScreen = frmSenhas_->fullScreen();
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
    // Cancelling gives the empty text, which drops a staged name too. A direction mark pasted
    // with a name would reorder it on the panel: only what shows is kept.
    lblcliente->setText(visibleName(m_services.dialogs.inputBox(QStringLiteral("Nome do cliente:"))));
}

void frmMain::limpCli_Click()
{
    lblcliente->clear();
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
