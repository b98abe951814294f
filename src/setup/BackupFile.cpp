#include "setup/BackupFile.h"

#include "platform/core/OwnFile.h"
#include "platform/db/Catalogue.h"
#include "platform/db/DbError.h"
#include "platform/db/Identifier.h"
#include "platform/db/RowBatch.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "setup/ColumnKinds.h"
#include "setup/ColumnNames.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>
#include <sys/stat.h>

namespace telvo::setup {

namespace {

// Column names quoted exactly as the catalogue gives them, so that a column
// named by an SQL keyword (the suppliers' "group"), or with blanks, quotes or
// capitals of its own, is read and written like any other.
QString quotedColumns(const QStringList& columns) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << db::quotedIdentifier(c);
    return quoted.join(QStringLiteral(", "));
}

using namespace backupformat;

// The width of the column that keeps when each schema file was applied.
constexpr int kStampWidth = 30;

const QString kDateTimeForm = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
const QString kTimeForm = QStringLiteral("HH:mm:ss.zzz");

[[noreturn]] void fileError(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

[[noreturn]] void unwritable(const QString& path, int osError, const QString& fallback) {
    fileError(QStringLiteral("The backup file %1 cannot be written: %2.")
                  .arg(path, writeFailureWords(osError, fallback)));
}

// Passes what is written on to the file (opened unbuffered) in blocks of
// its own and hashes it on the way; the system's error of the first write
// that failed is kept (errno is read at once, before anything else can
// change it), so the failure is said by its cause.
class HashingWriter : public QIODevice {
public:
    explicit HashingWriter(QFileDevice* target) : m_target(target), m_hash(QCryptographicHash::Sha256) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        m_block.reserve(kBlock);
    }
    QByteArray digest() const { return m_hash.result(); }
    // Writes out what the block holds; false (osError() says why) when the file refused it.
    bool flushBlock() {
        if (m_failed || m_block.isEmpty())
            return !m_failed;
        errno = 0;
        const qint64 n = m_target->write(m_block);
        if (n != m_block.size()) {
            m_failed = true;
            m_osError = errno;
            return false;
        }
        m_block.clear();
        return true;
    }
    bool failed() const { return m_failed; }
    int osError() const { return m_osError; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (m_failed)
            return -1;
        m_hash.addData(QByteArrayView(data, size));
        m_block.append(data, size);
        if (m_block.size() >= kBlock && !flushBlock())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype kBlock = 256 * 1024;
    QFileDevice* m_target;
    QCryptographicHash m_hash;
    QByteArray m_block;
    bool m_failed = false;
    int m_osError = 0;
};

bool isRowStatement(const QString& statement) {
    static const QRegularExpression re(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(statement).hasMatch();
}

// The tables that the definitions create, in the order they are created.
QStringList createdTables(const QList<BackupSchemaFile>& files) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(?:IF\\s+NOT\\s+EXISTS\\s+)?([A-Za-z_][A-Za-z0-9_]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (const BackupSchemaFile& f : files)
        for (const QString& s : f.statements) {
            const auto m = re.match(s);
            if (m.hasMatch() && !out.contains(m.captured(1), Qt::CaseInsensitive))
                out << m.captured(1);
        }
    return out;
}

void openInMemory(db::Db& mem) {
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.sqliteFile = QStringLiteral(":memory:");
    mem.open(s);
}

// The columns of the program's own in each table the definitions create, as
// the schema spells them: the tables as a restore makes them, built in a
// database in memory.
ProgramColumns programColumns(const QList<BackupSchemaFile>& files) {
    db::Db mem;
    openInMemory(mem);
    for (const BackupSchemaFile& f : files)
        for (const QString& s : f.statements)
            if (const QString st = mem.dialect().schemaStatement(s);
                !st.isEmpty() && !db::SchemaRunner::isAddedReference(st) &&
                !db::SchemaRunner::isDroppedReference(st))
                mem.exec(st);
    std::map<QString, QStringList> out;
    for (const QString& t : createdTables(files))
        out[t.toUpper()] = db::Catalogue::columnNames(mem, t);
    return ProgramColumns(std::move(out));
}

// A value of the database as the backup holds it: dates as dates, date-times
// and times as their text, so no time-zone conversion touches them.
Read asWritten(const QVariant& v) {
    if (v.isNull())
        return {Null, QVariant()};
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return {Int, QVariant::fromValue<qlonglong>(v.toLongLong())};
    case QMetaType::Float:
    case QMetaType::Double:
        return {Real, v.toDouble()};
    case QMetaType::QByteArray:
        return {Bytes, v.toByteArray()};
    case QMetaType::QDate:
        return {Date, v.toDate()};
    case QMetaType::QDateTime:
        return {DateTime, v.toDateTime().toString(kDateTimeForm)};
    case QMetaType::QTime:
        return {Time, v.toTime().toString(kTimeForm)};
    default:
        return {Text, v.toString()};
    }
}

void writeValue(QDataStream& out, const Read& r) {
    out << r.tag;
    switch (r.tag) {
    case Null:
        return;
    case Int:
        out << qint64(r.value.toLongLong());
        return;
    case Real:
        out << r.value.toDouble();
        return;
    case Bytes:
        out << r.value.toByteArray();
        return;
    case Date:
        out << r.value.toDate().toString(Qt::ISODate);
        return;
    default:
        out << r.value.toString();
        return;
    }
}

// Reports progress only when the whole percentage changes.
class ProgressMeter {
public:
    ProgressMeter(const BackupProgress& p, qint64 total) : m_progress(p), m_total(qMax<qint64>(total, 1)) {}
    void step(const QString& message, qint64 n = 1) {
        m_done += n;
        const int pc = int(qMin<qint64>(100, m_done * 100 / m_total));
        if (m_progress && pc != m_last) {
            m_last = pc;
            m_progress(message, pc);
        }
    }

private:
    const BackupProgress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    int m_last = 0;
};

// The schema files applied to a database, in the order they were applied,
// each with the time it was applied (a null text when not known).
struct Applied {
    QString name;
    QString on;
};
QList<Applied> appliedFiles(db::Db& db) {
    QList<Applied> out;
    db::SqlQuery q(
        db, QStringLiteral("SELECT FILE_NAME, APPLIED_ON FROM TELVO_SCHEMA ORDER BY FILE_NAME NULLS FIRST"));
    q.exec();
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).isNull() ? QString() : q.value(1).toString()});
    return out;
}

