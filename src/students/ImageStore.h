#pragma once
#include "platform/picture/PictureFiles.h"
#include "platform/db/Db.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace telvo::students {

// The pictures of a student in STUDENT_IMG: one row per student, eight slots,
// each the bytes of an image file in its own format and the file's length.
// Pictures are decoded in memory; nothing is written to work files.
constexpr int kImageSlots = 8;

struct StudentImages {
    qint64 imgId = 0;
    // Slot N at index N-1; an empty array is an empty slot.
    std::array<QByteArray, kImageSlots> pictures;
};

class ImageStore {
public:
    explicit ImageStore(db::Db& db = db::Db::main()) : m_db(db) {}

    // The student's first picture row (lowest IMG_ID); nothing when it has none.
    std::optional<StudentImages> load(qint64 studentId) const;

    // Stores the chosen pictures (slot number 1 to 8 -> bytes) in the student's
    // first row, adding the row (next IMG_ID) when the student has none; slots
    // not chosen keep what they hold. Stamps the row. One transaction; returns
    // the row's IMG_ID. Throws db::DbError.
    qint64 save(qint64 studentId, const QMap<int, QByteArray>& chosen);

private:
    db::Db& m_db;
};

} // namespace telvo::students
