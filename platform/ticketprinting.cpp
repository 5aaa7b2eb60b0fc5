/*
 * Sends each successfully issued ticket to the current printer, adding the day's paper settings.
 * Each sent ticket gets a job number, and only the printer's report for the latest job updates
 * what the window shows. use() swaps the printer and its paper at any time.
 */
#include "ticketprinting.h"

#include "platform/issuingpoint.h"
#include "platform/printer.h"

namespace quorvel {

TicketPrinting::TicketPrinting(IssuingPoint &point, QObject *parent)
    : QObject(parent)
{
    connect(&point, &IssuingPoint::issued, this, &TicketPrinting::print);
}

void TicketPrinting::use(TicketPrinter *printer, const TicketPaper &paper, const QString &problem)
{
    // Disconnecting the old printer keeps its late reports out. Job numbers keep increasing across
    // printers.
    if (m_printer)
        disconnect(m_printer, &TicketPrinter::done, this, &TicketPrinting::done);
    m_printer = printer;
    m_paper = paper;
    m_problem = problem;
    // What the printer before had on its way is no longer told.
    m_pending = false;
    m_failure.clear();
    if (m_printer)
        connect(m_printer, &TicketPrinter::done, this, &TicketPrinting::done);
    emit changed();
}

void TicketPrinting::print(const QueueAnswer &answer)
{
    if (answer.outcome != QueueOutcome::Ok)
        return;
    // The ticket is kept even with no printer, so it can be reprinted once use() supplies one.
    m_last = PrintedTicket{{}, answer.ticket, answer.kind, answer.issued, answer.ahead, {}, {}};
    if (m_printer)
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
    // Callers ensure m_last is set: print() sets it first, and reprint() checks canReprint().
    PrintedTicket ticket = *m_last;
    ticket.title = m_paper.title;
    ticket.footer = m_paper.footer;
    ticket.logo = m_paper.logo;
    ++m_job;
    m_pending = true;
    m_failure.clear();
    m_printer->send(m_job, escposTicket(ticket, m_paper.format));
    emit changed();
}

QString TicketPrinting::notice() const
{
    if (!m_problem.isEmpty())
        return m_problem;
    if (m_failure.isEmpty())
        return {};
    // m_failure is only set by done() after a send(), so m_last is set here.
    return QStringLiteral("%1: senha %2 não impressa").arg(m_failure, queueTicketText(m_last->ticket));
}

// The outcome of a ticket issued before the last one is no longer the window's to tell.
void TicketPrinting::done(int job, const QString &failure)
{
    // A report for an older job is ignored because a newer one is on its way.
    if (job != m_job)
        return;
    m_pending = false;
    m_failure = failure;
    emit changed();
}

} // namespace quorvel
