/*
 * Decodes a byte stream the way an ESC/POS printer would, into an EscposRead built by readEscpos
 * one command at a time. Text bytes gather until a line feed or ESC d ends the line. Each line is
 * decoded through the code page chosen last and stamped with the size and alignment in force when
 * its first character came. Pictures become lines of their own. Unknown bytes, and size, alignment
 * or picture commands sent inside a line, are noted in `unknown` and reading goes on; a malformed
 * GS v 0 ends the read.
 */
#pragma once

#include "core/ticketprint.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace quorvel {

// What an ESC/POS printer would make of some bytes, as far as the commands tickets use go:
// the printed lines decoded back through the code page ESC t chose, each with its size and
// alignment, the raster pictures, and the cut. Anything else is told in `unknown`, so that a
// test can check that nothing else was sent.
struct EscposRead {
    enum class Align { Left, Centre, Right };

    struct Line {
        QString text;   // empty for a line fed without text
        int width = 1;  // GS ! magnification when the line began
        int height = 1;
        Align align = Align::Left;
        MonoImage image; // a GS v 0 picture instead of text
    };

    std::vector<Line> lines;
    // True only when ESC @ sits at offset zero; a later ESC @ still resets size and alignment but
    // leaves this false.
    bool initialised = false; // ESC @ came first
    // What the last ESC t chose; empty both when none came and when its number named no known code
    // page.
    std::optional<CodePage> codePage;
    int cuts = 0;
    // Whether the latest GS V asked for a partial cut: mode 1, '1' or 66.
    bool partialCut = false;
    QStringList unknown;

    // Text lines in order, with the empty lines of feeds; pictures are left out.
    QStringList texts() const
    {
        QStringList all;
        for (const Line &line : lines) {
            if (line.image.isNull())
                all.append(line.text);
        }
        return all;
    }
    // The first text line whose text matches exactly, or null; the pointer is into `lines`.
    const Line *lineWith(const QString &text) const
    {
        for (const Line &line : lines) {
            if (line.image.isNull() && line.text == text)
                return &line;
        }
        return nullptr;
    }
    std::vector<MonoImage> images() const
    {
        std::vector<MonoImage> all;
        for (const Line &line : lines) {
            if (!line.image.isNull())
                all.push_back(line.image);
        }
        return all;
    }
};

