#include "security/UserAccounts.h"

#include "platform/core/Session.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "security/PasswordCipher.h"

#include <QLocale>

namespace telvo::security {

namespace {

QVariant currentUserIdValue() {
    bool ok = false;
    const qint64 id = session().currentUserId.trimmed().toLongLong(&ok);
    return ok ? QVariant::fromValue<qlonglong>(id) : QVariant(QMetaType::fromType<qlonglong>());
}

bool nameTaken(const QString& name, std::optional<qint64> exceptId) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM USER_MASTER WHERE UPPER(USERNAME) = UPPER(:name)");
    QVariantMap binds{{QStringLiteral(":name"), name}};
    if (exceptId) {
        sql += QStringLiteral(" AND USER_ID <> :id");
        binds.insert(QStringLiteral(":id"), QVariant::fromValue<qlonglong>(*exceptId));
    }
    return db::SqlQuery::scalar(sql, binds).toLongLong() > 0;
}

void bindDateOrNull(db::SqlQuery& q, const QString& name, const QDate& d) {
    if (d.isValid())
        q.bind(name, d);
    else
        q.bindNull(name, QMetaType::QDate);
}

} // namespace

std::optional<UserDetails> UserAccounts::read(qint64 userId) {
    db::SqlQuery q(
        QStringLiteral("SELECT USER_ID, USERNAME, USER_TYPE_ID, LAST_ACCESS_DATE, ID_VALID_UPTO, STATUS "
                       "FROM USER_MASTER WHERE USER_ID = :id"));
    q.bind(QStringLiteral(":id"), userId).exec();
    if (!q.next())
        return std::nullopt;
    UserDetails d;
    d.userId = q.integer(QStringLiteral("USER_ID"));
    d.userName = q.text(QStringLiteral("USERNAME"));
    if (!q.isNull(QStringLiteral("USER_TYPE_ID")))
        d.userTypeId = q.integer(QStringLiteral("USER_TYPE_ID"));
    d.lastAccess = q.date(QStringLiteral("LAST_ACCESS_DATE"));
    d.validUpto = q.date(QStringLiteral("ID_VALID_UPTO"));
    d.status = q.text(QStringLiteral("STATUS"));
    return d;
}

SaveUserResult UserAccounts::save(const UserEntry& entry, std::optional<qint64> existingId, qint64* savedId) {
    const QString name = entry.userName.trimmed().toUpper();
    const QString password = entry.password.trimmed();
    if (name.isEmpty() || name.size() > kMaxLength)
        return SaveUserResult::InvalidName;
    if (password.size() > kMaxLength || (!existingId && password.isEmpty()))
        return SaveUserResult::InvalidPassword;

    qint64 id = 0;
    const SaveUserResult result = db::withRetry(db::Db::main(), [&]() -> SaveUserResult {
        if (nameTaken(name, existingId))
            return SaveUserResult::DuplicateName; // nothing written yet

        bool adding = !existingId;
        id = existingId.value_or(0);
        // The stored user locked first, so that its rights and its deletion wait for this save.
        if (!adding && !db::DocumentLock(db::Db::main(), QStringLiteral("USER_MASTER"),
                                         QStringLiteral("USER_ID"), id, QStringLiteral("USER_ID"))
                            .found())
            adding = true; // deleted meanwhile: saved again as a new user
        if (adding) {
            if (password.isEmpty())
                return SaveUserResult::InvalidPassword;
            id = db::KeyAllocator::next(QStringLiteral("USER_MASTER"), QStringLiteral("USER_ID"));
        }

        const bool writePassword = adding || !password.isEmpty();
        QString sql;
        if (adding)
            sql = QStringLiteral(
                "INSERT INTO USER_MASTER (USER_ID, UNIVERSITY_ID, EMPLOYEE_NAME, USERNAME, USER_TYPE_ID, "
                "PASSWORD, CREATE_DATE, LAST_ACCESS_DATE, ID_VALID_UPTO, STATUS, GROUP_CODE, CREATED_BY) "
                "VALUES (:id, :firm, :emp, :name, :type, :pw, :created, :last, :valid, :status, 1, :by)");
        else
            sql = QStringLiteral(
                      "UPDATE USER_MASTER SET UNIVERSITY_ID = :firm, EMPLOYEE_NAME = :emp, USERNAME = :name, "
                      "USER_TYPE_ID = :type, %1CREATE_DATE = :created, LAST_ACCESS_DATE = :last, "
                      "ID_VALID_UPTO = :valid, STATUS = :status, GROUP_CODE = 1, CREATED_BY = :by "
                      "WHERE USER_ID = :id")
                      .arg(writePassword ? QStringLiteral("PASSWORD = :pw, ") : QString());
        db::SqlQuery q(sql);
        q.bind(QStringLiteral(":id"), id)
            .bind(QStringLiteral(":firm"), session().currentFirmId)
            .bind(QStringLiteral(":emp"), name)
            .bind(QStringLiteral(":name"), name)
            .bind(QStringLiteral(":type"), entry.userTypeId)
            .bind(QStringLiteral(":created"), QDate::currentDate())
            .bind(QStringLiteral(":status"), entry.status)
            .bind(QStringLiteral(":by"), currentUserIdValue());
        bindDateOrNull(q, QStringLiteral(":last"), entry.lastAccess);
        bindDateOrNull(q, QStringLiteral(":valid"), entry.validUpto);
        if (writePassword)
            q.bindBlob(QStringLiteral(":pw"), encipherPassword(password));
        try {
            q.exec();
        } catch (const db::DbError& e) {
            // Another workstation stored the same name since the check above.
            if (e.isDuplicate())
                return SaveUserResult::DuplicateName;
            throw;
        }
        return SaveUserResult::Saved;
    });
    if (result != SaveUserResult::Saved)
        return result;
    if (savedId)
        *savedId = id;
    return SaveUserResult::Saved;
}

