/*
 * Looks up a user's name, checks the old password and stores a new one, all on USER_MASTER. The
 * three methods share no state and do not call each other: change does not verify the old
 * password, so a caller has to ask oldPasswordMatches first. Database errors pass through to the
 * caller.
 */
#include "security/PasswordChange.h"

#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "security/PasswordCipher.h"
#include "security/UserAccounts.h"

#include <QDate>

namespace telvo::security {

namespace {
// Gives a null that still carries the string type, so the column is bound as a text NULL.
QVariant textOrNull(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return QVariant(v.toString());
}
} // namespace

std::optional<QString> PasswordChange::userName(qint64 userId) {
    db::SqlQuery q(QStringLiteral("SELECT USERNAME FROM USER_MASTER WHERE USER_ID = :id"));
    q.bind(QStringLiteral(":id"), userId).exec();
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

bool PasswordChange::oldPasswordMatches(qint64 userId, const QString& typed) {
    if (typed.isEmpty())
        return false;
    db::SqlQuery q(QStringLiteral("SELECT PASSWORD FROM USER_MASTER WHERE USER_ID = :id"));
    q.bind(QStringLiteral(":id"), userId).exec();
    if (!q.next() || q.value(0).isNull())
        return false;
    const auto stored = decipherPassword(q.value(0).toByteArray());
    // Compared as typed, while encipherPassword stores upper case: after change with "abc", "ABC"
    // matches here and "abc" does not.
    return stored && *stored == typed;
}

bool PasswordChange::change(qint64 userId, const QString& newPassword) {
    // Trimmed before the tests, so a password of spaces alone counts as empty and outer spaces do
    // not count towards the length.
    const QString password = newPassword.trimmed();
    if (password.isEmpty() || password.size() > UserAccounts::kMaxLength)
        return false;
    db::Transaction tx;
    const SessionState& s = session();
    db::SqlQuery q(
        QStringLiteral("UPDATE USER_MASTER SET PASSWORD = :pw, CREATE_DATE = :d, CREATED_BY = :by, "
                       "USER_ID1 = :by2, MB_No = :mb, HDD_SNO = :hdd, L_IP_ADD = :ip, L_Host = :host, "
                       "L_Port = :port, R_H_IP = :rip, RECORD_INFO = :info WHERE USER_ID = :id"));
    q.bindBlob(QStringLiteral(":pw"), encipherPassword(password))
        .bind(QStringLiteral(":d"), QDate::currentDate())
        .bind(QStringLiteral(":by"), userId)
        .bind(QStringLiteral(":by2"), userId)
        .bind(QStringLiteral(":mb"), textOrNull(s.audit.mbNo))
        .bind(QStringLiteral(":hdd"), textOrNull(s.audit.hddSerial))
        .bind(QStringLiteral(":ip"), textOrNull(s.audit.localIp))
        .bind(QStringLiteral(":host"), textOrNull(s.audit.hostName))
        .bind(QStringLiteral(":port"), textOrNull(s.audit.localPort))
        .bind(QStringLiteral(":rip"), textOrNull(s.audit.remoteIp))
        .bind(QStringLiteral(":info"), textOrNull(s.audit.recordInfo))
        .bind(QStringLiteral(":id"), userId)
        .exec();
    // No updated row means the user id does not exist. Leaving before commit lets tx undo the work
    // in its destructor.
    if (q.numRowsAffected() != 1)
        return false; // the guard rolls back
    tx.commit();
    return true;
}

} // namespace telvo::security
