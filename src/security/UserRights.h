#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace telvo::security {

// One module of the rights grid with the six rights of the chosen user, in the
// grid's column order: add, edit, delete, search, print, open.
struct ModuleRights {
    qint64 subMenuId = 0;
    QString menuName, subMenuTree, subMenuName;
    std::array<QString, 6> rights{QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"),
                                  QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")};
};

// The ROLE_MANAGER columns in the grid's order.
const std::array<QString, 6>& rightColumns();

// A right cell's value as leaving the cell leaves it: "y" or "Y" (blanks
// around ignored) is "Y", anything else "N".
QString normaliseRight(const QString& typed);

// A user's account facts shown beside the lists (type joined from USER_TYPE_MASTER).
struct UserSummary {
    QString userTypeName;
    QDate createDate;
    QDate lastAccessDate;
    QVariant createdBy;
};
// Nothing when the user is missing or its type has no USER_TYPE_MASTER row.
std::optional<UserSummary> userSummary(qint64 userId);

enum class SaveRightsResult { Saved, NothingListed, UserGone };

class UserRights {
public:
    // Every module under its group, ordered by group code, branch and name,
    // with "N" for every right.
    static std::vector<ModuleRights> listModules();
    // Puts the user's stored rights into the listed modules (a Null is "N");
    // modules without a stored row keep their values.
    static void fillUserRights(qint64 userId, std::vector<ModuleRights>& modules);
    // Replaces all rights rows of the user by one row per listed module, in one
    // transaction; each value is saved as normaliseRight() leaves it. Refused
    // when no module is listed, which would silently strip every right, and
    // when the user was deleted meanwhile (UserGone, nothing written).
    static SaveRightsResult save(qint64 userId, const std::vector<ModuleRights>& modules,
                                 db::Db& db = db::Db::main());
};

} // namespace telvo::security
