#include "platform/ui/Pictures.h"

#include <QPainter>
#include <QWidget>

namespace telvo::ui {

QString pictureFileFilter() {
    return QStringLiteral("Pictures (*.bmp *.ico *.jpg *.jpeg *.gif *.png)");
}

QImage noImagePicture() {
    // Decoded once for the run; every screen shares it.
    static const QImage picture = [] {
        QImage img(QStringLiteral(":/pictures/NoImage.png"));
        if (!img.isNull())
            return img;
        // Drawn when the resource is missing, so a screen never shows garbage.
        img = QImage(120, 140, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(Qt::gray);
        p.drawRect(0, 0, img.width() - 1, img.height() - 1);
        p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("No Image"));
        return img;
    }();
    return picture;
}

QSize boxPixels(const QWidget* box, const QSize& less) {
    if (!box)
        return {};
    const QSize room = (box->size() - less).expandedTo(QSize(1, 1));
    return room * box->devicePixelRatioF();
}

} // namespace telvo::ui
