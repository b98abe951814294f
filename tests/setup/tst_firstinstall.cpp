#include "fixtures/RestoreLeftovers.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/Catalogue.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"
#include "setup/FirstInstallation.h"
#include "setup/clsBackup.h"
#include "setup/frmSqlBR.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

using namespace telvo;
using namespace telvo::db;
using setup::frmSqlBR;

namespace {

// A new installation: the data folder of a fresh test, the configured
// database not created yet (a file of the data folder on SQLite, a database
// of the test server on PostgreSQL), the first user's password configured.
struct NewInstallation {
    test::TestDb base{false};
    ScriptedMessagesGuard msgs;
    QString pgName;

    NewInstallation() {
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
        auto& st = settings();
        st.setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        if (test::TestDb::usePostgres()) {
            const ConnectionSettings pg = test::TestDb::postgresAdmin();
            pgName = QStringLiteral("telvo_i_%1_%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(QRandomGenerator::global()->generate() % 100000000u);
            st.setValue(QStringLiteral("DatabaseBackend"), QStringLiteral("postgresql"));
            st.setValue(QStringLiteral("DatabaseName"), pgName);
            st.setValue(QStringLiteral("ServerInstanceName"), QString::number(pg.port));
            st.setValue(QStringLiteral("DatabaseLoginName"), pg.userName);
            st.setValue(QStringLiteral("DatabaseLoginPassword"), pg.password);
            session().databaseServer = pg.host;
        } else {
            st.setValue(QStringLiteral("DatabaseFile"), QStringLiteral("school.db"));
        }
    }
    ~NewInstallation() {
        setEndProgramHandler({});
        if (!pgName.isEmpty()) {
            try {
                Db admin;
                admin.open(test::TestDb::postgresAdmin());
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
            } catch (...) {
            }
        }
    }
    std::unique_ptr<Db> open() const {
        auto d = std::make_unique<Db>();
        d->open(settingsFromInstallation(session().databaseServer));
        return d;
    }
    // Files a restore could leave in the data folder.
    QStringList leftovers() const {
        return QDir(dataDir()).entryList({QStringLiteral("*school*"), QStringLiteral("*restoring*")},
                                         QDir::Files | QDir::Hidden);
    }
    void putBackupFile(const QByteArray& bytes) const {
        QFile f(dataFile(QStringLiteral("temp.bkf")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// An office's database of today's schema, in memory, to write a temp.bkf from.
std::unique_ptr<Db> officeDatabase() {
    auto d = std::make_unique<Db>();
    ConnectionSettings s;
    s.backend = Backend::SQLite;
    s.sqliteFile = QStringLiteral(":memory:");
    d->open(s);
    SchemaRunner(*d).migrate();
    return d;
}

// Runs the window as the program does: shown modally, started by its timer.
bool runWindow(int startDelayMs = 1) {
    frmSqlBR w;
    w.setStartDelay(startDelayMs);
    w.exec();
    return w.succeeded();
}

} // namespace

class TestFirstInstallation : public QObject {
    Q_OBJECT
private slots:
    // The window restores the database by itself, shows the progress, and
    // ends with "All Set..." naming the user with the password masked.
    void restoresANewDatabase() {
        NewInstallation inst;
        QVERIFY(setup::databaseMissing());
        frmSqlBR w;
        w.setStartDelay(1);
        // Further starts keep coming while the restore runs (its progress lets
        // events through), as timer ticks and clicks would.
        QTimer poke;
        poke.setInterval(1);
        connect(&poke, &QTimer::timeout, &w, &frmSqlBR::restoreNow);
        poke.start();
        auto* label10 = w.findChild<QLabel*>(QStringLiteral("Label10"));
        auto* label2 = w.findChild<QLabel*>(QStringLiteral("Label2"));
        QCOMPARE(label10->text(), QStringLiteral("Setting environment variables for first time use."));
        QVERIFY(label2->isHidden());
        w.exec();
        QVERIFY(w.succeeded());
        QCOMPARE(w.restorationsStarted(), 1);
        poke.stop();
        QVERIFY(w.startsRefused() > 0); // turned away while the restore ran
        QCOMPARE(label2->text(), QStringLiteral("100 %"));
        QVERIFY(!label2->isHidden());

        QCOMPARE(int(inst.msgs->shown.size()), 1);
        const auto& box = inst.msgs->shown.front();
        QCOMPARE(box.title, QStringLiteral("All Set..."));
        QCOMPARE(box.text, QStringLiteral("\n\nDefault User : ADMIN \n\nDefault Password : ******** \n\n"));
        QVERIFY(!box.text.contains(QStringLiteral("s3cret")));
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("Label12"))->text().contains(QStringLiteral("s3cret")));
        QVERIFY(!w.findChild<QLabel*>(QStringLiteral("Label12"))->isHidden());
        // The password is in the new database now, and out of telvo.conf on this very start.
        QVERIFY(settings().value(QStringLiteral("DefaultUserPassword")).isEmpty());
        QFile conf(dataFile(QStringLiteral("telvo.conf")));
        QVERIFY(conf.open(QIODevice::ReadOnly));
        QVERIFY(!conf.readAll().contains("s3cret"));

        QVERIFY(!setup::databaseMissing());
        auto d = inst.open();
        QCOMPARE(SqlQuery::scalar(
                     *d, QStringLiteral("SELECT FIRM_NAME FROM UNIVERSITY_MASTER WHERE UNIVERSITY_ID = 1"))
                     .toString(),
                 QStringLiteral("NAME OF YOUR ORGANIZATION"));
        QCOMPARE(SqlQuery::scalar(*d, QStringLiteral("SELECT COUNT(*) FROM SETUP")).toInt(), 1);
        QCOMPARE(SqlQuery::scalar(*d, QStringLiteral("SELECT USERNAME FROM USER_MASTER WHERE USER_ID = 1"))
                     .toString(),
                 QStringLiteral("ADMIN"));
        QCOMPARE(SqlQuery::scalar(*d, QStringLiteral("SELECT COUNT(*) FROM TELVO_SCHEMA")).toInt(),
                 int(SchemaRunner::files().size()));
    }

    // A restore that fails is reported in a plain box, leaves no database,
    // and the next start offers the restoration again, which then succeeds.
    void failedRestoreIsOfferedAgain_data() {
        QTest::addColumn<QByteArray>("backup");
        QTest::newRow("not a backup") << QByteArray("this is no backup");
        QByteArray cut;
        {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("img.bkf"));
            setup::writeInstallationImage(file);
            QFile f(file);
            f.open(QIODevice::ReadOnly);
            cut = f.readAll();
            cut.chop(200);
        }
        QTest::newRow("cut off") << cut;
    }
    void failedRestoreIsOfferedAgain() {
        QFETCH(QByteArray, backup);
        NewInstallation inst;
        inst.putBackupFile(backup);
        QCOMPARE(setup::installationBackupFile(), dataFile(QStringLiteral("temp.bkf")));
        QVERIFY(!runWindow());
        QCOMPARE(int(inst.msgs->shown.size()), 1);
        QVERIFY(!inst.msgs->last()->text.isEmpty());
        QCOMPARE(inst.msgs->last()->title, QString());
        QCOMPARE(inst.msgs->last()->icon, MessageService::Icon::None);
        QVERIFY(setup::databaseMissing());
        QCOMPARE(inst.leftovers(), QStringList());

        // Next start, with the installation's own backup: it works.
        QFile::remove(dataFile(QStringLiteral("temp.bkf")));
        QVERIFY(runWindow());
        QVERIFY(!setup::databaseMissing());
        QCOMPARE(inst.msgs->last()->title, QStringLiteral("All Set..."));
    }

    // The backup of an earlier version (the one before the key-series
    // table, see tst_restore.cpp) as temp.bkf: the window restores it and
    // the database is at today's schema with the backup's receipts.
    void earlierVersionBackupRestoresThroughTheWindow() {
        NewInstallation inst;
        QFile fixture(qEnvironmentVariable("TELVO_SOURCE_DIR") +
                      QStringLiteral("/tests/setup/backups/keys-before.sqlite.bkf"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        inst.putBackupFile(fixture.readAll());
        QVERIFY(runWindow());
        QCOMPARE(inst.msgs->last()->title, QStringLiteral("All Set..."));
        auto d = inst.open();
        QCOMPARE(SqlQuery::scalar(*d, QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")).toInt(), 5);
        QCOMPARE(SqlQuery::scalar(*d, QStringLiteral("SELECT COUNT(*) FROM TELVO_SCHEMA")).toInt(),
                 int(SchemaRunner::files().size()));
        QVERIFY(SqlQuery::scalar(*d, QStringLiteral("SELECT COUNT(*) FROM TELVO_KEYS")).toInt() > 0);
    }

    // The temp.bkf of an office whose administrator added a column to a
    // program's table, backed up after it: the window installs it, the
    // rows without that column (a new installation has none of it).
    void backupWithAnAdministratorsColumnInstalls() {
        NewInstallation inst;
        {
            const std::unique_ptr<Db> made = officeDatabase();
            Db& office = *made;
            SqlQuery::run(office,
                          QStringLiteral("ALTER TABLE AREA_MASTER ADD COLUMN CHECKED boolean NOT NULL "
                                         "DEFAULT false"));
            SqlQuery::run(office,
                          QStringLiteral("INSERT INTO AREA_MASTER (AREA_ID, AREA_NAME, CHECKED) VALUES "
                                         "(7, 'RIVERSIDE', 1)"));
            const setup::BackupWritten written =
                setup::dumpDatabase(office, dataFile(QStringLiteral("temp.bkf")));
            QCOMPARE(written.administrators, QStringList{QStringLiteral("AREA_MASTER.CHECKED")});
        }
        QVERIFY(runWindow());
        QCOMPARE(inst.msgs->last()->title, QStringLiteral("All Set..."));
        // The column left out is named in the window, before its user and password.
        QCOMPARE(int(inst.msgs->shown.size()), 2);
        QCOMPARE(inst.msgs->shown[0].text,
                 QStringLiteral("The backup file %1 holds the columns AREA_MASTER.CHECKED, which the restored "
                                "tables do not have; they were left out.")
                     .arg(dataFile(QStringLiteral("temp.bkf"))));
        auto d = inst.open();
        QCOMPARE(SqlQuery::scalar(*d, QStringLiteral("SELECT AREA_NAME FROM AREA_MASTER WHERE AREA_ID = 7"))
                     .toString(),
                 QStringLiteral("RIVERSIDE"));
        QVERIFY(!Catalogue::columnNames(*d, QStringLiteral("AREA_MASTER"))
                     .contains(QStringLiteral("checked"), Qt::CaseInsensitive));
    }

    // The temp.bkf of an office with its own users: "All Set..." names no
    // default user or password, and the window's default-password words go.
    void officesOwnUsersNameNoDefaultPassword() {
        NewInstallation inst;
        {
            const std::unique_ptr<Db> made = officeDatabase();
            Db& office = *made;
            SqlQuery::run(office, QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, STATUS) VALUES "
                                                 "(1, 'PRINCIPAL', 'Active')"));
            setup::dumpDatabase(office, dataFile(QStringLiteral("temp.bkf")));
        }
        frmSqlBR w;
        w.setStartDelay(1);
        w.exec();
        QVERIFY(w.succeeded());
        QCOMPARE(int(inst.msgs->shown.size()), 1);
        const auto& box = inst.msgs->shown.front();
        QCOMPARE(box.title, QStringLiteral("All Set..."));
        QCOMPARE(box.text, QStringLiteral("\n\nLog in with the office's own user names and passwords. \n\n"));
        QVERIFY(!box.text.contains(QStringLiteral("Password :")));
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("Label12"))->isHidden());
        auto d = inst.open();
        QCOMPARE(SqlQuery::scalar(*d, QStringLiteral("SELECT USERNAME FROM USER_MASTER")).toString(),
                 QStringLiteral("PRINCIPAL"));
    }

    // A crafted temp.bkf (a text in a whole-number column, its checksum made
    // again): the window says in words what is wrong, never the engine's
    // words (the message hook fails the test on those), and restores nothing.
    void craftedBackupIsRefusedInWords() {
        NewInstallation inst;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("img.bkf"));
        setup::writeInstallationImage(file);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray body = f.readAll();
        body.chop(32);
        // The seeded centre (1, 'MAIN CENTER', '1', '', 1): its code number
        // 1, the second whole number 1 of its row, becomes the text "abc".
        QByteArray centre, one, abc;
        {
            QDataStream t(&centre, QIODevice::WriteOnly);
            t << QStringLiteral("CENTER_MASTER");
            QDataStream a(&one, QIODevice::WriteOnly);
            a << quint8(1) << qint64(1);
            QDataStream b(&abc, QIODevice::WriteOnly);
            b << quint8(3) << QStringLiteral("abc");
        }
        const qsizetype table = body.indexOf(centre);
        QVERIFY(table > 0);
        const qsizetype code = body.indexOf(one, body.indexOf(one, table) + 1);
        QVERIFY(code > table);
        body.replace(code, one.size(), abc);
        body += QCryptographicHash::hash(body, QCryptographicHash::Sha256);
        inst.putBackupFile(body);
        QVERIFY(!runWindow());
        QCOMPARE(int(inst.msgs->shown.size()), 1);
        const QString text = inst.msgs->last()->text;
        QVERIFY2(text.startsWith(
                     QStringLiteral("The backup file %1 could not be restored: the table CENTER_MASTER "
                                    "holds the text \"abc\"")
                         .arg(dataFile(QStringLiteral("temp.bkf")))) &&
                     text.endsWith(QLatin1String("; nothing was restored.")),
                 qPrintable(text));
        QVERIFY(setup::databaseMissing());
        QCOMPARE(inst.leftovers(), QStringList());
    }

