#pragma once
// Picture files made for the picture tests: real photographs' layouts written
// row by row (so a 150-million-pixel PNG needs no image of that size in the
// test), and small crafted files whose headers claim more than they hold.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QtEndian>

#include <vector>
#include <zlib.h>

namespace telvo::test::pictures {

// The picture in a file of `format`; `quality` as the writer takes it (-1: its own).
inline QByteArray encoded(const QImage& img, const char* format, bool progressive = false, int quality = -1) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    QImageWriter w(&b, format);
    w.setProgressiveScanWrite(progressive);
    w.setQuality(quality);
    if (!w.write(img))
        qFatal("cannot write %s: %s", format, qPrintable(w.errorString()));
    return bytes;
}

// A photograph's smooth light: red across, green down, blue along the diagonal.
inline QImage photograph(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb(x * 255 / w, y * 255 / h, (x + y) * 255 / (w + h));
    }
    return img;
}

// --- PNG, written row by row --------------------------------------------------

inline void pngChunk(QByteArray& out, const char* type, const QByteArray& data) {
    char word[4];
    qToBigEndian<quint32>(quint32(data.size()), word);
    out.append(word, 4);
    const QByteArray typed = QByteArray(type, 4) + data;
    out.append(typed);
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), word);
    out.append(word, 4);
}

struct PngKind {
    int colourType = 2; // 0 grey, 2 colour, 6 colour and alpha
    int depth = 8;      // 8 or 16
    bool interlaced = false;
};

// The photograph's light as a PNG of `kind`, each row filtered by the row
// above it (as encoders do for smooth pictures, so large ones stay small
// files), compressed as it is made.
inline QByteArray pngPhotograph(int w, int h, PngKind kind) {
    const int channels = kind.colourType == 0 ? 1 : kind.colourType == 6 ? 4 : 3;
    const int bytesPerSample = kind.depth / 8, bpp = channels * bytesPerSample;
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(w), header.data());
    qToBigEndian<quint32>(quint32(h), header.data() + 4);
    header[8] = char(kind.depth);
    header[9] = char(kind.colourType);
    header[12] = char(kind.interlaced ? 1 : 0);
    pngChunk(out, "IHDR", header);

    z_stream z{};
    deflateInit(&z, 1);
    QByteArray idat, buffer(1 << 16, '\0');
    auto feed = [&](const QByteArray& data, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z.avail_in = uInt(data.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            idat.append(buffer.constData(), buffer.size() - int(z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && z.avail_in > 0));
    };
    // The light: red falls off across, green down, blue rises across; so a
    // row differs from the one above it only in its green.
    std::vector<uchar> across(static_cast<size_t>(w)), down(static_cast<size_t>(h));
    for (int x = 0; x < w; ++x)
        across[size_t(x)] = uchar(x * 255 / w);
    for (int y = 0; y < h; ++y)
        down[size_t(y)] = uchar(y * 255 / h);
    QByteArray raw, row, previous, pattern;
    auto pass = [&](int x0, int y0, int dx, int dy) {
        const int pw = (w - x0 + dx - 1) / dx, ph = (h - y0 + dy - 1) / dy;
        if (pw <= 0 || ph <= 0)
            return;
        // What a row of the pass holds before its green: made once.
        pattern.resize(qsizetype(pw) * bpp);
        uchar* p = reinterpret_cast<uchar*>(pattern.data());
        for (int px = 0; px < pw; ++px) {
            const uchar a = across[size_t(x0 + px * dx)];
            const uchar light[4] = {uchar(255 - a), 0, a, 255};
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < bytesPerSample; ++b)
                    *p++ = channels == 1 ? a : light[c]; // 16 bits: the same byte twice, v * 257
        }
        row.resize(1 + pattern.size());
        for (int py = 0; py < ph; ++py) {
            const uchar g = down[size_t(y0 + py * dy)];
            raw = pattern;
            uchar* r = reinterpret_cast<uchar*>(raw.data());
            for (int px = 0; px < pw; ++px) {
                uchar* sample = r + qsizetype(px) * bpp + (channels == 1 ? 0 : bytesPerSample);
                for (int b = 0; b < bytesPerSample; ++b)
                    sample[b] = channels == 1 ? uchar((sample[b] + g) / 2) : g;
            }
            uchar* f = reinterpret_cast<uchar*>(row.data());
            f[0] = 2; // the Up filter: each byte less the one above it
            const uchar* s = reinterpret_cast<const uchar*>(raw.constData());
            const uchar* above = reinterpret_cast<const uchar*>(previous.constData());
            for (qsizetype i = 0; i < raw.size(); ++i)
                f[1 + i] = uchar(s[i] - (py > 0 ? above[i] : 0));
            feed(row, Z_NO_FLUSH);
            previous = raw;
        }
    };
    if (kind.interlaced) {
        pass(0, 0, 8, 8);
        pass(4, 0, 8, 8);
        pass(0, 4, 4, 8);
        pass(2, 0, 4, 4);
        pass(0, 2, 2, 4);
        pass(1, 0, 2, 2);
        pass(0, 1, 1, 2);
    } else {
        pass(0, 0, 1, 1);
    }
    feed({}, Z_FINISH);
    deflateEnd(&z);
    pngChunk(out, "IDAT", idat);
    pngChunk(out, "IEND", {});
    return out;
}

