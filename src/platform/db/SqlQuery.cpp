#include "platform/db/SqlQuery.h"

#include <QSqlError>

namespace telvo::db {

SqlQuery::SqlQuery(Db& db) : m_db(db), m_q(db.handle()) { m_q.setForwardOnly(true); }

SqlQuery::SqlQuery(Db& db, const QString& sql) : SqlQuery(db) { prepare(sql); }

SqlQuery& SqlQuery::prepare(const QString& sql) {
    m_sql = sql;
    m_binds.clear();
    m_q.setForwardOnly(true);
    if (!m_q.prepare(sql))
        throw DbError::from(m_q.lastError(), sql);
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& name, const QVariant& value) {
    QVariant v = value;
    // A NUL in typed text never reaches the driver (PostgreSQL refuses it, SQLite cuts the text there).
    if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
        v = v.toString().remove(QChar(0));
    // SQLite keeps dates as ISO text so they compare and sort as dates.
    if (v.typeId() == QMetaType::QDate && m_db.dialect().isSqlite())
        v = v.toDate().isValid() ? QVariant(v.toDate().toString(Qt::ISODate)) : QVariant(QMetaType(QMetaType::QString));
    m_q.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, v);
    return *this;
}

SqlQuery& SqlQuery::bindBlob(const QString& name, const QByteArray& bytes) {
    return bind(name, bytes.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes));
}

SqlQuery& SqlQuery::bindNull(const QString& name, QMetaType::Type type) {
    return bind(name, QVariant(QMetaType(type)));
}

SqlQuery& SqlQuery::exec() {
    if (!m_q.exec())
        throw DbError::from(m_q.lastError(), m_sql);
    return *this;
}

QVariant SqlQuery::value(const QString& column) const {
    const QSqlRecord r = m_q.record();
    int i = r.indexOf(column);
    if (i < 0) {
        for (int k = 0; k < r.count(); ++k)
            if (r.fieldName(k).compare(column, Qt::CaseInsensitive) == 0) {
                i = k;
                break;
            }
    }
    if (i < 0)
        throw DbError(kGenericDbError, QStringLiteral("Column %1 not found").arg(column), m_sql);
    return m_q.value(i);
}

QDate SqlQuery::date(const QString& column) const { return toDate(value(column)); }

QVariant SqlQuery::scalar(Db& db, const QString& sql, const QVariantMap& binds) {
    SqlQuery q(db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

int SqlQuery::run(Db& db, const QString& sql, const QVariantMap& binds) {
    SqlQuery q(db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.numRowsAffected();
}

QDate toDate(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

} // namespace telvo::db
