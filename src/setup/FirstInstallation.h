#pragma once
#include <QWidget>

namespace telvo::setup {

// True when the configured database really does not exist yet (the SQLite
// file is missing, or the PostgreSQL server answers but has no such database).
// A server that is down or a refused login is not "missing".
bool databaseMissing();

// Creates the configured database with the schema and seed rows of the whole
// system and the first user, showing the restoration window. Returns true when
// the database now exists; false when it failed (nothing half-made is left).
bool restoreFirstInstallation(QWidget* parent = nullptr);

} // namespace telvo::setup