    // A first start killed half-way leaves its work files; the next start's
    // restore removes them (those of a process still running stay), and
    // restores the database. Files only named like them, not made by the
    // program (a database with rows of its own, a file of something else),
    // stay as they were.
    void killedFirstStartLeavesNothingBehind() {
        if (test::TestDb::usePostgres())
            QSKIP("the work files are those of an embedded database");
        NewInstallation inst;
        const QFileInfo db(settingsFromInstallation(session().databaseServer).sqliteFile);
        const QString dead = QStringLiteral(".%1.restoring-%2-77").arg(db.fileName()).arg(999999999);
        const QString alive =
            QStringLiteral(".%1.restoring-%2-78").arg(db.fileName()).arg(QCoreApplication::applicationPid());
        const QString namedSo = QStringLiteral(".%1.restoring-%2-79").arg(db.fileName()).arg(999999998);
        const QString otherFile = QStringLiteral(".%1.restoring-%2-80").arg(db.fileName()).arg(999999997);
        for (const QString& f : {dead, alive})
            test::makeSqliteLeftover(db.absoluteDir().filePath(f), true, 1);
        test::makeSqliteLeftover(db.absoluteDir().filePath(namedSo), false, 3);
        for (const QString& f : {dead + QStringLiteral("-journal"), otherFile}) {
            QFile file(db.absoluteDir().filePath(f));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("half a database");
        }
        QCOMPARE(setup::restoreInstallation().kind, setup::RestoreOutcome::Kind::Done);
        QStringList stayed{alive, namedSo, otherFile};
        stayed.sort();
        QCOMPARE(db.absoluteDir().entryList({QStringLiteral("*restoring*")}, QDir::Files | QDir::Hidden,
                                            QDir::Name),
                 stayed);
        db::ConnectionSettings s;
        s.sqliteFile = db.absoluteDir().filePath(namedSo);
        QCOMPARE(test::leftoverRows(s), 3);
        for (const QString& f : stayed)
            QFile::remove(db.absoluteDir().filePath(f));
        QVERIFY(!setup::databaseMissing());
    }

