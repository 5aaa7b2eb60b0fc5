/*
 * Builds the list of rooms the report window offers and opens that window. roomsFor gathers the
 * rooms around the data folder, adds those of a packaged server not already listed, then puts the
 * given database first. The constructor hands that list, with the dialogs and the clock it owns,
 * to the window, and show sizes the window to the screen before showing it.
 */
#include "reportprogram.h"

#include "platform/appinfo.h"
#include "platform/topmost.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace quorvel {

namespace {

QList<ReportRoom> roomsFor(const QString &folder, const QString &database)
{
    QList<ReportRoom> rooms = reportRoomsAround(folder);
    // A packaged server's rooms, for a manager whose data folder is ~/Quorvel.
    const QString server = serverRoomsFolder();
    if (!server.isEmpty()) {
        for (const ReportRoom &room : reportRoomsIn(server)) {
            const QString path = QFileInfo(room.database).absoluteFilePath();
            // Rooms are matched by absolute path, so one database reached through two relative
            // paths is listed once.
            if (std::none_of(rooms.cbegin(), rooms.cend(),
                             [&](const ReportRoom &r) { return QFileInfo(r.database).absoluteFilePath() == path; }))
                rooms.append(room);
        }
    }
    if (database.isEmpty())
        return rooms;
    const QString given = QFileInfo(database).absoluteFilePath();
    // The given file is taken out wherever it was found and put first, so the window opens on it
    // and never lists it twice.
    rooms.removeIf([&](const ReportRoom &room) { return QFileInfo(room.database).absoluteFilePath() == given; });
    rooms.prepend(reportRoomOf(given));
    return rooms;
}

} // namespace

ReportProgram::ReportProgram(const QString &folder, const QString &database)
    : m_window(roomsFor(folder, database), m_dialogs, m_clock)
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
