#include "platform/report/ReportPictures.h"

#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/picture/PictureBox.h"
#include "platform/picture/PictureColumn.h"
#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureFiles.h"
#include "platform/report/Format.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/RowSet.h"

#include <QSqlRecord>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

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

// One picture decoded ahead of its drawing, on a thread of its own, which
// keeps its own decoder process (PictureProcess.h) for as long as the store
// lives. Its decoding counts against a batch of its own, started as the
// print's stood when it was asked (PictureBatch::startAs), which the print's
// thread adds to its batch when it takes the picture.
class PictureStore::Ahead {
public:
    struct Job {
        int stored = -1;
        QString column;
        QByteArray bytes;
        QVariant key;
        bool judge = false; // only judged, decoded small, as a picture read past the kept ones is
        qint64 room = 0;    // the room set aside among the kept pictures for it
    };
    struct Done {
        int stored = -1;
        bool judge = false;
        qint64 room = 0;
        QImage image;
        QSize decodedSize;
        PictureBatch batch;
        // A picture whose headers show it costly, and one whose headers only
        // the decoder reads (a bitmap, another format), is left to the
        // print's own thread, so that what such pictures cost is counted one
        // after the other against the print's failure budget (PictureBatch.h);
        // its bytes wait.
        QByteArray deferred;
    };

    explicit Ahead(const PictureStore& store) : m_store(store), m_thread([this] { run(); }) {}
    ~Ahead() {
        {
            std::lock_guard lock(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;

    // The picture asked for, being decoded or done and not taken; -1 when none.
    int stored() const {
        std::lock_guard lock(m_lock);
        return m_job ? m_job->stored : m_done ? m_done->stored : -1;
    }
    // Whether the picture asked for is decoded and waits to be taken.
    bool done() const {
        std::lock_guard lock(m_lock);
        return m_done != nullptr;
    }
    // Asks for a picture; only when none is asked for (stored() is -1).
    void start(Job job, const PictureBatch& as) {
        auto done = std::make_unique<Done>();
        done->stored = job.stored;
        done->judge = job.judge;
        done->room = job.room;
        done->batch.startAs(as);
        {
            std::lock_guard lock(m_lock);
            m_job = std::make_unique<Job>(std::move(job));
            m_next = std::move(done);
        }
        m_wake.notify_all();
    }
    // The picture asked for, once it is decoded; waits for it.
    std::unique_ptr<Done> take() {
        std::unique_lock lock(m_lock);
        m_wake.wait(lock, [this] { return m_done != nullptr; });
        return std::move(m_done);
    }

private:
    void run() {
        std::unique_lock lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] { return m_quit || m_job; });
            if (m_quit)
                return;
            const Job job = *m_job;
            std::unique_ptr<Done> done = std::move(m_next);
            lock.unlock();
            try {
                // The store's own scope joins this one: the decoding counts here.
                PictureBatch::Scope open(done->batch);
                const pictures::Plan plan =
                    pictures::planFor(job.bytes, [](const QByteArray&) { return pictures::Plan{}; });
                if (plan.costly || !plan.picture) {
                    done->deferred = job.bytes;
                } else if (job.judge) {
                    open.batch().about(job.column, job.key);
                    done->image = decodeForBox(job.bytes, QSize(kJudgedSide, kJudgedSide), BoxFit::KeepShape,
                                               &done->decodedSize);
                } else {
                    done->image = m_store.decodeFor(job.column, job.bytes, &done->decodedSize, job.key);
                }
            } catch (const std::exception&) {
                done->image = QImage(); // not shown, as a picture that cannot be read
            }
            lock.lock();
            m_job.reset();
            m_done = std::move(done);
            m_wake.notify_all();
        }
    }

    const PictureStore& m_store;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::unique_ptr<Job> m_job;   // asked for and not decoded yet
    std::unique_ptr<Done> m_next; // what the job's decoding goes into
    std::unique_ptr<Done> m_done; // decoded, not taken
    bool m_quit = false;
    std::thread m_thread;
};

PictureStore::~PictureStore() = default;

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

