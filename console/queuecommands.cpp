// The console in a room with a queue: "Próximo" asks the room's keeper, and what waits is
// shown where the attendant sees it without a click.

#include "console/frmmain.h"
#include "console/ticketfield.h"

#include <QLabel>

namespace quorvel {

namespace {

// Long enough to be read after the attendant looks up from the client.
constexpr std::chrono::seconds noticeShown{8};

} // namespace

void frmMain::startQueue()
{
    lblFila->setWordWrap(true);
    m_queueNotice.setSingleShot(true);
    m_queueNotice.setInterval(noticeShown);
    connect(&m_queueNotice, &QTimer::timeout, this, &frmMain::drawQueue);
    connect(m_room.get(), &ConsoleRoom::queueChanged, this, &frmMain::drawQueue);
    connect(m_room.get(), &ConsoleRoom::nextToCall, this, &frmMain::callFromQueue);
    connect(m_room.get(), &ConsoleRoom::queueNotice, this, &frmMain::showQueueNotice);
}

// The keeper's ticket is called as if it had been typed: the panel, the log, the chime and the
// voice, then the room.
void frmMain::callFromQueue(const QueueAnswer &answer)
{
    txtSenha->setText(queueTicketText(answer.ticket));
    const CallOutcome outcome = m_board.call(txtSenha->text());
    showCall(outcome, answer.kind);
    finalStep();
    tellRoom(outcome, answer.kind);
}

void frmMain::drawQueue()
{
    const std::optional<QueueState> &queue = m_room->queue();
    lblFila->setVisible(queue.has_value());
    if (queue && !m_queueNotice.isActive())
        lblFila->setText(waitingSummary(*queue));
}

void frmMain::showQueueNotice(const QString &text)
{
    lblFila->setText(text);
    lblFila->setVisible(true);
    m_queueNotice.start();
}

} // namespace quorvel