// The columns `columns` of `table` (named exactly as the catalogue names
// them), each with its kind.
QList<Column> columnKinds(db::Db& db, const QString& table, const QStringList& columns,
                          const ProgramColumns& program) {
    const bool sqlite = db.dialect().isSqlite();
    const QList<db::CatalogueColumn> declared = db::Catalogue::columns(db, table);
    QList<Column> out;
    for (const QString& c : columns) {
        Column kind{c, Kind::Other, 0};
        for (const db::CatalogueColumn& d : declared)
            if (d.name == c) {
                kind = columnOf(d, sqlite, program.isProgram(table, c, sqlite));
                break;
            }
        out << kind;
    }
    return out;
}

QString columnWords(Kind k) {
    switch (k) {
    case Kind::Whole:
        return QStringLiteral("whole-number");
    case Kind::Real:
        return QStringLiteral("number");
    case Kind::Date:
        return QStringLiteral("date");
    case Kind::Timestamp:
        return QStringLiteral("date-and-time");
    case Kind::Bytes:
        return QStringLiteral("picture");
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::OwnText:
    case Kind::Other:
        break;
    }
    return {};
}

// The characters of a text as a database counts them (not UTF-16 units).
qsizetype characters(const QString& s) {
    return s.size() - std::count_if(s.cbegin(), s.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

// A text as a message shows it: its first 40 characters.
QString shownText(const QString& s) {
    return s.size() > 40 ? s.left(40) + QStringLiteral("...") : s;
}

// The value as the user would name it: "the text "abc"", "the number 1.5".
QString valueWords(const Read& r) {
    const auto shown = shownText;
    switch (r.tag) {
    case Int:
        return QStringLiteral("the number %1").arg(r.value.toLongLong());
    case Real:
        return QStringLiteral("the number %1").arg(r.value.toDouble(), 0, 'g', 17);
    case Bytes:
        return QStringLiteral("a picture or file");
    case Date:
        return QStringLiteral("the date %1").arg(r.value.toDate().toString(Qt::ISODate));
    case DateTime:
        return QStringLiteral("the date and time %1").arg(shown(r.value.toString()));
    case Time:
        return QStringLiteral("the time %1").arg(shown(r.value.toString()));
    default:
        return QStringLiteral("the text \"%1\"").arg(shown(r.value.toString()));
    }
}

[[noreturn]] void refuseValue(const Read& r, const Column& c, const QString& table) {
    refuse(QStringLiteral("the table %1 holds %2 in its %3 column %4")
               .arg(table, valueWords(r), columnWords(c.kind), c.name.toUpper()));
}

bool isDateTimeText(const QString& s) {
    if (QDateTime::fromString(s, Qt::ISODateWithMs).isValid() || QDate::fromString(s, Qt::ISODate).isValid())
        return true;
    return QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid();
}

// The value a column of `c` takes for what the backup holds: as it was, or
// in the column's own kind where the text or number says the same (a whole
// number written as text); anything else is refused in words. `fromFile`:
// the value was read from a backup (not from the database being backed up).
QVariant fitted(const Read& r, const Column& c, const QString& table, bool postgres, bool fromFile = true) {
    if (r.tag == Null)
        return r.value;
    switch (c.kind) {
    case Kind::Whole: {
        qint64 n = 0;
        if (r.tag == Int) {
            n = r.value.toLongLong();
        } else if (r.tag == Text) {
            bool ok = false;
            n = r.value.toString().toLongLong(&ok);
            if (!ok || QString::number(n) != r.value.toString())
                refuseValue(r, c, table);
        } else {
            refuseValue(r, c, table);
        }
        if (n > c.limit || n < -c.limit - 1)
            refuse(QStringLiteral("the table %1 holds the number %2 in its whole-number column %3, beyond "
                                  "what that column can hold%4")
                       .arg(table)
                       .arg(n)
                       .arg(c.name.toUpper(),
                            fromFile ? QStringLiteral(" (the file may be damaged)") : QString()));
        return QVariant::fromValue<qlonglong>(n);
    }
    case Kind::Real: {
        double d = 0;
        bool ok = r.tag == Int || r.tag == Real;
        if (ok)
            d = r.value.toDouble();
        else if (r.tag == Text)
            d = r.value.toString().toDouble(&ok);
        if (!ok)
            refuseValue(r, c, table);
        // SQLite stores a NaN as NULL, and a negative zero as 0: neither
        // would come back there.
        if (std::isnan(d) && !postgres)
            refuse(QStringLiteral("the table %1 holds a number that is not a number (NaN) in its number "
                                  "column %2")
                       .arg(table, c.name.toUpper()));
        if (d == 0 && std::signbit(d) && !postgres)
            refuse(QStringLiteral("the table %1 holds a negative zero (-0) in its number column %2")
                       .arg(table, c.name.toUpper()));
        return r.tag == Text ? QVariant(d) : r.value;
    }
    case Kind::Date:
        if (r.tag == Date)
            return r.value;
        if (r.tag == Text) {
            const QDate d = strictDate(r.value.toString());
            if (d.isValid())
                return postgres ? QVariant(d) : r.value;
        }
        refuseValue(r, c, table);
    case Kind::Timestamp:
        if ((r.tag == DateTime || r.tag == Text) && isDateTimeText(r.value.toString()))
            return r.value;
        refuseValue(r, c, table);
    case Kind::Bytes:
        if (r.tag == Bytes)
            return r.value;
        // SQLite may keep a text in a picture column; PostgreSQL keeps its bytes.
        if (r.tag == Text)
            return postgres ? QVariant(r.value.toString().toUtf8()) : r.value;
        refuseValue(r, c, table);
    case Kind::Text:
        if (r.tag == Bytes)
            refuseValue(r, c, table);
        break;
    case Kind::OwnText: // the server reads its own text back
    case Kind::Other:
        break;
    }
    // No bound text carries a NUL (PostgreSQL keeps none; the data layer
    // takes it out of what it binds): it would not come back.
    if (r.tag == Text && r.value.toString().contains(QChar(0)))
        refuse(QStringLiteral("the table %1 holds a text with a NUL character in its %2column %3")
                   .arg(table, c.kind == Kind::Other ? QString() : columnWords(c.kind) + QLatin1Char(' '),
                        c.name.toUpper()));
    return r.value;
}

// The columns of a table as the dump reads them. On PostgreSQL a date is
// read as the server's text: a date the program cannot keep (infinity, a year
// past 9999, a date BC) is then seen as what it is, not as another date; a
// column of the kind own text is read as the server's text of its values.
//
// On SQLite, which keeps whatever bytes a text was given, each row also
// says which of its texts are not UTF-8 (they would be read with their bad
// bytes replaced): after the columns, one INVALID_UTF8_AT per
// kUtf8CheckColumns of them, giving the place of the first such text.
constexpr int kUtf8CheckColumns = 100;

QString selectedColumns(const QList<Column>& kinds, bool postgres) {
    QStringList out, quotedNames;
    for (const Column& c : kinds) {
        // As the database names it: an administrator's column may be named
        // in capitals on PostgreSQL.
        const QString quoted = db::quotedIdentifier(c.name);
        quotedNames << quoted;
        const bool asText = postgres && (c.kind == Kind::Date || c.kind == Kind::OwnText);
        out << (asText ? QStringLiteral("CAST(%1 AS TEXT)").arg(quoted) : quoted);
    }
    if (!postgres)
        for (int i = 0; i < quotedNames.size(); i += kUtf8CheckColumns)
            out << QStringLiteral("INVALID_UTF8_AT(%1, %2)")
                       .arg(i)
                       .arg(quotedNames.mid(i, kUtf8CheckColumns).join(QStringLiteral(", ")));
    return out.join(QStringLiteral(", "));
}

// The column (0-based) of the first text of the row read by
// selectedColumns() that is not UTF-8; -1 when none.
int invalidUtf8Column(const db::SqlQuery& q, int columns, bool postgres) {
    if (postgres)
        return -1;
    for (int i = 0; i < columns; i += kUtf8CheckColumns)
        if (const qint64 at = q.value(columns + i / kUtf8CheckColumns).toLongLong(); at > 0)
            return int(at - 1);
    return -1;
}

QString notUtf8(const Column& c, const QString& table) {
    return QStringLiteral("the table %1 holds a text that is not valid UTF-8 in its %2column %3")
        .arg(table, c.kind == Kind::Other ? QString() : columnWords(c.kind) + QLatin1Char(' '),
             c.name.toUpper());
}

// A PostgreSQL date read as its text (selectedColumns) made the date the
// backup holds; why the backup cannot hold it when it is none of the dates
// both backends keep.
QString postgresDate(Read& r, const Column& c, const QString& table) {
    if (r.tag != Text)
        return {};
    const QString text = r.value.toString();
    const QDate d = strictDate(text);
    if (!d.isValid())
        return QStringLiteral("the table %1 holds the date \"%2\" in its date column %3, outside the years 1 "
                              "to 9999 that a restore brings back")
            .arg(table, shownText(text), c.name.toUpper());
    r = {Date, d};
    return {};
}

// A row the database refused although its values fit their columns, in
// words: only when it refused a value of the row. A failure of the database's
// own (its disk full, read-only, the connection lost, another workstation's
// lock) is no fault of the backup and goes on as it is, for the restore to
// say in its own words.
[[noreturn]] void refuseRow(const db::DbError& e, const QString& table, qint64 row) {
    if (!e.refusesValue())
        throw e;
    QString what;
    if (e.number() == db::kDbValueTooLong)
        what = QStringLiteral("a text longer than its column allows");
    else if (e.number() == db::kDbOutOfRange)
        what = QStringLiteral("a number larger than its column can hold");
    else if (e.number() == err::DuplicateKey)
        what = QStringLiteral("the key or number of an earlier row of that table");
    else if (e.number() == err::RowInsertion)
        what = QStringLiteral("a value missing or not allowed");
    else
        what = QStringLiteral("a value the database cannot store");
    // The engine's own words are for the log only (the data layer logged
    // those it put into words already).
    if (!e.toAppError().describedInWords)
        appendErrorLog(
            e.number(),
            QStringLiteral("Restore: row %1 of %2 refused: %3").arg(row).arg(table, e.description()),
            QStringLiteral("Restore"));
    refuse(QStringLiteral("row %1 of the table %2 holds %3").arg(row).arg(table, what));
}

QString tooWide(const QString& table, const QString& text, const QString& column, int width) {
    return QStringLiteral(
               "the table %1 holds the text \"%2\" in its column %3, longer than its %4 characters")
        .arg(table, shownText(text), column)
        .arg(width);
}

// Why the restore would refuse a value the database holds (SQLite keeps
// what PostgreSQL refuses: a text in a whole-number column, a text longer
// than its column), in the restore's words; empty when the restore takes it,
// on either backend.
QString unrestorable(const Read& r, const Column& c, const QString& table) {
    try {
        for (const bool postgres : {true, false})
            (void)fitted(r, c, table, postgres, false);
    } catch (const BackupRefused& e) {
        return e.reason();
    }
    if (c.kind == Kind::Text && c.width > 0 && r.tag == Text) {
        const QString s = r.value.toString();
        if (s.size() > c.width && characters(s) > c.width)
            return tooWide(table, s, c.name.toUpper(), c.width);
    }
    return {};
}

// The values a backup being written would hold that its restore refuses:
// each named with its table and row, so the backup is refused before it
// takes the place of the last one, never written to fail on the day it is
// needed. A few are listed, all are counted.
class Unrestorable {
public:
    void add(const QString& reason, const QString& row) {
        if (m_listed.size() < kListed)
            m_listed << QStringLiteral("%1 (%2)").arg(reason, row);
        ++m_count;
    }
    bool any() const { return m_count > 0; }
    QString message(const QString& path) const {
        QString text = QStringLiteral("The backup file %1 was not written: the database holds %2 that no "
                                      "restore would take back:")
                           .arg(path, m_count == 1 ? QStringLiteral("a value") : QStringLiteral("values"));
        for (const QString& l : m_listed)
            text += QStringLiteral("\n- ") + l;
        if (m_count > m_listed.size())
            text += QStringLiteral("\n- and %1 more").arg(m_count - m_listed.size());
        return text + QStringLiteral("\nCorrect them and back up again; an earlier backup file of that name "
                                     "is left as it was.");
    }

private:
    static constexpr qsizetype kListed = 10;
    QStringList m_listed;
    qint64 m_count = 0;
};

// A row as the user can find it: by its key ("the row with FEE_ID 12"), or
// by its place in the table when it has none.
QString rowWords(const QStringList& keyColumns, const QVariantList& keyValues, qint64 place) {
    if (keyColumns.isEmpty())
        return QStringLiteral("row %1").arg(place);
    QStringList parts;
    for (int i = 0; i < keyColumns.size(); ++i)
        parts << QStringLiteral("%1 %2").arg(keyColumns[i].toUpper(),
                                             shownText(keyValues.value(i).toString()));
    return QStringLiteral("the row with ") + parts.join(QStringLiteral(" and "));
}

// For each column of a backup's table (named as the backend it was written
// from named it), the column of the table made that takes its values, named
// exactly as its catalogue does; a null name where none does. A program's
// column goes into the program's column of its name; an administrator's
// only into a column of the administrator's of the same name: exactly on
// PostgreSQL, without regard to ASCII case where SQLite is on either side.
// `addColumns` is asked for the administrator's columns the table lacks.
// No column of the table takes two; a generated one takes none.
std::vector<QString> targetColumns(db::Db& db, const QString& table, const QStringList& columns,
                                   const ProgramColumns& program, bool sourceSqlite,
                                   const AddColumns& addColumns) {
    const bool targetSqlite = db.dialect().isSqlite();
    const auto writable = [&] {
        QStringList out = db::Catalogue::columnNames(db, table);
        for (const QString& g : db::Catalogue::generatedColumns(db, table))
            out.removeAll(g);
        return out;
    };
    QStringList there = writable();
    QSet<QString> used;
    const auto pick = [&](const QString& c) -> QString {
        const bool ours = program.isProgram(table, c, sourceSqlite);
        for (const QString& t : std::as_const(there)) {
            if (used.contains(t) || program.isProgram(table, t, targetSqlite) != ours)
                continue;
            if (sameColumnName(c, t, ours || sourceSqlite || targetSqlite)) {
                used.insert(t);
                return t;
            }
        }
        return {};
    };
    std::vector<QString> out;
    QStringList lacking;
    for (const QString& c : columns) {
        out.push_back(pick(c));
        if (out.back().isNull() && !program.isProgram(table, c, sourceSqlite))
            lacking << c;
    }
    if (lacking.isEmpty() || !addColumns || addColumns(db, table, lacking).isEmpty())
        return out;
    there = writable();
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].isNull())
            out[i] = pick(columns[int(i)]);
    return out;
}

