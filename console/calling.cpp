// Calling tickets: the three buttons, and the number field they read.

#include "console/frmmain.h"
#include "console/ticketfield.h"
#include "core/chimes.h"
#include "core/numberwords.h"
#include "core/ticket.h"
#include "platform/dialogs.h"
#include "platform/soundoutput.h"

#include <QAction>

namespace quorvel {

void frmMain::cmdChamar_Click(int /*Index*/)
{
    const CallOutcome outcome = m_board.call(txtSenha->text());
    showCall(outcome);
    finalStep();
    tellRoom(outcome);
    if (m_room && outcome.roomEvent() == RoomEventType::Call)
        m_room->tellCalled(outcome.ticket);
}

// In a room with a queue the keeper says which ticket is next; the call comes with its answer.
void frmMain::cmdProximo_Click()
{
    if (m_room && m_room->queue()) {
        m_room->askNext();
        finalStep();
        return;
    }
    const CallOutcome outcome = m_board.next(txtSenha->text());
    showCall(outcome);
    finalStep();
    tellRoom(outcome);
}

void frmMain::cmdRepetir_Click(int /*Index*/)
{
    const CallOutcome outcome = m_board.repeat();
    if (outcome.happened())
        m_services.sound.play(chime::repeat(Som1->isChecked()), spoken(outcome.ticket));
    finalStep();
    tellRoom(outcome);
}

// A call the board has taken: the panel shows it (every caption before the log and the
// chime), then it is logged and announced.
void frmMain::showCall(const CallOutcome &outcome, TicketKind kind)
{
    if (!outcome.happened())
        return;
    if (outcome.field)
        txtSenha->setText(*outcome.field);
    openPanel().show();
    draw();
    m_log.append(outcome.ticket);
    m_services.sound.play(chime::call(Som1->isChecked()), spoken(outcome.ticket, kind));
}

QString frmMain::spoken(const QString &ticket, TicketKind kind) const
{
    if (!VozSim1->isChecked())
        return {};
    const QString said = ticketKindSpoken(kind);
    return announcement(ticket) + (said.isEmpty() ? QString() : QStringLiteral(", ") + said);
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
