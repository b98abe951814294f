// A restore is a start: backups written by earlier versions of the program
// restore on both backends, into either backend, with every row back as the
// backup holds it, the database brought to today's schema and a new receipt
// saved after it; rows pointing nowhere come back as they were and are
// reported once; a backup that cannot be restored says so in words.
//
// The fixtures in backups/ were written by the program's own history with
// backups/make_fixtures.sh (which builds backups/make_backup.cpp in a
// worktree of each commit, against that version's libraries): the fee
// collection test school with a Devanagari name and five receipts saved by
// that version's receipt writer, backed up by that version's backup writer.
//   keys-before.sqlite.bkf      c77e0de on SQLite: the last version before the
//                               key-series table (TELVO_KEYS) and the declared
//                               references of 225_references.sql onwards
//   keys-before.postgresql.bkf  c77e0de on PostgreSQL (dates as dates)
//   last-version.sqlite.bkf     0b925c5 on SQLite: the version before restores
//                               brought the database to today's schema
#include "BackupTarget.h"
#include "feecollection/CollectionFixture.h"
#include "fees/collection/ReceiptWriter.h"
#include "fixtures/EarlierBackup.h"
#include "fixtures/Snapshot.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/References.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using db::SqlQuery;
using setup::clsBackup;
using test::backUp;
using test::restore;
using test::Target;

namespace {

QString fixture(const QString& name) {
    return qEnvironmentVariable("TELVO_SOURCE_DIR") + QStringLiteral("/tests/setup/backups/") + name;
}

// A value as text, alike whichever backend or backup it comes from: whole
// numbers and reals by their figures, dates in ISO form, bytes in hex.
QString canonical(const QVariant& v) {
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(v.toLongLong());
    default:
        return v.toString();
    }
}

// What a backup file holds, read on its own: the schema files it names, and
// per table its columns and its rows (each row one text, sorted).
struct Held {
    QStringList files;
    QMap<QString, QStringList> columns;
    QMap<QString, QStringList> rows;
};

Held readBackup(const QString& path) {
    Held out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QDataStream in(&f);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, files = 0, tables = 0;
    QString producer, written, source;
    in >> magic >> version >> producer >> written >> source >> files;
    for (quint32 i = 0; i < files; ++i) {
        QString name, appliedOn;
        QStringList statements;
        in >> name >> statements;
        if (version >= 3) // the time each was applied
            in >> appliedOn;
        out.files << name;
    }
    in >> tables;
    for (quint32 t = 0; t < tables; ++t) {
        QString name;
        QStringList columns;
        qint64 rows = 0;
        in >> name >> columns >> rows;
        QStringList texts;
        for (qint64 r = 0; r < rows; ++r) {
            QStringList cells;
            for (int c = 0; c < columns.size(); ++c) {
                quint8 tag = 0;
                in >> tag;
                QVariant v;
                if (tag == 1) {
                    qint64 n = 0;
                    in >> n;
                    v = QVariant::fromValue<qlonglong>(n);
                } else if (tag == 2) {
                    double d = 0;
                    in >> d;
                    v = d;
                } else if (tag == 4) {
                    QByteArray b;
                    in >> b;
                    v = b;
                } else if (tag != 0) {
                    QString s;
                    in >> s;
                    v = s;
                }
                cells << canonical(v);
            }
            texts << cells.join(QLatin1Char('|'));
        }
        texts.sort();
        out.columns.insert(name.toUpper(), columns);
        out.rows.insert(name.toUpper(), texts);
    }
    return out;
}

// The rows of `table` in the restored database, the backup's columns in its order.
QStringList rowsOf(db::Db& d, const QString& table, const QStringList& columns) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('"') + c.toLower() + QLatin1Char('"');
    SqlQuery q(d, QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QStringLiteral(", ")), table));
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < columns.size(); ++i)
            cells << canonical(q.value(i));
        out << cells.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// What differs between the rows a backup holds and the restored database
