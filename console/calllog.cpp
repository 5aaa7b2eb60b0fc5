/*
 * Keeps the day's call log: each call becomes a line for the file of its date in the given folder,
 * queued in a FIFO of pending lines. append queues the new line, then writes the queue front to
 * back. Writing stops at the first failure, so the order stays the same. A failure is shown once,
 * and only shown again after a write has succeeded. close makes one last attempt and lists
 * whatever is still unwritten.
 */
#include "calllog.h"

#include "core/calllogformat.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/files.h"

#include <QTimer>

namespace quorvel {


CallLog::CallLog(const QString &folder, const Clock &clock, Dialogs &dialogs, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_clock(clock)
    , m_dialogs(dialogs)
{
}

QString CallLog::pathFor(QDate date) const
{
    return m_folder + QLatin1Char('/') + calllog::fileName(date);
}

QList<QByteArray> CallLog::unwrittenLines(QDate date) const
{
    // Matched on the whole path, so lines queued for another day's file are left out.
    const QString path = pathFor(date);
    QList<QByteArray> lines;
    for (const Line &line : m_pending) {
        if (line.path == path)
            lines.append(line.text);
    }
    return lines;
}

void CallLog::append(const QString &ticket)
{
    // One reading of the clock for both the file and the line: a call at midnight goes to
    // the new day's file as 00:00:00.
    const QDateTime now = m_clock.now();
    m_pending.push_back({pathFor(now.date()), calllog::line(now.time(), ticket)});
    // Only a full success lets the next failure be reported again.
    if (writePending())
        m_failureReported = false;
    else
        reportFailureOnce();
}

bool CallLog::writePending()
{
    // A line leaves the queue only after it has been written, so a failing line stays at the front
    // and is tried first next time.
    while (!m_pending.empty()) {
        const Line &line = m_pending.front();
        const QString reason = appendLine(line.path, line.text);
        if (!reason.isEmpty()) {
            m_failedPath = line.path;
            m_failureReason = reason;
            return false;
        }
        m_pending.pop_front();
    }
    return true;
}

void CallLog::reportFailureOnce()
{
    if (m_failureReported)
        return;
    m_failureReported = true;
    const QString text = QStringLiteral("Não foi possível gravar a chamada no registro do dia:\n%1\n\nMotivo: %2.\n\n"
                                        "As chamadas continuam normalmente. As linhas não gravadas ficam guardadas e "
                                        "serão gravadas, em ordem, assim que o arquivo aceitar gravação.")
                             .arg(m_failedPath, m_failureReason);
    // Told after the call has finished (chime and focus included), never in its middle.
    QTimer::singleShot(0, this, [this, text] { m_dialogs.message({text, Buttons::Ok, Icon::Exclamation}); });
}

void CallLog::close()
{
    // Nothing is shown when the queue is already empty or this last attempt empties it.
    if (m_pending.empty() || writePending())
        return;
    const int count = int(m_pending.size());
    QString text = count == 1 ? QStringLiteral("1 linha do registro de chamadas não pôde ser gravada")
                              : QStringLiteral("%1 linhas do registro de chamadas não puderam ser gravadas").arg(count);
    text += QStringLiteral(" em:\n%1\n\nMotivo: %2.\n\nChamadas não gravadas:\n").arg(m_failedPath, m_failureReason);
    // Shown so that the attendant can copy them by hand; a long list is cut short.
    constexpr int shown = 20;
    for (int i = 0; i < count && i < shown; ++i)
        text += QString::fromLatin1(m_pending[std::size_t(i)].text) + QLatin1Char('\n');
    if (count > shown)
        text += QStringLiteral("… e mais %1.").arg(count - shown);
    m_dialogs.message({text, Buttons::Ok, Icon::Exclamation});
}

} // namespace quorvel
