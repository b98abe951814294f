#pragma once
#include <QString>

namespace telvo::security {

// The actions a right is given for; the codes the screens pass.
enum Action { Add = 1, Edit = 2, Search = 3, Delete = 4, Open = 5, Print = 6 };

// May the logged-in user (session().currentUserId) perform `action` in the
// module `moduleName` (compared without regard to case)? Only a stored "Y"
// grants. A stored "N" (or no rights row at all) is refused with the message
// "You don't have priviledge to <ACTION> in <module>" and logged in
// USER_EXCEPTIONS, unless `silent`; any other stored value refuses silently.
// A database error answers no and is reported through the error handler.
bool checkUserPrivilege(const QString& moduleName, int action, bool silent = false);

// The word of an action in messages and the log: "ADD", "EDIT", "SEARCH",
// "DELETE", "LOAD", "PRINT"; empty for any other code.
QString actionWord(int action);

} // namespace telvo::security
