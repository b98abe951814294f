#include "security/KeyCheck.h"

#include "platform/core/Settings.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace telvo::security {

namespace {
const QString kCheckName = QStringLiteral("PasswordCipherKey");
constexpr int kSaltBytes = 16;

QByteArray installationKey() {
    return settings().value(QStringLiteral("PasswordCipherKey")).toUtf8();
}

QByteArray storedCheck(db::Db& db) {
    db::SqlQuery q(db, QStringLiteral("SELECT CHECK_VALUE FROM TELVO_CHECKS WHERE CHECK_NAME = :n"));
    q.bind(QStringLiteral(":n"), kCheckName).exec();
    return q.next() ? q.blob(QStringLiteral("CHECK_VALUE")) : QByteArray();
}
} // namespace

QByteArray keyCheckValue(const QByteArray& key, const QByteArray& salt) {
    return salt + QMessageAuthenticationCode::hash(QByteArrayLiteral("Telvo password key check") + salt, key,
                                                   QCryptographicHash::Sha256);
}

KeyCheck checkInstallationKey(db::Db& db) {
    const QByteArray stored = storedCheck(db);
    if (stored.size() <= kSaltBytes)
        return KeyCheck::NoCheck;
    const QByteArray key = installationKey();
    if (key.isEmpty())
        return KeyCheck::DoesNotMatch;
    return keyCheckValue(key, stored.left(kSaltBytes)) == stored ? KeyCheck::Matches : KeyCheck::DoesNotMatch;
}

void writeKeyCheck(db::Db& db) {
    const QByteArray key = installationKey();
    if (key.isEmpty())
        return;
    QByteArray salt(kSaltBytes, '\0');
    for (char& c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    const QByteArray value = keyCheckValue(key, salt);
    db::withRetry(db, [&] {
        // Two workstations logging in at once: the first check written stays.
        db::SqlQuery q(
            db, QStringLiteral("INSERT INTO TELVO_CHECKS (CHECK_NAME, CHECK_VALUE) SELECT :n, :v "
                               "WHERE NOT EXISTS (SELECT 1 FROM TELVO_CHECKS WHERE CHECK_NAME = :n2)"));
        q.bind(QStringLiteral(":n"), kCheckName)
            .bindBlob(QStringLiteral(":v"), value)
            .bind(QStringLiteral(":n2"), kCheckName)
            .exec();
    });
}

QString keyMismatchMessage() {
    return QStringLiteral(
        "This workstation's PasswordCipherKey does not match the database's, so no password can be "
        "checked here. Copy PasswordCipherKey from telvo.conf of the workstation that made the database "
        "into this workstation's telvo.conf, then log in again.");
}

} // namespace telvo::security
