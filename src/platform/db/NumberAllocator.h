#pragma once
#include "platform/db/Db.h"

#include <QVariantMap>

namespace telvo::db {

// Document numbers and keys: the largest value of a column plus 1 (1 when there
// is none) within a scope, taken inside the saving transaction while holding the
// write lock, so two workstations never get the same number. The table, column
// and scope condition are fixed in code; the scope's values are bound.
class NumberAllocator {
public:
    // The name of a series' lock ("TABLE.COLUMN"): a save that takes several
    // numbers locks their series together first with Db::lockSeries.
    static QString series(const QString& table, const QString& column);
    // Refuses a table or column name that is not a plain identifier (names
    // are fixed in code, never typed; this guards against a slip).
    static void checkIdentifier(const QString& s);

    // The statement that gives a series' next number: the largest number of
    // `column` within `where` plus 1 (1 when there is none). Only finite
    // numbers count: a text an older version left, and a NaN or an infinity
    // another tool stored in a floating-point column, are passed over (an
    // infinity would make the next number no number at all). Every series'
    // next, taken or proposed, is this statement.
    static QString nextSql(const Dialect& dialect, const QString& table, const QString& column,
                           const QString& where);

    // `where` is a condition such as "UNIVERSITY_ID = :firm AND FIN_YEAR = :year"
    // (empty for the whole table); `binds` gives its values.
    static qint64 next(Db& db, const QString& table, const QString& column, const QString& where = {},
                       const QVariantMap& binds = {});
    static qint64 next(const QString& table, const QString& column, const QString& where = {},
                       const QVariantMap& binds = {}) {
        return next(Db::main(), table, column, where, binds);
    }
};

} // namespace telvo::db
