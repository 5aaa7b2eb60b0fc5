// The console in a room with a queue: "Próximo" asks the room's keeper, and what waits is
// shown where the attendant sees it without a click.

#include "console/frmmain.h"
#include "console/ticketfield.h"

#include "platform/style.h"

#include <QLabel>
#include <QMenuBar>

namespace quorvel {

namespace {

// Long enough to be read after the attendant looks up from the client.
constexpr std::chrono::seconds noticeShown{8};

} // namespace

void frmMain::startQueue()
{
    lblFila = new QLabel(menuBar());
    lblFila->setObjectName(QStringLiteral("lblFila"));
    lblFila->setTextFormat(Qt::PlainText);
    lblFila->setFont(style::arialBold(8.25f));
    lblFila->setContentsMargins(0, 0, 6, 0);
    lblFila->hide();
    menuBar()->setCornerWidget(lblFila, Qt::TopRightCorner);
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
    if (!queue)
        lblFila->hide();
    else if (!m_queueNotice.isActive())
        showQueueText(waitingSummary(*queue));
}

void frmMain::showQueueNotice(const QString &text)
{
    showQueueText(text);
    m_queueNotice.start();
}

// The menu bar places its corner widget only when it lays itself out: set again, the label
// gets the width of its new text.
void frmMain::showQueueText(const QString &text)
{
    lblFila->setText(text);
    lblFila->show();
    menuBar()->setCornerWidget(lblFila, Qt::TopRightCorner);
}

} // namespace quorvel
