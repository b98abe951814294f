#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <QVariant>

namespace telvo::db {

// What an edit writes for a floating-point column from the text of the box
// that showed the row's value: the value stored now while the box still
// shows it as stored (storedNumberText), so a NaN or an infinity another
// tool stored goes back as it was; otherwise the typed text's number
// (floatColumnNumber), never a word for one.
double editedFloatColumn(Db& db, const QString& table, const QString& keyColumn, qint64 key,
                         const QString& column, const QString& typed);

// The same for values already read: `stored` (the column's value as read,
// NULL included) while `typed` still shows `shown`, the value the box was
// filled from (the column itself, or the same number of another row); a box
// left empty over a NULL (SQLite reads a stored NaN back as NULL) keeps the
// NULL; otherwise the typed text's number.
QVariant editedFloat(const QString& typed, const QVariant& shown, const QVariant& stored);
inline QVariant editedFloat(const QString& typed, const QVariant& stored) {
    return editedFloat(typed, stored, stored);
}
// The same for a box an edit may leave empty to keep the number (the
// registration number): an empty box keeps `stored`, whatever it showed.
QVariant editedFloatKeptWhenEmpty(const QString& typed, const QVariant& shown, const QVariant& stored);

} // namespace telvo::db
