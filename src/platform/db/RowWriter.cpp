#include "platform/db/RowWriter.h"

#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

#include <QStringList>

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
    c.emplace_back(QStringLiteral("RECORD_INFO"),
                   s.audit.recordInfo.isNull() ? QStringLiteral("X") : s.audit.recordInfo.toString());
}

void insertRow(Db& db, const QString& table, const Columns& cols) {
    QStringList names, holders;
    for (int i = 0; i < int(cols.size()); ++i) {
        names << cols[i].first;
        holders << QStringLiteral(":p%1").arg(i);
    }
    SqlQuery q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, names.join(QStringLiteral(", ")), holders.join(QStringLiteral(", "))));
    for (int i = 0; i < int(cols.size()); ++i)
        q.bind(QStringLiteral(":p%1").arg(i), cols[i].second);
    q.exec();
}

int updateRow(Db& db, const QString& table, const QString& keyColumn, qint64 key, const Columns& cols) {
    QStringList sets;
    for (int i = 0; i < int(cols.size()); ++i)
        sets << QStringLiteral("%1 = :p%2").arg(cols[i].first).arg(i);
    SqlQuery q(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                       .arg(table, sets.join(QStringLiteral(", ")), keyColumn));
    for (int i = 0; i < int(cols.size()); ++i)
        q.bind(QStringLiteral(":p%1").arg(i), cols[i].second);
    q.bind(QStringLiteral(":key"), key).exec();
    return q.numRowsAffected();
}

QVariant dateOrNull(const QDate& d) {
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant textOrNull(const QString& s) {
    return s.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace telvo::db
