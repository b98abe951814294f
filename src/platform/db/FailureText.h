#pragma once
#include "platform/db/DbError.h"

namespace telvo::db {

// What a screen shows for a failure it words with a fixed text of its own
// ("Shared Information Must not be Deleted", "Error in saving data"): the
// connection message when the connection was lost, since the fixed text would
// give the user a wrong reason (an entry "in use"); the fixed text otherwise.
inline QString fixedTextOrConnection(const DbError& e, const QString& fixedText) {
    return e.isLostConnection() ? DbError::lostConnectionMessage() : fixedText;
}

} // namespace telvo::db
