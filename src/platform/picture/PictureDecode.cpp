#include "platform/picture/PictureDecode.h"

#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureLayout.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#include <zlib.h>

namespace telvo::pictures {

namespace {

constexpr qint64 kCoefficientBytes = qint64(kJpegCoefficientLimitMB) * 1024 * 1024;

qint64 areaOrZero(const QSize& s) {
    return s.isValid() ? qint64(s.width()) * s.height() : 0;
}

// Decoded whole, then scaled down: the picture at its own depth and, for the
// scaling, once more at four bytes a pixel (eight at 16 bits a channel).
void decodedWhole(Plan& p, bool deep) {
    p.pixelLimit = deep ? kWholeDeepPixelLimit : kWholePixelLimit;
    p.within = areaOrZero(p.judged) <= p.pixelLimit;
}

// What the decoder's processor spends on a picture, in nanoseconds a unit of
// its work, as measured on this program's decoder (Qt's readers over
// libjpeg-turbo and libpng) and taken about one and a half times over. The
// units are what the headers tell: the coefficients a JPEG's scans pass over
// (an arithmetic-coded scan decodes every one of them, even where its data
// has run out, at several steps of its coder a coefficient; a Huffman-coded
// one passes over those of its runs), the coded bytes, the bytes a PNG's rows
// inflate to (twice: the decoder's own bound on them, then the reader), and
// the pixels the reader writes.
constexpr double kNsArithmeticVisit = 5;
constexpr double kNsHuffmanVisit = 0.3;
constexpr double kNsCodedByte = 45;
constexpr double kNsPngRowByte = 1.5;
constexpr double kNsPngCodedByte = 20;
constexpr double kNsPixelWritten = 6;
constexpr double kNsPixelWhole = 28; // decoded whole (interlaced, deep), then scaled down
constexpr double kNsBitmapByte = 2;  // read as it is
constexpr double kNsInflatedByte = 0.5;
// A JPEG decoded to fit kDecodedSideLimit is scaled while it is decoded: the
// reader writes at most twice that a side.
constexpr qint64 kJpegPixelsWritten = qint64(2 * kDecodedSideLimit) * (2 * kDecodedSideLimit);

// The plan's cost, and whether it is affordable: one that would come near
// the decoder's bound is too large to take, and named so with the pixels a
// picture of its kind (of as many scans, as much data a pixel) may have.
void costed(Plan& p, double ns) {
    p.costMs = qint64(std::ceil(std::min(ns, 1e15) / 1e6));
    p.costly = p.costMs > kCheapCostMs;
    if (p.costMs > kTakenCostMs) {
        p.affordable = false;
        // A header may claim 2^62 pixels: the share is taken in floating point.
        const qint64 pixels = areaOrZero(p.judged);
        const qint64 share = qint64(double(pixels) * double(kTakenCostMs) / double(p.costMs));
        p.pixelLimit = std::min(p.pixelLimit > 0 ? p.pixelLimit : pixels, share);
    }
}

bool deepFormat(QImage::Format f) {
    if (f == QImage::Format_Invalid)
        return false; // a reader that could not read the header gives no format
    return f == QImage::Format_Grayscale16 || QImage::toPixelFormat(f).bitsPerPixel() >= 64;
}

Plan jpegPlan(const QByteArray& bytes) {
    Plan p;
    p.picture = true;
    p.format = QByteArrayLiteral("jpeg");
    const JpegLayout j = readJpeg(bytes).value_or(JpegLayout{});
    p.decoded = p.judged = j.pixels;
    p.whole = j.whole;
    if (j.severalScans) {
        // Judged by its real cost, whatever it is scaled to.
        p.within = j.coefficientBytes <= kCoefficientBytes;
        p.pixelLimit =
            j.coefficientBytes > 0 ? areaOrZero(j.pixels) * kCoefficientBytes / j.coefficientBytes : 0;
    } else {
        p.pixelLimit = kPicturePixelLimit;
        p.within = areaOrZero(p.judged) <= p.pixelLimit;
    }
    costed(p, double(j.coefficientVisits) * (j.arithmetic ? kNsArithmeticVisit : kNsHuffmanVisit) +
                  double(j.dataBytes) * kNsCodedByte +
                  double(std::min(areaOrZero(j.pixels), kJpegPixelsWritten)) * kNsPixelWritten);
    return p;
}

Plan pngPlan(const QByteArray& bytes) {
    Plan p;
    p.picture = true;
    p.format = QByteArrayLiteral("png");
    const std::optional<PngLayout> png = readPng(bytes);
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
        p.within = areaOrZero(p.judged) <= p.pixelLimit;
    } else {
        decodedWhole(p, png->bitDepth == 16);
    }
    costed(p, double(png->rowBytes) * kNsPngRowByte + double(png->dataBytes) * kNsPngCodedByte +
                  double(areaOrZero(p.judged)) * (rowByRow ? kNsPixelWritten : kNsPixelWhole));
    return p;
}

Plan gifPlan(const QByteArray& bytes) {
    Plan p;
    p.picture = true;
    p.format = QByteArrayLiteral("gif");
    const GifLayout g = readGif(bytes).value_or(GifLayout{});
    // The reader paints the first image on the picture's area, or on its own
    // when the header gives none; the larger of the two is what it may cost.
    p.decoded = g.screen.isEmpty() ? g.frame : g.screen;
    p.judged = areaOrZero(g.frame) > areaOrZero(g.screen) ? g.frame : g.screen;
    p.whole = g.whole;
    decodedWhole(p, false);
    costed(p, double(areaOrZero(p.judged)) * kNsPixelWhole + double(g.dataBytes) * kNsCodedByte);
    return p;
}

Plan iconPlan(const QByteArray& bytes, const QByteArray& format) {
    Plan p;
    p.picture = true;
    p.format = format;
    const IconLayout icon = readIcon(bytes).value_or(IconLayout{});
    p.decoded = p.judged = icon.pixels;
    p.whole = icon.whole;
    decodedWhole(p, icon.sixteenBit);
    // An embedded PNG is inflated to the end of its data, which the decoder
    // does not bound here as it does a PNG's own: at most a thousand and
    // thirty-two bytes a byte.
    costed(p, double(areaOrZero(p.judged)) * kNsPixelWhole + double(bytes.size()) * kNsCodedByte +
                  double(icon.pngDataBytes) * 1032 * kNsInflatedByte);
    return p;
}

// A picture of any other format, as the image reader's handler of it gives
// its size and depth: decoded whole.
Plan readerPlanOf(const QByteArray& bytes, const QByteArray& format) {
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
        p.whole = bmpWhole(bytes);
    return p;
}

} // namespace