inline EscposRead readEscpos(const QByteArray &bytes)
{
    EscposRead read;
    int width = 1;
    int height = 1;
    auto align = EscposRead::Align::Left;
    // In force until an ESC t names a known page.
    CodePage page = CodePage::Pc860;
    QByteArray pending; // the current line's bytes
    // Set once the line's first character fixes its size and alignment, so a GS ! or ESC a later
    // in the same line leaves that line as it began.
    bool lineSized = false;
    EscposRead::Line current;

    // Gives -1 past the end, so a command cut short fails its branch's test and falls to
    // `unknown`.
    const auto byteAt = [&](qsizetype at) { return at < bytes.size() ? int(static_cast<unsigned char>(bytes[at])) : -1; };
    const auto endLine = [&] {
        current.text = decodeFromCodePage(pending, page);
        if (!lineSized) {
            current.width = width;
            current.height = height;
            current.align = align;
        }
        read.lines.push_back(current);
        current = {};
        pending.clear();
        lineSized = false;
    };
    const auto startText = [&] {
        if (!lineSized) {
            current.width = width;
            current.height = height;
            current.align = align;
            lineSized = true;
        }
    };

    qsizetype at = 0;
    while (at < bytes.size()) {
        const int byte = byteAt(at);
        const int command = byteAt(at + 1);
        if (byte == 0x0a) {
            endLine();
            ++at;
        } else if (byte >= 0x20 && byte != 0x7f) {
            startText();
            pending.append(char(byte));
            ++at;
        } else if (byte == 0x1b && command == '@') {
            read.initialised = read.initialised || at == 0;
            width = height = 1;
            align = EscposRead::Align::Left;
            at += 2;
        } else if (byte == 0x1b && command == 't' && byteAt(at + 2) >= 0) {
            const auto chosen = codePageOfEscposNumber(byteAt(at + 2));
            if (chosen)
                page = *chosen;
            else
                read.unknown.append(QStringLiteral("ESC t %1").arg(byteAt(at + 2)));
            read.codePage = chosen;
            at += 3;
        } else if (byte == 0x1b && command == 'a' && byteAt(at + 2) >= 0) {
            // 0 and '0' (48) both give 0, 1 and '1' (49) give centre; anything above 2 is noted
            // and clamped to right.
            const int n = byteAt(at + 2) % 48; // 0-2 or '0'-'2'
            if (n > 2)
                read.unknown.append(QStringLiteral("ESC a %1").arg(byteAt(at + 2)));
            if (!pending.isEmpty())
                read.unknown.append(QStringLiteral("ESC a within a line"));
            align = EscposRead::Align(std::min(n, 2));
            at += 3;
        } else if (byte == 0x1d && command == '!' && byteAt(at + 2) >= 0) {
            if (!pending.isEmpty())
                read.unknown.append(QStringLiteral("GS ! within a line"));
            // Bits 4-6 are the width and bits 0-2 the height, each plus one: 0x11 gives double
            // width and double height.
            width = (byteAt(at + 2) >> 4 & 0x07) + 1;
            height = (byteAt(at + 2) & 0x07) + 1;
            at += 3;
        } else if (byte == 0x1b && command == 'd' && byteAt(at + 2) >= 0) {
            // Pending text ends as one line, then each of the n feeds adds an empty line, so "A"
            // then ESC d 2 gives "A", "", "".
            if (!pending.isEmpty())
                endLine();
            for (int fed = 0; fed < byteAt(at + 2); ++fed)
                endLine();
            at += 3;
        } else if (byte == 0x1d && command == 'V' && byteAt(at + 2) >= 0) {
            const int m = byteAt(at + 2);
            ++read.cuts;
            read.partialCut = m == 1 || m == '1' || m == 66;
            // Modes 65 and above carry one more byte after m.
            at += m >= 65 ? 4 : 3;
        } else if (byte == 0x1d && command == 'v' && byteAt(at + 2) == '0' && at + 7 < bytes.size()) {
            if (!pending.isEmpty())
                read.unknown.append(QStringLiteral("GS v 0 within a line"));
            // Little-endian counts; a row of 2 bytes is 16 dots wide.
            const int rowBytes = byteAt(at + 4) | byteAt(at + 5) << 8;
            const int rows = byteAt(at + 6) | byteAt(at + 7) << 8;
            const qsizetype data = at + 8;
            // Only mode 0 is read; a bad mode or data running past the end stops the whole read,
            // as the next command's start is then unknown.
            if (byteAt(at + 3) != 0 || data + qsizetype(rowBytes) * rows > bytes.size()) {
                read.unknown.append(QStringLiteral("GS v 0 %1 with %2 x %3 bytes").arg(byteAt(at + 3)).arg(rowBytes).arg(rows));
                break;
            }
            EscposRead::Line picture;
            picture.align = align;
            picture.image.width = rowBytes * 8;
            picture.image.height = rows;
            picture.image.dots.resize(std::size_t(rowBytes) * 8 * std::size_t(rows));
            for (int y = 0; y < rows; ++y) {
                // The most significant bit of each byte is its leftmost dot.
                for (int x = 0; x < rowBytes * 8; ++x)
                    picture.image.dots[std::size_t(y) * std::size_t(rowBytes) * 8 + std::size_t(x)] =
                        byteAt(data + qsizetype(y) * rowBytes + x / 8) & (0x80 >> (x % 8));
            }
            read.lines.push_back(picture);
            // Reading resumes right after the raster data.
            at = data + qsizetype(rowBytes) * rows;
        } else {
            read.unknown.append(QStringLiteral("0x%1 at %2").arg(byte, 2, 16, QChar(u'0')).arg(at));
            ++at;
        }
    }
    // Text after the last feed would never be printed, so it is noted.
    if (!pending.isEmpty())
        read.unknown.append(QStringLiteral("text never fed: %1").arg(decodeFromCodePage(pending, page)));
    return read;
}

} // namespace quorvel
