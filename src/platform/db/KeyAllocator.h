#pragma once
#include "platform/db/Db.h"

#include <QStringList>

namespace telvo::db {

// Keys: the ids no one reads (an enrolment's SEM_ID, a student's STUDENT_ID,
// a vehicle's VEHICLE_ID...). A key once given is never given again, even
// when its row is deleted: each series keeps a high-water mark. The series
// are kept in TELVO_KEYS, one row per "TABLE.COLUMN", declared by the schema
// runner for every table keyed by one integer column.
//
// The series' row in TELVO_KEYS is raised inside the saving transaction
// (SQLite's write lock, PostgreSQL's series lock serialise it), and a key is
// also above every key present, so rows written without the allocator (an
// import, an older version) are never collided with.
//
// Document numbers people read (receipt, voucher, slip numbers) stay on
// NumberAllocator.
class KeyAllocator {
public:
    static qint64 next(Db& db, const QString& table, const QString& column);
    static qint64 next(const QString& table, const QString& column) {
        return next(Db::main(), table, column);
    }
    // `count` new keys at once, in rising order, for a save of many rows.
    static QList<qint64> next(Db& db, const QString& table, const QString& column, int count);

    // The declared series, "TABLE.COLUMN", in name order.
    static QStringList series(Db& db);
    // Declares a series for every table whose one integer column is its
    // primary key (References::keyColumns) that has none yet, its mark at the
    // largest key present. Run by the schema runner when it applied files
    // and by a restore, never at save time.
    static void declareSeries(Db& db);
};

} // namespace telvo::db
