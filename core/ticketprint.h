#pragma once

#include "core/queueorder.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A ticket on paper: what an issuing point prints on the ESC/POS thermal printers offices
// already own, as the bytes those printers read.
namespace quorvel {

// The paper's width: 80 mm (48 columns of font A, 576 dots) or 58 mm (32 columns, 384 dots).
enum class PaperWidth { Mm80, Mm58 };
int paperColumns(PaperWidth width);
int paperDots(PaperWidth width);

// The printer's code page for the accents (ESC t n): the text is converted to it, never sent
// as UTF-8. PC860 (Portuguese) by default.
enum class CodePage { Pc860, Pc850, Pc858, Windows1252 };

// A picture as the printer prints it: one bit per dot, rows of `width` dots, true = black.
struct MonoImage {
    int width = 0;
    int height = 0;
    std::vector<bool> dots; // row after row

    bool isNull() const { return width == 0 || height == 0; }
};

struct PrintedTicket {
    QString title;       // the room's or the office's, [Impressora] Titulo=
    int ticket = 0;
    TicketKind kind = TicketKind::Normal;
    QDateTime issued;    // the keeper's clock reading, printed dd/MM/yyyy hh:mm:ss
    int ahead = 0;
    QString footer;      // the office's own line, [Impressora] Mensagem=; may be empty
    MonoImage logo;      // LOGO.JPG dithered to the paper's width; may be null
};

struct PrinterFormat {
    PaperWidth width = PaperWidth::Mm80;
    CodePage codePage = CodePage::Pc860;
};

// "PC860 (Português)": the page as the test page names it to the office.
QString codePageDescription(CodePage page);
// n of ESC t n in Epson's numbering, which the ESC/POS mode of the offices' printers follows
// (Epson TM-T20; Bematech MP-4200 TH, Elgin i7/i9 and Daruma as Epson-compatible): 3 PC860,
// 2 PC850, 19 PC858, 16 WPC1252. A firmware numbering otherwise shows it on the test page.
int escposCodePageNumber(CodePage page);
std::optional<CodePage> codePageOfEscposNumber(int number);
// The text in the page's bytes: what the page lacks, and every control character (a footer
// must never carry a command), becomes '?'.
QByteArray encodeForCodePage(const QString &text, CodePage page);
QString decodeFromCodePage(const QByteArray &bytes, CodePage page);

// The lines a text takes at `columns` characters each, broken between words; a word longer
// than a line is the only thing ever cut.
QStringList wrappedLines(const QString &text, int columns);

// "1 pessoa aguardando à frente", "Ninguém à frente": on the issuing window and the paper.
QString aheadText(int ahead);
// "PREFERENCIAL", "PRIORIDADE 80+", or nothing for a normal ticket: under the number on paper.
QString ticketKindPrinted(TicketKind kind);
// "14/03/2026 08:05:09": when the ticket was issued, in this machine's local time (the office's).
QString ticketIssuedText(const QDateTime &issued);

// How large the number is printed (GS ! n, each of width and height): the day's last ticket
// (four digits) still fits the 58 mm paper's 32 columns, and it reads from arm's length.
inline constexpr int ticketNumberMagnification = 6;
static_assert(4 * ticketNumberMagnification <= 32);

// The whole ticket, from ESC @ to the cut.
QByteArray escposTicket(const PrintedTicket &ticket, const PrinterFormat &format);
// A page to try the printer with ("Imprimir teste"): the accents of Portuguese, the sizes.
QByteArray escposTestPage(const QString &title, const PrinterFormat &format);

} // namespace quorvel
