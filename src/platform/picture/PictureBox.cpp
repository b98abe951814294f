#include "platform/picture/PictureBox.h"

#include "platform/picture/PictureDecode.h"
#include "platform/picture/PictureFiles.h"

namespace telvo {

namespace {

// The size a JPEG of `own` pixels is decoded at for a picture of `shown`
// pixels: the smallest its decoder reaches directly, by halving while it
// decodes (down to an eighth), that is no smaller than `shown` on either
// side. The decoder's own scaling to any other size is much slower than
// scaling the rest of the way here.
QSize jpegStep(const QSize& own, const QSize& shown) {
    QSize step = own;
    for (int denominator = 2; denominator <= 8; denominator *= 2) {
        const QSize next((own.width() + denominator - 1) / denominator,
                         (own.height() + denominator - 1) / denominator);
        if (next.width() < shown.width() || next.height() < shown.height())
            break;
        step = next;
    }
    return step;
}

// The picture decoded at what `box` shows of it (decodeForBox).
QImage decodeAtBox(const QByteArray& bytes, const pictures::Plan& plan, const QSize& box, BoxFit fit) {
    if (!box.isValid() || box.isEmpty())
        return decodePicture(bytes);
    const QSize own = plan.decoded;
    const bool known = own.isValid() && !own.isEmpty();
    // What the box shows of it: the picture inside the box keeping its shape,
    // or, stretched, covering the box.
    const QSize shown =
        known ? own.scaled(box, fit == BoxFit::Stretch ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio)
                    .boundedTo(own)
              : box;
    if (plan.format != "jpeg" || !known)
        return decodePicture(bytes, fit == BoxFit::Stretch ? shown : box);
    QImage image = decodePicture(bytes, jpegStep(own, shown));
    if (!image.isNull() && (image.width() > shown.width() || image.height() > shown.height()))
        image = image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

QImage decodeForBox(const QByteArray& bytes, const QSize& box, BoxFit fit, QSize* shape) {
    if (bytes.isEmpty())
        return {};
    // The picture's own size from its headers, where this program reads them;
    // another format is not asked of the decoder twice: its decoded size tells.
    const pictures::Plan plan = pictures::planFor(bytes, [](const QByteArray&) { return pictures::Plan{}; });
    const QSize own = plan.decoded;
    const bool known = own.isValid() && !own.isEmpty();
    QImage image = decodeAtBox(bytes, plan, box, fit);
    if (shape && known && !image.isNull())
        *shape = own;
    return image;
}

} // namespace telvo
