#include "BackupTarget.h"
#include "fixtures/EarlierBackup.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <limits>

using namespace telvo;
using namespace telvo::db;
using setup::clsBackup;
using test::Target;

namespace {

// Every row of every table of ours, each row as one text, sorted per table;
// not the mark of the last restore, which every restore gives anew.
QMap<QString, QStringList> allRows(Db& d) {
    QMap<QString, QStringList> out;
    for (const QString& t : d.handle().tables(QSql::Tables)) {
        if (t.compare(QStringLiteral("TELVO_SCHEMA"), Qt::CaseInsensitive) == 0 ||
            t.compare(QStringLiteral("TELVO_RESTORES"), Qt::CaseInsensitive) == 0)
            continue;
        QStringList rows;
        SqlQuery q(d, QStringLiteral("SELECT * FROM %1").arg(t));
        q.exec();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                cells << (v.isNull()                            ? QStringLiteral("<null>")
                          : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        rows.sort();
        out.insert(t.toUpper(), rows);
    }
    return out;
}

// What differs between a restored database and the rows it was backed up
// from (empty when nothing): every table alike, but the key series, which a
// restore may only raise (above keys the source's rows used without them).
QString restoredDiffers(const QMap<QString, QStringList>& restored,
                        const QMap<QString, QStringList>& source) {
    const QString keys = QStringLiteral("TELVO_KEYS");
    if (restored.keys() != source.keys())
        return QStringLiteral("the tables differ");
    for (auto it = source.begin(); it != source.end(); ++it)
        if (it.key() != keys && restored.value(it.key()) != it.value())
            return QStringLiteral("rows of %1 differ").arg(it.key());
    const auto marks = [](const QStringList& rows) {
        QMap<QString, qint64> out;
        for (const QString& r : rows)
            out.insert(r.section(QLatin1Char('|'), 0, 0), r.section(QLatin1Char('|'), 1, 1).toLongLong());
        return out;
    };
    const auto was = marks(source.value(keys)), now = marks(restored.value(keys));
    if (was.keys() != now.keys())
        return QStringLiteral("the key series differ");
    for (auto it = was.begin(); it != was.end(); ++it)
        if (now.value(it.key()) < it.value())
            return QStringLiteral("the series %1 went down").arg(it.key());
    return {};
}

// The database's own catalogue of tables, indexes, triggers and references:
// on SQLite the statements that made them, on PostgreSQL each constraint
// with whether it was checked against the rows.
QStringList catalogue(Db& d) {
    QStringList out;
    SqlQuery q(
        d, d.dialect().isPostgres()
               ? QStringLiteral(
                     "SELECT t.relname || ' ' || k.conname || ' ' || CAST(k.contype AS TEXT) || ' ' || "
                     "k.convalidated || ' ' || pg_get_constraintdef(k.oid) FROM pg_constraint k "
                     "JOIN pg_class t ON t.oid = k.conrelid JOIN pg_namespace n ON n.oid = "
                     "k.connamespace WHERE n.nspname = current_schema() UNION ALL SELECT "
                     "indexname || ' ' || indexdef FROM pg_indexes WHERE schemaname = "
                     "current_schema()")
               : QStringLiteral("SELECT type || ' ' || name || ' ' || COALESCE(sql, '') FROM sqlite_master"));
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    out.sort();
    return out;
}

QString sourceName(const test::TestDb& t) {
    return t.backend() == Backend::SQLite ? t.settings().sqliteFile : t.settings().databaseName;
}

// Backs the test's database up into `file`; the backup's bytes (none when it failed).
QByteArray backUpBytes(const test::TestDb& t, const QString& file) {
    if (!test::backUp(t, file))
        return {};
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Rows of several kinds: a logo of every byte value, Devanagari text, nulls.
void addRows(Db& d) {
    QByteArray logo;
    for (int i = 0; i < 1000; ++i)
        logo.append(char(i % 256));
    SqlQuery ins(d, QStringLiteral(
                        "INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_NAME, FIRM_NAME, "
                        "FIRM_ADDRESS1, GROUP_ID, PHOTO1, PHOTO_LEN1) VALUES (2, :u, :f, :a, NULL, :p, :l)"));
    ins.bind(QStringLiteral(":u"), QStringLiteral("CBSE"))
        .bind(QStringLiteral(":f"), QStringLiteral("विद्या भवन 'O''Brien'"))
        .bind(QStringLiteral(":a"), QStringLiteral("line 1\nline 2"))
        .bindBlob(QStringLiteral(":p"), logo)
        .bind(QStringLiteral(":l"), int(logo.size()))
        .exec();
    SqlQuery::run(
        d, QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, CENTER_PHONE, "
                          "CENTER_CODE_NUM) VALUES (2, 'NORTH', ' 02 ', NULL, 2)"));
}

// One value at an extreme of its column's kind, in a row of its own (the
// key `key` of the table's key column): how each backend is given it (an SQL
// expression, or a bound value where the expression is empty), and either
// nothing (it comes back exactly) or the words the backup refuses it with.
struct Extreme {
    const char* label;
    const char* table;
    const char* column;
    int key;
    QVariant bound;           // the value, bound as a parameter
    QString sqlite, postgres; // or an SQL expression per backend ("-": not kept there)
    QString refused;          // empty: comes back exactly
};

QString keyColumn(const QString& table) {
    if (table == QLatin1String("USER_MASTER"))
        return QStringLiteral("USER_ID");
    if (table == QLatin1String("HOSTEL_MASTER"))
        return QStringLiteral("HOSTEL_ID");
    if (table == QLatin1String("COURSE_MASTER"))
        return QStringLiteral("COURSE_ID");
    return QStringLiteral("UNIVERSITY_ID");
}

// Puts the extreme's row into the database; false where its backend cannot hold it.
bool putExtreme(Db& d, const Extreme& e) {
    const QString expression = d.dialect().isPostgres() ? e.postgres : e.sqlite;
    if (expression == QLatin1String("-"))
        return false;
    const QString table = QLatin1String(e.table), column = QLatin1String(e.column);
    const bool user = table == QLatin1String("USER_MASTER");
    SqlQuery ins(d, QStringLiteral("INSERT INTO %1 (%2, %3%4) VALUES (:k, %5%6)")
                        .arg(table, keyColumn(table), column, user ? QStringLiteral(", USERNAME") : QString(),
                             expression.isEmpty() ? QStringLiteral(":v") : expression,
                             user ? QStringLiteral(", 'EXTREME' || :k") : QString()));
    ins.bind(QStringLiteral(":k"), e.key);
    if (expression.isEmpty()) {
        if (e.bound.typeId() == QMetaType::QByteArray)
            ins.bindBlob(QStringLiteral(":v"), e.bound.toByteArray());
        else
            ins.bind(QStringLiteral(":v"), e.bound);
    }
    ins.exec();
    return true;
}

// The extreme's value as its database holds it, exactly: its storage kind
// (SQLite) or its own text (PostgreSQL), and the value with a number's bits.
// `acrossBackends`: the value alone, as both backends give it (a date as its
// ISO text, a whole number whatever its width), for a restore into the other.
QString heldValue(Db& d, const Extreme& e, bool acrossBackends = false) {
    const QString table = QLatin1String(e.table), column = QLatin1String(e.column);
    SqlQuery q(d, QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = :k")
                      .arg(column,
                           d.dialect().isPostgres() ? QStringLiteral("CAST(%1 AS TEXT)").arg(column)
                                                    : QStringLiteral("typeof(%1)").arg(column),
                           table, keyColumn(table)));
    q.bind(QStringLiteral(":k"), e.key).exec();
    if (!q.next())
        return QStringLiteral("<no row>");
    const QVariant v = q.value(0);
    QString shown;
    if (v.isNull())
        shown = QStringLiteral("<null>");
    else if (v.typeId() == QMetaType::Double) {
        const double x = v.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        shown = QStringLiteral("double %1").arg(bits, 16, 16, QLatin1Char('0'));
    } else if (v.typeId() == QMetaType::QByteArray)
        shown = QStringLiteral("bytes %1 %2")
                    .arg(v.toByteArray().size())
                    .arg(QString::fromLatin1(
                        QCryptographicHash::hash(v.toByteArray(), QCryptographicHash::Sha256).toHex()));
    else if (acrossBackends && v.typeId() == QMetaType::QDate)
        shown = QStringLiteral("text %1").arg(v.toDate().toString(Qt::ISODate));
    else if (acrossBackends)
        shown = QStringLiteral("%1 %2").arg(v.typeId() == QMetaType::QString ? QStringLiteral("text")
                                                                             : QStringLiteral("whole"),
                                            v.toString());
    else
        shown = QStringLiteral("%1 %2").arg(QString::fromLatin1(v.metaType().name()), v.toString());
    if (acrossBackends)
        return shown;
    return shown + QStringLiteral(" / ") +
           (q.value(1).isNull() ? QStringLiteral("<null>") : q.value(1).toString().left(200));
}

QList<Extreme> extremes() {
    const auto i64max = std::numeric_limits<qint64>::max(), i64min = std::numeric_limits<qint64>::min();
    const double inf = std::numeric_limits<double>::infinity();
    QByteArray large(6 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7919) >> 3);
    QString longText;
    for (int i = 0; i < 20000; ++i)
        longText += QStringLiteral("विद्या %1 ").arg(i);
    // Fifty characters, two of them beyond the 16-bit plane: the most a VARCHAR(50) takes.
    const QString fifty = QStringLiteral("😀𝄞") + QString(48, QChar(0x0928));
    const QString none; // bound as given
    const QString row = QStringLiteral(" (the row with %1 %2)");
    const auto userRow = [&](int key) { return row.arg(QStringLiteral("USER_ID")).arg(key); };
    const auto hostelRow = [&](int key) { return row.arg(QStringLiteral("HOSTEL_ID")).arg(key); };
    const auto firmRow = [&](int key) { return row.arg(QStringLiteral("UNIVERSITY_ID")).arg(key); };
    return {
        // Whole numbers: the ends of each width.
        {"smallint largest", "USER_MASTER", "GROUP_CODE", 101, 32767, none, none, {}},
        {"smallint smallest", "USER_MASTER", "GROUP_CODE", 102, -32768, none, none, {}},
        {"integer largest", "USER_MASTER", "CREATED_BY", 103, 2147483647, none, none, {}},
        {"integer smallest", "USER_MASTER", "CREATED_BY", 104, -2147483647 - 1, none, none, {}},
        {"bigint largest",
         "COURSE_MASTER",
         "COURSE_FEE1",
         105,
         QVariant::fromValue<qlonglong>(i64max),
         none,
         none,
         {}},
        {"bigint smallest",
         "COURSE_MASTER",
         "COURSE_FEE1",
         106,
         QVariant::fromValue<qlonglong>(i64min),
         none,
         none,
         {}},
        // Double precision: the ends, the smallest denormal, signed zero and infinities.
        {"double largest",
         "HOSTEL_MASTER",
         "ROOM_NO",
         107,
         std::numeric_limits<double>::max(),
         none,
         none,
         {}},
        {"double smallest normal",
         "HOSTEL_MASTER",
         "ROOM_NO",
         108,
         std::numeric_limits<double>::min(),
         none,
         none,
         {}},
        {"double denormal",
         "HOSTEL_MASTER",
         "ROOM_NO",
         109,
         std::numeric_limits<double>::denorm_min(),
         none,
         none,
         {}},
        {"double negative denormal",
         "HOSTEL_MASTER",
         "ROOM_NO",
         110,
         -4.9406564584124654e-322,
         none,
         none,
         {}},
        {"double of 17 digits", "HOSTEL_MASTER", "ROOM_NO", 111, 0.1 + 0.2, none, none, {}},
        // PostgreSQL keeps the sign of a zero, SQLite keeps every zero as 0:
        // a restore there would not bring it back.
        {"double negative zero",
         "HOSTEL_MASTER",
         "ROOM_NO",
         112,
         {},
         QStringLiteral("-"),
         QStringLiteral("CAST('-0' AS DOUBLE PRECISION)"),
         "the table HOSTEL_MASTER holds a negative zero (-0) in its number column ROOM_NO" + hostelRow(112)},
        {"double infinity", "HOSTEL_MASTER", "ROOM_NO", 113, inf, none, none, {}},
        {"double minus infinity", "HOSTEL_MASTER", "ROOM_NO", 114, -inf, none, none, {}},
        // SQLite keeps no NaN (it stores it as NULL): a restore there could not bring it back.
        {"double NaN",
         "HOSTEL_MASTER",
         "ROOM_NO",
         115,
         {},
         QStringLiteral("-"),
         QStringLiteral("CAST('NaN' AS DOUBLE PRECISION)"),
         "the table HOSTEL_MASTER holds a number that is not a number (NaN) in its number column ROOM_NO" +
             hostelRow(115)},
        // Dates: the first and last days the program keeps, and what lies beyond.
        {"date first", "USER_MASTER", "CREATE_DATE", 120, QDate(1, 1, 1), none, none, {}},
        {"date last", "USER_MASTER", "CREATE_DATE", 121, QDate(9999, 12, 31), none, none, {}},
        {"date infinity", "USER_MASTER", "CREATE_DATE", 122, QStringLiteral("infinity"), none,
         QStringLiteral("CAST('infinity' AS DATE)"),
         QStringLiteral(
             "the table USER_MASTER holds {date} \"infinity\" in its date column CREATE_DATE{beyond}") +
             userRow(122)},
        {"date minus infinity", "USER_MASTER", "ID_VALID_UPTO", 123, QStringLiteral("-infinity"), none,
         QStringLiteral("CAST('-infinity' AS DATE)"),
         QStringLiteral(
             "the table USER_MASTER holds {date} \"-infinity\" in its date column ID_VALID_UPTO{beyond}") +
             userRow(123)},
        {"date past 9999", "USER_MASTER", "CREATE_DATE", 124, QStringLiteral("10000-01-01"), none,
         QStringLiteral("CAST('10000-01-01' AS DATE)"),
         QStringLiteral(
             "the table USER_MASTER holds {date} \"10000-01-01\" in its date column CREATE_DATE{beyond}") +
             userRow(124)},
        {"date BC", "USER_MASTER", "LAST_ACCESS_DATE", 125, QStringLiteral("0044-03-15 BC"), none,
         QStringLiteral("CAST('0044-03-15 BC' AS DATE)"),
         QStringLiteral("the table USER_MASTER holds {date} \"0044-03-15 BC\" in its date column "
                        "LAST_ACCESS_DATE{beyond}") +
             userRow(125)},
        // Text: empty (not absent), long, beyond the 16-bit plane, a column's full width.
        {"text empty", "UNIVERSITY_MASTER", "UNIVERSITY_ADDRESS", 130, QStringLiteral(""), none, none, {}},
        {"text long", "UNIVERSITY_MASTER", "UNIVERSITY_ADDRESS", 131, longText, none, none, {}},
        {"text of a full width", "USER_MASTER", "EMPLOYEE_NAME", 132, fifty, none, none, {}},
        {"text of control characters",
         "UNIVERSITY_MASTER",
         "UNIVERSITY_ADDRESS",
         133,
         QStringLiteral("\t\r\n\x01\x1f\u00a0\u200d\ufeff'\"\\"),
         none,
         none,
         {}},
        // Only SQLite keeps a NUL in a text (a bound text never has one): no restore brings it back.
        {"text with a NUL",
         "UNIVERSITY_MASTER",
         "UNIVERSITY_ADDRESS",
         134,
         {},
         QStringLiteral("CAST(X'610062' AS TEXT)"),
         QStringLiteral("-"),
         "the table UNIVERSITY_MASTER holds a text with a NUL character in its text column "
         "UNIVERSITY_ADDRESS" +
             firmRow(134)},
        // SQLite keeps the bytes it was given as a text, UTF-8 or not; read
        // back, the bad bytes would be replaced.
        {"text not UTF-8",
         "UNIVERSITY_MASTER",
         "UNIVERSITY_ADDRESS",
         135,
         {},
         QStringLiteral("CAST(X'61FF62' AS TEXT)"),
         QStringLiteral("-"),
         "the table UNIVERSITY_MASTER holds a text that is not valid UTF-8 in its text column "
         "UNIVERSITY_ADDRESS" +
             firmRow(135)},
        {"text of a surrogate encoded in UTF-8",
         "UNIVERSITY_MASTER",
         "UNIVERSITY_ADDRESS",
         136,
         {},
         QStringLiteral("CAST(X'EDA080' AS TEXT)"),
         QStringLiteral("-"),
         "the table UNIVERSITY_MASTER holds a text that is not valid UTF-8 in its text column "
         "UNIVERSITY_ADDRESS" +
             firmRow(136)},
        {"text of four-byte UTF-8 set as bytes",
         "UNIVERSITY_MASTER",
         "UNIVERSITY_ADDRESS",
         137,
         {},
         QStringLiteral("CAST(X'F09F9880E0A4A8' AS TEXT)"),
         QStringLiteral("-"),
         {}},
        // Pictures: none of bytes (not absent), every byte value, several megabytes.
        {"bytes empty", "UNIVERSITY_MASTER", "PHOTO1", 140, QByteArray(""), none, none, {}},
        {"bytes every value",
         "UNIVERSITY_MASTER",
         "PHOTO2",
         141,
         [] {
             QByteArray b;
             for (int i = 0; i < 512; ++i)
                 b.append(char(i));
             return b;
         }(),
         none,
         none,
         {}},
        {"bytes large", "USER_MASTER", "PASSWORD", 142, large, none, none, {}},
    };
}

} // namespace

