#include "platform/db/SqlQuery.h"

#include <QSqlError>
#include <algorithm>
#include <QSqlField>
#include <QTime>
#include <sqlite3.h>

namespace telvo::db {

namespace {

// A value the driver would send as NULL: empty, or a null text, date or bytes.
bool isNullValue(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return v.toDate().isNull();
    case QMetaType::QDateTime:
        return v.toDateTime().isNull();
    case QMetaType::QTime:
        return v.toTime().isNull();
    default:
        return v.isNull();
    }
}

// A placeholder's name as SQLite keeps it (UTF-8, ":name") against the name bound.
bool sameName(const char* name, const QString& key) {
    if (!name)
        return false;
    qsizetype i = 0;
    for (; name[i] && i < key.size(); ++i)
        if (key.at(i).unicode() != char16_t(static_cast<unsigned char>(name[i])))
            return false;
    return !name[i] && i == key.size();
}

int bindSqlite(sqlite3_stmt* st, int at, const QVariant& v) {
    if (isNullValue(v))
        return sqlite3_bind_null(st, at);
    const auto text = [&](const QString& t) {
        const QByteArray b = t.toUtf8();
        return sqlite3_bind_text(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        return text(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return text(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        if (v.userType() == qMetaTypeId<Money>())
            return sqlite3_bind_int64(st, at, v.value<Money>().paise());
        return text(v.toString());
    }
}

} // namespace

SqlQuery::SqlQuery(Db& db) : m_db(db) {
    if (!db.sqliteHandle()) {
        m_q = std::make_unique<QSqlQuery>(db.handle());
        m_q->setForwardOnly(true);
    }
}

SqlQuery::SqlQuery(Db& db, const QString& sql) : m_db(db) {
    prepare(sql);
}

SqlQuery::~SqlQuery() {
    release();
}

void SqlQuery::release() {
    if (!m_q && !m_lite)
        return;
    if (m_reusable) {
        m_db.giveBackStatement(m_sql,
                               PreparedStatement{std::move(m_q), std::move(m_boundNames), std::move(m_lite)});
    } else if (m_prepared) {
        ++m_db.countsForUpdate().released;
    }
    m_q.reset();
    m_lite.reset();
    m_boundNames.clear();
    m_loggedBinds.clear();
    m_reusable = m_prepared = false;
    m_stepped = m_pendingRow = m_onRow = m_atEnd = false;
    m_lastBound = 0;
}

void SqlQuery::failSqlite(int rc) const {
    sqlite3* h = m_lite ? sqlite3_db_handle(m_lite.get()) : m_db.sqliteHandle();
    const DbError e = sqliteError(h, rc, m_sql);
    if (m_lite)
        sqlite3_reset(m_lite.get());
    throw e;
}

SqlQuery& SqlQuery::prepare(const QString& sql) {
    release();
    m_sql = sql;
    m_columns.clear();
    m_columnsRead = false;
    PreparedStatement kept = m_db.takeStatement(sql);
    if (kept.lite) {
        m_lite = std::move(kept.lite);
        // A statement that ran before: its old values must not linger.
        sqlite3_clear_bindings(m_lite.get());
        m_lastBound = 0;
        m_prepared = m_reusable = true;
        return *this;
    }
    if (sqlite3* h = m_db.sqliteHandle()) {
        m_q.reset();
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        ++m_db.countsForUpdate().prepared;
        const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, &tail);
        m_lite.reset(st);
        if (rc != SQLITE_OK)
            failSqlite(rc);
        if (!m_lite || (tail && !QByteArrayView(tail).trimmed().isEmpty())) {
            m_lite.reset();
            throw DbError(kGenericDbError, QStringLiteral("Not one statement"), sql);
        }
        m_lastBound = 0;
        m_prepared = true;
        m_reusable = !Db::changesSchema(sql);
        return *this;
    }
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
        v = v.toDate().isValid() ? QVariant(isoDate(v.toDate())) : QVariant(QMetaType(QMetaType::QString));
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    if (m_lite) {
        sqlite3_stmt* st = m_lite.get();
        // New values for a statement that ran: it starts again from the top.
        if (m_stepped) {
            sqlite3_reset(st);
            m_stepped = m_pendingRow = m_onRow = m_atEnd = false;
        }
        // Values are mostly bound in the order of their placeholders: the one
        // after the last bound is tried first, by name, before a search.
        int at = m_lastBound + 1;
        if (!sameName(sqlite3_bind_parameter_name(st, at), key))
            at = sqlite3_bind_parameter_index(st, key.toUtf8().constData());
        // A name the statement does not use is left out.
        if (at <= 0)
            return *this;
        m_lastBound = at;
        if (m_db.statementLog()) {
            if (m_loggedBinds.size() < size_t(at))
                m_loggedBinds.resize(size_t(sqlite3_bind_parameter_count(st)));
            m_loggedBinds[size_t(at - 1)] = {key, v};
        }
        if (const int rc = bindSqlite(st, at, v); rc != SQLITE_OK)
            failSqlite(rc);
        return *this;
    }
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
    if (!m_lite && !m_q)
        throw DbError(kGenericDbError, QStringLiteral("No statement prepared"));
    ++m_db.countsForUpdate().executed;
    if (m_lite) {
        if (auto* log = m_db.statementLog()) {
            LoggedStatement ls{m_sql, {}};
            for (const auto& b : m_loggedBinds)
                if (!b.first.isEmpty())
                    ls.binds.push_back(b);
            log->push_back(std::move(ls));
        }
        if (m_stepped)
            sqlite3_reset(m_lite.get());
        m_stepped = true;
        m_onRow = false;
        const int rc = sqlite3_step(m_lite.get());
        if (rc == SQLITE_ROW) {
            m_pendingRow = true;
            m_atEnd = false;
        } else if (rc == SQLITE_DONE) {
            m_pendingRow = false;
            m_atEnd = true;
        } else {
            // A failed statement is not kept: the next use prepares it afresh.
            m_reusable = false;
            failSqlite(rc);
        }
        m_changes = sqlite3_changes(sqlite3_db_handle(m_lite.get()));
        if (m_prepared && !m_reusable && Db::changesSchema(m_sql))
            m_db.clearStatements();
        return *this;
    }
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

bool SqlQuery::next() {
    if (!m_lite)
        return m_q && m_q->next();
    if (m_pendingRow) {
        m_pendingRow = false;
        m_onRow = true;
        return true;
    }
    m_onRow = false;
    if (m_atEnd || !m_stepped)
        return false;
    const int rc = sqlite3_step(m_lite.get());
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    m_atEnd = true;
    if (rc != SQLITE_DONE) {
        m_reusable = false;
        failSqlite(rc);
    }
    return false;
}

void SqlQuery::finish() {
    if (m_lite) {
        if (m_stepped)
            sqlite3_reset(m_lite.get());
        m_stepped = m_pendingRow = m_onRow = false;
        m_atEnd = true;
    } else if (m_q) {
        m_q->finish();
    }
}

bool SqlQuery::isValid() const {
    return m_lite ? m_onRow : (m_q && m_q->isValid());
}

QVariant SqlQuery::value(int index) const {
    if (!m_lite)
        return m_q ? m_q->value(index) : QVariant();
    sqlite3_stmt* st = m_lite.get();
    if (!m_onRow || index < 0 || index >= sqlite3_column_count(st))
        return {};
    switch (sqlite3_column_type(st, index)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(st, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, index);
    case SQLITE_NULL:
        return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, index)),
                          sqlite3_column_bytes(st, index));
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(st, index));
    }
    }
}

