// A backup of any size is read back whole and restored, and a backup whose
// file does not read back is never said to be written: the digest at the end
// is read through the checked reading wherever the file ends against the
// reader's read-ahead, and the backup reads its file back through the
// restore's own reader before it takes the place of an earlier one.
#include "BackupTarget.h"
#include "fixtures/TestDb.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupBytes.h"
#include "setup/BackupFile.h"
#include "setup/BackupFormat.h"
#include "setup/clsBackup.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace telvo;
using setup::clsBackup;

namespace {

constexpr qint64 kReadAhead = 16384;

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The one picture of the setup row, as big as asked: what grows the backup
// one byte at a time.
void setPicture(db::Db& d, qsizetype bytes) {
    db::SqlQuery::run(d, QStringLiteral("UPDATE SETUP SET PHOTO1 = :p WHERE SETUP_ID = 1"),
                      {{QStringLiteral(":p"), QByteArray(bytes, 'x')}});
}

qint64 backUp(db::Db& d, const QString& path) {
    setup::dumpDatabase(d, path);
    return QFileInfo(path).size();
}

// A small database to back up, in memory: the tables of the first schema
// file alone, recorded as applied, with its setup row.
void openShell(db::Db& mem) {
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    s.sqliteFile = QStringLiteral(":memory:");
    mem.open(s);
    const QString file = QStringLiteral("010_shell.sql");
    for (const QString& statement : setup::compiledSchemaFile(file).statements)
        if (const QString st = mem.dialect().schemaStatement(statement);
            !st.isEmpty() && !db::SchemaRunner::isAddedReference(st) &&
            !db::SchemaRunner::isDroppedReference(st))
            mem.exec(st);
    mem.exec(QStringLiteral(
        "CREATE TABLE TELVO_SCHEMA (FILE_NAME VARCHAR(200) PRIMARY KEY, APPLIED_ON VARCHAR(30))"));
    db::SqlQuery::run(mem,
                      QStringLiteral("INSERT INTO TELVO_SCHEMA (FILE_NAME, APPLIED_ON) VALUES (:f, NULL)"),
                      {{QStringLiteral(":f"), file}});
    mem.exec(QStringLiteral("INSERT INTO SETUP (SETUP_ID) VALUES (1)"));
}

// An empty database of the test's backend to load backups into.
std::unique_ptr<db::Db> scratchTarget(const test::Target& target) {
    if (target.settings.backend == db::Backend::PostgreSQL) {
        db::Db admin;
        admin.open(test::TestDb::postgresAdmin());
        admin.exec(QStringLiteral("CREATE DATABASE %1").arg(target.name));
    }
    auto d = target.open();
    if (d->dialect().isSqlite())
        d->exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    return d;
}

struct Fault {
    ~Fault() { setup::setBackupWriteFault({}); }
};

} // namespace

class TestBackupSizes : public QObject {
    Q_OBJECT
private slots:
    // Backups of every size from k x 16,384 - 8 to k x 16,384 + 40, for a
    // few k (one where the reader's own block ends too), each written by the
    // backup and loaded by the load every restore uses, into one scratch
    // database whose load is rolled back each time.
    void everySizeAroundTheReadAheadRestores() {
        test::TestDb t;
        db::Db source;
        openShell(source);
        const QString path = QDir(t.dataDir()).filePath(QStringLiteral("sized.bkf"));
        setPicture(source, 0);
        const qint64 bare = backUp(source, path);
        const qint64 first = bare / kReadAhead + 1;
        const qint64 blockEdge = (first + 1 + 15) / 16 * 16; // 16 x 16,384: the reader's block
        const test::Target target(t);
        const std::unique_ptr<db::Db> scratch = scratchTarget(target);
        int loads = 0;
        for (const qint64 k : {first, first + 1, blockEdge}) {
            for (qint64 size = k * kReadAhead - 8; size <= k * kReadAhead + 40; ++size) {
                setPicture(source, qsizetype(size - bare));
                QCOMPARE(backUp(source, path), size);
                scratch->exec(QStringLiteral("BEGIN"));
                try {
                    setup::loadDatabase(*scratch, path);
                } catch (const setup::BackupRefused& e) {
                    scratch->exec(QStringLiteral("ROLLBACK"));
                    QFAIL(qPrintable(
                        QStringLiteral("a backup of %1 bytes was refused: %2").arg(size).arg(e.reason())));
                }
                const QByteArray back =
                    db::SqlQuery::scalar(*scratch,
                                         QStringLiteral("SELECT PHOTO1 FROM SETUP WHERE SETUP_ID = 1"))
                        .toByteArray();
                scratch->exec(QStringLiteral("ROLLBACK"));
                QCOMPARE(back.size(), qsizetype(size - bare));
                ++loads;
            }
        }
        QCOMPARE(loads, 3 * 49);
    }

