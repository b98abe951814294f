#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace telvo::db {

// The cells of a large read, kept by kind rather than as a QVariant each: a
// register of a year holds over a million cells, and a QVariant per cell
// (32 bytes, built and destroyed one by one) cost more than reading them.
// Numbers, flags and dates take 8 bytes and a kind byte; a text read from a
// result is kept as its UTF-8 bytes, copied once into one buffer, and made a
// QString only when a cell of it is first asked for (a register selects more
// columns than its layout prints), then kept; a text is shared by the cells
// that repeat it; any other value is kept as it came.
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
    QString text(size_t i) const;
    // True when cell `i`, of kind Text, holds the text of these UTF-8 bytes as
    // it was read (a repeated text is then shared without being made).
    bool sameUtf8(size_t i, const char* bytes, size_t size) const;
    // True when both cells hold the same stored value (the same number, or the
    // same shared text): equal then without looking further.
    bool sameStored(size_t a, size_t b) const { return m_kinds[a] == m_kinds[b] && m_data[a] == m_data[b]; }

    void reserve(size_t cells);
    // Room for this many more texts given by appendUtf8, of this many bytes
    // in all, so a large read does not copy its texts again each time the
    // store grows.
    void reserveUtf8(size_t texts, size_t bytes);
    // A large read appends cells by the million: these stay inline.
    void appendNull() { push(Kind::Null, 0); }
    void appendInteger(qint64 v) { push(Kind::Integer, v); }
    void appendReal(double v) { push(Kind::Real, std::bit_cast<qint64>(v)); }
    void appendFlag(bool v) { push(Kind::Flag, v ? 1 : 0); }
    void appendDate(const QDate& v) { push(Kind::Date, v.toJulianDay()); }
    void appendText(const QString& v);
    // A text given by its UTF-8 bytes, made a QString (QString::fromUtf8) when first asked for.
    void appendUtf8(const char* bytes, size_t size);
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

    // An empty table that takes the texts of `source`: appendCellOf then copies
    // a cell of `source` by kind, a text without making or copying it.
    static CellTable takingTextsOf(const CellTable& source);
    // One more cell holding what cell `i` of `source` holds (made from its
    // value when `source` is not the table this one takes its texts from).
    void appendCellOf(const CellTable& source, size_t i);

private:
    // The texts: each one's bytes in `utf8` (size -1 when it came as a
    // QString), and the QStrings made so far. The cells are only read after
    // they are all appended, by one thread: `made` is filled as they are read.
    struct Text {
        size_t offset = 0;
        qsizetype size = -1;
    };
    struct Pool {
        std::string utf8;
        std::vector<Text> texts;
        std::vector<std::optional<QString>> made; // by text; may be shorter than `texts`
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
    // takingTextsOf: the pool of the source and how many of its texts and
    // other values this table's pool holds at the same places.
    std::shared_ptr<const Pool> m_source;
    size_t m_sourceTexts = 0, m_sourceOthers = 0;
};

} // namespace telvo::db
