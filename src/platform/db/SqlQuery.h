#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace telvo::db {

// A prepared statement with named bound parameters (":name"). Every typed
// value reaches SQL through bind(); text is never spliced in. Failures throw
// DbError with the mapped error number.
class SqlQuery {
public:
    explicit SqlQuery(Db& db = Db::main());
    SqlQuery(Db& db, const QString& sql);
    explicit SqlQuery(const QString& sql) : SqlQuery(Db::main(), sql) {}

    SqlQuery& prepare(const QString& sql);
    SqlQuery& bind(const QString& name, const QVariant& value);
    SqlQuery& bind(const QString& name, Money m) { return bind(name, m.toVariant()); }
    SqlQuery& bind(const QString& name, const QString& s) { return bind(name, QVariant(s)); }
    SqlQuery& bind(const QString& name, const char* s) { return bind(name, QVariant(QString::fromUtf8(s))); }
    SqlQuery& bind(const QString& name, int v) { return bind(name, QVariant(v)); }
    SqlQuery& bind(const QString& name, qint64 v) { return bind(name, QVariant::fromValue<qlonglong>(v)); }
    SqlQuery& bind(const QString& name, const QDate& d) { return bind(name, QVariant(d)); }
    SqlQuery& bindBlob(const QString& name, const QByteArray& bytes);
    // A null value of the given kind.
    SqlQuery& bindNull(const QString& name, QMetaType::Type type = QMetaType::QString);

    SqlQuery& exec();
    bool next() { return m_q.next(); }

    // Column by name, without regard to case (PostgreSQL folds names to lower case).
    QVariant value(const QString& column) const;
    QVariant value(int index) const { return m_q.value(index); }
    QString text(const QString& column) const { return value(column).toString(); }
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }
    Money money(const QString& column) const { return Money::fromVariant(value(column)); }
    QDate date(const QString& column) const;
    QByteArray blob(const QString& column) const { return value(column).toByteArray(); }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    QSqlRecord record() const { return m_q.record(); }
    int numRowsAffected() const { return m_q.numRowsAffected(); }

    QSqlQuery& raw() { return m_q; }

    // Convenience: runs a statement and returns the first column of the first row (null if none).
    static QVariant scalar(Db& db, const QString& sql, const QVariantMap& binds = {});
    static QVariant scalar(const QString& sql, const QVariantMap& binds = {}) {
        return scalar(Db::main(), sql, binds);
    }
    // Runs a statement with the given binds; returns the rows affected.
    static int run(Db& db, const QString& sql, const QVariantMap& binds = {});
    static int run(const QString& sql, const QVariantMap& binds = {}) { return run(Db::main(), sql, binds); }

private:
    Db& m_db;
    QSqlQuery m_q;
    QString m_sql;
    QVariantMap m_binds;
};

// A date read back from either backend (ISO text on SQLite, DATE on PostgreSQL).
QDate toDate(const QVariant& v);

} // namespace telvo::db