QSqlRecord SqlQuery::record() const {
    if (!m_lite)
        return m_q ? m_q->record() : QSqlRecord();
    QSqlRecord r;
    const int n = sqlite3_column_count(m_lite.get());
    for (int k = 0; k < n; ++k) {
        const QVariant v = value(k);
        QSqlField f(QString::fromUtf8(sqlite3_column_name(m_lite.get(), k)),
                    m_onRow ? v.metaType() : QMetaType(QMetaType::QString));
        if (m_onRow)
            f.setValue(v);
        r.append(f);
    }
    return r;
}

int SqlQuery::numRowsAffected() const {
    if (m_lite)
        return m_changes;
    return m_q ? m_q->numRowsAffected() : -1;
}

void SqlQuery::setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy policy) {
    if (m_q)
        m_q->setNumericalPrecisionPolicy(policy);
}

SqlQuery& SqlQuery::wholeResult() {
    if (m_q)
        m_q->setForwardOnly(false);
    return *this;
}

QSqlQuery& SqlQuery::raw() {
    if (!m_q)
        throw DbError(kGenericDbError, QStringLiteral("The statement is read straight from SQLite"), m_sql);
    return *m_q;
}

int SqlQuery::column(const QString& name) const {
    if (!m_columnsRead) {
        m_columns.clear();
        if (m_lite) {
            const int n = sqlite3_column_count(m_lite.get());
            for (int k = 0; k < n; ++k)
                if (const QString c = QString::fromUtf8(sqlite3_column_name(m_lite.get(), k)).toUpper();
                    !m_columns.contains(c))
                    m_columns.insert(c, k);
        } else {
            const QSqlRecord r = m_q->record();
            // The first of two columns of one name wins, as in a search by name.
            for (int k = 0; k < r.count(); ++k)
                if (const QString n = r.fieldName(k).toUpper(); !m_columns.contains(n))
                    m_columns.insert(n, k);
        }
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

QString isoDate(const QDate& d) {
    int y = d.year(), m = d.month(), day = d.day();
    if (y < 0 || y > 9999)
        return d.toString(Qt::ISODate);
    char16_t t[10] = {char16_t(u'0' + y / 1000),     char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                      char16_t(u'0' + y % 10),       u'-',
                      char16_t(u'0' + m / 10),       char16_t(u'0' + m % 10),       u'-',
                      char16_t(u'0' + day / 10),     char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(t), 10);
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
