#include "platform/db/Dialect.h"

#include <QStringList>

namespace telvo::db {

QString Dialect::expandTypes(QString sql) const {
    sql.replace(QLatin1String("{BLOB}"), blobType());
    sql.replace(QLatin1String("{MONEY}"), moneyType());
    sql.replace(QLatin1String("{DATE}"), dateType());
    sql.replace(QLatin1String("{TIMESTAMP}"), timestampType());
    sql.replace(QLatin1String("{TEXT}"), textType());
    return sql;
}

QString Dialect::columnRef(const QString& name) const {
    // The words of SQL the schema uses as column names (created quoted, in upper case).
    static const QStringList reserved{QStringLiteral("GROUP"), QStringLiteral("ORDER"),
                                      QStringLiteral("USER")};
    return reserved.contains(name.toUpper()) ? quoteName(name) : name;
}

} // namespace telvo::db