// PostgreSQL: the references of the new tables, taken off for the load and
// put back after it. Its references are triggers that a replica session
// would skip, but that takes a superuser; taking the constraints off the
// tables the restore has just made needs only their owner.
using SetAside = db::DeclaredReference;

} // namespace

// Those of the tables `tables` (upper case), the tables the restore made:
// a database it loads in place may hold other tables beside.
std::vector<SetAside> takeReferencesOff(db::Db& db, const QStringList& tables) {
    std::vector<SetAside> out;
    for (SetAside& r : db::Catalogue::declaredReferences(db))
        if (tables.contains(r.table.toUpper()))
            out.push_back(std::move(r));
    for (const SetAside& r : out)
        db.exec(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                    .arg(db::quotedIdentifier(r.table), db::quotedIdentifier(r.name)));
    return out;
}

// Each reference as it was, checked where every row holds it; NOT VALID where
// a row points nowhere (kept as it was: the start-up check reports it), as
// the schema runner adds a reference to an older database's rows. The table
// it refers to is named as the server named it when it was taken off, its
// schema with it where that is another (an administrator's reference to a
// table of a schema of his own); its comment goes back with it.
void putReferencesBack(db::Db& db, const std::vector<SetAside>& refs) {
    for (const SetAside& r : refs) {
        QStringList present, same;
        for (int i = 0; i < r.columns.size() && i < r.parentColumns.size(); ++i) {
            present << QStringLiteral("c.%1 IS NOT NULL").arg(db::quotedIdentifier(r.columns[i]));
            same << QStringLiteral("p.%1 = c.%2")
                        .arg(db::quotedIdentifier(r.parentColumns[i]), db::quotedIdentifier(r.columns[i]));
        }
        const bool broken =
            db::SqlQuery::scalar(
                db, QStringLiteral("SELECT 1 FROM %1 c WHERE %2 AND NOT EXISTS (SELECT 1 FROM "
                                   "%3 p WHERE %4) LIMIT 1")
                        .arg(db::quotedIdentifier(r.table), present.join(QStringLiteral(" AND ")),
                             r.parentQualified, same.join(QStringLiteral(" AND "))))
                .isValid();
        db.exec(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3%4")
                    .arg(db::quotedIdentifier(r.table), db::quotedIdentifier(r.name), r.definition,
                         broken ? QStringLiteral(" NOT VALID") : QString()));
        // Its comment with it, written into the statement by the server's own quoting.
        if (!r.comment.isNull())
            db.exec(
                db::SqlQuery::scalar(db,
                                     QStringLiteral("SELECT format('COMMENT ON CONSTRAINT %I ON %I IS %L', "
                                                    "CAST(:n AS TEXT), CAST(:t AS TEXT), CAST(:c AS TEXT))"),
                                     {{QStringLiteral(":n"), r.name},
                                      {QStringLiteral(":t"), r.table},
                                      {QStringLiteral(":c"), r.comment}})
                    .toString());
    }
}

