#pragma once
#include "platform/db/Db.h"

#include <QByteArray>
#include <QVariant>
#include <libpq-fe.h>
#include <vector>

namespace telvo::db {

// Statements sent on the PostgreSQL connection's own libpq handle, beside the
// driver, where the driver's way costs most (whole results, many values).

// The connection's handle when it is PostgreSQL and free for a statement of
// our own; nullptr otherwise (SQLite, or a statement of the driver still being
// read row by row holds the connection). Between transactions a lost
// connection is opened again first (Db::reopenIfLost).
PGconn* freePostgresConnection(Db& db);

// A value in the text form the server reads: a null QByteArray for NULL,
// dates ISO, booleans true/false. False when the value needs the driver's own
// form (bytes, date-times).
bool postgresText(const QVariant& value, QByteArray& out);

// A float4, float8 or numeric cell of a result (its text as the server sends
// it, "NaN" and "Infinity" included) as a double. Read the same whatever the
// program's locale, and quickly: registers read such cells by the hundred thousand.
double postgresReal(const char* v, int len);
// An int2, int4, int8 or oid cell of a result as a number.
qint64 postgresInteger(const char* v, int len);

// Throws DbError, with the server's state code, when `r` is not a success;
// `r` is then cleared.
void checkPostgresResult(PGresult* r, const QString& sql);
// Throws DbError for a statement that got no result at all (the connection
// failed), with the connection's own message.
[[noreturn]] void failPostgresConnection(PGconn* conn, const QString& sql);

// The session settings every PostgreSQL connection of the program starts
// with, in order; an optional one may be unknown to an older server.
struct PostgresSessionSetting {
    const char* sql;
    bool optional;
};
const std::vector<PostgresSessionSetting>& postgresSessionSettings();

// The name under which the server keeps `sql` prepared for the session (made
// from the text, so the same text finds the same statement).
QByteArray preparedName(const char* prefix, const QByteArray& sql);
// Prepares `sql` under `name` for the rest of the session; `shown` is the
// statement as the error names it.
void prepareOnServer(Db& db, PGconn* conn, const QByteArray& name, const QByteArray& sql,
                     const QString& shown);
// Whether the server holds a statement prepared under `name` for this session.
// The server's list is read once per session; what this program prepares after
// that is remembered for the session, so a statement's use costs no look-up.
bool heldOnServer(Db& db, PGconn* conn, const QByteArray& name);
// Lets go of a statement this program prepared under `name` on the session.
void releasePrepared(Db& db, PGconn* conn, const QByteArray& name);
// Whether `r` is the server's refusal to run a prepared statement whose
// result changed its columns since it was prepared (a work table made again
// in another shape): prepared afresh, it runs.
bool resultShapeChanged(const PGresult* r);
// As checkPostgresResult, for the result of a statement prepared on the server;
// when the session no longer holds it, the remembered list is dropped.
void checkPreparedResult(PGconn* conn, PGresult* r, const QString& sql);

} // namespace telvo::db
