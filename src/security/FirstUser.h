#pragma once
#include "platform/db/Db.h"

namespace telvo::security {

// Makes a newly created database usable: called once, right after the schema
// and its seed rows have been applied to a new database.
//  - When the installation has no PasswordCipherKey yet, a random key is made
//    and saved to telvo.conf (the save must succeed, or the new user's
//    password could never be read again).
//  - The first user (DefaultUserName, "ADMIN" when unset) is created with
//    USER_ID 1, type 1, "Active", no expiry, and every right on every module.
//    Its password is DefaultUserPassword; when that is empty the installer is
//    asked for it twice. The password is never logged or shown.
// Does nothing when the first user already exists (a backup of an office
// brings its own users). Returns true when it created the first user. Throws
// DbError on a database failure and std::runtime_error when the installer
// cancels or the key cannot be saved; nothing is half-written then.
bool prepareNewDatabase(db::Db& db);

// Once the database has a user, the first user's password has no business in
// telvo.conf any more: DefaultUserPassword is removed from it (and the file
// saved) at every start that still finds it there.
void forgetFirstUserPassword(db::Db& db);
// The same at once, for the start that has just created the first user.
void forgetFirstUserPassword();

} // namespace telvo::security
