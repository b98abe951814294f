#include "platform/db/Transaction.h"

#include "platform/db/BusyWait.h"
#include "platform/db/RestoreMark.h"

namespace telvo::db {

namespace {

// SQLite: BEGIN IMMEDIATE waits for another workstation's write lock. The
// first moments pass silently; a longer wait shows the busy pointer, and after
// a few seconds in all the save is refused with the busy message.
void beginSqliteWrite(Db& db) {
    const QString begin = db.dialect().beginWrite();
    db.setBusyTimeout(kSqliteQuietWaitMs);
    try {
        db.exec(begin);
    } catch (const DbError& e) {
        if (e.number() != kDbBusy) {
            db.setBusyTimeout(kSqliteBusyWaitMs);
            throw;
        }
        BusyIndicator busy;
        db.setBusyTimeout(kSqliteBusyWaitMs - kSqliteQuietWaitMs);
        try {
            db.exec(begin);
        } catch (const DbError& again) {
            db.setBusyTimeout(kSqliteBusyWaitMs);
            // The workstation that holds the write lock may be a restore
            // copying the restored rows in: the save says so.
            if (again.number() == kDbBusy && !db.isRestoring() &&
                sqliteRestoreCopying(db.settings().sqliteFile))
                throw DbError(kDbBusy, restoreUnderWayMessage(), again.sql());
            throw;
        } catch (...) {
            db.setBusyTimeout(kSqliteBusyWaitMs);
            throw;
        }
    }
    db.setBusyTimeout(kSqliteBusyWaitMs);
}

} // namespace

Transaction::Transaction(Db& db) : m_db(db) {
    m_outer = m_db.m_depth == 0;
    if (m_outer) {
        // A connection lost since the last action is opened again here,
        // before the transaction begins, never inside one.
        m_db.reopenIfLost();
        if (m_db.dialect().isSqlite()) {
            beginSqliteWrite(m_db);
        } else {
            m_db.exec(m_db.dialect().beginWrite());
            m_db.startLockWait();
        }
        // A restore made since the connection last looked refuses the save
        // here, before it writes anything (RestoreMark.h).
        ++m_db.m_depth;
        try {
            checkRestoreMark(m_db);
        } catch (...) {
            --m_db.m_depth;
            try {
                m_db.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            throw;
        }
        return;
    }
    ++m_db.m_depth;
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
            // A connection that is gone has rolled back by itself.
        }
    }
}

void Transaction::commit() {
    if (m_done)
        return;
    m_done = true;
    --m_db.m_depth;
    if (!m_outer)
        return;
    m_db.transactionEnded();
    try {
        m_db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A commit refused (disk full, lock) leaves nothing half-saved.
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

void Transaction::rollback() {
    if (m_done)
        return;
    m_done = true;
    --m_db.m_depth;
    if (m_outer) {
        m_db.transactionEnded();
        m_db.exec(QStringLiteral("ROLLBACK"));
    }
}

} // namespace telvo::db
