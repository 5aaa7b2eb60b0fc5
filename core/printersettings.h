#pragma once

#include "core/ticketprint.h"

#include <QList>
#include <QString>

// Where an issuing point's tickets are printed: the [Impressora] section of QUORVEL.INI beside
// the executable. Offices type it by hand, so every wrong value gets its own message in
// Portuguese naming its line; without the section nothing is printed.
namespace quorvel {

inline constexpr int printerRawPort = 9100;

enum class PrinterConnection {
    None,    // no [Impressora] or no Tipo=: the issuing window works without paper
    Network, // raw TCP to the printer's own port
    Device,  // the printer's device file or port: /dev/usb/lp0, COM3, USB001
    System,  // a queue of the system's spooler (CUPS, Windows), sent raw
};

struct PrinterSettings {
    PrinterConnection connection = PrinterConnection::None;
    QString host;
    int port = printerRawPort;
    QString device;
    QString queue;
    PrinterFormat format;
    QString title;  // empty: the room's name
    QString footer; // the office's own line, may be empty

    bool operator==(const PrinterSettings &other) const
    {
        return connection == other.connection && host == other.host && port == other.port && device == other.device
            && queue == other.queue && format.width == other.format.width && format.codePage == other.format.codePage
            && title == other.title && footer == other.footer;
    }
};

struct PrinterSettingsProblem {
    int line = 0; // of QUORVEL.INI, from 1; 0 for a value typed in the settings dialog
    QString message;

    bool operator==(const PrinterSettingsProblem &) const = default;
};

struct PrinterSettingsRead {
    PrinterSettings settings;
    QList<PrinterSettingsProblem> problems;
};

PrinterSettingsRead parsePrinterSettings(const QString &iniText);
// What is wrong with settings typed in the dialog, line 0 each.
QList<PrinterSettingsProblem> checkPrinterSettings(const PrinterSettings &settings);
// "QUORVEL.INI, linha 7: ..."
QString describePrinterSettingsProblem(const PrinterSettingsProblem &problem);
// Replaces the [Impressora] section (taken out for PrinterConnection::None) and keeps every
// other line of the file. Returns the empty text, or why nothing was written, in Portuguese.
QString writePrinterSettings(const QString &path, const PrinterSettings &settings);

// The INI's spelling of each choice.
QString printerConnectionName(PrinterConnection connection);
QString codePageName(CodePage codePage);
// Endereco= as typed: "host", "host:port" or "[IPv6]:port"; false when it is none of them.
bool parsePrinterAddress(const QString &text, QString *host, int *port);
QString printerAddressText(const QString &host, int port);

} // namespace quorvel
