#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

namespace telvo {

// How a box shows its picture: keeping the picture's shape inside it, or
// stretched to the box's own shape (a picture label with scaled contents, an
// image element that does not keep its aspect).
enum class BoxFit { KeepShape, Stretch };

// Stored picture bytes decoded at the size a box of `box` pixels shows them
// (never larger, never enlarged): a stretched picture is decoded to cover the
// box, so neither side is shown coarser than the box. A JPEG is decoded at
// the nearest size its decoder reaches by halving while it decodes (at most
// twice each side of the box) and scaled the rest of the way here. `shape` is given the
// picture's own size when its headers tell it (JPEG, PNG, GIF, icons); it is
// left as it was for another format. A null image when the bytes hold no
// picture that can be decoded (decodePicture).
QImage decodeForBox(const QByteArray& bytes, const QSize& box, BoxFit fit = BoxFit::KeepShape,
                    QSize* shape = nullptr);

} // namespace telvo
