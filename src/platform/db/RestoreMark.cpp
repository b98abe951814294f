#include "platform/db/RestoreMark.h"

#include "platform/core/Dates.h"
#include "platform/db/Catalogue.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace telvo::db {

namespace {

// The two keys of the gate's advisory lock: a class of the program's own and
// 0 (advisory locks are the database's own, so one gate per database).
constexpr int kRestoreGateClass = 0x54525354;

const QString kTable = QStringLiteral("TELVO_RESTORES");

QString databaseOf(const Db& db) {
    const ConnectionSettings& s = db.settings();
    return s.backend == Backend::SQLite
               ? QStringLiteral("sqlite:") + s.sqliteFile
               : QStringLiteral("pg:%1:%2/%3").arg(s.host).arg(s.port).arg(s.databaseName);
}

struct Mark {
    qint64 mark = 0;
    QString backupWritten;
};

Mark readMark(Db& db) {
    SqlQuery q(db, QStringLiteral("SELECT RESTORE_MARK, BACKUP_WRITTEN FROM TELVO_RESTORES WHERE ID = 1"));
    q.exec();
    if (!q.next())
        return {};
    return {q.value(0).toLongLong(), q.value(1).toString()};
}

// Reads the mark when the table is there; false when it is not (a database
// of an earlier version, not yet brought to today's schema).
bool readIfThere(Db& db, Mark& out) {
    if (!Catalogue::hasTable(db, kTable))
        return false;
    out = readMark(db);
    return true;
}

} // namespace

QString restoredMessage(const QDateTime& backupWritten) {
    const QString when =
        backupWritten.isValid()
            ? QStringLiteral("%1 %2").arg(formatDate(backupWritten.toLocalTime().date()),
                                          backupWritten.toLocalTime().toString(QStringLiteral("HH:mm")))
            : QString();
    // What was saved after the backup was written is gone with the restore:
    // its numbers are free again, and the next saves are given them.
    return QStringLiteral("The database was restored from a backup%1 while this workstation had it open. "
                          "This was not saved: what the screen shows may be from before the restore. Look "
                          "at it again and save once more. What was saved after %2 is not in the database, "
                          "so its numbers (receipt, voucher and slip numbers) will be given again.")
        .arg(when.isEmpty() ? QString() : QStringLiteral(" of ") + when,
             when.isEmpty() ? QStringLiteral("the backup was written") : when);
}

QString restoreUnderWayMessage() {
    return QStringLiteral("A restore of the database is under way. This was not saved; save again once the "
                          "restore has ended.");
}

bool sqliteRestoreCopying(const QString& databaseFile) {
    const QFileInfo target(databaseFile);
    const QString prefix = QStringLiteral(".%1.restoring-").arg(target.fileName());
    const QDir dir = target.absoluteDir();
    for (const QString& name :
         dir.entryList({prefix + QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const int fd = ::open(QFile::encodeName(dir.filePath(name)).constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        bool copying = false;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            char said[sizeof kRestoreCopying] = {};
            const ssize_t n = ::pread(fd, said, sizeof said - 1, 0);
            // Asked of the system, not taken: held by a living restore.
            struct flock probe {};
            probe.l_type = F_RDLCK;
            probe.l_whence = SEEK_SET;
            copying = n == ssize_t(sizeof said - 1) && qstrcmp(said, kRestoreCopying) == 0 &&
                      ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
        }
        ::close(fd);
        if (copying)
            return true;
    }
    return false;
}

bool restoreHoldsDatabase(Db& db) {
    // The question is a statement itself: one that fails is not asked again.
    static thread_local bool asking = false;
    if (db.transactionDepth() > 0 || asking)
        return false;
    if (db.dialect().isSqlite())
        return sqliteRestoreCopying(db.settings().sqliteFile);
    asking = true;
    const auto done = qScopeGuard([] { asking = false; });
    try {
        // The gate's two keys of int4 are shown as classid, objid and objsubid 2.
        return SqlQuery::scalar(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = "
                                                   "'advisory' AND database = (SELECT oid FROM pg_database "
                                                   "WHERE datname = current_database()) AND classid = %1 "
                                                   "AND objid = 0 AND objsubid = 2 AND mode = "
                                                   "'ExclusiveLock')")
                                        .arg(kRestoreGateClass))
            .toBool();
    } catch (const DbError&) {
        return false;
    }
}

DbError inRestoreWords(Db& db, const DbError& e) {
    if (e.number() != kDbBusy || db.isRestoring() || e.description() == restoreUnderWayMessage() ||
        !restoreHoldsDatabase(db))
        return e;
    DbError out(kDbBusy, restoreUnderWayMessage(), e.sql());
    if (e.isLogged())
        out.markLogged();
    return out;
}

void readRestoreMarkAtOpen(Db& db) {
    RestoreMarkSeen& seen = db.restoreMarkSeen();
    const QString database = databaseOf(db);
    if (seen.database == database)
        return; // opened again after a lost connection: a restore meanwhile is still news
    seen = RestoreMarkSeen{database, false, 0};
    try {
        Mark m;
        seen.tableSeen = readIfThere(db, m);
        seen.mark = m.mark;
    } catch (const DbError&) {
        // Not readable now (the database busy): the first save reads it.
        seen.tableSeen = false;
    }
}

void checkRestoreMark(Db& db) {
    if (db.isRestoring())
        return;
    if (db.dialect().isPostgres()) {
        try {
            db.exec(QStringLiteral("SELECT pg_advisory_xact_lock_shared(%1, 0)").arg(kRestoreGateClass));
        } catch (const DbError& e) {
            // Only a restore takes the gate exclusive: a save waits for it
            // only while a restore holds it or waits for it.
            if (e.number() == kDbBusy)
                throw DbError(kDbBusy, restoreUnderWayMessage(), e.sql());
            throw;
        }
    }
    RestoreMarkSeen& seen = db.restoreMarkSeen();
    Mark now;
    if (!seen.tableSeen) {
        // Made by the schema runner since the connection opened: what it
        // holds now is the mark this connection goes on from.
        seen.tableSeen = readIfThere(db, now);
        seen.mark = now.mark;
        return;
    }
    now = readMark(db);
    if (now.mark == seen.mark)
        return;
    seen.mark = now.mark;
    throw DbError(kDbRestored, restoredMessage(QDateTime::fromString(now.backupWritten, Qt::ISODate)));
}

void takeRestoreGate(Db& db) {
    if (db.dialect().isPostgres())
        db.exec(QStringLiteral("SELECT pg_advisory_xact_lock(%1, 0)").arg(kRestoreGateClass));
}

void leaveRestoreMark(Db& db, const QDateTime& backupWritten) {
    qint64 mark = 0;
    while (mark == 0)
        mark = qint64(QRandomGenerator::global()->generate64() >> 1);
    const QVariantMap p{{QStringLiteral(":m"), QVariant::fromValue<qlonglong>(mark)},
                        {QStringLiteral(":w"), backupWritten.isValid()
                                                   ? QVariant(backupWritten.toUTC().toString(Qt::ISODate))
                                                   : QVariant(QMetaType(QMetaType::QString))}};
    SqlQuery::run(db, QStringLiteral("DELETE FROM TELVO_RESTORES"));
    SqlQuery::run(
        db,
        QStringLiteral("INSERT INTO TELVO_RESTORES (ID, RESTORE_MARK, BACKUP_WRITTEN) VALUES (1, :m, :w)"),
        p);
    // The restoring connection knows its own restore.
    db.restoreMarkSeen() = RestoreMarkSeen{databaseOf(db), true, mark};
}

} // namespace telvo::db
