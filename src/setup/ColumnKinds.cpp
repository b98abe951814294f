#include "setup/ColumnKinds.h"

#include <limits>

namespace telvo::setup {

namespace {

// The built-in types of PostgreSQL the program has kinds for, by their oids
// (fixed for every server version; a type an administrator named like one
// has an oid of its own).
enum class PgType : quint32 {
    Bool = 16,
    Bytea = 17,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Float4 = 700,
    Float8 = 701,
    Bpchar = 1042,
    Varchar = 1043,
    Date = 1082,
    Timestamp = 1114,
    Timestamptz = 1184,
};

Column wholeNumberColumn(const QString& name, qint64 limit) {
    return {name, Kind::Whole, limit, 0};
}

Column onPostgres(const db::CatalogueColumn& d, bool program) {
    if (d.array)
        return {d.name, Kind::OwnText};
    switch (PgType(d.baseType)) {
    case PgType::Int2:
        return wholeNumberColumn(d.name, std::numeric_limits<qint16>::max());
    case PgType::Int4:
        return wholeNumberColumn(d.name, std::numeric_limits<qint32>::max());
    case PgType::Int8:
        return wholeNumberColumn(d.name, std::numeric_limits<qint64>::max());
    case PgType::Text:
    case PgType::Bpchar:
    case PgType::Varchar:
        return {d.name, Kind::Text, 0, d.width};
    case PgType::Bytea:
        return {d.name, Kind::Bytes};
    case PgType::Float4:
    case PgType::Float8:
        return {d.name, program ? Kind::Real : Kind::OwnText};
    case PgType::Date:
        return {d.name, program ? Kind::Date : Kind::OwnText};
    case PgType::Timestamp:
    case PgType::Timestamptz:
        return {d.name, program ? Kind::Timestamp : Kind::OwnText};
    case PgType::Bool:
        return {d.name, program ? Kind::Other : Kind::OwnText};
    default:
        return {d.name, Kind::OwnText};
    }
}

// SQLite's affinity of a declared type, by its rules in their order: "INT"
// integer; "CHAR", "CLOB" or "TEXT" text; "BLOB" or no type none; "REAL",
// "FLOA" or "DOUB" real; numeric otherwise.
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity affinityOf(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) ||
        t.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (t.contains(QLatin1String("BLOB")) || t.trimmed().isEmpty())
        return Affinity::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) ||
        t.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

// An administrator's column on SQLite keeps whatever value it was given,
// whatever its affinity (a text in an INTEGER column): its values travel as
// SQLite holds them. The program's columns are declared by its schema, the
// same statements PostgreSQL makes its columns of: their kinds are the ones
// PostgreSQL gives them, so both backends take the same values back.
Column onSqlite(const db::CatalogueColumn& d, bool program) {
    if (!program)
        return {d.name, Kind::Other};
    const QString t = d.type.trimmed().toUpper();
    switch (affinityOf(t)) {
    case Affinity::Integer:
        if (t.startsWith(QLatin1String("SMALLINT")))
            return wholeNumberColumn(d.name, std::numeric_limits<qint16>::max());
        if (t.startsWith(QLatin1String("BIGINT")))
            return wholeNumberColumn(d.name, std::numeric_limits<qint64>::max());
        return wholeNumberColumn(d.name, std::numeric_limits<qint32>::max());
    case Affinity::Text:
        return {d.name, Kind::Text, 0, d.width};
    case Affinity::Blob:
        return {d.name, t.isEmpty() ? Kind::Other : Kind::Bytes};
    case Affinity::Real:
        return {d.name, Kind::Real};
    case Affinity::Numeric:
        if (t.startsWith(QLatin1String("TIMESTAMP")))
            return {d.name, Kind::Timestamp};
        if (t.startsWith(QLatin1String("DATE")))
            return {d.name, Kind::Date};
        return {d.name, Kind::Other};
    }
    return {d.name, Kind::Other};
}

} // namespace

Column columnOf(const db::CatalogueColumn& declared, bool sqlite, bool program) {
    return sqlite ? onSqlite(declared, program) : onPostgres(declared, program);
}

} // namespace telvo::setup
