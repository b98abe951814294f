#include "platform/db/Catalogue.h"

#include "platform/db/SqlQuery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace telvo::db {

namespace {

// A table of ours as the connection sees it (PostgreSQL; `c` its pg_class
// row, `n` its schema): a plain or partitioned table that an unqualified
// name reaches through the search path (the first of its name there), in
// neither the server's own catalogue nor the session's temporary schema.
const QString kVisible = QStringLiteral(
    "c.relkind IN ('r', 'p') AND pg_table_is_visible(c.oid) AND c.relnamespace <> pg_my_temp_schema() "
    "AND n.nspname NOT IN ('pg_catalog', 'information_schema')");

// Stands for %1 in the queries below. kVisible and kNamed refer to its aliases c and n, so these
// cannot be renamed here alone.
const QString kTableAndSchema = QStringLiteral("pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace");
// The table named :t as the connection sees it.
const QString kNamed = QStringLiteral("c.relname = LOWER(:t) AND ") + kVisible;

// "VARCHAR(50)", "character varying(50)", "CHAR(2)" -> the width; 0 otherwise.
int widthOfType(const QString& type) {
    // Any letters or spaces may stand between CHAR and the bracket: "character varying(50)"
    // matches from "char" and gives 50. "NUMERIC(10,2)" has no CHAR and "VARCHAR" no bracket, so
    // both give 0.
    static const QRegularExpression re(QStringLiteral("CHAR[A-Z ]*\\(\\s*(\\d+)\\s*\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(type);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The names of a JSON array the server made of them: exact whatever they
// hold (a comma, a quote).
QStringList jsonTexts(const QVariant& json) {
    QStringList out;
    // json_agg over no rows gives NULL, which reads as an empty string, parses to no document and
    // so leaves the list empty.
    for (const QJsonValue& v : QJsonDocument::fromJson(json.toString().toUtf8()).array())
        out << v.toString();
    return out;
}

QStringList firstColumn(SqlQuery& q) {
    QStringList out;
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

// The value selected is just 1: whether a row came back is the answer. On PostgreSQL only the
// argument is lowered, which matches names the server folded to lower case when they were created
// unquoted.
bool Catalogue::hasTable(Db& db, const QString& table) {
    return SqlQuery::scalar(db,
                            db.dialect().isSqlite()
                                ? QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                                 "UPPER(name) = UPPER(:t)")
                                : QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(kTableAndSchema, kNamed),
                            {{QStringLiteral(":t"), table}})
        .isValid();
}

QStringList Catalogue::tables(Db& db) {
    SqlQuery q(db, db.dialect().isSqlite()
                       ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                                        "LIKE 'sqlite_%' ORDER BY name NULLS FIRST")
                       : QStringLiteral("SELECT c.relname FROM %1 WHERE %2 ORDER BY c.relname NULLS FIRST")
                             .arg(kTableAndSchema, kVisible));
    return firstColumn(q);
}

QMap<QString, QString> Catalogue::tableSchemas(Db& db) {
    QMap<QString, QString> out;
    if (db.dialect().isSqlite()) {
        for (const QString& t : tables(db))
            out.insert(t.toUpper(), QStringLiteral("main"));
        return out;
    }
    // Visibility leaves one table per exact name, so when two schemas of the path hold the same
    // name the entry is that of the first.
    SqlQuery q(db,
               QStringLiteral("SELECT c.relname, n.nspname FROM %1 WHERE %2").arg(kTableAndSchema, kVisible));
    q.exec();
    while (q.next())
        out.insert(q.value(0).toString().toUpper(), q.value(1).toString());
    return out;
}

// The recursive part starts at the column's own type with depth 0 and steps to typbasetype until
// that is 0; the deepest row wins. A domain over a domain over integer gives depths 0, 1 and 2,
// and integer is taken. A type that is no domain stops at depth 0 and stands for itself. System
// columns (attnum below 1) and dropped ones, which keep their row in pg_attribute, are left out.
QList<CatalogueColumn> Catalogue::columns(Db& db, const QString& table) {
    // PostgreSQL: a domain's base type is followed through every domain it
    // rests on; the type's category and the column's array-ness come from
    // that base type, never from a word of its name.
    SqlQuery q(db,
               db.dialect().isSqlite()
                   ? QStringLiteral("SELECT name, type FROM pragma_table_info(:t) ORDER BY cid NULLS FIRST")
                   : QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), b.oid, "
                                    "b.typcategory, (a.attndims > 0 OR b.typcategory = 'A') FROM %1 "
                                    "JOIN pg_attribute a ON a.attrelid = c.oid CROSS JOIN LATERAL (WITH "
                                    "RECURSIVE d(oid, base, depth) AS (SELECT t.oid, t.typbasetype, 0 FROM "
                                    "pg_type t WHERE t.oid = a.atttypid UNION ALL SELECT t.oid, "
                                    "t.typbasetype, d.depth + 1 FROM pg_type t JOIN d ON t.oid = d.base "
                                    "WHERE d.base <> 0) SELECT oid FROM d ORDER BY depth DESC NULLS LAST LIMIT 1) bt "
                                    "JOIN pg_type b ON b.oid = bt.oid WHERE a.attnum > 0 AND NOT "
                                    "a.attisdropped AND %2 ORDER BY a.attnum NULLS FIRST")
                         .arg(kTableAndSchema, kNamed));
    q.bind(QStringLiteral(":t"), table).exec();
    QList<CatalogueColumn> out;
    const bool postgres = db.dialect().isPostgres();
    while (q.next()) {
        const QString type = q.value(1).toString();
        CatalogueColumn c{q.value(0).toString(), type, widthOfType(type), 0, QChar(), false};
        if (postgres) {
            // An oid is an unsigned 32-bit number; reading it through 64 bits keeps values above
            // 2147483647.
            c.baseType = quint32(q.value(2).toLongLong());
            const QString category = q.value(3).toString();
            // at(0) needs at least one character, hence the test first.
            c.category = category.isEmpty() ? QChar() : category.at(0);
            c.array = q.value(4).toBool();
        }
        out.push_back(c);
    }
    return out;
}

QStringList Catalogue::columnNames(Db& db, const QString& table) {
    QStringList out;
    for (const CatalogueColumn& c : columns(db, table))
        out << c.name;
    return out;
}

// SQLite's table_info leaves generated columns out, so table_xinfo is asked, where hidden is 2 for
// a virtual and 3 for a stored one. PostgreSQL keeps an empty attgenerated for ordinary columns.
QStringList Catalogue::generatedColumns(Db& db, const QString& table) {
    SqlQuery q(db,
               db.dialect().isSqlite()
                   ? QStringLiteral("SELECT name FROM pragma_table_xinfo(:t) WHERE hidden IN (2, 3) ORDER "
                                    "BY cid NULLS FIRST")
                   : QStringLiteral("SELECT a.attname FROM %1 JOIN pg_attribute a ON a.attrelid = c.oid "
                                    "WHERE a.attnum > 0 AND NOT a.attisdropped AND a.attgenerated <> '' "
                                    "AND %2 ORDER BY a.attnum NULLS FIRST")
                         .arg(kTableAndSchema, kNamed));
    q.bind(QStringLiteral(":t"), table);
    return firstColumn(q);
}

// The key's order can differ from the table's: for columns a, b and the key (b, a), indkey holds 2
// 1, and the ordinality gives b position 1 and a position 2. SQLite's pk is that position itself,
// 0 for columns outside the key. A table without a key gives an empty list.
QStringList Catalogue::primaryKey(Db& db, const QString& table) {
    SqlQuery q(
        db,
        db.dialect().isSqlite()
            ? QStringLiteral("SELECT name FROM pragma_table_info(:t) WHERE pk > 0 ORDER BY pk NULLS FIRST")
            : QStringLiteral("SELECT a.attname FROM %1 JOIN pg_index i ON i.indrelid = c.oid "
                             "CROSS JOIN unnest(CAST(i.indkey AS int2[])) WITH ORDINALITY k(num, pos) "
                             "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.num "
                             "WHERE i.indisprimary AND %2 ORDER BY k.pos NULLS FIRST")
                  .arg(kTableAndSchema, kNamed));
    q.bind(QStringLiteral(":t"), table);
    return firstColumn(q);
}

std::vector<DeclaredReference> Catalogue::declaredReferences(Db& db) {
    std::vector<DeclaredReference> out;
    if (db.dialect().isSqlite())
        return out;
    // conkey and confkey pair up by position, and both lists are sorted by that position, so
    // columns[i] refers to parentColumns[i]. Only the table holding the reference must be visible;
    // the parent may lie in a schema off the path, which is why its regclass text, qualified when
    // needed, is read besides its bare name.
    SqlQuery q(db, QStringLiteral(
                       "SELECT c.relname, k.conname, pg_get_constraintdef(k.oid), p.relname, "
                       "(SELECT json_agg(a.attname ORDER BY m.i NULLS FIRST) FROM unnest(k.conkey) "
                       "WITH ORDINALITY "
                       "m(num, i) JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = m.num), "
                       "(SELECT json_agg(a.attname ORDER BY m.i NULLS FIRST) FROM unnest(k.confkey) "
                       "WITH ORDINALITY "
                       "m(num, i) JOIN pg_attribute a ON a.attrelid = k.confrelid AND a.attnum = m.num), "
                       "CAST(CAST(k.confrelid AS regclass) AS TEXT), obj_description(k.oid, 'pg_constraint') "
                       "FROM pg_constraint k JOIN pg_class c ON c.oid = k.conrelid "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_class p ON p.oid = k.confrelid "
                       "WHERE k.contype = 'f' AND ") +
                       kVisible + QStringLiteral(" ORDER BY c.relname NULLS FIRST, k.conname NULLS FIRST"));
    q.exec();
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                       q.value(3).toString(), jsonTexts(q.value(4)), jsonTexts(q.value(5)),
                       q.value(6).toString(), q.value(7).toString()});
    return out;
}

