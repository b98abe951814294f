#include "setup/InstallationLock.h"

#include "platform/core/ErrorHandler.h"
#include "platform/db/SqlQuery.h"
#include "platform/machine/Machine.h"
#include "setup/LockHolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace telvo::setup {

namespace {

// The first key of the server's two-key advisory locks that installations
// take; the second is the database's name hashed.
constexpr int kInstallationLockClass = 0x54495354;
// How the lock's session names itself in pg_stat_activity, followed by the
// computer it runs on.
const QString kSessionName = QStringLiteral("Telvo installation on ");

constexpr unsigned long kRetryEveryMs = 100;

const QString kSomeone = QStringLiteral("another workstation");

} // namespace

InstallationLock::InstallationLock(const db::ConnectionSettings& s) : m_settings(s) {}

InstallationLock::~InstallationLock() {
    release();
}

InstallationLock::Try InstallationLock::tryFile() {
    switch (m_file.take(m_filePath, true)) {
    case machine::FileLock::State::Held:
        m_file.write(lockHolderContent(machine::computerName(), QCoreApplication::applicationPid()));
        return Try::Held;
    case machine::FileLock::State::HeldElsewhere:
        m_holder = lockHolderWords(machine::FileLock::contentOf(m_filePath));
        return Try::Waiting;
    default:
        // A folder that cannot be written, a link or another user's file
        // there: the restore says so in its own words.
        return Try::NotOurs;
    }
}

InstallationLock::Try InstallationLock::tryServer() {
    const QVariantMap key{{QStringLiteral(":n"), m_settings.databaseName}};
    if (db::SqlQuery::scalar(*m_server,
                             QStringLiteral("SELECT pg_try_advisory_lock(%1, hashtext(CAST(:n AS TEXT)))")
                                 .arg(kInstallationLockClass),
                             key)
            .toBool())
        return Try::Held;
    // Who holds it: a session of the program names itself so.
    db::SqlQuery q(
        *m_server,
        QStringLiteral("SELECT a.pid, COALESCE(a.application_name, '') FROM pg_locks l JOIN "
                       "pg_stat_activity a ON a.pid = l.pid WHERE l.locktype = 'advisory' AND "
                       "l.granted AND l.objsubid = 2 AND l.database = (SELECT oid FROM pg_database "
                       "WHERE datname = current_database()) AND l.classid = CAST(%1 AS oid) AND "
                       "l.objid = CAST(hashtext(CAST(:n AS TEXT)) AS oid)")
            .arg(kInstallationLockClass));
    q.bind(QStringLiteral(":n"), m_settings.databaseName).exec();
    if (!q.next())
        return Try::Waiting; // let go of meanwhile (or out of this login's sight): tried again
    const QString name = q.value(1).toString();
    if (!name.startsWith(kSessionName)) {
        appendErrorLog(
            0,
            QStringLiteral("The server's session %1 (\"%2\") holds the key of the installation lock "
                           "of the database %3 without being an installation of the program; the "
                           "installation goes on without the lock.")
                .arg(q.value(0).toString(), name.left(64), m_settings.databaseName),
            QStringLiteral("Installation"));
        return Try::NotOurs;
    }
    m_holder = QStringLiteral("the computer %1 (server session %2)")
                   .arg(name.mid(kSessionName.size()), q.value(0).toString());
    return Try::Waiting;
}

InstallationLock::Try InstallationLock::tryOnce() {
    return m_server ? tryServer() : tryFile();
}

InstallationLock::Outcome InstallationLock::take(std::chrono::milliseconds wait,
                                                 const std::function<void()>& whileWaiting) {
    if (m_held)
        return Outcome::Held;
    m_holder = kSomeone;
    try {
        if (m_settings.backend == db::Backend::SQLite) {
            const QFileInfo target(m_settings.sqliteFile);
            if (!target.absoluteDir().exists())
                return Outcome::Unreachable; // nothing there to install over yet: the restore makes the
                                             // folder
            m_filePath =
                target.absoluteDir().filePath(QStringLiteral(".%1.installing").arg(target.fileName()));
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
            db::SqlQuery::scalar(*m_server,
                                 QStringLiteral("SELECT set_config('application_name', :n, false)"),
                                 {{QStringLiteral(":n"), kSessionName + machine::computerName()}});
        }
        const QDeadlineTimer deadline(wait);
        for (;;) {
            const Try t = tryOnce();
            if (t == Try::Held) {
                m_held = true;
                return Outcome::Held;
            }
            if (t == Try::NotOurs)
                break;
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
    m_server.reset();
    return Outcome::Unreachable;
}

void InstallationLock::release() {
    // The file goes while still held; ending the session lets go of the
    // server's lock.
    m_file.release(true);
    m_held = false;
    m_server.reset();
}

} // namespace telvo::setup
