// An office moves from one PC to a server: its SQLite database, with its
// users, is backed up by the program, and the backup installed by the first
// installation of a new workstation (the file temp.bkf in a fresh data
// folder), on PostgreSQL and on SQLite. The new workstation has not the old
// one's PasswordCipherKey: at the first log-in it is asked for it, in words
// naming the old installation, and with the key given the old passwords log
// in at once, without a restart, and at every later start. The backup file
// alone never gives a password away: it holds neither the key nor a
// password, and its passwords do not open without the key.
#include "StartRig.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "security/KeyCheck.h"
#include "security/PasswordCipher.h"
#include "security/UserAccounts.h"
#include "setup/FirstInstallation.h"
#include "setup/clsBackup.h"

#include <QRandomGenerator>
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

QString uniqueDatabase() {
    return QStringLiteral("telvo_move_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate() % 100000000u);
}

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
    QTemporaryDir m_work;
    OldOffice m_old;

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
        security::UserEntry clerk;
        clerk.userName = QStringLiteral("CLERK");
        clerk.password = QStringLiteral("fees24");
        clerk.userTypeId = 1;
        clerk.status = QStringLiteral("Active");
        QCOMPARE(security::UserAccounts::save(clerk, std::nullopt), security::SaveUserResult::Saved);
        m_old.key = settings().value(QStringLiteral("PasswordCipherKey"));
        m_old.origin = QStringLiteral("the installation on the computer %1 (data folder %2)")
                           .arg(session().computerName, dataDir());
        QVERIFY(!m_old.key.isEmpty());
        m_old.backup = m_work.filePath(QStringLiteral("school.bkf"));
        setup::clsBackup b;
        b.setConnection(db::Db::main().settings());
        b.setDatabaseName(db::Db::main().settings().sqliteFile);
        b.setFileName(m_old.backup);
        QVERIFY2(b.backup(), qPrintable(b.lastError()));
        db::Db::main().close();
    }

private slots:
    void initTestCase() {
        makeOldOffice();
        QVERIFY(!m_old.backup.isEmpty());
    }
    void cleanup() {
        db::Db::main().close();
        setEndProgramHandler({});
    }

    void theOfficeLogsInWithItsOldPasswordsOnTheNewWorkstation_data() {
        QTest::addColumn<bool>("server");
        QTest::newRow("a new SQLite workstation") << false;
        QTest::newRow("a new PostgreSQL server workstation") << true;
    }
    void theOfficeLogsInWithItsOldPasswordsOnTheNewWorkstation() {
        QFETCH(bool, server);
        if (server && !test::TestDb::usePostgres())
            QSKIP("the database server of the test run");
        QTemporaryDir dir;
        test::beginWorkstation(dir.path());
        const QString database = uniqueDatabase();
        if (server)
            test::configurePostgres(database, test::TestDb::postgresAdmin().userName);
        else
            test::configureSqlite(QStringLiteral("office.db"));
        QVERIFY(settings().save());
        QVERIFY(QFile::copy(m_old.backup, dataFile(QStringLiteral("temp.bkf"))));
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

        ScriptedMessagesGuard msgs;
        QVERIFY(test::startWatchingTheWindow());
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(msgs->shown.front().title, QStringLiteral("All Set..."));
        // The office's own users, not a new first user.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM USER_MASTER")).toInt(), 2);
        QVERIFY(settings().value(QStringLiteral("PasswordCipherKey")).isEmpty());

        // Asked for the old installation's key, named; none given: not logged in, not counted.
        const QString origin = m_old.origin;
        QVERIFY(origin.contains(m_work.filePath(QStringLiteral("old-pc"))));
        msgs->shown.clear();
        QVERIFY(!test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
        QVERIFY2(msgs->shown.front().text.contains(origin), qPrintable(msgs->shown.front().text));
        QCOMPARE(msgs->last()->text, security::keyMismatchMessage(origin));
        QCOMPARE(app::LoginCheck::instance().refusedPasswords(), 0);

        // Given: the old passwords log in at once, and the key is in telvo.conf.
        msgs->textAnswers << m_old.key;
        QVERIFY(test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
        QVERIFY(test::logsIn(QStringLiteral("CLERK"), QStringLiteral("fees24")));
        QVERIFY(!test::logsIn(QStringLiteral("CLERK"), QStringLiteral("fees25")));
        QCOMPARE(msgs->last()->text, QStringLiteral("Wrong Password. Chances left = 3"));

        // The next start reads the key from telvo.conf and asks nothing.
        db::Db::main().close();
        resetSession();
        settings().load();
        QCOMPARE(settings().value(QStringLiteral("PasswordCipherKey")), m_old.key);
        msgs->shown.clear();
        QVERIFY(!test::startWatchingTheWindow());
        QVERIFY(test::logsIn(QStringLiteral("CLERK"), QStringLiteral("fees24")));
        QVERIFY2(msgs->shown.empty(), qPrintable(msgs->shown.front().text));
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
