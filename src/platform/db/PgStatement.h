#pragma once
#include <QByteArray>
#include <QMetaType>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QtSql/qtsqlglobal.h>
#include <libpq-fe.h>
#include <vector>

namespace telvo::db {

// A statement SqlQuery keeps prepared on the PostgreSQL session under a name
// of its own, with the ":name" placeholders turned into numbered ones.
struct PgPrepared {
    QByteArray name;             // the name the session knows it by
    std::vector<QString> names;  // the distinct placeholder names (":name"), in order of first use
    std::vector<int> slotOfParam; // for each numbered parameter, its name's place in `names`
};

// A bound value sent as NULL on either backend, as the driver sent it: empty,
// or a null text, date, time or bytes.
bool boundAsNull(const QVariant& v);

// ":name" placeholders outside quoted text become $1, $2.. (each occurrence
// its own number, as the driver numbered them); `out` gets the names.
QByteArray postgresPositional(const QString& sql, PgPrepared& out);

// A bound value as the server reads it: text (format 0), or bytes in binary
// form (format 1). A null QByteArray is NULL.
QByteArray postgresParam(const QVariant& v, int& format);

// The type a column of the given server type is read as (the driver's types:
// int4 as int, int8 as 64-bit, numeric as double, date, time, timestamp, bytes,
// booleans, text for the rest).
QMetaType postgresCellType(Oid type);
// The cell of a result; a null cell is a null value of the column's type.
QVariant postgresCell(const PGresult* r, int row, int column, QSql::NumericalPrecisionPolicy precision);
// The columns of a result, with the values of `row` when it is one of its rows.
QSqlRecord postgresRecord(const PGresult* r, int row, QSql::NumericalPrecisionPolicy precision);

} // namespace telvo::db
