#pragma once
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

// The stored bytes of a slot: as many bytes from the start of the image column
// as the length column gives; empty when the length is null or below 1.
QByteArray storedPicture(const QVariant& bytes, const QVariant& length);

// Decodes picture bytes (bitmap, icon, JPEG, GIF, PNG ...); a null image when
// they are not a picture.
QImage decodePicture(const QByteArray& bytes);

// Reads a file chosen for a slot and checks that it holds a picture. On a
// refusal `error` holds the message to show: the path followed by
// " empty or not found." for a missing or empty file, or a plain refusal for a
// file that is not a picture.
std::optional<QByteArray> readPictureFile(const QString& path, QString* error);

// The filter of the file dialog that chooses pictures.
QString pictureFileFilter();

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
