#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>
#include <optional>

namespace telvo {

// Pictures kept in the database: the bytes of an image file in its own format
// in a blob column, beside a length column. They are decoded in memory; no
// work files are written.

// The stored bytes: as many bytes from the start of the image column as the
// length column gives; empty when the length is null or below 1.
QByteArray storedPicture(const QVariant& bytes, const QVariant& length);
// The stored picture as the cell a report prints: null when there is none.
QVariant pictureCell(const QVariant& bytes, const QVariant& length);

// The largest picture file taken: 5 MB. A larger file is refused before any
// of it is read (its size is asked of the file system), so a photograph with
// hundreds of megabytes behind it never reaches memory or the database.
constexpr qint64 kPictureFileLimit = 5 * 1024 * 1024;
// The most pixels a picture may have: 150 million (12,000 x 12,500), above
// any camera's photograph. Pictures up to it are decoded scaled down while
// they are read, so a 7,000 x 7,000 photograph takes little memory; a larger
// one is refused as too large, never decoded.
constexpr qint64 kPicturePixelLimit = 150'000'000;
// The longest side a picture is decoded to for showing and printing; larger
// pictures are scaled down on reading (their stored bytes stay as they are).
constexpr int kDecodedSideLimit = 2048;

// Decodes picture bytes (bitmap, icon, JPEG, GIF, PNG ...), the format read
// from the bytes themselves, at most kDecodedSideLimit on its longest side; a
// null image when they are not a picture or have more than kPicturePixelLimit pixels.
QImage decodePicture(const QByteArray& bytes);

// What a chosen picture file holds.
struct PictureFile {
    enum class Status {
        Ok,            // bytes hold a whole picture
        Empty,         // no such file, or an empty one
        TooLarge,      // above kPictureFileLimit: not read
        TooManyPixels, // a picture above kPicturePixelLimit: not decoded
        Cut,           // a picture whose file ends before the picture does
        NotPicture,    // the bytes are no picture this program reads
        Unreadable     // the file exists but cannot be read
    };
    Status status = Status::Empty;
    QByteArray bytes; // the file's bytes, when Ok
    qint64 fileSize = 0;
    QSize pixels;    // as the picture's header gives them, when known
    QString message; // what to tell the user, for every status but Ok
};

// Reads a file chosen as a picture and checks that it holds a whole one.
// Messages: the path followed by " empty or not found." for a missing or
// empty file; "<name> is <size>; a picture file may be at most 5 MB."; the
// picture's pixels beside the limit for one too large to decode; "<name> is
// cut short: ..." for a file that ends inside the picture; "<name> is not a
// picture." otherwise.
PictureFile checkPictureFile(const QString& path);

// The same as bytes: the file's bytes, or nothing with the message in `error`.
std::optional<QByteArray> readPictureFile(const QString& path, QString* error);

// A file size for a message: "300.0 MB", "812 KB", "96 bytes".
QString fileSizeText(qint64 bytes);

} // namespace telvo