// (empty when nothing): every table alike, but the key marks, which a
// restore may only raise, the record of the schema files applied, and the
// mark of the last restore, which every restore gives anew.
QString differences(db::Db& d, const Held& held) {
    QStringList out;
    for (auto it = held.rows.begin(); it != held.rows.end(); ++it) {
        if (it.key() == QLatin1String("TELVO_SCHEMA") || it.key() == QLatin1String("TELVO_RESTORES"))
            continue;
        const QStringList now = rowsOf(d, it.key(), held.columns.value(it.key()));
        if (it.key() == QLatin1String("TELVO_KEYS")) {
            for (const QString& was : it.value()) {
                const QString series = was.section(QLatin1Char('|'), 0, 0);
                const auto mark = std::find_if(now.begin(), now.end(), [&](const QString& r) {
                    return r.section(QLatin1Char('|'), 0, 0) == series;
                });
                if (mark == now.end() || mark->section(QLatin1Char('|'), 1).toLongLong() <
                                             was.section(QLatin1Char('|'), 1).toLongLong())
                    out << QStringLiteral("the key series %1 went down or away").arg(series);
            }
            continue;
        }
        if (now != it.value())
            out << QStringLiteral("%1: %2 rows held, %3 restored, first differing: %4")
                       .arg(it.key())
                       .arg(it.value().size())
                       .arg(now.size())
                       .arg([&] {
                           for (const QString& r : it.value())
                               if (!now.contains(r))
                                   return r;
                           return QString();
                       }());
    }
    return out.join(QLatin1Char('\n'));
}

// Each schema file applied, with the time it was applied (null when not known).
QMap<QString, QVariant> schemaStamps(db::Db& d) {
    QMap<QString, QVariant> out;
    SqlQuery q(d, QStringLiteral("SELECT FILE_NAME, APPLIED_ON FROM TELVO_SCHEMA"));
    q.exec();
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).isNull() ? QVariant() : q.value(1));
    return out;
}

