#include "platform/core/PictureFiles.h"

#include "platform/core/PictureLayout.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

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

namespace {

constexpr qint64 kCoefficientBytes = qint64(kJpegCoefficientLimitMB) * 1024 * 1024;

qint64 area(const QSize& s) {
    return s.isValid() ? qint64(s.width()) * s.height() : 0;
}

// How a picture is decoded, and whether that stays within the limits.
struct Plan {
    bool picture = false; // the bytes are a picture this program reads
    QByteArray format;    // the reader to decode with; empty: the image reader decides by content
    QSize decoded;        // the size the reader decodes to before scaling, when known
    QSize judged;         // the size the picture is judged by and named with
    qint64 pixelLimit = 0;
    bool within = true; // decodable within the limits
    bool whole = true;  // the file holds all of the picture
};

// Decoded whole, then scaled down: the picture at its own depth and, for the
// scaling, once more at four bytes a pixel (eight at 16 bits a channel).
void decodedWhole(Plan& p, bool deep) {
    p.pixelLimit = deep ? kWholeDeepPixelLimit : kWholePixelLimit;
    p.within = area(p.judged) <= p.pixelLimit;
}

bool deepFormat(QImage::Format f) {
    return f == QImage::Format_Grayscale16 || QImage::toPixelFormat(f).bitsPerPixel() >= 64;
}

Plan jpegPlan(const QByteArray& bytes) {
    Plan p;
    p.picture = true;
    p.format = QByteArrayLiteral("jpeg");
    const pictures::JpegLayout j = pictures::readJpeg(bytes).value_or(pictures::JpegLayout{});
    p.decoded = p.judged = j.pixels;
    p.whole = j.whole;
    if (j.severalScans) {
        // Judged by its real cost, whatever it is scaled to.
        p.within = j.coefficientBytes <= kCoefficientBytes;
        p.pixelLimit = j.coefficientBytes > 0 ? area(j.pixels) * kCoefficientBytes / j.coefficientBytes : 0;
    } else {
        p.pixelLimit = kPicturePixelLimit;
        p.within = area(p.judged) <= p.pixelLimit;
    }
    return p;
}

Plan pngPlan(const QByteArray& bytes) {
    Plan p;
    p.picture = true;
    p.format = QByteArrayLiteral("png");
    const std::optional<pictures::PngLayout> png = pictures::readPng(bytes);
    if (!png) {
        p.whole = false; // the signature without its header
        return p;
    }
    p.decoded = p.judged = png->pixels;
    p.whole = png->whole;
    // The reader scales only these down row by row as it reads them; it
    // decodes every other PNG whole first.
    const bool rowByRow = png->bitDepth == 8 && !png->interlaced &&
                          (png->colourType == 2 || png->colourType == 4 || png->colourType == 6);
    if (rowByRow) {
        p.pixelLimit = kPngPixelLimit;
        p.within = area(p.judged) <= p.pixelLimit;
    } else {
        decodedWhole(p, png->bitDepth == 16);
    }
    return p;
}

Plan gifPlan(const QByteArray& bytes) {
    Plan p;
    p.picture = true;
    p.format = QByteArrayLiteral("gif");
    const pictures::GifLayout g = pictures::readGif(bytes).value_or(pictures::GifLayout{});
    // The reader paints the first image on the picture's area, or on its own
    // when the header gives none; the larger of the two is what it may cost.
    p.decoded = g.screen.isEmpty() ? g.frame : g.screen;
    p.judged = area(g.frame) > area(g.screen) ? g.frame : g.screen;
    p.whole = g.whole;
    decodedWhole(p, false);
    return p;
}

Plan iconPlan(const QByteArray& bytes, const QByteArray& format) {
    Plan p;
    p.picture = true;
    p.format = format;
    const pictures::IconLayout icon = pictures::readIcon(bytes).value_or(pictures::IconLayout{});
    p.decoded = p.judged = icon.pixels;
    p.whole = icon.whole;
    decodedWhole(p, icon.sixteenBit);
    return p;
}

// A picture of any other format, as the image reader's handler of it gives
// its size and depth: decoded whole.
Plan readerPlan(const QByteArray& bytes, const QByteArray& format) {
    Plan p;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf, format);
    reader.setDecideFormatFromContent(format.isEmpty());
    if (!reader.canRead())
        return p;
    p.picture = true;
    p.format = format.isEmpty() ? reader.format().toLower() : format;
    p.decoded = p.judged = reader.size();
    decodedWhole(p, deepFormat(reader.imageFormat()));
    if (p.format == "bmp")
        p.whole = pictures::bmpWhole(bytes);
    return p;
}

