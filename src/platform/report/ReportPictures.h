#pragma once
#include "platform/picture/PictureBatch.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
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

// The resolution a picture is scaled down to for print: a printed page shows
// no more of it.
constexpr double kPictureDpi = 300;

// The most memory the decoded pictures a print keeps between drawings may
// take. A picture drawn on page after page (the firm's logo, a photograph in
// a heading repeated on its student's pages) stays among them; the pictures of
// a page long drawn give way to the next page's, which are decoded again
// should that page be drawn again. The pictures decoded on reading fill it
// while it has room, and give way to the pages drawn. So a print's memory
// does not grow with its rows, and a print whose pictures fit in it decodes
// each one once. Beside them is the one picture decoded ahead of its drawing.
constexpr int kKeptPicturesMB = 40;

// One picture as the layout places it: a picture given whole (a file beside
// the layout, a caller's image), or one of the print's stored pictures, which
// its PictureStore gives when a page showing it is drawn. `decodedSize` is its
// own shape, by which it is placed in its box, so a page is laid out the same
// whatever size it was decoded at; a stored picture that cannot be shown has
// none, and one past the kept pictures whose headers give no shape has none
// until it is drawn, and is placed in its box then.
struct ShownPicture {
    QImage image;
    int stored = -1; // the picture's number in the store, when stored
    QSize decodedSize;
    bool isNull() const { return image.isNull() && stored < 0; }
};

// Where a picture of `size` lies in `box` keeping its shape: as large as fits,
// in the middle.
QRectF placedInBox(const QRectF& box, const QSizeF& size);

// The pictures of one print: the pictures read by key (PictureQuery) and the
// pictures of the rows' blob cells alike, each read once. A picture is
// decoded at the largest box it is printed in, at kPictureDpi (never larger),
// when it is read, so what cannot be shown is known before anything goes out;
// what is kept of the pictures stays within kKeptPicturesMB: a print whose
// pictures fit decodes each once, however many rows, pages, layout passes and
// drawings show it. Past that, a picture is decoded again when a page showing
// it is drawn, from the rows' bytes or read again by its key, and the
// pictures drawn longest ago give way. A picture that cannot be decoded, on
// reading or on drawing, is recorded here (shown()) and prints as none.
// While a page is drawn, the next picture to be decoded again for drawing is
// decoded ahead, on a thread of its own with its own decoder process, so that
// the drawing and the decoding share the machine's processors instead of
// taking turns; what became of it is told when its page is drawn. So the
// store lives as long as the pages laid out from it (they share it), and the
// connection its pictures were read on must too.
class PictureStore {
public:
    explicit PictureStore(const Layout& layout);
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // Whether the layout (its subreports included) prints the image column.
    bool printed(const QString& column) const;
    // Reads the query's picture once for every key the row sets hold in its key
    // column, when the layout prints its column; a key without a picture (no
    // row, an empty or too large one) shows none, and one whose picture cannot
    // be decoded shows none and is told (shown()).
    // Throws db::DbError.
    void read(db::Db& db, const PictureQuery& q, const std::vector<const RowSet*>& rows);
    // The rows' key column of a column read by key; empty when it is not.
    QString keyColumn(const QString& column) const;
    // The picture of a key read for the column (a null one when there is none).
    ShownPicture byKey(const QString& column, const QVariant& key) const;
    // The picture of a blob cell of the column, decoded at its first use.
    ShownPicture ofCell(const QString& column, const QByteArray& bytes);

