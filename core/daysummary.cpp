/*
 * Summarises a day's call log. summarizeLog pulls lines from the device through one fixed buffer
 * and feeds each to DaySummary::addLine. addLine parses the line and updates the call count, the
 * earliest and latest times and the tally for each hour. The remaining functions turn that result
 * into the Portuguese figures and the plain text that the summary uses.
 */
#include "daysummary.h"

#include "core/calllogformat.h"

#include <QIODevice>
#include <QLocale>
#include <QStringList>

namespace quorvel {

namespace {

// A call's line is at most "hh:mm:ss|nnnn" and its CR LF; a line that fills this much is no
// call, and the rest of it is skipped in pieces of the same size, never held whole.
constexpr qint64 pieceSize = 4096;
using Piece = std::array<char, pieceSize>;

struct Line {
    QByteArrayView text; // without its CR LF or LF
    bool overlong = false;
};

// readLine stores at most pieceSize - 1 bytes, so a full read whose last byte, at pieceSize - 2,
// is not a newline means the line goes on and another piece must be read.
void skipRestOfLine(QIODevice &log, Piece &piece)
{
    qint64 read;
    do
        read = log.readLine(piece.data(), pieceSize);
    while (read == pieceSize - 1 && piece[pieceSize - 2] != '\n');
}

std::optional<Line> nextLine(QIODevice &log, Piece &piece)
{
    const qint64 read = log.readLine(piece.data(), pieceSize);
    if (read <= 0)
        return std::nullopt;
    // The view borrows the piece, so a Line stays valid only until the next read into it.
    QByteArrayView text(piece.data(), read);
    // A full piece without a newline is too long to be a call, but a line of exactly pieceSize - 1
    // bytes that ends in its LF is still read normally.
    if (!text.endsWith('\n') && read == pieceSize - 1) {
        skipRestOfLine(log, piece);
        return Line{{}, true};
    }
    // LF alone is taken too, and so is a last line cut before (or inside) its CR LF.
    if (text.endsWith('\n'))
        text.chop(1);
    if (text.endsWith('\r'))
        text.chop(1);
    return Line{text};
}

// "2 h 5 s", "13 min 27 s", "45 s": units that are zero are left out.
QString durationText(int seconds)
{
    QStringList parts;
    if (const int hours = seconds / 3600)
        parts << QStringLiteral("%1 h").arg(hours);
    if (const int minutes = seconds / 60 % 60)
        parts << QStringLiteral("%1 min").arg(minutes);
    // Seconds also show when nothing else would, so 0 gives "0 s", and 3605 gives "1 h 5 s".
    if (seconds % 60 != 0 || parts.isEmpty())
        parts << QStringLiteral("%1 s").arg(seconds % 60);
    return parts.join(QLatin1Char(' '));
}

} // namespace

std::optional<int> DaySummary::meanIntervalSeconds() const
{
    if (calls < 2)
        return std::nullopt;
    const int span = first.secsTo(last);
    // The result is rounded to the nearest second: 4 calls spanning 10 seconds give (10 + 1) / 3 =
    // 3.
    return (span + (calls - 1) / 2) / (calls - 1);
}

void DaySummary::addLine(QByteArrayView line)
{
    const std::optional<calllog::Call> call = calllog::parseLine(line);
    if (!call) {
        ++unrecognisedLines;
        return;
    }
    // The test calls == 0 covers the first call, while first and last are still invalid.
    if (calls == 0 || call->time < first)
        first = call->time;
    if (calls == 0 || call->time > last)
        last = call->time;
    ++callsPerHour[std::size_t(call->time.hour())];
    ++calls;
}

void DaySummary::addWaitingLine(QByteArrayView line)
{
    const int before = calls;
    addLine(line);
    // Only a line that parsed as a call counts as waiting; a bad one counts as unrecognised
    // instead.
    if (calls > before)
        ++waitingLines;
}

DaySummary summarizeLog(QIODevice &log)
{
    DaySummary summary;
    Piece piece;
    while (const std::optional<Line> line = nextLine(log, piece)) {
        // An overlong line is counted without parsing, since its text was skipped.
        if (line->overlong)
            ++summary.unrecognisedLines;
        else if (!line->text.isEmpty() || !log.atEnd()) // a blank last line is only the file's end
            summary.addLine(line->text);
    }
    return summary;
}

QString summaryHeading(QDate day)
{
    return QStringLiteral("Resumo do dia ") + day.toString(QStringLiteral("dd/MM/yyyy"));
}

QString hourLabel(int hour)
{
    return QStringLiteral("%1h").arg(hour, 2, 10, QLatin1Char('0'));
}

QString countText(int count)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(count);
}

QList<SummaryFigure> summaryFigures(const DaySummary &summary)
{
    QList<SummaryFigure> list;
    if (summary.calls > 0) {
        const QString timeFormat = QStringLiteral("HH:mm:ss");
        list = {{QStringLiteral("Chamadas"), countText(summary.calls)},
                {QStringLiteral("Primeira chamada"), summary.first.toString(timeFormat)},
                {QStringLiteral("Última chamada"), summary.last.toString(timeFormat)}};
        if (const std::optional<int> interval = summary.meanIntervalSeconds())
            list.append({QStringLiteral("Intervalo médio"), durationText(*interval)});
    }
    if (summary.waitingLines > 0)
        list.append({QStringLiteral("Chamadas aguardando gravação no registro"), countText(summary.waitingLines)});
    if (summary.unrecognisedLines > 0)
        list.append({QStringLiteral("Linhas não reconhecidas"), countText(summary.unrecognisedLines)});
    return list;
}

QString summaryText(const DaySummary &summary, QDate day)
{
    QStringList lines{summaryHeading(day)};
    // A day with no calls still lists its waiting or unrecognised lines after this message.
    if (summary.calls == 0)
        lines.append(noCallsMessage);
    for (const SummaryFigure &figure : summaryFigures(summary))
        lines.append(figure.caption + QStringLiteral(": ") + figure.value);
    if (summary.calls > 0) {
        lines << QString() << QStringLiteral("Chamadas por hora:");
        for (int hour = 0; hour < 24; ++hour) {
            // Hours without calls are left out.
            if (const int calls = summary.callsPerHour[std::size_t(hour)])
                lines.append(hourLabel(hour) + QStringLiteral(": ") + countText(calls));
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace quorvel
