// A restore that fails says whose fault it is: the backup's only when the
// backup holds what cannot be restored (a file cut short, a value of the
// wrong kind), otherwise the database's own condition (its disk full, the
// database read-only, the connection ended during the load), each in the
// restore's words for it. In every case the database restored over is left
// as it was and nothing is left behind: no work file beside it, no database
// being loaded on the server. What a restore ended half-way left is removed
// by the next restore, never a database in use or another database's.
#include "BackupTarget.h"
#include "fixtures/FileSystems.h"
#include "fixtures/PgRole.h"
#include "fixtures/RestoreLeftovers.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <optional>
#include <pwd.h>
#include <sqlite3.h>

using namespace telvo;
using db::SqlQuery;
using setup::clsBackup;
using test::backUp;
using test::restore;
using test::stateOf;
using test::Target;

namespace {

enum class Failure { DiskFull, ReadOnly, ConnectionEnded, CutFile, WrongKind };

bool postgres() {
    return test::TestDb::usePostgres();
}

// Firms 2.. with logos of `bytes` random bytes each: rows that fill a disk
// and take a while to load.
void addLogos(int firms, int bytes) {
    SqlQuery ins(QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_NAME, FIRM_NAME, "
                                "PHOTO1, PHOTO_LEN1) VALUES (:id, 'CBSE', :f, :p, :l)"));
    for (int i = 0; i < firms; ++i) {
        QByteArray logo(bytes, '\0');
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(logo.data()), bytes / 4);
        ins.bind(QStringLiteral(":id"), i + 2)
            .bind(QStringLiteral(":f"), QStringLiteral("FIRM %1").arg(i + 2))
            .bindBlob(QStringLiteral(":p"), logo)
            .bind(QStringLiteral(":l"), bytes)
            .exec();
    }
}

QByteArray tagged(quint8 tag, const QVariant& v) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << tag;
    if (tag == 1)
        s << qint64(v.toLongLong());
    else
        s << v.toString();
    return out;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A copy of the backup `sound` whose CENTER_CODE_NUM 7654321 is a text, its
// checksum made again: a backup a restore refuses half-way through its rows.
bool writeWrongKind(const QString& sound, const QString& file) {
    QByteArray body = readAll(sound);
    body.chop(32);
    const qsizetype at = body.indexOf(tagged(1, 7654321));
    if (at <= 0)
        return false;
    body.replace(at, tagged(1, 7654321).size(), tagged(3, QStringLiteral("abc")));
    body += QCryptographicHash::hash(body, QCryptographicHash::Sha256);
    return writeAll(file, body);
}

// The databases of the server being loaded for `name`, or left by a load.
QStringList restoringDatabases(const QString& name) {
    db::Db admin;
    admin.open(test::TestDb::postgresAdmin());
    QStringList out;
    SqlQuery q(admin, QStringLiteral("SELECT datname FROM pg_database WHERE STRPOS(datname, :p) = 1 "
                                     "ORDER BY datname"));
    q.bind(QStringLiteral(":p"), name.left(40) + QStringLiteral("_restoring_")).exec();
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Ends every session of the server in the databases whose names start with
// `prefix`, as a server restart or an administrator would, and waits until
// they are gone.
void endSessionsIn(db::Db& admin, const QString& prefix) {
    const QVariantMap p{{QStringLiteral(":p"), prefix}};
    SqlQuery::run(admin,
                  QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                 "STRPOS(datname, :p) = 1 AND pid <> pg_backend_pid()"),
                  p);
    QElapsedTimer waited;
    waited.start();
    while (
        SqlQuery::scalar(admin,
                         QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE STRPOS(datname, :p) = "
                                        "1 AND pid <> pg_backend_pid()"),
                         p)
                .toInt() > 0 &&
        waited.elapsed() < 10000)
        QThread::msleep(20);
}

// SQLite where no file system can be mounted: every database opened from now
// on may grow to a few pages only, and says "database or disk is full" past
// them, as on a full disk.
int fewPages(sqlite3* db, const char**, const sqlite3_api_routines*) {
    sqlite3_exec(db, "PRAGMA max_page_count = 64", nullptr, nullptr, nullptr);
    return SQLITE_OK;
}
struct FewPagesForNewDatabases {
    FewPagesForNewDatabases() { sqlite3_auto_extension(reinterpret_cast<void (*)()>(&fewPages)); }
    ~FewPagesForNewDatabases() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&fewPages)); }
};

