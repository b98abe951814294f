#pragma once
// PNGs, GIFs and icons of shapes drawn at random: every bit depth and colour
// type, interlaced or not, image data in any number of chunks and running on
// past the rows, texts and colour profiles of any count and size; GIFs of
// several frames, and coded bytes that stand for no pixels; icons holding
// such PNGs or bitmaps.
#include "../../fuzz/CraftedPictures.h"
#include "platform/picture/PictureLayout.h"

#include <QRandomGenerator>

namespace telvo::test::shapes {

using telvo::test::pictures::crafted::deflated;
using telvo::test::pictures::crafted::deflatedWithTail;
using telvo::test::pictures::crafted::pngHeader;

inline QByteArray randomBytes(qsizetype n, QRandomGenerator& r) {
    QByteArray out((n + 3) & ~qsizetype(3), '\0');
    r.fillRange(reinterpret_cast<quint32*>(out.data()), out.size() / 4);
    out.truncate(n);
    return out;
}

struct PngShape {
    int width = 16, height = 16, depth = 8, colourType = 2;
    bool interlaced = false;
    int dataChunks = 1;
    int level = 6;
    int tailMB = 0; // megabytes of zeros compressed after the rows
    int texts = 0;  // compressed texts, zTXt or iTXt
    int textKB = 0; // what each inflates to
    int plainTexts = 0;
    int profileKB = 0; // an iCCP chunk inflating to that much
};

inline PngShape randomPngShape(QRandomGenerator& r) {
    static constexpr int types[] = {0, 2, 3, 4, 6};
    PngShape s;
    s.colourType = types[r.bounded(5)];
    static constexpr int greyDepths[] = {1, 2, 4, 8, 16};
    s.depth = s.colourType == 0   ? greyDepths[r.bounded(5)]
              : s.colourType == 3 ? greyDepths[r.bounded(4)]
                                  : (r.bounded(2) ? 8 : 16);
    s.width = 1 + r.bounded(1 << r.bounded(1, 12));
    s.height = 1 + r.bounded(1 << r.bounded(1, 12));
    s.interlaced = r.bounded(2);
    s.dataChunks = 1 + r.bounded(r.bounded(2) ? 2 : 200);
    s.level = r.bounded(10);
    s.tailMB = r.bounded(4) == 0 && s.level > 0 ? 1 << r.bounded(0, 9) : 0;
    s.texts = r.bounded(3) == 0 ? r.bounded(1 << r.bounded(1, 10)) : 0;
    s.textKB = r.bounded(1 << r.bounded(1, 7));
    s.plainTexts = r.bounded(3) == 0 ? r.bounded(200) : 0;
    s.profileKB = r.bounded(4) == 0 ? r.bounded(1 << r.bounded(1, 11)) : 0;
    return s;
}

inline QByteArray pngOf(const PngShape& s, QRandomGenerator& r) {
    using telvo::test::pictures::pngChunk;
    QByteArray out = pngHeader(quint32(s.width), quint32(s.height), s.depth, s.colourType, s.interlaced);
    if (s.colourType == 3) {
        QByteArray palette;
        for (int k = 0; k < (1 << s.depth); ++k)
            palette.append(char(k)).append(char(255 - k)).append(char(k * 7));
        pngChunk(out, "PLTE", palette);
    }
    if (s.profileKB) {
        QByteArray profile("icc\0\0", 5);
        pngChunk(out, "iCCP", profile + deflated(QByteArray(s.profileKB * 1024, '\0')));
    }
    const QByteArray words = deflated(QByteArray(s.textKB * 1024, 'A'));
    for (int k = 0; k < s.texts; ++k) {
        const bool international = k % 2;
        QByteArray text = "Comment" + QByteArray::number(k);
        text.append('\0');
        text.append(international ? QByteArray("\1\0\0\0", 4) : QByteArray(1, '\0'));
        pngChunk(out, international ? "iTXt" : "zTXt", text + words);
    }
    for (int k = 0; k < s.plainTexts; ++k)
        pngChunk(out, "tEXt", "Title" + QByteArray::number(k) + QByteArray(1, '\0') + QByteArray(200, 'b'));
    // Random rows (filter bytes included: any filter the reader meets).
    const qint64 rows = telvo::pictures::pngRowBytes(s.width, s.height, s.depth, s.colourType, s.interlaced);
    QByteArray raw = randomBytes(qsizetype(rows), r);
    // Every row's first byte is its filter, one of the five there are.
    const int channels = s.colourType == 2 ? 3 : s.colourType == 4 ? 2 : s.colourType == 6 ? 4 : 1;
    static constexpr int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static constexpr int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    qsizetype at = 0;
    for (int pass = 0; pass < (s.interlaced ? 7 : 1); ++pass) {
        const qint64 w = s.interlaced ? (std::max(0, s.width - x0[pass]) + dx[pass] - 1) / dx[pass] : s.width;
        const qint64 h =
            s.interlaced ? (std::max(0, s.height - y0[pass]) + dy[pass] - 1) / dy[pass] : s.height;
        if (w == 0)
            continue;
        for (qint64 y = 0; y < h && at < raw.size(); ++y) {
            raw[at] = char(uchar(raw[at]) % 5);
            at += qsizetype(1 + (w * channels * s.depth + 7) / 8);
        }
    }
    const QByteArray data = deflatedWithTail(raw, s.level, s.tailMB);
    const qsizetype piece = std::max<qsizetype>(1, data.size() / s.dataChunks + 1);
    for (qsizetype k = 0; k < data.size(); k += piece)
        pngChunk(out, "IDAT", data.mid(k, piece));
    pngChunk(out, "IEND", {});
    return out;
}

// A GIF of `frames` images of w x h, coded as nine-bit codes with a clear
// code every 254 pixels (the table never grows), each followed by `clears`
// clear codes more that stand for no pixels.
inline QByteArray gifOf(int w, int h, int frames, int clears, QRandomGenerator& r) {
    QByteArray out("GIF89a");
    auto le16 = [&out](int v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    le16(w);
    le16(h);
    out.append(char(0xF7)).append('\0').append('\0');
    for (int k = 0; k < 256; ++k)
        out.append(char(k)).append(char(k)).append(char(255 - k));
    for (int f = 0; f < frames; ++f) {
        out.append(QByteArray("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8)); // a delay of a tenth
        out.append(',');
        le16(0);
        le16(0);
        le16(w);
        le16(h);
        out.append('\0').append(char(8));
        QByteArray data;
        quint32 held = 0;
        int bits = 0;
        auto put = [&](int code) {
            held |= quint32(code) << bits;
            for (bits += 9; bits >= 8; bits -= 8, held >>= 8)
                data.append(char(held & 0xFF));
        };
        for (int k = 0; k < clears; ++k)
            put(256);
        const QByteArray pixels = randomBytes(qsizetype(w) * h, r);
        for (qsizetype p = 0; p < pixels.size(); ++p) {
            if (p % 254 == 0)
                put(256);
            put(uchar(pixels[p]));
        }
        put(257);
        if (bits)
            data.append(char(held & 0xFF));
        for (qsizetype k = 0; k < data.size(); k += 255) {
            const qsizetype n = std::min<qsizetype>(255, data.size() - k);
            out.append(char(n)).append(data.mid(k, n));
        }
        out.append('\0');
    }
    return out.append(';');
}

// An icon of the images given, each listed as `listed` pixels a side.
inline QByteArray iconOf(const std::vector<QByteArray>& images, int listed) {
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(quint16(images.size()), out.data() + 4);
    quint32 offset = quint32(6 + 16 * images.size());
    QByteArray body;
    for (const QByteArray& image : images) {
        QByteArray e(16, '\0');
        e[0] = char(listed & 0xFF);
        e[1] = char(listed & 0xFF);
        qToLittleEndian<quint16>(1, e.data() + 4);
        qToLittleEndian<quint16>(32, e.data() + 6);
        qToLittleEndian<quint32>(quint32(image.size()), e.data() + 8);
        qToLittleEndian<quint32>(offset, e.data() + 12);
        offset += quint32(image.size());
        out.append(e);
        body.append(image);
    }
    return out + body;
}

} // namespace telvo::test::shapes
