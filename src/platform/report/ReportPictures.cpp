#include "platform/report/ReportPictures.h"

#include "platform/core/PictureFiles.h"
#include "platform/db/PictureColumn.h"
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

} // namespace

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

ShownPicture PictureStore::shown(const QByteArray& bytes, const QString& column) const {
    ShownPicture out;
    if (bytes.isEmpty())
        return out;
    QImage image = decodePicture(bytes);
    if (image.isNull())
        return out;
    out.decodedSize = image.size();
    const Box box = m_boxes.value(column);
    const QSize room(int(std::ceil(box.size.width() / 25.4 * kPictureDpi)),
                     int(std::ceil(box.size.height() / 25.4 * kPictureDpi)));
    if (room.width() > 0 && room.height() > 0 &&
        (image.width() > room.width() || image.height() > room.height())) {
        // A stretched picture fills its box: each side is cut down to the box's
        // own; otherwise the picture keeps its shape inside the box.
        image = box.stretch ? image.scaled(std::min(image.width(), room.width()),
                                           std::min(image.height(), room.height()), Qt::IgnoreAspectRatio,
                                           Qt::SmoothTransformation)
                            : image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    out.image = image;
    return out;
}

void PictureStore::read(db::Db& db, const PictureQuery& q, const std::vector<const RowSet*>& rows) {
    const QString column = columnName(q.column);
    if (!m_boxes.contains(column))
        return; // the layout does not print it: nothing is read
    Keyed& keyed = m_keyed[column];
    keyed.keyColumn = q.keyColumn;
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
            QByteArray bytes;
            if (read->next())
                bytes = read->record().count() > 1 ? storedPicture(read->value(0), read->value(1))
                                                   : read->value(0).toByteArray();
            read->finish();
            // Only the decoded picture is kept; its bytes go with this turn.
            keyed.pictures.insert(text, shown(bytes, column));
        }
    }
}

QString PictureStore::keyColumn(const QString& column) const {
    const auto it = m_keyed.constFind(columnName(column));
    return it == m_keyed.cend() ? QString() : it->keyColumn;
}

const ShownPicture& PictureStore::byKey(const QString& column, const QVariant& key) const {
    if (key.isNull())
        return m_none;
    const auto it = m_keyed.constFind(columnName(column));
    if (it == m_keyed.cend())
        return m_none;
    const auto p = it->pictures.constFind(keyText(key));
    return p == it->pictures.cend() ? m_none : *p;
}

const ShownPicture& PictureStore::ofCell(const QString& column, const QByteArray& bytes) {
    const QString name = columnName(column);
    auto& cells = m_cells[name];
    auto it = cells.find(bytes);
    if (it == cells.end())
        it = cells.insert(bytes, shown(bytes, name));
    return *it;
}

} // namespace telvo::report
