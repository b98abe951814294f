#include "platform/report/ReportPictures.h"

#include "platform/picture/PictureBox.h"
#include "platform/picture/PictureFiles.h"
#include "platform/db/DbError.h"
#include "platform/picture/PictureColumn.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Format.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

#include <QSqlRecord>
#include <cmath>
#include <optional>

namespace telvo::report {

namespace {

// A column as layouts and rows name it: "TABLE.COLUMN" is COLUMN, case aside.
QString columnName(const QString& column) {
    return column.trimmed().section(QLatin1Char('.'), -1).toUpper();
}

// The text under which equal keys meet: numbers by value, text without regard
// to case or trailing blanks.
QString keyText(const QVariant& key) {
    const Number n = toNumber(key);
    if (!n.null && n.integral)
        return QStringLiteral("N%1").arg(n.i);
    return QStringLiteral("S") + key.toString().trimmed().toUpper();
}

// The bytes a picture query read: its first column, cut to the stored length
// when a second column gives one; none when no row was found.
QByteArray pictureRead(db::SqlQuery& read) {
    if (!read.next())
        return {};
    return read.record().count() > 1 ? storedPicture(read.value(0), read.value(1))
                                     : read.value(0).toByteArray();
}

} // namespace

QRectF placedInBox(const QRectF& box, const QSizeF& size) {
    if (size.width() <= 0 || size.height() <= 0)
        return box;
    const QSizeF fitted = size.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.x() + (box.width() - fitted.width()) / 2, box.y() + (box.height() - fitted.height()) / 2,
            fitted.width(), fitted.height()};
}

PictureQuery pictureByKey(const QString& column, const QString& table, const QString& key,
                          const QString& picture, const QString& length) {
    return {column, key,
            QStringLiteral("SELECT %1%2 FROM %3 WHERE %4 = :key")
                .arg(db::pictureWithin(picture), length.isEmpty() ? QString() : QStringLiteral(", ") + length,
                     table, key)};
}

PictureQuery firmLogo(const QString& column, PictureLength length, const QString& firmColumn) {
    return pictureByKey(column, QStringLiteral("UNIVERSITY_MASTER"), QStringLiteral("UNIVERSITY_ID"),
                        firmColumn,
                        length == PictureLength::Stored
                            ? QStringLiteral("PHOTO_LEN") + firmColumn.mid(QStringLiteral("PHOTO").size())
                            : QString());
}

PictureStore::PictureStore(const Layout& layout) {
    std::vector<const Layout*> layouts{&layout};
    for (size_t i = 0; i < layouts.size(); ++i) {
        const Layout& l = *layouts[i];
        std::vector<const Band*> bands{&l.reportHeader, &l.pageHeader, &l.detail, &l.reportFooter,
                                       &l.pageFooter};
        for (const Group& g : l.groups) {
            bands.push_back(&g.header);
            bands.push_back(&g.footer);
        }
        for (const Band* b : bands)
            for (const Element& e : b->elements) {
                if (e.kind == ElementKind::Subreport && e.sublayout)
                    layouts.push_back(e.sublayout.get());
                if (e.kind != ElementKind::Image || e.column.isEmpty())
                    continue;
                Box& box = m_boxes[columnName(e.column)];
                box.size = box.size.expandedTo(e.rect.size());
                box.stretch = box.stretch || !e.keepAspect;
            }
    }
}

bool PictureStore::printed(const QString& column) const {
    return m_boxes.contains(columnName(column));
}