void UserAccounts::remove(qint64 userId) {
    if (isFirstUser(userId))
        throw db::DbError(db::kGenericDbError, QStringLiteral("'ADMIN' can not be deleted..."));
    db::Db& db = db::Db::main();
    db::withRetry(db, [&] {
        // The user's row first, then its rights: the order of every rights save.
        if (!db::DocumentLock(db, QStringLiteral("USER_MASTER"), QStringLiteral("USER_ID"), userId,
                              QStringLiteral("USER_ID"))
                 .found())
            return; // deleted meanwhile
        db::DocumentLock::removeChildren(db, {QStringLiteral("ROLE_MANAGER")}, QStringLiteral("USER_ID"),
                                         userId);
        db::SqlQuery::run(db, QStringLiteral("DELETE FROM USER_MASTER WHERE USER_ID = :id"),
                          {{QStringLiteral(":id"), QVariant::fromValue<qlonglong>(userId)}});
    });
}

LastAccessInfo UserAccounts::lastAccess(qint64 userId) {
    LastAccessInfo info;
    db::SqlQuery q(
        QStringLiteral("SELECT U.CREATE_DATE, U.HDD_SNO, U.L_IP_ADD, U.L_Host, C.USERNAME AS CREATOR, "
                       "C.USER_ID AS CREATOR_ID FROM USER_MASTER U "
                       "LEFT JOIN USER_MASTER C ON C.USER_ID = COALESCE(U.USER_ID1, 0) "
                       "WHERE U.USER_ID = :id"));
    q.bind(QStringLiteral(":id"), userId).exec();
    const bool found = q.next();
    const bool creatorFound = found && !q.isNull(QStringLiteral("CREATOR_ID"));
    info.createdBy = QStringLiteral("Created By : ") +
                     (creatorFound ? (q.isNull(QStringLiteral("CREATOR")) ? QStringLiteral(" ")
                                                                          : q.text(QStringLiteral("CREATOR")))
                                   : QStringLiteral("*"));
    const QDate created = found ? q.date(QStringLiteral("CREATE_DATE")) : QDate();
    // "dd-MMMM-yyyy" with the English month name, whatever the desktop's language.
    info.createdOn =
        QStringLiteral("Created On : ") +
        (created.isValid() ? QLocale::c().toString(created, QStringLiteral("dd-MMMM-yyyy")) : QString());
    auto field = [&](const char* column) {
        return found && !q.isNull(QString::fromLatin1(column)) ? q.text(QString::fromLatin1(column))
                                                               : QStringLiteral(" ");
    };
    info.hddSerial = QStringLiteral("HDD Serial : ") + field("HDD_SNO");
    info.ipAddress = QStringLiteral("IP Address : ") + field("L_IP_ADD");
    info.hostName = QStringLiteral("Host Name  : ") + field("L_Host");
    return info;
}

} // namespace telvo::security
