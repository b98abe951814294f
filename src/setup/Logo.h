#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>

#include <optional>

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
        Refused,    // too large a file or picture, or a file cut short: `error` says which
        Unreadable  // the file exists but cannot be read
    };
    Status status = Status::Empty;
    QByteArray bytes;
    QImage image;  // the picture decoded for showing, when Ok
    QString error; // the reason, for Refused and Unreadable
};

// Reads a chosen picture file and checks that it holds a whole picture, with
// the limits of every picture file the program takes (checkPictureFile):
// a file above the size limit is refused before it is read.
LogoFile readLogoFile(const QString& path);

// The message of a chosen file that holds nothing: the path followed by
// " empty or not found.".
QString emptyLogoMessage(const QString& path);
// The message of a chosen file that is not a picture.
QString notPictureMessage(const QString& path);

// The stored logo as a picture: the first PHOTO_LEN1 bytes of PHOTO1. A null
// image when there is no logo (length missing or below 1) or the bytes are not
// a picture. Decoded no larger than `box` (pixels) shows it, when given.
QImage storedLogo(const QVariant& photo, const QVariant& length, const QSize& box = {});

// The pixels a logo box shows (showLogo): its own size, or 160 x 160 before
// it has one, in the screen's own pixels.
QSize logoRoom(const QLabel* box);

// Shows a picture in a picture box, scaled to fit and keeping its shape; a
// null picture shows the "No Image" placeholder.
void showLogo(QLabel* box, const QImage& image);

// A file picked in the open dialog: when it is a picture (or empty, which the
// save then reports) it is shown in `box`, its path kept in `picture`, true;
// otherwise the message says why and nothing changes.
bool takePicture(const QString& path, QString& picture, QLabel* box);

// What a save stores from the chosen file at `path`: its bytes in `logo` when
// they hold a picture; an empty file or one without a picture is said and
// leaves the stored logo as it is (logo stays nullopt). False, with the reason
// in `unreadable`, when the file cannot be read: the save stops.
bool logoToSave(const QString& path, std::optional<QByteArray>& logo, QString& unreadable);

} // namespace telvo::setup
