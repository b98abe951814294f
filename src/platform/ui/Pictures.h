#pragma once
#include "platform/picture/PictureBox.h"
#include "platform/picture/PictureFiles.h"

#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

namespace telvo::ui {

// The picture readers of the core, as the screens name them.
using telvo::BoxFit;
using telvo::checkPictureFile;
using telvo::decodeForBox;
using telvo::decodePicture;
using telvo::fileSizeText;
using telvo::kDecodedSideLimit;
using telvo::kPictureFileLimit;
using telvo::kPicturePixelLimit;
using telvo::PictureFile;
using telvo::readPictureFile;
using telvo::storedPicture;

// The filter of the file dialog that chooses pictures.
QString pictureFileFilter();

// The picture shown where a record has none (a resource of the program).
QImage noImagePicture();

// What a picture box shows, in the screen's own pixels: the box less `less`
// (its frame), so a stored picture is decoded no larger than it is shown.
QSize boxPixels(const QWidget* box, const QSize& less = {});

} // namespace telvo::ui