// A backup as the first format wrote it: version 1, its schema files without
// the times they were applied, and no digest at the end.
QByteArray asFirstFormat(const QByteArray& bytes) {
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, files = 0;
    QString producer, written, source;
    in >> magic >> version >> producer >> written >> source >> files;
    QByteArray out;
    QDataStream o(&out, QIODevice::WriteOnly);
    o.setVersion(QDataStream::Qt_6_0);
    o << magic << quint32(1) << producer << written << source << files;
    for (quint32 i = 0; i < files; ++i) {
        QString name, appliedOn;
        QStringList statements;
        in >> name >> statements >> appliedOn;
        o << name << statements;
    }
    const qint64 rest = in.device()->pos();
    return out + bytes.mid(rest, bytes.size() - rest - 32);
}

bool rewrite(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A whole number as a backup holds it: its kind, then 64 bits.
QByteArray wholeNumber(qint64 n) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s << quint8(1) << n;
    return out;
}

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    // A backup of a working database restored as a new one gives the same
    // rows; restored again over it, it replaces it.
    void roundTrip() {
        test::TestDb t;
        addRows(t.db());
        const QMap<QString, QStringList> before = allRows(t.db());
        QVERIFY(before.value(QStringLiteral("UNIVERSITY_MASTER")).size() == 2);

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("live backup.bkf"));
        clsBackup b;
        b.setConnection(t.settings());
        b.setDatabaseName(sourceName(t));
        b.setFileName(file);
        QVERIFY2(b.backup(), qPrintable(b.lastError()));

        Target target(t);
        for (int pass = 0; pass < 2; ++pass) {
            clsBackup r;
            QSignalSpy spy(&r, &clsBackup::percentComplete);
            r.setConnection(t.settings());
            r.setDatabaseName(target.name);
            r.setFileName(file);
            QVERIFY2(r.restore(), qPrintable(r.lastError()));
            QVERIFY(r.lastError().isEmpty());
            QVERIFY(spy.size() >= 2);
            QCOMPARE(spy.first().at(0).toString(), QString());
            QCOMPARE(spy.first().at(1).toInt(), 0);
            QCOMPARE(spy.last().at(1).toInt(), 100);
            for (int i = 1; i < spy.size(); ++i)
                QVERIFY(spy.at(i).at(1).toInt() > spy.at(i - 1).at(1).toInt());
            QVERIFY(target.strayFiles().isEmpty());
            auto restored = target.open();
            const QString differs = restoredDiffers(allRows(*restored), before);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
            QCOMPARE(test::appliedSchemaFiles(*restored), test::appliedSchemaFiles(t.db()));
            // The same database as a start makes: every table, index, trigger
            // and reference alike, the references checked as they were.
            QCOMPARE(catalogue(*restored), catalogue(t.db()));
            if (pass == 0) // the second pass must replace this change
                SqlQuery::run(*restored, QStringLiteral("DELETE FROM CENTER_MASTER"));
        }
    }

    // The installation image holds the compiled-in schema with its seed rows.
    void installationImage() {
        test::TestDb t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("temp.bkf"));
        setup::writeInstallationImage(file);
        Target target(t);
        clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(target.name);
        r.setFileName(file);
        r.setReplaceDatabase(false);
        QVERIFY2(r.restore(), qPrintable(r.lastError()));
        auto restored = target.open();
        QCOMPARE(allRows(*restored), allRows(t.db()));
        QCOMPARE(SqlQuery::scalar(*restored, QStringLiteral("SELECT FIRM_NAME FROM UNIVERSITY_MASTER "
                                                            "WHERE UNIVERSITY_ID = 1"))
                     .toString(),
                 QStringLiteral("NAME OF YOUR ORGANIZATION"));
        // Without "replace" an existing database is refused and left alone.
        SqlQuery::run(*restored, QStringLiteral("DELETE FROM CENTER_MASTER"));
        restored.reset();
        QVERIFY(!r.restore());
        QVERIFY(r.alreadyExists());
        QCOMPARE(
            SqlQuery::scalar(*target.open(), QStringLiteral("SELECT COUNT(*) FROM CENTER_MASTER")).toInt(),
            0);
    }

    // Whatever breaks a restore, no half-made database is left behind.
    void failedRestoreLeavesNothing_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut off") << QStringLiteral("cut");
        QTest::newRow("not a backup") << QStringLiteral("foreign");
        QTest::newRow("flipped row byte") << QStringLiteral("flip");
        QTest::newRow("missing file") << QStringLiteral("missing");
        QTest::newRow("failure after the rows") << QStringLiteral("hook");
    }
    void failedRestoreLeavesNothing() {
        QFETCH(QString, damage);
        test::TestDb t;
        addRows(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("b.bkf"));
        QByteArray bytes = backUpBytes(t, file);
        QVERIFY(!bytes.isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (damage == QLatin1String("cut"))
            bytes.chop(bytes.size() / 3);
        else if (damage == QLatin1String("foreign"))
            bytes = "CREATE TABLE X (A INTEGER);\n";
        else if (damage == QLatin1String("flip"))
            bytes[bytes.size() - 12] = char(0x7f); // a value kind byte of the last rows
        f.resize(0);
        f.write(bytes);
        f.close();
        if (damage == QLatin1String("missing"))
            QFile::remove(file);

        Target target(t);
        clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(target.name);
        r.setFileName(file);
        r.setReplaceDatabase(false);
        if (damage == QLatin1String("hook"))
            r.setAfterLoad([](Db&) { throw DbError(err::RowInsertion, QStringLiteral("no first user")); });
        QVERIFY(!r.restore());
        QVERIFY(!r.lastError().isEmpty());
        QVERIFY(!r.alreadyExists());
        QVERIFY(!target.exists());
        QCOMPARE(target.strayFiles(), QStringList());
        if (damage == QLatin1String("hook"))
            QCOMPARE(r.lastError(), setup::restoreRefusal(file, QStringLiteral("no first user")));
    }

    // A backup whose checksum does not match (one bit flipped anywhere, cut
    // short, bytes added after its end) is refused before anything is
    // touched: restoring it over the working database leaves that database
    // as it was, byte for byte on SQLite, row for row on PostgreSQL.
    void damagedBackupLeavesDatabaseUntouched_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("one bit flipped in a text") << QStringLiteral("flip");
        QTest::newRow("one bit flipped in the digest") << QStringLiteral("flipDigest");
        QTest::newRow("cut short") << QStringLiteral("cut");
        QTest::newRow("trailing bytes") << QStringLiteral("trail");
    }
    void damagedBackupLeavesDatabaseUntouched() {
        QFETCH(QString, damage);
        test::TestDb t;
        addRows(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("b.bkf"));
        QByteArray bytes = backUpBytes(t, file);
        QVERIFY(!bytes.isEmpty());
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        if (damage == QLatin1String("flip")) {
            // "NORTH" is stored as UTF-16 text: flip one bit of its first letter.
            const qsizetype n = bytes.indexOf(QByteArray::fromHex("004e004f005200540048"));
            QVERIFY(n > 0);
            bytes[n + 1] = char(bytes[n + 1] ^ 0x01);
        } else if (damage == QLatin1String("flipDigest")) {
            bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x80);
        } else if (damage == QLatin1String("cut")) {
            bytes.chop(1);
        } else {
            bytes.append('\0');
        }
        f.resize(0);
        f.write(bytes);
        f.close();

        const auto before = allRows(t.db());
        QByteArray fileBefore;
        if (t.backend() == Backend::SQLite) {
            t.db().exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            QFile db(sourceName(t));
            QVERIFY(db.open(QIODevice::ReadOnly));
            fileBefore = db.readAll();
        }
        clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(sourceName(t));
        r.setFileName(file);
        r.setReplaceDatabase(true);
        QVERIFY(!r.restore());
        QCOMPARE(r.lastError(),
                 setup::restoreRefusal(file, QStringLiteral("it is damaged or cut off (its checksum does not "
                                                            "match)")));
        if (t.backend() == Backend::SQLite) {
            QFile db(sourceName(t));
            QVERIFY(db.open(QIODevice::ReadOnly));
            QCOMPARE(db.readAll(), fileBefore);
            QCOMPARE(QDir(t.dataDir()).entryList({QStringLiteral("*restoring*")}, QDir::Files | QDir::Hidden),
                     QStringList());
        }
        QCOMPARE(allRows(t.db()), before);
    }

    // A backup labelled with the first format carries no checksum: the user
    // is told so and asked; answered No, nothing is restored and the database
    // is untouched; answered Yes, it is restored.
    void oldBackupWithoutChecksumIsRestoredOnlyWhenWanted() {
        test::TestDb t;
        addRows(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.bkf"));
        const QByteArray bytes = backUpBytes(t, file);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(rewrite(file, asFirstFormat(bytes)));

        const auto before = allRows(t.db());
        Target target(t);
        for (const auto answer : {MessageService::Answer::No, MessageService::Answer::Yes}) {
            ScriptedMessagesGuard msgs;
            msgs->answers = {answer};
            clsBackup r;
            r.setConnection(t.settings());
            r.setDatabaseName(target.name);
            r.setFileName(file);
            const bool restored = r.restore();
            QCOMPARE(int(msgs->shown.size()), 1);
            QVERIFY(msgs->shown.front().text.contains(QLatin1String("carries no checksum")));
            QCOMPARE(msgs->shown.front().buttons, MessageService::Buttons::YesNo);
            if (answer == MessageService::Answer::No) {
                QVERIFY(!restored);
                QCOMPARE(r.lastError(),
                         setup::restoreRefusal(file, QStringLiteral("it carries no checksum and its restore "
                                                                    "was not confirmed")));
                QVERIFY(!target.exists());
            } else {
                QVERIFY2(restored, qPrintable(r.lastError()));
                const QString differs = restoredDiffers(allRows(*target.open()), before);
                QVERIFY2(differs.isEmpty(), qPrintable(differs));
            }
        }
    }

    // A first-format backup (no checksum) damaged in a number: restored after
    // Yes, the number is past its column's type (INTEGER) and the restore
    // refuses it alike on both backends, although SQLite's integer columns
    // would hold it: the user reads a clear refusal and no database is left
    // behind. The edges of the type themselves are restored.
    void damagedOldBackupIsRefusedWhole_data() {
        QTest::addColumn<qint64>("damaged");
        QTest::addColumn<bool>("refused");
        QTest::newRow("past 32 bits") << qint64(34359743699) << true;
        QTest::newRow("one past the largest") << qint64(2147483648) << true;
        QTest::newRow("one below the smallest") << qint64(-2147483649) << true;
        QTest::newRow("the largest") << qint64(2147483647) << false;
        QTest::newRow("the smallest") << qint64(-2147483648) << false;
    }
    void damagedOldBackupIsRefusedWhole() {
        const QString column = QStringLiteral("CENTER_CODE_NUM");
        QFETCH(qint64, damaged);
        QFETCH(bool, refused);
        test::TestDb t;
        addRows(t.db());
        SqlQuery::run(
            t.db(), QStringLiteral("UPDATE CENTER_MASTER SET %1 = 7654321 WHERE CENTER_ID = 2").arg(column));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("old.bkf"));
        QByteArray bytes = asFirstFormat(backUpBytes(t, file));
        const qsizetype at = bytes.indexOf(wholeNumber(7654321));
        QVERIFY(at > 0);
        bytes.replace(at, 9, wholeNumber(damaged));
        QVERIFY(rewrite(file, bytes));

        Target target(t);
        ScriptedMessagesGuard msgs;
        msgs->answers = {MessageService::Answer::Yes};
        clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(target.name);
        r.setFileName(file);
        const bool restored = r.restore();
        if (!refused) {
            QVERIFY2(restored, qPrintable(r.lastError()));
            QCOMPARE(SqlQuery::scalar(
                         *target.open(),
                         QStringLiteral("SELECT %1 FROM CENTER_MASTER WHERE CENTER_ID = 2").arg(column))
                         .toLongLong(),
                     damaged);
            return;
        }
        QVERIFY(!restored);
        QCOMPARE(r.lastError(), setup::restoreRefusal(
                                    file, QStringLiteral("the table CENTER_MASTER holds the number %1 in its "
                                                         "whole-number column CENTER_CODE_NUM, beyond what "
                                                         "that column can hold (the file may be damaged)")
                                              .arg(damaged)));
        QVERIFY(!target.exists());
        QVERIFY(target.strayFiles().isEmpty());
        if (t.backend() == Backend::PostgreSQL)
            QVERIFY(!SqlQuery::scalar(t.db(),
                                      QStringLiteral("SELECT 1 FROM pg_database WHERE datname LIKE :n"),
                                      {{QStringLiteral(":n"), target.name.left(40) + QStringLiteral("%")}})
                         .isValid());
    }

    // The names are checked after the server is reached; the database name first.
    void nameChecks_data() {
        QTest::addColumn<bool>("database");
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database name") << false << true << QStringLiteral("Database name cannot be empty");
        QTest::newRow("no names") << false << false << QStringLiteral("Database name cannot be empty");
        QTest::newRow("no file name") << true << false << QStringLiteral("File name cannot be empty");
    }
    void nameChecks() {
        QFETCH(bool, database);
        QFETCH(bool, file);
        QFETCH(QString, message);
        test::TestDb t(false);
        for (int op = 0; op < 2; ++op) {
            clsBackup b;
            b.setConnection(t.settings());
            b.setDatabaseName(database ? sourceName(t) : QStringLiteral("  "));
            b.setFileName(file ? QDir(t.dataDir()).filePath(QStringLiteral("x.bkf")) : QString());
            QVERIFY(!(op == 0 ? b.backup() : b.restore()));
            QCOMPARE(b.lastError(), message);
        }
    }

    // What an embedded database takes and no restore takes back (a text in a
    // whole-number or a date column, a number beyond its column, a text
    // longer than its column, a schema time longer than its column) is said
    // when the backup is written, naming the table and the row; the earlier
    // backup file of that name stays as it was. Once corrected, the backup is
    // written and restores.
    void valuesNoRestoreTakesAreSaidAtTheBackup_data() {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QStringList>("said");
        const QString row2 = QStringLiteral(" (the row with CENTER_ID 2)");
        QTest::newRow("text in a whole-number column")
            << QStringList{QStringLiteral(
                   "UPDATE CENTER_MASTER SET CENTER_CODE_NUM = 'abc' WHERE CENTER_ID = 2")}
            << QStringList{"the table CENTER_MASTER holds the text \"abc\" in its whole-number column "
                           "CENTER_CODE_NUM" +
                           row2};
        QTest::newRow("number beyond a whole-number column")
            << QStringList{QStringLiteral(
                   "UPDATE CENTER_MASTER SET CENTER_CODE_NUM = 3000000000 WHERE CENTER_ID = 2")}
            << QStringList{"the table CENTER_MASTER holds the number 3000000000 in its whole-number column "
                           "CENTER_CODE_NUM, beyond what that column can hold" +
                           row2};
        // As a database of an earlier version holds it, without the check of widths.
        QTest::newRow("text longer than its column")
            << QStringList{QStringLiteral("DROP TRIGGER TELVO_WIDTH_U_CENTER_MASTER"),
                           QStringLiteral("UPDATE CENTER_MASTER SET CENTER_NAME = '%1' WHERE CENTER_ID = 2")
                               .arg(QString(256, QLatin1Char('N')))}
            << QStringList{QStringLiteral("the table CENTER_MASTER holds the text \"%1...\" in its column "
                                          "CENTER_NAME, longer than its 255 characters")
                               .arg(QString(40, QLatin1Char('N'))) +
                           row2};
        QTest::newRow("not a date in a date column")
            << QStringList{QStringLiteral(
                   "UPDATE FIN_YEARS SET FIN_DATE_MIN = '17th March' WHERE FIN_YR_ID = 3")}
            << QStringList{
                   QStringLiteral("the table FIN_YEARS holds the text \"17th March\" in its date column "
                                  "FIN_DATE_MIN (the row with FIN_YR_ID 3)")};
        QTest::newRow("schema time longer than its column")
            << QStringList{QStringLiteral("DROP TRIGGER IF EXISTS TELVO_WIDTH_U_TELVO_SCHEMA"),
                           QStringLiteral("UPDATE TELVO_SCHEMA SET APPLIED_ON = '2024-01-01T10:00:00Z edited "
                                          "by hand' WHERE FILE_NAME = '030_setup.sql'")}
            << QStringList{
                   QStringLiteral("the table TELVO_SCHEMA holds the text \"2024-01-01T10:00:00Z edited "
                                  "by hand\" in its column APPLIED_ON, longer than its 30 characters "
                                  "(the row with FILE_NAME 030_setup.sql)")};
        QTest::newRow("two values, both named")
            << QStringList{QStringLiteral(
                               "UPDATE CENTER_MASTER SET CENTER_CODE_NUM = 'abc' WHERE CENTER_ID = 2"),
                           QStringLiteral(
                               "UPDATE CENTER_MASTER SET CENTER_CODE_NUM = '1.5' WHERE CENTER_ID = 1")}
            << QStringList{QStringLiteral("the table CENTER_MASTER holds the number 1.5 in its whole-number "
                                          "column CENTER_CODE_NUM (the row with CENTER_ID 1)"),
                           "the table CENTER_MASTER holds the text \"abc\" in its whole-number column "
                           "CENTER_CODE_NUM" +
                               row2};
    }
    void valuesNoRestoreTakesAreSaidAtTheBackup() {
        QFETCH(QStringList, statements);
        QFETCH(QStringList, said);
        test::TestDb t;
        if (t.backend() != Backend::SQLite)
            QSKIP("PostgreSQL keeps no such value: each is refused when it is written");
        addRows(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(rewrite(file, test::earlierBackupBytes("the last backup")));
        const QMap<QString, QStringList> rowsBefore = allRows(t.db());
        for (const QString& st : statements)
            SqlQuery::run(t.db(), st);

        clsBackup b;
        b.setConnection(t.settings());
        b.setDatabaseName(t.settings().sqliteFile);
        b.setFileName(file);
        QVERIFY(!b.backup());
        QString expected =
            QStringLiteral("The backup file %1 was not written: the database holds %2 that no "
                           "restore would take back:")
                .arg(file, said.size() == 1 ? QStringLiteral("a value") : QStringLiteral("values"));
        for (const QString& line : said)
            expected += QStringLiteral("\n- ") + line;
        expected += QStringLiteral("\nCorrect them and back up again; an earlier backup file of that name is "
                                   "left as it was.");
        QCOMPARE(b.lastError(), expected);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), test::earlierBackupBytes("the last backup"));
        f.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"school.bkf"});

        // Corrected, the same database backs up and restores whole.
        SqlQuery::run(t.db(),
                      QStringLiteral("UPDATE CENTER_MASTER SET CENTER_CODE_NUM = CENTER_ID, CENTER_NAME "
                                     "= CASE CENTER_ID WHEN 1 THEN 'MAIN CENTER' ELSE 'NORTH' END WHERE "
                                     "CENTER_ID IN (1, 2)"));
        SqlQuery::run(t.db(),
                      QStringLiteral("UPDATE FIN_YEARS SET FIN_DATE_MIN = '2002-07-01' WHERE FIN_YR_ID = 3"));
        SqlQuery::run(t.db(),
                      QStringLiteral("UPDATE TELVO_SCHEMA SET APPLIED_ON = '2024-01-01T10:00:00Z' WHERE "
                                     "FILE_NAME = '030_setup.sql'"));
        QVERIFY2(b.backup(), qPrintable(b.lastError()));
        Target target(t);
        QString error;
        QVERIFY2(test::restore(t.settings(), target, file, &error), qPrintable(error));
        const QString differs = restoredDiffers(allRows(*target.open()), rowsBefore);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // The extremes of every kind of column the schema declares go through a
    // backup and its restore: each comes back exactly, or the backup is
    // refused in words that name its table, column and row.
    void extremesComeBackOrAreRefused() {
        test::TestDb t;
        const QList<Extreme> all = extremes();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("extremes.bkf"));
        QMap<QString, QString> held, across; // label -> the value as the source holds it
        for (const Extreme& e : all) {
            if (!e.refused.isEmpty() || !putExtreme(t.db(), e))
                continue;
            held.insert(QLatin1String(e.label), heldValue(t.db(), e));
            across.insert(QLatin1String(e.label), heldValue(t.db(), e, true));
        }
        QStringList faults;
        if (!test::backUp(t, file)) {
            faults << QStringLiteral("the backup of values it can bring back was refused");
        } else {
            Target target(t);
            QString error;
            QVERIFY2(test::restore(t.settings(), target, file, &error), qPrintable(error));
            auto restored = target.open();
            for (const Extreme& e : all)
                if (const QString was = held.value(QLatin1String(e.label)); !was.isEmpty())
                    if (const QString now = heldValue(*restored, e); now != was)
                        faults
                            << QStringLiteral("%1: %2 came back as %3").arg(QLatin1String(e.label), was, now);
            // The backup of a server's database restored into an embedded one.
            if (t.backend() == Backend::PostgreSQL) {
                ConnectionSettings lite;
                lite.sqliteFile = dir.filePath(QStringLiteral("extremes.db"));
                clsBackup r;
                r.setConnection(lite);
                r.setDatabaseName(lite.sqliteFile);
                r.setFileName(file);
                QVERIFY2(r.restore(), qPrintable(r.lastError()));
                Db embedded;
                embedded.open(lite);
                for (const Extreme& e : all)
                    if (const QString was = across.value(QLatin1String(e.label)); !was.isEmpty())
                        if (const QString now = heldValue(embedded, e, true); now != was)
                            faults << QStringLiteral("%1: %2 came back into SQLite as %3")
                                          .arg(QLatin1String(e.label), was, now);
            }
        }
        for (const Extreme& e : all) {
            if (e.refused.isEmpty() || !putExtreme(t.db(), e))
                continue;
            clsBackup b;
            b.setConnection(t.settings());
            b.setDatabaseName(sourceName(t));
            b.setFileName(file);
            // SQLite keeps a date as its text.
            const bool sqlite = t.backend() == Backend::SQLite;
            const QString said =
                QString(e.refused)
                    .replace(QLatin1String("{date}"),
                             sqlite ? QLatin1String("the text") : QLatin1String("the date"))
                    .replace(
                        QLatin1String("{beyond}"),
                        sqlite ? QString()
                               : QStringLiteral(", outside the years 1 to 9999 that a restore brings back"));
            if (b.backup())
                faults << QStringLiteral("%1: written").arg(QLatin1String(e.label));
            else if (!b.lastError().contains(QStringLiteral("\n- ") + said + QLatin1Char('\n')))
                faults << QStringLiteral("%1: %2").arg(QLatin1String(e.label), b.lastError());
            SqlQuery::run(t.db(), QStringLiteral("DELETE FROM %1 WHERE %2 = %3")
                                      .arg(QLatin1String(e.table), keyColumn(QLatin1String(e.table)))
                                      .arg(e.key));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void unreachableServer() {
        if (!test::TestDb::usePostgres())
            QSKIP("an embedded database has no server");
        ConnectionSettings s = test::TestDb::postgresAdmin();
        s.port = 1;
        clsBackup b;
        b.setConnection(s);
        b.setDatabaseName(QString()); // the server is tried before the names
        QVERIFY(!b.restore());
        QVERIFY(!b.lastError().isEmpty());
        QVERIFY(b.lastError() != QStringLiteral("Database name cannot be empty"));
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