int PictureStore::add(Stored s, const QByteArray& bytes, bool onThreadsAhead) {
    if (bytes.isEmpty())
        return -1;
    if (onThreadsAhead) {
        // Decoded on a thread ahead when one is free, else here, so that
        // several decoders read a print's pictures at once; each is known
        // once it is taken, in the order they were read.
        takeAhead(Take::Read, false);
        if (Ahead* free = freeAhead()) {
            // Decoded for drawing and kept while there is room for the most
            // it can take; past that, only judged.
            const qint64 room = boxBytes(s.column, QSize());
            if (!m_keptFull && !makeRoom(room, Room::Free))
                m_keptFull = true;
            const int n = int(m_stored.size());
            m_stored.push_back(std::move(s));
            startAhead(*free, n, bytes, m_keptFull, m_keptFull ? 0 : room);
            return n;
        }
    }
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

bool PictureStore::makeRoom(qint64 bytes, Room how) {
    const qint64 limit = qint64(kKeptPicturesMB) * 1024 * 1024;
    // Those drawn longest ago give way first; those kept on reading and not
    // drawn yet only when no drawn one is left.
    while (m_keptBytes + m_aheadBytes + bytes > limit && how != Room::Free && !m_byDrawing.empty()) {
        const auto oldest = m_byDrawing.begin();
        if (how == Room::DrawnGiveWay && oldest->first >= kNotDrawnYet)
            break;
        m_keptBytes -= m_kept.value(oldest->second).image.sizeInBytes();
        m_kept.remove(oldest->second);
        m_byDrawing.erase(oldest);
    }
    return m_keptBytes + m_aheadBytes + bytes <= limit;
}

qint64 PictureStore::boxBytes(const QString& column, const QSize& shape) const {
    // No larger than its box at kPictureDpi nor than itself on either side
    // (decodeFor), at four bytes a pixel at most.
    const Box box = m_boxes.value(column);
    QSize most(int(std::ceil(box.size.width() / 25.4 * kPictureDpi)),
               int(std::ceil(box.size.height() / 25.4 * kPictureDpi)));
    if (!most.isValid() || most.isEmpty())
        most = QSize(kDecodedSideLimit, kDecodedSideLimit);
    if (shape.isValid() && !shape.isEmpty())
        most = most.boundedTo(shape);
    return qint64(most.width()) * most.height() * 4;
}

bool PictureStore::keep(int stored, const QImage& image, bool drawn) {
    if (image.isNull())
        return false;
    // On reading, pictures are kept while the bound has room: a print draws
    // them in the order they were read, each page's giving way once drawn,
    // so each is decoded once; a page drawn out of turn takes the room of
    // those drawn first, then of those read and not drawn yet. The pictures
    // being decoded ahead have their room set aside.
    if (!makeRoom(image.sizeInBytes(), drawn ? Room::GiveWay : Room::Free) && !drawn)
        return false;
    const qint64 bytes = image.sizeInBytes();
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
        const QImage image = it->image;
        decodeAhead(stored);
        return image;
    }
    Stored& s = m_stored[size_t(stored)];
    if (!s.shown)
        return {};
    QImage image;
    if (Ahead* ahead = aheadWith(stored)) {
        image = take(*ahead, Take::Drawn);
    } else {
        // While this one is decoded here, the one ahead goes on there.
        image = decodeFor(s.column, s.query < 0 ? s.bytes : readAgain(s), &s.decodedSize, s.key);
        if (image.isNull())
            notShown(stored); // decoded on reading, not now: the drawing tells it
        else
            keep(stored, image, true);
    }
    decodeAhead(stored);
    return image;
}

PictureStore::Ahead* PictureStore::aheadWith(int stored) const {
    for (const auto& a : m_ahead)
        if (a->stored() == stored)
            return a.get();
    return nullptr;
}

PictureStore::Ahead* PictureStore::freeAhead() {
    for (const auto& a : m_ahead)
        if (a->stored() < 0)
            return a.get();
    if (m_ahead.size() >= size_t(kThreadsAhead) || m_noMoreThreads)
        return nullptr;
    try {
        m_ahead.push_back(std::make_unique<Ahead>(*this));
    } catch (const std::system_error&) {
        // No thread can be started now (the system's limit of them): the
        // print's own thread decodes the rest.
        m_noMoreThreads = true;
        return nullptr;
    }
    return m_ahead.back().get();
}

void PictureStore::startAhead(Ahead& ahead, int stored, const QByteArray& bytes, bool judge, qint64 room) {
    const Stored& s = m_stored[size_t(stored)];
    m_aheadBytes += room;
    PictureBatch::Scope open(m_batch);
    ahead.start(Ahead::Job{stored, s.column, bytes, s.key, judge, room}, open.batch());
}