Plan readerPlan(const QByteArray& bytes) {
    return readerPlanOf(bytes, formatBySignature(bytes));
}

Plan planFor(const QByteArray& bytes, ReaderJudge other) {
    const QByteArray format = formatBySignature(bytes);
    if (format == "jpeg")
        return jpegPlan(bytes);
    if (format == "png")
        return pngPlan(bytes);
    if (format == "gif")
        return gifPlan(bytes);
    if (format == "ico" || format == "cur")
        return iconPlan(bytes, format);
    if (!other)
        return {};
    // A bitmap or another format, decoded whole: its pixels and its bytes.
    Plan p = other(bytes);
    if (p.picture)
        costed(p, double(areaOrZero(p.judged)) * kNsPixelWhole +
                      double(bytes.size()) * (p.format == "bmp" ? kNsBitmapByte : kNsCodedByte));
    return p;
}

QByteArray withoutPngText(const QByteArray& bytes) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 8 || std::memcmp(bytes.constData(), signature, 8) != 0)
        return bytes;
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    auto isText = [](const uchar* type) {
        return std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 ||
               std::memcmp(type, "iTXt", 4) == 0;
    };
    bool anyText = false;
    for (qsizetype i = 8; i + 8 <= n;) {
        const qint64 length = (qint64(d[i]) << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3];
        anyText = anyText || isText(d + i + 4);
        i += 12 + length;
    }
    if (!anyText)
        return bytes;
    QByteArray out;
    out.reserve(n);
    out.append(bytes.constData(), 8);
    qsizetype i = 8;
    while (i + 8 <= n) {
        const qint64 length = (qint64(d[i]) << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3];
        const qint64 end = std::min<qint64>(n, i + 12 + length);
        if (!isText(d + i + 4))
            out.append(bytes.constData() + i, qsizetype(end - i));
        i = qsizetype(end);
    }
    if (i < n) // a few bytes after the last chunk: as they were
        out.append(bytes.constData() + i, n - i);
    return out;
}

