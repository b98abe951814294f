/*
 * Runs one prepared statement at a time against SQLite or PostgreSQL behind a common interface.
 * prepare() takes a kept statement from Db or makes a new one, bind() fills its named
 * placeholders, exec() runs it, next() moves through the rows and value() reads the current one.
 * SQLite work goes through m_lite and PostgreSQL work through m_pg and m_res; whichever of m_lite
 * and m_pg is set decides the path. release() hands a reusable statement back to Db, so the next
 * query with the same text can skip the preparing. Conversions between QVariant and the stored
 * forms sit here too.
 */
#include "platform/db/SqlQuery.h"

#include "platform/db/RestoreMark.h"

#include "platform/db/CommitCount.h"
#include "platform/db/PgDirect.h"
#include "platform/db/PgStatement.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlField>
#include <QTime>
#include <QVarLengthArray>
#include <algorithm>
#include <sqlite3.h>

namespace telvo::db {

namespace {

// A placeholder's name as SQLite keeps it (UTF-8, ":name") against the name bound.
bool sameName(const char* name, const QString& key) {
    // SQLite gives no name for an index past the last placeholder, which is how a guess beyond the
    // end comes out as no match.
    if (!name)
        return false;
    qsizetype i = 0;
    for (; name[i] && i < key.size(); ++i)
        if (key.at(i).unicode() != char16_t(static_cast<unsigned char>(name[i])))
            return false;
    // Both must end together, so ":p1" does not pass for ":p10". A name outside ASCII fails here
    // and is found by the caller's search instead.
    return !name[i] && i == key.size();
}

} // namespace

// Binds one value at the 1-based position `at` and returns SQLite's result code, leaving the error
// to the caller. The variant's type decides the storage class: whole numbers and booleans as
// integers, byte arrays as blobs, times and anything unlisted as text.
int bindSqliteValue(sqlite3_stmt* st, int at, const QVariant& v) {
    if (boundAsNull(v))
        return sqlite3_bind_null(st, at);
    const auto text = [&](const QString& t) {
        const QByteArray b = t.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, as `b` is gone when this returns.
        return sqlite3_bind_text(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(st, at, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(st, at, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime:
        return text(v.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return text(v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        // Money gets its type id at run time, so it cannot be a case label. It is stored as a
        // whole number of paise, which keeps amounts exact.
        if (v.userType() == qMetaTypeId<Money>())
            return sqlite3_bind_int64(st, at, v.value<Money>().paise());
        return text(v.toString());
    }
}

void PgResultClear::operator()(pg_result* r) const {
    PQclear(r);
}

SqlQuery::SqlQuery(Db& db) : m_db(db) {}

SqlQuery::SqlQuery(Db& db, const QString& sql) : m_db(db) {
    prepare(sql);
}

SqlQuery::~SqlQuery() {
    release();
}

// Ends the current statement and returns the object to its empty state; used by the destructor and
// by prepare(). A reusable statement goes back to Db under its SQL text, and another PostgreSQL
// one is given up on the server by name.
void SqlQuery::release() {
    // Rows still on their way must be read off first, since the connection takes no new command
    // until then.
    if (m_streaming)
        drainPg();
    m_res.reset();
    m_row = -1;
    m_rows = 0;
    if (!m_pg && !m_lite)
        return;
    // A statement of a session that has ended goes nowhere: the new session
    // never held it.
    if (m_pg && m_session != m_db.sessionNumber())
        m_reusable = m_prepared = false;
    if (m_reusable) {
        PreparedStatement st;
        st.lite = std::move(m_lite);
        st.pg = std::move(m_pg);
        m_db.giveBackStatement(m_sql, std::move(st));
    } else if (m_prepared) {
        ++m_db.countsForUpdate().released;
        if (m_pg)
            m_db.releaseOnServer({m_pg->name});
    }
    m_pg.reset();
    m_pgValues.clear();
    m_lastSlot = -1;
    m_lite.reset();
    m_loggedBinds.clear();
    m_liteTexts.clear();
    m_reusable = m_prepared = false;
    m_stepped = m_pendingRow = m_onRow = m_atEnd = false;
    m_lastBound = 0;
}

// Does not return. The error is read before the reset, while the handle still describes this
// failure; the reset then frees the statement from its broken run.
void SqlQuery::failSqlite(int rc) const {
    sqlite3* h = m_lite ? sqlite3_db_handle(m_lite.get()) : m_db.sqliteHandle();
    const DbError e = sqliteError(h, rc, m_sql);
    if (m_lite)
        sqlite3_reset(m_lite.get());
    throw outsideTransaction(e);
}

namespace {
// Whether a PostgreSQL statement waits for other workstations' locks by design:
// a row lock of a SELECT, or an advisory lock (a document's, a number series').
bool takesLocks(const QString& sql) {
    // "pg_advisory" is matched as the start of a name, so pg_advisory_xact_lock counts as well.
    for (const char* words : {"FOR UPDATE", "FOR NO KEY UPDATE", "FOR SHARE", "FOR KEY SHARE", "pg_advisory"})
        if (sql.contains(QLatin1String(words), Qt::CaseInsensitive))
            return true;
    return false;
}
} // namespace

// Makes the object ready for `sql`, with no values bound. A text kept by Db is reused; otherwise
// it is prepared now, so a syntax error shows here and not in exec().
SqlQuery& SqlQuery::prepare(const QString& sql) {
    // Must come before m_sql changes, because the old statement is given back under its old text.
    release();
    // A statement outside a transaction is where a lost connection is opened again.
    if (m_db.transactionDepth() == 0)
        m_db.reopenIfLost();
    // Read after a possible reopening, so it names the session that will hold the statement.
    // release() and execPg() compare it later.
    m_session = m_db.sessionNumber();
    m_sql = sql;
    m_columns.clear();
    m_columnsRead = false;
    PreparedStatement kept = m_db.takeStatement(sql);
    if (kept.lite) {
        m_lite = std::move(kept.lite);
        // A statement that ran before: its old values must not linger.
        sqlite3_clear_bindings(m_lite.get());
        m_liteTexts.clear();
        m_lastBound = 0;
        m_prepared = m_reusable = true;
        return *this;
    }
    if (sqlite3* h = m_db.sqliteHandle()) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        ++m_db.countsForUpdate().prepared;
        const int rc = sqlite3_prepare_v2(h, text.constData(), int(text.size()), &st, &tail);
        m_lite.reset(st);
        if (rc != SQLITE_OK)
            failSqlite(rc);
        // SQLite compiles the first statement and points `tail` at the rest. "SELECT 1; SELECT 2"
        // is refused here instead of losing its second half, and so is a text with no statement in
        // it; white space at the end is fine.
        if (!m_lite || (tail && !QByteArrayView(tail).trimmed().isEmpty())) {
            m_lite.reset();
            throw DbError(kGenericDbError, QStringLiteral("Not one statement"), sql);
        }
        m_lastBound = 0;
        m_prepared = true;
        // A statement that changes the schema is not worth keeping; run() drops the kept ones
        // after it as well.
        m_reusable = !Db::changesSchema(sql);
        return *this;
    }
    if (kept.pg) {
        m_pg = std::move(kept.pg);
        // A statement that ran before: its old values must not linger.
        m_pgValues.assign(m_pg->names.size(), QVariant());
        m_lastSlot = -1;
        m_prepared = m_reusable = true;
        m_takesLocks = takesLocks(sql);
        return *this;
    }
    PGconn* conn = m_db.postgresHandle();
    if (!conn)
        throw DbError(kGenericDbError, QStringLiteral("The database is not open"), sql);
    auto st = std::make_shared<PgPrepared>();
    // The server knows numbered parameters, not names. The translation fills `st` with the names,
    // which bind() searches, and with the slot each parameter takes its value from.
    const QByteArray text = postgresPositional(sql, *st);
    st->name = m_db.newStatementName();
    ++m_db.countsForUpdate().prepared;
    // m_pg is set after this check, so a refused text leaves no half-made statement to release.
    checkPg(PQprepare(conn, st->name.constData(), text.constData(), 0, nullptr));
    m_pg = std::move(st);
    m_pgValues.assign(m_pg->names.size(), QVariant());
    m_lastSlot = -1;
    m_prepared = true;
    m_reusable = !Db::changesSchema(sql);
    m_takesLocks = takesLocks(sql);
    return *this;
}

// Prepares the same text again after the connection was replaced and keeps the values already
// bound. They are moved out first, as prepare() starts with empty ones, and m_pg is dropped so
// that release() does not handle a statement of the old session.
void SqlQuery::prepareOnThisSession() {
    std::vector<QVariant> values = std::move(m_pgValues);
    m_pg.reset();
    prepare(m_sql);
    if (values.size() == m_pgValues.size())
        m_pgValues = std::move(values);
}

// Returns on success and throws otherwise. A good result is cleared here unless m_res owns it, so
// a caller may pass a result it has no further use for. A null result means that the connection
// itself failed.
void SqlQuery::checkPg(pg_result* r) {
    if (!r)
        failPostgresConnection(m_db.postgresHandle(), m_sql);
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK || st == PGRES_SINGLE_TUPLE) {
        if (!m_res || m_res.get() != r)
            PQclear(r);
        return;
    }
    // m_res lets go before the result is passed on, so it will not clear it a second time.
    if (m_res.get() == r)
        m_res.release();
    try {
        checkPostgresResult(r, m_sql);
    } catch (const DbError& e) {
        throw outsideTransaction(e);
    }
}

DbError SqlQuery::outsideTransaction(const DbError& e) const {
    // A statement outside a transaction (a rights check before a save, its
    // preparing included) that waited in vain while a restore holds the
    // database says so; inside one, the save's runner says it once the
    // transaction has been rolled back (withRetry).
    if (e.number() != kDbBusy || m_db.transactionDepth() > 0)
        return e;
    return inRestoreWords(m_db, e);
}

// Sets one value by name, with or without the colon. SQLite receives it at once, while for
// PostgreSQL it waits in m_pgValues until exec(). Values not bound again keep their last setting,
// so a statement can be run repeatedly with a few changes.
SqlQuery& SqlQuery::bind(const QString& name, const QVariant& value) {
    QVariant v = value;
    // A NUL in typed text never reaches the driver (PostgreSQL refuses it, SQLite cuts the text there).
    if (v.typeId() == QMetaType::QString && v.toString().contains(QChar(0)))
        v = v.toString().remove(QChar(0));
    // SQLite keeps dates as ISO text so they compare and sort as dates.
    if (v.typeId() == QMetaType::QDate && m_db.dialect().isSqlite())
        v = v.toDate().isValid() ? QVariant(isoDate(v.toDate())) : QVariant(QMetaType(QMetaType::QString));
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    if (m_lite) {
        sqlite3_stmt* st = m_lite.get();
        // New values for a statement that ran: it starts again from the top.
        if (m_stepped) {
            // SQLite refuses a bind on a statement in the middle of its run. The reset leaves the
            // other values in place.
            sqlite3_reset(st);
            m_stepped = m_pendingRow = m_onRow = m_atEnd = false;
        }
        // Values are mostly bound in the order of their placeholders: the one
        // after the last bound is tried first, by name, before a search.
        int at = m_lastBound + 1;
        if (!sameName(sqlite3_bind_parameter_name(st, at), key))
            at = sqlite3_bind_parameter_index(st, key.toUtf8().constData());
        // A name the statement does not use is left out.
        if (at <= 0)
            return *this;
        // Positions start at 1 and 0 stands for none yet, so the first guess is 1. On a second
        // round the guess lies past the last placeholder, the search finds the first one again,
        // and the guesses fit from there on.
        m_lastBound = at;
        if (m_db.statementLog()) {
            // Sized for all placeholders at once; those not bound keep an empty name, and run()
            // leaves them out of the log.
            if (m_loggedBinds.size() < size_t(at))
                m_loggedBinds.resize(size_t(sqlite3_bind_parameter_count(st)));
            m_loggedBinds[size_t(at - 1)] = {key, v};
        }
        if (const int rc = bindSqliteValue(st, at, v); rc != SQLITE_OK)
            failSqlite(rc);
        // Texts are remembered by position for boundTexts(), since SQLite does not give bound
        // values back. Another type in the same place clears the old text.
        if (v.typeId() == QMetaType::QString) {
            if (m_liteTexts.size() < size_t(at))
                m_liteTexts.resize(size_t(at));
            m_liteTexts[size_t(at - 1)] = v.toString();
        } else if (m_liteTexts.size() >= size_t(at)) {
            m_liteTexts[size_t(at - 1)].clear();
        }
        return *this;
    }
    if (!m_pg)
        throw DbError(kGenericDbError, QStringLiteral("No statement prepared"), m_sql);
    // Values are mostly bound in the order of their placeholders.
    const std::vector<QString>& names = m_pg->names;
    // Slots count from 0 and m_lastSlot starts at -1. With :p0 and :p1 bound in order, slots 0 and
    // 1 are hit without a search; a guess that fails falls back to the loop.
    int slot = m_lastSlot + 1;
    if (slot >= int(names.size()) || names[size_t(slot)] != key) {
        slot = -1;
        for (size_t k = 0; k < names.size(); ++k)
            if (names[k] == key) {
                slot = int(k);
                break;
            }
    }
    // A name the statement does not use is left out.
    if (slot < 0)
        return *this;
    m_lastSlot = slot;
    m_pgValues[size_t(slot)] = std::move(v);
    return *this;
}

// A null array is bound as a null of the byte array type; an empty one that is not null goes on as
// bytes.
SqlQuery& SqlQuery::bindBlob(const QString& name, const QByteArray& bytes) {
    return bind(name, bytes.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes));
}

SqlQuery& SqlQuery::bindNull(const QString& name, QMetaType::Type type) {
    return bind(name, QVariant(QMetaType(type)));
}

// Runs the statement with the values bound. When a value was too long for its column, the error is
// thrown on with the bound texts, so that the field can be named; other errors pass unchanged.
SqlQuery& SqlQuery::exec() {
    try {
        return run();
    } catch (const DbError& e) {
        if (e.number() != kDbValueTooLong)
            throw;
        throw e.namingField(boundTexts());
    }
}

// The two paths differ on empty texts: SQLite's are left out, because an empty entry there also
// stands for a position without a text.
QStringList SqlQuery::boundTexts() const {
    QStringList out;
    if (m_lite) {
        for (const QString& t : m_liteTexts)
            if (!t.isEmpty())
                out << t;
    } else {
        for (const QVariant& v : m_pgValues)
            if (v.typeId() == QMetaType::QString)
                out << v.toString();
    }
    return out;
}

SqlQuery& SqlQuery::run() {
    m_columnsRead = false;
    if (!m_lite && !m_pg)
        throw DbError(kGenericDbError, QStringLiteral("No statement prepared"));
    // Counted before the run, so a statement that fails is in the number too.
    ++m_db.countsForUpdate().executed;
    if (m_lite) {
        if (auto* log = m_db.statementLog()) {
            LoggedStatement ls{m_sql, {}};
            for (const auto& b : m_loggedBinds)
                if (!b.first.isEmpty())
                    ls.binds.push_back(b);
            log->push_back(std::move(ls));
        }
        // The same statement run again without new values: the reset puts it back to its start and
        // keeps what is bound.
        if (m_stepped)
            sqlite3_reset(m_lite.get());
        m_stepped = true;
        m_onRow = false;
        sqlite3* handle = sqlite3_db_handle(m_lite.get());
        // sqlite3_changes() keeps the count of an earlier write when a SELECT runs. The difference
        // in the running total tells whether this statement changed anything.
        const sqlite3_int64 changedBefore = sqlite3_total_changes64(handle);
        // The first step does the work of a write and fetches the first row of a query. That row
        // is marked as pending and next() hands it out without stepping: with two rows, the first
        // next() uses this step, the second steps to row two and the third meets the end.
        const int rc = sqlite3_step(m_lite.get());
        if (rc == SQLITE_ROW) {
            m_pendingRow = true;
            m_atEnd = false;
        } else if (rc == SQLITE_DONE) {
            m_pendingRow = false;
            m_atEnd = true;
        } else {
            // A failed statement is not kept: the next use prepares it afresh.
            m_reusable = false;
            failSqlite(rc);
        }
        m_changes = sqlite3_changes(handle);
        // Rows changed outside any transaction are committed at once.
        if (sqlite3_total_changes64(handle) != changedBefore && sqlite3_get_autocommit(handle))
            noteCommitted(m_db);
        // Statements kept from before the schema change may no longer fit it. This one is not
        // among them, as it is not reusable.
        if (m_prepared && !m_reusable && Db::changesSchema(m_sql))
            m_db.clearStatements();
        return *this;
    }
    execPg();
    if (m_prepared && !m_reusable && Db::changesSchema(m_sql))
        m_db.clearStatements();
    return *this;
}

// Sends the statement and its values to the server. In whole-result mode the rows are in m_res on
// return; in row-by-row mode the statement has just been sent, and a failure while it runs shows
// in next().
void SqlQuery::execPg() {
    // Between transactions a lost connection is opened again first; a
    // statement prepared on an ended session is prepared on the new one.
    if (m_db.transactionDepth() == 0)
        m_db.reopenIfLost();
    // Must follow the reopening above, which may have begun a new session that does not know the
    // statement's name.
    if (m_session != m_db.sessionNumber())
        prepareOnThisSession();
    PGconn* conn = m_db.postgresHandle();
    if (m_streaming)
        drainPg();
    m_res.reset();
    m_row = -1;
    m_rows = 0;
    m_changes = 0;
    if (auto* log = m_db.statementLog()) {
        LoggedStatement ls{m_sql, {}};
        for (size_t k = 0; k < m_pgValues.size(); ++k)
            if (m_pgValues[k].isValid())
                ls.binds.emplace_back(m_pg->names[k], m_pgValues[k]);
        log->push_back(std::move(ls));
    }
    const std::vector<int>& slotOf = m_pg->slotOfParam;
    const int n = int(slotOf.size());
    // `values` points into these arrays, so they must live until the statement has been sent. Up
    // to 32 parameters need no heap memory for the lists.
    QVarLengthArray<QByteArray, 32> texts(n);
    QVarLengthArray<const char*, 32> values(n);
    QVarLengthArray<int, 32> lengths(n), formats(n);
    for (int i = 0; i < n; ++i) {
        texts[i] = postgresParam(m_pgValues[size_t(slotOf[size_t(i)])], formats[i]);
        // A null pointer is SQL's NULL. An empty text still has a pointer and a length of 0, so it
        // arrives as an empty value.
        values[i] = texts[i].isNull() ? nullptr : texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    try {
        if (m_db.transactionDepth() > 0)
            m_db.applyLockWaitLeft();
        if (m_rowByRow) {
            if (!PQsendQueryPrepared(conn, m_pg->name.constData(), n, values.data(), lengths.data(),
                                     formats.data(), 0))
                checkPg(nullptr);
            // libpq accepts this only right after the sending, before the first result is fetched.
            PQsetSingleRowMode(conn);
            m_streaming = true;
            return;
        }
        // A lock of a save waits at most what is left of the transaction's
        // lock wait; the time it took is spent of it.
        const bool waits = m_takesLocks && m_db.transactionDepth() > 0;
        QElapsedTimer timer;
        if (waits)
            timer.start();
        m_db.noteAsked();
        PGresult* r =
            PQexecPrepared(conn, m_pg->name.constData(), n, values.data(), lengths.data(), formats.data(), 0);
        if (waits)
            m_db.spendLockWait(timer.elapsed());
        // Owned before it is checked, so a good result stays in m_res and checkPg() knows not to
        // clear it.
        m_res.reset(r);
        checkPg(r);
        m_db.noteAnswer();
    } catch (const DbError&) {
        // A failed statement is not kept: the next use prepares it afresh.
        m_reusable = false;
        throw;
    }
    m_rows = PQntuples(m_res.get());
    // The count comes as text and is empty for a command that has none, which atoi turns into 0.
    m_changes = std::atoi(PQcmdTuples(m_res.get()));
    // Rows changed outside any transaction are committed at once (a SELECT
    // counts the rows it read as "tuples" too, so the command is asked).
    if (m_changes > 0 && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        // The command tag begins with the word: "UPDATE 3" counts as a commit, "SELECT 3" does
        // not.
        const QByteArrayView command(PQcmdStatus(m_res.get()));
        for (const char* word : {"INSERT", "UPDATE", "DELETE", "MERGE"})
            if (command.startsWith(word)) {
                noteCommitted(m_db);
                break;
            }
    }
}

// Reads and discards results until libpq returns none, which is its sign that the connection is
// free for the next command.
void SqlQuery::drainPg() {
    m_streaming = false;
    PGconn* conn = m_db.postgresHandle();
    if (!conn)
        return;
    while (PGresult* r = PQgetResult(conn))
        PQclear(r);
}

bool SqlQuery::nextPg() {
    if (!m_streaming) {
        if (m_row + 1 < m_rows) {
            ++m_row;
            return true;
        }
        // Past the last row, so isValid() turns false and a further call gives false again.
        m_row = m_rows;
        return false;
    }
    // In this mode each row arrives as a result of its own, so the current row has index 0 in
    // m_res.
    PGresult* r = PQgetResult(m_db.postgresHandle());
    m_res.reset(r);
    m_row = -1;
    m_rows = 0;
    if (r && PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
        m_row = 0;
        m_rows = 1;
        return true;
    }
    // The end of the rows (an empty last result), or a failure.
    const bool failed = !r || (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK);
    // Held apart while the rest is drained, so the connection is free before an error is thrown.
    PGresult* last = m_res.release();
    drainPg();
    if (failed) {
        m_reusable = false;
        checkPg(last);
    }
    // The empty last result still carries the column names, so column() works on a query that
    // found no rows.
    m_res.reset(last);
    return false;
}

// Moves to the next row and returns false at the end, before exec() and with no statement
// prepared. A failure while fetching throws.
bool SqlQuery::next() {
    if (!m_lite)
        return m_pg && nextPg();
    if (m_pendingRow) {
        m_pendingRow = false;
        m_onRow = true;
        return true;
    }
    m_onRow = false;
    // Stepping a finished SQLite statement would run it again from the start, so the end is
    // remembered.
    if (m_atEnd || !m_stepped)
        return false;
    const int rc = sqlite3_step(m_lite.get());
    if (rc == SQLITE_ROW) {
        m_onRow = true;
        return true;
    }
    m_atEnd = true;
    if (rc != SQLITE_DONE) {
        m_reusable = false;
        failSqlite(rc);
    }
    return false;
}

// Lets go of the rows but keeps the statement and its values, so exec() can follow without a new
// prepare(). For SQLite the reset also ends the read that an unfinished query holds open.
void SqlQuery::finish() {
    if (m_lite) {
        if (m_stepped)
            sqlite3_reset(m_lite.get());
        m_stepped = m_pendingRow = m_onRow = false;
        m_atEnd = true;
    } else {
        if (m_streaming)
            drainPg();
        m_res.reset();
        m_row = -1;
        m_rows = 0;
    }
}

bool SqlQuery::isValid() const {
    return m_lite ? m_onRow : (m_res && m_row >= 0 && m_row < m_rows);
}

// Reads a cell of the current row. Off a row or with an index out of range the variant is invalid;
// a NULL in the database gives a valid variant that is a null text, so isValid() on the result
// tells the two apart. In SQLite the type follows the stored cell, and may differ from row to row.
QVariant SqlQuery::value(int index) const {
    if (!m_lite) {
        if (!isValid() || index < 0 || index >= PQnfields(m_res.get()))
            return {};
        return postgresCell(m_res.get(), m_row, index, m_precision);
    }
    sqlite3_stmt* st = m_lite.get();
    if (!m_onRow || index < 0 || index >= sqlite3_column_count(st))
        return {};
    switch (sqlite3_column_type(st, index)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(st, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st, index);
    case SQLITE_NULL:
        return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_BLOB: {
        // SQLite gives no pointer for a blob of no bytes: it is still present,
        // an empty array, never a null one (which binds as NULL).
        const void* bytes = sqlite3_column_blob(st, index);
        const int size = sqlite3_column_bytes(st, index);
        if (!bytes || size == 0)
            return QByteArray("");
        return QByteArray(static_cast<const char*>(bytes), size);
    }
    default: {
        // The text is asked for first, so that the byte count after it is that of the UTF-8 form.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, index));
        return QString::fromUtf8(text, sqlite3_column_bytes(st, index));
    }
    }
}

// Without a current row the fields still carry their names, but no values, and on SQLite they have
// the text type.
QSqlRecord SqlQuery::record() const {
    if (!m_lite)
        return postgresRecord(m_res.get(), isValid() ? m_row : -1, m_precision);
    QSqlRecord r;
    const int n = sqlite3_column_count(m_lite.get());
    for (int k = 0; k < n; ++k) {
        const QVariant v = value(k);
        QSqlField f(QString::fromUtf8(sqlite3_column_name(m_lite.get(), k)),
                    m_onRow ? v.metaType() : QMetaType(QMetaType::QString));
        if (m_onRow)
            f.setValue(v);
        r.append(f);
    }
    return r;
}

// Meant for writes: SQLite leaves the count of the last write standing after a SELECT. On
// PostgreSQL -1 means that there is no result at hand, as before exec() or after finish().
int SqlQuery::numRowsAffected() const {
    if (m_lite)
        return m_changes;
    return m_res ? m_changes : -1;
}

// Affects how PostgreSQL's cells are converted; SQLite's values are returned as stored.
void SqlQuery::setNumericalPrecisionPolicy(QSql::NumericalPrecisionPolicy policy) {
    m_precision = policy;
}

SqlQuery& SqlQuery::wholeResult() {
    m_rowByRow = false;
    return *this;
}

// Takes effect with the next exec() and stays set through a new prepare(), until wholeResult(). It
// saves memory on long lists at the price of size(), and changes nothing on SQLite, which steps
// through its rows anyway.
SqlQuery& SqlQuery::rowByRow() {
    m_rowByRow = true;
    return *this;
}

// The number of rows is known only when PostgreSQL has sent the whole result; otherwise it is -1.
int SqlQuery::size() const {
    return m_pg && m_res && !m_streaming ? m_rows : -1;
}

// Finds a column's index without regard to case and throws when there is none. The names are read
// on the first request after a run and kept until the next one, so reading many rows by name costs
// one lookup a cell.
int SqlQuery::column(const QString& name) const {
    if (!m_columnsRead) {
        m_columns.clear();
        if (m_lite) {
            const int n = sqlite3_column_count(m_lite.get());
            for (int k = 0; k < n; ++k)
                if (const QString c = QString::fromUtf8(sqlite3_column_name(m_lite.get(), k)).toUpper();
                    !m_columns.contains(c))
                    m_columns.insert(c, k);
        } else if (m_res) {
            // The first of two columns of one name wins, as in a search by name.
            for (int k = 0; k < PQnfields(m_res.get()); ++k)
                if (const QString n = QString::fromUtf8(PQfname(m_res.get(), k)).toUpper();
                    !m_columns.contains(n))
                    m_columns.insert(n, k);
        }
        // Without a result nothing was read, and the next request tries again.
        m_columnsRead = m_lite || m_res;
    }
    // Tried as given first: a name written in upper case is found without making a converted copy.
    auto it = m_columns.constFind(name);
    if (it == m_columns.constEnd())
        it = m_columns.constFind(name.toUpper());
    if (it == m_columns.constEnd())
        throw DbError(kGenericDbError, QStringLiteral("Column %1 not found").arg(name), m_sql);
    return it.value();
}

QDate SqlQuery::date(const QString& column) const {
    return toDate(value(column));
}

// Returns the first column of the first row. No row gives an invalid variant, while a NULL found
// gives a null one.
QVariant SqlQuery::scalar(Db& db, const QString& sql, const QVariantMap& binds) {
    SqlQuery q(db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.next() ? q.value(0) : QVariant();
}

int SqlQuery::run(Db& db, const QString& sql, const QVariantMap& binds) {
    SqlQuery q(db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    return q.numRowsAffected();
}

// Writes the digits directly: 7 March 2024 becomes "2024-03-07", the year from 2, 0, 2 and 4 and
// the month from 0 and 3. The date must be valid, which bind() checks beforehand; a year that does
// not fit four digits is left to Qt.
QString isoDate(const QDate& d) {
    int y = d.year(), m = d.month(), day = d.day();
    if (y < 0 || y > 9999)
        return d.toString(Qt::ISODate);
    char16_t t[10] = {char16_t(u'0' + y / 1000),
                      char16_t(u'0' + y / 100 % 10),
                      char16_t(u'0' + y / 10 % 10),
                      char16_t(u'0' + y % 10),
                      u'-',
                      char16_t(u'0' + m / 10),
                      char16_t(u'0' + m % 10),
                      u'-',
                      char16_t(u'0' + day / 10),
                      char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

// Accepts a date, a date with time, or text that starts with a date, so both backends' columns
// read alike. Null and unreadable text give an invalid date.
QDate toDate(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString();
    // The usual "yyyy-MM-dd" read straight from its digits: lists read thousands of dates.
    if (s.size() >= 10 && s.at(4) == QLatin1Char('-') && s.at(7) == QLatin1Char('-')) {
        int parts[3] = {0, 0, 0};
        bool digits = true;
        // `p` moves on at each dash: "2024-03-07 10:15" fills 2024, 3 and 7 and ignores the time.
        // A character that is no digit ends the loop, and the parts are then not used.
        for (int i = 0, p = 0; i < 10 && digits; ++i) {
            if (i == 4 || i == 7) {
                ++p;
                continue;
            }
            digits = s.at(i).isDigit();
            parts[p] = parts[p] * 10 + s.at(i).digitValue();
        }
        if (digits && (s.size() == 10 || s.at(10) == QLatin1Char(' ') || s.at(10) == QLatin1Char('T')))
            return QDate(parts[0], parts[1], parts[2]);
    }
    // Other shapes are left to Qt, which gives an invalid date when it cannot read the first ten
    // characters.
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    return d;
}

} // namespace telvo::db
