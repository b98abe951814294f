#include "platform/db/MasterHold.h"

#include "platform/db/DbError.h"
#include "platform/db/Identifier.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TableWords.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

namespace telvo::db {

namespace {

// Keys as the database compares them: integers as 64-bit, texts trimmed of
// nothing (a text key is bound as given).
QVariant normalised(const QVariant& k) {
    bool ok = false;
    const qlonglong n = k.toLongLong(&ok);
    if (ok && k.typeId() != QMetaType::QString)
        return QVariant::fromValue<qlonglong>(n);
    return k;
}

bool lessKey(const QVariant& a, const QVariant& b) {
    return QVariant::compare(a, b) == QPartialOrdering::Less;
}

// Every hold: names fixed in code, inside the saving transaction.
void requireHold(const Db& db, const QString& table, const QString& keyColumn) {
    checkName(table);
    checkName(keyColumn);
    if (db.transactionDepth() == 0)
        throw DbError(kGenericDbError, QStringLiteral("A master is held inside the saving transaction"));
}

} // namespace

QString MasterHold::nounOf(const QString& table) {
    // The words every message of the data layer uses for a table's rows.
    return TableWords::has(table) ? TableWords::noun(table) : QStringLiteral("entry it names");
}

void MasterHold::holdNamed(Db& db, const QString& table, const QList<QVariantMap>& rows) {
    // Parent table -> its key column and the keys named, gathered first so
    // that every master is held once and in one order.
    std::map<QString, std::pair<QString, QVariantList>> named;
    const auto gather = [&](const Reference& r) {
        if (r.table.compare(table, Qt::CaseInsensitive) != 0 ||
            r.parent.compare(table, Qt::CaseInsensitive) == 0)
            return;
        for (const QVariantMap& row : rows)
            for (auto it = row.begin(); it != row.end(); ++it)
                if (it.key().compare(r.column, Qt::CaseInsensitive) == 0) {
                    auto& [column, keys] = named[r.parent + QLatin1Char('.') + r.parentColumn];
                    column = r.parentColumn;
                    keys << it.value();
                }
    };
    for (const Reference& r : References::all())
        gather(r);
    for (const Reference& r : References::unenforced())
        gather(r);
    for (const auto& [parentKey, held] : named)
        hold(db, parentKey.section(QLatin1Char('.'), 0, 0), held.first, held.second,
             nounOf(parentKey.section(QLatin1Char('.'), 0, 0)));
}

QString MasterHold::goneMessage(const QString& what) {
    return QStringLiteral("This %1 no longer exists; nothing was saved.").arg(what);
}

bool MasterHold::tryHold(Db& db, const QString& table, const QString& keyColumn, const QVariant& key) {
    requireHold(db, table, keyColumn);
    if (key.isNull())
        return true;
    SqlQuery q(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :key").arg(table, keyColumn) +
                       (db.dialect().isPostgres() ? QStringLiteral(" FOR KEY SHARE") : QString()));
    q.bind(QStringLiteral(":key"), normalised(key)).exec();
    const bool found = q.next();
    q.finish();
    return found;
}

qint64 MasterHold::tryHoldAll(Db& db, const QString& table, const QString& keyColumn, const QString& keysSql,
                              const QVariantMap& binds) {
    requireHold(db, table, keyColumn);
    // One statement, whatever the number of keys: the keys named, counted once
    // each, against the rows found and held. On PostgreSQL the rows found are
    // locked FOR KEY SHARE in key order (a locking sub-select, so the count
    // above it may aggregate); on SQLite the write transaction keeps every
    // other writer out, so finding them is enough.
    SqlQuery q(db,
               QStringLiteral("WITH TELVO_NAMED_KEYS (NAMED_KEY) AS (%3) SELECT (SELECT COUNT(DISTINCT "
                              "NAMED_KEY) FROM TELVO_NAMED_KEYS WHERE NAMED_KEY IS NOT NULL), COUNT(*) FROM "
                              "(SELECT H.%2 FROM %1 H WHERE H.%2 IN (SELECT NAMED_KEY FROM "
                              "TELVO_NAMED_KEYS) ORDER BY H.%2%4) HELD")
                   .arg(table, keyColumn, keysSql,
                        db.dialect().isPostgres() ? QStringLiteral(" FOR KEY SHARE") : QString()));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    const bool read = q.next();
    const qint64 named = read ? q.value(0).toLongLong() : 0;
    const qint64 found = read ? q.value(1).toLongLong() : 0;
    q.finish();
    return std::max<qint64>(0, named - found);
}

void MasterHold::holdAll(Db& db, const QString& table, const QString& keyColumn, const QString& keysSql,
                         const QVariantMap& binds, const QString& what) {
    if (tryHoldAll(db, table, keyColumn, keysSql, binds) > 0)
        throw DbError(kMasterGone, goneMessage(what.isEmpty() ? nounOf(table) : what));
}

void MasterHold::hold(Db& db, const QString& table, const QString& keyColumn, const QVariant& key,
                      const QString& what) {
    if (!tryHold(db, table, keyColumn, key))
        throw DbError(kMasterGone, goneMessage(what));
}

void MasterHold::hold(Db& db, const QString& table, const QString& keyColumn, const QVariantList& keys,
                      const QString& what) {
    // Whole-number keys (nearly every master's) are sorted as numbers.
    QVariantList named;
    std::vector<qint64> whole;
    for (const QVariant& k : keys)
        if (!k.isNull()) {
            named << normalised(k);
            if (named.constLast().typeId() == QMetaType::LongLong)
                whole.push_back(named.constLast().toLongLong());
        }
    if (qsizetype(whole.size()) < named.size()) {
        // Text keys: held one by one, in order.
        std::sort(named.begin(), named.end(), lessKey);
        named.erase(std::unique(named.begin(), named.end(),
                                [](const QVariant& a, const QVariant& b) {
                                    return !lessKey(a, b) && !lessKey(b, a);
                                }),
                    named.end());
        for (const QVariant& k : named)
            hold(db, table, keyColumn, k, what);
        return;
    }
    std::sort(whole.begin(), whole.end());
    whole.erase(std::unique(whole.begin(), whole.end()), whole.end());
    if (whole.size() == 1)
        hold(db, table, keyColumn, QVariant::fromValue<qlonglong>(whole.front()), what);
    if (whole.size() <= 1)
        return;
    // Many whole-number keys (a grid of employees, a receipt's heads): one
    // statement holds them all, whatever their number, and counts the rows
    // found against the keys named. The keys go bound as one list: a
    // PostgreSQL array, which the server reads as the key column's own type,
    // or a JSON list for SQLite.
    requireHold(db, table, keyColumn);
    const bool postgres = db.dialect().isPostgres();
    // Written straight into one text (a grid holds thousands of keys).
    QString bound;
    bound.reserve(qsizetype(whole.size()) * 8 + 2);
    bound += postgres ? QLatin1Char('{') : QLatin1Char('[');
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i)
            bound += QLatin1Char(',');
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, whole[i]).ptr;
        bound += QLatin1StringView(digits, end - digits);
    }
    bound += postgres ? QLatin1Char('}') : QLatin1Char(']');
    const QString sql =
        postgres
            ? QStringLiteral("SELECT COUNT(*) FROM (SELECT H.%2 FROM %1 H WHERE H.%2 = ANY(:keys) ORDER BY "
                             "H.%2 FOR KEY SHARE) HELD")
                  .arg(table, keyColumn)
            // Each key compared bare ("+" takes the list's own affinity off),
            // so the column's applies: a whole number finds its text in a
            // text column, as a single key's hold does.
            : QStringLiteral("SELECT COUNT(*) FROM json_each(:keys) K WHERE EXISTS (SELECT 1 FROM %1 H "
                             "WHERE H.%2 = +K.value)")
                  .arg(table, keyColumn);
    SqlQuery q(db, sql);
    q.bind(QStringLiteral(":keys"), bound).exec();
    const qint64 found = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    if (found < qint64(whole.size()))
        throw DbError(kMasterGone, goneMessage(what));
}

} // namespace telvo::db
