#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace telvo::db {

// The error number of a save refused because a master row it names (an
// employee, an item, a ledger, a vehicle...) was deleted meanwhile. Its
// description is the user's message ("This employee no longer exists; nothing
// was saved.").
constexpr qint32 kMasterGone = qint32(0x80040E37u);

// Holds the master rows a save names, inside the saving transaction, so that a
// delete of one of them and the save both end right, whichever comes first:
//
//  - the save holds first: the delete's lock (DocumentLock, FOR UPDATE) waits
//    until the save commits, then References sees the new use and refuses;
//  - the delete locks first: the hold waits, finds the row gone and the save
//    is refused with a clear message, before any of its rows is written.
//
// On PostgreSQL a hold is SELECT ... FOR KEY SHARE: it keeps the row from
// being deleted or its key changed, and does not stand in the way of another
// save that names or updates the same master (a balance, a stock figure). On
// SQLite the write transaction already keeps every other writer out, so a
// hold only checks that the row is there.
//
// Place in the lock order (LockOrder.h): after the document's own lock and
// before the number series. A delete of a master takes nothing but that
// master's row lock first, so a save and a delete never wait on each other in
// a circle. Keys are held in ascending order; a null key names nothing and is
// not held. Table and column names are fixed in code; keys are bound.
class MasterHold {
public:
    // Holds row `key` of `table`; throws DbError(kMasterGone, "This <what> no
    // longer exists; nothing was saved.") when it is not there.
    static void hold(Db& db, const QString& table, const QString& keyColumn, const QVariant& key,
                     const QString& what);
    // The same for several keys (any order, repeats allowed). Whole-number
    // keys, however many, are held by one statement; text keys one by one.
    static void hold(Db& db, const QString& table, const QString& keyColumn, const QVariantList& keys,
                     const QString& what);
    // Holds row `key` of `table` when it is there; false when it is gone, for a
    // writer that refuses in words of its own.
    static bool tryHold(Db& db, const QString& table, const QString& keyColumn, const QVariant& key);

    // Holds, for a run over many rows, every row of `table` whose `keyColumn`
    // is among the keys `keysSql` selects (one column over the run's work
    // table, e.g. "SELECT o.CITY_ID FROM WORK w JOIN ... o ON ..."; nulls name
    // nothing, repeats are allowed; `binds` are its bound values): one
    // statement, whatever their number, counts the keys named and holds the
    // rows found, keys ascending (for a long run, a month's salary sheet or a
    // class upgrade, whose statements do not grow with its rows).
    // tryHoldAll returns how many named keys are gone (0: every one is held);
    // holdAll refuses the save then with the master's noun (or `what`).
    static qint64 tryHoldAll(Db& db, const QString& table, const QString& keyColumn, const QString& keysSql,
                             const QVariantMap& binds = {});
    static void holdAll(Db& db, const QString& table, const QString& keyColumn, const QString& keysSql,
                        const QVariantMap& binds = {}, const QString& what = {});

    // Holds every master that `rows` of `table` name, as the schema declares
    // the references (enforced ones and the uses a delete asks about alike),
    // before the rows are written. Masters are held table by table in name
    // order, keys ascending; a reference of a table to itself is left out (a
    // row may name itself). A master that is gone refuses the save with its
    // own noun ("This item no longer exists; nothing was saved.").
    static void holdNamed(Db& db, const QString& table, const QList<QVariantMap>& rows);
    static void holdNamed(Db& db, const QString& table, const QVariantMap& row) {
        holdNamed(db, table, QList<QVariantMap>{row});
    }

    // The refusal of a save whose `what` (employee, item...) is gone.
    static QString goneMessage(const QString& what);
    // What the user calls a row of master `table` ("employee", "item").
    static QString nounOf(const QString& table);
};

} // namespace telvo::db
