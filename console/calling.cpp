// Calling tickets: the three buttons, and the number field they read.

#include "core/chimes.h"
#include "console/frmmain.h"
#include "core/numberwords.h"
#include "console/ticketfield.h"
#include "core/ticket.h"
#include "platform/dialogs.h"
#include "platform/soundoutput.h"

#include <QLabel>

using namespace quorvel;

namespace {

constexpr int enterKey = 13;
constexpr int backspaceKey = 8;
constexpr int ctrlC = 3;
constexpr int ctrlV = 22;

} // namespace

void frmMain::cmdChamar_Click(int /*Index*/)
{
    const QString ticket = txtSenha->text();
    // The ticket on show is not called again: that is what "Repetir" is for.
    if (!ticket.isEmpty() && ticket != frmSenhas_->txtSenha->text()) {
        showPanel();
        callTicket();
    }
    finalStep();
}

void frmMain::cmdProximo_Click()
{
    const QString next = nextTicket(frmSenhas_->txtSenha->text());
    if (!next.isEmpty() && !txtSenha->text().isEmpty()) {
        showPanel();
        txtSenha->setText(next);
        callTicket();
    }
    finalStep();
}

void frmMain::cmdRepetir_Click(int /*Index*/)
{
    const QString current = frmSenhas_->txtSenha->text();
    if (!current.isEmpty())
        m_services.sound.play(chime::repeat(Som1->isChecked()), spoken(current));
    finalStep();
}

void frmMain::showPanel()
{
    frmSenhas_->show();
}

// The call proper: the history moves down one place, the number field's ticket becomes the
// current call, and it is logged and announced.
void frmMain::callTicket()
{
    frmSenhas &panel = *frmSenhas_.get();
    panel.txtSenha4->setText(panel.txtSenha3->text()); // what the undo slot held is dropped
    panel.txtSenha3->setText(panel.txtSenha2->text());
    panel.txtSenha2->setText(panel.txtSenha1->text());
    panel.txtSenha1->setText(panel.txtSenha->text());
    panel.txtSenha->setText(txtSenha->text());

    // A staged client name goes with exactly one call.
    panel.lblCliente->setText(panelClientName(lblcliente->text()));
    lblcliente->clear();

    cancSenha->setEnabled(!panel.txtSenha4->text().isEmpty());
    m_log.append(txtSenha->text());
    m_services.sound.play(chime::call(Som1->isChecked()), spoken(txtSenha->text()));
}

QString frmMain::spoken(const QString &ticket) const
{
    return VozSim1->isChecked() ? announcement(ticket) : QString();
}

void frmMain::finalStep()
{
    txtSenha->setFocus();
    SelectAllText(txtSenha);
}

void frmMain::SelectAllText(QLineEdit *field)
{
    field->setSelection(0, int(field->text().size()));
}

void frmMain::txtSenha_KeyPress(int &KeyAscii)
{
    if (KeyAscii == ctrlV || KeyAscii == ctrlC)
        KeyAscii = 0;
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    if (KeyAscii != enterKey && !digit && KeyAscii != backspaceKey)
        KeyAscii = 0;
    if (KeyAscii == enterKey)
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
