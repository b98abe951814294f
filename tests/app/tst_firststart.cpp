// The first start of a workstation, through the program's own start-up, on
// a database in every state it can be met in. One that is missing, empty
// (made beforehand by an administrator, for a login that may not create
// databases) or holding the program's tables without any user (a first
// start ended half-way) is a first installation: the installation window,
// the first user, who then logs in, and the password key in telvo.conf. One
// with users goes on to the log-in as it is. What restores ended half-way
// left beside the database goes at the start.
#include "StartRig.h"
#include "fixtures/PgRole.h"
#include "fixtures/RestoreLeftovers.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "security/FirstUser.h"
#include "security/KeyCheck.h"
#include "setup/FirstInstallation.h"
#include "setup/frmSqlBR.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QtTest>
#include <optional>
#include <sqlite3.h>

using namespace telvo;
using db::SqlQuery;

namespace {

// The states a workstation's database can be met in at its first start.
enum class State { Missing, NoBytes, Empty, TablesWithoutUser, WithUsers };

bool postgres() {
    return test::TestDb::usePostgres();
}

// A workstation's data folder with its telvo.conf naming the database: a
// file of the folder on SQLite; on PostgreSQL a database of the test server,
// reached with a login of its own that may not create databases (the one
// an administrator gives the program), or with the server's administrator
// where the program must create the database itself.
struct Workstation {
    QTemporaryDir dir;
    std::optional<test::PgRole> login;
    QString pgName;

