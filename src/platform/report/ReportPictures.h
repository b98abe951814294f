#pragma once
#include <QHash>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <vector>

namespace telvo::db {
class Db;
}

namespace telvo::report {

struct Layout;
class RowSet;

// A picture a print shows that its rows do not carry: the rows hold only its
// key, and the picture is read by a statement of its own once for each key.
// So the firm's logo is read once per print, never once per line, and a
// student's photograph once per student.
struct PictureQuery {
    QString column;    // the image column the layout prints: "PHOTO1", "LOGO1"
    QString keyColumn; // the rows' column that holds the picture's key: "UNIVERSITY_ID"
    // The picture of the one key bound as :key, read with db::pictureWithin so
    // that no picture above the file limit is fetched. A second column, when
    // given, is the stored length the bytes are cut to.
    QString sql;
};

// The picture `picture` of the row of `table` whose column `key` holds the key
// the rows hold in their own column `key`, printed as the image column
// `column`; cut to the stored length `length` when one is named, else whole.
PictureQuery pictureByKey(const QString& column, const QString& table, const QString& key,
                          const QString& picture, const QString& length = {});

// Whether a print takes a stored picture whole or cut to its length column.
enum class PictureLength { Whole, Stored };

// The firm's logo: the picture `firmColumn` (PHOTO1, PHOTO2) of the firm whose
// key the rows hold in UNIVERSITY_ID, printed as the image column `column`,
// cut to its PHOTO_LENn or whole.
PictureQuery firmLogo(const QString& column, PictureLength length,
                      const QString& firmColumn = QStringLiteral("PHOTO1"));

// The resolution a kept picture is scaled down to: a printed page shows no
// more of it.
constexpr double kPictureDpi = 300;

// One picture as a print keeps it: decoded once, and no larger than the largest
// box it is printed in shows at kPictureDpi. `decodedSize` is its size as
// decoded, by which it is placed in its box, so a page is laid out the same
// whether or not the picture was scaled down.
struct ShownPicture {
    QImage image;
    QSize decodedSize;
    bool isNull() const { return image.isNull(); }
};

// The pictures of one print, each decoded once and kept while the print is laid
// out, shown and printed, however many rows, pages and layout passes show it:
// the pictures read by key (PictureQuery) and the pictures of the rows' blob
// cells alike.
class PictureStore {
public:
    explicit PictureStore(const Layout& layout);

    // Whether the layout (its subreports included) prints the image column.
    bool printed(const QString& column) const;
    // Reads the query's picture once for every key the row sets hold in its key
    // column, when the layout prints its column; a key without a picture (no
    // row, an empty or too large one) shows none. Throws db::DbError.
    void read(db::Db& db, const PictureQuery& q, const std::vector<const RowSet*>& rows);
    // The rows' key column of a column read by key; empty when it is not.
    QString keyColumn(const QString& column) const;
    // The picture of a key read for the column (a null one when there is none).
    const ShownPicture& byKey(const QString& column, const QVariant& key) const;
    // The picture of a blob cell of the column, decoded at its first use.
    const ShownPicture& ofCell(const QString& column, const QByteArray& bytes);

private:
    struct Box {
        QSizeF size;          // the largest box (mm) the column is printed in
        bool stretch = false; // some element stretches it to its box
    };
    struct Keyed {
        QString keyColumn;
        QHash<QString, ShownPicture> pictures; // by the key's text
    };
    ShownPicture shown(const QByteArray& bytes, const QString& column) const;

    QHash<QString, Box> m_boxes;                             // by column, upper case
    QHash<QString, Keyed> m_keyed;                           // by column
    QHash<QString, QHash<QByteArray, ShownPicture>> m_cells; // by column, then by the bytes
    ShownPicture m_none;
};

} // namespace telvo::report
