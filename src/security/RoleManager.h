#pragma once
#include "platform/core/Rights.h"

#include <QString>

namespace telvo::security {

// The actions a right is given for, as the rights interface names them.
using rights::Action;
using enum rights::Action;

// The answer the security area gives to the program's one rights question.
// Screens, writers and the shared patterns never call it: they ask
// rights::allowed, which installRightsCheck points here.
//
// May the logged-in user (session().currentUserId) perform `action` in the
// module `moduleName` (compared without regard to case)? Only a stored "Y"
// grants. A stored "N" (or no rights row at all) is refused with the message
// "You don't have priviledge to <ACTION> in <module>" and logged in
// USER_EXCEPTIONS, unless `silent`; any other stored value refuses silently.
// The log's remark names `subject` as the work in hand, or, for
// rights::kAsLastNamed, the subject the last question that named one named.
// A database error answers no and is reported through the error handler.
bool checkUserPrivilege(const QString& moduleName, int action, const rights::Subject& subject,
                        bool silent = false);

// Makes checkUserPrivilege the program's rights check (rights::install), as
// every screen asks it.
void installRightsCheck();

// The word of an action in messages and the log: "ADD", "EDIT", "SEARCH",
// "DELETE", "LOAD", "PRINT"; empty for any other code.
QString actionWord(int action);

} // namespace telvo::security
