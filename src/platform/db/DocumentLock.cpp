/*
 * Holds a stored document for the rest of the saving transaction, so its writers go one at a time.
 * A document with a header row is locked and read by one SELECT, and its values are then served
 * from the copy kept in the object, without another query. A document without such a row is locked
 * through hashes of its identities instead. Deleting child rows neither takes nor checks a lock,
 * so the caller takes it first.
 */
#include "platform/db/DocumentLock.h"

#include "platform/db/Identifier.h"
#include "platform/db/LockOrder.h"
#include "platform/db/SqlQuery.h"

#include <algorithm>

namespace telvo::db {

DocumentLock::DocumentLock(Db& db, const QString& table, const QString& keyColumn, qint64 key,
                           const QString& columns)
    : m_key(key) {
    checkName(table);
    checkName(keyColumn);
    // A row lock lasts until its transaction ends; outside one it would be gone as soon as the
    // SELECT finished.
    if (db.transactionDepth() == 0)
        throw DbError(kGenericDbError, QStringLiteral("A document is locked inside its saving transaction"));
    SqlQuery q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :key").arg(columns, table, keyColumn) +
                       db.dialect().forUpdate());
    q.bind(QStringLiteral(":key"), key).exec();
    m_found = q.next();
    if (m_found)
        m_row = q.record();
    q.finish();
}

void DocumentLock::lockIdentities(Db& db, const QString& document, QStringList identities) {
    checkName(document);
    if (db.transactionDepth() == 0)
        throw DbError(kGenericDbError, QStringLiteral("A document is locked inside its saving transaction"));
    if (lockOrderCheck() && db.holdsAnySeries())
        throw DbError(kLockOrder, QStringLiteral("Document %1 locked after a series: a save locks its "
                                                 "document first, then the masters, then the series")
                                      .arg(document));
    // A unit separator between identities: it occurs in no identity.
    const QChar separator(0x1f);
    // QString() compares equal to "" too, so null and empty identities both go.
    identities.removeAll(QString());
    for (const QString& i : identities)
        if (i.contains(separator))
            throw DbError(kGenericDbError,
                          QStringLiteral("An identity of %1 holds a separator").arg(document));
    // Plain QString comparison ignores the locale, so workstations sort alike and cannot wait on
    // each other in a circle. Sorting also brings duplicates together for std::unique: B, A, B
    // becomes A, B.
    std::sort(identities.begin(), identities.end());
    identities.erase(std::unique(identities.begin(), identities.end()), identities.end());
    // The checks above come first, so a wrong call throws on SQLite too, where no lock is taken.
    if (identities.isEmpty() || !db.dialect().isPostgres())
        return;
    // Two identities whose hashes collide share one lock, which only makes one save wait longer.
    // COUNT folds the calls into a single row.
    SqlQuery q(db, QStringLiteral("SELECT COUNT(pg_advisory_xact_lock(hashtext(:doc), hashtext(i))) "
                                  "FROM unnest(string_to_array(:ids, :sep)) AS i"));
    q.wholeResult();
    q.bind(QStringLiteral(":doc"), document)
        .bind(QStringLiteral(":ids"), identities.join(separator))
        .bind(QStringLiteral(":sep"), QString(separator))
        .exec();
    q.finish();
}

QVariant DocumentLock::value(const QString& column) const {
    int i = m_row.indexOf(column);
    if (i < 0)
        for (int k = 0; k < m_row.count() && i < 0; ++k)
            if (m_row.fieldName(k).compare(column, Qt::CaseInsensitive) == 0)
                i = k;
    // Without a row m_row is empty, so every read throws; callers test found() first.
    if (i < 0)
        throw DbError(kGenericDbError, QStringLiteral("Column %1 not read").arg(column));
    return m_row.value(i);
}

QDate DocumentLock::date(const QString& column) const {
    return toDate(value(column));
}

bool DocumentLock::hasStatus(const QString& column, const QString& status) const {
    return text(column).trimmed().compare(status.trimmed(), Qt::CaseInsensitive) == 0;
}

void DocumentLock::removeChildren(Db& db, const QStringList& tables, const QString& keyColumn, qint64 key) {
    checkName(keyColumn);
    for (const QString& t : tables) {
        checkName(t);
        SqlQuery::run(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :key").arg(t, keyColumn),
                      {{QStringLiteral(":key"), QVariant::fromValue<qlonglong>(key)}});
    }
}

} // namespace telvo::db
