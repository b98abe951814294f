/*
 * Prepares schema statements for the backend in use: a leading marker is settled first, then the
 * type placeholders are replaced.
 */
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

QString Dialect::schemaStatement(const QString& sql) const {
    const QLatin1String pgOnly("{POSTGRESQL}");
    // The marker counts only as the very first characters, matched with exact case.
    if (!sql.startsWith(pgOnly))
        return expandTypes(sql);
    return isSqlite() ? QString() : expandTypes(sql.mid(pgOnly.size()).trimmed());
}

} // namespace telvo::db
