// Calling tickets: the three buttons, and the number field they read.

#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "core/chimes.h"
#include "core/numberwords.h"
#include "core/ticket.h"
#include "platform/dialogs.h"
#include "platform/soundoutput.h"

#include <QAction>
#include <QLabel>

namespace quorvel {

void frmMain::cmdChamar_Click(int /*Index*/)
{
    const QString ticket = txtSenha->text();
    // The ticket on show is not called again: that is what "Repetir" is for.
    const bool calls = !ticket.isEmpty() && ticket != frmSenhas_->txtSenha->text();
    if (calls) {
        showPanel();
        callTicket();
    }
    finalStep();
    if (calls)
        tellRoom(RoomEventType::Call, ticket, frmSenhas_->lblCliente->text());
}

void frmMain::cmdProximo_Click()
{
    const QString next = nextTicket(frmSenhas_->txtSenha->text());
    const bool calls = !next.isEmpty() && !txtSenha->text().isEmpty();
    if (calls) {
        showPanel();
        txtSenha->setText(next);
        callTicket();
    }
    finalStep();
    if (calls)
        tellRoom(RoomEventType::Call, next, frmSenhas_->lblCliente->text());
}

void frmMain::cmdRepetir_Click(int /*Index*/)
{
    const QString current = frmSenhas_->txtSenha->text();
    if (!current.isEmpty())
        m_services.sound.play(chime::repeat(Som1->isChecked()), spoken(current));
    finalStep();
    if (!current.isEmpty())
        tellRoom(RoomEventType::Repeat, current, frmSenhas_->lblCliente->text());
}

void frmMain::showPanel()
{
    frmSenhas_->show();
}

// The call proper: the history moves down one place, dropping what the undo slot held, the
// number field's ticket becomes the current call, and it is logged and announced.
void frmMain::callTicket()
{
    const frmSenhas::History history = frmSenhas_->history();
    for (std::size_t slot = history.size() - 1; slot > 0; --slot)
        history[slot]->setText(history[slot - 1]->text());
    history[0]->setText(txtSenha->text());

    // A staged client name goes with exactly one call.
    frmSenhas_->lblCliente->setText(panelClientName(lblcliente->text()));
    lblcliente->clear();

    cancSenha->setEnabled(!frmSenhas_->txtSenha4->text().isEmpty());
    m_log.append(txtSenha->text());
    m_services.sound.play(chime::call(Som1->isChecked()), spoken(txtSenha->text()));
}

QString frmMain::spoken(const QString &ticket) const
{
    return VozSim1->isChecked() ? announcement(ticket) : QString();
}

// Every command ends here, so that the next digits typed replace the number shown, in the
// console: a window the command brought up (the panel, on its first showing) may have taken
// the keyboard, whatever it asked of the window manager.
void frmMain::finalStep()
{
    activateWindow();
    txtSenha->setFocus();
    SelectAllText(txtSenha);
}

void frmMain::SelectAllText(QLineEdit *field)
{
    field->setSelection(0, int(field->text().size()));
}

void frmMain::txtSenha_KeyPress(int &KeyAscii)
{
    if (KeyAscii == keycode::ctrlV || KeyAscii == keycode::ctrlC)
        KeyAscii = 0;
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    if (KeyAscii != keycode::enter && !digit && KeyAscii != keycode::backspace)
        KeyAscii = 0;
    if (KeyAscii == keycode::enter)
        cmdChamar_Click(10);
}

void frmMain::txtSenha_Change()
{
    if (!isTicketNumber(txtSenha->text()))
        txtSenha->clear();
}

void frmMain::txtSenha_MouseDown(Qt::MouseButton Button)
{
    if (Button != Qt::RightButton)
        return;
    // Frozen and disabled meanwhile, so the field neither opens its own menu nor shows its
    // disabled look behind the message.
    txtSenha->setUpdatesEnabled(false);
    txtSenha->setEnabled(false);
    m_services.dialogs.message({QStringLiteral("Recurso não permitido!")});
    txtSenha->setUpdatesEnabled(true);
    txtSenha->setEnabled(true);
    txtSenha->setFocus();
}

} // namespace quorvel
