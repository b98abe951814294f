#pragma once
#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>

namespace telvo::security {

// Whether this workstation's PasswordCipherKey (telvo.conf) is the key the
// database's passwords were enciphered with. The database keeps a check made
// from its key (TELVO_CHECKS 'PasswordCipherKey': a random salt and a keyed
// hash of it), written when the key is made, or at the first log-in that
// succeeds on a database made before the check; never the key itself.
enum class KeyCheck {
    Matches,      // the workstation's key made the database's check
    DoesNotMatch, // another key (or none) in this workstation's telvo.conf
    NoCheck,      // the database has no check yet
};

KeyCheck checkInstallationKey(db::Db& db);

// Writes the check of the installation's key, unless the database has one.
// Joins the caller's transaction, or runs its own. Throws DbError.
void writeKeyCheck(db::Db& db);

// The check value of `key` under `salt` (salt bytes followed by the hash).
QByteArray keyCheckValue(const QByteArray& key, const QByteArray& salt);

// The log-in's words for a workstation whose key does not open the database's passwords.
QString keyMismatchMessage();

} // namespace telvo::security
