#pragma once
#include <functional>

namespace telvo::db {

// How long a SQLite write waits for another workstation's write lock before it
// is refused with "Another workstation is saving; try again." (with
// restoreUnderWayMessage() while a restore copies into the database,
// RestoreMark.h).
constexpr int kSqliteBusyWaitMs = 5000;
// How long a PostgreSQL save waits in all for the locks it needs (the
// restore gate, its document, the masters it names, its number series), then
// is refused the same way (the gate: with restoreUnderWayMessage()).
constexpr int kLockWaitMs = kSqliteBusyWaitMs;
// The lock wait left is sent to the server only once it has shrunk by more
// than this, so a save that met no lock costs no statement more.
constexpr int kLockWaitSlackMs = 100;
// The first, silent part of that wait; past it the busy pointer shows.
constexpr int kSqliteQuietWaitMs = 300;

// The program shows a busy pointer while a write waits for the lock: the
// window layer installs a function called with true when the wait starts to be
// felt and false when it ends. Without one nothing is shown.
void setBusyIndicator(std::function<void(bool)> show);

// RAII: the busy indicator is on for the guard's life.
class BusyIndicator {
public:
    BusyIndicator();
    ~BusyIndicator();
    BusyIndicator(const BusyIndicator&) = delete;
    BusyIndicator& operator=(const BusyIndicator&) = delete;
};

} // namespace telvo::db
