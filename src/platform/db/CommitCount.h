#pragma once
#include <QtGlobal>

namespace telvo::db {

// Commits on the program's one connection (Db::main()), counted from the
// start of the run: a transaction committed, or a statement that changed
// rows outside any transaction (and so committed itself). The last-resort
// guard compares them before and after an action to tell whether any of
// the action's work stays saved.
quint64 committedOnMain();
// Transactions rolled back on the program's one connection, counted the same way.
quint64 rolledBackOnMain();

class Db;
// Counted by the data layer as each happens on `db` (nothing unless it is
// the program's one connection).
void noteCommitted(const Db& db);
void noteRolledBack(const Db& db);

} // namespace telvo::db
