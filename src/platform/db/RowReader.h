#pragma once
#include "platform/db/CellTable.h"
#include "platform/db/Db.h"

#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace telvo::db {

// Every row of a statement, read at once: the column names as the query names
// them and the cells row by row. Large reads (reports, registers) take this
// path: on SQLite the cells are read straight from the statement into the
// vector; on PostgreSQL the whole result comes in one reply instead of a reply
// per row. The vector is handed on (moved), never copied.
struct ResultRows {
    QStringList columns;
    std::vector<QVariant> cells;
};

// `binds` maps ":name" to its value (a telvo::Money is bound as its paise).
// Throws DbError when the statement fails.
ResultRows readAllRows(Db& db, const QString& sql, const QVariantMap& binds = {});

// The same read with the cells kept by kind (reports and registers): no
// QVariant is made per cell, and a text repeated in a column row after row is
// made once.
struct CellRows {
    QStringList columns;
    CellTable cells;
};
CellRows readAllCells(Db& db, const QString& sql, const QVariantMap& binds = {});

// A row of a statement read by forEachRow. Its cells are read by position
// straight from the client library's result, each when asked for: a long list
// builds its own rows without a QVariant per cell in between.
class RowCursor {
public:
    virtual ~RowCursor() = default;
    virtual bool isNull(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    virtual QString text(int column) const = 0; // a null QString for NULL
    // The cell as readAllRows gives it.
    virtual QVariant value(int column) const = 0;
    // A number cell as a double, read straight from the result; 0 for NULL.
    virtual double real(int column) const { return value(column).toDouble(); }
    // A date cell as toDate reads the value, its usual ISO form read straight
    // from the result; no date for NULL.
    virtual QDate date(int column) const;
    // The cell's text as UTF-8 bytes, where the result keeps them, without a
    // string made: to look at a text before keeping it. Empty for NULL; valid
    // until the next call on the cursor.
    virtual QByteArrayView utf8(int column) const;
    // How many rows the read hands on in all, when known before the first
    // (the whole result arrived at once); -1 otherwise. A list can take its
    // room at once.
    virtual int rowCount() const { return -1; }

private:
    mutable QByteArray m_utf8; // utf8() where the result keeps no bytes
};

// Runs the statement and hands each row to `row`, in order; the same log,
// counts and errors as readAllRows. With `keepPrepared`, a statement without
// values is kept prepared for the session on PostgreSQL (planned once): for
// fixed lists of named columns read again and again, never for work tables
// whose shape a run changes.
void forEachRow(Db& db, const QString& sql, const QVariantMap& binds,
                const std::function<void(const RowCursor&)>& row, bool keepPrepared = false);

} // namespace telvo::db