Plan planFor(const QByteArray& bytes) {
    const QByteArray format = pictures::formatBySignature(bytes);
    if (format == "jpeg")
        return jpegPlan(bytes);
    if (format == "png")
        return pngPlan(bytes);
    if (format == "gif")
        return gifPlan(bytes);
    if (format == "ico" || format == "cur")
        return iconPlan(bytes, format);
    return readerPlan(bytes, format);
}

// The size to decode a picture of `pixels` to: itself, or scaled down to fit
// kDecodedSideLimit on its longest side.
QSize decodedSize(const QSize& pixels) {
    if (!pixels.isValid() || (pixels.width() <= kDecodedSideLimit && pixels.height() <= kDecodedSideLimit))
        return {};
    return pixels.scaled(kDecodedSideLimit, kDecodedSideLimit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Decodes a picture its plan finds within the limits.
QImage decode(const QByteArray& bytes, const Plan& plan) {
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    // The format is read from the bytes, never from a file name.
    QImageReader reader(&buf, plan.format);
    reader.setDecideFormatFromContent(plan.format.isEmpty());
    // Whatever a header claims, no buffer of the decoding is larger.
    QImageReader::setAllocationLimit(kPictureDecodeLimitMB);
    const QSize scaled = decodedSize(plan.decoded);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image = reader.read();
    // A picture is shown and printed, never edited: 8 bits a channel are kept.
    if (!image.isNull() && deepFormat(image.format()))
        image.convertTo(image.format() == QImage::Format_Grayscale16 ? QImage::Format_Grayscale8
                        : image.hasAlphaChannel()                    ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB32);
    return image;
}

// What a refusal calls a picture of `format`.
QString kindOf(const QByteArray& format) {
    if (format == "jpeg")
        return QStringLiteral("a JPEG picture");
    if (format == "png")
        return QStringLiteral("a PNG picture");
    if (format == "gif")
        return QStringLiteral("a GIF picture");
    if (format == "bmp")
        return QStringLiteral("a bitmap");
    if (format == "ico")
        return QStringLiteral("an icon");
    if (format == "cur")
        return QStringLiteral("a cursor");
    return QStringLiteral("a picture");
}

QString millions(qint64 pixels) {
    return QStringLiteral("%1 million").arg(pixels / 1'000'000);
}

} // namespace

QImage decodePicture(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const Plan plan = planFor(bytes);
    if (!plan.picture || !plan.within)
        return {};
    return decode(bytes, plan);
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
        out.image = QImage();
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
    // Its format and size are asked first: one that cannot be decoded within
    // the limits is refused at once, one cut short before it is decoded.
    const Plan plan = planFor(out.bytes);
    out.pixels = plan.judged;
    if (!plan.picture)
        return refuse(PictureFile::Status::NotPicture, QStringLiteral("%1 is not a picture.").arg(name));
    if (!plan.within)
        return refuse(PictureFile::Status::TooManyPixels,
                      QStringLiteral("%1 is too large to take: %2 x %3 pixels; %4 of this kind may have at "
                                     "most %5 pixels.")
                          .arg(name, QString::number(plan.judged.width()),
                               QString::number(plan.judged.height()), kindOf(plan.format),
                               millions(plan.pixelLimit)));
    auto damaged = [&] {
        return refuse(
            PictureFile::Status::Cut,
            QStringLiteral("%1 is cut short or damaged: the picture in it cannot be read whole.").arg(name));
    };
    if (!plan.whole)
        return damaged();
    out.image = decode(out.bytes, plan);
    if (out.image.isNull())
        return damaged();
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
