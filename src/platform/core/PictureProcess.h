#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace telvo::pictures {

// Pictures are decoded in a process of their own, the picture decoder
// (telvo-picture-decoder, beside the program), held by the operating system
// to the decoding bound of PictureFiles.h in memory and to two seconds of
// processor time a picture, and by the program to a few seconds of waiting.
// A picture whose decoding faults or meets a limit there is a picture that
// cannot be read: a null image, and the program goes on. Each thread keeps
// one such process and hands it every picture it decodes (a screen's, a
// print's), starting another when one has ended.

// Decodes `bytes` there, to at most kDecodedSideLimit on its longest side and
// within `box` when that is valid. The bytes are judged by the caller first.
QImage decodeApart(const QByteArray& bytes, const QSize& box);

struct Plan;
// The judgement of a bitmap or of a picture of another format than JPEG,
// PNG, GIF and icons, made there by the image reader's handler of it
// (readerPlan of PictureDecode.h); not a picture when the process fails.
Plan planApart(const QByteArray& bytes);

// Ends this thread's decoder process, if any, and waits for it; the next
// picture starts a new one.
void endDecoderProcess();

// The decoder program this process starts: beside the running program first,
// else where the build put it; empty when there is none.
QString decoderProgram();

} // namespace telvo::pictures
