/*
 * Collects values in one flat list, row after row, and writes them as INSERT statements. endRow()
 * passes a full list to insertBatch(); finish() sends what is left through insertOneByOne(), the
 * same path a batch takes when one of its values is refused. The caller adds one value per column
 * before each endRow() and must call finish() at the end, or rows still held are not written.
 */
#include "platform/db/RowBatch.h"

#include "platform/db/SqlQuery.h"

#include <QStringList>
#include <algorithm>

namespace telvo::db {

namespace {

// The parameters one statement is given at most, well within PostgreSQL's
// 65,535, and the rows.
constexpr int kPostgresParameters = 8000;
constexpr int kMostRows = 100;

const QString kSavepoint = QStringLiteral("telvo_row_batch");

} // namespace

RowBatch::RowBatch(Db& db, const QString& table, const QString& columnList, int columns)
    : m_db(db), m_table(table), m_columnList(columnList), m_columns(std::max(columns, 1)), m_batch(db),
      m_row(db) {
    // With 12 columns 8000 / 12 is 666, cut to 100 rows; with 200 columns it is 40. m_columns is
    // at least 1, so the division never meets zero.
    m_batchRows = db.dialect().isPostgres() ? std::clamp(kPostgresParameters / m_columns, 1, kMostRows) : 1;
    m_marks.reserve(size_t(m_batchRows) * size_t(m_columns));
    for (int i = 0; i < m_batchRows * m_columns; ++i)
        m_marks.push_back(QStringLiteral(":b%1").arg(i));
    m_values.reserve(size_t(m_batchRows) * size_t(m_columns));
}

// Numbers run on across rows: 2 rows of 3 columns give (:b0, :b1, :b2), (:b3, :b4, :b5), matching
// the order of m_values.
QString RowBatch::statement(int rows) const {
    QStringList tuples;
    for (int r = 0; r < rows; ++r) {
        QStringList marks;
        for (int c = 0; c < m_columns; ++c)
            marks << QStringLiteral(":b%1").arg(r * m_columns + c);
        tuples << QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columnList, tuples.join(QStringLiteral(", ")));
}

void RowBatch::endRow() {
    if (m_values.size() >= size_t(m_batchRows) * size_t(m_columns))
        insertBatch();
}

void RowBatch::finish() {
    insertOneByOne(0, m_values.size() / size_t(m_columns));
    m_values.clear();
}

void RowBatch::insertBatch() {
    if (m_batchRows == 1) {
        finish();
        return;
    }
    const bool postgres = m_db.dialect().isPostgres();
    if (!m_batchPrepared) {
        m_batch.prepare(statement(m_batchRows));
        m_batchPrepared = true;
    }
    if (postgres)
        m_db.exec(QStringLiteral("SAVEPOINT ") + kSavepoint);
    try {
        for (size_t i = 0; i < m_values.size(); ++i)
            m_batch.bind(m_marks[i], m_values[i]);
        m_batch.exec();
    } catch (const DbError& e) {
        // Other errors leave at once, since single inserts could not pin them on a row.
        if (!e.refusesValue())
            throw;
        // The row refused is found by inserting them again one at a time.
        if (postgres)
            m_db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSavepoint);
        finish();
        if (postgres)
            m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
        return;
    }
    if (postgres)
        m_db.exec(QStringLiteral("RELEASE SAVEPOINT ") + kSavepoint);
    m_inserted += m_batchRows;
    m_values.clear();
}

void RowBatch::insertOneByOne(size_t first, size_t rows) {
    if (rows == 0)
        return;
    if (!m_rowPrepared) {
        m_row.prepare(statement(1));
        m_rowPrepared = true;
    }
    for (size_t r = first; r < first + rows; ++r) {
        for (int c = 0; c < m_columns; ++c)
            m_row.bind(m_marks[size_t(c)], m_values[r * size_t(m_columns) + size_t(c)]);
        try {
            m_row.exec();
        } catch (const DbError&) {
            // m_inserted still excludes this run: after 200 rows, r = 4 names row 205.
            m_failedRow = m_inserted + qint64(r) + 1;
            throw;
        }
    }
    // Added only after the loop, or failedRow() would count these rows twice.
    m_inserted += qint64(rows);
}

} // namespace telvo::db
