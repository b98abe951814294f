#pragma once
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
    RowSet(QStringList columns, std::vector<QVariant> cells);

    // Runs the statement with its bound parameters and reads every row; throws
    // telvo::db::DbError when it fails. A value that holds telvo::Money is bound
    // as its paise.
    static RowSet fromQuery(db::Db& db, const QString& sql, const QVariantMap& binds = {});
    // Rows already read; the columns are the union of the maps' keys.
    static RowSet fromMaps(const QList<QVariantMap>& rows);

    const QStringList& columns() const { return m_columns; }
    int columnCount() const { return int(m_columns.size()); }
    int rowCount() const { return m_columns.isEmpty() ? 0 : int(m_cells.size() / m_columns.size()); }
    // -1 when the column is missing. "TABLE.COLUMN" finds COLUMN.
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    const QVariant& at(int row, int column) const { return m_cells[size_t(row) * m_columns.size() + column]; }
    QVariant value(int row, const QString& column) const;
    // The rows whose column equals the value (subreport links).
    RowSet filtered(int column, const QVariant& value) const;

private:
    QStringList m_columns;
    std::vector<QVariant> m_cells;
};

// True when two cell values are the same for grouping and linking: numbers by
// value, text without regard to case, dates as dates.
bool sameValue(const QVariant& a, const QVariant& b);
// Ordering used for sorting: null first, numbers by value, dates as dates, text
// without regard to case. Returns <0, 0, >0.
int compareValues(const QVariant& a, const QVariant& b);

} // namespace telvo::report
