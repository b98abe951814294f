#pragma once
#include "platform/picture/PictureFiles.h"

#include <QString>

namespace telvo::db {

// A stored picture column as a query reads it: the bytes when they are at most
// kPictureFileLimit long, NULL otherwise. An earlier version took pictures of
// any size; one above today's limit is then never fetched, decoded or sent to
// a workstation. Both engines answer LENGTH of a blob from its header, so the
// check reads none of the bytes it refuses.
inline QString pictureWithin(const QString& column) {
    return QStringLiteral("CASE WHEN LENGTH(%1) <= %2 THEN %1 END").arg(column).arg(kPictureFileLimit);
}

} // namespace telvo::db
