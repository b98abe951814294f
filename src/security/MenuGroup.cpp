#include "security/MenuGroup.h"

#include "platform/core/ErrorHandler.h"
#include "platform/db/SqlQuery.h"

#include <QAction>
#include <QMenu>
#include <array>

namespace telvo::security {

namespace {

// Columns of the table below, in this order.
const std::array<const char*, 9> kWorkingMenus = {"mnuEM", "mnusrm", "mnuFee", "mnuAcademics", "mnuLM",
                                                  "mnuSM", "mnuAm",  "mnuIM",  "mnuA"};
// Switched off at start; hidden for types 2 to 12, left alone for type 1.
const std::array<const char*, 5> kUnusedMenus = {"mnuHostel", "mnuTransport", "mnuTT", "mnuMedia",
                                                 "mnuEvents"};

// Per user type 1..12: Front Office, Student, Fee, Academics, Library, HRD,
// Accounts, Inventory, Administration (1 = shown).
constexpr std::array<std::array<bool, 9>, 12> kTable = {{
    {1, 1, 1, 1, 1, 1, 1, 1, 1}, // 1
    {0, 0, 0, 0, 1, 0, 0, 0, 0}, // 2: Library
    {0, 0, 0, 0, 0, 0, 1, 0, 0}, // 3: Accounts
    {1, 0, 0, 0, 0, 0, 0, 0, 0}, // 4: Front Office
    {0, 1, 1, 0, 0, 0, 0, 0, 0}, // 5: Student, Fee
    {0, 0, 0, 0, 0, 0, 1, 0, 0}, // 6: Accounts
    {1, 1, 1, 0, 0, 0, 0, 0, 0}, // 7: Front Office, Student, Fee
    {1, 1, 1, 0, 1, 0, 0, 0, 0}, // 8: Front Office, Student, Fee, Library
    {0, 1, 1, 0, 1, 0, 0, 0, 0}, // 9: Student, Fee, Library
    {0, 0, 0, 0, 0, 0, 0, 1, 0}, // 10: Inventory
    {0, 0, 0, 0, 1, 0, 0, 1, 0}, // 11: Library, Inventory
    {0, 0, 0, 0, 0, 1, 0, 0, 0}, // 12: HRD
}};

QAction* topLevelAction(QWidget* mainWindow, const QString& name) {
    if (auto* menu = mainWindow->findChild<QMenu*>(name))
        return menu->menuAction();
    return mainWindow->findChild<QAction*>(name);
}

} // namespace

std::vector<MenuVisibility> menuGroup(std::optional<int> userType) {
    std::vector<MenuVisibility> out;
    if (!userType || *userType < 1 || *userType > 12)
        return out;
    const auto& row = kTable[*userType - 1];
    for (size_t i = 0; i < kWorkingMenus.size(); ++i)
        out.push_back({QString::fromLatin1(kWorkingMenus[i]), row[i]});
    if (*userType != 1)
        for (const char* name : kUnusedMenus)
            out.push_back({QString::fromLatin1(name), false});
    return out;
}

std::optional<int> userTypeOf(db::Db& db, qint64 userId) {
    db::SqlQuery q(db, QStringLiteral("SELECT USER_TYPE_ID FROM USER_MASTER WHERE USER_ID = :id"));
    q.bind(QStringLiteral(":id"), userId).exec();
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toInt();
}

void applyMenuGroup(QWidget* mainWindow, const QString& userId) {
    if (!mainWindow)
        return;
    std::optional<int> type;
    try {
        type = userTypeOf(db::Db::main(), userId.trimmed().toLongLong());
    } catch (const db::DbError& e) {
        handleError(e.toAppError(QStringLiteral("MenuGroup")));
        return;
    }
    for (const MenuVisibility& m : menuGroup(type))
        if (QAction* a = topLevelAction(mainWindow, m.menuName))
            a->setVisible(m.visible);
}

} // namespace telvo::security
