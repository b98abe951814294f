#include "platform/db/KeyAllocator.h"

#include "platform/db/NumberAllocator.h"
#include "platform/db/References.h"
#include "platform/db/SqlQuery.h"

#include <QRegularExpression>

namespace telvo::db {

namespace {
void checkIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(s).hasMatch())
        throw DbError(kGenericDbError, QStringLiteral("Invalid identifier %1").arg(s));
}

qint64 largestPresent(Db& db, const QString& table, const QString& column) {
    SqlQuery q(db, QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(column, table));
    q.wholeResult();
    q.exec();
    return q.next() ? q.value(0).toLongLong() : 0;
}

DbError undeclared(const QString& series) {
    return DbError(kGenericDbError, QStringLiteral("The key series %1 is not declared").arg(series));
}
} // namespace

QString KeyAllocator::sequenceName(const QString& table, const QString& column) {
    return QStringLiteral("telvo_key_%1_%2").arg(table, column).toLower();
}

qint64 KeyAllocator::next(Db& db, const QString& table, const QString& column) {
    return next(db, table, column, 1).constFirst();
}

QList<qint64> KeyAllocator::next(Db& db, const QString& table, const QString& column, int count) {
    count = std::max(count, 1);
    checkIdentifier(table);
    checkIdentifier(column);
    if (db.transactionDepth() == 0)
        throw DbError(kGenericDbError, QStringLiteral("A key must be taken inside the saving transaction"));
    const QString series = NumberAllocator::series(table, column);
    if (db.dialect().isSqlite()) {
        // Raised in the saving transaction: rolled back with it, and the
        // database's write lock keeps every other writer out meanwhile.
        SqlQuery q(db, QStringLiteral("UPDATE TELVO_KEYS SET LAST_KEY = MAX(LAST_KEY, "
                                      "(SELECT COALESCE(MAX(%1), 0) FROM %2)) + :n "
                                      "WHERE SERIES = :s RETURNING LAST_KEY")
                           .arg(column, table));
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
    // A sequence gives each caller its own value at once and never the same
    // one twice, committed or not.
    const QString seq = sequenceName(table, column);
    for (int attempt = 0;; ++attempt) {
        SqlQuery q(db,
                   QStringLiteral("SELECT nextval(CAST(:q AS regclass)), (SELECT COALESCE(MAX(%1), 0) FROM "
                                  "%2) FROM generate_series(1, :n) ORDER BY 1")
                       .arg(column, table));
        q.bind(QStringLiteral(":q"), seq).bind(QStringLiteral(":n"), count);
        q.wholeResult();
        q.exec();
        QList<qint64> keys;
        qint64 present = 0;
        while (q.next()) {
            keys << q.value(0).toLongLong();
            present = q.value(1).toLongLong();
        }
        if (keys.isEmpty())
            throw undeclared(series);
        if (keys.constFirst() > present || attempt > 0)
            return keys;
        // Rows were written without the allocator: the sequence moves past them.
        SqlQuery up(db,
                    QStringLiteral("SELECT setval(CAST(:q AS regclass), GREATEST(:v, (SELECT last_value FROM "
                                   "%1)))")
                        .arg(seq));
        up.bind(QStringLiteral(":q"), seq).bind(QStringLiteral(":v"), present);
        up.wholeResult();
        up.exec();
    }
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
        checkIdentifier(parts[0]);
        checkIdentifier(parts[1]);
        const QString name = QStringLiteral(":s%1").arg(values.size());
        values << QStringLiteral("(%1, (SELECT COALESCE(MAX(%2), 0) FROM %3))").arg(name, parts[1], parts[0]);
        binds.insert(name, s);
    }
    if (!values.isEmpty())
        SqlQuery::run(db,
                      QStringLiteral("INSERT INTO TELVO_KEYS (SERIES, LAST_KEY) VALUES ") +
                          values.join(QStringLiteral(", ")),
                      binds);
    if (!db.dialect().isPostgres())
        return;
    QStringList existing;
    {
        SqlQuery q(db, QStringLiteral("SELECT c.relname FROM pg_class c WHERE c.relkind = 'S' "
                                      "AND c.relnamespace = to_regnamespace(current_schema())::oid"));
        q.exec();
        while (q.next())
            existing << q.value(0).toString();
    }
    // Each sequence starts above the series' mark and every key present.
    QStringList create;
    SqlQuery q(db, QStringLiteral("SELECT SERIES, LAST_KEY FROM TELVO_KEYS ORDER BY SERIES"));
    q.exec();
    std::vector<std::pair<QString, qint64>> rows;
    while (q.next())
        rows.emplace_back(q.value(0).toString(), q.value(1).toLongLong());
    for (const auto& [s, mark] : rows) {
        const QStringList parts = s.split(QLatin1Char('.'));
        if (parts.size() != 2)
            throw undeclared(s);
        checkIdentifier(parts[0]);
        checkIdentifier(parts[1]);
        const QString seq = sequenceName(parts[0], parts[1]);
        if (existing.contains(seq))
            continue;
        // A series just declared took its mark from the keys present.
        const qint64 start =
            (declared.contains(s) ? std::max(mark, largestPresent(db, parts[0], parts[1])) : mark) + 1;
        create << QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1 START WITH %2").arg(seq).arg(start);
    }
    if (!create.isEmpty())
        db.exec(create.join(QStringLiteral("; ")));
}

} // namespace telvo::db
