#pragma once
#include "platform/db/Db.h"

#include <QSet>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace telvo::db {

// One declared reference: `table.column` holds a key of `parent.parentColumn`.
struct Reference {
    QString table;
    QString column;
    QString parent;
    QString parentColumn;
};

// A row whose reference points at no row of its parent.
struct Orphan {
    Reference reference;
    QVariant key; // the value it holds
};

// The references between tables as the schema declares them (REFERENCES in a
// table's definition, or ALTER TABLE ... ADD FOREIGN KEY), read from the
// schema files compiled into the program. It is the one answer to "is this
// row in use, and by which table" for every delete, on both backends and on
// databases made by older versions alike; no area keeps its own list.
class References {
public:
    static const std::vector<Reference>& all();
    // The uses a delete asks about that the database does not enforce
    // (schema lines "-- IN USE: T.C -> P.K").
    static const std::vector<Reference>& unenforced();
    // Rows that name a parent yet carry nothing, which a delete of the parent
    // takes along instead of being refused by them (schema lines
    // "-- EMPTY GOES WITH: T.C -> P.K WHEN condition", the condition on T's
    // own columns: a fee line of 0 for every head a receipt shows).
    struct EmptyRows {
        Reference reference;
        QString condition;
    };
    static const std::vector<EmptyRows>& emptyRows();
    // The references to `parent` (to its column `parentColumn`, when given),
    // with the uses a delete asks about that the database does not enforce.
    static std::vector<Reference> to(const QString& parent, const QString& parentColumn = {});
    // Tables whose single integer column is their primary key: "TABLE.COLUMN".
    static const QStringList& keyColumns();
    // True when an index of the schema (a key, a unique constraint or an
    // index) begins with table.column: its largest value is one probe.
    static bool isIndexed(const QString& table, const QString& column);

    // The first table (in the catalogue's order) holding a row that points at
    // `key` of `parent.parentColumn`, leaving out the tables in `ignoring`
    // (the rows the delete takes along); empty when nothing uses it.
    static QString usedBy(Db& db, const QString& parent, const QString& parentColumn, const QVariant& key,
                          const QStringList& ignoring = {});

    // The delete's refusal. Inside a transaction it first locks the row
    // (FOR UPDATE on PostgreSQL), so that a save holding it (MasterHold)
    // and the delete never both go through. When usedBy names a table, it
    // writes one record to catcherr.txt naming it and throws DbError(number,
    // refusal), "%1" in the refusal standing for what uses the row in the
    // user's words ("a section", TableWords); returns when nothing uses the row.
    static void refuseWhileUsed(Db& db, const QString& parent, const QString& parentColumn,
                                const QVariant& key, qint32 number, const QString& refusal,
                                const QStringList& ignoring = {});

    // The one road of a master's delete, inside the caller's transaction (or
    // one of its own): locks the row (DocumentLock), deletes the rows naming
    // it that carry nothing (emptyRows), refuses while another row uses it
    // (refuseWhileUsed; the empty rows then stay) and deletes it. False when
    // it was already gone.
    static bool removeUnlessUsed(Db& db, const QString& parent, const QString& parentColumn,
                                 const QVariant& key, qint32 number, const QString& refusal,
                                 const QStringList& ignoring = {});

    // Which references a check covers: those the database enforces, or
    // those and the uses a delete asks about (where 0 or an empty value
    // names nothing, as an older version and some writers write for "none").
    enum class Covering { Enforced, AllUses };

    // Every row that points nowhere, at most `perReference` of each reference.
    static std::vector<Orphan> orphans(Db& db, int perReference = 50, Covering covering = Covering::AllUses);
    // The references ("TABLE.COLUMN") that have a row pointing nowhere, asked
    // in one statement; on SQLite the database's own foreign_key_check too.
    // It refuses nothing: an older database may hold such rows and keeps working.
    static QStringList brokenReferences(Db& db, Covering covering = Covering::AllUses);
    // Writes one record per reference that has rows pointing nowhere to
    // catcherr.txt ("TABLE.COLUMN: 3 rows have no PARENT row (7, 9)": how
    // many, and the first keys they name), changing nothing; returns how many
    // records it wrote.
    static int reportOrphans(Db& db);
    // A document that loads or saves only its rows whose references hold
    // leaves the others as they are and reports each one here, in the same
    // record as reportOrphans, once per run.
    static void reportSkipped(const Orphan& o);

    // A table made outside the schema files (a test's probe table) declares
    // its references here, and takes them back when it goes.
    static void declare(const Reference& r);
    static void forget(const QString& table);

    // Parses schema text (exposed for tests).
    static std::vector<Reference> parse(const QString& schemaText, QStringList* keyColumns = nullptr,
                                        QSet<QString>* indexed = nullptr);
};

} // namespace telvo::db
