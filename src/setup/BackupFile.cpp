#include "setup/BackupFile.h"

#include "platform/db/DbError.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlIndex>
#include <QSqlRecord>
#include <limits>
#include <map>
#include <stdexcept>

namespace telvo::setup {

namespace {

// Column names quoted, so that a column named by an SQL keyword (the
// suppliers' "group") is read and written like any other; in lower case, the
// form PostgreSQL keeps unquoted names in and SQLite matches without regard to case.
QString quotedColumns(const QStringList& columns) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('"') + c.toLower() + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

constexpr quint32 kMagic = 0x544C5642;   // "TLVB"
constexpr quint32 kTrailer = 0x454E4421; // "END!"
// Version 2 ends with the SHA-256 of every byte before it; version 1 had none.
constexpr quint32 kVersion = 2;
constexpr quint32 kVersionWithoutChecksum = 1;
constexpr qint64 kDigestSize = 32;
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

// The kinds of value a backup holds.
enum Tag : quint8 { Null = 0, Int = 1, Real = 2, Text = 3, Bytes = 4, Date = 5, DateTime = 6, Time = 7 };

const QString kDateTimeForm = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
const QString kTimeForm = QStringLiteral("HH:mm:ss.zzz");

[[noreturn]] void fileError(const QString& text) {
    throw std::runtime_error(text.toStdString());
}

// Passes what is written on to the file and hashes it on the way.
class HashingWriter : public QIODevice {
public:
    explicit HashingWriter(QIODevice* target) : m_target(target), m_hash(QCryptographicHash::Sha256) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    QByteArray digest() const { return m_hash.result(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 n = m_target->write(data, size);
        if (n > 0)
            m_hash.addData(QByteArrayView(data, n));
        return n;
    }

private:
    QIODevice* m_target;
    QCryptographicHash m_hash;
};

bool isName(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

void requireName(const QString& s) {
    if (!isName(s))
        fileError(QStringLiteral("The backup file is damaged: \"%1\" is not a table or column name.").arg(s));
}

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

void writeValue(QDataStream& out, const QVariant& v) {
    if (v.isNull()) {
        out << quint8(Null);
        return;
    }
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
        out << quint8(Int) << qint64(v.toLongLong());
        return;
    case QMetaType::Float:
    case QMetaType::Double:
        out << quint8(Real) << v.toDouble();
        return;
    case QMetaType::QByteArray:
        out << quint8(Bytes) << v.toByteArray();
        return;
    case QMetaType::QDate:
        out << quint8(Date) << v.toDate().toString(Qt::ISODate);
        return;
    case QMetaType::QDateTime:
        out << quint8(DateTime) << v.toDateTime().toString(kDateTimeForm);
        return;
    case QMetaType::QTime:
        out << quint8(Time) << v.toTime().toString(kTimeForm);
        return;
    default:
        out << quint8(Text) << v.toString();
        return;
    }
}

// A value as it is bound into the restored row. Date-times and times go in as
// text so no time-zone conversion touches them.
QVariant readValue(QDataStream& in) {
    quint8 tag = 0;
    in >> tag;
    switch (tag) {
    case Null:
        return QVariant();
    case Int: {
        qint64 n = 0;
        in >> n;
        return QVariant::fromValue<qlonglong>(n);
    }
    case Real: {
        double d = 0;
        in >> d;
        return d;
    }
    case Bytes: {
        QByteArray b;
        in >> b;
        return b;
    }
    case Date: {
        QString s;
        in >> s;
        const QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            fileError(QStringLiteral("The backup file is damaged: \"%1\" is not a date.").arg(s));
        return d;
    }
    case Text:
    case DateTime:
    case Time: {
        QString s;
        in >> s;
        return s;
    }
    default:
        fileError(QStringLiteral("The backup file is damaged (unknown value kind %1).").arg(tag));
    }
}

void checkStream(const QDataStream& s) {
    if (s.status() != QDataStream::Ok)
        fileError(QStringLiteral("The backup file is damaged or cut off."));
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

// The schema files applied to a database, in the order they were applied.
QStringList appliedFiles(db::Db& db) {
    QStringList names;
    db::SqlQuery q(db, QStringLiteral("SELECT FILE_NAME FROM TELVO_SCHEMA ORDER BY FILE_NAME"));
    q.exec();
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// The largest value of each column of `table` (in the order of `columns`)
// whose declared type is a whole number of fewer than 64 bits: SMALLINT,
// INTEGER; 0 for any other column. Both backends declare the same types
// from the same schema text, so a restore refuses the same values on both:
// SQLite would store any 64-bit number in an INTEGER column where
// PostgreSQL refuses it, and a first-format backup (no checksum) damaged in
// a number must not restore on one and not the other.
QList<qint64> integerLimits(db::Db& db, const QString& table, const QStringList& columns) {
    db::SqlQuery q(db, db.dialect().isPostgres()
                           ? QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                                            "WHERE table_schema = current_schema() AND UPPER(table_name) = "
                                            "UPPER(:t)")
                           : QStringLiteral("SELECT name, type FROM pragma_table_info(:t)"));
    q.bind(QStringLiteral(":t"), table).exec();
    QHash<QString, qint64> limits;
    while (q.next()) {
        const QString type = q.value(1).toString().toUpper();
        qint64 limit = 0;
        if (type.contains(QLatin1String("SMALLINT")))
            limit = std::numeric_limits<qint16>::max();
        else if (type.contains(QLatin1String("INT")) && !type.contains(QLatin1String("BIGINT")))
            limit = std::numeric_limits<qint32>::max();
        limits.insert(q.value(0).toString().toUpper(), limit);
    }
    QList<qint64> out;
    for (const QString& c : columns)
        out << limits.value(c.toUpper(), 0);
    return out;
}

// A whole number read for a column of `limit` (integerLimits) that does not
// fit its type: refused as the engine refuses it, with nothing restored.
void requireFits(const QVariant& v, qint64 limit, const QString& table, const QString& column) {
    if (limit == 0 || v.typeId() != QMetaType::LongLong)
        return;
    const qint64 n = v.toLongLong();
    if (n > limit || n < -limit - 1)
        throw db::DbError(
            db::kDbOutOfRange,
            QStringLiteral("The value %1 of %2.%3 is beyond its column's type").arg(n).arg(table, column));
}

} // namespace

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

bool verifyBackupFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fileError(QStringLiteral("The backup file %1 cannot be read: %2").arg(path, file.errorString()));
    QDataStream head(&file);
    head.setVersion(kStreamVersion);
    quint32 magic = 0, version = 0;
    head >> magic >> version;
    if (head.status() != QDataStream::Ok || magic != kMagic)
        fileError(QStringLiteral("%1 is not a Telvo backup file.").arg(path));
    if (version == kVersionWithoutChecksum)
        return false; // an earlier backup: its end mark and structure are checked while reading
    const qint64 size = file.size();
    const QString damaged = QStringLiteral("The backup file %1 is damaged (its checksum does not match): "
                                           "nothing was restored.")
                                .arg(path);
    if (size < 8 + kDigestSize)
        fileError(damaged);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    file.seek(0);
    qint64 left = size - kDigestSize;
    while (left > 0) {
        const QByteArray chunk = file.read(qMin<qint64>(left, 1 << 20));
        if (chunk.isEmpty())
            fileError(QStringLiteral("The backup file %1 cannot be read: %2").arg(path, file.errorString()));
        hash.addData(chunk);
        left -= chunk.size();
    }
    if (file.read(kDigestSize) != hash.result())
        fileError(damaged);
    return true;
}

void dumpDatabase(db::Db& db, const QString& path, const BackupProgress& progress) {
    // One read snapshot for the whole dump, so the backup is consistent while
    // other workstations go on working.
    db.exec(db.dialect().isPostgres() ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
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

    QList<BackupSchemaFile> files;
    for (const QString& name : appliedFiles(db))
        files << compiledSchemaFile(name);

    // The tables the schema created that the database still holds, with their columns.
    std::map<QString, QString> liveNames; // upper-case name -> name as the database gives it
    for (const QString& t : db.handle().tables(QSql::Tables))
        liveNames[t.toUpper()] = t;
    struct TableInfo {
        QString name;
        QStringList columns;
        qint64 rows = 0;
    };
    QList<TableInfo> tables;
    qint64 totalRows = 0;
    for (const QString& created : createdTables(files)) {
        const auto it = liveNames.find(created.toUpper());
        if (it == liveNames.end())
            continue;
        TableInfo ti;
        ti.name = it->second;
        const QSqlRecord rec = db.handle().record(ti.name);
        for (int i = 0; i < rec.count(); ++i)
            ti.columns << rec.fieldName(i);
        ti.rows =
            db::SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(ti.name)).toLongLong();
        totalRows += ti.rows;
        tables << ti;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fileError(QStringLiteral("The backup file %1 cannot be written: %2").arg(path, file.errorString()));
    HashingWriter hashed(&file);
    QDataStream out(&hashed);
    out.setVersion(kStreamVersion);
    out << kMagic << kVersion << QStringLiteral("Telvo %1").arg(QCoreApplication::applicationVersion())
        << QDateTime::currentDateTimeUtc().toString(Qt::ISODate)
        << (db.dialect().isPostgres() ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    out << quint32(files.size());
    for (const BackupSchemaFile& f : files)
        out << f.name << f.statements;

    if (progress)
        progress(QString(), 0);
    ProgressMeter meter(progress, totalRows + tables.size());
    out << quint32(tables.size());
    for (const TableInfo& ti : tables) {
        out << ti.name << ti.columns << ti.rows;
        // Rows in key order: a row that refers to another of its table (a
        // group under a group) then mostly follows it, as keys grow.
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quotedColumns(ti.columns), ti.name);
        const QSqlIndex key = db.handle().primaryIndex(ti.name);
        if (!key.isEmpty()) {
            QStringList keyColumns;
            for (int i = 0; i < key.count(); ++i)
                keyColumns << key.fieldName(i);
            sql += QStringLiteral(" ORDER BY ") + keyColumns.join(QStringLiteral(", "));
        }
        db::SqlQuery q(db, sql);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // A large table is read a row at a time, never held whole.
        q.rowByRow();
        q.exec();
        qint64 written = 0;
        while (q.next()) {
            if (written == ti.rows)
                fileError(QStringLiteral("The table %1 changed while it was being backed up.").arg(ti.name));
            for (int i = 0; i < ti.columns.size(); ++i)
                writeValue(out, q.value(i));
            ++written;
            meter.step(ti.name);
        }
        if (written != ti.rows)
            fileError(QStringLiteral("The table %1 changed while it was being backed up.").arg(ti.name));
        meter.step(ti.name);
    }
    out << kTrailer;
    const QByteArray digest = hashed.digest();
    if (out.status() != QDataStream::Ok || file.write(digest) != digest.size() || !file.commit())
        fileError(QStringLiteral("The backup file %1 cannot be written: %2").arg(path, file.errorString()));
}

void loadDatabase(db::Db& db, const QString& path, const BackupProgress& progress) {
    verifyBackupFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fileError(QStringLiteral("The backup file %1 cannot be read: %2").arg(path, file.errorString()));
    QDataStream in(&file);
    in.setVersion(kStreamVersion);
    quint32 magic = 0, version = 0;
    QString producer, written, source;
    in >> magic >> version;
    if (magic != kMagic)
        fileError(QStringLiteral("%1 is not a Telvo backup file.").arg(path));
    if (version != kVersion && version != kVersionWithoutChecksum)
        fileError(
            QStringLiteral("The backup file %1 was written by another version of the program.").arg(path));
    in >> producer >> written >> source;
    checkStream(in);

    // The definitions come from the program itself, never from the file, so a
    // backup cannot bring statements of its own; a file naming a schema file
    // this program does not know cannot be restored.
    quint32 fileCount = 0;
    in >> fileCount;
    checkStream(in);
    QList<BackupSchemaFile> files;
    for (quint32 i = 0; i < fileCount; ++i) {
        QString name;
        QStringList statements;
        in >> name >> statements;
        checkStream(in);
        files << compiledSchemaFile(name);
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

    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TELVO_SCHEMA (FILE_NAME VARCHAR(200) PRIMARY KEY, "
                           "APPLIED_ON VARCHAR(30))"));
    {
        db::SqlQuery ins(db,
                         QStringLiteral("INSERT INTO TELVO_SCHEMA (FILE_NAME, APPLIED_ON) VALUES (:f, :t)"));
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (const BackupSchemaFile& f : files)
            ins.bind(QStringLiteral(":f"), f.name).bind(QStringLiteral(":t"), now).exec();
    }

    // Only the tables that the definitions created receive rows.
    QStringList known;
    for (const QString& t : createdTables(files))
        known << t.toUpper();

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

    quint32 tableCount = 0;
    in >> tableCount;
    checkStream(in);
    for (quint32 t = 0; t < tableCount; ++t) {
        QString name;
        QStringList columns;
        qint64 rows = 0;
        in >> name >> columns >> rows;
        checkStream(in);
        requireName(name);
        if (!known.contains(name.toUpper()))
            fileError(QStringLiteral("The backup file holds the table %1, which its schema does not create.")
                          .arg(name));
        if (columns.isEmpty() || rows < 0)
            fileError(QStringLiteral("The backup file is damaged (table %1).").arg(name));
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) {
            requireName(columns[i]);
            marks << QStringLiteral(":v%1").arg(i);
        }
        const QList<qint64> limits = integerLimits(db, name, columns);
        db::SqlQuery ins(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(name, quotedColumns(columns), marks.join(QStringLiteral(", "))));
        for (qint64 r = 0; r < rows; ++r) {
            for (int i = 0; i < columns.size(); ++i) {
                const QVariant v = readValue(in);
                requireFits(v, limits[i], name, columns[i]);
                ins.bind(marks[i], v);
            }
            checkStream(in);
            ins.exec();
            report(name);
        }
        report(name);
    }
    quint32 trailer = 0;
    in >> trailer;
    if (version == kVersion)
        in.skipRawData(int(kDigestSize)); // checked before anything was read
    if (in.status() != QDataStream::Ok || trailer != kTrailer || !in.atEnd())
        fileError(QStringLiteral("The backup file is damaged or cut off."));
    for (const QString& st : std::as_const(references))
        db.exec(st);
    // The key series the rows brought, and on PostgreSQL their sequences.
    db::KeyAllocator::declareSeries(db);
    if (progress && last != 100)
        progress(QString(), 100);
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
