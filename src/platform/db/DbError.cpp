#include "platform/db/DbError.h"

namespace telvo::db {

DbError::DbError(qint32 number, const QString& description, const QString& sql)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description),
      m_sql(sql) {}

qint32 DbError::mapError(const QSqlError& e, bool whileConnecting) {
    const QString native = e.nativeErrorCode();
    const QString text = (e.databaseText() + QLatin1Char(' ') + e.driverText()).toLower();
    // PostgreSQL SQLSTATEs and SQLite extended result codes.
    if (native == QLatin1String("28P01") || native == QLatin1String("28000") ||
        text.contains(QLatin1String("password authentication failed")) ||
        text.contains(QLatin1String("no password supplied")))
        return err::LoginRefused;
    // Constraint failures first: SQLite reports every failed statement as a
    // connection-type error, so the type alone says nothing.
    if (native == QLatin1String("23505") || native == QLatin1String("2067") ||
        native == QLatin1String("1555") || text.contains(QLatin1String("unique constraint")) ||
        text.contains(QLatin1String("duplicate key")))
        return err::DuplicateKey;
    if (native.startsWith(QLatin1String("23")) || native == QLatin1String("1299") ||
        native == QLatin1String("787") || native == QLatin1String("19") ||
        text.contains(QLatin1String("not null constraint")) ||
        text.contains(QLatin1String("constraint failed")))
        return err::RowInsertion;
    if (whileConnecting || native.startsWith(QLatin1String("08")) ||
        text.contains(QLatin1String("server closed the connection")) ||
        text.contains(QLatin1String("no connection to the server")) ||
        text.contains(QLatin1String("could not connect")) ||
        text.contains(QLatin1String("unable to open database")))
        return err::CannotConnect;
    return kGenericDbError;
}

DbError DbError::from(const QSqlError& e, const QString& sql, bool whileConnecting) {
    QString d = e.databaseText().trimmed();
    if (d.isEmpty())
        d = e.driverText().trimmed();
    return DbError(mapError(e, whileConnecting), d, sql);
}

} // namespace telvo::db
