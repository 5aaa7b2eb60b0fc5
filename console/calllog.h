#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <deque>

namespace quorvel {

class Clock;
class Dialogs;

// The day's call log in the data folder: one "hh:mm:ss|ticket" line per call, each call
// opening, writing and closing the file. A line that cannot be written is kept and written,
// in order, before the next one as soon as the file takes writes again.
class CallLog : public QObject {
    Q_OBJECT
public:
    CallLog(const QString &folder, const Clock &clock, Dialogs &dialogs, QObject *parent = nullptr);

    QString pathFor(QDate date) const;

    void append(const QString &ticket);
    int unwrittenCount() const { return int(m_pending.size()); }
    // The lines of that day still waiting to be written, oldest first.
    QList<QByteArray> unwrittenLines(QDate date) const;
    // The last try, when the program closes: says how many lines are still unwritten.
    void close();

private:
    struct Line {
        QString path;
        QByteArray text;
    };
    bool writePending();
    void reportFailureOnce();

    QString m_folder;
    const Clock &m_clock;
    Dialogs &m_dialogs;
    std::deque<Line> m_pending;
    QString m_failedPath;
    QString m_failureReason;
    bool m_failureReported = false;
};

} // namespace quorvel
