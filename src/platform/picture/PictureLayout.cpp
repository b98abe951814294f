#include "platform/picture/PictureLayout.h"

#include "platform/picture/PictureWalk.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace telvo::pictures {

namespace {

quint32 be32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}
quint16 be16(const uchar* p) {
    return quint16((p[0] << 8) | p[1]);
}
quint32 le32(const uchar* p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}
quint16 le16(const uchar* p) {
    return quint16(p[0] | (p[1] << 8));
}
const uchar* bytesOf(const QByteArray& b) {
    return reinterpret_cast<const uchar*>(b.constData());
}
// Only ever called with b >= 1: a divisor read from a file is checked first.
qint64 ceilDiv(qint64 a, qint64 b) {
    return (a + b - 1) / b;
}
qint64 area(const QSize& s) {
    return qint64(s.width()) * s.height();
}

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

// --- JPEG --------------------------------------------------------------------

struct JpegComponent {
    uchar id = 0;
    int h = 1, v = 1; // sampling factors
};

struct JpegFrame {
    qint64 width = 0, height = 0;
    int hMax = 1, vMax = 1;
    std::array<JpegComponent, 4> components{};
    int count = 0;

    // The component's own size in 8 x 8 blocks.
    qint64 blocksWide(int k) const { return ceilDiv(ceilDiv(width * components[k].h, hMax), 8); }
    qint64 blocksHigh(int k) const { return ceilDiv(ceilDiv(height * components[k].v, vMax), 8); }
};

bool isFrameMarker(uchar m) {
    // SOF0 .. SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

// The fewest bits a scan of `blocks` blocks can be coded in. A sequential
// Huffman block needs a DC code and an end-of-block code of at least one bit
// each; a progressive DC scan at least one bit a block; an AC scan may cover
// 32,767 blocks with one end-of-band run. Arithmetic coding has no such floor.
qint64 fewestBits(qint64 blocks, bool progressive, bool arithmetic, int ss) {
    if (arithmetic)
        return 0;
    if (!progressive)
        return 2 * blocks;
    if (ss == 0)
        return blocks;
    return ceilDiv(blocks, 32767);
}

} // namespace

QByteArray formatBySignature(const QByteArray& bytes) {
    const uchar* d = bytesOf(bytes);
    const qsizetype n = bytes.size();
    // Two bytes name a JPEG: one cut short after them is judged as a JPEG (and
    // found not whole), never left to the image reader to guess.
    if (n >= 2 && d[0] == 0xFF && d[1] == 0xD8)
        return QByteArrayLiteral("jpeg");
    if (n >= 8 && std::memcmp(d, kPngSignature, 8) == 0)
        return QByteArrayLiteral("png");
    if (n >= 13 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0))
        return QByteArrayLiteral("gif");
    if (n >= 26 && d[0] == 'B' && d[1] == 'M')
        return QByteArrayLiteral("bmp");
    if (n >= 22 && le16(d) == 0 && (le16(d + 2) == 1 || le16(d + 2) == 2) && le16(d + 4) > 0)
        return le16(d + 2) == 1 ? QByteArrayLiteral("ico") : QByteArrayLiteral("cur");
    return {};
}

