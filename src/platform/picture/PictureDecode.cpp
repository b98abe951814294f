#include "platform/picture/PictureDecode.h"

#include "platform/picture/PictureFiles.h"
#include "platform/picture/PictureLayout.h"
#include "platform/picture/PictureWalk.h"

#include <QBuffer>
#include <QImageReader>

#include <cmath>
#include <cstring>
#include <set>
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
// Every block of every scan, whatever its band: measured at 28 ns a block
// (Huffman) and 46 (arithmetic) on scans of one coefficient each.
constexpr double kNsHuffmanBlock = 40;
constexpr double kNsArithmeticBlock = 70;
constexpr double kNsJpegPixelWritten = 12; // upsampled and converted to colour
constexpr double kNsCodedByte = 45;
constexpr double kNsArithmeticCodedByte = 300; // eight binary decisions of the coder a byte
constexpr double kNsXpmByte = 160;             // words of colours and pixels, each looked up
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
                  double(j.blockVisits) * (j.arithmetic ? kNsArithmeticBlock : kNsHuffmanBlock) +
                  double(j.dataBytes) * (j.arithmetic ? kNsArithmeticCodedByte : kNsCodedByte) +
                  double(std::min(areaOrZero(j.pixels), kJpegPixelsWritten)) * kNsJpegPixelWritten);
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
    // Its texts are removed before it is decoded (withoutPngText); its colour
    // profile is inflated to its end.
    costed(p, double(png->rowBytes) * kNsPngRowByte + double(png->dataBytes) * kNsPngCodedByte +
                  double(png->profileInflated) * kNsInflatedByte +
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
    costed(p, double(areaOrZero(p.judged)) * kNsPixelWhole + double(g.allDataBytes) * kNsCodedByte);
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
    // Every PNG embedded is priced as a PNG of its own: the decoder holds its
    // data to its rows and removes its texts (iconPrepared).
    costed(p, double(areaOrZero(p.judged)) * kNsPixelWhole + double(bytes.size()) * kNsCodedByte +
                  double(icon.pngRowBytes) * kNsPngRowByte + double(icon.pngDataBytes) * kNsPngCodedByte +
                  double(icon.pngProfileInflated) * kNsInflatedByte +
                  double(icon.pngPixels) * kNsPixelWritten);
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
                      double(bytes.size()) * (p.format == "bmp"   ? kNsBitmapByte
                                              : p.format == "xpm" ? kNsXpmByte
                                                                  : kNsCodedByte));
    return p;
}

QByteArray withoutPngText(const QByteArray& bytes) {
    if (!isPng(bytes))
        return bytes;
    bool anyText = false;
    walkPngChunks(bytes, [&](const PngChunk& c) {
        anyText = c.text();
        return !anyText;
    });
    if (!anyText)
        return bytes;
    QByteArray out;
    out.reserve(bytes.size());
    out.append(bytes.constData(), 8);
    const qsizetype stop = walkPngChunks(bytes, [&](const PngChunk& c) {
        if (!c.text())
            out.append(bytes.constData() + c.begin, c.end - c.begin);
        return true;
    });
    if (stop < bytes.size()) // a few bytes after the last chunk: as they were
        out.append(bytes.constData() + stop, bytes.size() - stop);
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
    bool fits = true, ended = false;
    walkPngChunks(bytes, [&](const PngChunk& c) {
        if (!c.is("IDAT"))
            return true;
        z.next_in = const_cast<Bytef*>(c.data);
        z.avail_in = uInt(c.length);
        while (z.avail_in > 0 && fits && !ended) {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            const int r = inflate(&z, Z_NO_FLUSH);
            ended = r != Z_OK; // the stream's end, or data the reader refuses too
            fits = qint64(z.total_out) <= most;
        }
        return fits && !ended;
    });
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
    std::optional<GifImage> first;
    walkGifImages(bytes, [&](const GifImage& image) {
        first = image;
        return false;
    });
    if (!first)
        return true; // the reader refuses it at once
    const qint64 pixels = qint64(first->width) * first->height;
    qsizetype i = first->data;
    const int minimum = first->codeSize;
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

// An icon as the decoder should meet it: the texts of every PNG embedded
// renamed to a private chunk the reader passes over (in place, with its
// checksum made again, so that no offset of the directory moves), as a PNG's
// own are removed. Empty when an embedded PNG's image data inflates past its
// rows, or the icon's PNGs cover more than any real icon's do.
QByteArray iconPrepared(const QByteArray& given) {
    QByteArray bytes = given;
    if (bytes.size() < 6)
        return bytes;
    char* base = bytes.data();
    const auto* d = reinterpret_cast<const uchar*>(base);
    const qsizetype n = bytes.size();
    const int count = d[4] | (d[5] << 8);
    std::set<std::pair<qint64, qint64>> seen;
    qint64 walkBudget = 4 * qint64(n);
    for (int k = 0; k < count && 6 + 16 * qsizetype(k + 1) <= n; ++k) {
        const uchar* e = d + 6 + 16 * k;
        const qint64 size =
            qint64(e[8]) | (qint64(e[9]) << 8) | (qint64(e[10]) << 16) | (qint64(e[11]) << 24);
        const qint64 offset =
            qint64(e[12]) | (qint64(e[13]) << 8) | (qint64(e[14]) << 16) | (qint64(e[15]) << 24);
        if (offset + size > n || size < 16 || !seen.insert({offset, size}).second)
            continue;
        const QByteArray image = QByteArray::fromRawData(base + offset, qsizetype(size));
        if (!isPng(image))
            continue;
        if ((walkBudget -= size) < 0 || !pngDataFitsRows(image))
            return {};
        walkPngChunks(image, [&](const PngChunk& c) {
            if (c.text() && !c.cut) {
                auto* type = const_cast<uchar*>(c.type);
                std::memcpy(type, "tlVo", 4);
                const uLong crc = crc32(0, type, uInt(4 + c.length));
                uchar* sum = type + 4 + c.length;
                sum[0] = uchar(crc >> 24);
                sum[1] = uchar(crc >> 16);
                sum[2] = uchar(crc >> 8);
                sum[3] = uchar(crc);
            }
            return true;
        });
    }
    return bytes;
}

} // namespace

QByteArray forTheReader(const QByteArray& bytes, const Plan& plan) {
    if (plan.format == "png")
        return pngDataFitsRows(bytes) ? withoutPngText(bytes) : QByteArray();
    if (plan.format == "gif")
        return gifCodesFitImage(bytes) ? bytes : QByteArray();
    // An icon's PNGs are held to their rows and lose their texts as a PNG does.
    if (plan.format == "ico" || plan.format == "cur")
        return iconPrepared(bytes);
    return bytes;
}

QImage decodeHere(const QByteArray& given, const Plan& plan, const QSize& box, QImage* into) {
    const QByteArray bytes =
        plan.picture && plan.within && plan.whole ? forTheReader(given, plan) : QByteArray();
    if (bytes.isEmpty()) {
        if (into)
            *into = QImage();
        return {};
    }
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
