#pragma once
#include "platform/picture/PictureOutcome.h"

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

// The largest picture file taken: 5 MB. A larger file is refused before any
// of it is read (its size is asked of the file system), so a photograph with
// hundreds of megabytes behind it never reaches memory or the database.
constexpr qint64 kPictureFileLimit = 5 * 1024 * 1024;

// What decoding one picture may cost, whatever its file's headers claim. A
// picture is asked for its format and size first and judged by what decoding
// it really takes: one that would take more is refused as too large to take,
// never decoded, and a stored one is not shown.
//
// The most memory one buffer of a decoding may take: 64 MB. The image reader
// is held to it too (its allocation limit), so a header that lies about the
// picture is stopped there as well.
constexpr int kPictureDecodeLimitMB = 64;
// A JPEG coded in one scan is scaled down while it is decoded, block by
// block: it may have up to 150 million pixels (12,000 x 12,500) and takes
// little memory and time at any of them.
constexpr qint64 kPicturePixelLimit = 150'000'000;
// An 8-bit PNG in colour or with transparency, not interlaced, is scaled down
// row by row as it is read; every pixel of it is still unpacked, so it may
// have at most 50 million pixels (7,000 x 7,000 takes about half a second).
constexpr qint64 kPngPixelLimit = 50'000'000;
// A progressive JPEG keeps every coefficient of the picture until its last
// scan, beside the picture being decoded: they may take at most 48 MB (16
// million pixels in the usual colour layout, 8 million with full colour
// detail, 25 million grey).
constexpr int kJpegCoefficientLimitMB = 48;
//
// Every other picture (GIF, bitmap, icon, and a PNG that is interlaced, grey,
// with a palette or of 16 bits a channel) is decoded whole before it is scaled
// down: at most 12 million pixels, 4 million at 16 bits a channel (eight bytes
// a pixel, then once more scaled, then at 8 bits).
constexpr qint64 kWholePixelLimit = 12'000'000;
constexpr qint64 kWholeDeepPixelLimit = 4'000'000;
//
// What decoding a picture costs the decoder's processor, as its headers tell
// it (pictures::Plan::costMs): the coefficients its scans pass over and its
// coded bytes for a JPEG, the bytes its rows inflate to for a PNG, its pixels
// and coded bytes for the others. A picture of more than 700 ms is refused as
// too large to take: what is taken decodes well within the decoder's bound of
// two seconds (below) on a busy machine, so it is shown on every print.
constexpr qint64 kTakenCostMs = 700;
// A camera's photograph of 24 megapixels costs at most about 400 ms; a picture
// of more is costly, and a print stops decoding such pictures once its failed
// ones have spent their budget (PictureBatch.h).
constexpr qint64 kCheapCostMs = 400;
// Taking, showing or printing one picture thus peaks below 100 MB of memory:
// the one buffer above and the picture as shown. The limits above are the
// fast first refusal, by the headers alone; the decoding itself is done in
// the picture decoder process (PictureProcess.h), which the operating system
// holds to this bound and to two seconds of processor time, whatever the
// bytes are: a picture that meets either there is one that cannot be read.
constexpr int kPictureDecodePeakMB = 100;
// The longest side a picture is decoded to for showing and printing; larger
// pictures are scaled down on reading (their stored bytes stay as they are).
constexpr int kDecodedSideLimit = 2048;

// Decodes picture bytes (bitmap, icon, JPEG, GIF, PNG ...), the format read
// from the bytes themselves, at most kDecodedSideLimit on its longest side and
// at 8 bits a channel; a null image when they are not a picture, are above
// kPictureFileLimit, are not whole, or cannot be decoded within the limits
// above. Stored bytes are judged as a chosen file is.
QImage decodePicture(const QByteArray& bytes);
// The same, decoded to fit `box` (never enlarged): what a box of that size
// shows, so a large picture is never held larger than it is shown.
QImage decodePicture(const QByteArray& bytes, const QSize& box);
// The same, with what became of the picture: decoded, damaged (refused unseen
// too, once its batch has spent its failure budget on others, when its
// headers show it costly), or not decoded because the decoder stopped on it,
// the batch's decoder failed by itself (PictureBatch.h) or the installation's
// decoder is missing or broken. The picture counts against the batch open in
// this thread, if any; one its batch has given up on is not asked.
DecodedPicture decodePictureResult(const QByteArray& bytes, const QSize& box = {});

// What a chosen picture file holds.
struct PictureFile {
    enum class Status {
        Ok,            // bytes hold a whole picture
        Empty,         // no such file, or an empty one
        TooLarge,      // above kPictureFileLimit: not read
        TooManyPixels, // a picture that cannot be decoded within the limits: not decoded
        Cut,           // a picture whose file ends before the picture does, or a damaged one
        NotPicture,    // the bytes are no picture this program reads
        Unreadable,    // the file exists but cannot be read
        NotDecoded     // the decoder stopped answering, or the installation's is missing or broken
    };
    Status status = Status::Empty;
    QByteArray bytes; // the file's bytes, when Ok
    qint64 fileSize = 0;
    QSize pixels;    // as the picture's header gives them, when known
    QImage image;    // the picture decoded for showing, when Ok
    QString message; // what to tell the user, for every status but Ok
};

// Reads a file chosen as a picture, checks that it holds a whole one and
// decodes it once for showing. Messages: the path followed by " empty or not
// found." for a missing or empty file; "<name> is <size>; a picture file may
// be at most 5 MB."; "<name> is too large to take: <w> x <h> pixels; a PNG
// picture of this kind may have at most 12 million pixels." (the limit of its
// kind, above) for one that cannot be decoded within the limits; "<name> is
// cut short or damaged: ..." for a file that ends inside the picture or whose
// picture cannot be read; "<name> is not a picture." otherwise. A picture
// the decoder could not be asked about is never called damaged: "<name>
// could not be read now: ..." when the decoder stopped answering, and the
// installation's fault in its own words when the decoder is missing or broken.
PictureFile checkPictureFile(const QString& path);

// The same as bytes: the file's bytes, or nothing with the message in `error`.
std::optional<QByteArray> readPictureFile(const QString& path, QString* error);

// A file size for a message: "300.0 MB", "812 KB", "96 bytes".
QString fileSizeText(qint64 bytes);

} // namespace telvo
