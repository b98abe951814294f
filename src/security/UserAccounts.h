#pragma once
#include <QDate>
#include <QString>
#include <optional>

namespace telvo::security {

// A user's row as the user master shows it (the password is never read here).
struct UserDetails {
    qint64 userId = 0;
    QString userName;
    std::optional<qint64> userTypeId;
    QDate lastAccess; // null when not stored
    QDate validUpto;  // null: no limit
    QString status;   // as stored ("" when Null)
};

// What the user master saves.
struct UserEntry {
    QString userName; // trimmed and upper-cased when saved
    QString password; // typed; empty while editing keeps the stored one
    qint64 userTypeId = 0;
    QDate lastAccess;
    QDate validUpto; // null: no limit
    QString status;  // "Active" or "Inactive"
};

enum class SaveUserResult { Saved, InvalidName, InvalidPassword, DuplicateName };

// The panel of a user's last password change.
struct LastAccessInfo {
    QString createdBy; // "Created By : " ...
    QString createdOn; // "Created On : " ...
    QString hddSerial; // "HDD Serial : " ...
    QString ipAddress; // "IP Address : " ...
    QString hostName;  // "Host Name  : " ...
};

// The accounts of USER_MASTER. Database failures throw db::DbError after the
// transaction has been rolled back.
class UserAccounts {
public:
    static constexpr int kMaxLength = 12;
    // The first user (made with the database, "ADMIN" unless the installation
    // named it otherwise) is known by its key, whatever it is called now.
    static constexpr qint64 kFirstUserId = 1;
    static bool isFirstUser(qint64 userId) { return userId == kFirstUserId; }

    static std::optional<UserDetails> read(qint64 userId);

    // Adds a user (no `existingId`) or saves an existing one, in one
    // transaction. The name must be unique among all users (any letter case);
    // a new user needs a password. Every save stamps the session's firm,
    // today's date and the current user. `savedId` receives the row's id.
    static SaveUserResult save(const UserEntry& entry, std::optional<qint64> existingId,
                               qint64* savedId = nullptr);

    // Deletes the user together with its rights rows, in one transaction, so a
    // later user given the same id never inherits them. The refused-action log
    // keeps its rows. The first user is never deleted (DbError, nothing touched).
    static void remove(qint64 userId);

    static LastAccessInfo lastAccess(qint64 userId);
};

} // namespace telvo::security