// A PostgreSQL tablespace of its own on a small file system, and a login
// whose tables go there: a server disk that fills up during the load.
struct FullServerDisk {
    QTemporaryDir dir;
    std::optional<test::SmallFileSystem> fs;
    QString tablespace;
    std::optional<test::PgRole> role;
    QString skipped; // why it could not be made here

    explicit FullServerDisk(qint64 bytes) {
        // The server's user must reach the folder.
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QString path = dir.filePath(QStringLiteral("space"));
        fs.emplace(path, bytes);
        const passwd* pg = ::getpwnam("postgres");
        if (!fs->mounted() || !pg ||
            ::chown(QFile::encodeName(path).constData(), pg->pw_uid, pg->pw_gid) != 0) {
            skipped = QStringLiteral("a small file system for the server needs root");
            return;
        }
        role.emplace(QStringLiteral("CREATEDB"));
        tablespace = role->name + QStringLiteral("_space");
        try {
            role->admin.exec(role->serverFormatted(QStringLiteral("CREATE TABLESPACE %I LOCATION %L"),
                                                   {tablespace, path}));
        } catch (const db::DbError&) {
            tablespace.clear();
            skipped = QStringLiteral("the test server cannot take a tablespace here (not on this machine)");
            return;
        }
        role->admin.exec(QStringLiteral("GRANT CREATE ON TABLESPACE %1 TO %2").arg(tablespace, role->name));
        role->set(QStringLiteral("default_tablespace"), tablespace);
    }
    ~FullServerDisk() {
        if (tablespace.isEmpty())
            return;
        db::Db admin;
        try {
            admin.open(test::TestDb::postgresAdmin());
            for (const QString& d : role->ownedDatabases())
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(d));
            admin.exec(QStringLiteral("DROP OWNED BY %1").arg(role->name));
            admin.exec(QStringLiteral("DROP TABLESPACE IF EXISTS %1").arg(tablespace));
        } catch (...) {
        }
    }
};

} // namespace