std::optional<JpegLayout> readJpeg(const QByteArray& bytes) {
    const uchar* d = bytesOf(bytes);
    const qsizetype n = bytes.size();
    if (n < 4 || d[0] != 0xFF || d[1] != 0xD8)
        return std::nullopt;
    JpegLayout out;
    JpegFrame frame;
    bool haveFrame = false, arithmetic = false, damaged = false, reachedEnd = false;
    bool scansHoldData = true;
    int scans = 0, firstScanComponents = 0;
    std::array<bool, 4> dcCoded{};
    qsizetype i = 2;
    while (i < n && !damaged) {
        while (i < n && d[i] != 0xFF) // stray bytes before a marker, as decoders allow
            ++i;
        while (i < n && d[i] == 0xFF) // fill bytes
            ++i;
        if (i >= n)
            break;
        const uchar marker = d[i++];
        if (marker == 0xD9) {
            reachedEnd = true;
            break;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8))
            continue; // markers without a length
        if (i + 1 >= n)
            break;
        const qsizetype length = be16(d + i);
        if (length < 2 || i + length > n)
            break; // a segment cut short
        const uchar* seg = d + i + 2;
        const qsizetype segLength = length - 2;
        i += length;
        if (isFrameMarker(marker)) {
            if (haveFrame || segLength < 6) {
                damaged = true;
                break;
            }
            frame.height = be16(seg + 1);
            frame.width = be16(seg + 3);
            frame.count = seg[5];
            if (frame.count < 1 || frame.count > 4 || segLength < 6 + 3 * frame.count) {
                damaged = true;
                break;
            }
            for (int k = 0; k < frame.count; ++k) {
                JpegComponent& c = frame.components[size_t(k)];
                c.id = seg[6 + 3 * k];
                c.h = seg[7 + 3 * k] >> 4;
                c.v = seg[7 + 3 * k] & 15;
                if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4)
                    damaged = true; // a factor of 0 would divide every size below by 0
                frame.hMax = std::max(frame.hMax, c.h);
                frame.vMax = std::max(frame.vMax, c.v);
            }
            if (damaged)
                break;
            haveFrame = true;
            out.pixels = QSize(int(frame.width), int(frame.height));
            out.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            arithmetic = out.arithmetic = marker >= 0xC9;
            continue;
        }
        if (marker != 0xDA)
            continue;
        // A scan: which components, which coefficients, then its coded data.
        const int ns = segLength >= 1 ? seg[0] : 0;
        if (!haveFrame || ns < 1 || ns > 4 || segLength < 1 + 2 * ns + 3) {
            damaged = true;
            break;
        }
        std::array<int, 4> inScan{};
        for (int s = 0; s < ns; ++s) {
            int found = -1;
            for (int k = 0; k < frame.count; ++k)
                if (frame.components[size_t(k)].id == seg[1 + 2 * s])
                    found = k;
            if (found < 0) {
                damaged = true;
                break;
            }
            inScan[size_t(s)] = found;
        }
        if (damaged)
            break;
        const int ss = seg[1 + 2 * ns];
        const int se = seg[2 + 2 * ns];
        const int ah = seg[3 + 2 * ns] >> 4;
        if (++scans == 1)
            firstScanComponents = ns;
        qint64 blocks = 0;
        if (ns == 1) {
            blocks = frame.blocksWide(inScan[0]) * frame.blocksHigh(inScan[0]);
        } else {
            qint64 perUnit = 0;
            for (int s = 0; s < ns; ++s)
                perUnit += frame.components[size_t(inScan[size_t(s)])].h *
                           frame.components[size_t(inScan[size_t(s)])].v;
            blocks = ceilDiv(frame.width, 8 * frame.hMax) * ceilDiv(frame.height, 8 * frame.vMax) * perUnit;
        }
        if (ss == 0 && (!out.progressive || ah == 0))
            for (int s = 0; s < ns; ++s)
                dcCoded[size_t(inScan[size_t(s)])] = true;
        // The coded data runs to the next marker: 0xFF followed by anything but
        // a stuffed 0x00, a restart marker or another fill byte. Restart
        // markers and fill bytes are no data.
        qint64 data = 0;
        bool ended = false;
        while (i + 1 < n) {
            if (d[i] != 0xFF) {
                ++data;
                ++i;
            } else if (d[i + 1] == 0x00) {
                ++data;
                i += 2;
            } else if (d[i + 1] == 0xFF) {
                ++i;
            } else if (d[i + 1] >= 0xD0 && d[i + 1] <= 0xD7) {
                i += 2;
            } else {
                ended = true;
                break;
            }
        }
        if (!ended)
            break; // the file ends inside the scan
        // A sequential scan codes all 64 coefficients of each block; a
        // progressive one its band, Ss to Se (a band read backwards is one
        // coefficient: the decoder refuses it at once).
        out.coefficientVisits += blocks * (out.progressive ? std::max(1, se - ss + 1) : 64);
        out.blockVisits += blocks;
        out.dataBytes += data;
        if (data < ceilDiv(fewestBits(blocks, out.progressive, arithmetic, ss), 8) || data == 0)
            scansHoldData = false;
    }
    out.scans = scans;
    if (haveFrame) {
        out.severalScans = out.progressive || (scans > 0 && firstScanComponents < frame.count);
        // The decoder's whole-picture buffer: every component's blocks, rounded
        // up to whole sampling units, 64 coefficients of two bytes each.
        for (int k = 0; k < frame.count; ++k) {
            const JpegComponent& c = frame.components[size_t(k)];
            out.coefficientBytes +=
                ceilDiv(frame.blocksWide(k), c.h) * c.h * ceilDiv(frame.blocksHigh(k), c.v) * c.v * 128;
        }
    }
    bool everyDc = haveFrame;
    for (int k = 0; k < frame.count; ++k)
        everyDc = everyDc && dcCoded[size_t(k)];
    out.whole = reachedEnd && !damaged && haveFrame && frame.width > 0 && frame.height > 0 && scans > 0 &&
                scans <= kJpegScanLimit && scansHoldData && everyDc;
    return out;
}

