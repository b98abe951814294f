#include "platform/db/MasterRowWriter.h"

#include "platform/core/AmountBound.h"
#include "platform/core/FigureBound.h"
#include "platform/core/Money.h"
#include "platform/db/DbError.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/Retry.h"
#include "platform/db/RowRefused.h"
#include "platform/db/SqlQuery.h"

#include <QVariantMap>

namespace telvo::db {

namespace {
// Every figure a master keeps in hundredths lies within the program's bound,
// whoever writes the row: a value past it is refused, naming the field, and
// nothing is written.
void refuseFiguresPastBound(const MasterRows& rows, const QVariantMap& named) {
    for (const BoundFigure& f : rows.figures) {
        const QVariant v = named.value(f.column);
        if (v.isNull() || !v.isValid())
            continue;
        if (!withinAmountBound(Money::fromPaise(v.toLongLong())))
            throw RowRefused(
                f.amount ? QStringLiteral("%1 can be at most %2 rupees.").arg(f.caption, largestAmountText())
                         : figurePastBoundMessage(f.caption));
    }
}
} // namespace

qint64 writeMasterRow(Db& d, const MasterRows& rows, const QStringList& cols, const QVariantList& values,
                      std::optional<qint64> key) {
    // The statement outlives the transaction, so that a failed statement is
    // released after the rollback and not inside the aborted transaction.
    SqlQuery q(d);
    qint64 k = 0;
    withRetry(d, [&] {
        QString sql;
        if (key) {
            k = *key;
            // The stored entry locked and read again: gone means deleted meanwhile.
            if (!DocumentLock(d, rows.table, rows.keyColumn, k, rows.keyColumn).found())
                throw DbError(
                    kGenericDbError,
                    QStringLiteral("The entry is no longer there: another workstation deleted it."));
        }
        // The masters the entry names (a city's state, a section's class) are
        // held until it is saved: one deleted meanwhile refuses the save
        // before anything is written, and a delete waiting on the hold then
        // finds the entry using it.
        QVariantMap named;
        for (int i = 0; i < cols.size() && i < values.size(); ++i)
            named.insert(cols[i], values[i]);
        refuseFiguresPastBound(rows, named);
        MasterHold::holdNamed(d, rows.table, named);
        if (key) {
            QStringList sets;
            for (int i = 0; i < cols.size(); ++i)
                sets << QStringLiteral("%1 = :v%2").arg(cols[i]).arg(i);
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :k")
                      .arg(rows.table, sets.join(QStringLiteral(", ")), rows.keyColumn);
        } else {
            k = KeyAllocator::next(d, rows.table, rows.keyColumn);
            QStringList params;
            for (int i = 0; i < cols.size(); ++i)
                params << QStringLiteral(":v%1").arg(i);
            sql = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (:k, %4)")
                      .arg(rows.table, rows.keyColumn, cols.join(QStringLiteral(", ")),
                           params.join(QStringLiteral(", ")));
        }
        q.prepare(sql);
        q.bind(QStringLiteral(":k"), k);
        for (int i = 0; i < values.size(); ++i)
            q.bind(QStringLiteral(":v%1").arg(i), values[i]);
        q.exec();
    });
    return k;
}

} // namespace telvo::db
