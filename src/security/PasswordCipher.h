#pragma once
#include "security/clsBlowfish.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace telvo::security {

// The program's one password cipher, keyed by the installation setting
// PasswordCipherKey. A stored password is the trimmed, upper-cased password
// (UTF-8 bytes) enciphered without Base64: raw bytes for the PASSWORD blob,
// 16, 24 or 32 bytes for passwords of up to 20 bytes.
class PasswordCipher {
public:
    static PasswordCipher& instance();

    // The stored form of a typed password.
    QByteArray encipherPassword(const QString& password);
    // The password held by a stored value; nothing when it does not decipher
    // under the installation's key.
    std::optional<QString> decipherPassword(const QByteArray& stored);

    // The log-in's comparison: the typed password, upper-cased, must equal the
    // deciphered stored one. An empty typed password and a stored value that
    // does not decipher never match.
    bool matchesLogin(const QByteArray& stored, const QString& typed);

private:
    PasswordCipher() = default;
    void useInstallationKey();
    clsBlowfish m_cipher;
};

// Shorthands for the shared instance.
inline QByteArray encipherPassword(const QString& password) {
    return PasswordCipher::instance().encipherPassword(password);
}
inline std::optional<QString> decipherPassword(const QByteArray& stored) {
    return PasswordCipher::instance().decipherPassword(stored);
}

} // namespace telvo::security
