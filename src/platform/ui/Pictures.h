#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

namespace telvo::ui {

// Pictures kept in the database: the bytes of an image file in its own format
// in a blob column, beside a length column. They are decoded in memory; no
// work files are written.

// The stored bytes: as many bytes from the start of the image column as the
// length column gives; empty when the length is null or below 1.
QByteArray storedPicture(const QVariant& bytes, const QVariant& length);
// The stored picture as the cell a report prints: null when there is none.
QVariant pictureCell(const QVariant& bytes, const QVariant& length);

// Decodes picture bytes (bitmap, icon, JPEG, GIF, PNG ...), the format read
// from the bytes themselves; a null image when they are not a picture.
QImage decodePicture(const QByteArray& bytes);

// Reads a file chosen as a picture and checks that it holds one. On a refusal
// `error` holds the message to show: the path followed by " empty or not
// found." for a missing or empty file, or a plain refusal for a file that is
// not a picture.
std::optional<QByteArray> readPictureFile(const QString& path, QString* error);

// The filter of the file dialog that chooses pictures.
QString pictureFileFilter();

// The picture shown where a record has none (a resource of the program).
QImage noImagePicture();

} // namespace telvo::ui
