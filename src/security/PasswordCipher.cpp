#include "security/PasswordCipher.h"

#include "platform/core/Settings.h"

namespace telvo::security {

PasswordCipher& PasswordCipher::instance() {
    static PasswordCipher cipher;
    return cipher;
}

// The key is read afresh each time, so a key written at database creation is
// in force at once. The same key again leaves the tables as they are.
void PasswordCipher::useInstallationKey() {
    m_cipher.setKeyBytes(telvo::settings().value(QStringLiteral("PasswordCipherKey")).toUtf8());
}

QByteArray PasswordCipher::encipherPassword(const QString& password) {
    useInstallationKey();
    QByteArray bytes = password.trimmed().toUpper().toUtf8();
    m_cipher.encryptByte(bytes);
    return bytes;
}

std::optional<QString> PasswordCipher::decipherPassword(const QByteArray& stored) {
    useInstallationKey();
    QByteArray bytes = stored;
    if (!m_cipher.decryptByte(bytes))
        return std::nullopt;
    const QString text = QString::fromUtf8(bytes);
    // Bytes that are not UTF-8 were not written by encipherPassword.
    if (text.toUtf8() != bytes)
        return std::nullopt;
    return text;
}

bool PasswordCipher::matchesLogin(const QByteArray& stored, const QString& typed) {
    if (typed.trimmed().isEmpty())
        return false;
    const auto plain = decipherPassword(stored);
    return plain && !plain->isEmpty() && *plain == typed.toUpper();
}

} // namespace telvo::security
