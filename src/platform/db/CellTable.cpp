/*
 * Stores cells as two parallel arrays, a kind byte and eight bytes of data, and turns them back
 * into values on request. For texts and other values the data is an index into a pool, which
 * copies and row selections share until one of them adds to it. Adding therefore goes through
 * ownPool(), while reading a text fills the pool's cache of QStrings even on a const table.
 */
#include "platform/db/CellTable.h"
#include "platform/db/Utf8Check.h"

#include <bit>
#include <cstring>

namespace telvo::db {

QVariant CellTable::value(size_t i) const {
    const qint64 d = m_data[i];
    switch (Kind(m_kinds[i])) {
    case Kind::Null:
        return QVariant();
    case Kind::Integer:
        return QVariant::fromValue<qlonglong>(d);
    case Kind::Real:
        return QVariant(std::bit_cast<double>(d));
    case Kind::Flag:
        return QVariant(d != 0);
    case Kind::Date:
        return QVariant(QDate::fromJulianDay(d));
    case Kind::Text:
        return QVariant(text(i));
    case Kind::Other:
        break;
    }
    return m_pool->others[size_t(d)];
}

QString CellTable::text(size_t i) const {
    Pool& p = *m_pool;
    const size_t t = size_t(m_data[i]);
    // appendUtf8 does not grow `made`, so it may end before this text; one resize covers all texts
    // present.
    if (p.made.size() <= t)
        p.made.resize(p.texts.size());
    std::optional<QString>& made = p.made[t];
    if (!made) {
        const Text& bytes = p.texts[t];
        made = textFromUtf8(p.utf8.data() + bytes.offset, bytes.size);
    }
    return *made;
}

bool CellTable::sameUtf8(size_t i, const char* bytes, size_t size) const {
    const Text& t = m_pool->texts[size_t(m_data[i])];
    // A text that came as a QString has size -1 and never matches, so false does not prove the
    // texts differ.
    return t.size == qsizetype(size) && std::memcmp(m_pool->utf8.data() + t.offset, bytes, size) == 0;
}

void CellTable::reserve(size_t cells) {
    m_kinds.reserve(cells);
    m_data.reserve(cells);
}

// Both counts are added to what is already there, whereas reserve() takes a total.
void CellTable::reserveUtf8(size_t texts, size_t bytes) {
    Pool& p = ownPool();
    p.utf8.reserve(p.utf8.size() + bytes);
    p.texts.reserve(p.texts.size() + texts);
}

// The copy keeps every index, so stored cells stay valid. A table made by takingTextsOf holds the
// pool twice, as m_pool and m_source, so its first own text copies it even when the source is
// gone.
CellTable::Pool& CellTable::ownPool() {
    // Shared with another table (rowsOf, a copy): this one gets its own first.
    if (m_pool.use_count() > 1)
        m_pool = std::make_shared<Pool>(*m_pool);
    return *m_pool;
}

void CellTable::appendText(const QString& v) {
    Pool& p = ownPool();
    p.texts.push_back(Text{});
    // Also gives earlier texts from appendUtf8 their empty places, so that back() is this text's.
    p.made.resize(p.texts.size());
    p.made.back() = v;
    push(Kind::Text, qint64(p.texts.size() - 1));
}

void CellTable::appendUtf8(const char* bytes, size_t size) {
    Pool& p = ownPool();
    // The offset is the buffer's size before the bytes go in, so this comes before the append.
    p.texts.push_back(Text{p.utf8.size(), qsizetype(size)});
    p.utf8.append(bytes, size);
    push(Kind::Text, qint64(p.texts.size() - 1));
}

void CellTable::append(const QVariant& v) {
    if (!v.isValid()) {
        appendNull();
        return;
    }
    // A null of a given type (as the driver gives a NULL) stays as it came.
    if (!v.isNull()) {
        switch (v.typeId()) {
        case QMetaType::LongLong:
            appendInteger(v.toLongLong());
            return;
        case QMetaType::Double:
            appendReal(v.toDouble());
            return;
        case QMetaType::Bool:
            appendFlag(v.toBool());
            return;
        case QMetaType::QDate:
            appendDate(v.toDate());
            return;
        case QMetaType::QString:
            appendText(v.toString());
            return;
        default:
            break;
        }
    }
    // Types not listed above, an int for one, keep their own type here instead of being widened.
    Pool& p = ownPool();
    p.others.push_back(v);
    push(Kind::Other, qint64(p.others.size() - 1));
}

CellTable CellTable::rowsOf(size_t width, const std::vector<int>& rows) const {
    CellTable out;
    out.m_pool = m_pool;
    out.reserve(rows.size() * width);
    for (const int r : rows) {
        // With width 3, the rows {2, 0} copy cells 6 to 8, then 0 to 2. Row numbers are not
        // checked.
        const size_t from = size_t(r) * width;
        out.m_kinds.insert(out.m_kinds.end(), m_kinds.begin() + from, m_kinds.begin() + from + width);
        out.m_data.insert(out.m_data.end(), m_data.begin() + from, m_data.begin() + from + width);
    }
    return out;
}

CellTable CellTable::takingTextsOf(const CellTable& source) {
    CellTable out;
    out.m_pool = source.m_pool;
    out.m_source = source.m_pool;
    out.m_sourceTexts = source.m_pool->texts.size();
    out.m_sourceOthers = source.m_pool->others.size();
    return out;
}

void CellTable::appendCellOf(const CellTable& source, size_t i) {
    const Kind k = source.kind(i);
    const qint64 d = source.m_data[i];
    // A text or other value lies at the same place of this table's pool when
    // the pool was taken from `source` (or copied from it since, which keeps
    // the places).
    const bool samePlaces = source.m_pool == m_source || source.m_pool == m_pool;
    switch (k) {
    case Kind::Text:
        // If the source had 10 texts, index 4 is taken as it is, while a text of this table's own
        // gets index 10 or more.
        if (samePlaces && size_t(d) < m_sourceTexts) {
            push(k, d);
            return;
        }
        break;
    case Kind::Other:
        if (samePlaces && size_t(d) < m_sourceOthers) {
            push(k, d);
            return;
        }
        break;
    default:
        push(k, d);
        return;
    }
    append(source.value(i));
}

} // namespace telvo::db