QMap<QString, QStringList> Catalogue::tablesOfEverySchema(Db& db) {
    QMap<QString, QStringList> out;
    if (db.dialect().isSqlite())
        return out;
    // The backslash makes the underscore literal: pg_toast is skipped, a schema named pgdata is
    // kept. The bare % before the quote is no place marker for arg(), which wants a digit after
    // it.
    SqlQuery q(db, QStringLiteral("SELECT n.nspname, c.relname FROM %1 WHERE c.relkind IN ('r', 'p') AND "
                                  "n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT "
                                  "LIKE 'pg\\_%' ORDER BY n.nspname NULLS FIRST, c.relname NULLS FIRST")
                       .arg(kTableAndSchema));
    q.exec();
    while (q.next())
        out[q.value(0).toString()] << q.value(1).toString().toUpper();
    return out;
}

// This is the setting's text as written: it may name schemas that do not exist and hold "$user"
// unreplaced, unlike the list creationSchema() reads.
QString Catalogue::searchPath(Db& db) {
    if (db.dialect().isSqlite())
        return {};
    return SqlQuery::scalar(db, QStringLiteral("SELECT current_setting('search_path')")).toString();
}

// current_schemas(false) lists the path's existing schemas in order, without those the server adds
// by itself. With the path "$user", app, public and no schema named after the login, the answer is
// app.
QString Catalogue::creationSchema(Db& db) {
    if (db.dialect().isSqlite())
        return QStringLiteral("main");
    // Never the session's temporary schema: a path that names pg_temp first
    // would make the program's tables temporary ones, gone with the session
    // (a schema of the pg_temp_ names is the server's alone).
    return SqlQuery::scalar(db, QStringLiteral("SELECT s.n FROM unnest(current_schemas(false)) WITH ORDINALITY "
                                               "s(n, i) WHERE s.n NOT LIKE 'pg\\_temp\\_%' ORDER BY s.i NULLS FIRST "
                                               "LIMIT 1"))
        .toString();
}

