/*
 * Knows which columns name rows of other tables, and uses that to refuse deletes and to find rows
 * whose parent is gone. The schema files are read on first use into a catalogue shared by the
 * whole program; their statements are replayed in order, so later drops and renames change what
 * earlier ones declared. A delete goes through removeUnlessUsed: lock the parent, take the rows
 * that carry nothing, probe the remaining uses, then delete, in one transaction. The checks build
 * one SQL condition per reference and list, name or log what it finds. Declaring or forgetting a
 * reference changes the shared catalogue for later calls.
 */
#include "platform/db/References.h"

#include "platform/core/ErrorHandler.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TableWords.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

namespace telvo::db {

namespace {

// Only these three spellings count. Any other type, or a column whose type was not found, gives
// false, and the key is then left out of `keys`.
bool isIntegerType(const QString& type) {
    const QString t = type.toUpper();
    return t == QLatin1String("INTEGER") || t == QLatin1String("BIGINT") || t == QLatin1String("SMALLINT");
}

struct DeclaredReferences {
    std::vector<Reference> refs;
    // Uses a delete asks about that the database does not enforce (schema
    // lines "-- IN USE: T.C -> P.K"): older rows may point nowhere there.
    std::vector<Reference> uses;
    // Rows that name a parent yet carry nothing (schema lines
    // "-- EMPTY GOES WITH: T.C -> P.K WHEN condition").
    std::vector<References::EmptyRows> empty;
    // "TABLE.COLUMN" of primary keys made of one integer column; composite and text keys are
    // absent.
    QStringList keys;
    QSet<QString> indexed; // "TABLE.COLUMN" that begin an index
};

// These lines are SQL comments, so the raw schema text is searched, not its statements. The marker
// must start the line and be in capitals, while names may be in either case: "-- IN USE:
// bill.party_id -> party.id" gives BILL, PARTY_ID, PARTY and ID.
std::vector<Reference> unenforcedUses(const QString& schemaText) {
    static const QRegularExpression line(
        QStringLiteral("^--\\s*IN USE:\\s*(\\w+)\\.(\\w+)\\s*->\\s*(\\w+)\\.(\\w+)\\s*$"),
        QRegularExpression::MultilineOption);
    std::vector<Reference> out;
    for (auto it = line.globalMatch(schemaText); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3).toUpper(),
                       m.captured(4).toUpper()});
    }
    return out;
}

std::vector<References::EmptyRows> emptyRowsOf(const QString& schemaText) {
    static const QRegularExpression line(
        QStringLiteral(
            "^--\\s*EMPTY GOES WITH:\\s*(\\w+)\\.(\\w+)\\s*->\\s*(\\w+)\\.(\\w+)\\s+WHEN\\s+(.+?)\\s*$"),
        QRegularExpression::MultilineOption);
    std::vector<References::EmptyRows> out;
    for (auto it = line.globalMatch(schemaText); it.hasNext();) {
        const auto m = it.next();
        // The names are put in upper case but the condition is kept as written, since it may hold
        // quoted text and later goes into a DELETE as it stands.
        out.push_back({{m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3).toUpper(),
                        m.captured(4).toUpper()},
                       m.captured(5)});
    }
    return out;
}

// Filled once, and C++ guards that first fill when several threads arrive together. Handed out as
// non-const because declare and forget edit it in place.
DeclaredReferences& catalogue() {
    static DeclaredReferences c = [] {
        DeclaredReferences out;
        QString text;
        // The order of the files matters: a later one may drop or rename what an earlier one
        // created, so they are joined in the order given before parsing.
        for (const QString& name : SchemaRunner::files()) {
            QFile f(QStringLiteral(":/schema/") + name);
            // A file that does not open adds nothing and raises no error. The added line break
            // keeps a last line without one from running into the next file's first line.
            if (f.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(f.readAll()) + QLatin1Char('\n');
        }
        out.refs = References::parse(text, &out.keys, &out.indexed);
        out.uses = unenforcedUses(text);
        out.empty = emptyRowsOf(text);
        return out;
    }();
    return c;
}

} // namespace

