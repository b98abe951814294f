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
    bool within = true; // decodable within the limits of memory
    bool whole = true;  // the file holds all of the picture
    // What decoding it costs the decoder's processor, in milliseconds, as its
    // headers tell it: a bound, measured against this program's decoder, on
    // what the bytes can make it do whatever they hold.
    qint64 costMs = 0;
    // It costs more than a camera's photograph (kCheapCostMs): decodable, but
    // what it costs a print counts against the print's failure budget, and it
    // is refused unseen once that is spent (PictureBatch.h).
    bool costly = false;
    // It costs well within the decoder's bound (kTakenCostMs): the program
    // takes, shows and prints no other, and refuses it as too large to take
    // (with pixelLimit the pixels a picture of its kind may have).
    bool affordable = true;

    // Worth handing to a decoder: a picture, within the limits, affordable, whole.
    bool decodable() const { return picture && within && affordable && whole; }
};
// A bitmap, or a picture of a format the header reader does not know: the
// image reader's own handler reads its header and gives its size and depth;
// it is decoded whole. The program asks the decoder process for this
// (PictureProcess.h), since that handler reads the outside bytes.
Plan readerPlan(const QByteArray& bytes);
using ReaderJudge = Plan (*)(const QByteArray& bytes);
// JPEG, PNG, GIF and icons are judged here; any other bytes by `other`, and
// their cost here by the size `other` gives. Every path judges a picture
// here: the chooser's check, a print's budget and the decoder alike.
Plan planFor(const QByteArray& bytes, ReaderJudge other = &readerPlan);

// The bytes of a PNG without its text chunks (tEXt, zTXt, iTXt): the image
// reader would inflate compressed texts without a bound and keep every text
// on the picture. Any other bytes come back as they are.
QByteArray withoutPngText(const QByteArray& bytes);

// The bytes as the reader is given them: a PNG without its texts, an icon's
// PNGs with theirs renamed to a chunk the reader passes over; empty when the
// image data of a PNG (its own or one in an icon) inflates past its rows, or
// a GIF's codes stand for more pixels than its image has.
QByteArray forTheReader(const QByteArray& bytes, const Plan& plan);

// Decodes a picture its plan finds decodable, in this process: at most
// kDecodedSideLimit on its longest side, and within `box` when that is valid
// (never enlarged), at 8 bits a channel. A null image when it cannot be read;
// and when a PNG's image data inflates to more than its rows (pngRowBytes),
// or a GIF's codes stand for more pixels than its image has: such data is
// refused once it has given the picture's worth, rather than decoded to its
// end at a thousand pixels a byte.
// This is the decoder process's work; the program itself decodes through
// decodePicture, which hands the bytes to that process, and only those it
// finds affordable: the decoder's own bound of its time is its processor
// timer, so a picture of any cost it is asked for is decoded to that bound.
// `into`, when given, is the picture decoded before: a JPEG decoded at the
// same size and format is written over its pixels, so that a run of
// photographs of one camera takes no new memory for each; any other picture
// lets it go before it is decoded.
QImage decodeHere(const QByteArray& bytes, const Plan& plan, const QSize& box = {}, QImage* into = nullptr);

} // namespace telvo::pictures
