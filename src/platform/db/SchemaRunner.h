#pragma once
#include "platform/db/Db.h"

#include <QStringList>

namespace telvo::db {

// Creates and upgrades the schema. The table definitions and seed rows are the
// files schema/NNN_name.sql compiled into the program; each file is applied
// once, in name order, in its own transaction, and recorded in TELVO_SCHEMA.
//
// A file that adds a rule the rows of an older database may break (a unique
// key) starts with "{HOLD_IF_ROWS} SELECT ...": a query naming the rows that
// break it, one text per row. When it finds any, the file is held: nothing of
// it is applied or recorded, the rows are reported by held(), the later files
// go on, and the file is tried again by the next migrate, once they are mended.
class SchemaRunner {
public:
    explicit SchemaRunner(Db& db = Db::main()) : m_db(db) {}

    // Applies every file not yet applied; returns the names applied. Throws DbError.
    QStringList migrate();
    // A restored database is met as a start meets it: the files its backup
    // did not have are applied as migrate() applies them, the program's own
    // rows are made again where missing; then, whatever was applied, the key
    // series are declared above every key the restored rows use and the rows
    // pointing nowhere are reported once (the backup held them so).
    QStringList migrateRestored();
    // The files the last migrate held, each with the rows that hold it.
    QStringList held() const { return m_held; }
    // True when the database holds no tables of ours yet.
    bool isEmpty();
    // The names of all schema files, in order.
    static QStringList files();
    // The program's tables (upper case) that a database which applied the
    // schema files `applied` holds: those the files create, less those they
    // drop or rename, TELVO_SCHEMA among them; in the order they are made.
    static QStringList tablesOf(const QStringList& applied);
    // Every table a schema file makes at some version (upper case), TELVO_SCHEMA among them.
    static QStringList everyTable();
    // The statements of one file with the backend's types filled in.
    QStringList statements(const QString& fileName) const;
    static QStringList splitStatements(const QString& text);
    // Whether a statement of a file is its hold query (not a definition).
    static bool isHoldQuery(const QString& statement);
    // A statement as the backend runs it: "ALTER TABLE t ADD FOREIGN KEY (c)
    // REFERENCES p (k)" is a NOT VALID constraint on PostgreSQL (old rows are
    // reported, not refused) and triggers of the same rule on SQLite; "ALTER
    // TABLE t DROP FOREIGN KEY (c) REFERENCES p (k)" removes them again.
    QStringList referenceStatements(const QString& sql) const;
    // True for "ALTER TABLE t ADD FOREIGN KEY ..." (a restore adds these after the rows).
    static bool isAddedReference(const QString& sql);
    // True for "ALTER TABLE t DROP FOREIGN KEY (c) REFERENCES p (k)": takes
    // back a reference added so (a restore runs it after the adds, in order).
    static bool isDroppedReference(const QString& sql);

private:
    QStringList run(bool restored);
    // The rows a file's hold query finds (none when it has no such query).
    QStringList rowsHolding(const QString& statement);

    Db& m_db;
    QStringList m_held;
};

} // namespace telvo::db
