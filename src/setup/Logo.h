#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVariant>

class QLabel;

namespace telvo::setup {

// The logos of the firms and of the general details: a picture file's bytes
// kept whole in an image column (PHOTO1) beside their length (PHOTO_LEN1), and
// shown and printed from memory.

struct LogoFile {
    enum class Status {
        Ok,         // bytes hold a picture
        Empty,      // no bytes: the file is empty or gone
        NotPicture, // the bytes are not a picture Qt can read
        Unreadable  // the file exists but cannot be read
    };
    Status status = Status::Empty;
    QByteArray bytes;
    QString error; // the reason, for Unreadable
};

// Reads a chosen picture file whole and checks that it is a picture.
LogoFile readLogoFile(const QString& path);

// The message of a chosen file that holds nothing: the path followed by
// " empty or not found.".
QString emptyLogoMessage(const QString& path);
// The message of a chosen file that is not a picture.
QString notPictureMessage(const QString& path);

// The stored logo as a picture: the first PHOTO_LEN1 bytes of PHOTO1. A null
// image when there is no logo (length missing or below 1) or the bytes are not
// a picture.
QImage storedLogo(const QVariant& photo, const QVariant& length);

// Shows a picture in a picture box, scaled to fit and keeping its shape; a
// null picture shows the "No Image" placeholder.
void showLogo(QLabel* box, const QImage& image);

} // namespace telvo::setup
