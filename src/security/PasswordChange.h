#pragma once
#include <QString>
#include <optional>

namespace telvo::security {

// The logged-in user's own password change.
class PasswordChange {
public:
    // The user's name; nothing when the row is missing.
    static std::optional<QString> userName(qint64 userId);
    // The old password typed exactly as stored (neither trimmed nor upper-cased).
    // A missing row, an empty typed text, or a stored value that does not
    // decipher never match.
    static bool oldPasswordMatches(qint64 userId, const QString& typed);
    // Stores the new password (trimmed, upper-cased, enciphered) with today's
    // date, the user as creator and the session's audit stamp, in one
    // transaction. Returns false, writing nothing, when the new password is
    // empty or too long or the row is missing. Throws DbError.
    static bool change(qint64 userId, const QString& newPassword);
};

} // namespace telvo::security