    explicit Workstation(bool mayCreate) {
        test::beginWorkstation(dir.path());
        if (postgres()) {
            pgName = QStringLiteral("telvo_w_%1_%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(QRandomGenerator::global()->generate() % 100000000u);
            QString user = test::TestDb::postgresAdmin().userName;
            if (!mayCreate) {
                login.emplace(QStringLiteral("NOCREATEDB"));
                user = login->name;
            }
            test::configurePostgres(pgName, user);
        } else {
            test::configureSqlite(QStringLiteral("school.db"));
        }
        telvo::settings().save();
    }
    ~Workstation() {
        db::Db::main().close();
        setEndProgramHandler({});
        if (postgres()) {
            try {
                db::Db admin;
                admin.open(test::TestDb::postgresAdmin());
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
            } catch (...) {
            }
        }
    }
    db::ConnectionSettings connection() const {
        return db::settingsFromInstallation(postgres() ? test::TestDb::postgresAdmin().host : QString());
    }
    // Makes the database as an administrator does: an empty one owned by the
    // program's login; on SQLite a database file without a table.
    void makeEmptyDatabase() const {
        if (postgres()) {
            db::Db admin;
            admin.open(test::TestDb::postgresAdmin());
            admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(pgName, login->name));
            return;
        }
        sqlite3* handle = nullptr;
        QVERIFY(sqlite3_open(QFile::encodeName(connection().sqliteFile).constData(), &handle) == SQLITE_OK);
        sqlite3_exec(handle, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
        QVERIFY(QFileInfo(connection().sqliteFile).size() > 0);
    }
    std::unique_ptr<db::Db> open() const {
        auto d = std::make_unique<db::Db>();
        d->open(connection());
        return d;
    }
    QStringList users() const {
        QStringList out;
        auto d = open();
        SqlQuery q(*d, QStringLiteral("SELECT USERNAME FROM USER_MASTER ORDER BY USER_ID"));
        q.exec();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The database's identity on the server: the same one, not one made anew.
    QVariant serverOid() const {
        db::Db admin;
        admin.open(test::TestDb::postgresAdmin());
        return SqlQuery::scalar(admin,
                                QStringLiteral("SELECT CAST(oid AS BIGINT) FROM pg_database WHERE "
                                               "datname = :n"),
                                {{QStringLiteral(":n"), pgName}});
    }
    QByteArray conf() const {
        QFile f(dataFile(QStringLiteral("telvo.conf")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

class TestFirstStart : public QObject {
    Q_OBJECT
private slots:
    void firstStartInstallsWhatIsNotInstalled_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("onPostgres");
        QTest::newRow("no database") << int(State::Missing) << true;
        QTest::newRow("a file of no bytes") << int(State::NoBytes) << false;
        QTest::newRow("an empty database made beforehand") << int(State::Empty) << true;
        QTest::newRow("the tables without any user (a first start ended half-way)")
            << int(State::TablesWithoutUser) << true;
        QTest::newRow("a database with users") << int(State::WithUsers) << true;
    }
    void firstStartInstallsWhatIsNotInstalled() {
        QFETCH(int, state);
        QFETCH(bool, onPostgres);
        const auto s = State(state);
        if (postgres() && !onPostgres)
            QSKIP("a file of the embedded database");
        ScriptedMessagesGuard msgs;
        Workstation ws(s == State::Missing);
        // The database in its state, made as it was met.
        if (s == State::NoBytes) {
            QFile f(ws.connection().sqliteFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (s == State::Empty || (postgres() && s != State::Missing))
            ws.makeEmptyDatabase();
        if (s == State::TablesWithoutUser || s == State::WithUsers) {
            auto d = ws.open();
            db::SchemaRunner(*d).migrate();
            if (s == State::WithUsers) {
                // Its own first user, made with another key and password.
                settings().setValue(QStringLiteral("DefaultUserName"), QStringLiteral("HEAD"));
                settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("old1"));
                security::prepareNewDatabase(*d);
                settings().setValue(QStringLiteral("DefaultUserName"), QString());
            }
        }
        const QVariant oid = postgres() && s != State::Missing ? ws.serverOid() : QVariant();
        const QString key = settings().value(QStringLiteral("PasswordCipherKey"));
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        QVERIFY(settings().save());
        QCOMPARE(setup::firstInstallationNeeded(), s != State::WithUsers);

        const bool window = test::startWatchingTheWindow();
        QVERIFY(db::Db::main().isOpen());
        QVERIFY(!setup::firstInstallationNeeded());
        // The first user's password leaves telvo.conf as soon as a user exists.
        QVERIFY(!ws.conf().contains("DefaultUserPassword"));
        QVERIFY(ws.conf().contains("PasswordCipherKey="));
        QCOMPARE(security::checkInstallationKey(db::Db::main()), security::KeyCheck::Matches);
        if (s == State::WithUsers) {
            // Never taken for a new one: straight on to the log-in.
            QVERIFY(!window);
            QVERIFY(msgs->shown.empty());
            QCOMPARE(ws.users(), QStringList{QStringLiteral("HEAD")});
            QCOMPARE(settings().value(QStringLiteral("PasswordCipherKey")), key);
            QVERIFY(test::logsIn(QStringLiteral("HEAD"), QStringLiteral("old1")));
            QCOMPARE(session().currentUserName, QStringLiteral("HEAD"));
            return;
        }
        QVERIFY(window);
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown.front().title, QStringLiteral("All Set..."));
        QCOMPARE(ws.users(), QStringList{QStringLiteral("ADMIN")});
        QVERIFY(!settings().value(QStringLiteral("PasswordCipherKey")).isEmpty());
        QVERIFY(test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
        QCOMPARE(session().currentUserName, QStringLiteral("ADMIN"));
        // The whole schema with its seed rows.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TELVO_SCHEMA")).toInt(),
                 int(db::SchemaRunner::files().size()));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT FIRM_NAME FROM UNIVERSITY_MASTER WHERE "
                                                 "UNIVERSITY_ID = 1"))
                     .toString(),
                 QStringLiteral("NAME OF YOUR ORGANIZATION"));
        // The database made beforehand is the one installed, where it is.
        if (oid.isValid())
            QCOMPARE(ws.serverOid(), oid);
    }

    // What a restore ended half-way left beside the database (SQLite: the
    // work file of a process that has ended; PostgreSQL: a database being
    // loaded that no session is in) goes at the start; a restore at work in
    // another process keeps its own, and what is only named like a restore's
    // work, not made by the program, stays with its rows.
    void startRemovesWhatEndedRestoresLeft() {
        ScriptedMessagesGuard msgs;
        Workstation ws(false);
        if (postgres())
            ws.makeEmptyDatabase();
        {
            auto d = ws.open();
            db::SchemaRunner(*d).migrate();
            settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
            security::prepareNewDatabase(*d);
        }
        QStringList left, kept, notOurs;
        std::unique_ptr<db::Db> atWork;
        db::Db admin;
        if (postgres()) {
            admin.open(test::TestDb::postgresAdmin());
            const QString prefix = ws.pgName + QStringLiteral("_restoring_");
            left << prefix + QStringLiteral("5");
            kept << prefix + QStringLiteral("6");
            notOurs << prefix + QStringLiteral("2024");
            for (const QString& n : left + kept)
                test::makePostgresLeftover(admin, n, true, 0, ws.login->name);
            test::makePostgresLeftover(admin, notOurs.first(), false, 3, ws.login->name);
            db::ConnectionSettings s = ws.connection();
            s.databaseName = kept.first();
            atWork = std::make_unique<db::Db>();
            atWork->open(s);
        } else {
            const QFileInfo db(ws.connection().sqliteFile);
            left << QStringLiteral(".%1.restoring-%2-7").arg(db.fileName()).arg(999999999);
            kept << QStringLiteral(".%1.restoring-%2-8")
                        .arg(db.fileName())
                        .arg(QCoreApplication::applicationPid());
            notOurs << QStringLiteral(".%1.restoring-%2-9").arg(db.fileName()).arg(999999998);
            for (const QString& f : left + kept)
                test::makeSqliteLeftover(db.absoluteDir().filePath(f), true, 1);
            // A journal left beside the killed restore's file goes with it.
            QFile journal(db.absoluteDir().filePath(left.first() + QStringLiteral("-journal")));
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write("half a journal");
            journal.close();
            left << left.first() + QStringLiteral("-journal");
            test::makeSqliteLeftover(db.absoluteDir().filePath(notOurs.first()), false, 3);
        }
        const auto present = [&](const QString& n) {
            if (postgres())
                return SqlQuery::scalar(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :n"),
                                        {{QStringLiteral(":n"), n}})
                    .isValid();
            return QFileInfo::exists(QFileInfo(ws.connection().sqliteFile).absoluteDir().filePath(n));
        };
        QVERIFY(!test::startWatchingTheWindow());
        for (const QString& n : left)
            QVERIFY2(!present(n), qPrintable(n));
        for (const QString& n : kept + notOurs)
            QVERIFY2(present(n), qPrintable(n));
        db::ConnectionSettings other = ws.connection();
        if (postgres()) {
            other = admin.settings();
            other.databaseName = notOurs.first();
        } else {
            other.sqliteFile = QFileInfo(other.sqliteFile).absoluteDir().filePath(notOurs.first());
        }
        QCOMPARE(test::leftoverRows(other), 3);
        QVERIFY(msgs->shown.empty());
        if (postgres())
            for (const QString& n : kept + notOurs)
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(n));
    }
};

QTEST_MAIN(TestFirstStart)
#include "tst_firststart.moc"