namespace {

// The size to decode a picture of `pixels` to: itself, or scaled down to fit
// kDecodedSideLimit on its longest side and `box` when that is valid.
QSize decodedSize(const QSize& pixels, const QSize& box) {
    if (!pixels.isValid() || pixels.isEmpty())
        return {};
    QSize bound(kDecodedSideLimit, kDecodedSideLimit);
    if (box.isValid() && !box.isEmpty())
        bound = bound.boundedTo(box);
    if (pixels.width() <= bound.width() && pixels.height() <= bound.height())
        return {};
    return pixels.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

// Whether a PNG's image data inflates to no more than its rows: inflated
// here, into a buffer of its own, until the data ends, fails, or passes the
// rows' bytes (and a little more, for an encoder's slack). The reader
// inflates all of the data, whatever the rows need, and data made to inflate
// a thousand times over would cost it seconds; here it costs at most what the
// rows do, about a fifth of the reader's own decoding of them.
bool pngDataFitsRows(const QByteArray& bytes) {
    const std::optional<PngLayout> png = readPng(bytes);
    if (!png)
        return true; // the reader refuses it at once
    const qint64 most = png->rowBytes + 64 * 1024;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    std::vector<Bytef> out(1024 * 1024); // in smaller pieces zlib's copies to its window cost more
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    bool fits = true, ended = false;
    for (qsizetype i = 8; i + 8 <= n && fits && !ended;) {
        const qint64 length = (qint64(d[i]) << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3];
        const bool data = std::memcmp(d + i + 4, "IDAT", 4) == 0;
        const qint64 start = i + 8, end = std::min<qint64>(n, start + length);
        i = qsizetype(std::min<qint64>(n, start + length + 4));
        if (!data)
            continue;
        z.next_in = const_cast<Bytef*>(d + start);
        z.avail_in = uInt(end - start);
        while (z.avail_in > 0 && fits && !ended) {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            const int r = inflate(&z, Z_NO_FLUSH);
            ended = r != Z_OK; // the stream's end, or data the reader refuses too
            fits = qint64(z.total_out) <= most;
        }
    }
    inflateEnd(&z);
    return fits;
}

// Whether a GIF's first image decodes to no more pixels than it has (and a
// string of the coder's more, for an encoder's slack): its codes are followed
// here without writing a pixel, by the length each stands for, until they
// end, fail, or pass its pixels. The reader writes out every string a code
// stands for, up to 4,096 pixels a code past the image's end, so that a few
// hundred kilobytes of codes would cost it seconds; here a code costs a step.
bool gifCodesFitImage(const QByteArray& bytes) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < 13)
        return true; // the reader refuses it at once
    qsizetype i = 13;
    if (d[10] & 0x80)
        i += 3 * (2 << (d[10] & 7));
    auto skipBlocks = [&] {
        while (i < n) {
            const int length = d[i++];
            if (length == 0)
                return true;
            i += length;
        }
        return false;
    };
    while (i < n && d[i] == 0x21) { // extensions before the image
        i += 2;
        if (!skipBlocks())
            return true;
    }
    if (i + 10 > n || d[i] != 0x2C)
        return true;
    const qint64 pixels = qint64(d[i + 5] | (d[i + 6] << 8)) * (d[i + 7] | (d[i + 8] << 8));
    const uchar flags = d[i + 9];
    i += 10;
    if (flags & 0x80)
        i += 3 * (2 << (flags & 7));
    if (i >= n)
        return true;
    const int minimum = d[i++];
    if (minimum < 1 || minimum > 11)
        return true; // the reader refuses such a code size
    const int clear = 1 << minimum, end = clear + 1;
    const qint64 most = pixels + 4096;
    std::vector<quint16> length(4096, 1);
    int next = clear + 2, width = minimum + 1, previous = -1;
    qint64 written = 0;
    quint32 held = 0;
    int bits = 0;
    while (i < n) {
        const int block = d[i++];
        if (block == 0)
            return true;
        for (const qsizetype stop = std::min<qsizetype>(n, i + block); i < stop; ++i) {
            held |= quint32(d[i]) << bits;
            bits += 8;
            while (bits >= width) {
                const int code = int(held & ((1u << width) - 1));
                held >>= width;
                bits -= width;
                if (code == clear) {
                    next = clear + 2;
                    width = minimum + 1;
                    previous = -1;
                    continue;
                }
                if (code == end || code > next || (previous < 0 && code >= clear))
                    return true; // the end, or codes the reader stops at
                qint64 out = length[size_t(code)];
                if (previous >= 0) {
                    const int grown = std::min(4095, int(length[size_t(previous)]) + 1);
                    if (code == next)
                        out = grown;
                    if (next < 4096) {
                        length[size_t(next)] = quint16(grown);
                        if (++next == (1 << width) && width < 12)
                            ++width;
                    }
                }
                written += out;
                if (written > most)
                    return false;
                previous = code;
            }
        }
    }
    return true;
}

} // namespace

