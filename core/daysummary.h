#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <array>
#include <optional>

class QIODevice;

namespace quorvel {

// The day at a glance, as the day's call log tells it.
struct DaySummary {
    int calls = 0;
    // The earliest and latest call. The log is written in order, so these are its first and
    // last lines; should the clock have been set back, they still bound the day. Invalid
    // when there are no calls.
    QTime first;
    QTime last;
    std::array<int, 24> callsPerHour{};
    // Lines that are not "hh:mm:ss|ticket": counted and skipped.
    int unrecognisedLines = 0;
    // Calls made but not yet in the file (its folder refused the write): counted among the
    // calls all the same.
    int waitingLines = 0;

    // Seconds between calls on average, rounded; none with fewer than two calls.
    std::optional<int> meanIntervalSeconds() const;

    // A line of the log, without its line end.
    void addLine(QByteArrayView line);
    // A call's line still waiting to be written.
    void addWaitingLine(QByteArrayView line);
};

// What the summary says when the log holds no call, or there is no log.
inline const QString noCallsMessage = QStringLiteral("Nenhuma senha chamada hoje.");

// Reads log lines (CR LF or LF, the last one possibly unended) from the device's position to
// its end. Whatever else the device holds is counted as unrecognised lines, read in bounded
// pieces however long a line runs.
DaySummary summarizeLog(QIODevice &log);

// The summary's heading, figures and hours, in Portuguese, as the window shows them.
QString summaryHeading(QDate day);
struct SummaryFigure {
    QString caption;
    QString value;
};
QList<SummaryFigure> summaryFigures(const DaySummary &summary);
QString hourLabel(int hour);     // "08h"
QString countText(int count);    // "1.500"

// The summary as plain text, as "Copiar" puts it on the clipboard.
QString summaryText(const DaySummary &summary, QDate day);

} // namespace quorvel