std::optional<PngLayout> readPng(const QByteArray& bytes) {
    const uchar* d = bytesOf(bytes);
    const qsizetype n = bytes.size();
    if (n < 8 + 8 + 13 || std::memcmp(d, kPngSignature, 8) != 0 || be32(d + 8) != 13 ||
        std::memcmp(d + 12, "IHDR", 4) != 0)
        return std::nullopt;
    PngLayout out;
    const quint32 w = be32(d + 16), h = be32(d + 20);
    out.pixels = QSize(int(std::min<quint32>(w, INT_MAX)), int(std::min<quint32>(h, INT_MAX)));
    out.bitDepth = d[24];
    out.colourType = d[25];
    out.interlaced = d[28] != 0;
    bool imageData = false;
    walkPngChunks(bytes, [&](const PngChunk& c) {
        if (c.is("IEND")) {
            out.whole = imageData;
            return false;
        }
        // Only the bytes the file holds are counted: a length that claims
        // more makes the file not whole, never its cost larger.
        if (c.is("IDAT") && c.claimed > 0) {
            imageData = true;
            out.dataBytes += c.length;
        } else if (c.is("zTXt") || c.is("iTXt")) {
            out.textBytes += c.length;
        } else if (c.is("iCCP")) {
            out.profileBytes += c.length;
        }
        return true;
    });
    out.profileInflated = std::min<qint64>(out.profileBytes * 1032, 8'000'000);
    out.rowBytes = pngRowBytes(w, h, out.bitDepth, out.colourType, out.interlaced);
    // Compressed, the rows take at most about what they take raw (an
    // encoder's worst is an eighth more, on noise): more data than that is
    // made to run on after the picture, a thousand bytes inflated a byte.
    if (out.dataBytes > out.rowBytes + out.rowBytes / 8 + 1024)
        out.whole = false;
    return out;
}

qint64 pngRowBytes(qint64 width, qint64 height, int bitDepth, int colourType, bool interlaced) {
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const qint64 bits = qint64(channels) * std::clamp(bitDepth, 1, 16);
    // A header may claim up to 2^32 - 1 a side: beyond 2^28 the product is
    // kept from overflowing, and it is past every limit all the same.
    constexpr qint64 kSide = qint64(1) << 28;
    if (width > kSide || height > kSide)
        return kSide * kSide;
    auto pass = [bits](qint64 w, qint64 h) { return w > 0 && h > 0 ? h * (1 + ceilDiv(w * bits, 8)) : 0; };
    if (!interlaced)
        return pass(width, height);
    // Adam7: seven passes over sub-grids of 8 x 8, each row with its filter byte.
    static constexpr int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    qint64 all = 0;
    for (int k = 0; k < 7; ++k)
        all += pass(ceilDiv(std::max<qint64>(0, width - x0[k]), dx[k]),
                    ceilDiv(std::max<qint64>(0, height - y0[k]), dy[k]));
    return all;
}

std::optional<GifLayout> readGif(const QByteArray& bytes) {
    const uchar* d = bytesOf(bytes);
    const qsizetype n = bytes.size();
    if (n < 13 || (std::memcmp(d, "GIF87a", 6) != 0 && std::memcmp(d, "GIF89a", 6) != 0))
        return std::nullopt;
    GifLayout out;
    bool first = true;
    const GifWalk walk = walkGifImages(bytes, [&](const GifImage& image) {
        if (first) {
            out.frame = QSize(image.width, image.height);
            out.whole = image.ended && image.dataBytes > 0;
            out.dataBytes = image.dataBytes;
            first = false;
        }
        out.framePixels += qint64(image.width) * image.height;
        return true;
    });
    out.screen = QSize(walk.width, walk.height);
    out.images = walk.images;
    out.allDataBytes = walk.dataBytes;
    return out;
}

