#include "platform/db/Dialect.h"

namespace telvo::db {

QString Dialect::expandTypes(QString sql) const {
    sql.replace(QLatin1String("{BLOB}"), blobType());
    sql.replace(QLatin1String("{MONEY}"), moneyType());
    sql.replace(QLatin1String("{DATE}"), dateType());
    sql.replace(QLatin1String("{TIMESTAMP}"), timestampType());
    sql.replace(QLatin1String("{TEXT}"), textType());
    return sql;
}

} // namespace telvo::db
