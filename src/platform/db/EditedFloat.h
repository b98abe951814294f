#pragma once
#include "platform/db/Db.h"

#include <QString>

namespace telvo::db {

// What an edit writes for a floating-point column from the text of the box
// that showed the row's value: the value stored now while the box still
// shows it as stored (storedNumberText), so a NaN or an infinity another
// tool stored goes back as it was; otherwise the typed text's number
// (floatColumnNumber), never a word for one.
double editedFloatColumn(Db& db, const QString& table, const QString& keyColumn, qint64 key,
                         const QString& column, const QString& typed);

} // namespace telvo::db
