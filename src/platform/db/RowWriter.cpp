/*
 * Builds INSERT and UPDATE statements from a list of named column values and runs them through
 * SqlQuery. A save fills a Columns list, may add the session's stamp with appendStamp(), then
 * hands it to insertRow() or updateRow(). Names go into the SQL text as they are, while values
 * travel as parameters named by position.
 */
#include "platform/db/RowWriter.h"

#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

#include <QStringList>
#include <vector>

namespace telvo::db {

void appendStamp(Columns& c) {
    const auto& s = session();
    c.emplace_back(QStringLiteral("USER_ID"), s.currentUserId);
    c.emplace_back(QStringLiteral("MB_No"), s.audit.mbNo.toString());
    c.emplace_back(QStringLiteral("HDD_SNO"), s.audit.hddSerial.toString());
    c.emplace_back(QStringLiteral("L_IP_ADD"), s.audit.localIp.toString());
    c.emplace_back(QStringLiteral("L_Host"), s.audit.hostName.toString());
    c.emplace_back(QStringLiteral("L_Port"), s.audit.localPort.toString());
    c.emplace_back(QStringLiteral("R_H_IP"), s.audit.remoteIp.toString());
    // A session without record info stamps "X", so the column is not left null.
    c.emplace_back(QStringLiteral("RECORD_INFO"),
                   s.audit.recordInfo.isNull() ? QStringLiteral("X") : s.audit.recordInfo.toString());
}

namespace {
// ":p0", ":p1", ...: made once, as rows are written many times a save.
const QString& placeholder(int i) {
    static const std::vector<QString> names = [] {
        std::vector<QString> n;
        for (int k = 0; k < 128; ++k)
            n.push_back(QStringLiteral(":p") + QString::number(k));
        return n;
    }();
    static thread_local QString more;
    if (i < int(names.size()))
        return names[size_t(i)];
    // Index 130 gives ":p130" in a buffer of this thread. The next index of 128 or more on the
    // same thread overwrites it, so a caller uses the reference before asking again.
    more = QStringLiteral(":p") + QString::number(i);
    return more;
}
} // namespace

// Columns A and B give "INSERT INTO T (A, B) VALUES (:p0, :p1)". `cols` must hold at least one
// column, or the statement has empty lists.
void insertRow(Db& db, const QString& table, const Columns& cols) {
    QString sql;
    sql.reserve(40 + qsizetype(cols.size()) * 24);
    sql += QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
    for (int i = 0; i < int(cols.size()); ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + cols[size_t(i)].first;
    sql += QStringLiteral(") VALUES (");
    for (int i = 0; i < int(cols.size()); ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + placeholder(i);
    sql += QLatin1Char(')');
    SqlQuery q(db, sql);
    for (int i = 0; i < int(cols.size()); ++i)
        q.bind(placeholder(i), cols[size_t(i)].second);
    q.exec();
}

// The key is bound under its own name, which no ":pN" can equal. The result is 0 when no row has
// that key.
int updateRow(Db& db, const QString& table, const QString& keyColumn, qint64 key, const Columns& cols) {
    QString sql;
    sql.reserve(40 + qsizetype(cols.size()) * 32);
    sql += QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
    for (int i = 0; i < int(cols.size()); ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + cols[size_t(i)].first + QStringLiteral(" = ") +
               placeholder(i);
    sql += QStringLiteral(" WHERE ") + keyColumn + QStringLiteral(" = :key");
    SqlQuery q(db, sql);
    for (int i = 0; i < int(cols.size()); ++i)
        q.bind(placeholder(i), cols[size_t(i)].second);
    q.bind(QStringLiteral(":key"), key).exec();
    return q.numRowsAffected();
}

} // namespace telvo::db
