#include "ticketprinting.h"

#include "platform/printer.h"

namespace quorvel {

TicketPrinting::TicketPrinting(TicketPrinter &printer, const PrinterFormat &format, const QString &title,
                               const QString &footer, const MonoImage &logo, QObject *parent)
    : QObject(parent)
    , m_printer(printer)
    , m_format(format)
    , m_title(title)
    , m_footer(footer)
    , m_logo(logo)
{
    connect(&m_printer, &TicketPrinter::done, this, &TicketPrinting::done);
}

void TicketPrinting::print(const QueueAnswer &answer)
{
    if (answer.outcome != QueueOutcome::Ok)
        return;
    m_last = PrintedTicket{m_title, answer.ticket, answer.kind, answer.issued, answer.ahead, m_footer, m_logo};
    send();
}

bool TicketPrinting::reprint()
{
    if (!canReprint())
        return false;
    send();
    return true;
}

void TicketPrinting::send()
{
    ++m_job;
    m_pending = true;
    m_failure.clear();
    m_printer.send(m_job, escposTicket(*m_last, m_format));
    emit changed();
}

QString TicketPrinting::notice() const
{
    if (m_failure.isEmpty())
        return {};
    return QStringLiteral("%1: senha %2 não impressa").arg(m_failure, queueTicketText(m_last->ticket));
}

// The outcome of a ticket issued before the last one is no longer the window's to tell.
void TicketPrinting::done(int job, const QString &failure)
{
    if (job != m_job)
        return;
    m_pending = false;
    m_failure = failure;
    emit changed();
}

} // namespace quorvel
