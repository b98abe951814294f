#include "security/UserRights.h"

#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <map>

namespace telvo::security {

const std::array<QString, 6>& rightColumns() {
    static const std::array<QString, 6> columns{
        QStringLiteral("ADD_STATUS"),    QStringLiteral("EDIT_STATUS"),  QStringLiteral("DELETE_STATUS"),
        QStringLiteral("SEARCH_STATUS"), QStringLiteral("PRINT_STATUS"), QStringLiteral("LOAD_STATUS")};
    return columns;
}

QString normaliseRight(const QString& typed) {
    return typed.trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Y")
                                                                                 : QStringLiteral("N");
}

std::optional<UserSummary> userSummary(qint64 userId) {
    db::SqlQuery q(
        QStringLiteral("SELECT T.USER_TYPE_NAME, U.CREATE_DATE, U.LAST_ACCESS_DATE, U.CREATED_BY "
                       "FROM USER_MASTER U INNER JOIN USER_TYPE_MASTER T ON U.USER_TYPE_ID = T.USER_TYPE_ID "
                       "WHERE U.USER_ID = :id"));
    q.bind(QStringLiteral(":id"), userId).exec();
    if (!q.next())
        return std::nullopt;
    UserSummary s;
    s.userTypeName = q.text(QStringLiteral("USER_TYPE_NAME"));
    s.createDate = q.date(QStringLiteral("CREATE_DATE"));
    s.lastAccessDate = q.date(QStringLiteral("LAST_ACCESS_DATE"));
    s.createdBy = q.value(QStringLiteral("CREATED_BY"));
    return s;
}

std::vector<ModuleRights> UserRights::listModules() {
    db::SqlQuery q(QStringLiteral("SELECT S.SUB_MENU_ID, M.MENU_NAME, S.SUB_MENU_TREE, S.SUB_MENU_NAME "
                                  "FROM MENU_MASTER M INNER JOIN SUB_MENU_MASTER S ON M.MENU_ID = S.MENU_ID "
                                  "ORDER BY M.MENU_CODE, S.SUB_MENU_TREE NULLS FIRST, S.SUB_MENU_NAME"));
    q.exec();
    std::vector<ModuleRights> out;
    while (q.next()) {
        ModuleRights m;
        m.subMenuId = q.integer(QStringLiteral("SUB_MENU_ID"));
        m.menuName = q.text(QStringLiteral("MENU_NAME"));
        m.subMenuTree = q.text(QStringLiteral("SUB_MENU_TREE"));
        m.subMenuName = q.text(QStringLiteral("SUB_MENU_NAME"));
        out.push_back(m);
    }
    return out;
}

void UserRights::fillUserRights(qint64 userId, std::vector<ModuleRights>& modules) {
    db::SqlQuery q(
        QStringLiteral("SELECT SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, DELETE_STATUS, SEARCH_STATUS, "
                       "PRINT_STATUS, LOAD_STATUS FROM ROLE_MANAGER WHERE USER_ID = :u ORDER BY ROLE_ID"));
    q.bind(QStringLiteral(":u"), userId).exec();
    std::map<qint64, std::array<QString, 6>> stored;
    while (q.next()) {
        const qint64 id = q.integer(QStringLiteral("SUB_MENU_ID"));
        if (stored.count(id))
            continue; // the first row read decides
        std::array<QString, 6> values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = q.isNull(rightColumns()[i]) ? QStringLiteral("N") : q.text(rightColumns()[i]);
        stored[id] = values;
    }
    for (ModuleRights& m : modules)
        if (const auto it = stored.find(m.subMenuId); it != stored.end())
            m.rights = it->second;
}

SaveRightsResult UserRights::save(qint64 userId, const std::vector<ModuleRights>& modules, db::Db& db) {
    if (modules.empty())
        return SaveRightsResult::NothingListed;
    return db::withRetry(db, [&] {
        // The user's row is the header of its rights: two saves for one user
        // take turns, and a user deleted meanwhile gets no rights rows.
        const db::DocumentLock user(db, QStringLiteral("USER_MASTER"), QStringLiteral("USER_ID"), userId,
                                    QStringLiteral("USER_ID"));
        if (!user.found())
            return SaveRightsResult::UserGone;
        db::DocumentLock::removeChildren(db, {QStringLiteral("ROLE_MANAGER")}, QStringLiteral("USER_ID"),
                                         userId);
        // Keys from the series under its lock, one per row: never one a removed row had.
        const QList<qint64> roleIds =
            modules.empty() ? QList<qint64>()
                            : db::KeyAllocator::next(db, QStringLiteral("ROLE_MANAGER"),
                                                     QStringLiteral("ROLE_ID"), int(modules.size()));
        qsizetype at = 0;
        db::SqlQuery ins(
            db, QStringLiteral(
                    "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, "
                    "DELETE_STATUS, SEARCH_STATUS, PRINT_STATUS, LOAD_STATUS) "
                    "VALUES (:r, :u, :s, :a, :e, :d, :f, :p, :l)"));
        for (const ModuleRights& m : modules) {
            ins.bind(QStringLiteral(":r"), roleIds.at(at++))
                .bind(QStringLiteral(":u"), userId)
                .bind(QStringLiteral(":s"), m.subMenuId)
                .bind(QStringLiteral(":a"), normaliseRight(m.rights[0]))
                .bind(QStringLiteral(":e"), normaliseRight(m.rights[1]))
                .bind(QStringLiteral(":d"), normaliseRight(m.rights[2]))
                .bind(QStringLiteral(":f"), normaliseRight(m.rights[3]))
                .bind(QStringLiteral(":p"), normaliseRight(m.rights[4]))
                .bind(QStringLiteral(":l"), normaliseRight(m.rights[5]))
                .exec();
        }
        return SaveRightsResult::Saved;
    });
}

} // namespace telvo::security
