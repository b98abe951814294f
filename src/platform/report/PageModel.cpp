/*
 * Decides what picture an item shows and where it goes, and gathers or searches page texts; an
 * item's own image wins over a stored picture, which is asked of the shared store only on demand.
 */
#include "platform/report/PageModel.h"

#include "platform/report/ReportPictures.h"

namespace telvo::report {

bool PageItem::hasPicture() const {
    return kind == Kind::Image && (!image.isNull() || (pictures && pictures->shown(picture)));
}

QImage PageItem::shownImage() const {
    // With neither an own image nor a stored picture to ask for, the result is the null image.
    if (!image.isNull() || !pictures || picture < 0)
        return image;
    return pictures->image(picture);
}

QRectF PageItem::drawnRect(const QImage& shown) const {
    if (!placeWhenDrawn)
        return rect;
    // By its size as decoded, as a picture decoded on reading is placed.
    const QSize decoded = pictures ? pictures->decodedSize(picture) : QSize();
    // Without a known decoded size, the size of the picture passed in gives the shape.
    return placedInBox(rect, QSizeF(decoded.isEmpty() ? shown.size() : decoded));
}

QStringList Page::texts() const {
    QStringList out;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text && !it.text.isEmpty())
            out << it.text;
    return out;
}

const PageItem* Page::find(const QString& text) const {
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text && it.text == text)
            return &it;
    return nullptr;
}

QStringList Document::texts() const {
    QStringList out;
    for (const Page& p : pages)
        out << p.texts();
    return out;
}

} // namespace telvo::report