QString catcherr() {
    QFile f(dataFile(QStringLiteral("catcherr.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
}

// A row naming a vehicle that is not there is refused: the references are
// enforced again after the restore.
bool orphanRefused(db::Db& d) {
    try {
        SqlQuery::run(
            d,
            QStringLiteral("INSERT INTO VEHICLE_SCHEDULE (SCHEDULE_ID, UNIVERSITY_ID, "
                           "SCHEDULE_DATE, VEHICLE_ID, DRIVER_ID) VALUES (9001, 1, :d, 5555, 5555)"),
            {{QStringLiteral(":d"), QDate(2024, 7, 1)}});
    } catch (const db::DbError&) {
        return true;
    }
    return false;
}

// Every table of ours but the record of the schema files applied, the key
// marks (a restore declares them above every key used: they may rise) and
// the mark of the last restore (every restore gives it anew).
QList<test::SnapshotTable> allTables(db::Db& d) {
    QList<test::SnapshotTable> out;
    for (const QString& t : d.handle().tables(QSql::Tables))
        if (t.compare(QStringLiteral("TELVO_SCHEMA"), Qt::CaseInsensitive) != 0 &&
            t.compare(QStringLiteral("TELVO_KEYS"), Qt::CaseInsensitive) != 0 &&
            t.compare(QStringLiteral("TELVO_RESTORES"), Qt::CaseInsensitive) != 0)
            out << test::SnapshotTable{t.toUpper(), {}};
    return out;
}

// The key series whose mark in `now` is below the one in `was`, or missing.
QStringList marksDown(db::Db& was, db::Db& now) {
    QStringList out;
    SqlQuery q(was, QStringLiteral("SELECT SERIES, LAST_KEY FROM TELVO_KEYS"));
    q.exec();
    while (q.next()) {
        const QVariant mark =
            SqlQuery::scalar(now, QStringLiteral("SELECT LAST_KEY FROM TELVO_KEYS WHERE SERIES = :s"),
                             {{QStringLiteral(":s"), q.value(0)}});
        if (!mark.isValid() || mark.toLongLong() < q.value(1).toLongLong())
            out << q.value(0).toString();
    }
    return out;
}

// Every row, nulls and empty texts told apart, bytes in hex.
QStringList exactRows(db::Db& d) {
    QStringList out;
    for (const test::SnapshotTable& t : allTables(d)) {
        SqlQuery q(d, QStringLiteral("SELECT * FROM ") + t.name);
        q.exec();
        while (q.next()) {
            QStringList cells{t.name};
            for (int i = 0; i < q.record().count(); ++i)
                cells << canonical(q.value(i));
            out << cells.join(QLatin1Char('|'));
        }
    }
    out.sort();
    return out;
}

// A backup body with its checksum made again, as a crafted file would carry it.
QByteArray withChecksum(QByteArray body) {
    return body + QCryptographicHash::hash(body, QCryptographicHash::Sha256);
}

// The bytes of the backup `file` before its checksum (empty when unreadable).
QByteArray bodyOf(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().chopped(32) : QByteArray();
}

// The backup `file` written again as `body` and its checksum.
bool writtenWithChecksum(const QString& file, const QByteArray& body) {
    QFile f(file);
    const QByteArray bytes = withChecksum(body);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray tagged(quint8 tag, const QVariant& v) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << tag;
    if (tag == 1)
        s << qint64(v.toLongLong());
    else if (tag == 2)
        s << v.toDouble();
    else if (tag == 4)
        s << v.toByteArray();
    else if (tag != 0)
        s << v.toString();
    return out;
}

} // namespace

class TestRestore : public QObject {
    Q_OBJECT
private slots:
    void earlierVersionsRestore_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hadKeys");
        QTest::addColumn<bool>("over"); // restored over an installation of today's schema
        QTest::newRow("before the key series, written on SQLite")
            << "keys-before.sqlite.bkf" << false << false;
        QTest::newRow("before the key series, written on PostgreSQL")
            << "keys-before.postgresql.bkf" << false << false;
        QTest::newRow("the last version, written on SQLite") << "last-version.sqlite.bkf" << true << false;
        QTest::newRow("before the key series, written on PostgreSQL, over an installation")
            << "keys-before.postgresql.bkf" << false << true;
        QTest::newRow("the last version, written on SQLite, over an installation")
            << "last-version.sqlite.bkf" << true << true;
    }
    // Every row the backup holds comes back as it holds it, the database is
    // at today's schema with its key series declared above every key used,
    // references are enforced, and a receipt saved after it takes the next
    // number and new keys.
    void earlierVersionsRestore() {
        QFETCH(QString, file);
        QFETCH(bool, hadKeys);
        QFETCH(bool, over);
        test::TestDb t(false);
        const Held held = readBackup(fixture(file));
        QVERIFY2(held.rows.value(QStringLiteral("STUDENT_FEES")).size() == 5, qPrintable(fixture(file)));
        QCOMPARE(held.rows.contains(QStringLiteral("TELVO_KEYS")), hadKeys);
        // Every version lacks the schema files that came after it; the one
        // before the key series lacks at least that table's own.
        QVERIFY(held.files.size() <= db::SchemaRunner::files().size());
        if (!hadKeys)
            QVERIFY(held.files.size() < db::SchemaRunner::files().size());

        Target target(t);
        QString error;
        QTemporaryDir dir;
        if (over) {
            const QString installation = dir.filePath(QStringLiteral("installation.bkf"));
            setup::writeInstallationImage(installation);
            QVERIFY2(restore(t.settings(), target, installation, &error), qPrintable(error));
        }
        QVERIFY2(restore(t.settings(), target, fixture(file), &error), qPrintable(error));
        QVERIFY(error.isEmpty());
        auto d = target.open();
        const QString differs = differences(*d, held);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QVERIFY(SqlQuery::scalar(*d, QStringLiteral("SELECT STUDENT_NAME FROM STUDENT_MASTER WHERE "
                                                    "STUDENT_ID = 2"))
                    .toString() == QStringLiteral("रवि कुमार 'O''Neil'"));
        QCOMPARE(test::appliedSchemaFiles(*d), db::SchemaRunner::files());
        // A backup of these versions holds no times the files were applied:
        // not known; the files the restore applied bear its own time.
        const QMap<QString, QVariant> stamps = schemaStamps(*d);
        for (auto it = stamps.begin(); it != stamps.end(); ++it) {
            if (held.files.contains(it.key()))
                QVERIFY2(it.value().isNull(), qPrintable(it.key()));
            else
                QVERIFY2(QDateTime::fromString(it.value().toString(), Qt::ISODate)
                                 .secsTo(QDateTime::currentDateTimeUtc()) < 3600,
                         qPrintable(it.key()));
        }
        const QStringList series = db::KeyAllocator::series(*d);
        for (const QString& k : db::References::keyColumns())
            QVERIFY2(series.contains(k), qPrintable(k));
        QVERIFY(orphanRefused(*d));
        QCOMPARE(db::References::brokenReferences(*d), QStringList());
        d.reset();

        // The program works on it: a new receipt through its receipt writer.
        t.db().open(target.connection());
        test::CollectionFixture::useYear(QStringLiteral("2024-2025"), QDate(2024, 7, 1), QDate(2025, 6, 30));
        session().currentUserId = QStringLiteral("1");
        const qint64 lastId =
            SqlQuery::scalar(QStringLiteral("SELECT MAX(FEES_ID) FROM STUDENT_FEES")).toLongLong();
        const qint64 lastNo =
            SqlQuery::scalar(QStringLiteral("SELECT MAX(FEE_VNO) FROM STUDENT_FEES WHERE UNIVERSITY_ID = 1"))
                .toLongLong();
        const fees::SavedReceipt saved =
            fees::ReceiptWriter().saveNew(test::CollectionFixture::julyReceipt());
        QVERIFY(saved.feesId > lastId);
        QCOMPARE(saved.number, lastNo + 1);
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")).toInt(), 6);
        QVERIFY2(test::CollectionFixture::receiptFaults().isEmpty(),
                 qPrintable(test::CollectionFixture::receiptFaults().join(QLatin1Char('\n'))));
        t.db().close();
    }

    // A database an older version left with rows pointing nowhere in columns
    // with an inline reference (a vehicle, an employee, a slip header deleted
    // while in use) and in references declared later, backed up by today's
    // build: restored, every row is back as it was, each reference with such
    // rows is reported once with how many, references are enforced again, and
    // the restored database backs up and restores alike, into either backend.
    void orphansComeBackAsTheyWere() {
        test::CollectionFixture fx;
        auto run = [](const char* sql) {
            test::TestDb::runWithoutReferences(QString::fromUtf8(sql),
                                               {{QStringLiteral(":d"), QDate(2024, 7, 2)}});
        };
        SqlQuery::run(
            QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, UNIVERSITY_ID) VALUES "
                           "(1, 'RJ14-1', 1)"));
        SqlQuery::run(
            QStringLiteral("INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME) VALUES (1, 'RAMU')"));
        run("INSERT INTO VEHICLE_SCHEDULE (SCHEDULE_ID, UNIVERSITY_ID, SCHEDULE_DATE, VEHICLE_ID, DRIVER_ID) "
            "VALUES (1, 1, :d, 1, 1), (2, 1, :d, 77, 1), (3, 1, :d, 77, 1)");
        run("INSERT INTO VEHICLE_STUDENT (VS_ID, SEM_ID, VEHICLE_ID_IN, VEHICLE_ID_OUT, ASSIGN_DATE) VALUES "
            "(1, 1, 77, 78, :d), (2, 1, 1, 78, :d), (3, 4242, 1, NULL, :d)");
        run("INSERT INTO EMPLOYEE_LIB_REG (STAFF_LIB_REG_ID, SNO, REG_STATUS) VALUES (1, 88, 'Active')");
        run("INSERT INTO GATE_PASS_DETAIL (GP_DETAIL_ID, GATE_PASS_ID, SLIP_NO, ITEM_ID, AMOUNT) VALUES "
            "(1, 99, 7, 3, 12345)");
        const QStringList references{
            QStringLiteral("VEHICLE_SCHEDULE.VEHICLE_ID"),    QStringLiteral("VEHICLE_STUDENT.VEHICLE_ID_IN"),
            QStringLiteral("VEHICLE_STUDENT.VEHICLE_ID_OUT"), QStringLiteral("VEHICLE_STUDENT.SEM_ID"),
            QStringLiteral("EMPLOYEE_LIB_REG.SNO"),           QStringLiteral("GATE_PASS_DETAIL.GATE_PASS_ID"),
            QStringLiteral("GATE_PASS_DETAIL.ITEM_ID")};
        QStringList broken = db::References::brokenReferences(db::Db::main());
        for (const QString& r : references)
            QVERIFY2(broken.contains(r), qPrintable(broken.join(QStringLiteral(", "))));
        const QStringList snapshotBefore = test::snapshot(allTables(db::Db::main()));
        const QStringList rowsBefore = exactRows(db::Db::main());

        QTemporaryDir dir;
        const QString first = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(fx.t, first));
        Target target(fx.t);
        QFile::remove(dataFile(QStringLiteral("catcherr.txt")));
        QString error;
        QVERIFY2(restore(fx.t.settings(), target, first, &error), qPrintable(error));
        const QString log = catcherr();
        for (const char* record : {"VEHICLE_SCHEDULE.VEHICLE_ID: 2 rows have no VEHICLE_MASTER row (77)-",
                                   "VEHICLE_STUDENT.VEHICLE_ID_IN: 1 row has no VEHICLE_MASTER row (77)-",
                                   "VEHICLE_STUDENT.VEHICLE_ID_OUT: 2 rows have no VEHICLE_MASTER row (78)-",
                                   "VEHICLE_STUDENT.SEM_ID: 1 row has no STUDENT_SEM_DETAILS row (4242)-",
                                   "EMPLOYEE_LIB_REG.SNO: 1 row has no EMPLOYEE_MASTER row (88)-",
                                   "GATE_PASS_DETAIL.GATE_PASS_ID: 1 row has no GATE_PASS row (99)-",
                                   "GATE_PASS_DETAIL.ITEM_ID: 1 row has no ITEM_MASTER row (3)-"})
            QVERIFY2(log.count(QLatin1String(record)) == 1, qPrintable(log));
        QVERIFY2(log.count(QLatin1String("Reference check")) == references.size(), qPrintable(log));

        // The log names records: private to its user from its first line.
        QCOMPARE(QFileInfo(dataFile(QStringLiteral("catcherr.txt"))).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                      QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        auto d = target.open();
        QCOMPARE(exactRows(*d), rowsBefore);
        QCOMPARE(marksDown(fx.t.db(), *d), QStringList());
        broken = db::References::brokenReferences(*d);
        for (const QString& r : references)
            QVERIFY2(broken.contains(r), qPrintable(broken.join(QStringLiteral(", "))));
        QVERIFY(orphanRefused(*d));
        if (d->dialect().isPostgres()) {
            // A reference whose rows hold is checked again; one with a row
            // pointing nowhere is NOT VALID, as an upgrade adds it.
            const auto validated = [&d](const char* table, const char* column) {
                return SqlQuery::scalar(
                           *d,
                           QStringLiteral(
                               "SELECT k.convalidated FROM pg_constraint k JOIN pg_attribute a ON "
                               "a.attrelid = k.conrelid AND a.attnum = k.conkey[1] WHERE k.contype "
                               "= 'f' AND k.conrelid = to_regclass(:t) AND a.attname = :c"),
                           {{QStringLiteral(":t"), QString::fromLatin1(table)},
                            {QStringLiteral(":c"), QString::fromLatin1(column)}})
                    .toBool();
            };
            QVERIFY(!validated("vehicle_schedule", "vehicle_id"));
            QVERIFY(validated("vehicle_schedule", "driver_id"));
            QVERIFY(!validated("employee_lib_reg", "sno"));
        }
        d.reset();

        // The restored database, opened as the program opens it, is the same
        // row for row; its own backup restores again.
        fx.t.db().open(target.connection());
        test::expectSame(snapshotBefore, test::snapshot(allTables(db::Db::main())));
        const QString second = dir.filePath(QStringLiteral("again.bkf"));
        QVERIFY(backUp(fx.t, second));
        Target again(fx.t);
        if (fx.t.backend() == db::Backend::SQLite)
            again.name = QDir(fx.t.dataDir()).filePath(QStringLiteral("again.db"));
        QVERIFY2(restore(fx.t.settings(), again, second, &error), qPrintable(error));
        QCOMPARE(exactRows(*again.open()), rowsBefore);
        fx.t.db().close();
        if (fx.t.backend() != db::Backend::PostgreSQL)
            return;

        // Into the other backend and back: PostgreSQL to SQLite to PostgreSQL.
        db::ConnectionSettings lite;
        lite.backend = db::Backend::SQLite;
        lite.sqliteFile = QDir(fx.t.dataDir()).filePath(QStringLiteral("embedded.db"));
        clsBackup toLite;
        toLite.setConnection(lite);
        toLite.setDatabaseName(lite.sqliteFile);
        toLite.setFileName(first);
        QVERIFY2(toLite.restore(), qPrintable(toLite.lastError()));
        {
            db::Db embedded;
            embedded.open(lite);
            QCOMPARE(exactRows(embedded), rowsBefore);
            QVERIFY(orphanRefused(embedded));
        }
        const QString third = dir.filePath(QStringLiteral("embedded.bkf"));
        clsBackup fromLite;
        fromLite.setConnection(lite);
        fromLite.setDatabaseName(lite.sqliteFile);
        fromLite.setFileName(third);
        QVERIFY2(fromLite.backup(), qPrintable(fromLite.lastError()));
        Target back(fx.t);
        QVERIFY2(restore(fx.t.settings(), back, third, &error), qPrintable(error));
        QCOMPARE(exactRows(*back.open()), rowsBefore);
    }

    // A backup that cannot be restored says so as a restore, naming the table
    // and the kind of value, never in the engine's or a save's words; nothing
    // is restored.
    void refusedInWords_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("reason");
        const QByteArray code = tagged(1, 7654321);
        QTest::newRow("text in a whole-number column")
            << code << tagged(3, QStringLiteral("abc"))
            << "the table CENTER_MASTER holds the text \"abc\" in its whole-number column CENTER_CODE_NUM";
        QTest::newRow("fraction in a whole-number column")
            << code << tagged(2, 1.5)
            << "the table CENTER_MASTER holds the number 1.5 in its whole-number column CENTER_CODE_NUM";
        QTest::newRow("picture in a whole-number column")
            << code << tagged(4, QByteArray("\x01\x02", 2))
            << "the table CENTER_MASTER holds a picture or file in its whole-number column CENTER_CODE_NUM";
        const QByteArray date = tagged(3, QStringLiteral("1999-03-17"));
        QTest::newRow("text in a date column")
            << date << tagged(3, QStringLiteral("17th March"))
            << "the table FIN_YEARS holds the text \"17th March\" in its date column FIN_DATE_MIN";
        QTest::newRow("no value where one is needed")
            << tagged(3, QStringLiteral("2000-2001")) << tagged(0, {})
            << "row 1 of the table FIN_YEARS holds a value missing or not allowed";
        QTest::newRow("cut off") << QByteArray() << QByteArray()
                                 << "it is damaged or cut off (its checksum does not match)";
    }
    void refusedInWords() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, reason);
        test::TestDb t;
        SqlQuery::run(QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                     "CENTER_CODE_NUM) VALUES (2, 'NORTH', '02', 7654321)"));
        SqlQuery::run(QStringLiteral("UPDATE FIN_YEARS SET FIN_DATE_MIN = :d WHERE FIN_YR_ID = 1"),
                      {{QStringLiteral(":d"), QDate(1999, 3, 17)}});
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("crafted.bkf"));
        QVERIFY(backUp(t, file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray body = f.readAll();
        f.close();
        if (from.isEmpty()) {
            body.chop(body.size() / 2); // cut off, its checksum with it
        } else {
            body.chop(32);
            // A PostgreSQL backup holds the date as a date.
            if (!body.contains(from) && from == tagged(3, QStringLiteral("1999-03-17")))
                from = tagged(5, QStringLiteral("1999-03-17"));
            const qsizetype at = body.indexOf(from);
            QVERIFY2(at > 0, "the value to change is in the backup");
            body.replace(at, from.size(), to);
            body = withChecksum(body);
        }
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(body);
        f.close();

        Target target(t);
        QString error;
        QVERIFY(!restore(t.settings(), target, file, &error));
        QCOMPARE(error, setup::restoreRefusal(file, reason));
        QCOMPARE(engineWordIn(error), QString());
        QVERIFY(!target.exists());
        QVERIFY(target.strayFiles().isEmpty());
    }

    // The rows go in a batch at a time: a row the database refuses is named
    // as it would be alone, whether it is in the first batch, in a later
    // one or among the last rows, which go in one by one. The backup is
    // crafted so that the row with key 1000 + `changed` repeats the key of
    // an earlier row (rows in key order: the seeded centre first).
    void refusedRowNamedWhereverItsBatch_data() {
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("row");
        QTest::newRow("in the first batch") << 5 << 6;
        QTest::newRow("in a later batch") << 180 << 181;
        QTest::newRow("among the last rows") << 250 << 251;
    }
    void refusedRowNamedWhereverItsBatch() {
        QFETCH(int, changed);
        QFETCH(int, row);
        test::TestDb t;
        {
            db::Transaction tx;
            for (int i = 1; i <= 250; ++i)
                SqlQuery::run(
                    QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME) VALUES (:i, :n)"),
                    {{QStringLiteral(":i"), 1000 + i}, {QStringLiteral(":n"), QStringLiteral("C%1").arg(i)}});
            tx.commit();
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("crafted.bkf"));
        QVERIFY(backUp(t, file));
        QByteArray body = bodyOf(file);
        QVERIFY(!body.isEmpty());
        const QByteArray key = tagged(1, 1000 + changed) + tagged(3, QStringLiteral("C%1").arg(changed));
        const qsizetype at = body.indexOf(key);
        QVERIFY2(at > 0, "the row to change is in the backup");
        QCOMPARE(body.indexOf(key, at + 1), qsizetype(-1));
        body.replace(at, key.size(), tagged(1, 1001) + tagged(3, QStringLiteral("C%1").arg(changed)));
        QVERIFY(writtenWithChecksum(file, body));

        Target target(t);
        QString error;
        QVERIFY(!restore(t.settings(), target, file, &error));
        QCOMPARE(error,
                 setup::restoreRefusal(file, QStringLiteral("row %1 of the table CENTER_MASTER holds the key "
                                                            "or number of an earlier row of that table")
                                                 .arg(row)));
        QVERIFY(!target.exists());
    }

    // An SQLite database of pages of another size than a new one's (an
    // older SQLite made it, or its administrator chose it) is restored over
    // like any other, and keeps its page size.
    void restoredOverADatabaseOfAnotherPageSize_data() {
        QTest::addColumn<int>("pageSize");
        QTest::newRow("1,024 bytes") << 1024;
        QTest::newRow("65,536 bytes") << 65536;
    }
    void restoredOverADatabaseOfAnotherPageSize() {
        QFETCH(int, pageSize);
        test::TestDb t;
        if (t.backend() != db::Backend::SQLite)
            QSKIP("pages are SQLite's");
        SqlQuery::run(QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                     "CENTER_CODE_NUM) VALUES (2, 'NORTH', '02', 7)"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(t, file));
        Target target(t);
        QString error;
        QVERIFY2(restore(t.settings(), target, file, &error), qPrintable(error));
        const auto centre = [&target] {
            return SqlQuery::scalar(
                       *target.open(),
                       QStringLiteral("SELECT CENTER_NAME FROM CENTER_MASTER WHERE CENTER_ID = 2"))
                .toString();
        };
        const auto pages = [&target] {
            return SqlQuery::scalar(*target.open(), QStringLiteral("PRAGMA page_size")).toInt();
        };
        {
            auto d = target.open();
            SqlQuery::run(*d, QStringLiteral("UPDATE CENTER_MASTER SET CENTER_NAME = 'CHANGED SINCE' WHERE "
                                             "CENTER_ID = 2"));
            d->exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            d->exec(QStringLiteral("PRAGMA page_size = %1").arg(pageSize));
            d->exec(QStringLiteral("VACUUM"));
        }
        QCOMPARE(pages(), pageSize);
        QVERIFY2(restore(t.settings(), target, file, &error), qPrintable(error));
        QCOMPARE(centre(), QStringLiteral("NORTH"));
        QCOMPARE(pages(), pageSize);
    }

    // The times the schema files were applied come back as the backup holds
    // them (an unknown one stays unknown), not the restore's time; in either
    // backend.
    void schemaStampsComeBackAsTheBackupHoldsThem() {
        test::TestDb t;
        SqlQuery::run(QStringLiteral("UPDATE TELVO_SCHEMA SET APPLIED_ON = '2019-04-01T08:30:00Z'"));
        SqlQuery::run(QStringLiteral("UPDATE TELVO_SCHEMA SET APPLIED_ON = '2021-11-15T16:05:09Z' WHERE "
                                     "FILE_NAME = (SELECT MAX(FILE_NAME) FROM TELVO_SCHEMA)"));
        SqlQuery::run(QStringLiteral("UPDATE TELVO_SCHEMA SET APPLIED_ON = NULL WHERE FILE_NAME = (SELECT "
                                     "MIN(FILE_NAME) FROM TELVO_SCHEMA)"));
        const QMap<QString, QVariant> held = schemaStamps(t.db());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(t, file));
        Target target(t);
        QString error;
        QVERIFY2(restore(t.settings(), target, file, &error), qPrintable(error));
        QCOMPARE(schemaStamps(*target.open()), held);
        if (t.backend() != db::Backend::PostgreSQL)
            return;
        db::ConnectionSettings lite;
        lite.backend = db::Backend::SQLite;
        lite.sqliteFile = QDir(t.dataDir()).filePath(QStringLiteral("embedded.db"));
        clsBackup toLite;
        toLite.setConnection(lite);
        toLite.setDatabaseName(lite.sqliteFile);
        toLite.setFileName(file);
        QVERIFY2(toLite.restore(), qPrintable(toLite.lastError()));
        db::Db embedded;
        embedded.open(lite);
        QCOMPARE(schemaStamps(embedded), held);
    }

    // A value of the backup itself that the restored database cannot keep
    // (the time a schema file was applied, longer than its column) is said
    // as the backup's fault, on either backend, before anything is restored.
    void schemaStampTooLongIsTheBackupsFault() {
        test::TestDb t;
        SqlQuery::run(QStringLiteral("UPDATE TELVO_SCHEMA SET APPLIED_ON = '2019-04-01T08:30:00Z' WHERE "
                                     "FILE_NAME = (SELECT MIN(FILE_NAME) FROM TELVO_SCHEMA)"));
        const QString first =
            SqlQuery::scalar(QStringLiteral("SELECT MIN(FILE_NAME) FROM TELVO_SCHEMA")).toString();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("crafted.bkf"));
        QVERIFY(backUp(t, file));
        QByteArray body = bodyOf(file);
        QVERIFY(!body.isEmpty());
        const auto text = [](const QString& s) {
            QByteArray out;
            QDataStream d(&out, QIODevice::WriteOnly);
            d.setVersion(QDataStream::Qt_6_0);
            d << s;
            return out;
        };
        const QString tooLong = QStringLiteral("2019-04-01T08:30:00Z and then some");
        const qsizetype at = body.indexOf(text(QStringLiteral("2019-04-01T08:30:00Z")));
        QVERIFY2(at > 0, "the stamp is in the backup");
        body.replace(at, text(QStringLiteral("2019-04-01T08:30:00Z")).size(), text(tooLong));
        QVERIFY(writtenWithChecksum(file, body));

        Target target(t);
        QString error;
        QVERIFY(!restore(t.settings(), target, file, &error));
        QCOMPARE(error,
                 setup::restoreRefusal(
                     file, QStringLiteral("it is damaged (the time it gives for the schema file %1, \"%2\", "
                                          "is longer than 30 characters)")
                               .arg(first, tooLong)));
        QVERIFY(!target.exists());
        QVERIFY(target.strayFiles().isEmpty());
    }

    // Backup files hold every record: private to their user, a file replaced
    // included.
    void backupFilesArePrivate() {
        test::TestDb t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(test::earlierBackupBytes("old"));
        }
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther);
        QVERIFY(backUp(t, file));
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QCOMPARE(QFileInfo(file).permissions() & others, QFileDevice::Permissions());
        QVERIFY(QFileInfo(file).size() > 3);
        const QString image = dir.filePath(QStringLiteral("temp.bkf"));
        setup::writeInstallationImage(image);
        QCOMPARE(QFileInfo(image).permissions() & others, QFileDevice::Permissions());
    }
};

QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
