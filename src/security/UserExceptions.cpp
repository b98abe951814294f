#include "security/UserExceptions.h"

#include "platform/db/SqlQuery.h"

namespace telvo::security {

std::vector<RefusedAction> refusedActions(const QDate& from, const QDate& to, std::optional<qint64> userId) {
    QString sql =
        QStringLiteral("SELECT ACTION_DATE, ACTION_TIME, Module_Name, ACTION_STATUS, COMPUTER_NAME, "
                       "L_IP_ADD, HDD_SNO, ADMIN_REMARK, User_Name FROM USER_EXCEPTIONS "
                       "WHERE ACTION_DATE BETWEEN :from AND :to");
    if (userId)
        sql += QStringLiteral(" AND USER_ID = :user");
    sql += QStringLiteral(
        " ORDER BY ACTION_DATE DESC NULLS LAST, Module_Name NULLS FIRST, ACTION_STATUS NULLS FIRST");
    db::SqlQuery q(sql);
    q.bind(QStringLiteral(":from"), from).bind(QStringLiteral(":to"), to);
    if (userId)
        q.bind(QStringLiteral(":user"), *userId);
    q.exec();
    std::vector<RefusedAction> out;
    while (q.next()) {
        RefusedAction r;
        r.date = q.date(QStringLiteral("ACTION_DATE"));
        r.time = q.text(QStringLiteral("ACTION_TIME"));
        r.module = q.text(QStringLiteral("Module_Name"));
        r.status = q.text(QStringLiteral("ACTION_STATUS"));
        r.computer = q.text(QStringLiteral("COMPUTER_NAME"));
        r.ipAddress = q.text(QStringLiteral("L_IP_ADD"));
        r.hddSerial = q.text(QStringLiteral("HDD_SNO"));
        r.detail = q.text(QStringLiteral("ADMIN_REMARK"));
        if (!q.isNull(QStringLiteral("User_Name")))
            r.userName = q.text(QStringLiteral("User_Name"));
        out.push_back(r);
    }
    return out;
}

} // namespace telvo::security
