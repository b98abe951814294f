#pragma once
#include <QString>

namespace telvo::app {

// `telvo [--data-dir DIR] --backup FILE`: writes the backup of the
// installation of the data folder (the database its telvo.conf names, SQLite
// or PostgreSQL) into FILE through the backup service, with no window, and
// says on the terminal how far it is and at the end what it wrote. Makes no
// data folder, no settings and no database: a folder without an
// installation is said so. The data folder is the one setDataDir() gave.
// Returns the exit status: 0 when FILE is written; 1 when it is not, with
// the cause in words on standard error (FILE then as it was).
int runBackupCommand(const QString& file);

} // namespace telvo::app
