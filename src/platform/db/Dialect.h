#pragma once
#include <QString>

namespace telvo::db {

enum class Backend { SQLite, PostgreSQL };

// The few places where SQLite and PostgreSQL differ, answered in one spot.
class Dialect {
public:
    explicit Dialect(Backend b = Backend::SQLite) : m_backend(b) {}
    Backend backend() const { return m_backend; }
    bool isSqlite() const { return m_backend == Backend::SQLite; }
    bool isPostgres() const { return m_backend == Backend::PostgreSQL; }

    // Column types for the schema placeholders.
    QString blobType() const { return isSqlite() ? QStringLiteral("BLOB") : QStringLiteral("BYTEA"); }
    QString moneyType() const { return QStringLiteral("BIGINT"); }
    QString dateType() const { return QStringLiteral("DATE"); }
    QString timestampType() const {
        return isSqlite() ? QStringLiteral("TEXT") : QStringLiteral("TIMESTAMP");
    }
    QString textType() const { return QStringLiteral("TEXT"); }
    // Replaces {BLOB} {MONEY} {DATE} {TIMESTAMP} {TEXT} in a schema statement.
    QString expandTypes(QString sql) const;
    // A statement of a schema file as this backend runs it: its types filled
    // in; empty when it is marked {POSTGRESQL} (made on PostgreSQL only) and
    // this is SQLite.
    QString schemaStatement(const QString& sql) const;

