/*
 * Answers whether the logged-in user may perform an action on a module, and tells and logs a
 * refusal. checkUserPrivilege maps the action to a ROLE_MANAGER column, reads that column through
 * storedRight and grants only on "Y"; a plain "N" leads to a message and then to a row in
 * USER_EXCEPTIONS. installRightsCheck registers this check with the rights hook, so it has to run
 * before questions asked there can reach it. The last named subject is kept between calls and ends
 * up in the log's remark.
 */
#include "security/RoleManager.h"

#include "platform/core/Dates.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

#include <QDateTime>
#include <exception>

namespace telvo::security {

namespace {

// The ROLE_MANAGER column of each action; fixed in code, never from input.
QString statusColumn(int action) {
    switch (action) {
    case Add:
        return QStringLiteral("ADD_STATUS");
    case Edit:
        return QStringLiteral("EDIT_STATUS");
    case Search:
        return QStringLiteral("SEARCH_STATUS");
    case Delete:
        return QStringLiteral("DELETE_STATUS");
    case Open:
        return QStringLiteral("LOAD_STATUS");
    case Print:
        return QStringLiteral("PRINT_STATUS");
    default:
        // The empty name marks an unknown action; checkUserPrivilege tests for it before any SQL
        // is built.
        return {};
    }
}

QVariant textOrNull(const QVariant& v) {
    if (v.isNull() || !v.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return QVariant(v.toString());
}

// An id that is not a number becomes a typed NULL. In storedRight the comparison with NULL matches
// no row, so such a session has no rights.
QVariant currentUserIdValue() {
    bool ok = false;
    const qint64 id = session().currentUserId.trimmed().toLongLong(&ok);
    return ok ? QVariant::fromValue<qlonglong>(id) : QVariant(QMetaType::fromType<qlonglong>());
}

// The active module name: the subject the last question that named one named,
// which the remark of a refusal quotes (a question naming nothing new is logged
// under it). It lives beside the log that reads it.
QString& activeModuleName() {
    // One value for the whole process, kept until a later question names another subject.
    static QString subject;
    return subject;
}

// The column name goes into the SQL text because an identifier cannot be bound, so it must come
// from statusColumn. The inner joins need the user, its user type, the module and the role row; if
// one is missing there is no row and the answer is "N", the same as for a NULL right.
QString storedRight(const QString& column, const QString& moduleName) {
    db::SqlQuery q(QStringLiteral("SELECT R.%1 FROM USER_MASTER U "
                                  "INNER JOIN ROLE_MANAGER R ON U.USER_ID = R.USER_ID "
                                  "INNER JOIN SUB_MENU_MASTER S ON R.SUB_MENU_ID = S.SUB_MENU_ID "
                                  "INNER JOIN USER_TYPE_MASTER T ON U.USER_TYPE_ID = T.USER_TYPE_ID "
                                  "WHERE UPPER(S.SUB_MENU_NAME) = UPPER(:module) AND U.USER_ID = :user")
                       .arg(column));
    q.bind(QStringLiteral(":module"), moduleName).bind(QStringLiteral(":user"), currentUserIdValue()).exec();
    if (!q.next() || q.value(0).isNull())
        return QStringLiteral("N");
    return q.value(0).toString();
}

void logRefusal(const QString& moduleName, const QString& word) {
    // Read after the message was closed: the log holds the time of the refusal's end.
    const QDateTime now = QDateTime::currentDateTime();
    const SessionState& s = session();
    db::SqlQuery q(QStringLiteral(
        "INSERT INTO USER_EXCEPTIONS (Module_Name, ACTION_STATUS, ACTION_DATE, ACTION_TIME, User_Name, "
        "COMPUTER_NAME, ADMIN_REMARK, USER_ID, MB_No, HDD_SNO, L_IP_ADD, L_Host, L_Port, R_H_IP, "
        "RECORD_INFO) "
        "VALUES (:module, :word, :date, :time, :userName, :computer, :remark, :userId, :mb, :hdd, :ip, "
        ":host, "
        ":port, :rip, :info)"));
    // For the word "EDIT" and the subject "Fees" the remark reads "Invalid Attempt to EDIT Fees ".
    // The subject can differ from the module name stored beside it.
    q.bind(QStringLiteral(":module"), moduleName)
        .bind(QStringLiteral(":word"), word)
        .bind(QStringLiteral(":date"), now.date())
        .bind(QStringLiteral(":time"), formatTime(now.time()))
        .bind(QStringLiteral(":userName"), s.currentUserName)
        .bind(QStringLiteral(":computer"), s.computerName)
        .bind(QStringLiteral(":remark"),
              QStringLiteral("Invalid Attempt to %1 %2 ").arg(word, activeModuleName()))
        .bind(QStringLiteral(":userId"), currentUserIdValue())
        .bind(QStringLiteral(":mb"), textOrNull(s.audit.mbNo))
        .bind(QStringLiteral(":hdd"), textOrNull(s.audit.hddSerial))
        .bind(QStringLiteral(":ip"), textOrNull(s.audit.localIp))
        .bind(QStringLiteral(":host"), textOrNull(s.audit.hostName))
        .bind(QStringLiteral(":port"), textOrNull(s.audit.localPort))
        .bind(QStringLiteral(":rip"), textOrNull(s.audit.remoteIp))
        .bind(QStringLiteral(":info"), textOrNull(s.audit.recordInfo))
        .exec();
}

} // namespace

// Takes the part before the underscore: "ADD_STATUS" gives "ADD", and Open gives "LOAD" after its
// column. An unknown action gives an empty word.
QString actionWord(int action) {
    const QString column = statusColumn(action);
    return column.left(column.indexOf(QLatin1Char('_')));
}

bool checkUserPrivilege(const QString& moduleName, int action, const rights::Subject& subject, bool silent) {
    // Done before the right is read, so questions that are granted, silent or about an unknown
    // action change the remembered subject too.
    if (subject)
        activeModuleName() = *subject;
    const QString column = statusColumn(action);
    if (column.isEmpty())
        return false; // no right exists for an unknown action
    try {
        const QString value = storedRight(column, moduleName);
        // The comparison is exact, so a stored "y" does not grant.
        if (value == QLatin1String("Y"))
            return true;
        // Only "N" is shown and logged. Another value, such as an empty text, is refused without
        // either, as is a silent question.
        if (silent || value != QLatin1String("N"))
            return false;
        const QString word = actionWord(action);
        messages().show(QStringLiteral("You don't have priviledge to %1 in %2").arg(word, moduleName),
                        QStringLiteral("Security Manager"), MessageService::Icon::Critical,
                        MessageService::Buttons::Ok);
        // Runs inside the try, so a failed insert is reported by the handlers below and the answer
        // is still a refusal.
        logRefusal(moduleName, word);
        return false;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(QStringLiteral("CheckUserPriviledge")));
    } catch (const std::exception& e) {
        handleError(AppError{db::kGenericDbError, QString::fromLocal8Bit(e.what()),
                             QStringLiteral("CheckUserPriviledge")});
    }
    // Reached after a reported error: a right that could not be read counts as not given.
    return false;
}

void installRightsCheck() {
    // The hook passes no silent argument, so questions asked through it use the default from the
    // declaration.
    rights::install([](const QString& module, int action, const rights::Subject& subject) {
        return checkUserPrivilege(module, action, subject);
    });
}

} // namespace telvo::security