namespace {} // namespace

BackupSchemaFile compiledSchemaFile(const QString& name) {
    if (!db::SchemaRunner::files().contains(name))
        throw db::DbError(db::kGenericDbError,
                          QStringLiteral("The schema file %1 is not known to this program.").arg(name));
    QFile f(QStringLiteral(":/schema/") + name);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(db::kGenericDbError, QStringLiteral("Cannot read schema file %1").arg(name));
    BackupSchemaFile out{name, {}};
    for (const QString& s : db::SchemaRunner::splitStatements(QString::fromUtf8(f.readAll())))
        if (!isRowStatement(s) && !db::SchemaRunner::isHoldQuery(s))
            out.statements << s;
    return out;
}

QStringList programTables() {
    QList<BackupSchemaFile> files;
    for (const QString& name : db::SchemaRunner::files())
        files << compiledSchemaFile(name);
    QStringList out = createdTables(files);
    if (!out.contains(QStringLiteral("TELVO_SCHEMA"), Qt::CaseInsensitive))
        out << QStringLiteral("TELVO_SCHEMA");
    return out;
}

QString restoreRefusal(const QString& path, const QString& reason) {
    return QStringLiteral("The backup file %1 could not be restored: %2; nothing was restored.")
        .arg(path, reason);
}

QString asReason(QString sentence) {
    sentence = sentence.trimmed();
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    if (sentence.size() > 1 && sentence[0].isUpper() && sentence[1].isLower())
        sentence[0] = sentence[0].toLower();
    return sentence;
}

