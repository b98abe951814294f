#pragma once
#include "platform/core/Money.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>
#include <vector>

struct pg_result;
struct sqlite3_stmt;

namespace telvo::db {

// Binds a value at a SQLite statement's position `at` as SqlQuery binds it
// (NULL, integer, real, blob, or UTF-8 text; a telvo::Money as its paise);
// returns SQLite's result code.
int bindSqliteValue(sqlite3_stmt* st, int at, const QVariant& v);

struct PgResultClear {
    void operator()(pg_result* r) const;
};

// A prepared statement with named bound parameters (":name"). Every typed
// value reaches SQL through bind(); text is never spliced in. Failures throw
// DbError with the mapped error number.
// The statement is taken from the connection's statement cache when the same
// SQL text ran before, and given back when the SqlQuery ends or prepares
// another text, so a statement run many times is prepared once. Parameters a
// run does not bind are null, as with a fresh statement.
// The statement runs on the connection's own handle (SQLite's, or libpq's on
// PostgreSQL, where it is prepared on the session once and run with its values
// as parameters, one round trip a run) and each cell is read only when asked
// for. On PostgreSQL the result comes whole with the reply, unless rowByRow()
// was asked for.
class SqlQuery {
public:
    explicit SqlQuery(Db& db = Db::main());
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;
    SqlQuery(Db& db, const QString& sql);
    explicit SqlQuery(const QString& sql) : SqlQuery(Db::main(), sql) {}

    SqlQuery& prepare(const QString& sql);
    SqlQuery& bind(const QString& name, const QVariant& value);
    // A figure (an amount in paise, a quantity, days) as its whole units.
    template <int Places> SqlQuery& bind(const QString& name, Figure<Places> f) {
        return bind(name, f.toVariant());
    }
    SqlQuery& bind(const QString& name, const QString& s) { return bind(name, QVariant(s)); }
    SqlQuery& bind(const QString& name, const char* s) { return bind(name, QVariant(QString::fromUtf8(s))); }
    SqlQuery& bind(const QString& name, int v) { return bind(name, QVariant(v)); }
    SqlQuery& bind(const QString& name, qint64 v) { return bind(name, QVariant::fromValue<qlonglong>(v)); }
    SqlQuery& bind(const QString& name, const QDate& d) { return bind(name, QVariant(d)); }
    SqlQuery& bindBlob(const QString& name, const QByteArray& bytes);
    // A null value of the given kind.
    SqlQuery& bindNull(const QString& name, QMetaType::Type type = QMetaType::QString);

    // Runs the statement. A text too long for its column is refused naming the
    // field that holds it (DbError::namingField).
    SqlQuery& exec();
    // The next row; false after the last. A read that fails throws DbError.
    bool next();
    // Ends the reading of the rows (and lets go of SQLite's read lock) while
    // the statement is kept for another run.
    void finish();
    // True while positioned on a row.
    bool isValid() const;

    // Column by name, without regard to case (PostgreSQL folds names to lower
    // case). The names are resolved once per run of the statement; loops over
    // many rows may also resolve an index once with column() and read by it.
    QVariant value(const QString& name) const { return value(column(name)); }
    QVariant value(int index) const;
    // The position of a column of the result; throws DbError when it is missing.
    int column(const QString& name) const;
    QString text(const QString& column) const { return value(column).toString(); }
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }
    Money money(const QString& column) const { return Money::fromVariant(value(column)); }
    QDate date(const QString& column) const;
    QByteArray blob(const QString& column) const { return value(column).toByteArray(); }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    // The columns of the result, with the values of the current row when on one.
    QSqlRecord record() const;
    int numRowsAffected() const;
    // How numbers of the driver are read (PostgreSQL's NUMERIC as exact text);
    // SQLite reads integers as 64-bit and reals as double whatever is asked.
    void setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy policy);
    // PostgreSQL: the result comes whole with the reply (as it does unless
    // rowByRow() was asked for), so the connection is free again at once for
    // the statements that follow. SQLite reads from its own handle either way.
    SqlQuery& wholeResult();
    // PostgreSQL: the rows come one by one as they are read, so a read of a
    // whole large table never holds it all in memory; the connection serves
    // no other statement until the last row is read or finish() is called.
    SqlQuery& rowByRow();
    // The rows of a whole PostgreSQL result; -1 when not known beforehand.
    int size() const;

    // Convenience: runs a statement and returns the first column of the first row (null if none).
    static QVariant scalar(Db& db, const QString& sql, const QVariantMap& binds = {});
    static QVariant scalar(const QString& sql, const QVariantMap& binds = {}) {
        return scalar(Db::main(), sql, binds);
    }
    // Runs a statement with the given binds; returns the rows affected.
    static int run(Db& db, const QString& sql, const QVariantMap& binds = {});
    static int run(const QString& sql, const QVariantMap& binds = {}) { return run(Db::main(), sql, binds); }

private:
    // Gives the statement back to the connection's cache (or releases it).
    void release();
    [[noreturn]] void failSqlite(int rc) const;
    SqlQuery& run();
    // The texts the statement runs with.
    QStringList boundTexts() const;
    // PostgreSQL: throws DbError for a result that is not a success (or none).
    void checkPg(pg_result* r);
    // A failure in a restore's words when it waited in vain outside a
    // transaction while a restore holds the database (RestoreMark.h).
    DbError outsideTransaction(const DbError& e) const;
    void execPg();
    // PostgreSQL: prepares the statement again on the connection's current
    // session (it was prepared on one that has ended), keeping its values.
    void prepareOnThisSession();
    bool nextPg();
    // PostgreSQL: reads and drops what is left of a row-by-row result.
    void drainPg();

    Db& m_db;
    // SQLite: the statement, and where its reading stands.
    SqliteStatementPtr m_lite;
    bool m_stepped = false;    // stepped since the last reset (binding resets it first)
    bool m_pendingRow = false; // exec read the first row; next() hands it out
    bool m_onRow = false;      // positioned on a row
    bool m_atEnd = false;      // the last row was read
    int m_changes = 0;         // rows changed by the last run
    int m_lastBound = 0;       // the placeholder bound last (1-based)
    std::vector<std::pair<QString, QVariant>> m_loggedBinds; // kept while the statement log is on
    std::vector<QString> m_liteTexts; // SQLite: the texts bound, by placeholder (a refusal names their field)
    // PostgreSQL: the statement, its values by placeholder name (not bound:
    // invalid, sent as NULL), its result and the row read.
    std::shared_ptr<PgPrepared> m_pg;
    std::vector<QVariant> m_pgValues;
    std::unique_ptr<pg_result, PgResultClear> m_res;
    int m_row = -1;
    int m_rows = 0;
    int m_lastSlot = -1;
    bool m_rowByRow = false;
    bool m_streaming = false; // row-by-row rows still to come from the server
    QSql::NumericalPrecisionPolicy m_precision = QSql::LowPrecisionDouble;
    QString m_sql;
    bool m_reusable = false; // prepared, ran without failing, not a schema change
    bool m_prepared = false;
    quint64 m_session = 0;     // the connection's session the statement was prepared on
    bool m_takesLocks = false; // PostgreSQL: locks rows or takes advisory locks (the save's lock wait)
    // Upper-case column name -> position, built on the first look-up by name
    // after each run.
    mutable QHash<QString, int> m_columns;
    mutable bool m_columnsRead = false;
};

// "yyyy-MM-dd", the form every date is kept in on SQLite.
QString isoDate(const QDate& d);
// A date read back from either backend (ISO text on SQLite, DATE on PostgreSQL).
QDate toDate(const QVariant& v);

} // namespace telvo::db