bool bmpWhole(const QByteArray& bytes) {
    const uchar* d = bytesOf(bytes);
    const qsizetype n = bytes.size();
    if (n < 26)
        return false;
    const qint64 offset = le32(d + 10);
    const quint32 header = le32(d + 14);
    qint64 width = 0, height = 0, bits = 0, compression = 0;
    if (header == 12) {
        width = le16(d + 18);
        height = le16(d + 20);
        bits = le16(d + 24);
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
    // Every factor is below 2^32, so the row's length fits; the rows are
    // weighed against the bytes after the offset by division, which cannot
    // overflow whatever the header claims.
    const qint64 row = ((bits * std::abs(width) + 31) / 32) * 4;
    if (offset > n)
        return false;
    const qint64 rows = std::abs(height);
    return row == 0 || rows <= (n - offset) / row;
}

std::optional<IconLayout> readIcon(const QByteArray& bytes) {
    const uchar* d = bytesOf(bytes);
    const qsizetype n = bytes.size();
    if (n < 6 || le16(d) != 0 || (le16(d + 2) != 1 && le16(d + 2) != 2) || le16(d + 4) == 0)
        return std::nullopt;
    const int count = le16(d + 4);
    IconLayout out;
    out.whole = 6 + 16 * qsizetype(count) <= n;
    // The embedded PNGs are walked chunk by chunk; the walks of all of them
    // together may cover the file a few times over, never once per entry of
    // a directory that lists the same image thousands of times.
    qint64 walkBudget = 4 * qint64(n);
    qint64 lastOffset = -1, lastSize = -1;
    std::optional<PngLayout> lastPng;
    for (int k = 0; k < count && 6 + 16 * qsizetype(k + 1) <= n; ++k) {
        const uchar* e = d + 6 + 16 * k;
        // 0 in the directory stands for 256.
        QSize listed(e[0] ? e[0] : 256, e[1] ? e[1] : 256);
        const qint64 size = le32(e + 8), offset = le32(e + 12);
        if (offset + size > n || size < 16) {
            out.whole = false;
            continue;
        }
        const QByteArray image = QByteArray::fromRawData(bytes.constData() + offset, qsizetype(size));
        if (offset != lastOffset || size != lastSize) {
            const bool png = std::memcmp(image.constData(), kPngSignature, 8) == 0;
            if (png && (walkBudget -= size) < 0) {
                out.whole = false; // more image bytes than any real icon holds
                break;
            }
            lastOffset = offset;
            lastSize = size;
            lastPng = png ? readPng(image) : std::nullopt;
            if (lastPng) {
                out.pngDataBytes += lastPng->dataBytes;
                out.pngRowBytes += lastPng->rowBytes;
                out.pngProfileInflated += lastPng->profileInflated;
                out.pngPixels += area(lastPng->pixels);
            }
        }
        QSize held;
        bool sixteen = false;
        if (const std::optional<PngLayout>& png = lastPng) {
            held = png->pixels;
            sixteen = png->bitDepth == 16;
            out.whole = out.whole && png->whole;
        } else {
            const uchar* h = bytesOf(image);
            const quint32 header = le32(h);
            if (header == 12) {
                held = QSize(le16(h + 4), le16(h + 6) / 2);
            } else if (header >= 40 && image.size() >= 12) {
                // The bitmap's height counts its mask too.
                held = QSize(int(std::min<qint64>(std::abs(qint64(qint32(le32(h + 4)))), INT_MAX)),
                             int(std::min<qint64>(std::abs(qint64(qint32(le32(h + 8)))) / 2, INT_MAX)));
            } else {
                out.whole = false;
            }
            held = held.expandedTo(listed);
        }
        if (area(held) > area(out.pixels)) {
            out.pixels = held;
            out.sixteenBit = sixteen;
        }
    }
    return out;
}

} // namespace telvo::pictures
