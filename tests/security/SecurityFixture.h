/*
 * Puts users and rights straight into the tables with SQL, so the test database has to be open
 * before a helper that queries it runs. A test adds a user, may give rights for that same id, and
 * then makes it the session's current user.
 */
#pragma once
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "security/PasswordCipher.h"
#include "security/RoleManager.h"

#include <QDate>
#include <QVariant>

// Small helpers that put users and rights into a test database.
namespace sectest {

// The name goes into both USERNAME and EMPLOYEE_NAME, and the password is stored enciphered. The
// two dates are fixed days in 2024, so a test can tell a date written later from the one stored
// here.
inline void addUser(qint64 id, const QString& name, QVariant type,
                    const QString& password = QStringLiteral("pw"),
                    const QString& status = QStringLiteral("Active")) {
    telvo::db::SqlQuery q(QStringLiteral(
        "INSERT INTO USER_MASTER (USER_ID, USERNAME, EMPLOYEE_NAME, PASSWORD, USER_TYPE_ID, STATUS, "
        "GROUP_CODE, "
        "CREATE_DATE, LAST_ACCESS_DATE) VALUES (:id, :name, :name2, :pw, :type, :status, 1, :c, :l)"));
    q.bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":name2"), name)
        .bindBlob(QStringLiteral(":pw"), telvo::security::encipherPassword(password))
        .bind(QStringLiteral(":type"), type)
        .bind(QStringLiteral(":status"), status)
        .bind(QStringLiteral(":c"), QDate(2024, 5, 6))
        .bind(QStringLiteral(":l"), QDate(2024, 6, 7))
        .exec();
}

inline qint64 moduleId(const QString& module) {
    return telvo::db::SqlQuery::scalar(
               QStringLiteral("SELECT SUB_MENU_ID FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME = :m"),
               {{QStringLiteral(":m"), module}})
        .toLongLong();
}

// One ROLE_MANAGER row: every status set to `value` (a null QVariant stores NULL).
inline void setRights(qint64 userId, const QString& module, const QVariant& value) {
    // Rights given through rows are asked, as in the program, through its rights check.
    telvo::security::installRightsCheck();
    // The next key is the highest plus one, or 1 in an empty table. A call inserts and never
    // updates, so a second call for the same user and module asks for a second row.
    const qint64 roleId =
        telvo::db::SqlQuery::scalar(QStringLiteral("SELECT COALESCE(MAX(ROLE_ID), 0) + 1 FROM ROLE_MANAGER"))
            .toLongLong();
    telvo::db::SqlQuery q(QStringLiteral(
        "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, SEARCH_STATUS, "
        "DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) VALUES (:r, :u, :s, :a, :b, :c, :d, :e, :f)"));
    q.bind(QStringLiteral(":r"), roleId)
        .bind(QStringLiteral(":u"), userId)
        .bind(QStringLiteral(":s"), moduleId(module));
    // A null of whatever type is bound as a null string, giving the six text placeholders a typed
    // NULL.
    const QVariant v = value.isNull() ? QVariant(QMetaType::fromType<QString>()) : value;
    for (const char* p : {":a", ":b", ":c", ":d", ":e", ":f"})
        q.bind(QString::fromLatin1(p), v);
    q.exec();
}

// Every right on every module.
inline void grantAll(qint64 userId) {
    // Rights given through rows are asked, as in the program, through its rights check.
    telvo::security::installRightsCheck();
    telvo::db::SqlQuery q(QStringLiteral(
        "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, SEARCH_STATUS, "
        "DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) SELECT SUB_MENU_ID + :base, :u, SUB_MENU_ID, 'Y', 'Y', "
        "'Y', 'Y', "
        "'Y', 'Y' FROM SUB_MENU_MASTER"));
    // Keys are offset by user: user 4 and module 12 give 4012. They stay distinct between users
    // while the SUB_MENU_ID values span less than 1000.
    q.bind(QStringLiteral(":base"), userId * 1000).bind(QStringLiteral(":u"), userId).exec();
}

// Sets the session only: no password is checked and no row is looked up.
inline void logIn(qint64 id, const QString& name) {
    telvo::session().currentUserId = QString::number(id);
    telvo::session().currentUserName = name;
}

// The query should yield one number, such as a SELECT COUNT(*).
inline int count(const QString& sql, const QVariantMap& binds = {}) {
    return telvo::db::SqlQuery::scalar(sql, binds).toInt();
}

} // namespace sectest
