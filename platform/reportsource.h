#pragma once

#include "core/roomreport.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;

namespace quorvel {

// A room whose queue can be reported on: its keeper's folder, read by the report and never
// written to.
struct ReportRoom {
    QString name;     // [Sala] Nome of the folder's QUORVEL.INI; the folder's name without one
    QString database; // its QUORVEL_FILA.DB
    int waitLimitMinutes = 30;
    int pauseLimitMinutes = 15;
};

// The room kept in `folder`, then those kept in the folders beside it (a server keeps each room
// in a folder of its own), in name order; none without a queue's file.
QList<ReportRoom> reportRoomsAround(const QString &folder);
// The rooms kept in the folders inside `parent` (a packaged server's), in name order.
QList<ReportRoom> reportRoomsIn(const QString &parent);
// The room whose file is `database`, with the settings beside it.
ReportRoom reportRoomOf(const QString &database);

// The keeper's file, opened read-only: what the report reads runs in one read transaction, so
// it sees the queue as it was at one instant and never holds up the keeper's writes.
class ReportSource {
public:
    // Without it, `error` says why in Portuguese: no file, a damaged one, a newer one. What is
    // read through one source is the file as it was at its first read.
    static std::unique_ptr<ReportSource> open(const QString &database, QString *error);
    ~ReportSource();
    ReportSource(const ReportSource &) = delete;
    ReportSource &operator=(const ReportSource &) = delete;

    // Every day from `from` to `to` that has tickets, in date order; false and `error` when the
    // file could not be read to the end.
    bool readDays(const QDate &from, const QDate &to, const std::function<void(const ReportDay &)> &day, QString *error);
    // Whether the file records repeated calls (older keepers kept none).
    bool recordsRepeats() const { return m_version >= 2; }

private:
    ReportSource(sqlite3 *db, const QString &path, int version);

    sqlite3 *m_db;
    QString m_path;
    int m_version;
};

struct ReportRun {
    ReportFigures figures;
    QString error; // set when there are no figures to show
};

// The figures of `room` for the options' range: reads the file and computes them.
ReportRun runReport(const ReportRoom &room, const ReportOptions &options);

// The report as a CSV file at `path` for spreadsheets: its figures, then a row per ticket.
// Written whole or not at all: without it, the run's error says why. `made` is when, for its
// heading.
ReportRun writeReportCsv(const ReportRoom &room, const ReportOptions &options, const QString &path,
                         const QDateTime &made);

} // namespace quorvel