    // A stored picture as it is drawn: kept, or decoded again now (a null
    // image when it cannot be shown, recorded so when it fails only now).
    // Throws ReportError when it cannot be read again.
    QImage image(int stored);
    // A stored picture's size as decoded, once it has been (invalid before).
    QSize decodedSize(int stored) const;
    // Whether a stored picture can be shown: false once decoding it failed,
    // on reading or when a page showing it was drawn. A print tells the rows
    // of those before it goes out (PicturesNotShown.h).
    bool shown(int stored) const;
    // How many stored pictures cannot be shown, so far.
    int notShownCount() const { return m_notShown; }
    // The memory the kept pictures take, in bytes.
    qint64 keptBytes() const { return m_keptBytes; }
    // The print's pictures that were there and could not be shown, and why:
    // each failure names the image column as its subject and the picture's
    // key (null for a blob cell). A drawing that opens a batch of its own
    // (PictureBatch::Scope) gathers its pictures' failures there instead.
    const PictureBatch& pictureBatch() const { return m_batch; }

private:
    struct Box {
        QSizeF size;          // the largest box (mm) the column is printed in
        bool stretch = false; // some element stretches it to its box
    };
    struct Query {
        db::Db* db = nullptr;
        QString sql;
    };
    // A stored picture, with what it is decoded again from.
    struct Stored {
        QString column;    // the image column, upper case
        int query = -1;    // read by key with m_queries[query]; -1 for a cell
        QVariant key;      // its key, when read by key
        QByteArray bytes;  // a cell's bytes (shared with the rows that hold them)
        QSize decodedSize; // when it was decoded on reading
        bool shown = true; // false: it cannot be decoded, and prints as none
    };
    struct Keyed {
        QString keyColumn;
        QHash<QString, int> pictures; // by the key's text: the stored picture, or -1 for none
    };
    struct Kept {
        QImage image;
        quint64 drawn = 0; // its place in m_byDrawing
    };
    // The picture of `bytes` decoded at what the column's largest box shows
    // (a null one when they hold none); `decodedSize` is given its own shape.
    // `key` names the picture in the print's batch of failures.
    QImage decodeFor(const QString& column, const QByteArray& bytes, QSize* decodedSize,
                     const QVariant& key) const;
    // A new stored picture of `bytes`, decoded now; -1 when they are empty.
    // One read with others may be decoded on a thread ahead
    // (`onThreadsAhead`), and is known once taken from it.
    int add(Stored s, const QByteArray& bytes, bool onThreadsAhead = false);
    QByteArray readAgain(const Stored& s) const;
    // Records that a stored picture cannot be shown: the one place that learns
    // it, whatever the decoding's failure was.
    void notShown(int stored);
    // Keeps a decoded picture: one being drawn, giving up others for it; one
    // decoded on reading only while there is room for it. True when kept.
    bool keep(int stored, const QImage& image, bool drawn);
    // The place among the kept pictures of one asked for now: those drawn in
    // the order of their drawing, before those not drawn yet.
    quint64 drawingOrder(bool drawn);
    // Whether `bytes` more fit beside the kept pictures and the room set
    // aside for those decoded ahead: as they are; once the drawn ones have
    // given way, those drawn longest ago first; or once every kept one has
    // if need be, those not drawn yet last.
    enum class Room { Free, DrawnGiveWay, GiveWay };
    bool makeRoom(qint64 bytes, Room how);
    // The most a picture of the column of `shape` (invalid: unknown) takes
    // decoded for its box.
    qint64 boxBytes(const QString& column, const QSize& shape) const;
    static constexpr quint64 kNotDrawnYet = quint64(1) << 62;
    // The threads that decode pictures ahead of the print, each with its own
    // decoder process, and the one picture each holds at most.
    class Ahead;
    static constexpr int kThreadsAhead = 2;
    // Starts decoding ahead, on the threads free, the pictures likely drawn
    // next after `after`: the next of its column that are shown and not kept.
    void decodeAhead(int after);
    // The thread that has the picture, being decoded or done; a free one
    // (started when fewer run than kThreadsAhead); none.
    Ahead* aheadWith(int stored) const;
    Ahead* freeAhead();
    // Asks a thread ahead for a stored picture of `bytes`: decoded for
    // drawing, or only judged.
    // `room`: what is set aside for it among the kept pictures until it is taken.
    void startAhead(Ahead& ahead, int stored, const QByteArray& bytes, bool judge, qint64 room);
    // Takes what became of a picture decoded ahead, waiting for it: its
    // failure or its cost told to the batch, and the picture kept as drawn
    // now; read, while there is room (past that, later ones are only
    // judged); passed over, only while there is room; judged, not kept. The
    // picture, or a null one.
    enum class Take { Read, Drawn, Passed };
    QImage take(Ahead& ahead, Take how);
    // Takes every picture done on the threads ahead (`wait`: every one asked),
    // the first asked first.
    void takeAhead(Take how, bool wait);

    QHash<QString, Box> m_boxes;                    // by column, upper case
    QHash<QString, Keyed> m_keyed;                  // by column
    QHash<QString, QHash<QByteArray, int>> m_cells; // by column, then by the bytes
    std::vector<Query> m_queries;
    std::vector<Stored> m_stored;
    QHash<int, Kept> m_kept;
    std::map<quint64, int> m_byDrawing; // the kept pictures, the first to give way first
    qint64 m_keptBytes = 0;
    qint64 m_aheadBytes = 0; // set aside for the pictures being decoded ahead
    int m_notShown = 0;
    bool m_keptFull = false; // a picture read found no room: the later ones are only judged on reading
    // The side a picture is decoded at on reading only to learn whether it can be shown.
    static constexpr int kJudgedSide = 32;
    quint64 m_clock = 0;
    // The print's pictures, one batch: what their failures cost is bounded,
    // and a decoder that fails by itself is asked no more (PictureBatch.h).
    mutable PictureBatch m_batch;
    bool m_noMoreThreads = false; // one could not be started
    // Last, so that their threads end before what they read goes.
    std::vector<std::unique_ptr<Ahead>> m_ahead;
};

} // namespace telvo::report