    // The backup's file damaged after it was written (a writer's fault, a
    // disk that lost a byte, a file cut short): the backup is refused in
    // words, the earlier backup of that name stays byte for byte, and no
    // file of the attempt is left beside it.
    void aBackupThatDoesNotReadBackIsRefused_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("a byte flipped in the rows") << 0;
        QTest::newRow("cut short by a byte") << 1;
        QTest::newRow("its digest's last byte flipped") << 2;
        QTest::newRow("a byte added after the end") << 3;
    }
    void aBackupThatDoesNotReadBackIsRefused() {
        QFETCH(int, fault);
        test::TestDb t;
        const QString path = QDir(t.dataDir()).filePath(QStringLiteral("school.bkf"));
        clsBackup b;
        b.setConnection(t.settings());
        b.setDatabaseName(t.backend() == db::Backend::SQLite ? t.settings().sqliteFile
                                                             : t.settings().databaseName);
        b.setFileName(path);
        QVERIFY2(b.backup(), qPrintable(b.lastError()));
        const QByteArray earlier = fileBytes(path);
        QVERIFY(!earlier.isEmpty());
        const QStringList beside = QDir(t.dataDir()).entryList(QDir::Files | QDir::Hidden);

        Fault undo;
        QString damaged;
        setup::setBackupWriteFault([&](const QString& written) {
            damaged = written;
            QFile f(written);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            switch (fault) {
            case 0:
                bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
                break;
            case 1:
                bytes.chop(1);
                break;
            case 2:
                bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x80);
                break;
            default:
                bytes.append('\0');
            }
            QVERIFY(f.resize(0));
            QVERIFY(f.seek(0));
            QCOMPARE(f.write(bytes), bytes.size());
        });
        // Another row, so the new backup would differ from the earlier one.
        db::SqlQuery::run(QStringLiteral("UPDATE SETUP SET PHOTO_LEN1 = 7 WHERE SETUP_ID = 1"));
        QVERIFY2(!b.backup(), "a backup that does not read back was said to be written");
        QVERIFY(!damaged.isEmpty());
        QVERIFY2(
            b.lastError().startsWith(QStringLiteral("The backup file %1 was not written: what was written "
                                                    "does not read back as a restore reads it (")
                                         .arg(path)),
            qPrintable(b.lastError()));
        QVERIFY2(
            b.lastError().endsWith(QStringLiteral("An earlier backup file of that name is left as it was.")),
            qPrintable(b.lastError()));
        QCOMPARE(fileBytes(path), earlier);
        QCOMPARE(QDir(t.dataDir()).entryList(QDir::Files | QDir::Hidden), beside);
        // Undamaged, the next backup is written over it.
        setup::setBackupWriteFault({});
        QVERIFY2(b.backup(), qPrintable(b.lastError()));
        QVERIFY(fileBytes(path) != earlier);
        QCOMPARE(QDir(t.dataDir()).entryList(QDir::Files | QDir::Hidden), beside);
    }

    // The writer puts every kind of value down byte for byte as QDataStream
    // does, so every reader of the format, earlier versions' included, reads it.
    void valuesAreWrittenAsQDataStreamWritesThem() {
        const QString text = QStringLiteral("विद्या 😀 O'Neil");
        const QStringList list{QStringLiteral("a"), QString(), QStringLiteral(""), text};
        const double reals[] = {0.0,
                                -0.0,
                                1.5,
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::denorm_min()};
        const qint64 wholes[] = {0, -1, std::numeric_limits<qint64>::min(),
                                 std::numeric_limits<qint64>::max()};
        const QDate dates[] = {QDate(1, 1, 1), QDate(2030, 7, 1), QDate(9999, 12, 31), QDate(10000, 1, 1),
                               QDate(-44, 3, 15)};

        QByteArray expected;
        {
            QDataStream out(&expected, QIODevice::WriteOnly);
            out.setVersion(setup::backupformat::kStreamVersion);
            out << quint8(0) << quint8(255) << quint32(0x544C5642);
            for (const qint64 n : wholes)
                out << n;
            for (const double d : reals)
                out << d;
            out << QString() << QStringLiteral("") << text << QString(70000, QChar(0x0905));
            out << QByteArray() << QByteArray("") << QByteArray(300000, '\xff');
            out << list;
            for (const QDate& d : dates)
                out << d.toString(Qt::ISODate);
        }
        QByteArray written;
        setup::backupformat::BackupBytesWriter w([&written](const char* data, qsizetype n) {
            written.append(data, n);
            return true;
        });
        w.u8(0);
        w.u8(255);
        w.u32(0x544C5642);
        for (const qint64 n : wholes)
            w.i64(n);
        for (const double d : reals)
            w.f64(d);
        w.text(QString());
        w.text(QStringLiteral(""));
        w.text(text);
        w.text(QString(70000, QChar(0x0905)));
        w.bytes(QByteArray());
        w.bytes(QByteArray(""));
        w.bytes(QByteArray(300000, '\xff'));
        w.texts(list);
        for (const QDate& d : dates)
            w.isoDate(d);
        const QByteArray digest = w.digest();
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
        QCOMPARE(digest, QCryptographicHash::hash(expected, QCryptographicHash::Sha256));

        // And read back as QDataStream reads them: null stays null, empty stays empty.
        QBuffer buffer(&expected);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        setup::backupformat::BackupBytesReader r(&buffer);
        QCOMPARE(r.u8(), quint8(0));
        QCOMPARE(r.u8(), quint8(255));
        QCOMPARE(r.u32(), quint32(0x544C5642));
        for (const qint64 n : wholes)
            QCOMPARE(r.i64(), n);
        for (const double d : reals) {
            const double back = r.f64();
            QCOMPARE(std::memcmp(&back, &d, sizeof d), 0);
        }
        const QString nullText = r.text(), emptyText = r.text();
        QVERIFY(nullText.isNull());
        QVERIFY(!emptyText.isNull() && emptyText.isEmpty());
        QCOMPARE(r.text(), text);
        QCOMPARE(r.text(), QString(70000, QChar(0x0905)));
        const QByteArray nullBytes = r.bytes(), emptyBytes = r.bytes();
        QVERIFY(nullBytes.isNull());
        QVERIFY(!emptyBytes.isNull() && emptyBytes.isEmpty());
        QCOMPARE(r.bytes(), QByteArray(300000, '\xff'));
        QCOMPARE(r.u32(), quint32(list.size()));
        for (const QString& s : list) {
            const QString back = r.text();
            QCOMPARE(back, s);
            QCOMPARE(back.isNull(), s.isNull());
        }
        for (const QDate& d : dates)
            QCOMPARE(r.text(), d.toString(Qt::ISODate));
        QVERIFY(r.ok());
        QVERIFY(r.atEnd());
        // Past the end: refused, and every read after it yields nothing.
        QCOMPARE(r.u32(), quint32(0));
        QVERIFY(!r.ok());
        QVERIFY(r.text().isNull());
    }

    // A length a text claims that the bytes do not bear out, or an odd one,
    // fails the reader without taking the memory it claims.
    void claimedLengthsAreBorneOut_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("a text of 4 GB claimed") << QByteArray("\xff\xff\xff\xfe"
                                                              "ab",
                                                              6);
        QTest::newRow("a text of an odd length") << QByteArray("\0\0\0\3"
                                                               "abc",
                                                               7);
        QTest::newRow("a text cut short") << QByteArray("\0\0\0\4"
                                                        "ab",
                                                        6);
    }
    void claimedLengthsAreBorneOut() {
        QFETCH(QByteArray, bytes);
        for (const bool skip : {false, true}) {
            QBuffer buffer(&bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            setup::backupformat::BackupBytesReader r(&buffer);
            if (skip)
                r.skipSized(true);
            else
                QVERIFY(r.text().isNull());
            QVERIFY(!r.ok());
        }
    }
};

QTEST_MAIN(TestBackupSizes)
#include "tst_backupsizes.moc"
