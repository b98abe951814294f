#include "platform/db/KeyAllocator.h"

#include "platform/db/NumberAllocator.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"

namespace telvo::db {

namespace {
DbError undeclared(const QString& series) {
    return DbError(kGenericDbError, QStringLiteral("The key series %1 is not declared").arg(series));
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
    const QString present = QStringLiteral("(SELECT COALESCE(MAX(%1), 0) FROM %2)").arg(column, table);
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
    // (every test's too) declares them all at once.
    const QStringList declared = series(db);
    QStringList values;
    QVariantMap binds;
    for (const QString& s : References::keyColumns()) {
        if (declared.contains(s))
            continue;
        const QStringList parts = s.split(QLatin1Char('.'));
        NumberAllocator::checkIdentifier(parts[0]);
        NumberAllocator::checkIdentifier(parts[1]);
        const QString name = QStringLiteral(":s%1").arg(values.size());
        values << QStringLiteral("(%1, (SELECT COALESCE(MAX(%2), 0) FROM %3))").arg(name, parts[1], parts[0]);
        binds.insert(name, s);
    }
    if (!values.isEmpty())
        SqlQuery::run(db,
                      QStringLiteral("INSERT INTO TELVO_KEYS (SERIES, LAST_KEY) VALUES ") +
                          values.join(QStringLiteral(", ")),
                      binds);
}

} // namespace telvo::db
