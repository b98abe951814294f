/*
 * Holds a report's rows as one flat run of cells, row after row, and finds, picks and orders them.
 * Rows come from a query, a list of maps or a RowSetBuilder, and must bring one cell per column,
 * since a cell's place is its row times the column count plus its column. compareValues sets the
 * order of values; sameValue and filtered rest on it, and compareCells answers common cases from
 * the stored form before turning to it.
 */
#include "platform/report/RowSet.h"

#include "platform/core/Money.h"
#include "platform/db/RowReader.h"
#include "platform/db/SqlQuery.h"

#include <QDateTime>
#include <QSqlRecord>
#include <set>

namespace telvo::report {

RowSet::RowSet(QStringList columns, const std::vector<QVariant>& cells) : m_columns(std::move(columns)) {
    for (QString& c : m_columns)
        c = c.toUpper();
    m_cells.reserve(cells.size());
    for (const QVariant& v : cells)
        m_cells.append(v);
}

RowSet RowSet::fromCells(QStringList columns, db::CellTable cells) {
    RowSet out(std::move(columns), {});
    out.m_cells = std::move(cells);
    return out;
}

RowSet RowSet::fromQuery(db::Db& db, const QString& sql, const QVariantMap& binds) {
    db::CellRows r = db::readAllCells(db, sql, binds);
    return fromCells(std::move(r.columns), std::move(r.cells));
}

RowSet RowSet::fromMaps(const QList<QVariantMap>& rows) {
    QStringList columns;
    std::set<QString> seen;
    for (const QVariantMap& m : rows)
        for (auto it = m.begin(); it != m.end(); ++it)
            if (seen.insert(it.key().toUpper()).second)
                columns << it.key().toUpper();
    std::vector<QVariant> cells;
    cells.reserve(size_t(rows.size()) * columns.size());
    for (const QVariantMap& m : rows) {
        // A map may spell a key in another case than the column, so its keys are folded before the
        // lookup. From {id, name} and {ID, city} come the columns ID, NAME, CITY, and the second
        // row gets an invalid QVariant under NAME.
        QVariantMap upper;
        for (auto it = m.begin(); it != m.end(); ++it)
            upper.insert(it.key().toUpper(), it.value());
        for (const QString& c : columns)
            cells.push_back(upper.value(c));
    }
    return RowSet(columns, std::move(cells));
}

// The source is kept by reference, so it must outlive the builder.
RowSetBuilder::RowSetBuilder(const RowSet& source, QStringList columns)
    : m_source(source), m_columns(std::move(columns)), m_cells(db::CellTable::takingTextsOf(source.m_cells)) {
}

RowSet RowSetBuilder::take() {
    // Moves the names and cells out, so the builder is spent after one call.
    return RowSet::fromCells(std::move(m_columns), std::move(m_cells));
}

int RowSet::columnIndex(const QString& name) const {
    const QString key = name.trimmed();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(key, Qt::CaseInsensitive) == 0)
            return i;
    // "TABLE.COLUMN" as a query names it: the rows carry it as COLUMN.
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    // Cuts at the last dot, so the second call has no dot left and the recursion ends:
    // "S.SALES.AMOUNT" is looked up as AMOUNT. The full name was tried first, so a column with a
    // dot in its own name is still found.
    if (dot >= 0)
        return columnIndex(key.mid(dot + 1));
    return -1;
}

QVariant RowSet::value(int row, const QString& column) const {
    const int c = columnIndex(column);
    return c < 0 || row < 0 || row >= rowCount() ? QVariant() : at(row, c);
}

RowSet RowSet::filtered(int column, const QVariant& value) const {
    std::vector<int> kept;
    // Keeps the source's row order. A null value picks the rows whose cell is null, as two nulls
    // compare equal.
    for (int r = 0; r < rowCount(); ++r)
        if (sameValue(at(r, column), value))
            kept.push_back(r);
    return rows(kept);
}

RowSet RowSet::rows(const std::vector<int>& rows) const {
    RowSet out;
    out.m_columns = m_columns;
    out.m_cells = m_cells.rowsOf(size_t(m_columns.size()), rows);
    return out;
}

int RowSet::compareCells(int rowA, int rowB, int column) const {
    using Kind = db::CellTable::Kind;
    const size_t a = cell(rowA, column), b = cell(rowB, column);
    if (m_cells.sameStored(a, b))
        return 0;
    const Kind ka = m_cells.kind(a), kb = m_cells.kind(b);
    // This branch never gives 0: equal integers rely on the sameStored test above.
    if (ka == Kind::Integer && kb == Kind::Integer)
        return m_cells.integer(a) < m_cells.integer(b) ? -1 : 1;
    // Has to follow the text rule of compareValues, trimmed and without regard to case, or the two
    // would order the same cells differently.
    if (ka == Kind::Text && kb == Kind::Text) {
        const int c = QStringView(m_cells.text(a))
                          .trimmed()
                          .compare(QStringView(m_cells.text(b)).trimmed(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return compareValues(m_cells.value(a), m_cells.value(b));
}

namespace {

bool isNumeric(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return v.userType() == qMetaTypeId<Money>();
    }
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

// A number read from a cell; integers stay exact.
struct Num {
    bool ok = false;
    bool integral = true;
    qint64 i = 0;
    double d = 0;
};

Num toNum(const QVariant& v) {
    Num n;
    if (v.userType() == qMetaTypeId<Money>()) {
        n.ok = true;
        // Money counts in paise, so an amount of 500 paise equals a plain 500.
        n.i = v.value<Money>().paise();
        n.d = double(n.i);
        return n;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        n.ok = true;
        n.integral = false;
        n.d = v.toDouble();
        return n;
    }
    if (isNumeric(v)) {
        n.ok = true;
        n.i = v.toLongLong();
        n.d = double(n.i);
        return n;
    }
    const QString s = v.toString().trimmed();
    bool ok = false;
    // Text is tried as a whole number first to stay exact; "12.5" fails that and is read as a
    // double, and "abc" leaves ok false.
    n.i = s.toLongLong(&ok);
    if (ok) {
        n.ok = true;
        n.d = double(n.i);
        return n;
    }
    n.d = s.toDouble(&ok);
    n.ok = ok;
    n.integral = false;
    return n;
}

int cmpNum(const Num& a, const Num& b) {
    // Whole numbers are compared as qint64 because a double cannot tell 9007199254740993 from
    // 9007199254740992.
    if (a.integral && b.integral)
        return a.i < b.i ? -1 : (a.i > b.i ? 1 : 0);
    return a.d < b.d ? -1 : (a.d > b.d ? 1 : 0);
}

QDate asDate(const QVariant& v) {
    return db::toDate(v);
}

} // namespace

int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    // One numeric side is enough: the number 9 sorts before the text "10". Two texts skip this, so
    // "10" sorts before "9". Text that is no number falls through to the rules below.
    if (isNumeric(a) || isNumeric(b)) {
        const Num x = toNum(a), y = toNum(b);
        if (x.ok && y.ok)
            return cmpNum(x, y);
    }
    if (isDate(a) || isDate(b)) {
        // Both sides are cut to a QDate, so two times on the same day are equal.
        const QDate x = asDate(a), y = asDate(b);
        if (x.isValid() && y.isValid())
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    const QString sa = a.toString(), sb = b.toString();
    const int c = QStringView(sa).trimmed().compare(QStringView(sb).trimmed(), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool sameValue(const QVariant& a, const QVariant& b) {
    return compareValues(a, b) == 0;
}

} // namespace telvo::report
