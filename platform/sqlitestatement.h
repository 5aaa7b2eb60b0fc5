#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>

#include <sqlite3.h>

// The few pieces of SQLite's C API the queue's file is written with by the keeper and read
// with by the report.
namespace quorvel::sqlite {

struct Error {
    int code;
    QString detail; // SQLite's own words, for the log
};

inline void check(sqlite3 *db, int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw Error{rc != SQLITE_ERROR ? rc : sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db))};
}

inline void execute(sqlite3 *db, const char *sql)
{
    check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// One statement, finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
        : m_db(db)
    {
        check(db, sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr));
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    template <class... Values>
    Statement &bind(const Values &...values)
    {
        int index = 0;
        (bindOne(++index, values), ...);
        return *this;
    }
    // True with a row to read.
    bool step()
    {
        const int rc = sqlite3_step(m_statement);
        check(m_db, rc);
        return rc == SQLITE_ROW;
    }
    int number(int column) const { return sqlite3_column_int(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    // The column's bytes, valid until the next step.
    QByteArrayView view(int column) const
    {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
    }
    QByteArray bytes(int column) const { return view(column).toByteArray(); }
    QString text(int column) const { return QString::fromUtf8(view(column)); }
    // The first row's first column; empty without a row.
    QString firstText() { return step() ? text(0) : QString(); }

private:
    void bindOne(int index, int value) { check(m_db, sqlite3_bind_int(m_statement, index, value)); }
    void bindOne(int index, qint64 value) { check(m_db, sqlite3_bind_int64(m_statement, index, value)); }
    void bindOne(int index, const QString &value) { bindOne(index, value.toUtf8()); }
    void bindOne(int index, const QByteArray &value)
    {
        check(m_db, sqlite3_bind_text(m_statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT));
    }
    void bindOne(int index, std::nullptr_t) { check(m_db, sqlite3_bind_null(m_statement, index)); }

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace quorvel::sqlite
