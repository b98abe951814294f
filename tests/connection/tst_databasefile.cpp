// The embedded database's file, as the data folder's settings name it: the
// program touches only a regular file of its own. A folder, a device, a
// symbolic link, a journal beside it that is not a regular file, a file that
// is no database, or a database its owner made read-only is refused in
// words, by the connection and by a restore into it, and left exactly as it
// was: its mode, its content, and what a link points at.
#include "fixtures/PathLook.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace telvo;

namespace {

using test::look;
using test::writeFile;
using Seen = test::PathSeen;

using test::sqliteAt;

// A small database of the program's kind, with a row of its own.
void makeDatabase(const QString& path) {
    db::Db d;
    d.open(sqliteAt(path));
    d.exec(QStringLiteral("CREATE TABLE CITY (ID INTEGER PRIMARY KEY, NAME VARCHAR(20))"));
    d.exec(QStringLiteral("INSERT INTO CITY VALUES (1, 'PUNE')"));
    d.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
}

} // namespace

class TestDatabaseFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_backup;

private slots:
    void initTestCase() {
        setDataDir(m_dir.filePath(QStringLiteral("data")));
        QVERIFY(ensureDataDir());
        m_backup = m_dir.filePath(QStringLiteral("school.bkf"));
        setup::writeInstallationImage(m_backup);
    }

    void refusedAndLeftAsItWas_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::addColumn<qint32>("number");
        QTest::newRow("folder") << "folder"
                                << "the database file %1 is a folder, not a database file"
                                << db::kGenericDbError;
        QTest::newRow("symbolic link to a database")
            << "link"
            << "the database file %1 is a symbolic link, not a database file" << db::kGenericDbError;
        QTest::newRow("symbolic link to a system file")
            << "link to a system file"
            << "the database file %1 is a symbolic link, not a database file" << db::kGenericDbError;
        QTest::newRow("symbolic link pointing nowhere")
            << "dangling link"
            << "the database file %1 is a symbolic link, not a database file" << db::kGenericDbError;
        QTest::newRow("device") << "device"
                                << "the database file %1 is a device, not a database file"
                                << db::kGenericDbError;
        QTest::newRow("read-only database") << "read-only"
                                            << "the database file %1 is read-only" << db::kDbReadOnly;
        QTest::newRow("read-only for its owner alone")
            << "read-only for its owner"
            << "the database file %1 is read-only" << db::kDbReadOnly;
        QTest::newRow("a file that is no database")
            << "no database"
            << "the database file %1 is not a database file of the program" << db::kGenericDbError;
        QTest::newRow("journal that is a symbolic link")
            << "journal link"
            << "%1-wal, where the database file %1 keeps its journal, is a symbolic link"
            << db::kGenericDbError;
        QTest::newRow("journal with another name elsewhere")
            << "journal hard link"
            << "%1-wal, where the database file %1 keeps its journal, is a file with another name elsewhere "
               "(a hard link)"
            << db::kGenericDbError;
        QTest::newRow("database with another name elsewhere")
            << "hard link"
            << "the database file %1 is a file with another name elsewhere (a hard link)"
            << db::kGenericDbError;
    }
    void refusedAndLeftAsItWas() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        QFETCH(qint32, number);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("telvo.db"));
        QString watched = path; // what must stay as it was
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.db"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0750), 0);
            writeFile(path + QStringLiteral("/notes.txt"), "the owner's own", 0640);
        } else if (kind == QLatin1String("link")) {
            makeDatabase(elsewhere);
            QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
            QVERIFY(QFile::link(elsewhere, path));
        } else if (kind == QLatin1String("link to a system file")) {
            writeFile(elsewhere, "root:x:0:0:root:/root:/bin/sh\n", 0644);
            QVERIFY(QFile::link(elsewhere, path));
        } else if (kind == QLatin1String("dangling link")) {
            QVERIFY(QFile::link(elsewhere, path));
        } else if (kind == QLatin1String("device")) {
            path = watched = QStringLiteral("/dev/null");
        } else if (kind == QLatin1String("read-only")) {
            makeDatabase(path);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0444), 0);
        } else if (kind == QLatin1String("read-only for its owner")) {
            makeDatabase(path);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0464), 0);
        } else if (kind == QLatin1String("no database")) {
            writeFile(path, "Dear parents, the school opens on Monday.\n", 0644);
        } else if (kind == QLatin1String("journal link")) {
            makeDatabase(path);
            writeFile(elsewhere, "another file", 0644);
            QVERIFY(QFile::link(elsewhere, path + QStringLiteral("-wal")));
            watched = path + QStringLiteral("-wal");
        } else if (kind == QLatin1String("journal hard link")) {
            makeDatabase(path);
            writeFile(elsewhere, "another file", 0644);
            QCOMPARE(::link(QFile::encodeName(elsewhere).constData(),
                            QFile::encodeName(path + QStringLiteral("-wal")).constData()),
                     0);
            watched = path + QStringLiteral("-wal");
        } else if (kind == QLatin1String("hard link")) {
            makeDatabase(elsewhere);
            QCOMPARE(::chmod(QFile::encodeName(elsewhere).constData(), 0644), 0);
            QCOMPARE(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(path).constData()),
                     0);
        }
        const Seen before = look(watched);
        const Seen databaseBefore = look(path);
        const QString words = said.arg(path);

        // The connection refuses it in words, before anything is touched.
        try {
            db::Db d;
            d.open(sqliteAt(path));
            QFAIL("opened");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), number);
            QString sentence = words;
            sentence[0] = sentence[0].toUpper();
            QVERIFY2(e.description().startsWith(sentence + QStringLiteral(". It was left as it is")),
                     qPrintable(e.description()));
        }
        QVERIFY(look(watched) == before);
        QVERIFY(look(path) == databaseBefore);

        // So does a restore into it, replacing or not.
        for (const bool replace : {false, true}) {
            ScriptedMessagesGuard msgs;
            setup::clsBackup r;
            r.setConnection(sqliteAt(path));
            r.setDatabaseName(path);
            r.setFileName(m_backup);
            r.setReplaceDatabase(replace);
            QVERIFY(!r.restore());
            QCOMPARE(r.lastError(), setup::restoreRefusal(m_backup, words));
            QVERIFY(look(watched) == before);
            QVERIFY(look(path) == databaseBefore);
            QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*restoring*")}, QDir::Files | QDir::Hidden),
                     QStringList());
        }
    }

    // The program's own files are made private as before: a database made
    // new, one left wider by an earlier version, and its journal files.
    void ownFilesAreMadePrivate() {
        QTemporaryDir dir;
        const QString fresh = dir.filePath(QStringLiteral("new.db"));
        {
            db::Db d;
            d.open(sqliteAt(fresh));
            d.exec(QStringLiteral("CREATE TABLE CITY (ID INTEGER PRIMARY KEY)"));
            QCOMPARE(look(fresh).mode & 07777, mode_t(0600));
            QCOMPARE(look(fresh + QStringLiteral("-wal")).mode & 07777, mode_t(0600));
        }
        const QString wider = dir.filePath(QStringLiteral("wider.db"));
        makeDatabase(wider);
        QCOMPARE(::chmod(QFile::encodeName(wider).constData(), 0644), 0);
        db::Db d;
        d.open(sqliteAt(wider));
        QCOMPARE(look(wider).mode & 07777, mode_t(0600));
        QCOMPARE(db::SqlQuery::scalar(d, QStringLiteral("SELECT NAME FROM CITY")).toString(),
                 QStringLiteral("PUNE"));
        // Journal files left open to others beside a database in use: made
        // private by the next connection, which the first one outlives.
        d.exec(QStringLiteral("INSERT INTO CITY VALUES (2, 'NASIK')"));
        for (const char* suffix : {"-wal", "-shm"})
            QCOMPARE(::chmod(QFile::encodeName(wider + QLatin1String(suffix)).constData(), 0644), 0);
        db::Db second;
        second.open(sqliteAt(wider));
        for (const char* suffix : {"-wal", "-shm"})
            QCOMPARE(look(wider + QLatin1String(suffix)).mode & 07777, mode_t(0600));
        QCOMPARE(db::SqlQuery::scalar(second, QStringLiteral("SELECT COUNT(*) FROM CITY")).toInt(), 2);
        d.exec(QStringLiteral("INSERT INTO CITY VALUES (3, 'SATARA')"));
        QCOMPARE(db::SqlQuery::scalar(second, QStringLiteral("SELECT COUNT(*) FROM CITY")).toInt(), 3);
    }

    // The other files the start makes private (telvo.conf, catcherr.txt)
    // are made so only when they are the program's own: a symbolic link of
    // that name leaves what it points at as it was.
    void settingsFilesBehindALinkAreLeftAlone() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(folder));
        setDataDir(folder);
        const QString elsewhere = dir.filePath(QStringLiteral("shared.conf"));
        writeFile(elsewhere, "[General]\nDatabaseBackend=sqlite\n", 0644);
        QVERIFY(QFile::link(elsewhere, dataFile(QStringLiteral("telvo.conf"))));
        writeFile(dataFile(QStringLiteral("catcherr.txt")), "", 0644);
        const Seen before = look(elsewhere);
        makeDataFolderPrivate();
        QVERIFY(look(elsewhere) == before);
        QCOMPARE(look(dataFile(QStringLiteral("catcherr.txt"))).mode & 07777, mode_t(0600));
        setDataDir(m_dir.filePath(QStringLiteral("data")));
    }
};

QTEST_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
