/*
 * Prompts for the installation's cipher key, tests what was typed and puts a key that passes into
 * the settings. The prompt names the key's origin, read once from the database before the first
 * try. Each try runs prompt, trim, test; a wrong key warns and uses up one of the tries, while
 * cancelling ends the dialogue at once. The test and the final acceptance work on the same setting
 * in memory, and saving comes after acceptance.
 */
#include "security/DatabaseKey.h"

#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "security/KeyCheck.h"

namespace telvo::security {

namespace {
const QString kVerificationTitle = QStringLiteral("Verification window");
const QString kKeySetting = QStringLiteral("PasswordCipherKey");
constexpr int kKeyTries = 3;

// Whether `key` opens the database's passwords: by the database's check, or
// without one by the caller's test, with the key in force meanwhile.
bool keyOpens(db::Db& db, const QString& key, const std::function<bool()>& opensWithoutCheck) {
    if (checkInstallationKey(db) != KeyCheck::NoCheck)
        return keyMatchesCheck(db, key);
    // The caller's test takes no key argument, so the typed key is lent to it through the setting.
    // Nothing is saved here, and a missing test counts as failed.
    const QString before = settings().value(kKeySetting);
    settings().setValue(kKeySetting, key);
    const bool good = opensWithoutCheck && opensWithoutCheck();
    settings().setValue(kKeySetting, before);
    return good;
}
} // namespace

bool takeDatabaseKey(db::Db& db, const std::function<bool()>& opensWithoutCheck) {
    const QString origin = keyOrigin(db);
    const QString prompt = QStringLiteral("The passwords of this database were enciphered with the "
                                          "PasswordCipherKey of %1, not with this workstation's. Type that "
                                          "key as its telvo.conf holds it (every workstation that logs in "
                                          "to this database holds the same key):")
                               .arg(origin);
    for (int attempt = 0; attempt < kKeyTries; ++attempt) {
        QString typed;
        if (!messages().askText(prompt, kVerificationTitle, typed, true))
            return false;
        const QString key = typed.trimmed();
        // A blank entry fails before any test and costs a try like a wrong key.
        if (key.isEmpty() || !keyOpens(db, key, opensWithoutCheck)) {
            messages().show(QStringLiteral("That is not the PasswordCipherKey of %1.").arg(origin),
                            kVerificationTitle, MessageService::Icon::Warning);
            continue;
        }
        settings().setValue(kKeySetting, key);
        QString why;
        // A failed save still answers true, since the key already works in memory.
        if (!settings().save(&why))
            messages().show(QStringLiteral("The PasswordCipherKey is in use until the program ends, but it "
                                           "could not be saved to telvo.conf: %1. It will be asked for "
                                           "again at the next start.")
                                .arg(why),
                            kVerificationTitle, MessageService::Icon::Warning);
        return true;
    }
    return false;
}

} // namespace telvo::security
