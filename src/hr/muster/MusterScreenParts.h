#pragma once
#include <QString>
#include <functional>

class QBoxLayout;
class QWidget;

namespace telvo::db {
class DbError;
}

namespace telvo::hr {

// What the muster and muster settings screens share.

// The button row: "&Load", "&Save", "&Clear" and "Clos&e" (cmdLoad, cmdSave,
// cmdClear, cmdClose) added to `row` in that order, each calling its action;
// Close and Escape close `screen`.
void addMusterButtons(QWidget* screen, QBoxLayout* row, std::function<void()> load,
                      std::function<void()> save, std::function<void()> clear);

// A database error as the muster screens show it: its description, with its
// number for the title.
void showMusterDbError(const db::DbError& e);

// Runs a save: a refusal the user can mend (MusterRefused) is shown as a
// warning under the screen's caption, a database error as above. True when
// `save` ran through and answered true (it answers false after telling why).
bool runMusterSave(const QString& caption, const std::function<bool()>& save);

} // namespace telvo::hr
