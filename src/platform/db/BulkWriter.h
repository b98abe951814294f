#pragma once
#include "platform/db/RowWriter.h"

#include <QStringList>
#include <QVariantList>
#include <QSet>
#include <map>
#include <optional>
#include <vector>

namespace telvo::db {

// A column written by BulkWriter with its SQL type ("BIGINT", "DOUBLE
// PRECISION", "DATE", "TEXT"): PostgreSQL reads each value of a VALUES list
// by it.
struct TypedColumn {
    QString name;
    QString type;
};

// Many rows of one table written by a few statements instead of one per row:
// a multi-row INSERT, or an UPDATE from a VALUES list matched on the key. A
// long list goes in chunks of a power of two rows (at most kMaxChunk), so any
// number of rows is served by a few statement texts, each prepared once per
// connection. Every value is bound; the `common` values (the audit stamp) are
// the same on every row and bound once per statement. Run it inside the
// caller's transaction: a failing chunk fails the whole save.
class BulkWriter {
public:
    static constexpr int kMaxChunk = 64;

    // One row: its key and the values of the columns, in their order.
    struct Row {
        qint64 key = 0;
        QVariantList values;
    };

    BulkWriter(Db& db, QString table, QString keyColumn, std::vector<TypedColumn> columns, Columns common = {});

    void insert(const std::vector<Row>& rows);
    // Returns the rows changed (a key that is not stored changes none).
    qint64 update(const std::vector<Row>& rows);

    // The chunk sizes `rows` rows are written in, largest first.
    static std::vector<int> chunks(int rows);

private:
    // The statement for `rows` rows: with ":name" placeholders, or with
    // PostgreSQL's "$n" for the client library.
    QString sql(bool insert, int rows, bool numbered = false) const;
    const QString& text(bool insert, int rows);
    qint64 run(bool insert, const std::vector<Row>& rows);
    // One chunk through the driver, or through the client library (-1 when a
    // value needs the driver's form). `values` in placeholder order.
    qint64 runDriver(const QString& text, const std::vector<QVariant>& values, int rows);
    qint64 runPostgres(bool insert, const std::vector<QVariant>& values, int rows);

    Db& m_db;
    QString m_table, m_keyColumn;
    std::vector<TypedColumn> m_columns;
    Columns m_common;
    QStringList m_valueNames, m_commonNames; // the placeholders, built once
    std::map<std::pair<bool, int>, QString> m_texts; // the statements, by kind and rows
    // The statements this connection's server holds prepared, read once.
};

} // namespace telvo::db