void Catalogue::putCreationSchemaFirst(Db& db) {
    if (db.dialect().isSqlite())
        return;
    const QString schema = creationSchema(db);
    // With no schema to name, format would quote an empty name into the path.
    if (schema.isEmpty())
        return;
    // The last argument, true, limits the setting to the current transaction; outside one it would
    // end with this very statement. The old path is kept behind the new name, so what it reached
    // stays reachable: pg_temp, app becomes app, pg_temp, app.
    SqlQuery::scalar(db,
                     QStringLiteral("SELECT set_config('search_path', format('%I', CAST(:s AS TEXT)) || ', ' || "
                                    "current_setting('search_path'), true)"),
                     {{QStringLiteral(":s"), schema}});
}

void Catalogue::refuseWithoutCreate(Db& db) {
    if (db.dialect().isSqlite())
        return;
    const QString schema = creationSchema(db);
    // An existing schema needs only the right on itself, so the method returns before the
    // database's right is asked about. That one counts only when the schema must still be made.
    if (!schema.isEmpty()) {
        if (!SqlQuery::scalar(db, QStringLiteral("SELECT has_schema_privilege(CAST(:s AS TEXT), 'CREATE')"),
                              {{QStringLiteral(":s"), schema}})
                 .toBool())
            throw DbError::refusal(
                QStringLiteral("The database login may not make tables in the schema %1 (it needs the right "
                               "CREATE on the schema %1).")
                    .arg(schema));
        return;
    }
    if (!SqlQuery::scalar(db, QStringLiteral("SELECT has_database_privilege(current_database(), 'CREATE')"))
             .toBool())
        throw DbError::refusal(
            QStringLiteral("The database login may not make the schema the program's tables go in (it needs "
                           "the right CREATE on the database %1).")
                .arg(SqlQuery::scalar(db, QStringLiteral("SELECT current_database()")).toString()));
}

// With the path "$user", public and a login named clerk, split_part takes "$user", parse_ident
// strips its quotes, and the CASE puts clerk in its place. Once the schema is made,
// creationSchema() finds it, as it reads the path anew.
void Catalogue::makeCreationSchema(Db& db) {
    // Goes first so that a missing right ends in a worded refusal rather than the server's error
    // on CREATE SCHEMA.
    refuseWithoutCreate(db);
    if (db.dialect().isSqlite() || !creationSchema(db).isEmpty())
        return;
    // The first name of the path as the server reads it ("$user" standing
    // for the login), written into the statement by the server's own quoting.
    const QString create =
        SqlQuery::scalar(db,
                         QStringLiteral("SELECT format('CREATE SCHEMA IF NOT EXISTS %I', CASE WHEN n = "
                                        "'$user' THEN CAST(current_user AS TEXT) ELSE n END) FROM (SELECT "
                                        "(parse_ident(trim(split_part(current_setting('search_path'), ',', "
                                        "1))))[1] AS n) p WHERE n <> ''"))
            .toString();
    if (!create.isEmpty())
        db.exec(create);
}

} // namespace telvo::db
