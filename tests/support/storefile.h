#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace quorvel::test {

// Runs `sql` on the queue's file over a connection of the test's own; its rows, each as its
// columns joined by spaces, or the error when it fails.
inline QStringList onStoreFile(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    QStringList rows;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("error: cannot open")};
    }
    char *error = nullptr;
    const auto collect = [](void *into, int columns, char **values, char **) {
        QStringList row;
        for (int i = 0; i < columns; ++i)
            row << QString::fromUtf8(values[i] ? values[i] : "NULL");
        static_cast<QStringList *>(into)->append(row.join(u' '));
        return 0;
    };
    if (sqlite3_exec(db, sql, collect, &rows, &error) != SQLITE_OK)
        rows = {QStringLiteral("error: ") + QString::fromUtf8(error)};
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

} // namespace quorvel::test