    // A database that exists is never restored over: the restoration stops
    // with its message and the start goes on to the log-in with it.
    void existingDatabaseIsLeftAlone() {
        NewInstallation inst;
        QCOMPARE(setup::restoreInstallation().kind, setup::RestoreOutcome::Kind::Done);
        QVERIFY(!setup::databaseMissing());
        QCOMPARE(setup::restoreInstallation().kind, setup::RestoreOutcome::Kind::AlreadyDone);
        frmSqlBR w;
        w.restoreNow();
        QVERIFY(w.succeeded());
        QCOMPARE(inst.msgs->last()->text, QStringLiteral("Data Restoration Process Already Done"));
        QCOMPARE(inst.msgs->last()->title, QStringLiteral("Duplication Error..."));
        auto d = inst.open();
        QCOMPARE(SqlQuery::scalar(*d, QStringLiteral("SELECT COUNT(*) FROM USER_MASTER")).toInt(), 1);
    }

    // A database made beforehand without a table (PostgreSQL: CREATE
    // DATABASE; SQLite: a file without a table) receives the installation
    // where it is, all of it or nothing: a failure anywhere, in the backup's
    // rows or in the first user's making, leaves it empty as it was (the
    // next start offers the installation again), and the window says why.
    void failedInstallationInPlaceLeavesTheDatabaseEmpty_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("a value of the wrong kind in the backup") << "backup";
        QTest::newRow("the first user's password not given") << "password";
    }
    void failedInstallationInPlaceLeavesTheDatabaseEmpty() {
        QFETCH(QString, fault);
        NewInstallation inst;
        const ConnectionSettings s = settingsFromInstallation(session().databaseServer);
        if (test::TestDb::usePostgres()) {
            Db admin;
            admin.open(test::TestDb::postgresAdmin());
            admin.exec(QStringLiteral("CREATE DATABASE %1").arg(inst.pgName));
        } else {
            Db d;
            d.open(s);
            d.exec(QStringLiteral("PRAGMA user_version = 1"));
        }
        QCOMPARE(setup::installationState(), setup::InstallationState::WithoutSchema);
        if (fault == QLatin1String("backup")) {
            QTemporaryDir dir;
            const QString file = dir.filePath(QStringLiteral("img.bkf"));
            setup::writeInstallationImage(file);
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray body = f.readAll();
            body.chop(32);
            QByteArray one, abc;
            QDataStream a(&one, QIODevice::WriteOnly);
            a << quint8(1) << qint64(1);
            QDataStream b(&abc, QIODevice::WriteOnly);
            b << quint8(3) << QStringLiteral("abc");
            QByteArray centre;
            QDataStream c(&centre, QIODevice::WriteOnly);
            c << QStringLiteral("CENTER_MASTER");
            const qsizetype code = body.indexOf(one, body.indexOf(one, body.indexOf(centre)) + 1);
            QVERIFY(code > 0);
            body.replace(code, one.size(), abc);
            body += QCryptographicHash::hash(body, QCryptographicHash::Sha256);
            inst.putBackupFile(body);
        } else {
            settings().setValue(QStringLiteral("DefaultUserPassword"), QString());
            inst.msgs->textAnswers.clear(); // the installer cancels the question
        }
        QVERIFY(!runWindow());
        QVERIFY(!inst.msgs->shown.empty());
        const QString text = inst.msgs->last()->text;
        // The installer's temp.bkf is named by the restore's words; without
        // one the installation says what failed in its own, naming no backup
        // file the installer never made.
        if (fault == QLatin1String("backup")) {
            QVERIFY2(text.endsWith(QLatin1String("; nothing was restored.")), qPrintable(text));
        } else {
            QVERIFY2(text.endsWith(QLatin1String("could not be installed: the first user's password was not "
                                                 "given; nothing was installed.")),
                     qPrintable(text));
            QVERIFY2(!text.contains(QLatin1String(".bkf")), qPrintable(text));
        }
        if (fault == QLatin1String("backup"))
            QVERIFY2(text.contains(QLatin1String("the table CENTER_MASTER holds the text \"abc\"")),
                     qPrintable(text));
        // As it was: there, without a table, and a first installation still.
        QCOMPARE(setup::installationState(), setup::InstallationState::WithoutSchema);
        auto d = inst.open();
        QCOMPARE(d->handle().tables(QSql::Tables), QStringList());
        d.reset();
        QCOMPARE(inst.leftovers().filter(QStringLiteral("restoring")), QStringList());
        // The next start, with the password given: installed in place.
        QFile::remove(dataFile(QStringLiteral("temp.bkf")));
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        QVERIFY(runWindow());
        QCOMPARE(setup::installationState(), setup::InstallationState::Installed);
    }

    // A server that does not answer is not a missing database: nothing is
    // offered, and a restoration started anyway ends with the server's error.
    void serverDownIsNotMissing() {
        if (!test::TestDb::usePostgres())
            QSKIP("an embedded database has no server");
        NewInstallation inst;
        settings().setValue(QStringLiteral("ServerInstanceName"), QStringLiteral("1"));
        QVERIFY(!setup::databaseMissing());
        const setup::RestoreOutcome out = setup::restoreInstallation();
        QCOMPARE(out.kind, setup::RestoreOutcome::Kind::CannotConnect);
        QCOMPARE(out.number, err::CannotConnect);
        frmSqlBR w;
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, w.restoreNow());
        QCOMPARE(inst.msgs->last()->title, QStringLiteral("Error Prompt=%1").arg(err::CannotConnect));
    }
};

QTEST_MAIN(TestFirstInstallation)
#include "tst_firstinstall.moc"
