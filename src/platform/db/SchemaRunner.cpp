/*
 * Brings a database up to the schema compiled into the program and answers which tables a set of
 * schema files leaves behind. run() compares the file list with TELVO_SCHEMA and takes the missing
 * files in name order: statements() splits a file, passes its text through the dialect and turns
 * reference clauses into what the backend can run. Once the files are through, the program's own
 * rows are restored, then key series are declared, then orphans are reported and SQLite's width
 * checks installed; the later steps build on the earlier ones. The table lists come from the same
 * files by pattern matching, without a database.
 */
#include "platform/db/SchemaRunner.h"

#include "platform/db/Catalogue.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/References.h"
#include "platform/db/SeededDefaults.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TextWidths.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <set>

namespace telvo::db {

namespace {
const QString kHoldIfRows = QStringLiteral("{HOLD_IF_ROWS}");
} // namespace

// The order is that of the text, not of the number: "010_a.sql" comes before "9_b.sql", so the
// number prefixes need one fixed width. run() and tableChanges() both rely on this order.
QStringList SchemaRunner::files() {
    QStringList names = QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files);
    names.sort();
    return names;
}

namespace {
// What each schema file does to the tables, in order: "+NAME" made, "-NAME"
// dropped; read once from the files compiled into the program.
const QList<QPair<QString, QStringList>>& tableChanges() {
    // Built on the first call. If a file cannot be read, the exception leaves the static unset and
    // the next call tries again.
    static const QList<QPair<QString, QStringList>> changes = [] {
        static const QRegularExpression created(
            QStringLiteral("^CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression dropped(
            QStringLiteral("^DROP\\s+TABLE\\s+(?:IF\\s+EXISTS\\s+)?(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        // A rename counts as a drop and a creation: "ALTER TABLE a RENAME TO b" yields "-A" and
        // "+B". Renaming a column does not match, since TO must follow RENAME directly.
        static const QRegularExpression renamed(
            QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+RENAME\\s+TO\\s+(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        QList<QPair<QString, QStringList>> out;
        for (const QString& name : SchemaRunner::files()) {
            QFile f(QStringLiteral(":/schema/") + name);
            if (!f.open(QIODevice::ReadOnly))
                throw DbError(kGenericDbError, QStringLiteral("Cannot read schema file %1").arg(name));
            QStringList steps;
            for (QString st : SchemaRunner::splitStatements(QString::fromUtf8(f.readAll()))) {
                if (st.startsWith(QLatin1String("{POSTGRESQL}")))
                    continue; // the tables are the same on both backends
                st = st.trimmed();
                if (const auto m = created.match(st); m.hasMatch())
                    steps << QLatin1Char('+') + m.captured(1).toUpper();
                else if (const auto d = dropped.match(st); d.hasMatch())
                    steps << QLatin1Char('-') + d.captured(1).toUpper();
                else if (const auto r = renamed.match(st); r.hasMatch())
                    steps << QLatin1Char('-') + r.captured(1).toUpper()
                          << QLatin1Char('+') + r.captured(2).toUpper();
            }
            // A file that touches no table is listed too, with no steps.
            out.append({name, steps});
        }
        return out;
    }();
    return changes;
}
} // namespace

// Replays the steps of the applied files in file order, whatever the order of `applied`. With "+A"
// in one file and "-A", "+B" in a later one, both applied, the result is TELVO_SCHEMA and B; with
// the first alone it is TELVO_SCHEMA and A.
QStringList SchemaRunner::tablesOf(const QStringList& applied) {
    QStringList out{QStringLiteral("TELVO_SCHEMA")};
    for (const auto& [file, steps] : tableChanges()) {
        if (!applied.contains(file))
            continue;
        for (const QString& step : steps) {
            // The first character is the sign, the rest the table's name.
            const QString table = step.mid(1);
            if (step.startsWith(QLatin1Char('+'))) {
                if (!out.contains(table))
                    out << table;
            } else {
                out.removeAll(table);
            }
        }
    }
    return out;
}

// Drops are passed over here, so a table that a later file removes or renames stays in the list
// under its old name as well.
QStringList SchemaRunner::everyTable() {
    QStringList out{QStringLiteral("TELVO_SCHEMA")};
    for (const auto& change : tableChanges())
        for (const QString& step : change.second)
            if (step.startsWith(QLatin1Char('+')) && !out.contains(step.mid(1)))
                out << step.mid(1);
    return out;
}

// A statement ends at a semicolon that closes a line; one in the middle of a line does not split,
// so a trigger body or a DO block stays whole as long as none of its inner lines ends in a
// semicolon. Blank lines and lines that begin with "--" are dropped, also inside a statement.
QStringList SchemaRunner::splitStatements(const QString& text) {
    QStringList out;
    QString cur;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        cur += rawLine + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            QString s = cur.trimmed();
            // The closing semicolon goes, because referenceStatements() may append to the text and
            // its patterns expect the bracket at the end.
            s.chop(1);
            out << s;
            cur.clear();
        }
    }
    // A last statement without a semicolon still counts.
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

namespace {
// Captures the table, its column, the parent table and the parent's key, in that order. It takes
// one column on each side and nothing after the closing bracket, so a clause such as ON DELETE
// makes the statement an ordinary one.
const QRegularExpression& addedReference() {
    static const QRegularExpression alterRef(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+FOREIGN\\s+KEY\\s*\\(\\s*(\\w+)\\s*\\)\\s*"
                       "REFERENCES\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return alterRef;
}

const QRegularExpression& droppedReference() {
    static const QRegularExpression dropRef(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+DROP\\s+FOREIGN\\s+KEY\\s*\\(\\s*(\\w+)\\s*\\)\\s*"
                       "REFERENCES\\s+(\\w+)\\s*\\(\\s*(\\w+)\\s*\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return dropRef;
}

// Takes back a reference added as referenceStatements() adds it: the
// constraint on PostgreSQL (whatever name it was given), the triggers on SQLite.
QStringList dropStatements(const Dialect& dialect, const QString& table, const QString& column,
                           const QString& parent) {
    // The constraint is looked up in the catalogue by table, parent and column, as its name is not
    // known here. The names are lowered because PostgreSQL folds unquoted names to lower case and
    // the catalogue holds them so.
    if (dialect.isPostgres())
        return {QStringLiteral("DO $$ DECLARE c name; BEGIN FOR c IN SELECT k.conname FROM pg_constraint k "
                               "JOIN pg_attribute a ON a.attrelid = k.conrelid AND a.attnum = ANY (k.conkey) "
                               "WHERE k.contype = 'f' AND k.conrelid = to_regclass('%1') "
                               "AND k.confrelid = to_regclass('%2') AND a.attname = '%3' LOOP "
                               "EXECUTE format('ALTER TABLE %1 DROP CONSTRAINT %I', c); END LOOP; END $$")
                    .arg(table.toLower(), parent.toLower(), column.toLower())};
    QStringList out;
    // These are the four suffixes referenceStatements() gives its triggers; the two lists must
    // stay in step, or a dropped reference would go on being enforced.
    for (const char* suffix : {"I", "U", "D", "K"})
        out << QStringLiteral("DROP TRIGGER IF EXISTS TELVO_FK_%1_%2_%3")
                   .arg(table, column, QLatin1String(suffix));
    return out;
}
} // namespace

bool SchemaRunner::isAddedReference(const QString& sql) {
    return addedReference().match(sql.trimmed()).hasMatch();
}

bool SchemaRunner::isDroppedReference(const QString& sql) {
    return droppedReference().match(sql.trimmed()).hasMatch();
}

// Turns one statement into those to run, in order. A text that neither adds nor drops a reference
// comes back unchanged as a single entry. For table T, column C, parent P and key K, SQLite gets
// the triggers TELVO_FK_T_C_I and _U on T, and _D and _K on P.
QStringList SchemaRunner::referenceStatements(const QString& sql) const {
    if (const auto d = droppedReference().match(sql.trimmed()); d.hasMatch())
        return dropStatements(m_db.dialect(), d.captured(1), d.captured(2), d.captured(3));
    const auto m = addedReference().match(sql.trimmed());
    if (!m.hasMatch())
        return {sql};
    const QString table = m.captured(1), column = m.captured(2), parent = m.captured(3), key = m.captured(4);
    if (m_db.dialect().isPostgres())
        // Enforced from now on; rows an older version left pointing nowhere
        // stay as they are and the start-up check reports them.
        return {sql + QStringLiteral(" NOT VALID")};
    // SQLite adds no foreign key to an existing table: the same rule as
    // triggers, with SQLite's own foreign-key failure.
    const QString name = QStringLiteral("TELVO_FK_%1_%2").arg(table, column);
    // SQLite's own text, naming the reference for the log.
    const QString fail =
        QStringLiteral("SELECT RAISE(ABORT, 'FOREIGN KEY constraint failed: %1.%2 -> %3.%4')")
            .arg(table, column, parent, key);
    // A null column refers to nothing and passes, as with a real foreign key.
    const QString missing =
        QStringLiteral("NEW.%1 IS NOT NULL AND NOT EXISTS (SELECT 1 FROM %2 WHERE %3 = NEW.%1)")
            .arg(column, parent, key);
    // The first two triggers guard the child: an inserted or changed value needs its parent row.
    // The other two guard the parent: a key still in use can be neither deleted nor changed. IS
    // NOT compares nulls as values, so an update that writes the same key again passes.
    return {
        QStringLiteral(
            "CREATE TRIGGER IF NOT EXISTS %1_I BEFORE INSERT ON %2 FOR EACH ROW WHEN %3 BEGIN %4; END")
            .arg(name, table, missing, fail),
        QStringLiteral(
            "CREATE TRIGGER IF NOT EXISTS %1_U BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN %4 BEGIN %5; END")
            .arg(name, column, table, missing, fail),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_D BEFORE DELETE ON %2 FOR EACH ROW WHEN EXISTS "
                       "(SELECT 1 FROM %3 WHERE %4 = OLD.%5) BEGIN %6; END")
            .arg(name, parent, table, column, key, fail),
        QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1_K BEFORE UPDATE OF %2 ON %3 FOR EACH ROW WHEN "
                       "NEW.%2 IS NOT OLD.%2 AND EXISTS (SELECT 1 FROM %4 WHERE %5 = OLD.%2) BEGIN %6; END")
            .arg(name, key, parent, table, column, fail)};
}

// Keeps the order of the file. One statement may become several, as an added reference does on
// SQLite.
QStringList SchemaRunner::statements(const QString& fileName) const {
    QFile f(QStringLiteral(":/schema/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(kGenericDbError, QStringLiteral("Cannot read schema file %1").arg(fileName));
    QStringList out;
    for (const QString& s : splitStatements(QString::fromUtf8(f.readAll()))) {
        // An empty text from the dialect means there is nothing to run for this backend, and the
        // statement is left out.
        const QString st = m_db.dialect().schemaStatement(s);
        if (!st.isEmpty())
            out << referenceStatements(st);
    }
    return out;
}

// Judged by the TELVO_SCHEMA table alone, which run() creates before anything else; after a
// migrate has begun the answer is false, even if no file was applied.
bool SchemaRunner::isEmpty() {
    return !Catalogue::hasTable(m_db, QStringLiteral("TELVO_SCHEMA"));
}

bool SchemaRunner::isHoldQuery(const QString& statement) {
    return statement.trimmed().startsWith(kHoldIfRows);
}

// Runs the text behind the mark and takes the first column of each row found. An empty list lets
// the file go ahead.
QStringList SchemaRunner::rowsHolding(const QString& statement) {
    if (!isHoldQuery(statement))
        return {};
    QStringList rows;
    SqlQuery q(m_db, statement.trimmed().mid(kHoldIfRows.size()).trimmed());
    q.exec();
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

QStringList SchemaRunner::migrate() {
    return run(false);
}

QStringList SchemaRunner::migrateRestored() {
    return run(true);
}

// Shared by migrate() and migrateRestored(). With `restored` set, the key series are declared and
// orphans reported even when no file was missing.
QStringList SchemaRunner::run(bool restored) {
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TELVO_SCHEMA (FILE_NAME VARCHAR(200) PRIMARY KEY, "
                             "APPLIED_ON VARCHAR(30))"));
    std::set<QString> done;
    {
        SqlQuery q(m_db, QStringLiteral("SELECT FILE_NAME FROM TELVO_SCHEMA"));
        q.exec();
        while (q.next())
            done.insert(q.value(0).toString());
    }
    // Taken before any file is applied: a new database has no recorded files, and so no old rows
    // to report.
    const bool upgrade = !done.empty();
    QStringList applied;
    m_held.clear();
    for (const QString& name : files()) {
        if (done.count(name))
            continue;
        // The statements and the record in TELVO_SCHEMA share this transaction, so a file that
        // fails halfway is not recorded as done.
        Transaction tx(m_db);
        const QStringList sts = statements(name);
        // The first statement alone is asked. A hold query further down would hold nothing and is
        // just skipped in the loop below.
        const QStringList holding = sts.isEmpty() ? QStringList() : rowsHolding(sts.first());
        if (!holding.isEmpty()) {
            m_held << QStringLiteral("%1: %2").arg(name, holding.join(QStringLiteral("; ")));
            // Leaves this file's transaction without a commit; nothing was written in it.
            continue;
        }
        for (const QString& st : sts)
            if (!isHoldQuery(st))
                m_db.exec(st);
        SqlQuery ins(m_db,
                     QStringLiteral("INSERT INTO TELVO_SCHEMA (FILE_NAME, APPLIED_ON) VALUES (:f, :t)"));
        ins.bind(QStringLiteral(":f"), name)
            .bind(QStringLiteral(":t"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
            .exec();
        tx.commit();
        applied << name;
    }
    // The program's own rows that writers name: a database where one was
    // deleted (by an older version) gets it back, so its saves work again.
    SeededDefaults::restoreMissing(m_db);
    // Comes after the seeded rows are back, so their keys are already in the tables when the
    // series are declared.
    if (!applied.isEmpty() || restored) {
        Transaction tx(m_db);
        KeyAllocator::declareSeries(m_db);
        tx.commit();
        // A database an older version wrote, met for the first time, or one
        // restored from a backup: rows left pointing nowhere are reported
        // once, and kept.
        if (upgrade || restored)
            References::reportOrphans(m_db);
    }
    // Texts longer than their columns are refused on SQLite too.
    if (m_db.dialect().isSqlite() &&
        (!applied.isEmpty() ||
         SqlQuery::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                                               "AND name LIKE 'TELVO_WIDTH_%'"))
                 .toInt() == 0)) {
        // New files may have brought new text columns, so the checks are installed again; the
        // count of 0 covers a database that has none yet. The cached widths are cleared after the
        // commit, to be read anew.
        Transaction tx(m_db);
        TextWidths::installChecks(m_db);
        tx.commit();
        TextWidths::clearCache();
    }
    return applied;
}

} // namespace telvo::db
