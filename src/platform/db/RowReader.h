#pragma once
#include "platform/db/Db.h"

#include <QStringList>
#include <QVariantMap>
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

} // namespace telvo::db
