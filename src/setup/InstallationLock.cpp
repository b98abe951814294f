#include "setup/InstallationLock.h"

#include "platform/db/SqlQuery.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>

namespace telvo::setup {

namespace {

// The first key of the server's two-key advisory locks that installations
// take; the second is the database's name hashed.
constexpr int kInstallationLockClass = 0x54495354;

constexpr unsigned long kRetryEveryMs = 100;

} // namespace

InstallationLock::InstallationLock(const db::ConnectionSettings& s) : m_settings(s) {}

InstallationLock::~InstallationLock() {
    release();
}

bool InstallationLock::tryOnce() {
    if (m_file)
        return m_file->tryLock(0);
    return db::SqlQuery::scalar(*m_server,
                                QStringLiteral("SELECT pg_try_advisory_lock(%1, hashtext(CAST(:n AS TEXT)))")
                                    .arg(kInstallationLockClass),
                                {{QStringLiteral(":n"), m_settings.databaseName}})
        .toBool();
}

InstallationLock::Outcome InstallationLock::take(std::chrono::milliseconds wait,
                                                 const std::function<void()>& whileWaiting) {
    if (m_held)
        return Outcome::Held;
    try {
        if (m_settings.backend == db::Backend::SQLite) {
            const QFileInfo target(m_settings.sqliteFile);
            if (!target.absoluteDir().exists())
                return Outcome::Unreachable; // nothing there to install over yet: the restore makes the
                                             // folder
            m_file = std::make_unique<QLockFile>(
                target.absoluteDir().filePath(QStringLiteral(".%1.installing").arg(target.fileName())));
            // Left by a workstation that has ended, it is taken over at once;
            // one still installing keeps it, however long it takes.
            m_file->setStaleLockTime(0);
        } else {
            m_server = std::make_unique<db::Db>();
            db::ConnectionSettings s = m_settings;
            s.databaseName = QStringLiteral("postgres");
            try {
                m_server->open(s);
            } catch (const db::DbError& e) {
                if (e.number() == err::LoginRefused)
                    throw;
                // A login an administrator made for its database alone.
                m_server->open(m_settings);
            }
        }
        const QDeadlineTimer deadline(wait);
        for (;;) {
            if (tryOnce()) {
                m_held = true;
                return Outcome::Held;
            }
            if (m_file && m_file->error() != QLockFile::LockFailedError)
                break; // the folder cannot be written: the restore says so in its words
            if (deadline.hasExpired())
                return Outcome::TimedOut;
            if (whileWaiting)
                whileWaiting();
            QThread::msleep(kRetryEveryMs);
        }
    } catch (const db::DbError&) {
        // The server down or the login refused: the installation's own
        // connection meets it and says so.
    }
    m_file.reset();
    m_server.reset();
    return Outcome::Unreachable;
}

void InstallationLock::release() {
    if (m_held && m_file)
        m_file->unlock();
    m_held = false;
    m_file.reset();
    // Ending the session lets go of the server's lock.
    m_server.reset();
}

} // namespace telvo::setup
