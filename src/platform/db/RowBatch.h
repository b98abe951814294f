#pragma once
#include "platform/db/Db.h"
#include "platform/db/SqlQuery.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace telvo::db {

// Many rows of one table inserted a batch at a time, inside the caller's
// transaction. On PostgreSQL one multi-row INSERT for each full batch (as
// many rows as the parameters of one statement allow, a hundred at most),
// prepared once per connection, so a large load costs a round trip per
// batch, not per row; the rows left at the end go in one at a time. SQLite
// runs a statement in the process, with no round trip to save, and finds a
// statement's parameters by name in time that grows with their number: its
// rows go in one at a time. The values are bound parameters, as any
// statement's.
//
// A batch the database refuses is inserted again a row at a time, so the
// refusal is the row's own and failedRow() names it, as a load of single
// rows would: on PostgreSQL inside a savepoint taken before each batch
// (the failed statement ends what the transaction may do otherwise), on
// SQLite at once (a refused statement takes back only its own changes).
class RowBatch {
public:
    // `columnList` the table's columns as the INSERT names them, `columns`
    // how many there are.
    RowBatch(Db& db, const QString& table, const QString& columnList, int columns);

    // The next value of the row being made, in the columns' order.
    void add(const QVariant& value) { m_values.push_back(value); }
    // Ends the row being made; a full batch is inserted. Throws the
    // DbError of a refused row (failedRow() then names it).
    void endRow();
    // Inserts the rows left. Throws as endRow().
    void finish();
    // The place (from 1, in the order the rows were made) of the row the
    // last DbError was the refusal of.
    qint64 failedRow() const { return m_failedRow; }

private:
    void insertBatch();
    void insertOneByOne(size_t first, size_t rows);
    QString statement(int rows) const;

    Db& m_db;
    QString m_table, m_columnList;
    int m_columns;
    int m_batchRows;
    std::vector<QVariant> m_values; // the rows made and not yet inserted
    std::vector<QString> m_marks;   // the batch statement's placeholders, in order
    SqlQuery m_batch, m_row;        // prepared when first needed
    bool m_batchPrepared = false, m_rowPrepared = false;
    qint64 m_inserted = 0; // rows inserted before those in m_values
    qint64 m_failedRow = 0;
};

} // namespace telvo::db
