#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace telvo::db {

// The values a statement binds, typed as their columns take them: a key or
// another whole number as a 64-bit integer, whatever type held it before; an
// absent key, an invalid date or a null text as a NULL of its column's type.
QVariant bigint(qint64 v);
QVariant bigintOrNull(const std::optional<qint64>& v);
QVariant dateOrNull(const QDate& d);
QVariant textOrNull(const QString& s);

} // namespace telvo::db
