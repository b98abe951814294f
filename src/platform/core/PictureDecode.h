#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace telvo::pictures {

// How a picture is decoded, and whether that stays within the limits of
// PictureFiles.h, judged from its headers alone (PictureLayout.h).
struct Plan {
    bool picture = false; // the bytes are a picture this program reads
    QByteArray format;    // the reader to decode with; empty: the image reader decides by content
    QSize decoded;        // the size the reader decodes to before scaling, when known
    QSize judged;         // the size the picture is judged by and named with
    qint64 pixelLimit = 0;
    bool within = true; // decodable within the limits
    bool whole = true;  // the file holds all of the picture

    // Worth handing to a decoder: a picture, within the limits, whole.
    bool decodable() const { return picture && within && whole; }
};
Plan planFor(const QByteArray& bytes);

// The bytes of a PNG without its text chunks (tEXt, zTXt, iTXt): the image
// reader would inflate compressed texts without a bound and keep every text
// on the picture. Any other bytes come back as they are.
QByteArray withoutPngText(const QByteArray& bytes);

// Decodes a picture its plan finds decodable, in this process: at most
// kDecodedSideLimit on its longest side, and within `box` when that is valid
// (never enlarged), at 8 bits a channel. A null image when it cannot be read.
// This is the decoder process's work; the program itself decodes through
// decodePicture, which hands the bytes to that process.
QImage decodeHere(const QByteArray& bytes, const Plan& plan, const QSize& box = {});

} // namespace telvo::pictures
