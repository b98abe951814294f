#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <functional>

namespace telvo::security {

// A workstation whose PasswordCipherKey does not open the database's
// passwords (a backup installed on a new computer, a workstation added to an
// office's server) is asked for the key of the installation that made them,
// named in words (keyOrigin). The key given is checked against the
// database's check of its key, or, where the database keeps none, by
// `opensWithoutCheck` (asked with the key in force); a key that passes is
// in force at once, for this run, and saved to telvo.conf by the own-file
// rule, so the next start has it. The key typed is masked, never shown nor
// logged. Answers whether a key was taken; false when the clerk gave none
// (cancelled, or three keys that are not the database's: the settings then
// hold the workstation's key as before). Throws DbError.
bool takeDatabaseKey(db::Db& db, const std::function<bool()>& opensWithoutCheck);

} // namespace telvo::security
