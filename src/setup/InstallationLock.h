#pragma once
#include "platform/db/Db.h"
#include "platform/machine/FileLock.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace telvo::setup {

// Held while one workstation installs a database, so that workstations
// starting for the first time at once never install it twice: the others
// wait until it is done, then find it installed. Only a living workstation
// holds it, however it ends:
// - SQLite: the operating system's lock on a lock file beside the database
//   file (see FileLock.h). What the file holds does not count: an empty or
//   unreadable file, one of another computer or of a workstation that has
//   ended is no lock. The holder writes who it is into it, for the words of
//   the others.
// - PostgreSQL: a two-key advisory lock on the server, the program's own
//   key pair and the database's name, held by a session of its own (in the
//   server's "postgres" database, or in the database itself when the login
//   reaches no other) that names itself as the installation. A session of
//   another program holding the same pair is not waited for: the
//   installation goes on without the lock.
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
    // Who held it when it was last found held: "the computer NAME (process
    // N)", or "another workstation" when it does not say.
    QString holder() const { return m_holder; }

private:
    enum class Try { Held, Waiting, NotOurs };
    Try tryOnce();
    Try tryFile();
    Try tryServer();

    db::ConnectionSettings m_settings;
    QString m_filePath;
    machine::FileLock m_file;
    std::unique_ptr<db::Db> m_server;
    bool m_held = false;
    QString m_holder;
};

} // namespace telvo::setup
