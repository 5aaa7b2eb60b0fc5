#pragma once

#include "core/printersettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// A ticket printer as the issuing window sees it: bytes go in, and one outcome comes back
// later, never holding the window while a printer is slow, off or out of paper.
namespace quorvel {

namespace printFailure {
inline const QString noPaper = QStringLiteral("Impressora sem papel");
inline const QString unreachable = QStringLiteral("Impressora desligada ou desconectada");
} // namespace printFailure

class TicketPrinter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Sends `bytes` once, after every job sent before it; `done` tells what became of it, once.
    // Nothing is ever sent again without being asked: a ticket is printed twice only by hand.
    virtual void send(int job, const QByteArray &bytes) = 0;

signals:
    // `failure` is empty when the printer (or the system's queue) took the job whole, and
    // otherwise why not, in Portuguese.
    void done(int job, const QString &failure);
};

// The printer `settings` name, sending from a thread of its own; none for PrinterConnection::None.
std::unique_ptr<TicketPrinter> makeTicketPrinter(const PrinterSettings &settings);

// The sends themselves, blocking within the limits below, for the printer's thread. Each
// returns the empty text or the failure in Portuguese.
namespace printerSend {

// A printer that is switched off takes no connection; a cable pulled out stops the writes.
inline constexpr std::chrono::milliseconds connectTimeout{1000};
inline constexpr std::chrono::milliseconds writeTimeout{1000};
// Many printers never answer DLE EOT: past this the ticket goes anyway.
inline constexpr std::chrono::milliseconds statusTimeout{300};

// Raw TCP (port 9100), asking the printer for its paper first.
QString network(const QString &host, int port, const QByteArray &bytes);
// The printer's device file (Linux) or port (Windows: COM3, LPT1).
QString device(const QString &device, const QByteArray &bytes);
// A queue of the system's spooler, raw: CUPS on Linux, the spooler on Windows. The queue
// taking the job is the success: the spooler prints it, or keeps it, as its own.
QString systemQueue(const QString &queue, const QByteArray &bytes);

} // namespace printerSend

} // namespace quorvel
