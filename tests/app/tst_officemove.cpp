// An office moves from one PC to a server and back, as the README tells it:
// its SQLite database, with its users, is backed up by the built program's
// command (`telvo --data-dir DIR --backup FILE`, run as a process of its own
// without a display while the old PC has the database open), and the backup
// installed by the first installation of a new workstation (the file
// temp.bkf in a fresh data folder): on SQLite, on PostgreSQL, and on
// PostgreSQL in the login's own schema (the advice for a shared server). The
// new workstation has not the old one's PasswordCipherKey: at the first
// log-in it is asked for it, in words naming the old installation, and with
// the key given the old passwords log in at once, without a restart, and at
// every later start. From the server the office moves back to a new SQLite
// workstation the same way, with what was added on the server. The backup
// file alone never gives a password away: it holds neither the key nor a
// password, and its passwords do not open without the key.
#include "StartRig.h"
#include "TelvoCommand.h"
#include "fixtures/PgRole.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "security/KeyCheck.h"
#include "security/PasswordCipher.h"
#include "security/UserAccounts.h"
#include "setup/FirstInstallation.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using db::SqlQuery;

namespace {

struct OldOffice {
    QString key;    // the old PC's PasswordCipherKey
    QString backup; // the program's backup of its database
    QString origin; // the old installation in words: its computer and data folder
};

// The bytes of `text` as a file may hold them: UTF-8 and both UTF-16 orders.
bool holds(const QByteArray& bytes, const QString& text) {
    const auto utf16 = [&](bool big) {
        QByteArray out;
        for (const QChar c : text) {
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
            out += big ? QByteArray{&hi, 1} + QByteArray{&lo, 1} : QByteArray{&lo, 1} + QByteArray{&hi, 1};
        }
        return out;
    };
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16(true)) || bytes.contains(utf16(false));
}

} // namespace

class TestOfficeMove : public QObject {
    Q_OBJECT
    enum Layout { NewSqlite, NewServer, LoginsOwnSchema };
    QTemporaryDir m_work;
    OldOffice m_old;

    // A user added through the user master.
    static security::SaveUserResult addUser(const QString& name, const QString& password) {
        security::UserEntry user;
        user.userName = name;
        user.password = password;
        user.userTypeId = 1;
        user.status = QStringLiteral("Active");
        return security::UserAccounts::save(user, std::nullopt);
    }