QImage PictureStore::decodeFor(const QString& column, const QByteArray& bytes, QSize* decodedSize,
                               const QVariant& key) const {
    // The print's pictures are one batch: what their failures cost the
    // print is bounded, and a decoder that fails by itself is asked no more.
    PictureBatch::Scope open(m_batch);
    open.batch().about(column, key);
    const Box box = m_boxes.value(column);
    const QSize room(int(std::ceil(box.size.width() / 25.4 * kPictureDpi)),
                     int(std::ceil(box.size.height() / 25.4 * kPictureDpi)));
    // Decoded no larger than it is drawn, and placed by its own shape, so the
    // page is laid out the same whatever size it was decoded at.
    QSize shape;
    QImage image = decodeForBox(bytes, room, box.stretch ? BoxFit::Stretch : BoxFit::KeepShape, &shape);
    if (decodedSize && !image.isNull())
        *decodedSize = shape.isValid() ? shape : image.size();
    // A stretched picture fills its box: each side is cut down to the box's own.
    if (!image.isNull() && box.stretch && room.isValid() &&
        (image.width() > room.width() || image.height() > room.height()))
        image = image.scaled(std::min(image.width(), room.width()), std::min(image.height(), room.height()),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

int PictureStore::add(Stored s, const QByteArray& bytes) {
    if (bytes.isEmpty())
        return -1;
    // Every picture is decoded on reading, so what cannot be shown is known
    // before the print goes out. While the kept pictures have room, it is
    // decoded at its box, placed by its size as decoded and kept for drawing.
    // Past that it is only judged now, decoded small (the whole file is read
    // all the same), placed by its shape when its headers give one, and
    // decoded at its box when its page is drawn.
    QImage image;
    PictureBatch::Scope open(m_batch);
    open.batch().about(s.column, s.key);
    if (!m_keptFull) {
        image = decodeFor(s.column, bytes, &s.decodedSize, s.key);
    } else {
        image = decodeForBox(bytes, QSize(kJudgedSide, kJudgedSide), BoxFit::KeepShape, &s.decodedSize);
    }
    const int n = int(m_stored.size());
    m_stored.push_back(std::move(s));
    if (image.isNull())
        notShown(n);
    else if (!m_keptFull && !keep(n, image, false))
        m_keptFull = true;
    return n;
}

void PictureStore::notShown(int stored) {
    Stored& s = m_stored[size_t(stored)];
    if (!s.shown)
        return;
    s.shown = false;
    ++m_notShown;
}

bool PictureStore::shown(int stored) const {
    return stored >= 0 && size_t(stored) < m_stored.size() && m_stored[size_t(stored)].shown;
}

QByteArray PictureStore::readAgain(const Stored& s) const {
    const Query& q = m_queries[size_t(s.query)];
    if (!q.db || !q.db->isOpen())
        throw ReportError(QStringLiteral(
            "The pictures of the report cannot be read: the connection to the database is closed."));
    try {
        db::SqlQuery read(*q.db, q.sql);
        read.bind(QStringLiteral(":key"), s.key).exec();
        return pictureRead(read);
    } catch (const db::DbError& e) {
        throw ReportError(
            QStringLiteral("The pictures of the report cannot be read: %1").arg(e.description()));
    }
}

bool PictureStore::keep(int stored, const QImage& image, bool drawn) {
    if (image.isNull())
        return false;
    const qint64 bytes = image.sizeInBytes();
    // On reading, pictures are kept while the bound has room: a print draws
    // them in the order they were read, each page's giving way once drawn,
    // so each is decoded once; a page drawn out of turn takes the room of
    // those drawn first, then of those read and not drawn yet.
    if (!drawn && m_keptBytes + bytes > qint64(kKeptPicturesMB) * 1024 * 1024)
        return false;
    // Those drawn longest ago give way first; those kept on reading and not
    // drawn yet only when no drawn one is left.
    const qint64 limit = qint64(kKeptPicturesMB) * 1024 * 1024;
    while (m_keptBytes + bytes > limit && !m_byDrawing.empty()) {
        const auto oldest = m_byDrawing.begin();
        m_keptBytes -= m_kept.value(oldest->second).image.sizeInBytes();
        m_kept.remove(oldest->second);
        m_byDrawing.erase(oldest);
    }
    const quint64 order = drawingOrder(drawn);
    m_kept.insert(stored, Kept{image, order});
    m_byDrawing.emplace(order, stored);
    m_keptBytes += bytes;
    return true;
}

quint64 PictureStore::drawingOrder(bool drawn) {
    return (drawn ? 0 : kNotDrawnYet) + ++m_clock;
}

QImage PictureStore::image(int stored) {
    if (stored < 0 || size_t(stored) >= m_stored.size())
        return {};
    const auto it = m_kept.find(stored);
    if (it != m_kept.end()) {
        m_byDrawing.erase(it->drawn);
        it->drawn = drawingOrder(true);
        m_byDrawing.emplace(it->drawn, stored);
        return it->image;
    }
    Stored& s = m_stored[size_t(stored)];
    if (!s.shown)
        return {};
    const QImage image = decodeFor(s.column, s.query < 0 ? s.bytes : readAgain(s), &s.decodedSize, s.key);
    if (image.isNull())
        notShown(stored); // decoded on reading, not now: the drawing tells it
    else
        keep(stored, image, true);
    return image;
}

void PictureStore::read(db::Db& db, const PictureQuery& q, const std::vector<const RowSet*>& rows) {
    const QString column = columnName(q.column);
    if (!m_boxes.contains(column))
        return; // the layout does not print it: nothing is read
    Keyed& keyed = m_keyed[column];
    keyed.keyColumn = q.keyColumn;
    const int query = int(m_queries.size());
    m_queries.push_back(Query{&db, q.sql});
    std::optional<db::SqlQuery> read;
    for (const RowSet* set : rows) {
        const int k = set ? set->columnIndex(q.keyColumn) : -1;
        if (k < 0)
            continue;
        for (int r = 0; r < set->rowCount(); ++r) {
            const QVariant key = set->at(r, k);
            if (key.isNull())
                continue;
            const QString text = keyText(key);
            if (keyed.pictures.contains(text))
                continue;
            if (!read)
                read.emplace(db, q.sql);
            read->bind(QStringLiteral(":key"), key).exec();
            const QByteArray bytes = pictureRead(*read);
            read->finish();
            // Only the picture's size and the key to read it again by stay;
            // its bytes go with this turn.
            keyed.pictures.insert(text, add(Stored{column, query, key, {}, {}}, bytes));
        }
    }
}

QString PictureStore::keyColumn(const QString& column) const {
    const auto it = m_keyed.constFind(columnName(column));
    return it == m_keyed.cend() ? QString() : it->keyColumn;
}

QSize PictureStore::decodedSize(int stored) const {
    return stored < 0 || size_t(stored) >= m_stored.size() ? QSize() : m_stored[size_t(stored)].decodedSize;
}

ShownPicture PictureStore::byKey(const QString& column, const QVariant& key) const {
    if (key.isNull())
        return {};
    const auto it = m_keyed.constFind(columnName(column));
    if (it == m_keyed.cend())
        return {};
    const int stored = it->pictures.value(keyText(key), -1);
    if (stored < 0)
        return {};
    return {QImage(), stored, m_stored[size_t(stored)].decodedSize};
}

ShownPicture PictureStore::ofCell(const QString& column, const QByteArray& bytes) {
    const QString name = columnName(column);
    auto& cells = m_cells[name];
    auto it = cells.find(bytes);
    if (it == cells.end())
        it = cells.insert(bytes, add(Stored{name, -1, {}, bytes, {}}, bytes));
    if (*it < 0)
        return {};
    return {QImage(), *it, m_stored[size_t(*it)].decodedSize};
}

} // namespace telvo::report