QImage decodeHere(const QByteArray& given, const Plan& plan, const QSize& box, QImage* into) {
    const bool costsItsSize = plan.format == "png"   ? pngDataFitsRows(given)
                              : plan.format == "gif" ? gifCodesFitImage(given)
                                                     : true;
    if (!plan.picture || !plan.within || !plan.whole || !costsItsSize) {
        if (into)
            *into = QImage();
        return {};
    }
    const QByteArray bytes = plan.format == "png" ? withoutPngText(given) : given;
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    // The format is read from the bytes, never from a file name.
    QImageReader reader(&buf, plan.format);
    reader.setDecideFormatFromContent(plan.format.isEmpty());
    // Whatever a header claims, no buffer of the decoding is larger.
    QImageReader::setAllocationLimit(kPictureDecodeLimitMB);
    const QSize scaled = decodedSize(plan.decoded, box);
    if (scaled.isValid())
        reader.setScaledSize(scaled);
    QImage image;
    if (into) {
        // The JPEG reader writes every pixel of a picture of its own size and
        // format over it; any other picture goes first (another reader may
        // paint only part of it, over what was there), and no one else may
        // hold the pixels written over.
        if (plan.format != "jpeg" || into->size() != (scaled.isValid() ? scaled : plan.decoded))
            *into = QImage();
        image = std::exchange(*into, QImage());
    }
    if (!reader.read(&image) || image.isNull())
        return {};
    // A picture is shown and printed, never edited: 8 bits a channel are kept.
    if (deepFormat(image.format()))
        image.convertTo(image.format() == QImage::Format_Grayscale16 ? QImage::Format_Grayscale8
                        : image.hasAlphaChannel()                    ? QImage::Format_ARGB32
                                                                     : QImage::Format_RGB32);
    // A reader that gave another size than asked (a header without one) is
    // still held to the box.
    const QSize fit = decodedSize(image.size(), box);
    if (fit.isValid())
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace telvo::pictures
