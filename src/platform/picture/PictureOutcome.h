#pragma once
#include <QImage>

namespace telvo {

// What became of one picture asked to be decoded: shown, or why not. A print
// names the pictures it could not show by this, and a screen tells a damaged
// file from a decoder that could not answer.
enum class PictureOutcome {
    None,         // no bytes: there is no picture to show
    Decoded,      // the picture, decoded
    Damaged,      // the bytes hold no picture that can be read within the limits: not a
                  // picture, too large, cut short, or one the decoder ended on
    Stalled,      // the decoder stopped making progress on it; it was ended and is replaced
    GivenUp,      // not asked: the decoder of its batch had failed by itself (PictureBatch.h)
    Installation, // the decoder program is missing, cannot start or stops answering of itself:
                  // a fault of the installation
};

struct DecodedPicture {
    QImage image; // null unless decoded
    PictureOutcome outcome = PictureOutcome::None;
    bool decoded() const { return outcome == PictureOutcome::Decoded; }
    // A picture there was and that is not shown.
    bool failed() const { return outcome != PictureOutcome::Decoded && outcome != PictureOutcome::None; }
};

} // namespace telvo
