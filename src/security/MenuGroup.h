#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace telvo::security {

// The visibility one user type gives a top-level menu of the main window,
// addressed by the menu's object name ("mnuEM", "mnusrm", ...).
struct MenuVisibility {
    QString menuName;
    bool visible;
    bool operator==(const MenuVisibility&) const = default;
};

// The top-level menus a user type shows and hides. Type 1 shows the nine
// working menus and leaves "Hostel", "Transport", "Time Table", "Media" and
// "Events" as they are; types 2 to 12 set all fourteen; any other type (or
// none) changes nothing. "Tools" and "Exit" are never touched.
std::vector<MenuVisibility> menuGroup(std::optional<int> userType);

// The USER_TYPE_ID of a user; nothing when the user or its type is missing.
std::optional<int> userTypeOf(db::Db& db, qint64 userId);

// After a log-in: shows and hides the main window's top-level menus for the
// type of the user `userId` (the session's CurrentUserId). Menus are found by
// object name as a QMenu or as a QAction of the menu bar. A failure to read the
// user's type is reported and changes nothing.
void applyMenuGroup(QWidget* mainWindow, const QString& userId);

} // namespace telvo::security
