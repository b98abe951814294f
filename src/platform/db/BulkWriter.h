#pragma once
#include "platform/db/RowWriter.h"

#include <QDate>
#include <QStringList>
#include <QVariantList>
#include <string>
#include <vector>

namespace telvo::db {

// A column written by BulkWriter with its SQL type ("BIGINT", "DOUBLE
// PRECISION", "DATE", "TEXT"): PostgreSQL reads each value by it.
struct TypedColumn {
    QString name;
    QString type;
};

// Many rows of one table written by one statement of each kind, whatever
// their number: a multi-row INSERT, or an UPDATE matched on the key. The rows
// reach the statement as bound values, not as SQL text: on SQLite as one JSON
// list of rows read by json_each, on PostgreSQL as one array per column read
// by unnest. Each kind's statement text is the same for any number of rows, so
// it is prepared once per connection. The `common` values (the audit stamp)
// are the same on every row and bound once. Run it inside the caller's
// transaction: a failing statement fails the whole save.
class BulkWriter {
public:
    // One row: its key and the values of the columns, in their order.
    struct Row {
        qint64 key = 0;
        QVariantList values;
    };

    BulkWriter(Db& db, QString table, QString keyColumn, std::vector<TypedColumn> columns,
               Columns common = {});

    void insert(const std::vector<Row>& rows);
    // Returns the rows changed (a key that is not stored changes none).
    qint64 update(const std::vector<Row>& rows);

    // Rows written straight into the statement's bound text as they are
    // added, with no QVariant per value in between (a save of thousands of
    // rows). A row is begin(key), one value per column in their order, end().
    // A value reaches the table as the same value in a Row would.
    class Rows {
    public:
        void begin(qint64 key);
        void integer(qint64 v);
        void real(double v);
        void text(const QString& v); // a null QString is NULL
        void date(const QDate& v);   // an invalid date is NULL
        void value(const QVariant& v);
        void end();
        size_t size() const { return m_rows; }
        // Room for `rows` more rows, taken at once.
        void reserve(size_t rows);

    private:
        friend class BulkWriter;
        Rows(const BulkWriter& w, bool insert);
        // The list the next value goes to, with its separator written.
        std::string& next();

        bool m_insert, m_postgres;
        QString m_table, m_sql;
        qsizetype m_width;
        qsizetype m_column = 0; // the values of the row begun so far
        size_t m_rows = 0;      // the rows ended
        bool m_finished = false;
        // One JSON list of rows (SQLite), or the keys' array and one array per column (PostgreSQL).
        std::vector<std::string> m_lists;
    };
    Rows rowsToInsert() const { return Rows(*this, true); }
    Rows rowsToUpdate() const { return Rows(*this, false); }
    // Inserts or updates the rows as they were made for; returns the rows changed.
    qint64 write(Rows& rows);

private:
    // The statement of each kind: with ":name" placeholders, or with
    // PostgreSQL's "$n" for the client library.
    QString sql(bool insert, bool numbered = false) const;
    qint64 run(bool insert, const std::vector<Row>& rows);
    // The statement through the driver, or through the client library (-1
    // when the connection is busy). `values` in placeholder order.
    qint64 runDriver(const QString& text, const std::vector<QVariant>& values);
    // `params` in placeholder order, nullptr for NULL.
    qint64 runPostgres(bool insert, const std::vector<const char*>& params);
    qint64 runSqlite(const QString& text, const std::string& rows, const std::vector<QVariant>& common);

    Db& m_db;
    QString m_table, m_keyColumn;
    std::vector<TypedColumn> m_columns;
    Columns m_common;
    QStringList m_names; // the placeholders: the rows' (one, or one per column), then the common values
};

} // namespace telvo::db
