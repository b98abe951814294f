#pragma once
#include "platform/db/Db.h"

#include <QByteArray>
#include <QString>

namespace telvo::security {

// Whether this workstation's PasswordCipherKey (telvo.conf) is the key the
// database's passwords were enciphered with. The database keeps a check made
// from its key (TELVO_CHECKS 'PasswordCipherKey': a random salt and a keyed
// hash of it), written when the key is made, or at the first log-in that
// succeeds on a database made before the check; never the key itself. Beside
// it, 'PasswordCipherKeyOrigin' names the installation that made the key (its
// computer and data folder), so a workstation without the key can be told
// whose key to give: a backup carries both, and neither opens a password.
enum class KeyCheck {
    Matches,      // the workstation's key made the database's check
    DoesNotMatch, // another key (or none) in this workstation's telvo.conf
    NoCheck,      // the database has no check yet
};

KeyCheck checkInstallationKey(db::Db& db);

// Whether `key` is the one the database's check was made with; false when
// the database keeps no check.
bool keyMatchesCheck(db::Db& db, const QString& key);

// Writes the check of the installation's key, and the name of this
// installation as the key's, unless the database has them. Joins the
// caller's transaction, or runs its own. Throws DbError.
void writeKeyCheck(db::Db& db);

// The check value of `key` under `salt` (salt bytes followed by the hash).
QByteArray keyCheckValue(const QByteArray& key, const QByteArray& salt);

// The installation whose key the database's passwords are enciphered with,
// in words: "the installation on the computer OFFICE-PC (data folder
// /home/office/.local/share/telvo)", or, where the database does not say (a
// database of an earlier version, bytes no installation wrote), "the
// installation the database was made on". Throws DbError.
QString keyOrigin(db::Db& db);

// The log-in's words for a workstation whose key does not open the
// database's passwords and that was not given the key of `origin`.
QString keyMismatchMessage(const QString& origin);

} // namespace telvo::security
