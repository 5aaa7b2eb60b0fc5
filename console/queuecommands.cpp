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
    lblFila->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblFila->hide();
    menuBar()->installEventFilter(this);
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
        showQueueText(waitingSummary(*queue), QString::number(queue->waiting.total()));
}

void frmMain::showQueueNotice(const QString &text)
{
    showQueueText(text);
    m_queueNotice.start();
}

void frmMain::showQueueText(const QString &text, const QString &shortText)
{
    m_queueText = text;
    m_queueShort = shortText;
    lblFila->setToolTip(text);
    placeQueueLabel();
    lblFila->show();
}

// Right of the menus, never over them: the menu bar lays out its menus alone, and in the narrow
// box the text is cut to what is left (whole in its tooltip).
void frmMain::placeQueueLabel()
{
    constexpr int gap = 8;
    int menusEnd = 0;
    for (QAction *menu : menuBar()->actions())
        menusEnd = std::max(menusEnd, menuBar()->actionGeometry(menu).right());
    const QRect room(menusEnd + gap, 0, std::max(0, menuBar()->width() - menusEnd - 2 * gap), menuBar()->height());
    lblFila->setGeometry(room);
    const QFontMetrics metrics = lblFila->fontMetrics();
    const bool fits = metrics.horizontalAdvance(m_queueText) <= room.width();
    const QString text = fits || m_queueShort.isEmpty() ? m_queueText : m_queueShort;
    lblFila->setText(metrics.elidedText(text, Qt::ElideRight, room.width()));
}

} // namespace quorvel
