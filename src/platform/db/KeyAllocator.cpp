#include "platform/db/KeyAllocator.h"

#include "platform/db/NumberAllocator.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"

#include <algorithm>

namespace telvo::db {

namespace {
DbError undeclared(const QString& series) {
    return DbError(kGenericDbError, QStringLiteral("The key series %1 is not declared").arg(series));
}

// The largest key used anywhere: in the table itself and in the columns the
// references name as holding one of its keys (an older version's lines may
// still carry keys whose header row is gone). `everyReference`: all of them,
// as the series are declared; otherwise, as each key is taken, those whose
// largest value is one probe of an index and the uses the database does not
// enforce, which may take any value at any time. (A reference the database
// enforces holds no key above the largest its parent ever had, so the rest
// are met when the series are declared: at the upgrade, after a restore.)
QString largestUsed(const QString& table, const QString& column, bool everyReference) {
    NumberAllocator::checkIdentifier(table);
    NumberAllocator::checkIdentifier(column);
    QStringList parts{QStringLiteral("SELECT MAX(%1) AS K FROM %2").arg(column, table)};
    for (const Reference& r : References::to(table, column)) {
        const bool enforced =
            std::any_of(References::all().begin(), References::all().end(), [&r](const Reference& e) {
                return e.table == r.table && e.column == r.column && e.parent == r.parent;
            });
        if (!everyReference && enforced && !References::isIndexed(r.table, r.column))
            continue;
        NumberAllocator::checkIdentifier(r.table);
        NumberAllocator::checkIdentifier(r.column);
        parts << QStringLiteral("SELECT MAX(%1) AS K FROM %2").arg(r.column, r.table);
    }
    return QStringLiteral("(SELECT CAST(COALESCE(MAX(K), 0) AS BIGINT) FROM (%1) USED)")
        .arg(parts.join(QStringLiteral(" UNION ALL ")));
}
} // namespace

qint64 KeyAllocator::next(Db& db, const QString& table, const QString& column) {
    return next(db, table, column, 1).constFirst();
}

QList<qint64> KeyAllocator::next(Db& db, const QString& table, const QString& column, int count) {
    count = std::max(count, 1);
    NumberAllocator::checkIdentifier(table);
    NumberAllocator::checkIdentifier(column);
    if (db.transactionDepth() == 0)
        throw DbError(kGenericDbError, QStringLiteral("A key must be taken inside the saving transaction"));
    const QString series = NumberAllocator::series(table, column);
    // PostgreSQL: the series' lock, as its writers took it for the largest
    // key + 1, keeps them one at a time until the commit; SQLite's write
    // transaction already does. The mark is raised inside the saving
    // transaction, so a save that fails gives back nothing it took.
    db.lockSeries({series});
    const QString present = largestUsed(table, column, false);
    SqlQuery q(db,
               QStringLiteral("UPDATE TELVO_KEYS SET LAST_KEY = %1 + :n WHERE SERIES = :s RETURNING LAST_KEY")
                   .arg(db.dialect().greaterOf(QStringLiteral("LAST_KEY"), present)));
    q.bind(QStringLiteral(":s"), series).bind(QStringLiteral(":n"), count);
    q.wholeResult();
    q.exec();
    if (!q.next())
        throw undeclared(series);
    QList<qint64> keys;
    for (qint64 k = q.value(0).toLongLong() - count + 1; keys.size() < count; ++k)
        keys << k;
    return keys;
}

QStringList KeyAllocator::series(Db& db) {
    QStringList out;
    SqlQuery q(db, QStringLiteral("SELECT SERIES FROM TELVO_KEYS ORDER BY SERIES"));
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void KeyAllocator::declareSeries(Db& db) {
    // A handful of statements whatever the number of series: a new database
    // (every test's too) declares them all at once. A series declared before
    // is raised above every key used anywhere too: a mark kept by an older
    // version may stand below keys its lines still carry.
    const QStringList declared = series(db);
    QStringList values, raises;
    QVariantMap binds;
    for (const QString& s : References::keyColumns()) {
        const QStringList parts = s.split(QLatin1Char('.'));
        const QString name = QStringLiteral(":s%1").arg(binds.size());
        binds.insert(name, s);
        const QString used = largestUsed(parts[0], parts[1], true);
        if (declared.contains(s))
            raises << QStringLiteral("WHEN %1 THEN %2")
                          .arg(name, db.dialect().greaterOf(QStringLiteral("LAST_KEY"), used));
        else
            values << QStringLiteral("(%1, %2)").arg(name, used);
    }
    if (!values.isEmpty()) {
        QVariantMap insertBinds;
        for (auto it = binds.begin(); it != binds.end(); ++it)
            if (!declared.contains(it.value().toString()))
                insertBinds.insert(it.key(), it.value());
        SqlQuery::run(db,
                      QStringLiteral("INSERT INTO TELVO_KEYS (SERIES, LAST_KEY) VALUES ") +
                          values.join(QStringLiteral(", ")),
                      insertBinds);
    }
    if (!raises.isEmpty()) {
        QVariantMap raiseBinds;
        for (auto it = binds.begin(); it != binds.end(); ++it)
            if (declared.contains(it.value().toString()))
                raiseBinds.insert(it.key(), it.value());
        SqlQuery::run(db,
                      QStringLiteral("UPDATE TELVO_KEYS SET LAST_KEY = CASE SERIES ") +
                          raises.join(QLatin1Char(' ')) + QStringLiteral(" ELSE LAST_KEY END"),
                      raiseBinds);
    }
}

} // namespace telvo::db