class TestRestoreFailures : public QObject {
    Q_OBJECT
private slots:
    // A backup that cannot be written says why: the disk it goes on full or
    // read-only. The backup file written there before stays as it was, and
    // nothing half-written is left beside it.
    void backupFailureSaysItsCause_data() {
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << true << "the disk is full";
        QTest::newRow("read-only disk") << false << "the disk is read-only";
    }
    void backupFailureSaysItsCause() {
        QFETCH(bool, full);
        QFETCH(QString, reason);
        test::TestDb t;
        QTemporaryDir dir;
        test::SmallFileSystem disk(dir.filePath(QStringLiteral("disk")), 1 << 20);
        if (!disk.mounted())
            QSKIP("a small file system needs root");
        const QString file =
            QDir(dir.filePath(QStringLiteral("disk"))).filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(t, file));
        const QByteArray earlier = readAll(file);
        // Logos that no longer fit beside it, or a disk that takes nothing.
        if (full)
            addLogos(3, 512 << 10);
        else
            QVERIFY(disk.makeReadOnly());
        clsBackup b;
        b.setConnection(t.settings());
        b.setDatabaseName(postgres() ? t.settings().databaseName : t.settings().sqliteFile);
        b.setFileName(file);
        QVERIFY(!b.backup());
        QCOMPARE(b.lastError(),
                 QStringLiteral("The backup file %1 cannot be written: %2.").arg(file, reason));
        QCOMPARE(readAll(file), earlier);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("disk"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("school.bkf")});
    }

    // A restore into a folder of a read-only disk that does not exist yet
    // says why the folder cannot be made.
    void restoreFolderOnAReadOnlyDisk() {
        if (postgres())
            QSKIP("a server's database has no folder of the program's");
        ScriptedMessagesGuard msgs;
        test::TestDb t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(t, file));
        test::SmallFileSystem disk(dir.filePath(QStringLiteral("disk")), 1 << 20);
        if (!disk.mounted() || !disk.makeReadOnly())
            QSKIP("a small file system needs root");
        const QString folder = QDir(dir.filePath(QStringLiteral("disk"))).filePath(QStringLiteral("school"));
        clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(QDir(folder).filePath(QStringLiteral("restored.db")));
        r.setFileName(file);
        QVERIFY(!r.restore());
        QCOMPARE(
            r.lastError(),
            setup::restoreRefusal(
                file, QStringLiteral("the folder %1 cannot be created: the disk is read-only").arg(folder)));
    }

    void failureSaysItsCause_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full") << int(Failure::DiskFull) << "the disk of the database is full";
        QTest::newRow("read-only target")
            << int(Failure::ReadOnly) << "the database or its folder is read-only";
        QTest::newRow("connection ended during the load")
            << int(Failure::ConnectionEnded) << "the database server cannot be reached";
        QTest::newRow("cut file") << int(Failure::CutFile)
                                  << "it is damaged or cut off (its checksum does not match)";
        QTest::newRow("wrong value kind")
            << int(Failure::WrongKind)
            << "the table CENTER_MASTER holds the text \"abc\" in its whole-number column CENTER_CODE_NUM";
    }
    void failureSaysItsCause() {
        QFETCH(int, failure);
        QFETCH(QString, reason);
        const auto kind = Failure(failure);
        if (kind == Failure::ConnectionEnded && !postgres())
            QSKIP("an embedded database has no connection to lose");
        ScriptedMessagesGuard msgs;
        test::TestDb t;
        SqlQuery::run(QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                     "CENTER_CODE_NUM) VALUES (2, 'NORTH', '02', 7654321)"));
        // Rows enough to fill the small disk, and to be ended midway.
        if (kind == Failure::DiskFull)
            addLogos(12, 1 << 20);
        else if (kind == Failure::ConnectionEnded)
            addLogos(8, 512 << 10);
        QTemporaryDir dir;
        const QString sound = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(t, sound));
        QString file = sound;
        if (kind == Failure::CutFile || kind == Failure::WrongKind) {
            file = dir.filePath(QStringLiteral("damaged.bkf"));
            if (kind == Failure::CutFile) {
                QByteArray body = readAll(sound);
                body.chop(body.size() / 2);
                QVERIFY(writeAll(file, body));
            } else {
                QVERIFY(writeWrongKind(sound, file));
            }
        }

        // The database restored over: restored once from the sound backup,
        // then changed, so a restore that went through would show.
        Target target(t);
        std::optional<test::ReadOnlyFolder> readOnly;
        std::optional<test::SmallFileSystem> smallDisk;
        if (!postgres() && kind == Failure::ReadOnly) {
            readOnly.emplace(dir.filePath(QStringLiteral("locked")));
            target.name = QDir(readOnly->path()).filePath(QStringLiteral("restored.db"));
        }
        QString error;
        QVERIFY2(restore(t.settings(), target, sound, &error), qPrintable(error));
        {
            auto d = target.open();
            SqlQuery::run(*d, QStringLiteral("UPDATE CENTER_MASTER SET CENTER_NAME = 'CHANGED SINCE' WHERE "
                                             "CENTER_ID = 2"));
        }
        std::optional<FewPagesForNewDatabases> fewPages;
        std::optional<FullServerDisk> serverDisk;
        std::optional<test::PgRole> readOnlyLogin;
        db::ConnectionSettings conn = t.settings();
        if (kind == Failure::DiskFull && !postgres()) {
            // The database on a disk of its own with less room left than a
            // restore takes (its work file beside it), where root may mount one.
            const qint64 size = QFileInfo(target.name).size();
            const QString folder = dir.filePath(QStringLiteral("small"));
            smallDisk.emplace(folder, size + size / 3);
            if (smallDisk->mounted()) {
                const QString moved = QDir(folder).filePath(QStringLiteral("restored.db"));
                QVERIFY(writeAll(moved, readAll(target.name)));
                QFile::remove(target.name);
                target.name = moved;
            } else {
                fewPages.emplace();
            }
        } else if (kind == Failure::DiskFull) {
            serverDisk.emplace(8 << 20);
            if (!serverDisk->skipped.isEmpty())
                QSKIP(qPrintable(serverDisk->skipped));
            conn = serverDisk->role->settings();
            // The database and the program's tables are the login's own, as
            // a restore over them needs.
            db::ConnectionSettings s = test::TestDb::postgresAdmin();
            s.databaseName = target.name;
            db::Db owner;
            owner.open(s);
            owner.exec(
                QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(target.name, serverDisk->role->name));
            owner.exec(
                QStringLiteral("ALTER AGGREGATE sum_paise(bigint) OWNER TO %1").arg(serverDisk->role->name));
            owner.exec(
                QStringLiteral("DO $$ DECLARE t name; BEGIN FOR t IN SELECT tablename FROM pg_tables "
                               "WHERE schemaname = 'public' LOOP EXECUTE format('ALTER TABLE public.%I "
                               "OWNER TO %I', t, '%1'); END LOOP; END $$")
                    .arg(serverDisk->role->name));
        } else if (kind == Failure::ReadOnly && !postgres()) {
            if (!readOnly->makeReadOnly())
                QSKIP("the folder cannot be made read-only for this process");
        } else if (kind == Failure::ReadOnly) {
            // A server that takes no writing (a standby, a read-only login).
            readOnlyLogin.emplace(QStringLiteral("CREATEDB"));
            readOnlyLogin->set(QStringLiteral("default_transaction_read_only"), QStringLiteral("on"));
            conn = readOnlyLogin->settings();
        }
        const QString before = stateOf(target);

        std::function<void(const QString&, int)> progress;
        db::Db admin;
        bool ended = false;
        if (kind == Failure::ConnectionEnded) {
            admin.open(test::TestDb::postgresAdmin());
            progress = [&](const QString& table, int percent) {
                if (ended || table.isEmpty() || percent < 30)
                    return;
                ended = true;
                // The restore's own session, wherever it loads.
                endSessionsIn(admin, target.name);
            };
        }
        QFile::remove(dataFile(QStringLiteral("catcherr.txt")));
        QVERIFY(!restore(conn, target, file, &error, progress));
        QCOMPARE(error, setup::restoreRefusal(file, reason));
        QCOMPARE(engineWordIn(error), QString());
        if (kind == Failure::ConnectionEnded)
            QVERIFY(ended);
        QVERIFY(msgs->shown.empty());
        fewPages.reset();

        // The database restored over is as it was, and nothing is left.
        QCOMPARE(stateOf(target), before);
        QCOMPARE(target.strayFiles(), QStringList());
        if (postgres()) {
            QCOMPARE(restoringDatabases(target.name), QStringList());
            if (serverDisk)
                QCOMPARE(serverDisk->role->ownedDatabases(), QStringList{target.name});
            if (readOnlyLogin)
                QCOMPARE(readOnlyLogin->ownedDatabases(), QStringList());
        }
        // The sound backup still restores over it, where there is room.
        if (smallDisk && smallDisk->mounted())
            return;
        readOnly.reset();
        QVERIFY2(restore(t.settings(), target, sound, &error), qPrintable(error));
        QVERIFY(SqlQuery::scalar(*target.open(),
                                 QStringLiteral("SELECT CENTER_NAME FROM CENTER_MASTER WHERE CENTER_ID = 2"))
                    .toString() == QStringLiteral("NORTH"));
    }

    // A login without the right CREATE on the schema its tables go in,
    // loading a backup into a database an administrator made for it (as the
    // first installation does): told in words the right it lacks, and
    // nothing is made.
    void loginWithoutCreateIsToldTheRight() {
        if (!postgres())
            QSKIP("an embedded database has no rights");
        ScriptedMessagesGuard msgs;
        test::TestDb t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(t, file));
        test::PgRole login;
        const QString name = test::uniqueName("telvo_nocreate");
        login.admin.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        const auto dropped = qScopeGuard(
            [&] { login.admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); });
        login.admin.exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(name, login.name));
        setup::clsBackup r;
        r.setConnection(login.settings());
        r.setDatabaseName(name);
        r.setFileName(file);
        r.setReplaceDatabase(false);
        r.setLoadInPlace(true);
        QVERIFY(!r.restore());
        QCOMPARE(r.lastError(),
                 setup::restoreRefusal(file, QStringLiteral("the database login may not make tables in the "
                                                            "schema public (it needs the right CREATE on the "
                                                            "schema public)")));
        QVERIFY(msgs->shown.empty());
    }

    // A restore ended half-way (the process killed, the server gone before
    // it could drop its work) leaves "<name>_restoring_<n>" on the server:
    // the next restore of that database removes it, but not one a session is
    // in (a restore at work on another workstation), nor one of another
    // database's name, nor one only named so that the program did not make
    // (it stays with its rows); the start removes one no longer in use.
    void abandonedRestoresAreRemoved() {
        if (!postgres())
            QSKIP("the work files of SQLite are tested with the first installation");
        test::TestDb t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(t, file));
        Target target(t);
        Target other(t);
        const QString prefix = target.name.left(40) + QStringLiteral("_restoring_");
        const QString killed = prefix + QStringLiteral("111");
        const QString atWork = prefix + QStringLiteral("222");
        const QString notOurs = prefix + QStringLiteral("x3");
        const QString anothers = other.name.left(40) + QStringLiteral("_restoring_333");
        const QString namedSo = prefix + QStringLiteral("2024");
        db::Db admin;
        admin.open(test::TestDb::postgresAdmin());
        for (const QString& n : {killed, atWork, notOurs, anothers})
            test::makePostgresLeftover(admin, n, true, 0);
        test::makePostgresLeftover(admin, namedSo, false, 3);
        struct Drop {
            db::Db& admin;
            QStringList names;
            ~Drop() {
                for (const QString& n : names)
                    try {
                        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(n));
                    } catch (...) {
                    }
            }
        } drop{admin, {killed, atWork, notOurs, anothers, namedSo}};
        auto session = std::make_unique<db::Db>();
        db::ConnectionSettings s = t.settings();
        s.databaseName = atWork;
        session->open(s);

        QString error;
        QVERIFY2(restore(t.settings(), target, file, &error), qPrintable(error));
        const auto present = [&admin](const QString& n) {
            return SqlQuery::scalar(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                    {{QStringLiteral(":n"), n}})
                .isValid();
        };
        QVERIFY(!present(killed));
        QVERIFY(present(atWork));
        QVERIFY(present(notOurs));
        QVERIFY(present(anothers));
        QVERIFY(present(namedSo));

        // An earlier version's replacing restore left the database it made
        // bearing the work mark, and the one it replaced set aside under
        // "<name>_replaced_<n>" (a whole copy of the school's rows: the
        // administrator's to drop, never the program's).
        const QString setAside = target.name.left(40) + QStringLiteral("_replaced_444");
        test::makePostgresLeftover(admin, setAside, true, 2);
        drop.names << setAside;
        const auto comment = [&admin](const QString& n) {
            return SqlQuery::scalar(
                       admin,
                       QStringLiteral("SELECT COALESCE(shobj_description(oid, 'pg_database'), '') "
                                      "FROM pg_database WHERE datname = :n"),
                       {{QStringLiteral(":n"), n}})
                .toString();
        };
        admin.exec(QStringLiteral("COMMENT ON DATABASE \"%1\" IS '%2'")
                       .arg(target.name, setup::restoreWorkDatabaseMark()));

        // At the start, over the program's own connection, once it is left.
        session.reset();
        auto main = target.open();
        setup::removeAbandonedRestores(*main, target.name);
        QVERIFY(!present(atWork));
        QVERIFY(present(notOurs));
        QVERIFY(present(anothers));
        QCOMPARE(comment(target.name), QString());
        db::ConnectionSettings aside = t.settings();
        aside.databaseName = setAside;
        QCOMPARE(test::leftoverRows(aside), 2);
        db::ConnectionSettings named = t.settings();
        named.databaseName = namedSo;
        QCOMPARE(test::leftoverRows(named), 3);

        // Restored over it again, the one only named so still stays.
        main.reset();
        clsBackup again;
        again.setConnection(t.settings());
        again.setDatabaseName(target.name);
        again.setFileName(file);
        again.setReplaceDatabase(true);
        QVERIFY2(again.restore(), qPrintable(again.lastError()));
        QCOMPARE(test::leftoverRows(named), 3);
        QCOMPARE(test::leftoverRows(aside), 2);
        QCOMPARE(comment(target.name), QString());
    }

    // A restore over a PostgreSQL database that exists replaces the
    // program's tables, in the schema where they are, and nothing else: the
    // database stays the one its administrator made (its identity, owner,
    // comment, settings, grants and extensions), with another program's
    // schema and tables (one of a name of the program's among them) and a
    // table of the administrator's beside the program's. A restore that
    // fails half-way, or finds an object of another schema resting on the
    // program's tables, leaves all of it as it was, the program's old rows
    // with it, and leaves nothing on the server.
    void replacingRestoreKeepsWhatIsNotTheProgramsOwn_data() {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::newRow("replaced") << "replaced" << QString();
        QTest::newRow("a value refused half-way")
            << "value refused"
            << "the table CENTER_MASTER holds the text \"abc\" in its whole-number column CENTER_CODE_NUM";
        QTest::newRow("connection ended half-way") << "connection ended"
                                                   << "the database server cannot be reached";
        QTest::newRow("a reference of another schema's table to the program's tables")
            << "reference"
            << "in the database the table other_app.centre_notes refers to the program's table "
               "public.center_master; a restore empties the program's tables and fills them again, which "
               "would empty or break it, and it is not the program's to change";
    }
    void replacingRestoreKeepsWhatIsNotTheProgramsOwn() {
        if (!postgres())
            QSKIP("an embedded database file holds the program's tables alone");
        QFETCH(QString, outcome);
        QFETCH(QString, reason);
        ScriptedMessagesGuard msgs;
        test::TestDb t;
        SqlQuery::run(QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE, "
                                     "CENTER_CODE_NUM) VALUES (2, 'NORTH', '02', 7654321)"));
        addLogos(6, 256 << 10); // rows enough to be ended midway
        QTemporaryDir dir;
        const QString sound = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(backUp(t, sound));
        QString file = sound;
        if (outcome == QLatin1String("value refused")) {
            file = dir.filePath(QStringLiteral("wrong.bkf"));
            QVERIFY(writeWrongKind(sound, file));
        }
        test::PgRole reader(QStringLiteral("NOCREATEDB"));
        Target target(t);
        QString error;
        QVERIFY2(restore(t.settings(), target, sound, &error), qPrintable(error));

        // The database as its administrator keeps it.
        db::ConnectionSettings asAdmin = test::TestDb::postgresAdmin();
        asAdmin.databaseName = target.name;
        const QString role = reader.name;
        {
            db::Db a;
            a.open(asAdmin);
            for (const QString& st :
                 {QStringLiteral("CREATE SCHEMA other_app"),
                  QStringLiteral("CREATE TABLE other_app.kept (id INTEGER PRIMARY KEY, note TEXT)"),
                  QStringLiteral("INSERT INTO other_app.kept VALUES (1, 'one'), (2, 'two'), (3, 'three')"),
                  QStringLiteral("CREATE TABLE other_app.user_master (id INTEGER)"),
                  QStringLiteral("INSERT INTO other_app.user_master VALUES (7), (8)"),
                  QStringLiteral("CREATE TABLE public.admin_notes (id INTEGER)"),
                  QStringLiteral("INSERT INTO public.admin_notes VALUES (5)"),
                  QStringLiteral("CREATE EXTENSION citext"),
                  QStringLiteral("CREATE TABLE other_app.names (n citext)"),
                  QStringLiteral("ALTER DATABASE %1 SET work_mem = '7MB'").arg(target.name),
                  QStringLiteral("COMMENT ON DATABASE %1 IS 'The school of the hills'").arg(target.name),
                  QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2").arg(target.name, role),
                  QStringLiteral("GRANT USAGE ON SCHEMA other_app TO %1").arg(role),
                  QStringLiteral("GRANT SELECT ON other_app.kept TO %1").arg(role),
                  QStringLiteral("GRANT SELECT ON CENTER_MASTER TO %1").arg(role),
                  QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(target.name, role)})
                a.exec(st);
            if (outcome == QLatin1String("reference"))
                a.exec(QStringLiteral("CREATE TABLE other_app.centre_notes (centre INTEGER REFERENCES "
                                      "public.center_master (center_id), note TEXT)"));
        }
        const auto kept = [&] {
            db::Db a;
            a.open(asAdmin);
            QStringList facts;
            for (const QString& q :
                 {QStringLiteral("SELECT CAST(oid AS TEXT) || ' ' || pg_get_userbyid(datdba) || ' ' || "
                                 "COALESCE(shobj_description(oid, 'pg_database'), '-') FROM pg_database "
                                 "WHERE datname = current_database()"),
                  QStringLiteral("SELECT array_to_string(setconfig, ',') FROM pg_db_role_setting s JOIN "
                                 "pg_database d ON d.oid = s.setdatabase WHERE d.datname = "
                                 "current_database() AND s.setrole = 0"),
                  QStringLiteral("SELECT string_agg(extname, ',' ORDER BY extname) FROM pg_extension"),
                  QStringLiteral("SELECT string_agg(CAST(id AS TEXT) || note, ',' ORDER BY id) FROM "
                                 "other_app.kept"),
                  QStringLiteral("SELECT COUNT(*) FROM other_app.user_master"),
                  QStringLiteral("SELECT COUNT(*) FROM public.admin_notes"),
                  QStringLiteral("SELECT COUNT(*) FROM other_app.names"),
                  QStringLiteral("SELECT has_database_privilege('%1', current_database(), 'CONNECT') AND "
                                 "has_database_privilege('%1', current_database(), 'TEMPORARY') AND "
                                 "has_schema_privilege('%1', 'other_app', 'USAGE') AND "
                                 "has_table_privilege('%1', 'other_app.kept', 'SELECT') AND "
                                 "has_table_privilege('%1', 'public.center_master', 'SELECT')")
                      .arg(role),
                  QStringLiteral(
                      "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                      "c.relnamespace WHERE n.nspname = 'public' AND c.relname = 'center_master'")})
                facts << SqlQuery::scalar(a, q).toString();
            return facts;
        };
        {
            auto d = target.open();
            SqlQuery::run(*d, QStringLiteral("UPDATE CENTER_MASTER SET CENTER_NAME = 'CHANGED SINCE' WHERE "
                                             "CENTER_ID = 2"));
        }
        const QStringList before = kept();
        QCOMPARE(before.value(1), QStringLiteral("work_mem=7MB"));
        const QString stateBefore = stateOf(target);

        db::Db admin;
        admin.open(test::TestDb::postgresAdmin());
        bool ended = false;
        std::function<void(const QString&, int)> progress;
        if (outcome == QLatin1String("connection ended"))
            progress = [&](const QString& table, int percent) {
                if (ended || table.isEmpty() || percent < 30)
                    return;
                ended = true;
                endSessionsIn(admin, target.name);
            };
        const bool restored = restore(t.settings(), target, file, &error, progress);
        QCOMPARE(kept(), before);
        const QString centre =
            SqlQuery::scalar(*target.open(),
                             QStringLiteral("SELECT CENTER_NAME FROM CENTER_MASTER WHERE CENTER_ID = 2"))
                .toString();
        if (outcome == QLatin1String("replaced")) {
            QVERIFY2(restored, qPrintable(error));
            QCOMPARE(centre, QStringLiteral("NORTH"));
        } else {
            QVERIFY(!restored);
            QCOMPARE(error, setup::restoreRefusal(file, reason));
            QCOMPARE(stateOf(target), stateBefore);
            QCOMPARE(centre, QStringLiteral("CHANGED SINCE"));
        }
        QCOMPARE(outcome == QLatin1String("connection ended"), ended);
        QVERIFY(msgs->shown.empty());
        // Nothing beside it on the server: no database being loaded, none set aside.
        QCOMPARE(SqlQuery::scalar(
                     admin,
                     QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE STRPOS(datname, :p) "
                                    "= 1 AND datname <> :n"),
                     {{QStringLiteral(":p"), target.name.left(40)}, {QStringLiteral(":n"), target.name}})
                     .toInt(),
                 0);
    }
};

QTEST_MAIN(TestRestoreFailures)
#include "tst_restorefailures.moc"
