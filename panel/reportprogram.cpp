#include "reportprogram.h"

#include "platform/topmost.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace quorvel {

namespace {

QList<ReportRoom> roomsFor(const QString &folder, const QString &database)
{
    QList<ReportRoom> rooms = reportRoomsAround(folder);
    if (database.isEmpty())
        return rooms;
    const QString given = QFileInfo(database).absoluteFilePath();
    rooms.removeIf([&](const ReportRoom &room) { return QFileInfo(room.database).absoluteFilePath() == given; });
    rooms.prepend(reportRoomOf(given));
    return rooms;
}

} // namespace

ReportProgram::ReportProgram(const QString &executableFolder, const QString &database)
    : m_window(roomsFor(executableFolder, database), m_dialogs, m_clock)
{
}

void ReportProgram::show()
{
    // The table and the plots take what the screen has.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_window.resize(screen->availableSize() * 0.9);
    showFirstWindow(&m_window);
}

} // namespace quorvel
