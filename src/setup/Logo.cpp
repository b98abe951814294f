/*
 * Turns picture files and stored image bytes into logos to show or save. Picking and saving both
 * go through readLogoFile but treat its result differently: picking accepts an empty file and
 * keeps just the path, while saving reads the file again and reports an empty one. A file changed
 * in between is therefore judged by its content at the save.
 */
#include "setup/Logo.h"

#include "platform/core/MessageService.h"
#include "platform/picture/PictureFiles.h"

#include <QFile>
#include <QLabel>
#include <QPixmap>

namespace telvo::setup {

LogoFile readLogoFile(const QString& path) {
    using S = PictureFile::Status;
    PictureFile file = checkPictureFile(path);
    LogoFile out;
    switch (file.status) {
    case S::Ok:
        out.status = LogoFile::Status::Ok;
        out.bytes = std::move(file.bytes);
        out.image = std::move(file.image);
        break;
    case S::Empty:
        out.status = LogoFile::Status::Empty; // "not found"
        break;
    case S::NotPicture:
        out.status = LogoFile::Status::NotPicture;
        break;
    // These four share one status; the copied message is what tells them apart for the user.
    case S::TooLarge:
    case S::TooManyPixels:
    case S::Cut:
    case S::NotDecoded:
        out.status = LogoFile::Status::Refused;
        out.error = file.message;
        break;
    case S::Unreadable:
        out.status = LogoFile::Status::Unreadable;
        out.error = file.message;
        break;
    }
    return out;
}

QString emptyLogoMessage(const QString& path) {
    return path + QStringLiteral(" empty or not found.");
}

QString notPictureMessage(const QString& path) {
    return path + QStringLiteral(" is not a picture. Please choose a .bmp, .ico or .jpg picture.");
}

QImage storedLogo(const QVariant& photo, const QVariant& length, const QSize& box) {
    if (length.isNull() || length.toLongLong() < 1 || photo.isNull())
        return {};
    // The length is capped before the cast, since 3000000000 would not fit an int; left() returns
    // all the bytes when the length exceeds them.
    const QByteArray bytes = photo.toByteArray().left(int(qMin<qint64>(length.toLongLong(), INT_MAX)));
    return decodePicture(bytes, box);
}

QSize logoRoom(const QLabel* box) {
    if (!box)
        return {};
    // Scaled to device pixels: a box without a size at ratio 1.5 gives 240 x 240.
    return (box->size().isEmpty() ? QSize(160, 160) : box->size()) * box->devicePixelRatioF();
}

void showLogo(QLabel* box, const QImage& image) {
    if (!box)
        return;
    if (image.isNull()) {
        box->setPixmap(QPixmap());
        box->setText(QStringLiteral("No Image"));
        return;
    }
    const QSize room = box->size().isEmpty() ? QSize(160, 160) : box->size();
    // A QLabel holds either text or a pixmap and setting one clears the other, so the picture has
    // to come last.
    box->setText(QString());
    box->setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool takePicture(const QString& path, QString& picture, QLabel* box) {
    if (path.isEmpty())
        return false;
    const LogoFile file = readLogoFile(path);
    if (file.status == LogoFile::Status::Refused) {
        messages().show(file.error, QString(), MessageService::Icon::None, MessageService::Buttons::Ok);
        return false;
    }
    if (file.status == LogoFile::Status::NotPicture || file.status == LogoFile::Status::Unreadable) {
        messages().show(notPictureMessage(path), QString(), MessageService::Icon::None,
                        MessageService::Buttons::Ok);
        return false;
    }
    // Ok and Empty both arrive here; an empty file has a null image, so the box shows the
    // placeholder.
    picture = path;
    showLogo(box, file.image); // decoded once, as it was checked
    return true;
}

bool logoToSave(const QString& path, std::optional<QByteArray>& logo, QString& unreadable) {
    // No path means no new logo, which is no reason to stop the save.
    if (path.isEmpty())
        return true;
    const LogoFile file = readLogoFile(path);
    switch (file.status) {
    case LogoFile::Status::Ok:
        logo = file.bytes;
        break;
    // As with the other reported cases, `logo` stays untouched and the save goes on, so a true
    // result does not mean that a logo was set.
    case LogoFile::Status::Empty:
        messages().show(emptyLogoMessage(path), QString(), MessageService::Icon::None,
                        MessageService::Buttons::Ok);
        break;
    case LogoFile::Status::NotPicture:
        messages().show(notPictureMessage(path), QString(), MessageService::Icon::None,
                        MessageService::Buttons::Ok);
        break;
    case LogoFile::Status::Refused:
        messages().show(file.error, QString(), MessageService::Icon::None, MessageService::Buttons::Ok);
        break;
    // No message is shown here; the caller gets the reason.
    case LogoFile::Status::Unreadable:
        unreadable = file.error;
        return false;
    }
    return true;
}

} // namespace telvo::setup
