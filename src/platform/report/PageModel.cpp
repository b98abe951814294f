#include "platform/report/PageModel.h"

#include "platform/report/ReportPictures.h"

namespace telvo::report {

QImage PageItem::shownImage() const {
    if (!image.isNull() || !pictures || picture < 0)
        return image;
    return pictures->image(picture);
}

QRectF PageItem::drawnRect(const QImage& shown) const {
    return placeWhenDrawn ? placedInBox(rect, QSizeF(shown.size())) : rect;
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
