#pragma once
#include "platform/db/RowWriter.h"

#include <QStringList>
#include <QVariantList>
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

private:
    // The statement of each kind: with ":name" placeholders, or with
    // PostgreSQL's "$n" for the client library.
    QString sql(bool insert, bool numbered = false) const;
    qint64 run(bool insert, const std::vector<Row>& rows);
    // The statement through the driver, or through the client library (-1
    // when the connection is busy). `values` in placeholder order.
    qint64 runDriver(const QString& text, const std::vector<QVariant>& values);
    qint64 runPostgres(bool insert, const std::vector<QByteArray>& values);
    qint64 runSqlite(const QString& text, const QByteArray& rows, const std::vector<QVariant>& common);

    Db& m_db;
    QString m_table, m_keyColumn;
    std::vector<TypedColumn> m_columns;
    Columns m_common;
    QStringList m_names; // the placeholders: the rows' (one, or one per column), then the common values
};

} // namespace telvo::db
