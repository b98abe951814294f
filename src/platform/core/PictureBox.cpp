#include "platform/core/PictureBox.h"

#include "platform/core/PictureDecode.h"
#include "platform/core/PictureFiles.h"

namespace telvo {

QImage decodeForBox(const QByteArray& bytes, const QSize& box, BoxFit fit, QSize* shape) {
    if (bytes.isEmpty())
        return {};
    // The picture's own size from its headers, where this program reads them;
    // another format is not asked of the decoder twice: its decoded size tells.
    const QSize own = pictures::planFor(bytes, [](const QByteArray&) { return pictures::Plan{}; }).decoded;
    QSize asked;
    if (box.isValid() && !box.isEmpty())
        asked = fit == BoxFit::Stretch && own.isValid() && !own.isEmpty()
                    ? own.scaled(box, Qt::KeepAspectRatioByExpanding)
                    : box;
    const QImage image = decodePicture(bytes, asked);
    if (shape && !image.isNull() && own.isValid() && !own.isEmpty())
        *shape = own;
    return image;
}

} // namespace telvo
