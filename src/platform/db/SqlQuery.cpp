#include "platform/db/SqlQuery.h"

#include <QSqlError>

namespace telvo::db {

SqlQuery::SqlQuery(Db& db) : m_db(db), m_q(std::make_unique<QSqlQuery>(db.handle())) {
    m_q->setForwardOnly(true);
}

SqlQuery::SqlQuery(Db& db, const QString& sql) : m_db(db) {
    prepare(sql);
}

SqlQuery::~SqlQuery() {
    release();
}

void SqlQuery::release() {
    if (!m_q)
        return;
    if (m_reusable) {
        m_db.giveBackStatement(m_sql, PreparedStatement{std::move(m_q), std::move(m_boundNames)});
    } else if (m_prepared) {
        m_q.reset();
        ++m_db.countsForUpdate().released;
    }
    m_q.reset();
    m_boundNames.clear();
    m_reusable = m_prepared = false;
}

SqlQuery& SqlQuery::prepare(const QString& sql) {
    release();
    m_sql = sql;
    m_columns.clear();
    m_columnsRead = false;
    PreparedStatement kept = m_db.takeStatement(sql);
    if (kept.query) {
        m_q = std::move(kept.query);
        // A statement that ran before: its old values must not linger.
        m_q->setForwardOnly(true);
        for (const QString& name : std::as_const(kept.boundNames))
            m_q->bindValue(name, QVariant());
        m_boundNames = std::move(kept.boundNames);
        m_prepared = m_reusable = true;
        return *this;
    }
    m_q = std::make_unique<QSqlQuery>(m_db.handle());
    m_q->setForwardOnly(true);
    ++m_db.countsForUpdate().prepared;
    if (!m_q->prepare(sql))
        throw DbError::from(m_q->lastError(), sql);
    m_prepared = true;
    m_reusable = !Db::changesSchema(sql);
    return *this;
}

SqlQuery& SqlQuery::bind(const QString& name, const QVariant& value) {
    QVariant v = value;
    // A NUL in typed text never reaches the driver (PostgreSQL refuses it, SQLite cuts the text there).
    if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
        v = v.toString().remove(QChar(0));
    // SQLite keeps dates as ISO text so they compare and sort as dates.
    if (v.typeId() == QMetaType::QDate && m_db.dialect().isSqlite())
        v = v.toDate().isValid() ? QVariant(v.toDate().toString(Qt::ISODate))
                                 : QVariant(QMetaType(QMetaType::QString));
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    m_q->bindValue(key, v);
    if (!m_boundNames.contains(key))
        m_boundNames << key;
    return *this;
}

SqlQuery& SqlQuery::bindBlob(const QString& name, const QByteArray& bytes) {
    return bind(name, bytes.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes));
}

SqlQuery& SqlQuery::bindNull(const QString& name, QMetaType::Type type) {
    return bind(name, QVariant(QMetaType(type)));
}

SqlQuery& SqlQuery::exec() {
    m_columnsRead = false;
    ++m_db.countsForUpdate().executed;
    if (auto* log = m_db.statementLog()) {
        LoggedStatement st{m_sql, {}};
        st.binds.reserve(size_t(m_boundNames.size()));
        for (const QString& n : std::as_const(m_boundNames))
            st.binds.emplace_back(n, m_q->boundValue(n));
        log->push_back(std::move(st));
    }
    if (!m_q->exec()) {
        // A failed statement is not kept: the next use prepares it afresh.
        m_reusable = false;
        throw DbError::from(m_q->lastError(), m_sql);
    }
    if (m_prepared && !m_reusable && Db::changesSchema(m_sql))
        m_db.clearStatements();
    return *this;
}

int SqlQuery::column(const QString& name) const {
    if (!m_columnsRead) {
        m_columns.clear();
        const QSqlRecord r = m_q->record();
        // The first of two columns of one name wins, as in a search by name.
        for (int k = 0; k < r.count(); ++k)
            if (const QString n = r.fieldName(k).toUpper(); !m_columns.contains(n))
                m_columns.insert(n, k);
        m_columnsRead = true;
    }
    auto it = m_columns.constFind(name);
    if (it == m_columns.constEnd())
        it = m_columns.constFind(name.toUpper());
    if (it == m_columns.constEnd())
        throw DbError(kGenericDbError, QStringLiteral("Column %1 not found").arg(name), m_sql);
    return it.value();
}

QDate SqlQuery::date(const QString& column) const {
    return toDate(value(column));
}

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
    // The usual "yyyy-MM-dd" read straight from its digits: lists read thousands of dates.
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        int parts[3] = {0, 0, 0};
        bool digits = true;
        for (int i = 0, p = 0; i < 10 && digits; ++i) {
            if (i == 4 || i == 7) {
                ++p;
                continue;
            }
            digits = s.at(i).isDigit();
            parts[p] = parts[p] * 10 + s.at(i).digitValue();
        }
        if (digits && (s.size() == 10 || s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')))
            return QDate(parts[0], parts[1], parts[2]);
    }
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

} // namespace telvo::db
