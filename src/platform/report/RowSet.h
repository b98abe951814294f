#pragma once
#include "platform/db/CellTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace telvo::db {
class Db;
}

namespace telvo::report {

// The rows a report shows, read once. Column names are kept in upper case and
// found without regard to case (PostgreSQL folds unquoted names to lower case).
class RowSet {
public:
    RowSet() = default;
    RowSet(QStringList columns, const std::vector<QVariant>& cells);
    // Cells already kept by kind (a large read).
    static RowSet fromCells(QStringList columns, db::CellTable cells);

    // Runs the statement with its bound parameters and reads every row; throws
    // telvo::db::DbError when it fails. A value that holds telvo::Money is bound
    // as its paise.
    static RowSet fromQuery(db::Db& db, const QString& sql, const QVariantMap& binds = {});
    // Rows already read; the columns are the union of the maps' keys.
    static RowSet fromMaps(const QList<QVariantMap>& rows);

    const QStringList& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_columns.isEmpty() ? 0 : int(m_cells.size() / size_t(m_columns.size())); }
    // -1 when the column is missing. "TABLE.COLUMN" finds COLUMN.
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    QVariant at(int row, int column) const { return m_cells.value(cell(row, column)); }
    QVariant value(int row, const QString& column) const;
    // The rows whose column equals the value (subreport links).
    RowSet filtered(int column, const QVariant& value) const;
    // The rows `rows` in that order (sorted, or some left out); the cells are
    // not made again.
    RowSet rows(const std::vector<int>& rows) const;
    // compareValues / sameValue of two cells of a column; a number or a text
    // repeated from the row before is answered without making its QVariant.
    int compareCells(int rowA, int rowB, int column) const;
    bool sameCells(int rowA, int rowB, int column) const { return compareCells(rowA, rowB, column) == 0; }

private:
    friend class RowSetBuilder;
    size_t cell(int row, int column) const { return size_t(row) * size_t(m_columns.size()) + size_t(column); }
    QStringList m_columns;
    db::CellTable m_cells;
};

// Rows worked out in code from the rows of a read (a ledger with its running
// balance, a trial balance with its closing sides): the read's cells are
// copied by kind, a text without being made again, and only the values worked
// out here are given as QVariants. Each row is given cell by cell, in the
// order of the columns.
class RowSetBuilder {
public:
    RowSetBuilder(const RowSet& source, QStringList columns);
    // The cell of `source` at (row, column).
    void copy(int row, int column) { m_cells.appendCellOf(m_source.m_cells, m_source.cell(row, column)); }
    // Every cell of the source's row, in the source's column order.
    void copyRow(int row) {
        for (int c = 0; c < m_source.columnCount(); ++c)
            copy(row, c);
    }
    void append(const QVariant& v) { m_cells.append(v); }
    RowSet take();

private:
    const RowSet& m_source;
    QStringList m_columns;
    db::CellTable m_cells;
};

// True when two cell values are the same for grouping and linking: numbers by
// value, text without regard to case, dates as dates.
bool sameValue(const QVariant& a, const QVariant& b);
// Ordering used for sorting: null first, numbers by value, dates as dates, text
// without regard to case. Returns <0, 0, >0.
int compareValues(const QVariant& a, const QVariant& b);

} // namespace telvo::report
