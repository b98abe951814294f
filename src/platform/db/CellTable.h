#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace telvo::db {

// The cells of a large read, kept by kind rather than as a QVariant each: a
// register of a year holds over a million cells, and a QVariant per cell
// (32 bytes, built and destroyed one by one) cost more than reading them.
// Numbers, flags and dates take 8 bytes and a kind byte; a text is made once
// and shared by the cells that repeat it; any other value is kept as it came.
// value() gives each cell as the readers always gave it: integers as qlonglong,
// reals as double, flags as bool, dates as QDate, texts as QString, a NULL as an
// invalid QVariant.
class CellTable {
public:
    enum class Kind : std::uint8_t { Null, Integer, Real, Flag, Date, Text, Other };

    size_t size() const { return m_kinds.size(); }
    Kind kind(size_t i) const { return Kind(m_kinds[i]); }
    QVariant value(size_t i) const;
    // The cell of kind Integer; the text of a cell of kind Text.
    qint64 integer(size_t i) const { return m_data[i]; }
    const QString& text(size_t i) const { return m_pool->texts[size_t(m_data[i])]; }
    // True when both cells hold the same stored value (the same number, or the
    // same shared text): equal then without looking further.
    bool sameStored(size_t a, size_t b) const { return m_kinds[a] == m_kinds[b] && m_data[a] == m_data[b]; }

    void reserve(size_t cells);
    void appendNull();
    void appendInteger(qint64 v);
    void appendReal(double v);
    void appendFlag(bool v);
    void appendDate(const QDate& v);
    void appendText(const QString& v);
    // Any value, kept so that value() gives it back the same.
    void append(const QVariant& v);
    // One more cell holding what cell `i` of this table holds (a text repeated
    // row after row is then shared, not made again).
    void appendCopyOf(size_t i) {
        m_kinds.push_back(m_kinds[i]);
        m_data.push_back(m_data[i]);
    }

    // The rows `rows` (of `width` cells each) in that order; the texts are shared.
    CellTable rowsOf(size_t width, const std::vector<int>& rows) const;

private:
    struct Pool {
        std::vector<QString> texts;
        std::vector<QVariant> others;
    };
    Pool& ownPool();
    void push(Kind k, qint64 data) {
        m_kinds.push_back(std::uint8_t(k));
        m_data.push_back(data);
    }

    std::vector<std::uint8_t> m_kinds;
    std::vector<qint64> m_data; // the number, the real's bits, the day, or the index in the pool
    std::shared_ptr<Pool> m_pool = std::make_shared<Pool>();
};

} // namespace telvo::db
