#include "platform/db/PgDirect.h"

#include "platform/db/DbError.h"

#include <QCryptographicHash>
#include <QDate>
#include <QSqlDriver>
#include <QSqlError>

namespace telvo::db {

PGconn* freePostgresConnection(Db& db) {
    if (!db.dialect().isPostgres())
        return nullptr;
    const QVariant h = db.handle().driver()->handle();
    // The driver names the handle by the struct behind PGconn.
    const bool isConnection =
        h.isValid() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0);
    PGconn* conn = isConnection ? *static_cast<PGconn* const*>(h.data()) : nullptr;
    if (!conn || PQtransactionStatus(conn) == PQTRANS_ACTIVE || PQisBusy(conn))
        return nullptr;
    return conn;
}

bool postgresText(const QVariant& v, QByteArray& out) {
    if (v.isNull()) {
        out = QByteArray();
    } else if (v.typeId() == QMetaType::QDate) {
        out = v.toDate().toString(Qt::ISODate).toUtf8();
    } else if (v.typeId() == QMetaType::Bool) {
        out = v.toBool() ? "true" : "false";
    } else if (v.typeId() == QMetaType::QByteArray || v.typeId() == QMetaType::QDateTime) {
        return false;
    } else {
        out = v.toString().toUtf8();
        if (out.isNull())
            out = QByteArray("");
    }
    return true;
}

void checkPostgresResult(PGresult* r, const QString& sql) {
    const ExecStatusType st = PQresultStatus(r);
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK)
        return;
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    const QSqlError e(QStringLiteral("Unable to run the query"),
                      QString::fromUtf8(PQresultErrorMessage(r)).trimmed(), QSqlError::StatementError,
                      QString::fromLatin1(state ? state : ""));
    PQclear(r);
    throw DbError::from(e, sql);
}

QByteArray preparedName(const char* prefix, const QByteArray& sql) {
    return prefix + QCryptographicHash::hash(sql, QCryptographicHash::Sha1).toHex();
}

void prepareOnServer(Db& db, PGconn* conn, const QByteArray& name, const QByteArray& sql, const QString& shown) {
    ++db.countsForUpdate().prepared;
    PGresult* r = PQprepare(conn, name.constData(), sql.constData(), 0, nullptr);
    checkPostgresResult(r, shown);
    PQclear(r);
}

bool heldOnServer(Db& db, PGconn* conn, const QByteArray& name) {
    ++db.countsForUpdate().direct;
    const char* values[1] = {name.constData()};
    PGresult* r = PQexecParams(conn, "SELECT 1 FROM pg_prepared_statements WHERE name = $1", 1, nullptr, values,
                               nullptr, nullptr, 0);
    checkPostgresResult(r, QStringLiteral("pg_prepared_statements"));
    const bool held = PQntuples(r) > 0;
    PQclear(r);
    return held;
}

} // namespace telvo::db
