#pragma once
#include "platform/db/Db.h"

#include <QStringList>

namespace telvo::db {

// Creates and upgrades the schema. The table definitions and seed rows are the
// files schema/NNN_name.sql compiled into the program; each file is applied
// once, in name order, in its own transaction, and recorded in TELVO_SCHEMA.
class SchemaRunner {
public:
    explicit SchemaRunner(Db& db = Db::main()) : m_db(db) {}

    // Applies every file not yet applied; returns the names applied. Throws DbError.
    QStringList migrate();
    // True when the database holds no tables of ours yet.
    bool isEmpty();
    // The names of all schema files, in order.
    static QStringList files();
    // The statements of one file with the backend's types filled in.
    QStringList statements(const QString& fileName) const;
    static QStringList splitStatements(const QString& text);
    // A statement as the backend runs it: "ALTER TABLE t ADD FOREIGN KEY (c)
    // REFERENCES p (k)" is a NOT VALID constraint on PostgreSQL (old rows are
    // reported, not refused) and triggers of the same rule on SQLite.
    QStringList referenceStatements(const QString& sql) const;
    // True for "ALTER TABLE t ADD FOREIGN KEY ..." (a restore adds these after the rows).
    static bool isAddedReference(const QString& sql);

private:
    Db& m_db;
};

} // namespace telvo::db
