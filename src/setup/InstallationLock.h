#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

class QLockFile;

namespace telvo::setup {

// Held while one workstation installs a database, so that workstations
// starting for the first time at once never install it twice: the others
// wait until it is done, then find it installed. On SQLite a lock file beside
// the database file; on PostgreSQL an advisory lock on the server, named by
// the database, held by a session of its own (in the server's "postgres"
// database, or in the database itself when the login reaches no other): a
// workstation that ends, however it ends, lets go of it.
class InstallationLock {
public:
    enum class Outcome {
        Held,        // this workstation holds it now
        Unreachable, // the lock's file or server cannot be reached: the installation goes on without it
        TimedOut     // another workstation held it all the time allowed
    };

    explicit InstallationLock(const db::ConnectionSettings& s);
    ~InstallationLock();
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

    // Takes the lock, waiting at most `wait` for another workstation to let
    // go of it; `whileWaiting` runs between tries (the window's events).
    Outcome take(std::chrono::milliseconds wait, const std::function<void()>& whileWaiting = {});
    void release();

private:
    bool tryOnce();

    db::ConnectionSettings m_settings;
    std::unique_ptr<QLockFile> m_file;
    std::unique_ptr<db::Db> m_server;
    bool m_held = false;
};

} // namespace telvo::setup
