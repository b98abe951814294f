#pragma once
#include "platform/core/PictureFiles.h"

#include <QImage>
#include <QString>

namespace telvo::ui {

// The picture readers of the core, as the screens name them.
using telvo::checkPictureFile;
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

} // namespace telvo::ui
