/*
 * Turns values into QVariants for binding; a missing one becomes a QVariant built from its
 * QMetaType alone, null yet still typed.
 */
#include "platform/db/BoundValue.h"

namespace telvo::db {

QVariant bigint(qint64 v) {
    return QVariant::fromValue<qlonglong>(v);
}

QVariant bigintOrNull(const std::optional<qint64>& v) {
    return v ? bigint(*v) : QVariant(QMetaType(QMetaType::LongLong));
}

QVariant dateOrNull(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant textOrNull(const QString& s) {
    // isNull, not isEmpty: "" is bound as an empty text, not as NULL.
    return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace telvo::db
