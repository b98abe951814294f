#include "platform/core/PictureFiles.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cstring>

namespace telvo {

QByteArray storedPicture(const QVariant& bytes, const QVariant& length) {
    if (length.isNull() || bytes.isNull())
        return {};
    const qint64 n = length.toLongLong();
    if (n < 1)
        return {};
    const QByteArray all = bytes.toByteArray();
    return all.left(int(std::min<qint64>(n, all.size())));
}

QVariant pictureCell(const QVariant& bytes, const QVariant& length) {
    const QByteArray picture = storedPicture(bytes, length);
    return picture.isEmpty() ? QVariant() : QVariant(picture);
}

namespace {

quint32 be32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}
quint32 le32(const uchar* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
quint16 le16(const uchar* p) {
    return quint16(p[0] | (p[1] << 8));
}

// A JPEG is whole when its segments, walked from the start, reach the end
// marker: a file cut anywhere before it is not (the decoder would fill the
// missing part with grey and say nothing). Segments carry their lengths, so a
// thumbnail inside the header is passed over and bytes after the end are not
// looked at.
bool jpegWhole(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return false;
    qsizetype i = 2;
    while (i < n) {
        while (i < n && d[i] != 0xFF) // stray bytes before a marker, as decoders allow
            ++i;
        while (i < n && d[i] == 0xFF) // fill bytes
            ++i;
        if (i >= n)
            return false;
        const uchar marker = d[i++];
        if (marker == 0xD9)
            return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (i + 1 >= n)
            return false;
        const qsizetype length = (qsizetype(d[i]) << 8) | d[i + 1];
        if (length < 2)
            return false;
        i += length;
        if (marker != 0xDA)
            continue;
        // The coded data of a scan runs to the next marker: 0xFF followed by
        // anything but a stuffed 0x00, a restart marker or another fill byte.
        while (true) {
            if (i + 1 >= n)
                return false;
            if (d[i] == 0xFF && d[i + 1] != 0x00 && d[i + 1] != 0xFF &&
                !(d[i + 1] >= 0xD0 && d[i + 1] <= 0xD7))
                break;
            ++i;
        }
    }
    return false;
}

// A PNG is whole when its chunks, walked from the signature, reach IEND.
bool pngWhole(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 8;
    while (i + 8 <= n) {
        const qsizetype length = be32(d + i);
        if (std::memcmp(d + i + 4, "IEND", 4) == 0)
            return true;
        i += 12 + length;
    }
    return false;
}

// An uncompressed bitmap is whole when its rows all fit in the file.
bool bmpWhole(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 26)
        return false;
    const qint64 offset = le32(d + 10);
    const quint32 header = le32(d + 14);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    if (header == 12) {
        width = le16(d + 18);
        height = le16(d + 20);
        bits = n >= 26 ? le16(d + 24) : 0;
    } else if (header >= 40 && n >= 34) {
        width = qint32(le32(d + 18));
        height = qint32(le32(d + 22));
        bits = le16(d + 28);
        compression = le32(d + 30);
    } else {
        return true; // a header this program does not measure: the decoder decides
    }
    if (compression != 0 && compression != 3)
        return true; // run-length coded rows have no fixed size
    const qint64 row = ((bits * std::abs(width) + 31) / 32) * 4;
    return n >= offset + row * std::abs(height);
}

// Whether the bytes of a picture of `format` reach the picture's end.
bool pictureWhole(const QByteArray& format, const QByteArray& bytes) {
    if (format == "jpeg" || format == "jpg")
        return jpegWhole(bytes);
    if (format == "png")
        return pngWhole(bytes);
    if (format == "bmp")
        return bmpWhole(bytes);
    return true;
}

// JPEG and PNG pictures are scaled down while they are decoded, row by row,
// so their size costs little memory; the other formats are decoded whole
// first, within the image reader's allocation limit (four bytes a pixel).
qint64 pixelLimitFor(const QByteArray& format) {
    if (format == "jpeg" || format == "jpg" || format == "png")
        return kPicturePixelLimit;
    return qint64(QImageReader::allocationLimit()) * 1024 * 1024 / 4;
}

// The size to decode a picture of `pixels` to: itself, or scaled down to fit
// kDecodedSideLimit on its longest side.
QSize decodedSize(const QSize& pixels) {
    if (!pixels.isValid() || (pixels.width() <= kDecodedSideLimit && pixels.height() <= kDecodedSideLimit))
        return {};
    return pixels.scaled(kDecodedSideLimit, kDecodedSideLimit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

struct Decoded {
    QByteArray format; // empty when the bytes are no picture
    QSize pixels;
    bool tooManyPixels = false;
    QImage image;
};

Decoded decode(const QByteArray& bytes) {
    Decoded out;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    // The format is read from the bytes, never from a file name.
    QImageReader reader(&buf);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return out;
    out.format = reader.format().toLower();
    out.pixels = reader.size();
    if (out.pixels.isValid() &&
        qint64(out.pixels.width()) * out.pixels.height() > pixelLimitFor(out.format)) {
        out.tooManyPixels = true;
        return out;
    }
    const QSize scaled = decodedSize(out.pixels);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    out.image = reader.read();
    return out;
}

QString millions(qint64 pixels) {
    return QStringLiteral("%1 million").arg(pixels / 1'000'000);
}

} // namespace

QImage decodePicture(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    return decode(bytes).image;
}

QString fileSizeText(qint64 bytes) {
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

PictureFile checkPictureFile(const QString& path) {
    PictureFile out;
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    auto refuse = [&out](PictureFile::Status status, const QString& message) {
        out.status = status;
        out.bytes.clear();
        out.message = message;
        return out;
    };
    auto tooLarge = [&] {
        return refuse(PictureFile::Status::TooLarge,
                      QStringLiteral("%1 is %2; a picture file may be at most %3.")
                          .arg(name, fileSizeText(out.fileSize),
                               QStringLiteral("%1 MB").arg(kPictureFileLimit / (1024 * 1024))));
    };
    if (!info.exists() || !info.isFile() || info.size() == 0)
        return refuse(PictureFile::Status::Empty, path + QStringLiteral(" empty or not found."));
    // The size is asked of the file system first: a file above the limit is never read.
    out.fileSize = info.size();
    if (out.fileSize > kPictureFileLimit)
        return tooLarge();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(PictureFile::Status::Unreadable,
                      QStringLiteral("%1 cannot be read: %2").arg(name, f.errorString()));
    // At most one byte past the limit, should the file have grown meanwhile.
    out.bytes = f.read(kPictureFileLimit + 1);
    if (out.bytes.size() > kPictureFileLimit) {
        out.fileSize = std::max<qint64>(out.fileSize, f.size());
        return tooLarge();
    }
    if (out.bytes.isEmpty())
        return refuse(PictureFile::Status::Empty, path + QStringLiteral(" empty or not found."));
    const Decoded d = decode(out.bytes);
    out.pixels = d.pixels;
    if (d.format.isEmpty())
        return refuse(PictureFile::Status::NotPicture, QStringLiteral("%1 is not a picture.").arg(name));
    if (d.tooManyPixels)
        return refuse(PictureFile::Status::TooManyPixels,
                      QStringLiteral("%1 is too large to take: %2 x %3 pixels; a picture may have at most "
                                     "%4 pixels.")
                          .arg(name)
                          .arg(d.pixels.width())
                          .arg(d.pixels.height())
                          .arg(millions(pixelLimitFor(d.format))));
    if (!pictureWhole(d.format, out.bytes) || d.image.isNull())
        return refuse(
            PictureFile::Status::Cut,
            QStringLiteral("%1 is cut short or damaged: the picture in it cannot be read whole.").arg(name));
    out.status = PictureFile::Status::Ok;
    return out;
}

std::optional<QByteArray> readPictureFile(const QString& path, QString* error) {
    PictureFile f = checkPictureFile(path);
    if (f.status != PictureFile::Status::Ok) {
        if (error)
            *error = f.message;
        return std::nullopt;
    }
    return std::move(f.bytes);
}

} // namespace telvo
