/*
 * Turns rows of variants into inserts through the raw SQLite or libpq handle beneath a db::Db,
 * beside a helper that names months in English. The constructor picks the engine: from then on a
 * set m_stmt means SQLite and a set m_pg means PostgreSQL. On SQLite add() writes at once and
 * flush() does nothing; on PostgreSQL add() gathers text that flush() sends. A caller therefore
 * has to flush after its last row, since the destructor sends nothing.
 */
#pragma once
#include "platform/db/Db.h"
#include "platform/db/DbError.h"

#include <QDate>
#include <QLocale>
#include <QSqlDriver>
#include <QStringList>
#include <QVariantList>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace telvo::bench {

// Rows of one table written in bulk on the connection's own handle, inside
// its transaction: SQLite runs one prepared INSERT per row (parsing once);
// PostgreSQL takes the rows as COPY data, a few thousand at a time.
class BulkInsert {
public:
    BulkInsert(db::Db& db, QString table, QStringList columns)
        : m_db(db), m_table(std::move(table)), m_columns(std::move(columns)) {
        // The variant holds the driver's pointer, so data() is a pointer to that pointer. The
        // handle still belongs to the connection, which has to outlive this object.
        const QVariant h = db.handle().driver()->handle();
        if (db.dialect().isSqlite()) {
            m_sqlite = *static_cast<sqlite3* const*>(h.data());
            const QByteArray sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(m_table, m_columns.join(QLatin1Char(',')),
                         QStringList(int(m_columns.size()), QStringLiteral("?")).join(QLatin1Char(',')))
                    .toUtf8();
            if (sqlite3_prepare_v2(m_sqlite, sql.constData(), int(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
                fail(QString::fromUtf8(sqlite3_errmsg(m_sqlite)));
        } else {
            m_pg = *static_cast<PGconn* const*>(h.data());
        }
    }
    ~BulkInsert() {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
    }
    void add(const QVariantList& row) {
        if (m_stmt) {
            // Bindings survive sqlite3_reset, so a row needs one value per column: a shorter one
            // would repeat the previous row's last values. SQLite counts parameters from 1.
            for (int i = 0; i < int(row.size()); ++i)
                bindSqlite(i + 1, row[i]);
            if (sqlite3_step(m_stmt) != SQLITE_DONE)
                fail(QString::fromUtf8(sqlite3_errmsg(m_sqlite)));
            sqlite3_reset(m_stmt);
            return;
        }
        for (int i = 0; i < int(row.size()); ++i) {
            if (i)
                m_copy += '\t';
            appendCopyValue(row[i]);
        }
        m_copy += '\n';
        if (m_copy.size() > (1 << 20))
            flush();
    }
    // Rows that name rows of `parent` (lines naming their header): the
    // parent's rows waiting as COPY data go first, so every row finds the row
    // it names.
    void after(BulkInsert& parent) { m_parent = &parent; }
    void flush() {
        if (!m_pg || m_copy.isEmpty())
            return;
        // The parent goes before this COPY opens, because the connection takes no other command
        // while one is running. The call recurses, so a grandparent's rows go first of all.
        if (m_parent)
            m_parent->flush();
        const QByteArray sql =
            QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m_table, m_columns.join(QLatin1Char(','))).toUtf8();
        PGresult* r = PQexec(m_pg, sql.constData());
        const bool ok = PQresultStatus(r) == PGRES_COPY_IN;
        PQclear(r);
        if (!ok || PQputCopyData(m_pg, m_copy.constData(), int(m_copy.size())) != 1 ||
            PQputCopyEnd(m_pg, nullptr) != 1)
            fail(QString::fromUtf8(PQerrorMessage(m_pg)));
        // Errors in the rows themselves, such as a broken key, surface only here. Reading on to
        // the null result also frees the connection for its next command.
        while ((r = PQgetResult(m_pg)) != nullptr) {
            const bool good = PQresultStatus(r) == PGRES_COMMAND_OK;
            const QString e = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            if (!good)
                fail(e);
        }
        m_copy.clear();
    }

private:
    [[noreturn]] void fail(const QString& e) {
        throw db::DbError(db::kGenericDbError, m_table + QStringLiteral(": ") + e);
    }
    void bindSqlite(int at, const QVariant& v) {
        if (v.isNull()) {
            sqlite3_bind_null(m_stmt, at);
            return;
        }
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            sqlite3_bind_int64(m_stmt, at, v.toLongLong());
            return;
        default: {
            // Dates as ISO text, as the program keeps them.
            const QByteArray t =
                (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString()).toUtf8();
            // The bytes live in a local that is gone before sqlite3_step runs, so SQLite has to
            // take its own copy.
            sqlite3_bind_text(m_stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    void appendCopyValue(const QVariant& v) {
        if (v.isNull()) {
            m_copy += "\\N";
            return;
        }
        const QByteArray t =
            (v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString()).toUtf8();
        for (char c : t) {
            // A tab or line end inside a value would otherwise split the field or the row.
            // Doubling the backslash also keeps a text of \N apart from the null marker.
            if (c == '\\' || c == '\t' || c == '\n' || c == '\r')
                m_copy += '\\';
            m_copy += c;
        }
    }

    db::Db& m_db;
    QString m_table;
    QStringList m_columns;
    sqlite3* m_sqlite = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    PGconn* m_pg = nullptr;
    QByteArray m_copy;
    BulkInsert* m_parent = nullptr;
};

inline QString properMonth(int m) {
    return QLocale(QLocale::English).monthName(m);
}

} // namespace telvo::bench
