/*
 * Proves by a salted keyed hash whether a key is the one the database was set up with, without
 * storing that key. writeKeyCheck puts two rows in TELVO_CHECKS, the check and the origin;
 * checkInstallationKey and keyMatchesCheck recompute the check with the salt read back from the
 * first row. keyOrigin turns the second row into words, which keyMismatchMessage can quote.
 */
#include "security/KeyCheck.h"

#include "security/KeyOrigin.h"

#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace telvo::security {

namespace {
const QString kCheckName = QStringLiteral("PasswordCipherKey");
const QString kOriginName = QStringLiteral("PasswordCipherKeyOrigin");
constexpr int kSaltBytes = 16;

QByteArray installationKey() {
    return settings().value(QStringLiteral("PasswordCipherKey")).toUtf8();
}

// A missing row comes back as an empty array, so callers test for emptiness and not for existence.
QByteArray stored(db::Db& db, const QString& name) {
    db::SqlQuery q(db, QStringLiteral("SELECT CHECK_VALUE FROM TELVO_CHECKS WHERE CHECK_NAME = :n"));
    q.bind(QStringLiteral(":n"), name).exec();
    return q.next() ? q.blob(QStringLiteral("CHECK_VALUE")) : QByteArray();
}

QByteArray storedCheck(db::Db& db) {
    return stored(db, kCheckName);
}

// This installation, as the origin row keeps it.
QByteArray thisInstallation() {
    return keyOriginContent(session().computerName, dataDir());
}

// Inserts a row of TELVO_CHECKS unless one of its name is there: two
// workstations logging in at once, the first one written stays.
void insertOnce(db::Db& db, const QString& name, const QByteArray& value) {
    // The name is bound twice, under :n and :n2, once for the new row and once for the existence
    // test.
    db::SqlQuery q(db,
                   QStringLiteral("INSERT INTO TELVO_CHECKS (CHECK_NAME, CHECK_VALUE) SELECT :n, :v "
                                  "WHERE NOT EXISTS (SELECT 1 FROM TELVO_CHECKS WHERE CHECK_NAME = :n2)"));
    q.bind(QStringLiteral(":n"), name)
        .bindBlob(QStringLiteral(":v"), value)
        .bind(QStringLiteral(":n2"), name)
        .exec();
}
} // namespace

// The salt goes in front in the clear so that it can be read back: 16 salt bytes and 32 of SHA-256
// give 48. A change to the text or the layout makes checks already stored stop matching.
QByteArray keyCheckValue(const QByteArray& key, const QByteArray& salt) {
    return salt + QMessageAuthenticationCode::hash(QByteArrayLiteral("Telvo password key check") + salt, key,
                                                   QCryptographicHash::Sha256);
}

KeyCheck checkInstallationKey(db::Db& db) {
    const QByteArray check = storedCheck(db);
    // 16 bytes or fewer leave no room for a hash after the salt, so such a value counts as no
    // check.
    if (check.size() <= kSaltBytes)
        return KeyCheck::NoCheck;
    const QByteArray key = installationKey();
    if (key.isEmpty())
        return KeyCheck::DoesNotMatch;
    return keyCheckValue(key, check.left(kSaltBytes)) == check ? KeyCheck::Matches : KeyCheck::DoesNotMatch;
}

bool keyMatchesCheck(db::Db& db, const QString& key) {
    const QByteArray check = storedCheck(db);
    if (check.size() <= kSaltBytes || key.isEmpty())
        return false;
    return keyCheckValue(key.toUtf8(), check.left(kSaltBytes)) == check;
}

void writeKeyCheck(db::Db& db) {
    const QByteArray key = installationKey();
    // Stops early only when both rows are there; a database with a check but no origin still gets
    // its origin.
    if (key.isEmpty() || (!storedCheck(db).isEmpty() && !stored(db, kOriginName).isEmpty()))
        return;
    QByteArray salt(kSaltBytes, '\0');
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    // Computed outside the retried block, so that a repeated attempt writes the same bytes.
    const QByteArray value = keyCheckValue(key, salt);
    db::withRetry(db, [&] {
        insertOnce(db, kCheckName, value);
        insertOnce(db, kOriginName, thisInstallation());
    });
}

QString keyOrigin(db::Db& db) {
    return keyOriginWords(stored(db, kOriginName));
}

QString keyMismatchMessage(const QString& origin) {
    return QStringLiteral(
               "No password can be checked on this workstation without the PasswordCipherKey of %1, with "
               "which the database's passwords were enciphered. Log in again and give that key when asked.")
        .arg(origin);
}

} // namespace telvo::security