    // The old PC: an SQLite office installed by its first start, a second
    // user added through the user master, and a backup of it made by the program.
    void makeOldOffice() {
        test::beginWorkstation(m_work.filePath(QStringLiteral("old-pc")));
        test::configureSqlite(QStringLiteral("school.db"));
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        QVERIFY(settings().save());
        ScriptedMessagesGuard msgs;
        QVERIFY(test::startWatchingTheWindow());
        QVERIFY(test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
        QCOMPARE(addUser(QStringLiteral("CLERK"), QStringLiteral("fees24")), security::SaveUserResult::Saved);
        m_old.key = settings().value(QStringLiteral("PasswordCipherKey"));
        m_old.origin = QStringLiteral("the installation on the computer %1 (data folder %2)")
                           .arg(session().computerName, dataDir());
        QVERIFY(!m_old.key.isEmpty());
        m_old.backup = m_work.filePath(QStringLiteral("school.bkf"));
        backUpByTheCommand(dataDir(), m_old.backup);
        db::Db::main().close();
    }

    // `telvo --data-dir <folder> --backup <file>`, as the README's move says,
    // while this process still has the database open: written, private to
    // its user, and said so on the terminal.
    static void backUpByTheCommand(const QString& folder, const QString& file) {
        const test::TelvoRun run =
            test::runTelvo({QStringLiteral("--data-dir"), folder, QStringLiteral("--backup"), file});
        QVERIFY2(run.ended && run.status == 0, test::said(run));
        QVERIFY2(run.err.isEmpty(), test::said(run));
        QVERIFY2(run.out.contains(QStringLiteral("Backing up: 100%")), test::said(run));
        QVERIFY2(run.out.contains(QStringLiteral("Wrote the backup %1: %2 bytes")
                                      .arg(file, QLocale(QLocale::English).toString(QFileInfo(file).size()))),
                 test::said(run));
        QCOMPARE(QFileInfo(file).permissions() &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
    }

    // A new workstation's first start installs the office from `backup` put
    // into its data folder as temp.bkf, with its `users`, and without a key.
    static void installsFromTempBkf(const QString& backup, int users) {
        QVERIFY(settings().save());
        QVERIFY(QFile::copy(backup, dataFile(QStringLiteral("temp.bkf"))));
        ScriptedMessagesGuard msgs;
        QVERIFY(test::startWatchingTheWindow());
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown.front().title, QStringLiteral("All Set..."));
        // The office's own users, not a new first user.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM USER_MASTER")).toInt(), users);
        QVERIFY(settings().value(QStringLiteral("PasswordCipherKey")).isEmpty());
    }

    // The first log-in asks for the old installation's key, naming it; none
    // given, nobody logs in and nothing is counted; with it the old passwords
    // log in at once and the key is kept in telvo.conf.
    void logsInOnceTheOldKeyIsGiven() {
        ScriptedMessagesGuard msgs;
        const QString origin = m_old.origin;
        QVERIFY(origin.contains(m_work.filePath(QStringLiteral("old-pc"))));
        QVERIFY(!test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
        QVERIFY(!msgs->shown.empty());
        QVERIFY2(msgs->shown.front().text.contains(origin), qPrintable(msgs->shown.front().text));
        QCOMPARE(msgs->last()->text, security::keyMismatchMessage(origin));
        QCOMPARE(app::LoginCheck::instance().refusedPasswords(), 0);

        msgs->textAnswers << m_old.key;
        QVERIFY(test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
        QVERIFY(test::logsIn(QStringLiteral("CLERK"), QStringLiteral("fees24")));
        QVERIFY(!test::logsIn(QStringLiteral("CLERK"), QStringLiteral("fees25")));
        QCOMPARE(msgs->last()->text, QStringLiteral("Wrong Password. Chances left = 3"));
        QCOMPARE(settings().value(QStringLiteral("PasswordCipherKey")), m_old.key);
    }

private slots:
    void initTestCase() {
        makeOldOffice();
        QVERIFY(!QTest::currentTestFailed() && !m_old.backup.isEmpty());
    }
    void cleanup() {
        db::Db::main().close();
        setEndProgramHandler({});
    }

    void theOfficeLogsInWithItsOldPasswordsOnTheNewWorkstation_data() {
        QTest::addColumn<int>("layout");
        QTest::newRow("a new SQLite workstation") << int(NewSqlite);
        QTest::newRow("a new PostgreSQL server workstation") << int(NewServer);
        QTest::newRow("a PostgreSQL workstation in the login's own schema") << int(LoginsOwnSchema);
    }
    void theOfficeLogsInWithItsOldPasswordsOnTheNewWorkstation() {
        QFETCH(int, layout);
        const bool server = layout != NewSqlite;
        if (server && !test::TestDb::usePostgres())
            QSKIP("the database server of the test run");
        QTemporaryDir dir;
        test::beginWorkstation(dir.path());
        const QString database = test::uniqueName("telvo_move");
        // The login of its own schema: a database its administrator made
        // for it, where only the owner creates in public, and the login's own
        // schema, first in its search path ("$user", public).
        std::optional<test::PgRole> login;
        if (layout == LoginsOwnSchema) {
            login.emplace(QStringLiteral("NOCREATEDB"));
            login->admin.exec(QStringLiteral("CREATE DATABASE %1").arg(database));
            db::ConnectionSettings inside = test::TestDb::postgresAdmin();
            inside.databaseName = database;
            db::Db admin;
            admin.open(inside);
            admin.exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
            admin.exec(QStringLiteral("CREATE SCHEMA %1 AUTHORIZATION %1").arg(login->name));
        }
        if (server)
            test::configurePostgres(database, login ? login->name : test::TestDb::postgresAdmin().userName);
        else
            test::configureSqlite(QStringLiteral("office.db"));
        struct DropDatabase {
            bool server;
            QString name;
            ~DropDatabase() {
                if (!server)
                    return;
                db::Db::main().close();
                db::Db admin;
                admin.open(test::TestDb::postgresAdmin());
                admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            }
        } drop{server, database};

        installsFromTempBkf(m_old.backup, 2);
        if (QTest::currentTestFailed())
            return;
        if (login)
            QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT table_schema FROM information_schema.tables "
                                                     "WHERE table_name = 'user_master'"))
                         .toString(),
                     login->name);
        logsInOnceTheOldKeyIsGiven();
        if (QTest::currentTestFailed())
            return;

        // The next start reads the key from telvo.conf and asks nothing.
        db::Db::main().close();
        resetSession();
        settings().load();
        QCOMPARE(settings().value(QStringLiteral("PasswordCipherKey")), m_old.key);
        ScriptedMessagesGuard msgs;
        QVERIFY(!test::startWatchingTheWindow());
        QVERIFY(test::logsIn(QStringLiteral("CLERK"), QStringLiteral("fees24")));
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->shown.front().text));
        if (!server)
            return;

        // Back from the server to a new SQLite workstation, the same way,
        // with a user added on the server.
        QCOMPARE(addUser(QStringLiteral("LIBRARIAN"), QStringLiteral("books7")),
                 security::SaveUserResult::Saved);
        const QString back = dir.filePath(QStringLiteral("back.bkf"));
        backUpByTheCommand(dataDir(), back);
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir again;
        test::beginWorkstation(again.path());
        test::configureSqlite(QStringLiteral("office.db"));
        installsFromTempBkf(back, 3);
        if (QTest::currentTestFailed())
            return;
        logsInOnceTheOldKeyIsGiven();
        QVERIFY(test::logsIn(QStringLiteral("LIBRARIAN"), QStringLiteral("books7")));
    }

    // The backup file alone gives no password away: neither the key nor a
    // password is in its bytes, and its passwords do not open without the key.
    void theBackupAloneGivesNoPassword() {
        QFile f(m_old.backup);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.size() > 1000);
        for (const QString& secret : {m_old.key, QStringLiteral("S3CRET"), QStringLiteral("FEES24")})
            QVERIFY2(!holds(bytes, secret), qPrintable(secret.left(3)));
        // Installed without the key: the stored passwords do not decipher.
        QTemporaryDir dir;
        test::beginWorkstation(dir.path());
        test::configureSqlite(QStringLiteral("office.db"));
        QVERIFY(settings().save());
        QVERIFY(QFile::copy(m_old.backup, dataFile(QStringLiteral("temp.bkf"))));
        ScriptedMessagesGuard msgs;
        QVERIFY(test::startWatchingTheWindow());
        SqlQuery q(QStringLiteral("SELECT PASSWORD FROM USER_MASTER"));
        q.exec();
        int read = 0;
        for (; q.next(); ++read) {
            const auto plain = security::decipherPassword(q.blob(QStringLiteral("PASSWORD")));
            QVERIFY(!plain || (*plain != QStringLiteral("S3CRET") && *plain != QStringLiteral("FEES24")));
        }
        QCOMPARE(read, 2);
        QCOMPARE(security::checkInstallationKey(db::Db::main()), security::KeyCheck::DoesNotMatch);
    }
};

QTEST_MAIN(TestOfficeMove)
#include "tst_officemove.moc"
