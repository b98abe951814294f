#pragma once
#include "platform/db/Db.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace telvo::db {

// A column of a table as the database declares it.
struct CatalogueColumn {
    QString name;  // as the database names it (lower case on PostgreSQL)
    QString type;  // the declared type ("VARCHAR(50)", "character varying", "BIGINT")
    int width = 0; // the most characters a text column takes; 0 when not limited
    // PostgreSQL: what the catalogue says of the type, a domain's base type
    // (through every domain) standing for the domain: the base type's oid,
    // its category (pg_type.typcategory: 'N' numeric, 'A' array, 'S'
    // string...), and whether the column holds arrays (of any dimensions).
    // 0, a null character and false on SQLite, whose declared type is `type`.
    quint32 baseType = 0;
    QChar category;
    bool array = false;
};

// A reference (foreign key) declared on a table of ours (PostgreSQL).
struct DeclaredReference {
    QString table; // the table that holds the reference
    QString name;  // the constraint's name
    QString definition;
    QString parent;
    QStringList columns;
    QStringList parentColumns;
    // The referenced table as the server names it where the search path of
    // the reading did not reach it: schema-qualified where needed.
    QString parentQualified;
    QString comment; // the constraint's comment; null when it has none
};

// Every question the program asks the database about its own tables: whether
// one exists, which there are, their columns, keys and references. The tables
// are named as the connection sees them, unqualified, wherever the login's
// search path puts them: on SQLite the database's own tables; on PostgreSQL a
// table is the one an unqualified name in a statement reaches, the first of
// its name in a schema of the search path (the login's own schema, public, or
// a schema its administrator named), never one of another schema that the
// statements do not reach, and never the server's own catalogue or a
// temporary table.
class Catalogue {
public:
    static bool hasTable(Db& db, const QString& table);
    // The tables, named as the database gives them (PostgreSQL: lower case).
    static QStringList tables(Db& db);
    // The tables with the schema each is in, by upper-case name ("main" on SQLite).
    static QMap<QString, QString> tableSchemas(Db& db);
    // The columns of `table` in their order; none when there is no such table.
    static QList<CatalogueColumn> columns(Db& db, const QString& table);
    static QStringList columnNames(Db& db, const QString& table);
    // The generated columns of `table` (computed by the database, never
    // written), in their order: columns() names them on PostgreSQL, not on
    // SQLite.
    static QStringList generatedColumns(Db& db, const QString& table);
    // The columns of the primary key of `table`, in the key's order.
    static QStringList primaryKey(Db& db, const QString& table);
    // PostgreSQL: the references declared on the tables (empty on SQLite).
    static std::vector<DeclaredReference> declaredReferences(Db& db);
    // PostgreSQL: every table of every schema of the database, the search
    // path's or not (the server's own catalogue and temporary schemas
    // aside), by schema, named by upper-case name: where a login whose
    // search path was changed finds nothing, the program's tables may still
    // be. Empty on SQLite, whose database is one schema.
    static QMap<QString, QStringList> tablesOfEverySchema(Db& db);
    // PostgreSQL: the login's search path as the server reads it; empty on SQLite.
    static QString searchPath(Db& db);
    // PostgreSQL: the schema a table of that name is created in now (the
    // first schema of the search path that exists, the session's temporary
    // schema aside; empty when none does); "main" on SQLite.
    static QString creationSchema(Db& db);
    // PostgreSQL, in a database the program has just created for the login:
    // when no schema of the login's search path exists there (a path that
    // names the schema its administrator gave the program's tables), makes
    // the first one the path names, so the tables go where every later
    // session of the login looks for them. Nothing when one exists, and
    // nothing on SQLite.
    static void makeCreationSchema(Db& db);
    // PostgreSQL, before the program makes its tables (a restore, the first
    // installation): refuses in words naming the right the login lacks, the
    // right CREATE on the schema the tables go in, or, when no schema of its
    // search path exists yet, on the database to make it; nothing on SQLite.
    static void refuseWithoutCreate(Db& db);
    // PostgreSQL, inside a transaction: for the rest of it, the schema
    // creationSchema() names stands first on the search path, so the tables
    // made meanwhile go there whatever the login's path begins with (a
    // pg_temp first would make them temporary). Nothing on SQLite.
    static void putCreationSchemaFirst(Db& db);
};

} // namespace telvo::db
