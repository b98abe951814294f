#include "setup/clsBackup.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"

#include "platform/db/Catalogue.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/Identifier.h"
#include "platform/db/RestoreMark.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "platform/machine/FileLock.h"
#include "setup/BackupDestination.h"
#include "setup/BackupFile.h"
#include "setup/ProgramTables.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace telvo::setup {

namespace {

// The settings of a connection to the database `name` on `conn`'s server (the
// file on SQLite); none when that file is missing, as opening it would create
// an empty database.
std::optional<db::ConnectionSettings> namedDatabase(db::ConnectionSettings s, const QString& name) {
    if (s.backend == db::Backend::SQLite) {
        if (!QFileInfo(name).isFile())
            return std::nullopt;
        s.sqliteFile = name;
    } else {
        s.databaseName = name;
    }
    return s;
}

QString missingDatabase(const QString& name) {
    return QStringLiteral("The database %1 does not exist").arg(name);
}

// Opens a connection to the server's maintenance database with the given login.
void openMaintenance(db::Db& admin, const db::ConnectionSettings& server) {
    db::ConnectionSettings s = server;
    s.backend = db::Backend::PostgreSQL;
    s.databaseName = QStringLiteral("postgres");
    try {
        admin.open(s);
    } catch (const db::DbError& e) {
        if (e.number() == err::LoginRefused)
            throw;
        // A login without access to "postgres" may still reach template1.
        s.databaseName = QStringLiteral("template1");
        try {
            admin.open(s);
        } catch (const db::DbError&) {
            throw e;
        }
    }
}

QString uniqueSuffix() {
    return QString::number(QRandomGenerator::global()->generate() % 100000000u);
}

void removeSqliteFiles(const QString& path) {
    for (const QString& file : db::databaseFilesOf(path))
        QFile::remove(file);
}

// The work file a restore loads before it takes the database's name:
// ".telvo.db.restoring-<process>-<random>" beside the database.
QString restoringPrefix(const QFileInfo& target) {
    return QStringLiteral(".%1.restoring-").arg(target.fileName());
}

// A restore's SQLite work file is marked as the program's own before
// anything is loaded into it: SQLite's application id in the file's header
// (bytes 68 to 71, big-endian), "TLVR", given back to 0 before the file takes
// the database's name. A file only named like one is never removed.
constexpr quint32 kWorkFileMark = 0x544C5652;

bool isMarkedWorkFile(const QString& path) {
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(72);
    if (head.size() < 72 || !head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return false;
    const auto byte = [&head](int i) { return quint32(quint8(head[i])); };
    return (byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71)) == kWorkFileMark;
}

// The lock file of a work file: "<work file>.lock", made and held (the
// operating system's lock, see FileLock.h) before the work file exists and
// removed only after it is gone, so the work file is known as the
// program's, and its restore as alive or ended, from its first instant.
QString workLockOf(const QString& workFile) {
    return workFile + QStringLiteral(".lock");
}

bool isOwnRegularFile(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_uid == ::geteuid();
}

void removeWorkFile(const QString& path) {
    // The journal files first: a database file is never left without them.
    QStringList files = db::journalFilesOf(path);
    files << path;
    for (const QString& file : std::as_const(files)) {
        if (isOwnRegularFile(file))
            QFile::remove(file);
    }
}

// A restore killed half-way (power cut, kill -9) leaves its work file behind;
// the next restore into the folder, and the next start, remove those of
// restores that have ended, with the journal files beside them: a work file
// whose lock file no living process holds, whatever it holds by then (it
// may not be a database yet). A work file of an earlier version, which had
// no lock file, goes when it bears the work file's mark and the process its
// name gives has ended; a file merely named like one is never removed.
void removeAbandonedRestoreFiles(const QFileInfo& target) {
    static const QRegularExpression workName(QStringLiteral("^(\\d+)-\\d+$"));
    static const QRegularExpression lockName(QStringLiteral("^\\d+-\\d+\\.lock$"));
    const QString prefix = restoringPrefix(target);
    const QDir dir = target.absoluteDir();
    for (const QString& name : dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
        const QString rest = name.mid(prefix.size());
        const QString path = dir.filePath(name);
        if (lockName.match(rest).hasMatch()) {
            machine::FileLock ended;
            if (ended.take(path, false) != machine::FileLock::State::Held)
                continue; // its restore is at work
            removeWorkFile(path.chopped(5));
            ended.release(true);
            continue;
        }
        const QRegularExpressionMatch m = workName.match(rest);
        if (!m.hasMatch() || QFileInfo::exists(workLockOf(path)))
            continue; // a journal file, or a work file its lock file speaks for
        const qint64 pid = m.captured(1).toLongLong();
        const bool running = pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
                             (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (running || !isMarkedWorkFile(path))
            continue;
        removeWorkFile(path);
    }
}

// The restored rows take the place of an SQLite database that exists: its
// pages are copied into it by SQLite's own backup, under SQLite's locks, so
// the workstations that have it open read the restored database at their
// next statement. Removing its journal files or renaming a file over it
// would leave them on the old file, or lose what they write next.
//
// The copy waits at most `waitMs` for the database's write lock (a save
// under way), then holds it until the last page is in, a part at a time with
// its progress between them; the saves meanwhile are refused, in words that
// say a restore is under way, once their own wait is spent (the restore's
// lock file says kRestoreCopying from before the copy waits). `holding` is
// called once the first page is in, the lock held.
void copyIntoDatabase(const db::ConnectionSettings& conn, const QString& work, const QString& dest,
                      int waitMs, const std::function<void()>& holding) {
    db::ConnectionSettings s = conn;
    s.sqliteFile = work;
    db::Db from;
    from.open(s);
    s.sqliteFile = dest;
    db::Db into;
    into.open(s);
    into.setRestoring(true);
    if (!from.sqliteHandle() || !into.sqliteHandle())
        throw std::runtime_error("The SQLite connection has no handle to copy the restored database with.");
    // A database in write-ahead-log mode takes pages of its own size only.
    const int pageSize = db::SqlQuery::scalar(into, QStringLiteral("PRAGMA page_size")).toInt();
    if (pageSize != db::SqlQuery::scalar(from, QStringLiteral("PRAGMA page_size")).toInt()) {
        from.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        from.exec(QStringLiteral("PRAGMA page_size = %1").arg(pageSize));
        from.exec(QStringLiteral("VACUUM"));
    }
    into.setBusyTimeout(waitMs);
    sqlite3_backup* copy = sqlite3_backup_init(into.sqliteHandle(), "main", from.sqliteHandle(), "main");
    if (!copy)
        throw db::sqliteError(into.sqliteHandle(), sqlite3_errcode(into.sqliteHandle()), {});
    // The first page takes the write lock; then 16 MB of 4 KB pages a part.
    // The lock, once taken, is kept from part to part until the copy is done.
    constexpr int kPagesAPart = 4096;
    int stepped = SQLITE_OK;
    for (int part = 1; stepped == SQLITE_OK; part = kPagesAPart) {
        stepped = sqlite3_backup_step(copy, part);
        if (part == 1 && (stepped == SQLITE_OK || stepped == SQLITE_DONE) && holding)
            holding();
    }
    const int finished = sqlite3_backup_finish(copy);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw db::sqliteError(into.sqliteHandle(), stepped != SQLITE_DONE ? stepped : finished, {});
}

// Whether a new connection to the server of `conn` opens now.
bool serverReachable(const db::ConnectionSettings& conn) {
    try {
        db::Db probe;
        openMaintenance(probe, conn);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

// The name a restore loads a PostgreSQL database under while the one of
// `name` exists: "<name>_restoring_<n>", the name cut to 40 characters.
QString restoringPrefix(const QString& name) {
    return name.left(40) + QStringLiteral("_restoring_");
}

bool isRestoringName(const QString& candidate, const QString& name) {
    const QString prefix = restoringPrefix(name);
    if (!candidate.startsWith(prefix) || candidate.size() == prefix.size())
        return false;
    for (const QChar c : QStringView(candidate).mid(prefix.size()))
        if (!c.isDigit())
            return false;
    return true;
}

// A restore's PostgreSQL work database bears this comment from the moment
// it is made; only a database that bears it is ever removed as a restore's
// leftover, never one an administrator or another program merely named so.
const QString kWorkDatabaseMark =
    QStringLiteral("Telvo restore work database: removed once its restore has ended");

// A restore ended half-way (the process killed, the connection lost while
// nothing could drop it) leaves its PostgreSQL database behind. Removed when
// it bears the work database's mark and no session is in it: a restore at
// work keeps its connection to it, and a database another session enters
// meanwhile is not dropped (DROP DATABASE refuses one in use).
void removeAbandonedRestoreDatabases(db::Db& server, const QString& name) {
    QStringList found;
    {
        db::SqlQuery q(server, QStringLiteral("SELECT datname FROM pg_database WHERE STRPOS(datname, "
                                              "'_restoring_') > 0 AND shobj_description(oid, 'pg_database') "
                                              "= :mark ORDER BY datname NULLS FIRST"));
        q.bind(QStringLiteral(":mark"), kWorkDatabaseMark).exec();
        while (q.next())
            if (isRestoringName(q.value(0).toString(), name))
                found << q.value(0).toString();
    }
    for (const QString& left : std::as_const(found)) {
        if (db::SqlQuery::scalar(server,
                                 QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = :n"),
                                 {{QStringLiteral(":n"), left}})
                .toInt() > 0)
            continue;
        try {
            server.exec(QStringLiteral("DROP DATABASE %1").arg(db::quotedIdentifier(left)));
        } catch (const db::DbError& e) {
            // In use after all: left to the next time. Any other refusal
            // (a login that does not own it) is for the administrator.
            if (e.number() != db::kDbBusy)
                appendErrorLog(e.number(),
                               QStringLiteral("The database %1, left by a restore ended half-way, could not "
                                              "be removed: %2")
                                   .arg(left, e.engineText().isEmpty() ? e.description() : e.engineText()),
                               QStringLiteral("Restore"));
        }
    }
}

// Earlier versions left their work mark as the comment of the database a
// restore made; a database bearing it could pass for a leftover. Taken off
// the database `name` (the connection's own) when it bears the mark.
void forgetWorkMark(db::Db& d, const QString& name) {
    try {
        if (db::SqlQuery::scalar(d, QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM "
                                                   "pg_database WHERE datname = current_database()"))
                .toString() == kWorkDatabaseMark)
            d.exec(QStringLiteral("COMMENT ON DATABASE %1 IS NULL").arg(db::quotedIdentifier(name)));
    } catch (const db::DbError& e) {
        appendErrorLog(
            e.number(),
            QStringLiteral("The mark of a restore's work could not be taken off the database %1: %2")
                .arg(name, e.engineText().isEmpty() ? e.description() : e.engineText()),
            QStringLiteral("Restore"));
    }
}

// What a database failure during a restore was, as part of the restore's
// message: in words, never the engine's own (those go to catcherr.txt).
QString databaseReason(const db::DbError& e, bool sqlite) {
    switch (e.number()) {
    case err::CannotConnect:
        return sqlite ? QStringLiteral("the database file cannot be opened")
                      : QStringLiteral("the database server cannot be reached");
    case err::LoginRefused:
        return QStringLiteral("the database server refused the login");
    case db::kDbDiskFull:
        return QStringLiteral("the disk of the database is full");
    case db::kDbReadOnly:
        return QStringLiteral("the database or its folder is read-only");
    case db::kDbDiskFault:
        return QStringLiteral("the disk of the database could not be read or written");
    case db::kDbServerShort:
        return QStringLiteral("the database server is short of memory or connections");
    case db::kDbNoPermission:
        return QStringLiteral("the database login is not allowed to make or change the database");
    case db::kDbBusy:
    case db::kDbDeadlock:
        return QStringLiteral("another workstation was using the database");
    default:
        break;
    }
    if (!e.sql().isEmpty() || e.toAppError().describedInWords) {
        if (!e.toAppError().describedInWords)
            appendErrorLog(e.number(), e.description(), QStringLiteral("Restore: ") + e.sql().left(200));
        return QStringLiteral("the database refused one of its statements (the details are in catcherr.txt)");
    }
    // A failure the program itself put into words.
    return asReason(e.description());
}

} // namespace

QString restoreWorkDatabaseMark() {
    return kWorkDatabaseMark;
}

quint32 restoreWorkFileMark() {
    return kWorkFileMark;
}

void removeAbandonedRestores(db::Db& server, const QString& name) {
    if (server.dialect().isSqlite()) {
        removeAbandonedRestoreFiles(QFileInfo(name));
        return;
    }
    removeAbandonedRestoreDatabases(server, name);
    if (db::SqlQuery::scalar(server, QStringLiteral("SELECT current_database()")).toString() == name)
        forgetWorkMark(server, name);
}

bool isDatabaseName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

bool postgresDatabaseExists(const db::ConnectionSettings& server, const QString& name) {
    db::Db admin;
    openMaintenance(admin, server);
    return db::SqlQuery::scalar(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                {{QStringLiteral(":n"), name}})
        .isValid();
}

bool clsBackup::fail(const QString& text) {
    m_lastError = text;
    return false;
}

bool clsBackup::checkNames() {
    if (m_databaseName.trimmed().isEmpty())
        return fail(QStringLiteral("Database name cannot be empty"));
    if (m_fileName.trimmed().isEmpty())
        return fail(QStringLiteral("File name cannot be empty"));
    if (m_conn.backend == db::Backend::PostgreSQL && !isDatabaseName(m_databaseName))
        return fail(QStringLiteral("\"%1\" is not a valid database name").arg(m_databaseName));
    return true;
}

bool clsBackup::backup() {
    m_lastError.clear();
    m_notice.clear();
    m_alreadyExists = false;
    try {
        if (m_conn.backend == db::Backend::PostgreSQL) {
            db::Db admin;
            openMaintenance(admin, m_conn); // the server is reachable and takes the login
        }
        if (!checkNames())
            return false;
        // Where the backup goes is judged before anything is written.
        if (const QString why = backupDestinationRefusal(m_conn, m_databaseName, m_fileName); !why.isEmpty())
            return fail(why);
        const std::optional<db::ConnectionSettings> s = namedDatabase(m_conn, m_databaseName);
        if (!s)
            return fail(missingDatabase(m_databaseName));
        db::Db source;
        source.open(*s);
        m_notice = dumpDatabase(source, m_fileName, [this](const QString& m, int pc) {
                       emit percentComplete(m, pc);
                   }).words(m_fileName);
        return true;
    } catch (const db::DbError& e) {
        return fail(e.description());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

void clsBackup::load(db::Db& target) {
    // The target is a fresh database that takes its name only once whole, so
    // the restore may run as a start runs: the rows in one transaction, then
    // the schema runner in its own.
    //
    // The rows come back as the database held them, those whose references
    // do not hold included (an older version let a master be deleted while in
    // use): SQLite's foreign keys are off for the load (they can be turned
    // off only outside a transaction) and on again at once after it; on
    // PostgreSQL loadDatabase takes the references off the new tables and
    // puts them back. No master is held: that is a writer's check.
    const bool sqlite = target.dialect().isSqlite();
    if (sqlite)
        target.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // The restore made this database: its tables go in the schema the
    // login's search path names, made here when the path names none there.
    db::Catalogue::makeCreationSchema(target);
    {
        db::Transaction tx(target);
        db::Catalogue::putCreationSchemaFirst(target);
        m_notice =
            leftOutWords(m_fileName, loadDatabase(target, m_fileName, [this](const QString& m, int pc) {
                             emit percentComplete(m, pc);
                         }));
        tx.commit();
    }
    if (sqlite)
        target.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    // A restore is a start: the database is brought to today's schema (the
    // tables, seeded defaults and key marks a backup of an earlier version
    // lacks) by the runner a start uses, and the rows pointing nowhere are
    // reported once, as the start-up check reports them.
    db::SchemaRunner(target).migrateRestored();
    db::Transaction tx(target);
    if (m_afterLoad)
        m_afterLoad(target);
    db::leaveRestoreMark(target, backupWrittenOn(m_fileName));
    tx.commit();
}

void clsBackup::loadInOneTransaction(db::Db& target, bool replacing) {
    // As load(), but all of it in one transaction, so a failure anywhere
    // leaves the database as it was: it is not the restore's own to drop.
    const bool sqlite = target.dialect().isSqlite();
    if (sqlite)
        target.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    {
        db::Transaction tx(target);
        const auto loadAll = [&](const AddColumns& addColumns) {
            m_notice = leftOutWords(m_fileName,
                                    loadDatabase(
                                        target, m_fileName,
                                        [this](const QString& m, int pc) { emit percentComplete(m, pc); },
                                        addColumns));
            db::SchemaRunner(target).migrateRestored();
            if (m_afterLoad)
                m_afterLoad(target);
        };
        if (replacing) {
            // A workstation in the middle of a save holds the restore back a
            // while, never for ever: it is then said to be using the
            // database. The wait is the restore's in all, for the saves
            // under way and for the tables (see replaceProgramTables).
            const QDeadlineTimer waitEnds(m_waitMs);
            // The office's saves wait while this transaction holds the gate:
            // a restoring process that stops sending (stopped, hung) has its
            // session ended by the server, which rolls it back and lets them
            // go on. Only a stall is bounded: a statement that works (the
            // rows going in) runs as long as it takes.
            if (!sqlite)
                target.exec(
                    QStringLiteral("SET LOCAL idle_in_transaction_session_timeout = %1").arg(m_stallMs));
            try {
                replaceProgramTables(target, loadAll, waitEnds);
            } catch (const db::DbError& e) {
                // The session gone after the restore had sent nothing for
                // the stall limit, the server still there: the server ended it.
                // Standing still is told by the time since the last answer,
                // or by the last answer read that long after it was asked (a
                // restore stopped while its answer stood ready).
                const bool stoodStill =
                    target.msSinceLastAnswer() >= m_stallMs || target.lastRoundTripMs() >= m_stallMs;
                if (sqlite || !e.isLostConnection() || !stoodStill || !serverReachable(m_conn))
                    throw;
                throw db::DbError(
                    db::kGenericDbError,
                    QStringLiteral("The database server ended the restore's session while it held "
                                   "the database (it ends a restore that stands still for more than "
                                   "%1 seconds, so the other workstations can go on saving).")
                        .arg(m_stallMs / 1000.0));
            }
        } else {
            // Loaded where it is: the tables go in the schema the path names.
            if (!db::Catalogue::creationSchema(target).isEmpty())
                db::Catalogue::refuseWithoutCreate(target);
            loadAll({});
        }
        // The workstations that have the database open are told at their
        // next save.
        db::leaveRestoreMark(target, backupWrittenOn(m_fileName));
        tx.commit();
    }
    if (sqlite)
        target.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
}

bool clsBackup::restoreInPlace() {
    if (m_conn.backend == db::Backend::SQLite)
        if (const QString why = db::databaseFileRefusal(m_databaseName); !why.isEmpty())
            return fail(restoreRefusal(m_fileName, why));
    const std::optional<db::ConnectionSettings> s = namedDatabase(m_conn, m_databaseName);
    if (!s)
        return fail(missingDatabase(m_databaseName));
    db::Db d;
    d.open(*s);
    d.setRestoring(true);
    if (!db::SchemaRunner(d).isEmpty()) {
        m_alreadyExists = true;
        return fail(QStringLiteral("The database %1 holds the program's tables already").arg(m_databaseName));
    }
    loadInOneTransaction(d, false);
    return true;
}

bool clsBackup::restore() {
    m_lastError.clear();
    m_notice.clear();
    m_alreadyExists = false;
    try {
        // Loaded in place, the database is reached itself; a login an
        // administrator made for it alone may reach no other.
        if (m_conn.backend == db::Backend::PostgreSQL && !m_inPlace) {
            db::Db admin;
            openMaintenance(admin, m_conn);
        }
        if (!checkNames())
            return false;
        QFile f(m_fileName);
        if (!f.open(QIODevice::ReadOnly))
            return fail(
                restoreRefusal(m_fileName, QStringLiteral("it cannot be read (%1)").arg(f.errorString())));
        f.close();
        // A damaged backup is refused before any database is touched or made.
        // One of the first format carries no checksum: restored only when the
        // user, told so, wants it all the same.
        if (!verifyBackupFile(m_fileName) &&
            messages().show(
                QStringLiteral("The backup file %1 was written by an earlier version of the program "
                               "and carries no checksum, so a change made to it since cannot be "
                               "found. Restore it all the same?")
                    .arg(m_fileName),
                QStringLiteral("Restore"), MessageService::Icon::Warning,
                MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
            return fail(restoreRefusal(m_fileName, QStringLiteral("it carries no checksum and its restore "
                                                                  "was not confirmed")));
        if (m_inPlace)
            return restoreInPlace();
        return m_conn.backend == db::Backend::SQLite ? restoreSqlite() : restorePostgres();
    } catch (const BackupRefused& e) {
        // What the file holds, in words; the database being loaded is gone again.
        return fail(restoreRefusal(m_fileName, e.reason()));
    } catch (const db::DbError& e) {
        // The database's own condition: the backup is not at fault.
        return fail(restoreRefusal(m_fileName, databaseReason(e, m_conn.backend == db::Backend::SQLite)));
    } catch (const std::exception& e) {
        appendErrorLog(0, QString::fromUtf8(e.what()), QStringLiteral("Restore"));
        return fail(restoreRefusal(m_fileName, QStringLiteral("the program met a failure (the details are in "
                                                              "catcherr.txt)")));
    }
}

bool clsBackup::restoreSqlite() {
    // A folder, a device or a link where the database goes, or a database
    // its owner made read-only, is left as it is.
    if (const QString why = db::databaseFileRefusal(m_databaseName); !why.isEmpty())
        return fail(restoreRefusal(m_fileName, why));
    const QFileInfo target(m_databaseName);
    const bool existed = target.exists();
    if (existed && !m_replace) {
        m_alreadyExists = true;
        return fail(QStringLiteral("The database %1 exists already").arg(m_databaseName));
    }
    errno = 0;
    if (!QDir().mkpath(target.absolutePath())) {
        const int why = errno;
        return fail(restoreRefusal(m_fileName, QStringLiteral("the folder %1 cannot be created: %2")
                                                   .arg(target.absolutePath(), writeFailureWords(why))));
    }
    removeAbandonedRestoreFiles(target);
    // The work file's lock is held before the work file exists. Where no
    // lock file can be made (a read-only folder), the work file says so
    // itself when it is made.
    machine::FileLock workLock;
    QString temp;
    for (int attempt = 0; attempt < 8 && !workLock.held(); ++attempt) {
        temp = target.absoluteDir().filePath(
            restoringPrefix(target) +
            QStringLiteral("%1-%2").arg(QCoreApplication::applicationPid()).arg(uniqueSuffix()));
        if (QFileInfo::exists(temp) || QFileInfo::exists(workLockOf(temp)))
            continue;
        if (workLock.take(workLockOf(temp), true) == machine::FileLock::State::Unusable)
            break;
    }
    if (QFileInfo::exists(temp))
        return fail(restoreRefusal(
            m_fileName,
            QStringLiteral("no work file can be made beside the database %1").arg(m_databaseName)));
    struct ReleaseWork {
        machine::FileLock& lock;
        ~ReleaseWork() { lock.release(true); } // once the work file is gone or in place
    } releaseWork{workLock};
    try {
        db::Db d;
        db::ConnectionSettings s = m_conn;
        s.sqliteFile = temp;
        d.open(s);
        d.setRestoring(true);
        // Marked as the program's work file before anything else is written,
        // straight into the file (no write-ahead log holds the mark back), so
        // a restore killed half-way leaves a file the next one knows as its own.
        d.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        d.exec(QStringLiteral("PRAGMA application_id = %1").arg(kWorkFileMark));
        load(d);
        // The database it becomes bears no work mark; one self-contained
        // file, with nothing left in a write-ahead log.
        d.exec(QStringLiteral("PRAGMA application_id = 0"));
        d.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        d.close();
    } catch (...) {
        removeSqliteFiles(temp);
        throw;
    }
    const QString dest = target.absoluteFilePath();
    bool moved = false;
    int movedError = 0;
    if (m_replace && existed) {
        try {
            workLock.write(db::kRestoreCopying);
            copyIntoDatabase(m_conn, temp, dest, m_waitMs, [this] { emit copyingIn(); });
        } catch (...) {
            removeSqliteFiles(temp);
            throw;
        }
        removeSqliteFiles(temp);
        return true;
    }
    if (m_replace) {
        // A log or a journal left beside the old file must not be replayed
        // into the new one.
        for (const QString& journal : db::journalFilesOf(dest))
            QFile::remove(journal);
        errno = 0;
        moved = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(dest).constData()) == 0;
        movedError = errno;
    } else {
        // Refuses to move over a file that appeared meanwhile.
        errno = 0;
        moved = QFile::rename(temp, dest);
        movedError = errno;
        if (!moved && QFileInfo::exists(dest)) {
            removeSqliteFiles(temp);
            m_alreadyExists = true;
            return fail(QStringLiteral("The database %1 exists already").arg(m_databaseName));
        }
    }
    if (!moved) {
        removeSqliteFiles(temp);
        return fail(restoreRefusal(m_fileName, QStringLiteral("the database %1 cannot be put in place: %2")
                                                   .arg(m_databaseName, writeFailureWords(movedError))));
    }
    return true;
}

bool clsBackup::restorePostgres() {
    db::Db admin;
    openMaintenance(admin, m_conn);
    const auto exists = [&admin](const QString& name) {
        return db::SqlQuery::scalar(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                    {{QStringLiteral(":n"), name}})
            .isValid();
    };
    const bool existed = exists(m_databaseName);
    if (existed && !m_replace) {
        m_alreadyExists = true;
        return fail(QStringLiteral("The database %1 exists already").arg(m_databaseName));
    }
    // What restores of earlier versions ended half-way left on the server.
    removeAbandonedRestoreDatabases(admin, m_databaseName);
    if (existed) {
        // The database is its administrator's: only the program's tables in
        // it are replaced, in one transaction, so a failure leaves them whole.
        admin.close();
        db::Db d;
        d.open(*namedDatabase(m_conn, m_databaseName));
        d.setRestoring(true);
        loadInOneTransaction(d, true);
        forgetWorkMark(d, m_databaseName);
        return true;
    }
    try {
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(db::quotedIdentifier(m_databaseName)));
    } catch (const db::DbError&) {
        if (exists(m_databaseName)) {
            // Another workstation created it in the meantime.
            m_alreadyExists = true;
            return fail(QStringLiteral("The database %1 exists already").arg(m_databaseName));
        }
        throw;
    }
    // The restore made this database and it holds nothing else: a failure
    // drops it again.
    try {
        db::Db d;
        d.open(*namedDatabase(m_conn, m_databaseName));
        d.setRestoring(true);
        load(d);
    } catch (...) {
        try {
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)")
                           .arg(db::quotedIdentifier(m_databaseName)));
        } catch (...) {
        }
        throw;
    }
    return true;
}

} // namespace telvo::setup
