#pragma once
#include "platform/ui/MasterDefinition.h"

#include <QStringList>
#include <QVariantList>
#include <optional>

namespace telvo::db {
class Db;
}

namespace telvo::ui {

// Writes one entry of a master: a new row, its key taken from the number
// allocator inside the saving transaction, or the stored row `key`, locked and
// read again first (gone: a DbError, nothing written). `columns` and `values`
// pair up; the names come from the definition, the values are bound. Returns
// the key. The screen saves through it; tests drive it from several connections.
qint64 writeMasterRow(db::Db& db, const MasterDefinition& def, const QStringList& columns,
                      const QVariantList& values, std::optional<qint64> key);

} // namespace telvo::ui
