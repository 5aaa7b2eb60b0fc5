#pragma once

#include "core/queuemessage.h"
#include "core/ticketprint.h"

#include <QObject>
#include <QString>

#include <optional>

namespace quorvel {

class TicketPrinter;

// An issuing point's paper: every ticket issued for it goes to the printer once, the window is
// told what became of the last one, and only a hand asks for that one again.
class TicketPrinting : public QObject {
    Q_OBJECT
public:
    // `title` and `footer` as they go on every ticket; the printer outlives this.
    TicketPrinting(TicketPrinter &printer, const PrinterFormat &format, const QString &title, const QString &footer,
                   const MonoImage &logo, QObject *parent = nullptr);

    // A ticket the keeper issued for this point; a refusal prints nothing.
    void print(const QueueAnswer &answer);
    // The last ticket again, unless there is none or it is still on its way.
    bool reprint();
    bool canReprint() const { return m_last && !m_pending; }
    // What the window tells about the last ticket: "Impressora sem papel: senha 042 não
    // impressa"; empty while it prints or once it has.
    QString notice() const;

signals:
    void changed();

private:
    void send();
    void done(int job, const QString &failure);

    TicketPrinter &m_printer;
    PrinterFormat m_format;
    QString m_title;
    QString m_footer;
    MonoImage m_logo;
    std::optional<PrintedTicket> m_last;
    int m_job = 0; // the last ticket's latest job
    bool m_pending = false;
    QString m_failure;
};

} // namespace quorvel
