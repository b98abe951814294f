#pragma once
#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace telvo::pictures {

// The one walk of each container's parts: the header reader, the cost checks
// and the removal of texts all take a file's parts from here, so no two of
// them can read one crafted file as two different pictures.

// --- PNG ---------------------------------------------------------------------

struct PngChunk {
    const uchar* type = nullptr; // four letters
    const uchar* data = nullptr;
    qint64 claimed = 0;  // the length its header gives
    qint64 length = 0;   // the bytes of it the file holds (never past its end)
    qsizetype begin = 0; // its length field
    qsizetype end = 0;   // past its checksum, or the file's end
    bool cut = false;    // it runs past the end of the file
    bool is(const char* name) const { return std::memcmp(type, name, 4) == 0; }
    // A text chunk: tEXt, zTXt or iTXt.
    bool text() const { return is("tEXt") || is("zTXt") || is("iTXt"); }
};

inline bool isPng(const QByteArray& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.constData(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

// Hands each chunk after the signature to `f` in order, until the file ends,
// a chunk runs past it, or `f` returns false. Returns where the walk stopped:
// past the last chunk handed over (the bytes after it are fewer than a
// chunk's header), or the file's end.
template <class F> qsizetype walkPngChunks(const QByteArray& bytes, F&& f) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 8;
    while (i + 8 <= n) {
        PngChunk c;
        c.claimed = (qint64(d[i]) << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3];
        c.type = d + i + 4;
        c.data = d + i + 8;
        c.begin = i;
        const qint64 all = i + 12 + c.claimed;
        c.cut = all > n;
        c.length = std::min<qint64>(c.claimed, n - (i + 8));
        c.end = qsizetype(std::min<qint64>(n, all));
        i = c.end;
        if (!f(static_cast<const PngChunk&>(c)) || c.cut)
            break;
    }
    return i;
}

// --- GIF ---------------------------------------------------------------------

struct GifImage {
    qsizetype descriptor = 0; // its first byte after the 0x2C
    int left = 0, top = 0, width = 0, height = 0;
    uchar flags = 0;
    int codeSize = 0;     // the first byte of its data
    qsizetype data = 0;   // its first sub-block's length byte
    qint64 dataBytes = 0; // its coded bytes, all sub-blocks together
    bool ended = false;   // its sub-blocks reach their closing 0 within the file
};

struct GifWalk {
    int width = 0, height = 0; // the screen as the header gives it
    int images = 0;
    qint64 dataBytes = 0; // the coded bytes of every image
    bool trailer = false; // the walk reached the trailer
};

// Hands each image of a GIF (of at least its 13 header bytes) to `f` in order,
// until the trailer, a block the format does not have, the file's end, or `f`
// returns false. Sub-blocks are a length byte and that many bytes, up to a
// length of 0.
template <class F> GifWalk walkGifImages(const QByteArray& bytes, F&& f) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    GifWalk out;
    if (n < 13)
        return out;
    out.width = d[6] | (d[7] << 8);
    out.height = d[8] | (d[9] << 8);
    qsizetype i = 13;
    if (d[10] & 0x80)
        i += 3 * (2 << (d[10] & 7)); // the global colour table
    auto subBlocks = [&](qint64* data) {
        while (i < n) {
            const int length = d[i++];
            if (length == 0)
                return true;
            if (data)
                *data += std::min<qint64>(length, n - i);
            i += length;
        }
        return false;
    };
    while (i < n) {
        const uchar block = d[i++];
        if (block == 0x3B) {
            out.trailer = true;
            break;
        }
        if (block == 0x21) { // an extension: its label, then its sub-blocks
            ++i;
            if (!subBlocks(nullptr))
                break;
            continue;
        }
        if (block != 0x2C || i + 9 > n)
            break;
        GifImage image;
        image.descriptor = i;
        image.left = d[i] | (d[i + 1] << 8);
        image.top = d[i + 2] | (d[i + 3] << 8);
        image.width = d[i + 4] | (d[i + 5] << 8);
        image.height = d[i + 6] | (d[i + 7] << 8);
        image.flags = d[i + 8];
        i += 9;
        if (image.flags & 0x80)
            i += 3 * (2 << (image.flags & 7)); // the image's own colour table
        if (i >= n)
            break;
        image.codeSize = d[i++];
        image.data = i;
        image.ended = subBlocks(&image.dataBytes);
        ++out.images;
        out.dataBytes += image.dataBytes;
        if (!f(static_cast<const GifImage&>(image)) || !image.ended)
            break;
    }
    return out;
}

} // namespace telvo::pictures
