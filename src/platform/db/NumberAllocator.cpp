#include "platform/db/NumberAllocator.h"

#include "platform/db/SqlQuery.h"

#include <QRegularExpression>

namespace telvo::db {

void NumberAllocator::checkIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(s).hasMatch())
        throw DbError(kGenericDbError, QStringLiteral("Invalid identifier %1").arg(s));
}

QString NumberAllocator::series(const QString& table, const QString& column) {
    return QString(table + QLatin1Char('.') + column).toUpper();
}

QString NumberAllocator::nextSql(const Dialect& dialect, const QString& table, const QString& column,
                                 const QString& where) {
    checkIdentifier(table);
    checkIdentifier(column);
    // The few largest distinct values, from the column's index: above every
    // finite number there can be at most a NaN and an infinity, so the third
    // is finite when the first two are not. Only numbers count: a text an
    // older version left in the column is passed over.
    QString top = QStringLiteral("SELECT DISTINCT %1 AS N FROM %2 WHERE %3")
                      .arg(column, table, dialect.holdsNumber(column));
    if (!where.trimmed().isEmpty())
        top += QStringLiteral(" AND (%1)").arg(where);
    // (No NULL is among them; each backend's own place for NULLs keeps the
    // order the column's index gives, read backwards.)
    top += QStringLiteral(" ORDER BY N DESC %1 LIMIT 3")
               .arg(dialect.isSqlite() ? QStringLiteral("NULLS LAST") : QStringLiteral("NULLS FIRST"));
    return QStringLiteral("SELECT COALESCE(MAX(N), 0) + 1 FROM (%1) TOP_NUMBERS WHERE %2")
        .arg(top, dialect.finiteNumber(QStringLiteral("N")));
}

qint64 NumberAllocator::next(Db& db, const QString& table, const QString& column, const QString& where,
                             const QVariantMap& binds) {
    checkIdentifier(table);
    checkIdentifier(column);
    if (db.transactionDepth() == 0)
        throw DbError(kGenericDbError,
                      QStringLiteral("A number must be taken inside the saving transaction"));
    // Serialises every allocation of this series until the transaction ends
    // (nothing to ask for when the save took its series locks together).
    db.lockSeries({series(table, column)});
    SqlQuery q(db, nextSql(db.dialect(), table, column, where));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    // The one row comes whole, so the connection is free for what the save sends next.
    q.wholeResult();
    q.exec();
    return q.next() ? q.value(0).toLongLong() : 1;
}

} // namespace telvo::db
