#pragma once
#include <QByteArray>
#include <QSize>

#include <optional>

namespace telvo::pictures {

// What the bytes of a picture file tell of the picture in them, read from its
// headers and the lengths of its parts before any of it is decoded: the size
// it will decode to, what decoding it costs, and whether the file holds all
// of it. Every reader walks the bytes once and allocates nothing.

// The format the bytes begin as: "jpeg", "png", "gif", "bmp", "ico" or "cur";
// empty for any other (the image reader then decides by the content).
QByteArray formatBySignature(const QByteArray& bytes);

// The most scans a JPEG may have: no encoder writes more than a few dozen,
// and every scan of a progressive picture is a pass over all its coefficients.
constexpr int kJpegScanLimit = 500;
struct JpegLayout {
    QSize pixels;                // as the frame gives them; invalid without a frame
    bool progressive = false;    // coded in successive refinements
    bool severalScans = false;   // the decoder keeps every coefficient until the last scan
    bool arithmetic = false;     // arithmetic-coded rather than by Huffman codes
    int scans = 0;               // the scans the file holds
    qint64 coefficientBytes = 0; // what those coefficients take (two bytes each)
    // The coefficients the scans visit, all scans together: each scan passes
    // over the coefficients of its band in every block of its components.
    qint64 coefficientVisits = 0;
    // The blocks the scans visit, all scans together: the decoder goes through
    // every block of a scan's components, whatever the width of its band.
    qint64 blockVisits = 0;
    qint64 dataBytes = 0; // the scans' coded bytes
    // The markers reach the end marker, every scan holds at least the bytes
    // its blocks need, every component gets its DC scan, and there are at most
    // kJpegScanLimit scans. A file without its scan data (the decoder would
    // show it grey and say nothing) is not whole.
    bool whole = false;
};
// Any bytes that start as a JPEG (FF D8).
std::optional<JpegLayout> readJpeg(const QByteArray& bytes);

struct PngLayout {
    QSize pixels;
    int bitDepth = 0;
    int colourType = 0; // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
    bool interlaced = false;
    bool whole = false; // the chunks reach IEND after image data, and no more data than its rows need
    // The bytes the image data inflates to: every row of every pass with its
    // filter byte. The decoder inflates no more (PictureDecode.h).
    qint64 rowBytes = 0;
    qint64 dataBytes = 0;    // the compressed image data, all its chunks
    qint64 textBytes = 0;    // the compressed texts (zTXt, iTXt), all their chunks
    qint64 profileBytes = 0; // the compressed colour profile (iCCP)
    // What the reader inflates of the profile: at most a thousand and
    // thirty-two bytes a byte, and libpng inflates no chunk past 8,000,000
    // bytes (its PNG_USER_CHUNK_MALLOC_MAX).
    qint64 profileInflated = 0;
};
// The inflated bytes of a PNG's rows (pngRowBytes of its header's values).
qint64 pngRowBytes(qint64 width, qint64 height, int bitDepth, int colourType, bool interlaced);
// Bytes that start with the PNG signature and its header chunk.
std::optional<PngLayout> readPng(const QByteArray& bytes);

struct GifLayout {
    QSize screen;            // the picture's area as the file's header gives it
    QSize frame;             // the first image in it
    bool whole = false;      // the first image's data is there and ends
    qint64 dataBytes = 0;    // the first image's coded bytes
    int images = 0;          // the images the walk found, the first included
    qint64 allDataBytes = 0; // the coded bytes of all of them
    qint64 framePixels = 0;  // the pixels of all of them
};
std::optional<GifLayout> readGif(const QByteArray& bytes);

// An uncompressed bitmap is whole when its rows all fit in the file; one of
// run-length coded rows (no fixed size) and one of an unknown header are
// left to the decoder.
bool bmpWhole(const QByteArray& bytes);

struct IconLayout {
    // The largest image the icon holds, by that image's own header (an
    // embedded PNG's, or the bitmap's): an icon's directory may say 256 x 256
    // of an image of any size.
    QSize pixels;
    bool sixteenBit = false; // that image is a PNG of 16 bits a channel
    bool whole = false;      // every image lies within the file, and an embedded PNG is whole
    // Of the PNGs embedded, each once: their compressed image data, the bytes
    // their rows inflate to, their compressed colour profiles, their pixels.
    qint64 pngDataBytes = 0;
    qint64 pngRowBytes = 0;
    qint64 pngProfileInflated = 0;
    qint64 pngPixels = 0;
};
// Bytes that start as an icon or a cursor with at least one image.
std::optional<IconLayout> readIcon(const QByteArray& bytes);

} // namespace telvo::pictures
