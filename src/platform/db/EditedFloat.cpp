/*
 * Decides whether an edit writes back the stored floating-point value or the number typed, so that
 * an untouched box does not alter its column.
 */
#include "platform/db/EditedFloat.h"

#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"

namespace telvo::db {

double editedFloatColumn(Db& db, const QString& table, const QString& keyColumn, qint64 key,
                         const QString& column, const QString& typed) {
    // The value is read at the time of the save, so an untouched box keeps what the row holds now.
    const QVariant stored =
        SqlQuery::scalar(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :k").arg(column, table, keyColumn),
                         {{QStringLiteral(":k"), bigint(key)}});
    return showsStoredNumber(typed, stored) ? stored.toDouble() : floatColumnNumber(typed);
}

QVariant editedFloat(const QString& typed, const QVariant& shown, const QVariant& stored) {
    const bool untouched = showsStoredNumber(typed, shown) || (shown.isNull() && typed.trimmed().isEmpty());
    if (!untouched)
        return QVariant(floatColumnNumber(typed));
    return stored.isNull() ? QVariant(QMetaType(QMetaType::Double)) : QVariant(stored.toDouble());
}

QVariant editedFloatKeptWhenEmpty(const QString& typed, const QVariant& shown, const QVariant& stored) {
    return typed.trimmed().isEmpty() ? editedFloat(typed, stored) : editedFloat(typed, shown, stored);
}

} // namespace telvo::db