void PictureStore::takeAhead(Take how, bool wait) {
    for (;;) {
        // The one asked first (the lowest number) first.
        Ahead* first = nullptr;
        for (const auto& a : m_ahead) {
            const int asked = a->stored();
            if (asked >= 0 && (wait || a->done()) && (!first || asked < first->stored()))
                first = a.get();
        }
        if (!first)
            return;
        take(*first, how);
    }
}

QImage PictureStore::take(Ahead& ahead, Take how) {
    const std::unique_ptr<Ahead::Done> done = ahead.take();
    m_aheadBytes -= done->room;
    Stored& s = m_stored[size_t(done->stored)];
    if (!done->deferred.isEmpty()) {
        PictureBatch::Scope open(m_batch);
        open.batch().about(s.column, s.key);
        done->image = done->judge ? decodeForBox(done->deferred, QSize(kJudgedSide, kJudgedSide),
                                                 BoxFit::KeepShape, &done->decodedSize)
                                  : decodeFor(s.column, done->deferred, &done->decodedSize, s.key);
    }
    {
        // Told to the batch this drawing counts against, as a picture decoded here would be.
        PictureBatch::Scope open(m_batch);
        done->batch.addTo(open.batch());
    }
    if (done->decodedSize.isValid())
        s.decodedSize = done->decodedSize;
    if (done->image.isNull()) {
        notShown(done->stored);
        return {};
    }
    if (done->judge)
        return done->image; // judged small: nothing of it is kept
    // Kept as a copy made here: the memory of the pictures kept is then reused
    // from one heap, as the kept ones give way, rather than held in several
    // (the C library keeps a heap for each thread that allocates).
    const QImage image = done->image.copy();
    if (!keep(done->stored, image, how == Take::Drawn) && how == Take::Read)
        m_keptFull = true;
    return image;
}

void PictureStore::decodeAhead(int after) {
    // Those passed over (a preview shown out of turn) free their threads once
    // done: what became of them is still told, and they are kept while there
    // is room.
    for (const auto& a : m_ahead) {
        const int asked = a->stored();
        if (asked >= 0 && asked <= after && a->done())
            take(*a, Take::Passed);
    }
    // The next pictures of its column, as many as there are threads: only
    // those drawn soon take room from the ones drawn already. They are looked
    // for a little way on (a logo has none).
    constexpr size_t kLookedFor = 64;
    const QString& column = m_stored[size_t(after)].column;
    const size_t end = std::min(m_stored.size(), size_t(after) + 1 + kLookedFor);
    int next = 0;
    for (size_t n = size_t(after) + 1; n < end && next < kThreadsAhead; ++n) {
        const Stored& s = m_stored[n];
        if (s.column != column)
            continue;
        ++next;
        if (!s.shown || m_kept.contains(int(n)) || aheadWith(int(n)))
            continue;
        Ahead* free = freeAhead();
        const qint64 room = boxBytes(s.column, s.decodedSize);
        if (!free || !makeRoom(room, Room::DrawnGiveWay))
            return;
        QByteArray bytes = s.bytes;
        if (s.query >= 0) {
            try {
                bytes = readAgain(s);
            } catch (const ReportError&) {
                return; // told when its page is drawn and it is read again there
            }
        }
        startAhead(*free, int(n), bytes, false, room);
    }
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
    // The first picture is decoded here, by this thread's decoder, which a
    // print of one picture (a receipt's logo) finds already started; the
    // threads ahead start with a second.
    bool first = true;
    QHash<QByteArray, int> sameBytes; // the stored picture of each digest read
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
            // Keys whose pictures hold the same bytes share one stored
            // picture: it is decoded once, however many rows show it.
            const QByteArray digest = bytes.isEmpty() ? QByteArray() : PictureBatch::digestOf(bytes);
            if (const auto same = sameBytes.constFind(digest); same != sameBytes.cend()) {
                keyed.pictures.insert(text, *same);
                continue;
            }
            // Only the picture's size and the key to read it again by stay;
            // its bytes go with this turn.
            const int stored = add(Stored{column, query, key, {}, {}}, bytes, !first);
            keyed.pictures.insert(text, stored);
            if (stored >= 0)
                sameBytes.insert(digest, stored);
            first = false;
        }
    }
    // Every picture read is known before the print goes on.
    takeAhead(Take::Read, true);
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