// --- crafted files ------------------------------------------------------------

// A JPEG whose frame says `w` x `h` while each scan keeps only `scanBytes`
// bytes of its coded data (none: the scans are empty).
inline QByteArray jpegClaiming(const QByteArray& jpeg, int w, int h, int scanBytes) {
    const auto* d = reinterpret_cast<const uchar*>(jpeg.constData());
    const qsizetype n = jpeg.size();
    QByteArray out = jpeg.left(2);
    qsizetype i = 2;
    while (i + 4 <= n) {
        const uchar marker = d[i + 1];
        if (marker == 0xD9)
            break;
        const qsizetype length = (d[i + 2] << 8) | d[i + 3];
        QByteArray segment = jpeg.mid(i, 2 + length);
        i += 2 + length;
        if (marker >= 0xC0 && marker <= 0xC2) {
            qToBigEndian<quint16>(quint16(h), segment.data() + 5);
            qToBigEndian<quint16>(quint16(w), segment.data() + 7);
        }
        out.append(segment);
        if (marker != 0xDA)
            continue;
        const qsizetype start = i;
        while (i + 1 < n && !(d[i] == 0xFF && d[i + 1] != 0x00 && !(d[i + 1] >= 0xD0 && d[i + 1] <= 0xD7)))
            ++i;
        out.append(jpeg.mid(start, std::min<qsizetype>(scanBytes, i - start)));
    }
    return out + QByteArray("\xFF\xD9", 2);
}

// A GIF whose header and image say `side` x `side`, its image with no pixels.
inline QByteArray gifWithoutPixels(int side) {
    QByteArray g("GIF89a");
    const uchar s0 = uchar(side & 0xFF), s1 = uchar(side >> 8);
    g.append(char(s0)).append(char(s1)).append(char(s0)).append(char(s1));
    g.append(3, '\0');             // no colour table, background, aspect
    g.append(',').append(4, '\0'); // the image at 0, 0 ...
    g.append(char(s0)).append(char(s1)).append(char(s0)).append(char(s1)); // ... of side x side
    g.append('\0').append('\x02').append('\0').append(';'); // code size 2, no data, the trailer
    return g;
}

// A whole GIF of one pixel (black and white colour table, one code).
inline QByteArray smallGif() {
    return QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00"
                      ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                      35);
}

// An 8-bit run-length bitmap saying `side` x `side` whose rows end at once.
inline QByteArray runLengthBitmap(int side) {
    QByteArray info(40, '\0');
    qToLittleEndian<quint32>(40, info.data());
    qToLittleEndian<qint32>(side, info.data() + 4);
    qToLittleEndian<qint32>(side, info.data() + 8);
    qToLittleEndian<quint16>(1, info.data() + 12);
    qToLittleEndian<quint16>(8, info.data() + 14);
    qToLittleEndian<quint32>(1, info.data() + 16); // run-length coded, 8 bits
    qToLittleEndian<quint32>(2, info.data() + 20);
    qToLittleEndian<quint32>(256, info.data() + 32);
    const QByteArray palette(1024, '\0'), rows("\x00\x01", 2); // the end of the picture
    QByteArray file("BM");
    QByteArray head(12, '\0');
    qToLittleEndian<quint32>(quint32(14 + 40 + 1024 + 2), head.data());
    qToLittleEndian<quint32>(14 + 40 + 1024, head.data() + 8);
    return file + head + info + palette + rows;
}

// An icon of one image whose directory says `listed` (0 stands for 256).
inline QByteArray iconHolding(const QByteArray& image, int listed) {
    QByteArray ico(6 + 16, '\0');
    qToLittleEndian<quint16>(1, ico.data() + 2);
    qToLittleEndian<quint16>(1, ico.data() + 4);
    ico[6] = char(listed & 0xFF);
    ico[7] = char(listed & 0xFF);
    qToLittleEndian<quint16>(1, ico.data() + 10);
    qToLittleEndian<quint16>(32, ico.data() + 12);
    qToLittleEndian<quint32>(quint32(image.size()), ico.data() + 14);
    qToLittleEndian<quint32>(22, ico.data() + 18);
    return ico + image;
}

} // namespace telvo::test::pictures
