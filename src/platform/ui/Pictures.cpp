#include "platform/ui/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace telvo::ui {

QByteArray storedPicture(const QVariant& bytes, const QVariant& length) {
    if (length.isNull() || bytes.isNull())
        return {};
    const qint64 n = length.toLongLong();
    if (n < 1)
        return {};
    const QByteArray all = bytes.toByteArray();
    return all.left(int(std::min<qint64>(n, all.size())));
}

QVariant pictureCell(const QVariant& bytes, const QVariant& length) {
    const QByteArray picture = storedPicture(bytes, length);
    return picture.isEmpty() ? QVariant() : QVariant(picture);
}

QImage decodePicture(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    QBuffer buf;
    buf.setData(bytes);
    buf.open(QIODevice::ReadOnly);
    // The format is read from the bytes, never from a file name.
    QImageReader reader(&buf);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

std::optional<QByteArray> readPictureFile(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0) {
        if (error)
            *error = path + QStringLiteral(" empty or not found.");
        return std::nullopt;
    }
    const QByteArray bytes = f.readAll();
    if (decodePicture(bytes).isNull()) {
        if (error)
            *error = QStringLiteral("%1 is not a picture.").arg(QFileInfo(path).fileName());
        return std::nullopt;
    }
    return bytes;
}

QString pictureFileFilter() {
    return QStringLiteral("Pictures (*.bmp *.ico *.jpg *.jpeg *.gif *.png)");
}

QImage noImagePicture() {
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
}

} // namespace telvo::ui
