#pragma once
#include "platform/db/Catalogue.h"

#include <QString>

namespace telvo::setup {

// The kind of value a column takes in a backup, from what the catalogue says
// of its type: on PostgreSQL the base type (a domain's, through every domain)
// and whether the column holds arrays, never a word of the type's name; on
// SQLite the declared type by SQLite's own rules of affinity.
//
// Own text: a type the program has no kind of its own for (numeric,
// interval, arrays of any dimensions, ranges, geometric and network types,
// bit strings, money, json, xml, uuid, tsvector, enums, composites...),
// and on PostgreSQL every column of an administrator's whose type is not a
// whole number, a text or bytes: it travels as the server's own text of the
// value and the server reads that text back into its column, so the value
// comes back exactly (no double stands between, a NaN or an infinity
// included).
enum class Kind { Whole, Real, Text, Date, Timestamp, Bytes, OwnText, Other };

// A column of a table, and for a whole number of fewer than 64 bits its
// largest value: SQLite would store any 64-bit number in an INTEGER column
// where PostgreSQL refuses it, so a restore checks every value against its
// column itself and refuses the same values on both, in words.
struct Column {
    QString name;
    Kind kind = Kind::Other;
    qint64 limit = 0;
    int width = 0; // a text column's width in characters (0: none declared)
};

// `program`: the column is the program's own (its kind is the program's);
// otherwise an administrator's. `sqlite`: the database is SQLite.
Column columnOf(const db::CatalogueColumn& declared, bool sqlite, bool program);

} // namespace telvo::setup
