/*
 * Turns a PrintedTicket or a test page into a single ESC/POS byte stream, together with the text
 * helpers that stream needs. encodeForCodePage keeps printable ASCII and looks every other
 * character up in the chosen page's 128-entry upper half, writing ? when it is absent.
 * wrappedLines breaks text at the paper's column count. escposTicket and escposTestPage both open
 * with ESC @, ESC t and ESC a, then alternate GS ! size changes with runs of LF-ended lines, and
 * close with a feed and a partial cut. The printer keeps the size last set, so each size must be
 * sent before the run of lines it applies to.
 */
#include "core/ticketprint.h"

#include <algorithm>
#include <array>

namespace quorvel {

namespace {

// The upper halves of the pages, 0x80..0xFF as Unicode, from the Unicode Consortium's mapping
// files (MAPPINGS/VENDORS/MICSFT/PC/CP860.TXT, CP850.TXT; CP858 is CP850 with the euro at 0xD5;
// WINDOWS/CP1252.TXT). 0: the page has nothing there.
using UpperHalf = std::array<char16_t, 128>;

constexpr UpperHalf pc860{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E3, 0x00E0, 0x00C1, 0x00E7,
    0x00EA, 0x00CA, 0x00E8, 0x00CD, 0x00D4, 0x00EC, 0x00C3, 0x00C2,
    0x00C9, 0x00C0, 0x00C8, 0x00F4, 0x00F5, 0x00F2, 0x00DA, 0x00F9,
    0x00CC, 0x00D5, 0x00DC, 0x00A2, 0x00A3, 0x00D9, 0x20A7, 0x00D3,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00D2, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr UpperHalf pc850{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// PC850 with the euro sign where PC850 has the dotless i.
constexpr UpperHalf pc858 = [] {
    UpperHalf page = pc850;
    page[0xD5 - 0x80] = 0x20AC;
    return page;
}();

constexpr UpperHalf windows1252{
    0x20AC, 0x0000, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017D, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0000, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

const UpperHalf &upperHalf(CodePage page)
{
    switch (page) {
    case CodePage::Pc860:
        return pc860;
    case CodePage::Pc850:
        return pc850;
    case CodePage::Pc858:
        return pc858;
    case CodePage::Windows1252:
        return windows1252;
    }
    // A value outside the enum falls back to the PC860 table.
    return pc860;
}

// codePageOfEscposNumber searches only this list, so a page left out of it could never be
// recognised from its number.
constexpr std::array allCodePages{CodePage::Pc860, CodePage::Pc850, CodePage::Pc858, CodePage::Windows1252};

// The ESC/POS commands a ticket is made of, and nothing else.
namespace escpos {
constexpr char esc = 0x1b;
constexpr char gs = 0x1d;
constexpr char lf = 0x0a;

// The char values are the n bytes that ESC a takes.
enum class Align : char { Left = 0, Centre = 1 };

// Lines fed before the cut: the printed end must pass the cutter, which sits above the head.
constexpr int feedBeforeCut = 5;

void initialise(QByteArray &out)
{
    out.append(esc).append('@');
}

void codePage(QByteArray &out, CodePage page)
{
    out.append(esc).append('t').append(char(escposCodePageNumber(page)));
}

void align(QByteArray &out, Align alignment)
{
    out.append(esc).append('a').append(char(alignment));
}

// GS ! n: width and height each 1 to 8 times font A's 12 x 24 dots.
void size(QByteArray &out, int width, int height)
{
    // The high nibble is width minus one and the low nibble is height minus one, so both must be 1
    // to 8: width 2 and height 2 give 0x11, and width 1 and height 2 give 0x01.
    out.append(gs).append('!').append(char(((width - 1) << 4) | (height - 1)));
}

void feed(QByteArray &out, int lines)
{
    // n goes out as a single byte.
    out.append(esc).append('d').append(char(lines));
}

// GS V 1: a partial cut, which every ESC/POS firmware of these offices' printers knows.
void cut(QByteArray &out)
{
    out.append(gs).append('V').append(char(1));
}

// GS v 0: the picture centred on a raster as wide as the paper, so that it stands in the
// middle whether or not a firmware lets ESC a move pictures; a picture wider than the paper
// loses as much on either side.
void raster(QByteArray &out, const MonoImage &image, int paperDots)
{
    // shown is the number of picture columns that fit, skipped trims half the excess from the
    // left, and left pads half the spare room. For 101 dots on 576, shown is 101, skipped 0 and
    // left 237. For 500 on 384, shown is 384, skipped 58 and left 0.
    const int shown = std::min(image.width, paperDots);
    const int skipped = (image.width - shown) / 2;
    const int left = (paperDots - shown) / 2;
    // Each byte holds 8 dots, and both paper widths divide evenly: 576 / 8 = 72 and 384 / 8 = 48.
    const int rowBytes = paperDots / 8;
    out.append(gs).append('v').append('0').append(char(0));
    // Row bytes and row count each go out as a low byte and then a high byte.
    out.append(char(rowBytes & 0xff)).append(char(rowBytes >> 8));
    out.append(char(image.height & 0xff)).append(char(image.height >> 8));
    const qsizetype start = out.size();
    // The raster is zero-filled first, so unset dots stay blank and only the black dots need a bit
    // set.
    out.resize(start + qsizetype(rowBytes) * image.height, 0);
    for (int y = 0; y < image.height; ++y) {
        auto *row = reinterpret_cast<unsigned char *>(out.data() + start + qsizetype(y) * rowBytes);
        // image.dots is row-major with width entries per row, so first points into row y just past
        // the skipped columns.
        const auto first = image.dots.begin() + std::ptrdiff_t(y) * image.width + skipped;
        for (int x = 0; x < shown; ++x) {
            if (first[x])
                row[(left + x) / 8] |= 0x80 >> ((left + x) % 8);
        }
    }
}

void lines(QByteArray &out, const QStringList &texts, CodePage page)
{
    for (const QString &text : texts)
        out.append(encodeForCodePage(text, page)).append(lf);
}
} // namespace escpos

// The two sizes of text besides the number's: a double height for the title, double width and
// height for "SENHA" and the kind.
constexpr int normal = 1;
constexpr int twice = 2;

} // namespace

int paperColumns(PaperWidth width)
{
    // Font A's 12-dot cell across the paper's dots gives the columns: 576 / 12 = 48 and 384 / 12 =
    // 32.
    return width == PaperWidth::Mm80 ? 48 : 32;
}

int paperDots(PaperWidth width)
{
    return width == PaperWidth::Mm80 ? 576 : 384;
}

QString codePageDescription(CodePage page)
{
    switch (page) {
    case CodePage::Pc860:
        return QStringLiteral("PC860 (Português)");
    case CodePage::Pc850:
        return QStringLiteral("PC850 (Multilíngue)");
    case CodePage::Pc858:
        return QStringLiteral("PC858 (Multilíngue com €)");
    case CodePage::Windows1252:
        return QStringLiteral("Windows-1252");
    }
    return {};
}

int escposCodePageNumber(CodePage page)
{
    switch (page) {
    case CodePage::Pc860:
        return 3;
    case CodePage::Pc850:
        return 2;
    case CodePage::Pc858:
        return 19;
    case CodePage::Windows1252:
        return 16;
    }
    // A value outside the enum gets PC860's number, the same page upperHalf falls back to.
    return 3;
}

std::optional<CodePage> codePageOfEscposNumber(int number)
{
    for (CodePage page : allCodePages) {
        if (escposCodePageNumber(page) == number)
            return page;
    }
    return std::nullopt;
}

QByteArray encodeForCodePage(const QString &text, CodePage page)
{
    const UpperHalf &upper = upperHalf(page);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // Printable ASCII passes unchanged. ESC, LF, DEL and every other control go to the lookup
        // below and come out as ?, so text never carries a command.
        if (unit >= 0x20 && unit < 0x7f) {
            bytes.append(char(unit));
            continue;
        }
        // Units below 0xA0 skip the search, so a table's 0 for an empty slot can never match.
        // Otherwise the index found plus 0x80 is the byte.
        const auto found = unit >= 0xa0 ? std::find(upper.begin(), upper.end(), unit) : upper.end();
        bytes.append(found == upper.end() ? '?' : char(0x80 + (found - upper.begin())));
    }
    return bytes;
}

QString decodeFromCodePage(const QByteArray &bytes, CodePage page)
{
    const UpperHalf &upper = upperHalf(page);
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Bytes below 0x80 decode as themselves, while an empty slot in the upper half decodes as
        // U+FFFD.
        if (value < 0x80)
            text.append(QChar(value));
        else
            text.append(upper[value - 0x80] ? QChar(upper[value - 0x80]) : QChar::ReplacementCharacter);
    }
    return text;
}

QStringList wrappedLines(const QString &text, int columns)
{
    QStringList lines;
    QString line;
    // simplified trims the text and turns every run of whitespace into one space, so splitting
    // gives bare words. Each word is a copy, so the long-word loop can shorten it.
    for (QString word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        // A word joins the current line only if the line, a space and the word fit together. The
        // first word of a line never takes this branch.
        if (!line.isEmpty() && line.size() + 1 + word.size() <= columns) {
            line += u' ' + word;
            continue;
        }
        if (!line.isEmpty())
            lines.append(line);
        // A word longer than a line goes out in pieces of exactly columns characters. The loop
        // stops at a length of columns or less, so the piece left over is never empty.
        while (word.size() > columns) {
            lines.append(word.first(columns));
            word.remove(0, columns);
        }
        line = word;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QString aheadText(int ahead)
{
    // Zero and negative counts both read as nobody ahead.
    if (ahead <= 0)
        return QStringLiteral("Ninguém à frente");
    return ahead == 1 ? QStringLiteral("1 pessoa aguardando à frente") : QStringLiteral("%1 pessoas aguardando à frente").arg(ahead);
}

QString ticketKindPrinted(TicketKind kind)
{
    switch (kind) {
    case TicketKind::Normal:
        return {};
    case TicketKind::Preferential:
        return QStringLiteral("PREFERENCIAL");
    case TicketKind::Over80:
        return QStringLiteral("PRIORIDADE 80+");
    }
    return {};
}

QString ticketIssuedText(const QDateTime &issued)
{
    // Converting to local time first means an instant given in UTC or in another zone prints as
    // the local clock shows it, day first and in 24-hour time.
    return issued.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QByteArray escposTicket(const PrintedTicket &ticket, const PrinterFormat &format)
{
    const int columns = paperColumns(format.width);
    const CodePage page = format.codePage;
    QByteArray out;
    escpos::initialise(out);
    escpos::codePage(out, page);
    // Centring is set once and holds for the logo and for every line after it.
    escpos::align(out, escpos::Align::Centre);
    if (!ticket.logo.isNull()) {
        escpos::raster(out, ticket.logo, paperDots(format.width));
        // The LF ends the raster's line, so the title starts on the next one.
        out.append(escpos::lf);
    }
    // The title prints at double height only, so it still fits the full columns.
    escpos::size(out, normal, twice);
    escpos::lines(out, wrappedLines(ticket.title, columns), page);
    escpos::size(out, twice, twice);
    escpos::lines(out, {QStringLiteral("SENHA")}, page);
    escpos::size(out, ticketNumberMagnification, ticketNumberMagnification);
    // The number is not wrapped, and the width test checks that 9999 fits at this magnification.
    escpos::lines(out, {QString::number(ticket.ticket)}, page);
    escpos::size(out, twice, twice);
    // The kind is wrapped at half the columns because it prints twice as wide. For Normal the text
    // is empty, and wrappedLines gives no line.
    escpos::lines(out, wrappedLines(ticketKindPrinted(ticket.kind), columns / twice), page);
    escpos::size(out, normal, normal);
    // This LF, sent after the return to normal size, prints the blank line between the kind and
    // the issued time.
    out.append(escpos::lf);
    escpos::lines(out, wrappedLines(ticketIssuedText(ticket.issued), columns), page);
    escpos::lines(out, wrappedLines(aheadText(ticket.ahead), columns), page);
    const QStringList footer = wrappedLines(ticket.footer, columns);
    // The blank line before the footer is printed only when there is a footer.
    if (!footer.isEmpty()) {
        out.append(escpos::lf);
        escpos::lines(out, footer, page);
    }
    // The feed comes before the cut, so the last printed line has passed the cutter when it cuts.
    escpos::feed(out, escpos::feedBeforeCut);
    escpos::cut(out);
    return out;
}

QByteArray escposTestPage(const QString &title, const PrinterFormat &format)
{
    const int columns = paperColumns(format.width);
    const CodePage page = format.codePage;
    QByteArray out;
    escpos::initialise(out);
    escpos::codePage(out, page);
    escpos::align(out, escpos::Align::Centre);
    escpos::size(out, normal, twice);
    escpos::lines(out, wrappedLines(title, columns), page);
    escpos::size(out, normal, normal);
    escpos::lines(out,
                  {QStringLiteral("Teste de impressão"),
                   QStringLiteral("Página de código: %1, ESC t %2").arg(codePageDescription(page)).arg(escposCodePageNumber(page)),
                   QString(), QStringLiteral("á à â ã é ê í ó ô õ ú ç"), QStringLiteral("Á À Â Ã É Ê Í Ó Ô Õ Ú Ç"),
                   QStringLiteral("Aguarde ser chamado")},
                  page);
    escpos::size(out, twice, twice);
    escpos::lines(out, {QStringLiteral("GUICHÊ"), QStringLiteral("PREFERÊNCIA")}, page);
    escpos::size(out, normal, normal);
    escpos::lines(out, {QString(), QStringLiteral("Tamanhos: normal, duplo e o da senha")}, page);
    escpos::size(out, twice, twice);
    escpos::lines(out, {QStringLiteral("Duplo")}, page);
    escpos::size(out, ticketNumberMagnification, ticketNumberMagnification);
    escpos::lines(out, {QStringLiteral("9999")}, page);
    // The paper's columns counted out, to see that the width chosen is the printer's.
    escpos::size(out, normal, normal);
    // Left alignment puts the ruler's first digit at the first column.
    escpos::align(out, escpos::Align::Left);
    QString ruler;
    for (int column = 1; column <= columns; ++column)
        ruler += QChar(u'0' + column % 10);
    escpos::lines(out, {ruler}, page);
    escpos::feed(out, escpos::feedBeforeCut);
    escpos::cut(out);
    return out;
}

} // namespace quorvel
