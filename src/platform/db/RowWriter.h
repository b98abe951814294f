#pragma once
#include "platform/db/BoundValue.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace telvo::db {

// Named column values of one row, in writing order. Column and table names
// come from the program, never from typed text; the values are bound.
using Columns = std::vector<std::pair<QString, QVariant>>;

// The session's audit stamp (USER_ID and the seven workstation columns).
void appendStamp(Columns& c);
void insertRow(Db& db, const QString& table, const Columns& cols);
// Updates the row whose `keyColumn` is `key`; returns the rows changed.
int updateRow(Db& db, const QString& table, const QString& keyColumn, qint64 key, const Columns& cols);

} // namespace telvo::db
