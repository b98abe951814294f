#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <functional>

namespace telvo::app {

// The server machine named by the first line of conn.txt in the data folder,
// used unchanged (blanks kept). When the file is missing it is created holding
// one line, the workstation's computer name. Throws AppError when the file
// cannot be read or written.
QString readServerName();
// The same name, read without writing anything: the workstation's computer
// name (what readServerName would write) when conn.txt is missing.
QString serverNameWithoutWriting();

// Opens the program's one connection (ConnectDatabase). When the configured
// database does not exist yet, or holds none of the program's tables, or
// holds them without any user, the first-installation window installs it
// (the schema, the seed rows, the first user and the password key) and the
// whole step runs again; a refused login or an unreachable server shows
// "SQL Server Does Not Exist or Not Connected. Please Check !!!" under the
// error number and ends the program; any other failure shows its description
// under "Error Prompt=<n>" and ends the program too, since nothing can work
// without the connection. An installation that reported itself done and
// still leaves the database new to the start is said so in words, and the
// program ends; it never ends without a word. Afterwards the schema is brought up to date and
// what restores ended half-way left behind is removed.
void connectDatabase();

// The hooks of the first installation, replaceable by tests.
struct FirstInstallationHooks {
    std::function<bool()> newInstallation; // the database is missing, empty or without any user
    std::function<bool()> restore;         // true when the database now exists
};
void setFirstInstallationHooks(FirstInstallationHooks hooks);

} // namespace telvo::app