QString refusalReason(const QString& path, const QString& text) {
    const QString framed = restoreRefusal(path, QStringLiteral("\n"));
    const QString head = framed.section(QLatin1Char('\n'), 0, 0), tail = framed.section(QLatin1Char('\n'), 1);
    if (text.size() <= head.size() + tail.size() || !text.startsWith(head) || !text.endsWith(tail))
        return {};
    return text.mid(head.size(), text.size() - head.size() - tail.size());
}

bool verifyBackupFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    return verifyBackup(file);
}

BackupWritten dumpDatabase(db::Db& db, const QString& path, const BackupProgress& progress) {
    // One read snapshot for the whole dump, so the backup is consistent while
    // other workstations go on working.
    const bool postgres = db.dialect().isPostgres();
    db.exec(postgres ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                     : QStringLiteral("BEGIN"));
    struct EndSnapshot {
        db::Db& d;
        ~EndSnapshot() {
            try {
                d.exec(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
    } endSnapshot{db};
    // The dates are read as the server's own text (see selectedColumns), in
    // its ISO form whatever the database's setting, for this snapshot alone.
    // A value read as its text is written with every digit it has, whatever
    // the login's own setting.
    if (postgres) {
        db.exec(QStringLiteral("SET LOCAL DateStyle = 'ISO'"));
        db.exec(QStringLiteral("SET LOCAL extra_float_digits = 3"));
    }

    QList<BackupSchemaFile> files;
    const QList<Applied> applied = appliedFiles(db);
    Unrestorable refused;
    for (const Applied& a : applied) {
        files << compiledSchemaFile(a.name);
        if (characters(a.on) > kStampWidth)
            refused.add(
                tooWide(QStringLiteral("TELVO_SCHEMA"), a.on, QStringLiteral("APPLIED_ON"), kStampWidth),
                rowWords({QStringLiteral("FILE_NAME")}, {a.name}, 0));
    }

    // The tables the schema created that the database still holds, with their columns.
    std::map<QString, QString> liveNames; // upper-case name -> name as the database gives it
    for (const QString& t : db::Catalogue::tables(db))
        liveNames[t.toUpper()] = t;
    struct TableInfo {
        QString name;
        QStringList columns;
        qint64 rows = 0;
    };
    QList<TableInfo> tables;
    qint64 totalRows = 0;
    BackupWritten written;
    const ProgramColumns program = programColumns(files);
    for (const QString& created : createdTables(files)) {
        const auto it = liveNames.find(created.toUpper());
        if (it == liveNames.end())
            continue;
        TableInfo ti;
        ti.name = it->second;
        // Every column that holds values of its own, the administrator's
        // too; a generated one is computed again where a table has it.
        // Names are compared exactly as the catalogue gives them: a column
        // spelled like a program's in other capitals is the administrator's.
        const QStringList computed = db::Catalogue::generatedColumns(db, ti.name);
        for (const QString& c : db::Catalogue::columnNames(db, ti.name)) {
            if (computed.contains(c))
                continue;
            if (c.toUtf8().size() > kMostNameBytes) {
                written.unnamed << shownColumn(ti.name, c, !postgres);
                continue;
            }
            ti.columns << c;
            if (!program.isProgram(created, c, !postgres))
                written.administrators << shownColumn(ti.name, c, !postgres);
        }
        for (const QString& c : computed)
            written.generated << shownColumn(ti.name, c, !postgres);
        ti.rows =
            db::SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(ti.name)).toLongLong();
        totalRows += ti.rows;
        tables << ti;
    }

    // Only a file of the program's own is replaced: never what a symbolic
    // link points at (the new file would take the target's place), never
    // another user's file.
    if (const OwnFile there = judgeOwnFile(path); !there.mayWrite())
        fileError(QStringLiteral("The backup file %1 is %2; it was left as it is.").arg(path, there.what));
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        unwritable(path, errno, file.errorString());
    // It holds every record: private to its user before the first byte (the
    // new file takes the place of the old one with this mode).
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0)
        fileError(QStringLiteral("The backup file %1 cannot be made private to its user.").arg(path));
    HashingWriter hashed(&file);
    QDataStream out(&hashed);
    out.setVersion(kStreamVersion);
    out << kMagic << kVersion << QStringLiteral("Telvo %1").arg(QCoreApplication::applicationVersion())
        << QDateTime::currentDateTimeUtc().toString(Qt::ISODate)
        << (db.dialect().isPostgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    out << quint32(files.size());
    for (int i = 0; i < files.size(); ++i)
        out << files[i].name << files[i].statements << applied[i].on;

    if (progress)
        progress(QString(), 0);
    ProgressMeter meter(progress, totalRows + tables.size());
    out << quint32(tables.size());
    for (const TableInfo& ti : tables) {
        out << ti.name << ti.columns << ti.rows;
        // Rows in key order: a row that refers to another of its table (a
        // group under a group) then mostly follows it, as keys grow.
        // Every value is checked as the restore will check it.
        const QList<Column> kinds = columnKinds(db, ti.name, ti.columns, program);
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selectedColumns(kinds, postgres), ti.name);
        const QStringList key = db::Catalogue::primaryKey(db, ti.name);
        const QString keyColumns = key.join(QStringLiteral(", "));
        if (!key.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + keyColumns;
        QStringList keyNames;
        QList<int> keyAt;
        for (const QString& k : key) {
            int at = -1;
            for (int c = 0; c < ti.columns.size() && at < 0; ++c)
                if (ti.columns[c] == k)
                    at = c;
            keyNames << k;
            keyAt << at;
        }
        db::SqlQuery q(db, sql);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A large table is read a row at a time, never held whole.
        q.rowByRow();
        q.exec();
        qint64 written = 0;
        while (q.next()) {
            if (hashed.failed())
                unwritable(path, hashed.osError(), file.errorString());
            if (written == ti.rows)
                fileError(QStringLiteral("The table %1 changed while it was being backed up.").arg(ti.name));
            const int badText = invalidUtf8Column(q, int(ti.columns.size()), postgres);
            for (int i = 0; i < ti.columns.size(); ++i) {
                Read v = asWritten(q.value(i));
                QString why = postgres && kinds[i].kind == Kind::Date
                                  ? postgresDate(v, kinds[i], ti.name.toUpper())
                                  : QString();
                if (why.isEmpty() && i == badText)
                    why = notUtf8(kinds[i], ti.name.toUpper());
                if (why.isEmpty())
                    why = unrestorable(v, kinds[i], ti.name.toUpper());
                if (!why.isEmpty()) {
                    QVariantList keyValues;
                    for (const int at : std::as_const(keyAt))
                        keyValues << (at >= 0 ? q.value(at) : QVariant());
                    refused.add(why, rowWords(keyNames, keyValues, written + 1));
                }
                writeValue(out, v);
            }
            ++written;
            meter.step(ti.name);
        }
        if (written != ti.rows)
            fileError(QStringLiteral("The table %1 changed while it was being backed up.").arg(ti.name));
        meter.step(ti.name);
        // A file that can take no more is said at once, not after every table.
        if (hashed.failed())
            unwritable(path, hashed.osError(), file.errorString());
    }
    if (refused.any()) {
        file.cancelWriting();
        fileError(refused.message(path));
    }
    out << kTrailer;
    if (!hashed.flushBlock() || out.status() != QDataStream::Ok)
        unwritable(path, hashed.osError(), file.errorString());
    const QByteArray digest = hashed.digest();
    errno = 0;
    if (file.write(digest) != digest.size())
        unwritable(path, errno, file.errorString());
    // The file is written out to the disk and takes the old one's place
    // here: a disk that turns out full or read-only only now is said so too.
    errno = 0;
    if (!file.commit())
        unwritable(path, errno, file.errorString());
    return written;
}

QString leftOutWords(const QString& path, const QStringList& leftOut) {
    if (leftOut.isEmpty())
        return {};
    return QStringLiteral(
               "The backup file %1 holds the columns %2, which the restored tables do not have; they "
               "were left out.")
        .arg(path, leftOut.join(QStringLiteral(", ")));
}

QString BackupWritten::words(const QString& path) const {
    QStringList out;
    if (!administrators.isEmpty())
        out << QStringLiteral("The backup file %1 holds the columns %2, which the database's administrator "
                              "added to the program's tables: a restore puts them back only into a table "
                              "that has such a column, and leaves them out of every other: a new "
                              "installation has none of them, and neither has a database restored on "
                              "SQLite.")
                   .arg(path, administrators.join(QStringLiteral(", ")));
    if (!generated.isEmpty())
        out << QStringLiteral("It leaves out the generated columns %1: a table that has them computes them "
                              "again.")
                   .arg(generated.join(QStringLiteral(", ")));
    if (!unnamed.isEmpty())
        out << QStringLiteral("It leaves out the columns %1: their names are longer than the %2 bytes a "
                              "backup holds of a name.")
                   .arg(unnamed.join(QStringLiteral(", ")))
                   .arg(kMostNameBytes);
    if (!out.isEmpty() && administrators.isEmpty())
        out[0].replace(0, 2, QStringLiteral("The backup file %1").arg(path));
    return out.join(QLatin1Char(' '));
}

QStringList loadDatabase(db::Db& db, const QString& path, const BackupProgress& progress,
                         const AddColumns& addColumns) {
    const bool postgres = db.dialect().isPostgres();
    if (!postgres && db::SqlQuery::scalar(db, QStringLiteral("PRAGMA foreign_keys")).toInt() != 0)
        throw db::DbError(db::kGenericDbError,
                          QStringLiteral("A restore loads its rows with the connection's foreign keys off."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    // Checked as it is read, in the one reading of the load: a restore
    // holds the database meanwhile, and sends it something all the while.
    CheckedReading checked(&file);
    BackupReader in(&checked);
    in.readHeader();

    // The definitions come from the program itself, never from the file, so a
    // backup cannot bring statements of its own; a file naming a schema file
    // this program does not know cannot be restored.
    const quint32 fileCount = in.readCount();
    QList<BackupSchemaFile> files;
    QStringList appliedOn; // as the backup holds them: null where it holds none
    for (quint32 i = 0; i < fileCount; ++i) {
        const BackupReader::SchemaEntry e = in.readSchemaFile();
        const QString& name = e.name;
        const QString& on = e.appliedOn;
        if (!db::SchemaRunner::files().contains(name))
            refuse(QStringLiteral("it names the schema file %1, which this program does not know")
                       .arg(name.left(60)));
        // A value of the backup itself that its table cannot keep is the
        // backup's fault, said before the database is asked.
        if (characters(on) > kStampWidth)
            refuse(
                QStringLiteral("it is damaged (the time it gives for the schema file %1, \"%2\", is longer "
                               "than %3 characters)")
                    .arg(name, shownText(on))
                    .arg(kStampWidth));
        files << compiledSchemaFile(name);
        appliedOn << on;
    }
    // References added after their tables are added after the rows too: a
    // table's rows may arrive before those of a table it refers to; one taken
    // back later is taken back after them, in the files' order.
    QStringList references;
    const db::SchemaRunner runner(db);
    for (const BackupSchemaFile& f : files)
        for (const QString& s : f.statements)
            if (const QString st = db.dialect().schemaStatement(s); !st.isEmpty()) {
                if (db::SchemaRunner::isAddedReference(st) || db::SchemaRunner::isDroppedReference(st))
                    references << runner.referenceStatements(st);
                else
                    db.exec(st);
            }
    // Only the tables that the definitions created receive rows.
    QStringList known;
    for (const QString& t : createdTables(files))
        known << t.toUpper();

    // The rows come back as they were, those pointing nowhere included: the
    // references of the new tables stand aside for the load (SQLite: the
    // caller's connection has its foreign keys off).
    const std::vector<SetAside> setAside = postgres ? takeReferencesOff(db, known) : std::vector<SetAside>{};

    // The schema files as applied when the backup was made: the times the
    // backup holds (none in a backup of an earlier format: not known).
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TELVO_SCHEMA (FILE_NAME VARCHAR(200) PRIMARY KEY, "
                           "APPLIED_ON VARCHAR(%1))")
                .arg(kStampWidth));
    {
        db::SqlQuery ins(db,
                         QStringLiteral("INSERT INTO TELVO_SCHEMA (FILE_NAME, APPLIED_ON) VALUES (:f, :t)"));
        for (int i = 0; i < files.size(); ++i) {
            ins.bind(QStringLiteral(":f"), files[i].name);
            if (appliedOn[i].isNull())
                ins.bindNull(QStringLiteral(":t"));
            else
                ins.bind(QStringLiteral(":t"), appliedOn[i]);
            ins.exec();
        }
    }

    // Table headers carry their row counts; the total is not known before the
    // last table, so progress counts each table's rows against the file size.
    const qint64 fileSize = qMax<qint64>(file.size(), 1);
    if (progress)
        progress(QString(), 0);
    int last = 0;
    auto report = [&](const QString& table) {
        const int pc = int(qMin<qint64>(100, file.pos() * 100 / fileSize));
        if (progress && pc != last) {
            last = pc;
            progress(table, pc);
        }
    };

    // The program's columns as the backup's schema makes them, known by the
    // rules of names of the backend each side is on.
    const ProgramColumns program = programColumns(files);
    const bool sourceSqlite = in.source() == QLatin1String("sqlite");
    QStringList leftOut;
    const quint32 tableCount = in.readCount();
    for (quint32 t = 0; t < tableCount; ++t) {
        const BackupReader::TableHead head = in.readTableHead();
        const QString& name = head.name;
        const QStringList& columns = head.columns;
        if (!known.contains(name.toUpper()))
            refuse(QStringLiteral("it holds the table %1, which its schema does not create").arg(name));
        // The columns the table made has take their values; those it lacks
        // are left out, unless the caller adds them (the same name twice in
        // the backup is taken once).
        const std::vector<QString> into = targetColumns(db, name, columns, program, sourceSqlite, addColumns);
        QStringList taken;
        QList<bool> takes;
        for (int i = 0; i < columns.size(); ++i) {
            const bool take = !into[size_t(i)].isNull();
            takes << take;
            if (take)
                taken << into[size_t(i)];
            else if (const QString shown = shownColumn(name, columns[i], sourceSqlite);
                     !leftOut.contains(shown))
                leftOut << shown;
        }
        if (taken.isEmpty() && head.rows > 0)
            refuse(QStringLiteral("it holds rows of the table %1 without any column of it").arg(name));
        const QList<Column> kinds = columnKinds(db, name, taken, program);
        // A batch of rows a statement (RowBatch.h); a refusal names its row.
        db::RowBatch ins(db, name, quotedColumns(taken), int(taken.size()));
        try {
            for (qint64 r = 0; r < head.rows; ++r) {
                for (int i = 0, at = 0; i < columns.size(); ++i) {
                    const Read v = in.readValue();
                    if (takes[i]) {
                        ins.add(fitted(v, kinds[at], name.toUpper(), postgres));
                        ++at;
                    }
                }
                ins.endRow();
                report(name);
            }
            ins.finish();
        } catch (const db::DbError& e) {
            refuseRow(e, name.toUpper(), ins.failedRow());
        }
        report(name);
    }
    in.readEnd();
    if (in.version() != kVersionWithoutChecksum && !checked.matches())
        refuse(QStringLiteral("it is damaged or cut off (its checksum does not match)"));
    putReferencesBack(db, setAside);
    for (const QString& st : std::as_const(references))
        db.exec(st);
    // The key series the rows brought are declared by the schema runner that
    // brings the restored database up to date.
    if (progress && last != 100)
        progress(QString(), 100);
    return leftOut;
}

// Why the backup file cannot be written, by the system's error met in
// writing it: a full disk, a read-only disk or a folder the user may not
// write in are said as such.
QString writeFailureWords(int osError, const QString& fallback) {
    switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("the disk is full");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("this user may not write in its folder");
    case EIO:
        return QStringLiteral("the disk could not be written (an input/output error)");
    case ENOENT:
    case ENOTDIR:
        // The folder is there (that is asked first), yet no file can be
        // made in it: a folder of the system's, as /proc is.
        return QStringLiteral("no file can be made in its folder");
    default:
        return fallback.isEmpty() ? QStringLiteral("the system refused the write") : fallback;
    }
}

QDateTime backupWrittenOn(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    BackupReader in(&file);
    in.readHeader();
    return in.written();
}

void writeInstallationImage(const QString& path) {
    db::Db mem;
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.sqliteFile = QStringLiteral(":memory:");
    mem.open(s);
    db::SchemaRunner(mem).migrate();
    dumpDatabase(mem, path);
}

} // namespace telvo::setup
