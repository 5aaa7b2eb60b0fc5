#pragma once

#include "core/queuemessage.h"
#include "core/ticketprint.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quorvel {

class IssuingPoint;
class TicketPrinter;

// What goes on every ticket besides the ticket itself.
struct TicketPaper {
    PrinterFormat format;
    QString title;
    QString footer;
    MonoImage logo;
};

// An issuing point's paper: every ticket issued for it goes to the printer once, the window is
// told what became of the last one, and only a hand asks for that one again.
class TicketPrinting : public QObject {
    Q_OBJECT
public:
    explicit TicketPrinting(IssuingPoint &point, QObject *parent = nullptr);

    // From now on the tickets go to `printer`, which outlives its use here. None: nothing is
    // printed, and `problem` says why when the printer's settings are wrong.
    void use(TicketPrinter *printer, const TicketPaper &paper, const QString &problem = {});
    bool hasPrinter() const { return m_printer; }

    // The last ticket again, unless there is none or it is still on its way.
    bool reprint();
    bool canReprint() const { return m_printer && m_last && !m_pending; }
    // What the window tells about the printer: "Impressora sem papel: senha 042 não
    // impressa"; empty while the last ticket prints or once it has.
    QString notice() const;

signals:
    void changed();

private:
    void print(const QueueAnswer &answer);
    void send();
    void done(int job, const QString &failure);

    TicketPrinter *m_printer = nullptr;
    TicketPaper m_paper;
    QString m_problem;
    std::optional<PrintedTicket> m_last; // as issued: printed again with the paper of the day
    int m_job = 0;                       // the last ticket's latest job
    bool m_pending = false;
    QString m_failure;
};

} // namespace quorvel