// Each statement is tried against one pattern after another and passed over when none fits. Either
// output pointer may be null; what a given one held before is replaced, not added to. Table and
// column names come back in upper case.
std::vector<Reference> References::parse(const QString& schemaText, QStringList* keyColumns,
                                         QSet<QString>* indexed) {
    std::vector<Reference> out;
    static const QRegularExpression inlineRef(
        QStringLiteral("^(\\w+)\\s+.*\\bREFERENCES\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alterRef(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+FOREIGN\\s+KEY\\s*\\(\\s*(\\w+)\\s*\\)\\s*"
                       "REFERENCES\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dropRef(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+DROP\\s+FOREIGN\\s+KEY\\s*\\(\\s*(\\w+)\\s*\\)\\s*"
                       "REFERENCES\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression createTable(
        QStringLiteral("^CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inlineKey(QStringLiteral("^(\\w+)\\s+(\\w+)\\b.*\\bPRIMARY\\s+KEY\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tableKey(QStringLiteral("^PRIMARY\\s+KEY\\s*\\(([^)]*)\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression dropTable(QStringLiteral("^DROP\\s+TABLE\\s+(?:IF\\s+EXISTS\\s+)?(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression renameTable(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+RENAME\\s+TO\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    // The column must be followed by a comma or a closing bracket, so an index on LOWER(NAME) does
    // not count as one on a column.
    static const QRegularExpression createIndex(
        QStringLiteral(
            "^CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?\\w+\\s+ON\\s+(\\w+)\\s*"
            "\\(\\s*(\\w+)\\s*[,)]"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uniqueKey(
        QStringLiteral("^(?:CONSTRAINT\\s+\\w+\\s+)?UNIQUE\\s*\\(\\s*(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Only the first column of an index or key is noted: an index on (A, B) serves a search by A,
    // not one by B alone.
    QSet<QString> leading;
    const auto lead = [&leading](const QString& t, const QString& c) {
        leading.insert(t.toUpper() + QLatin1Char('.') + c.toUpper());
    };
    QStringList keys;
    const auto keyTable = [](const QString& k) { return k.section(QLatin1Char('.'), 0, 0); };
    for (const QString& statement : SchemaRunner::splitStatements(schemaText)) {
        QString st = statement.trimmed();
        // A reference declared only in a statement marked this way stays unknown to the catalogue.
        if (st.startsWith(QLatin1String("{POSTGRESQL}")))
            continue;
        // A table rebuilt under a new name and renamed back keeps its references.
        if (const auto m = dropTable.match(st); m.hasMatch()) {
            const QString t = m.captured(1).toUpper();
            // Only the references the dropped table itself makes go; those other tables make to it
            // stay, since a rebuild brings the name back. With BILL_NEW created, BILL dropped and
            // BILL_NEW renamed to BILL, a line table's reference to BILL still stands, and
            // BILL_NEW's own references become BILL's.
            std::erase_if(out, [&](const Reference& r) { return r.table == t; });
            keys.removeIf([&](const QString& k) { return keyTable(k) == t; });
            continue;
        }
        if (const auto m = renameTable.match(st); m.hasMatch()) {
            const QString from = m.captured(1).toUpper(), to = m.captured(2).toUpper();
            // Both ends are looked at, as the renamed table may name others, be named by them, or
            // name itself.
            for (Reference& r : out) {
                if (r.table == from)
                    r.table = to;
                if (r.parent == from)
                    r.parent = to;
            }
            for (QString& k : keys)
                if (keyTable(k) == from)
                    k = to + QLatin1Char('.') + k.section(QLatin1Char('.'), 1);
            // Walks a copy, because inserting into a QSet while iterating over it invalidates the
            // iterators.
            for (const QString& k : QSet<QString>(leading))
                if (keyTable(k) == from)
                    leading.insert(to + QLatin1Char('.') + k.section(QLatin1Char('.'), 1));
            continue;
        }
        if (const auto m = createIndex.match(st); m.hasMatch()) {
            lead(m.captured(1), m.captured(2));
            continue;
        }
        // A reference taken back later (a column nothing joins any more).
        if (const auto m = dropRef.match(st); m.hasMatch()) {
            const Reference gone{m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3).toUpper(),
                                 m.captured(4).toUpper()};
            // All four names have to match, so another reference from the same column survives.
            std::erase_if(out, [&](const Reference& r) {
                return r.table == gone.table && r.column == gone.column && r.parent == gone.parent &&
                       r.parentColumn == gone.parentColumn;
            });
            continue;
        }
        if (const auto m = alterRef.match(st); m.hasMatch()) {
            out.push_back({m.captured(1).toUpper(), m.captured(2).toUpper(), m.captured(3).toUpper(),
                           m.captured(4).toUpper()});
            continue;
        }
        const auto ct = createTable.match(st);
        if (!ct.hasMatch())
            continue;
        const QString table = ct.captured(1).toUpper();
        const int open = st.indexOf(QLatin1Char('('));
        // The body is read line by line, so the schema needs one column per line, with its
        // REFERENCES or PRIMARY KEY on that same line.
        const QStringList lines = st.mid(open + 1).split(QLatin1Char('\n'));
        QMap<QString, QString> types;
        QStringList pk;
        for (QString line : lines) {
            line = line.trimmed();
            if (line.endsWith(QLatin1Char(',')))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(QLatin1String("--")))
                continue;
            if (const auto u = uniqueKey.match(line); u.hasMatch())
                lead(table, u.captured(1));
            if (const auto k = tableKey.match(line); k.hasMatch()) {
                for (const QString& c : k.captured(1).split(QLatin1Char(',')))
                    pk << c.trimmed().toUpper();
                continue;
            }
            // A constraint line is not a column. Without this test "FOREIGN KEY (A) REFERENCES P
            // (ID)" would be taken as a reference from a column called FOREIGN.
            const QString first = line.section(QLatin1Char(' '), 0, 0).toUpper();
            if (first == QLatin1String("UNIQUE") || first == QLatin1String("CONSTRAINT") ||
                first == QLatin1String("CHECK") || first == QLatin1String("FOREIGN") ||
                first == QLatin1String(")"))
                continue;
            // Definitions may be aligned with runs of spaces, so empty parts are skipped: "ID
            // INTEGER NOT NULL" gives INTEGER.
            types[first] = line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty);
            if (const auto k = inlineKey.match(line); k.hasMatch())
                pk << k.captured(1).toUpper();
            if (const auto r = inlineRef.match(line); r.hasMatch())
                out.push_back(
                    {table, r.captured(1).toUpper(), r.captured(2).toUpper(), r.captured(3).toUpper()});
        }
        // For PRIMARY KEY (BILL_ID, LINE_NO), BILL_ID counts as indexed, but nothing goes into
        // `keys`, which wants a single integer column.
        if (!pk.isEmpty())
            lead(table, pk.first());
        if (pk.size() == 1 && isIntegerType(types.value(pk.first())))
            keys << table + QLatin1Char('.') + pk.first();
    }
    if (keyColumns)
        *keyColumns = keys;
    if (indexed)
        *indexed = leading;
    return out;
}

bool References::isIndexed(const QString& table, const QString& column) {
    return catalogue().indexed.contains(table.toUpper() + QLatin1Char('.') + column.toUpper());
}

const std::vector<Reference>& References::all() {
    return catalogue().refs;
}

const std::vector<Reference>& References::unenforced() {
    return catalogue().uses;
}

const std::vector<References::EmptyRows>& References::emptyRows() {
    return catalogue().empty;
}

const QStringList& References::keyColumns() {
    return catalogue().keys;
}

// Adds to the enforced list, so the checks treat the reference as one the database keeps.
// Duplicates are not looked for. The list may move in memory as it grows, so a reference or
// iterator taken from all() must not be held across this call.
void References::declare(const Reference& r) {
    catalogue().refs.push_back(
        {r.table.toUpper(), r.column.toUpper(), r.parent.toUpper(), r.parentColumn.toUpper()});
}

// Drops the references the table makes. Those other tables make to it stay, and so do the uses the
// database does not enforce.
void References::forget(const QString& table) {
    std::erase_if(catalogue().refs,
                  [&](const Reference& r) { return r.table.compare(table, Qt::CaseInsensitive) == 0; });
}

// Enforced references come first, then the unenforced uses. An empty `parentColumn` matches any
// column of the parent. The result holds copies, which stay valid when the catalogue changes.
std::vector<Reference> References::to(const QString& parent, const QString& parentColumn) {
    std::vector<Reference> out;
    for (const auto* list : {&catalogue().refs, &catalogue().uses})
        for (const Reference& r : *list)
            if (r.parent.compare(parent, Qt::CaseInsensitive) == 0 &&
                (parentColumn.isEmpty() || r.parentColumn.compare(parentColumn, Qt::CaseInsensitive) == 0))
                out.push_back(r);
    return out;
}

// Returns the table of the first use found, without asking the remaining references, or an empty
// string when there is none. Table and column names are put into the SQL as text, so only schema
// names belong there; the key is bound.
QString References::usedBy(Db& db, const QString& parent, const QString& parentColumn, const QVariant& key,
                           const QStringList& ignoring) {
    for (const Reference& r : to(parent, parentColumn)) {
        if (ignoring.contains(r.table, Qt::CaseInsensitive))
            continue;
        // A probe of the referencing column's index: one row is enough. A row
        // that names itself (a group under itself) does not keep itself.
        const bool self = r.table.compare(parent, Qt::CaseInsensitive) == 0;
        // For a group table whose PARENT_ID names its own ID, key 7 gives "PARENT_ID = :k AND ID
        // <> :self", both bound to 7: row 7 under itself is passed over, while row 8 under 7
        // counts as a use.
        SqlQuery q(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k%3 LIMIT 1")
                           .arg(r.table, r.column,
                                self ? QStringLiteral(" AND %1 <> :self").arg(r.parentColumn) : QString()));
        q.bind(QStringLiteral(":k"), key);
        if (self)
            q.bind(QStringLiteral(":self"), key);
        q.exec();
        if (q.next())
            return r.table;
    }
    return {};
}

// Returns quietly when nothing uses the row; otherwise logs the table and key, then throws DbError
// with `number`. A "%1" in `refusal` is filled with the using table in words, and a text without
// it is passed on unchanged. Nothing is deleted here: the caller's delete has to follow in the
// same transaction for the lock to cover it.
void References::refuseWhileUsed(Db& db, const QString& parent, const QString& parentColumn,
                                 const QVariant& key, qint32 number, const QString& refusal,
                                 const QStringList& ignoring) {
    // The row itself is locked before its uses are asked (a no-op when the
    // delete already locked it): a save holding it (MasterHold) has then
    // committed its use, which the probes below see, or waits until this
    // delete ends and finds the row gone. On SQLite the write transaction
    // already keeps every other writer out.
    if (db.dialect().isPostgres() && db.transactionDepth() > 0) {
        // A row lock lasts until its transaction ends, so outside one it would be gone before the
        // first probe; hence the test of the depth. The statement is run for its lock alone, and
        // its row is not read.
        SqlQuery lock(db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :k").arg(parent, parentColumn) +
                              db.dialect().forUpdate());
        lock.bind(QStringLiteral(":k"), key).exec();
        lock.finish();
    }
    const QString user = usedBy(db, parent, parentColumn, key, ignoring);
    if (user.isEmpty())
        return;
    appendErrorLog(number,
                   QStringLiteral("%1 %2 = %3 is in use in %4 and was not deleted")
                       .arg(parent, parentColumn, key.toString(), user),
                   QStringLiteral("Reference check"));
    // The user reads what uses the row in words ("a section"); the log keeps the table.
    throw DbError(number,
                  refusal.contains(QLatin1String("%1")) ? refusal.arg(TableWords::of(user)) : refusal);
}

// False means there was no such row, true that it was deleted; a row in use leaves through the
// DbError of refuseWhileUsed. The key has to be an integer, because the lock takes it as one.
bool References::removeUnlessUsed(Db& db, const QString& parent, const QString& parentColumn,
                                  const QVariant& key, qint32 number, const QString& refusal,
                                  const QStringList& ignoring) {
    // One transaction (the caller's when it has one): the empty rows taken
    // below come back when a row that carries something refuses the delete.
    Transaction tx(db);
    if (!DocumentLock(db, parent, parentColumn, key.toLongLong(), parentColumn).found())
        return false;
    // Rows that name the parent but carry nothing (a fee line of 0) go with it
    // and keep nothing; any other row refuses the delete.
    for (const EmptyRows& e : emptyRows()) {
        const Reference& r = e.reference;
        // An ignored table is left alone here as well as in the probes: its rows are neither
        // deleted nor counted as uses.
        if (r.parent.compare(parent, Qt::CaseInsensitive) != 0 ||
            r.parentColumn.compare(parentColumn, Qt::CaseInsensitive) != 0 ||
            ignoring.contains(r.table, Qt::CaseInsensitive))
            continue;
        // The brackets keep an OR inside the condition from reaching past the key: without them
        // "AMOUNT = 0 OR AMOUNT IS NULL" would also delete rows of other parents. This has to run
        // before the uses are probed, or these rows would themselves be found as uses.
        SqlQuery::run(
            db, QStringLiteral("DELETE FROM %1 WHERE %2 = :k AND (%3)").arg(r.table, r.column, e.condition),
            {{QStringLiteral(":k"), key}});
    }
    refuseWhileUsed(db, parent, parentColumn, key, number, refusal, ignoring);
    SqlQuery::run(db, QStringLiteral("DELETE FROM %1 WHERE %2 = :k").arg(parent, parentColumn),
                  {{QStringLiteral(":k"), key}});
    tx.commit();
    return true;
}

namespace {
// The rows of `r.table` whose `r.column` names a row `r.parent` does not
// have. For a use the database does not enforce, 0 and an empty value name
// nothing (an older version, and some writers still, write them for "none").
QString pointingNowhere(const Reference& r, bool enforced) {
    // The condition calls the referencing table `c`, so a query that includes it must give the
    // table that alias. The parent is `p`, which keeps the two apart when a table names itself.
    // NULL names nothing and is left out. The cast to text lets one test serve number and text
    // columns, as PostgreSQL does not accept '' as a number.
    return QStringLiteral("c.%1 IS NOT NULL%2 AND NOT EXISTS (SELECT 1 FROM %3 p WHERE p.%4 = c.%1)")
        .arg(r.column,
             enforced
                 ? QString()
                 : QStringLiteral(" AND TRIM(CAST(c.%1 AS VARCHAR(255))) NOT IN ('0', '')").arg(r.column),
             r.parent, r.parentColumn);
}

// The references a check covers, each with whether the database enforces it:
// the enforced ones, then (AllUses) the uses a delete asks about.
std::vector<std::pair<Reference, bool>> covered(References::Covering covering) {
    // The list holds copies, so a check goes on with the references it started with even if one is
    // declared or forgotten during its loop.
    std::vector<std::pair<Reference, bool>> out;
    for (const Reference& r : References::all())
        out.emplace_back(r, true);
    if (covering == References::Covering::AllUses)
        for (const Reference& r : References::unenforced())
            out.emplace_back(r, false);
    return out;
}
} // namespace

// Gives one entry per row, not per key: three rows naming the missing key 7 give three entries.
// `perReference` limits each reference separately, not the whole list.
std::vector<Orphan> References::orphans(Db& db, int perReference, Covering covering) {
    std::vector<Orphan> out;
    for (const auto& [r, enforced] : covered(covering)) {
        SqlQuery q(db, QStringLiteral("SELECT c.%1 FROM %2 c WHERE %3 ORDER BY c.%1 NULLS FIRST LIMIT %4")
                           .arg(r.column, r.table, pointingNowhere(r, enforced))
                           .arg(perReference));
        q.exec();
        while (q.next())
            out.push_back({r, q.value(0)});
    }
    return out;
}

QStringList References::brokenReferences(Db& db, Covering covering) {
    QStringList parts;
    // Each reference becomes one SELECT that yields its own "TABLE.COLUMN" when at least one row
    // points nowhere, and UNION ALL sends them as a single query. EXISTS lets the database stop at
    // the first such row.
    for (const auto& [r, enforced] : covered(covering))
        parts << QStringLiteral("SELECT '%1.%2' AS REF WHERE EXISTS (SELECT 1 FROM %1 c WHERE %3)")
                     .arg(r.table, r.column, pointingNowhere(r, enforced));
    QStringList out;
    // With no references the joined text would be empty, and there would be no statement to run.
    if (!parts.isEmpty()) {
        SqlQuery q(db, parts.join(QStringLiteral(" UNION ALL ")));
        q.exec();
        while (q.next())
            out << q.value(0).toString();
    }
    if (db.dialect().isSqlite()) {
        // SQLite returns one line per violating row, with the table first, so a table is listed as
        // often as it has such rows. This also covers foreign keys of the database that the
        // catalogue does not list.
        SqlQuery q(db, QStringLiteral("PRAGMA foreign_key_check"));
        q.exec();
        while (q.next())
            out << QStringLiteral("%1 (foreign_key_check)").arg(q.value(0).toString());
    }
    return out;
}

namespace {
// Reads like "BILL.PARTY_ID = 7 has no PARTY row". reportSkipped recognises a repeat by this text,
// so it must hold nothing that varies between calls for the same orphan.
QString orphanRecord(const Orphan& o) {
    return QStringLiteral("%1.%2 = %3 has no %4 row")
        .arg(o.reference.table, o.reference.column, o.key.toString(), o.reference.parent);
}
} // namespace

// Returns how many references have rows pointing nowhere, not how many such rows there are.
int References::reportOrphans(Db& db) {
    // One record per reference, however many of its rows point nowhere: how
    // many, and the first few keys they name.
    constexpr int kKeysShown = 10;
    int records = 0;
    for (const auto& [r, enforced] : covered(Covering::AllUses)) {
        const QString where = pointingNowhere(r, enforced);
        // Counts rows, while the query below lists distinct keys: five rows that all name key 7
        // are logged as 5 rows with the single key 7.
        const qint64 rows =
            SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1 c WHERE %2").arg(r.table, where))
                .toLongLong();
        if (rows == 0)
            continue;
        QStringList keys;
        SqlQuery q(
            db, QStringLiteral("SELECT DISTINCT c.%1 FROM %2 c WHERE %3 ORDER BY c.%1 NULLS FIRST LIMIT %4")
                    .arg(r.column, r.table, where)
                    .arg(kKeysShown + 1));
        q.exec();
        while (q.next())
            keys << q.value(0).toString();
        // One key more than is shown was asked for, just to learn whether there are more. With 12
        // distinct keys 11 come back, the last is dropped and "..." takes its place.
        if (keys.size() > kKeysShown) {
            keys.removeLast();
            keys << QStringLiteral("...");
        }
        appendErrorLog(0,
                       QStringLiteral("%1.%2: %3 %4 no %5 row (%6)")
                           .arg(r.table, r.column)
                           .arg(rows)
                           .arg(rows == 1 ? QStringLiteral("row has") : QStringLiteral("rows have"), r.parent,
                                keys.join(QStringLiteral(", "))),
                       QStringLiteral("Reference check"));
        ++records;
    }
    return records;
}

// Logs the same orphan once per run of the program, however often it is met; the set of texts
// already logged lives until the program ends.
void References::reportSkipped(const Orphan& o) {
    static QSet<QString> reported;
    static QMutex guard;
    const QString record = orphanRecord(o);
    {
        // The lock covers the test and the insert together, so of two threads with the same orphan
        // only one goes on to log it. It is released before the log is written, so other threads
        // do not wait for that.
        const QMutexLocker lock(&guard);
        if (reported.contains(record))
            return;
        reported.insert(record);
    }
    appendErrorLog(0, record, QStringLiteral("Reference check"));
}

} // namespace telvo::db
