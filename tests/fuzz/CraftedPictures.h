#pragma once
// Picture files made to hurt: each one crashed, stalled or swelled a decoder
// or the header reader in front of it. They are made here rather than kept as
// files where they are large; the small ones are also kept in corpus/. The
// fuzzers start from them, the corpus test replays them, and the picture
// paths' test takes each through the chooser, the images store and the prints.
#include "../setup/PictureMakers.h"

#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>
#include <zlib.h>

namespace telvo::test::pictures {

struct Crafted {
    const char* name; // also its file name in a corpus
    QByteArray bytes;
};

namespace crafted {

inline QByteArray deflated(const QByteArray& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()),
              uLong(raw.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

inline QByteArray pngHeader(quint32 w, quint32 h, int depth, int colourType, bool interlaced = false) {
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(w, header.data());
    qToBigEndian<quint32>(h, header.data() + 4);
    header[8] = char(depth);
    header[9] = char(colourType);
    header[12] = char(interlaced ? 1 : 0);
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    pngChunk(out, "IHDR", header);
    return out;
}

// The rows of a small 8-bit colour PNG, unfiltered.
inline QByteArray pngRows(int w, int h) {
    QByteArray raw;
    for (int y = 0; y < h; ++y) {
        raw.append('\0');
        for (int x = 0; x < w * 3; ++x)
            raw.append(char((x * 7 + y * 13) & 0xFF));
    }
    return raw;
}

// A 16 x 16 PNG with `count` compressed texts, each inflating to `textBytes`.
inline QByteArray pngWithText(const char* type, int count, qsizetype textBytes) {
    QByteArray out = pngHeader(16, 16, 8, 2);
    const QByteArray words = deflated(QByteArray(textBytes, 'A'));
    for (int k = 0; k < count; ++k) {
        QByteArray text("Comment" + QByteArray::number(k));
        text.append('\0');
        if (qstrcmp(type, "iTXt") == 0)
            text.append('\1').append('\0').append('\0').append(
                '\0'); // compressed, method, no language, no key
        else
            text.append('\0'); // the method
        pngChunk(out, type, text + words);
    }
    pngChunk(out, "IDAT", deflated(pngRows(16, 16)));
    pngChunk(out, "IEND", {});
    return out;
}

// `raw` deflated at `level`, then `tailMB` megabytes of zeros more: after a
// full flush a megabyte of zeros always compresses to the same bytes, made
// once and repeated.
inline QByteArray deflatedWithTail(const QByteArray& raw, int level, int tailMB) {
    z_stream z{};
    deflateInit(&z, level);
    QByteArray buffer(1 << 20, '\0');
    auto feed = [&](const QByteArray& in, int flush) {
        QByteArray produced;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            produced.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
        return produced;
    };
    QByteArray out = feed(raw, Z_FULL_FLUSH);
    if (tailMB > 0) {
        const QByteArray piece = feed(QByteArray(1 << 20, '\0'), Z_FULL_FLUSH);
        for (int k = 0; k < tailMB; ++k)
            out.append(piece);
    }
    out.append(feed({}, Z_FINISH));
    deflateEnd(&z);
    return out;
}

// A 16 x 16 PNG whose compressed rows run on for `tailMB` megabytes more than
// the picture needs.
inline QByteArray pngWithLongTail(int tailMB) {
    QByteArray out = pngHeader(16, 16, 8, 2);
    pngChunk(out, "IDAT", deflatedWithTail(pngRows(16, 16), 9, tailMB));
    pngChunk(out, "IEND", {});
    return out;
}

// An icon whose directory lists `entries` images, every one the same PNG,
// which holds `chunks` empty private chunks besides its picture.
inline QByteArray iconOfEntries(int entries, int chunks) {
    QByteArray png = encoded(photograph(16, 16), "PNG");
    QByteArray padding;
    for (int k = 0; k < chunks; ++k)
        pngChunk(padding, "prVt", {});
    png.insert(png.size() - 12, padding); // before the end chunk
    QByteArray out(6, '\0');
    qToLittleEndian<quint16>(1, out.data() + 2);
    qToLittleEndian<quint16>(quint16(entries), out.data() + 4);
    const quint32 offset = quint32(6 + 16 * entries);
    for (int k = 0; k < entries; ++k) {
        QByteArray e(16, '\0');
        e[0] = 16;
        e[1] = 16;
        qToLittleEndian<quint16>(1, e.data() + 4);
        qToLittleEndian<quint16>(32, e.data() + 6);
        qToLittleEndian<quint32>(quint32(png.size()), e.data() + 8);
        qToLittleEndian<quint32>(offset, e.data() + 12);
        out.append(e);
    }
    return out + png;
}

// A JPEG of `w` x `h` (grey when `grey`), progressive, followed by `extra`
// refinement scans of the luminance's AC coefficients of `scanBytes` bytes each;
// arithmetic-coded when `arithmetic`.
inline QByteArray jpegRefinementBomb(int w, int h, int extra, int scanBytes, bool arithmetic) {
    QImage img = photograph(w, h).convertToFormat(QImage::Format_Grayscale8);
    QByteArray jpeg = encoded(img, "JPG", true);
    jpeg.chop(2); // the end marker
    if (arithmetic) {
        const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
        if (sof > 0)
            jpeg[sof + 1] = char(0xCA);
    }
    for (int k = 0; k < extra; ++k) {
        jpeg.append(QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x10", 10));
        jpeg.append(QByteArray(scanBytes, '\x5A'));
    }
    return jpeg + QByteArray("\xFF\xD9", 2);
}

// The start of a JPEG: a quantisation table of ones and the frame `marker`
// of one grey `side` x `side` component.
inline QByteArray jpegGreyFrame(int side, char marker) {
    QByteArray out("\xFF\xD8", 2);
    out.append(QByteArray("\xFF\xDB\x00\x43\x00", 5)).append(QByteArray(64, '\x01'));
    out.append('\xFF').append(marker).append(QByteArray("\x00\x0B\x08", 3));
    out.append(char(side >> 8)).append(char(side & 0xFF)).append(char(side >> 8)).append(char(side & 0xFF));
    return out.append(QByteArray("\x01\x01\x11\x00", 4));
}

// A JPEG of a few hundred bytes: a grey `side` x `side` frame coded
// progressively with arithmetic coding, its DC scan and then `scans` scans of
// all its AC coefficients, each of one byte of data. The decoder goes through
// every coefficient of the picture in every scan, its data long run out.
inline QByteArray jpegArithmeticScans(int side, int scans) {
    QByteArray out = jpegGreyFrame(side, '\xCA');
    out.append(QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00\x5A", 11));
    for (int k = 0; k < scans; ++k)
        out.append(QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x01\x3F\x10\x5A", 11));
    return out + QByteArray("\xFF\xD9", 2);
}

// A grey `side` x `side` JPEG coded progressively by Huffman codes: its DC
// scan, then `scans` scans of one AC coefficient each, every one a few end-
// of-band runs of 32,767 blocks. A few bytes a scan, and the decoder goes
// through every block of the picture in each.
inline QByteArray jpegNarrowScans(int side, int scans) {
    QByteArray out = jpegGreyFrame(side, '\xC2');
    // One code each: a DC difference of nothing, and an end-of-band run of
    // 2^14 blocks and more (EOB14), both coded as a single 0 bit.
    out.append(QByteArray("\xFF\xC4\x00\x14\x00\x01", 6)).append(QByteArray(15, '\0')).append('\0');
    out.append(QByteArray("\xFF\xC4\x00\x14\x10\x01", 6)).append(QByteArray(15, '\0')).append('\xE0');
    const qint64 blocks = qint64((side + 7) / 8) * ((side + 7) / 8);
    auto coded = [](const std::vector<std::pair<quint32, int>>& codes) {
        QByteArray data;
        quint32 held = 0;
        int bits = 0;
        auto flush = [&] {
            const char b = char((held >> (bits - 8)) & 0xFF);
            data.append(b);
            if (uchar(b) == 0xFF)
                data.append('\0'); // a stuffed byte
            bits -= 8;
        };
        for (const auto& [value, width] : codes) {
            for (int k = width - 1; k >= 0; --k) {
                held = (held << 1) | ((value >> k) & 1);
                if (++bits == 8)
                    flush();
            }
        }
        if (bits > 0) { // padded with ones
            held = (held << (8 - bits)) | ((1u << (8 - bits)) - 1);
            bits = 8;
            flush();
        }
        return data;
    };
    out.append(QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x00\x00\x00", 10));
    out.append(coded(std::vector<std::pair<quint32, int>>(size_t(blocks), {0, 1})));
    // Runs of 2^14 to 32,767 blocks, as even as they come (side >= 1024).
    std::vector<std::pair<quint32, int>> runs;
    const qint64 count = (blocks + 32766) / 32767;
    for (qint64 k = 0; k < count; ++k) {
        const qint64 run = blocks / count + (k < blocks % count ? 1 : 0);
        runs.push_back({0, 1});
        runs.push_back({quint32(run - (1 << 14)), 14});
    }
    const QByteArray band = coded(runs);
    // Each coefficient from 1 up, first to 7 bits short and then refined a
    // bit at a time: eight scans a coefficient, every one valid.
    for (int k = 0; k < scans; ++k) {
        const char coefficient = char(1 + (k / 8) % 63);
        const int step = k % 8, al = 7 - step, ah = step == 0 ? 0 : al + 1;
        out.append(QByteArray("\xFF\xDA\x00\x08\x01\x01\x00", 7)).append(coefficient).append(coefficient);
        out.append(char((ah << 4) | al));
        out.append(band);
    }
    return out + QByteArray("\xFF\xD9", 2);
}

// A large smooth PNG whose last image data chunk has a wrong checksum: the
// reader finds it only once it has inflated and unfiltered the rows before,
// and fails after doing nearly all the work of a whole picture.
inline QByteArray pngFailingLate(int side) {
    QByteArray png = pngPhotograph(side, side, {6, 8, false});
    const qsizetype end = png.lastIndexOf("IEND");
    // The chunk before IEND is image data: its checksum is the 4 bytes before
    // IEND's length.
    if (end >= 12)
        png[end - 5] = char(png[end - 5] ^ 0x55);
    return png;
}

// A 16 x 16 GIF whose codes build the longest string the coder holds (4,096
// pixels) and then name it `repeats` times: each code of a byte and a half
// stands for 4,096 pixels, which the reader writes out past the image's end.
inline QByteArray gifLongStrings(int repeats) {
    QByteArray out("GIF89a");
    auto le16 = [&out](int v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    le16(16);
    le16(16);
    out.append(char(0xF7)).append('\0').append('\0'); // a global table of 256 greys
    for (int k = 0; k < 256; ++k)
        out.append(char(k)).append(char(k)).append(char(k));
    out.append(',');
    le16(0);
    le16(0);
    le16(16);
    le16(16);
    out.append('\0').append(char(8)); // no own table; codes of 8 bits and more
    QByteArray data;
    quint32 held = 0;
    int bits = 0;
    auto put = [&](int code, int width) {
        held |= quint32(code) << bits;
        for (bits += width; bits >= 8; bits -= 8, held >>= 8)
            data.append(char(held & 0xFF));
    };
    put(256, 9); // clear
    put(0, 9);
    // Each code names the one just made: a string one pixel longer each time.
    for (int next = 258, width = 9; next < 4096;) {
        put(next, width);
        if (++next == (1 << width) && width < 12)
            ++width;
    }
    for (int k = 0; k < repeats; ++k)
        put(4095, 12);
    put(257, 12); // the end
    if (bits)
        data.append(char(held & 0xFF));
    for (qsizetype k = 0; k < data.size(); k += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - k);
        out.append(char(n)).append(data.mid(k, n));
    }
    return out.append('\0').append(';');
}

// A real JPEG with its first component's horizontal sampling factor set to 0.
inline QByteArray jpegSamplingZero() {
    QByteArray jpeg = encoded(photograph(40, 30), "JPG");
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof > 0)
        jpeg[sof + 11] = char(jpeg[sof + 11] & 0x0F);
    return jpeg;
}

// A bitmap whose header says 2^31 - 1 x -2^31 pixels of 32 bits: the rows'
// size overflows a 64-bit product.
inline QByteArray bitmapOverflowing() {
    QByteArray b(54 + 16, '\0');
    b[0] = 'B';
    b[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), b.data() + 2);
    qToLittleEndian<quint32>(54, b.data() + 10);
    qToLittleEndian<quint32>(40, b.data() + 14);
    qToLittleEndian<qint32>(0x7FFFFFFF, b.data() + 18);
    qToLittleEndian<quint32>(0x80000000u, b.data() + 22);
    qToLittleEndian<quint16>(1, b.data() + 26);
    qToLittleEndian<quint16>(0xFFFF, b.data() + 28);
    return b;
}

// A PNG whose chunk lengths lie: the image data says 2 GB in a file of a few bytes.
inline QByteArray pngLyingLengths() {
    QByteArray out = pngHeader(64, 64, 8, 2);
    QByteArray word(4, '\0');
    qToBigEndian<quint32>(0x7FFFFFF0u, word.data());
    out.append(word).append("IDAT").append(deflated(pngRows(64, 64)));
    pngChunk(out, "IEND", {});
    return out;
}

// A 16 x 16 PNG of about a hundred bytes whose image data says 2 GB.
inline QByteArray pngClaiming2GB() {
    QByteArray out = pngHeader(16, 16, 8, 0);
    QByteArray word(4, '\0');
    qToBigEndian<quint32>(0x7FFFFFF0u, word.data());
    out.append(word).append("IDAT").append(deflated(QByteArray(16 * 17, '\0')));
    pngChunk(out, "IEND", {});
    return out;
}

// A PNG header of 7000 x 7000 with a few bytes of image data and no end.
inline QByteArray pngWithoutItsEnd() {
    QByteArray out = pngHeader(7000, 7000, 8, 6);
    pngChunk(out, "IDAT", deflated(QByteArray(64, '\0')));
    return out;
}

} // namespace crafted

// Every crafted picture; `large` adds the ones of megabytes or of megapixels
// (the icon, the long tail, the 16-bit PNG, the refinement bombs, the PNG
// failing late), which take a moment to make.
inline std::vector<Crafted> craftedPictures(bool large = true) {
    using namespace crafted;
    std::vector<Crafted> out{
        {"jpeg-sampling-zero.jpg", jpegSamplingZero()},
        {"jpeg-two-bytes.jpg", QByteArray("\xFF\xD8", 2)},
        {"jpeg-three-bytes.jpg", QByteArray("\xFF\xD8\xFF", 3)},
        {"png-ztxt.png", pngWithText("zTXt", 40, 6 << 20)},
        {"png-itxt.png", pngWithText("iTXt", 40, 6 << 20)},
        {"png-lying-lengths.png", pngLyingLengths()},
        {"png-claiming-2gb.png", pngClaiming2GB()},
        {"png-without-end.png", pngWithoutItsEnd()},
        {"bmp-overflowing.bmp", bitmapOverflowing()},
    };
    if (large) {
        out.push_back({"jpeg-refinement-bomb.jpg", jpegRefinementBomb(2048, 2048, 480, 24, false)});
        out.push_back({"jpeg-arithmetic-bomb.jpg", jpegRefinementBomb(4800, 4800, 490, 24, true)});
        out.push_back({"png-long-tail.png", pngWithLongTail(4000)});
        out.push_back({"ico-65535-entries.ico", iconOfEntries(65535, 20000)});
        out.push_back({"png-16bit-2449.png", pngPhotograph(2449, 2449, {2, 16, false})});
        out.push_back({"jpeg-arithmetic-64-scans.jpg", jpegArithmeticScans(5016, 64)});
        out.push_back({"png-failing-late.png", pngFailingLate(7000)});
        out.push_back({"gif-long-strings.gif", gifLongStrings(100000)});
        out.push_back({"jpeg-499-narrow-scans.jpg", jpegNarrowScans(5016, 499)});
        out.push_back({"ico-png-602-ztxt.ico", iconHolding(pngWithText("zTXt", 602, 64 << 10), 16)});
    }
    return out;
}

} // namespace telvo::test::pictures