    // Statement that opens a write transaction holding the write lock at once.
    QString beginWrite() const {
        return isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    }
    // Row lock suffix for a SELECT inside a transaction ("" on SQLite, whose
    // write transaction already locks the database).
    QString forUpdate() const { return isSqlite() ? QString() : QStringLiteral(" FOR UPDATE"); }
    // "CREATE TEMP TABLE" / "CREATE TEMPORARY TABLE": per-connection work tables.
    QString createTempTable() const { return QStringLiteral("CREATE TEMPORARY TABLE"); }
    QString createTempView() const { return QStringLiteral("CREATE TEMPORARY VIEW"); }
    // Empties a per-connection work table before a run refills it. PostgreSQL
    // never vacuums temporary tables, so rows deleted there stay as dead space
    // and the table (and every read of it) grows with each run of the session;
    // TRUNCATE gives the run a fresh, empty table and still rolls back with
    // the transaction. SQLite's unqualified DELETE already empties in one step.
    QString emptyTable(const QString& table) const {
        return (isSqlite() ? QStringLiteral("DELETE FROM ") : QStringLiteral("TRUNCATE ")) + table;
    }
    // How many of this connection's temporary tables are named :name (0 or
    // 1): a work table is created once per connection, since a CREATE drops
    // the connection's prepared statements.
    QString tempTableCount() const {
        return isSqlite() ? QStringLiteral("SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'table' AND "
                                           "UPPER(name) = UPPER(:name)")
                          : QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relnamespace = "
                                           "pg_my_temp_schema() AND UPPER(relname) = UPPER(:name)");
    }
    // A condition true of a number column's rows that hold a number: in
    // SQLite a number column may hold a text an earlier version put there,
    // which sorts above every number and would make MAX() + 1 start a
    // series again; every number sorts below every text there, so a range
    // on the column keeps its index. PostgreSQL's number columns hold numbers.
    QString holdsNumber(const QString& column) const {
        return isSqlite() ? QStringLiteral("%1 < ''").arg(column)
                          : QStringLiteral("%1 IS NOT NULL").arg(column);
    }
    // A condition true of a number expression that holds a finite number:
    // not a NaN, an infinity, a text or NULL. SQLite keeps a NaN as NULL and
    // an infinity as a real (9e999 is its literal), and sorts every text
    // above every number; PostgreSQL's floating-point NaN sorts above its
    // 'Infinity'. Whole-number expressions are compared as doubles there.
    QString finiteNumber(const QString& e) const {
        return isSqlite() ? QStringLiteral("(%1 > -9e999 AND %1 < 9e999)").arg(e)
                          : QStringLiteral("(CAST(%1 AS DOUBLE PRECISION) > CAST('-Infinity' AS DOUBLE "
                                           "PRECISION) AND CAST(%1 AS DOUBLE PRECISION) < CAST('Infinity' AS "
                                           "DOUBLE PRECISION))")
                                .arg(e);
    }
    // The larger of two expressions (SQLite's two-argument MAX is a scalar).
    QString greaterOf(const QString& a, const QString& b) const {
        return QStringLiteral("%1(%2, %3)")
            .arg(isSqlite() ? QStringLiteral("MAX") : QStringLiteral("GREATEST"), a, b);
    }
    // Case-insensitive equality of two expressions.
    QString ciEquals(const QString& a, const QString& b) const {
        return QStringLiteral("UPPER(%1) = UPPER(%2)").arg(a, b);
    }
    // Case-insensitive LIKE of `a` against the bound pattern `pattern`, made by
    // db::likeText (LikePattern.h): every LIKE of the program is this one, with
    // "\" as the escape character named on both backends.
    static QString ciLike(const QString& a, const QString& pattern) {
        return QStringLiteral("UPPER(%1) LIKE UPPER(%2) ESCAPE '\\'").arg(a, pattern);
    }
    // "(" the ciLike of each column, joined by OR ")": the i-th column (from 1)
    // against the placeholder `param` followed by i (one placeholder per use:
    // not every driver lets one name stand twice).
    static QString ciLikeAny(const QStringList& columns, const QString& param) {
        QStringList parts;
        for (qsizetype i = 0; i < columns.size(); ++i)
            parts << ciLike(columns[i], param + QString::number(i + 1));
        return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // The day of the month and the month (1..12) of a date expression, as integers.
    QString dayOf(const QString& e) const {
        return isSqlite() ? QStringLiteral("CAST(strftime('%d', %1) AS INTEGER)").arg(e)
                          : QStringLiteral("CAST(EXTRACT(DAY FROM %1) AS INTEGER)").arg(e);
    }
    QString monthOf(const QString& e) const {
        return isSqlite() ? QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(e)
                          : QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(e);
    }
    // The elements of a JSON array of arrays bound as one text parameter, as
    // a FROM item named J: a whole grid reaches the server in one statement
    // whatever its size. jsonCell reads the i-th value of an element as `type`.
    QString jsonRows(const QString& param) const {
        return isSqlite() ? QStringLiteral("json_each(%1) J").arg(param)
                          : QStringLiteral("json_array_elements(CAST(%1 AS json)) J(v)").arg(param);
    }
    QString jsonCell(int i, const QString& type) const {
        return isSqlite() ? QStringLiteral("CAST(json_extract(J.value, '$[%1]') AS %2)").arg(i).arg(type)
                          : QStringLiteral("CAST(J.v->>%1 AS %2)").arg(i).arg(type);
    }
    // The exact sum of whole paise as a BIGINT (NULL for no rows): SQLite's
    // SUM already is; PostgreSQL's SUM of a BIGINT is a NUMERIC, so it uses
    // the schema's SUM_PAISE. Every sum of a figure column (paise, or the
    // stores' quantities in ten-thousandths) is taken through it.
    QString sumPaise(const QString& e) const {
        return (isSqlite() ? QStringLiteral("SUM(%1)") : QStringLiteral("SUM_PAISE(%1)")).arg(e);
    }
    // String concatenation works as || on both; integer-to-text cast:
    QString castText(const QString& e) const { return QStringLiteral("CAST(%1 AS TEXT)").arg(e); }
    // A column whose name is a word of SQL (EMPLOYEE_MASTER."group"): quoted, in
    // lower case, the spelling the schema creates it with (PostgreSQL's own
    // folding of unquoted names, so the table's other columns read alike).
    QString quoteName(const QString& name) const {
        return QLatin1Char('"') + name.toLower() + QLatin1Char('"');
    }

private:
    Backend m_backend;
};

} // namespace telvo::db
