#include "app/CommandLine.h"
#include "app/Connection.h"
#include "app/Startup.h"
#include "app/frmAuthority.h"
#include "fixtures/ProcessWait.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"
#include "platform/machine/Machine.h"
#include "security/FirstUser.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace telvo;

namespace {
// An embedded database in a fresh data folder, no connection open.
struct FreshFolder {
    QTemporaryDir dir;
    FreshFolder() {
        resetSession();
        db::Db::main().close();
        setDataDir(dir.path());
        settings().clear();
        settings().setValue(QStringLiteral("DatabaseBackend"), QStringLiteral("sqlite"));
        session().computerName = QStringLiteral("OFFICE-PC");
    }
    ~FreshFolder() {
        db::Db::main().close();
        app::setFirstInstallationHooks({});
    }
    QByteArray connFile() const {
        QFile f(dataFile(QStringLiteral("conn.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

bool endsProgram(const std::function<void()>& f) {
    try {
        f();
        return false;
    } catch (const ProgramEnded&) {
        return true;
    }
}

// A first start (no database file yet) makes the database as the first
// installation does: today's schema and the first user.
void installNewDatabaseOnFirstStart() {
    app::setFirstInstallationHooks({[] { return !QFile::exists(settings().sqliteFile()); },
                                    [] {
                                        db::Db d;
                                        d.open(db::settingsFromInstallation(QString()));
                                        db::SchemaRunner(d).migrate();
                                        security::prepareNewDatabase(d);
                                        return true;
                                    }});
}

// Frees whoever waits on the named pipe `path` once `ms` have passed (it is
// opened to write and closed: the reader meets its end), so a start that
// waits on the pipe goes on instead of hanging the test; fired() says that
// it had to.
class PipeRelease {
public:
    PipeRelease(const QString& path, int ms)
        : m_thread([this, p = QFile::encodeName(path), ms] {
              for (int waited = 0; waited < ms; waited += 10) {
                  if (m_stop)
                      return;
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              for (;;) {
                  if (const int fd = ::open(p.constData(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                      m_fired = true;
                      ::close(fd);
                  }
                  if (m_stop)
                      return;
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
          }) {}
    ~PipeRelease() {
        m_stop = true;
        m_thread.join();
    }
    bool fired() const { return m_fired; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// Runs the connection step; answers whether it ended the program.
bool connectEnds() {
    try {
        app::connectDatabase();
        return false;
    } catch (const ProgramEnded&) {
        return true;
    }
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() {
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }
    void cleanup() { setEndProgramHandler({}); }

    // The command line as Qt's parser reads it: the data folder and the
    // backup's file taken in both spellings, the help and the version before
    // anything else, and an unknown option, a missing or empty value or a
    // stray argument refused in words naming it.
    void commandLine_data() {
        using Action = app::CommandLine::Action;
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("dir");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        const auto row = [](const char* name, QStringList args, Action a, QString dir = {}, QString file = {},
                            QString refusal = {}) {
            args.prepend(QStringLiteral("telvo"));
            QTest::newRow(name) << args << int(a) << dir << file << refusal;
        };
        row("none", {}, Action::OpenProgram);
        row("separate", {"--data-dir", "/srv/school"}, Action::OpenProgram, "/srv/school");
        row("joined", {"--data-dir=/srv/a b"}, Action::OpenProgram, "/srv/a b");
        row("backup", {"--data-dir", "/srv/school", "--backup", "a.bkf"}, Action::Backup, "/srv/school",
            "a.bkf");
        row("backup joined, no folder", {"--backup=/x/a b.bkf"}, Action::Backup, {}, "/x/a b.bkf");
        row("help", {"--help"}, Action::Help);
        row("help, short", {"-h"}, Action::Help);
        row("help before a backup", {"--backup", "a.bkf", "--help"}, Action::Help);
        row("version", {"--version"}, Action::Version);
        row("version, short", {"-v"}, Action::Version);
        row("unknown option", {"--bogus"}, Action::Refused, {}, {}, "Unknown option 'bogus'.");
        row("unknown beside help", {"--help", "--bogus"}, Action::Refused, {}, {}, "Unknown option 'bogus'.");
        row("missing value", {"--data-dir"}, Action::Refused, {}, {}, "Missing value after '--data-dir'.");
        row("backup without a file", {"--backup"}, Action::Refused, {}, {},
            "Missing value after '--backup'.");
        row("backup of an empty name", {"--backup="}, Action::Refused, {}, {},
            "Empty value of '--backup': it needs a file.");
        row("data folder of an empty name", {"--data-dir=", "--backup", "a.bkf"}, Action::Refused, {}, {},
            "Empty value of '--data-dir': it needs a folder.");
        row("backup twice", {"--backup", "a.bkf", "--backup=b.bkf"}, Action::Refused, {}, {},
            "The option '--backup' is given more than once.");
        row("data folder twice", {"--data-dir", "/a", "--data-dir", "/b"}, Action::Refused, {}, {},
            "The option '--data-dir' is given more than once.");
        row("help beside a stray argument", {"--help", "school.bkf"}, Action::Refused, {}, {},
            "Unexpected argument 'school.bkf'.");
        row("stray argument", {"school.bkf"}, Action::Refused, {}, {}, "Unexpected argument 'school.bkf'.");
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QString, dir);
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        app::CommandLine line;
        QCOMPARE(int(line.read(args)), action);
        QCOMPARE(line.dataDir(), dir);
        QCOMPARE(line.backupFile(), file);
        QCOMPARE(line.refusal(), refusal);
        if (line.action() == app::CommandLine::Action::Help)
            for (const char* option : {"--data-dir <DIR>", "--backup <FILE>", "--help", "--version"})
                QVERIFY2(line.helpText().contains(QLatin1String(option)), option);
    }

    void connFileCreatedWithComputerName() {
        FreshFolder f;
        QCOMPARE(app::readServerName(), QStringLiteral("OFFICE-PC"));
        QCOMPARE(f.connFile(), QByteArray("OFFICE-PC\r\n"));
        // The first line is used as written, blanks included; later lines are ignored.
        QFile out(dataFile(QStringLiteral("conn.txt")));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write("  SERVER1 \r\nignored\r\n");
        out.close();
        QCOMPARE(app::readServerName(), QStringLiteral("  SERVER1 "));
    }

    void firstStartCreatesTheDatabase() {
        FreshFolder f;
        ScriptedMessagesGuard msgs;
        int restores = 0;
        app::setFirstInstallationHooks({[] { return !QFile::exists(settings().sqliteFile()); },
                                        [&restores] {
                                            ++restores;
                                            db::Db d;
                                            d.open(db::settingsFromInstallation(QString()));
                                            db::SchemaRunner(d).migrate();
                                            return true;
                                        }});
        QVERIFY(!connectEnds());
        QCOMPARE(restores, 1);
        QVERIFY(db::Db::main().isOpen());
        QCOMPARE(session().databaseServer, QStringLiteral("OFFICE-PC"));
        QCOMPARE(f.connFile(), QByteArray("OFFICE-PC\r\n"));
        QVERIFY(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM FIN_YEARS")).toInt() > 0);
        QVERIFY(msgs->shown.empty());
    }

    // A first start in a new data folder keeps everything private to its user,
    // and the first user's password does not stay in telvo.conf.
    void firstStartKeepsTheFolderPrivate() {
        FreshFolder f;
        setDataDir(f.dir.filePath(QStringLiteral("school/data")));
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("secret1"));
        QVERIFY(settings().save());
        installNewDatabaseOnFirstStart();
        app::startSession();
        QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM USER_MASTER")).toInt(), 1);
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        // QFileInfo reports the owner's bits twice (as owner and as user).
        const auto mode = [](const QString& p) {
            return QFileInfo(p).permissions() &
                   ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        };
        QCOMPARE(mode(dataDir()), owner | QFileDevice::ExeOwner);
        QCOMPARE(mode(dataFile(QStringLiteral("telvo.db"))), owner);
        QCOMPARE(mode(dataFile(QStringLiteral("telvo.db-wal"))), owner);
        QCOMPARE(mode(dataFile(QStringLiteral("telvo.conf"))), owner);
        QFile conf(dataFile(QStringLiteral("telvo.conf")));
        QVERIFY(conf.open(QIODevice::ReadOnly));
        const QByteArray text = conf.readAll();
        QVERIFY(!text.contains("DefaultUserPassword"));
        QVERIFY(!text.contains("secret1"));
        QVERIFY(text.contains("PasswordCipherKey"));
        QVERIFY(settings().value(QStringLiteral("DefaultUserPassword")).isEmpty());

        // Closing at exit checkpoints the log into the file and removes the
        // journal files; what was written is in the file alone.
        db::Db::closeMain();
        QVERIFY(!QFile::exists(dataFile(QStringLiteral("telvo.db-wal"))));
        QVERIFY(!QFile::exists(dataFile(QStringLiteral("telvo.db-shm"))));
        db::Db again;
        again.open(db::settingsFromInstallation(QString()));
        QSqlQuery users(again.handle());
        QVERIFY(users.exec(QStringLiteral("SELECT COUNT(*) FROM USER_MASTER")) && users.next());
        QCOMPARE(users.value(0).toInt(), 1);
    }

    // A data folder given with --data-dir that exists open to others, with
    // a telvo.conf written before the first start (a second workstation, a
    // PostgreSQL install: the database password and the cipher key in it)
    // and a catcherr.txt, both readable by all: the start makes the folder
    // 0700 and the files 0600, the database made in it 0600 too.
    void startMakesAWiderFolderPrivate() {
        FreshFolder f;
        const QString dir = f.dir.filePath(QStringLiteral("given"));
        QVERIFY(QDir().mkpath(dir));
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                         QFileDevice::ReadOther;
        QVERIFY(QFile(dir).setPermissions(all | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                          QFileDevice::ExeOther));
        setDataDir(dir);
        for (const auto& [name, text] :
             {std::pair{"telvo.conf", "[General]\nDatabaseBackend=sqlite\nDatabaseLoginPassword=pw1\n"
                                      "PasswordCipherKey=k3y\nDefaultUserPassword=s3cret\n"},
              std::pair{"catcherr.txt", " Error Prompt= 1-old-01-Jan-2026-10:00:00 AM-x\r\n"}}) {
            QFile file(dataFile(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text);
            file.close();
            QVERIFY(file.setPermissions(all));
        }
        settings().load();
        installNewDatabaseOnFirstStart();
        app::startSession();
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto mode = [](const QString& p) {
            return QFileInfo(p).permissions() &
                   ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        };
        QCOMPARE(mode(dir), owner | QFileDevice::ExeOwner);
        QCOMPARE(mode(dataFile(QStringLiteral("telvo.conf"))), owner);
        QCOMPARE(mode(dataFile(QStringLiteral("catcherr.txt"))), owner);
        QCOMPARE(mode(dataFile(QStringLiteral("telvo.db"))), owner);
        QCOMPARE(settings().value(QStringLiteral("PasswordCipherKey")), QStringLiteral("k3y"));
    }

    void failedRestoreEndsTheProgram() {
        FreshFolder f;
        ScriptedMessagesGuard msgs;
        app::setFirstInstallationHooks({[] { return true; }, [] { return false; }});
        QVERIFY(connectEnds());
        QVERIFY(!db::Db::main().isOpen());
    }

    // An installation reported done after which the database still shows
    // itself new to the start (its tables out of the login's reach): the
    // program ends, saying so, never without a word.
    void installationTheStartCannotSeeEndsInWords() {
        FreshFolder f;
        ScriptedMessagesGuard msgs;
        int restores = 0;
        app::setFirstInstallationHooks({[] { return true; }, [&restores] { return ++restores > 0; }});
        QVERIFY(connectEnds());
        QCOMPARE(restores, 1);
        QCOMPARE(int(msgs->shown.size()), 1);
        QVERIFY2(
            msgs->shown.front().text.contains(QLatin1String("was installed, but this start cannot find")),
            qPrintable(msgs->shown.front().text));
        QCOMPARE(msgs->shown.front().icon, MessageService::Icon::Critical);
    }

    void otherFailuresEndCleanlyWithTheirMessage_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("titleStart");
        // 0: the database cannot be opened (not missing); 1: conn.txt cannot be read.
        QTest::newRow("cannot open") << 0 << "SQL Server Does Not Exist or Not Connected. Please Check !!!"
                                     << "-2147467259";
        QTest::newRow("unreadable conn.txt") << 1 << ""
                                             << "Error Prompt=";
    }
    void otherFailuresEndCleanlyWithTheirMessage() {
        QFETCH(int, fault);
        QFETCH(QString, text);
        QFETCH(QString, titleStart);
        FreshFolder f;
        ScriptedMessagesGuard msgs;
        bool restored = false;
        app::setFirstInstallationHooks({[] { return false; }, [&restored] { return restored = true; }});
        if (fault == 0)
            settings().setValue(QStringLiteral("DatabaseFile"),
                                f.dir.filePath(QStringLiteral("no/such/dir/x.db")));
        else
            QVERIFY(QDir(f.dir.path()).mkpath(QStringLiteral("conn.txt")));
        QVERIFY(connectEnds());
        QVERIFY(!restored);
        QVERIFY(!db::Db::main().isOpen());
        QCOMPARE(int(msgs->shown.size()), 1);
        if (!text.isEmpty())
            QCOMPARE(msgs->shown[0].text, text);
        QVERIFY(!msgs->shown[0].text.isEmpty());
        QVERIFY2(msgs->shown[0].title.startsWith(titleStart), qPrintable(msgs->shown[0].title));
        QCOMPARE(msgs->shown[0].icon, MessageService::Icon::Critical);
    }

    // A DatabaseFile that is not the program's to touch (a folder, a link, a
    // database its owner made read-only) ends the start with the words that
    // say so, and is left as it was: never taken for a new installation.
    // A named pipe in place of a settings file ends the start in words
    // naming it, and neither the settings' reading nor the start waits on it.
    void aSettingsFileThatIsAPipeEndsTheStartInWords_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("telvo.conf") << "telvo.conf";
        QTest::newRow("conn.txt") << "conn.txt";
    }
    void aSettingsFileThatIsAPipeEndsTheStartInWords() {
        QFETCH(QString, name);
        FreshFolder f;
        ScriptedMessagesGuard msgs;
        const QString path = dataFile(name);
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        bool waited = false;
        {
            PipeRelease release(path, 3000);
            settings().load();
            QVERIFY(endsProgram([] { app::startSession(); }));
            waited = release.fired();
        }
        QVERIFY2(!waited, "the start waited on the pipe");
        QCOMPARE(int(msgs->shown.size()), 1);
        QCOMPARE(
            msgs->shown[0].text,
            QStringLiteral("The settings file %1 is a named pipe, not a file: the program reads its settings "
                           "only from a regular file, and left it as it is.")
                .arg(path));
        QCOMPARE(msgs->shown[0].icon, MessageService::Icon::Critical);
        QVERIFY(!db::Db::main().isOpen());
        QVERIFY(QFileInfo(path).isFile() == false && QFileInfo::exists(path));
    }

    void databaseFileNotTheProgramsIsSaidAtTheStart_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("said");
        QTest::newRow("folder") << "folder"
                                << "The database file %1 is a folder, not a database file";
        QTest::newRow("symbolic link") << "link"
                                       << "The database file %1 is a symbolic link, not a database file";
        QTest::newRow("read-only database") << "read-only"
                                            << "The database file %1 is read-only";
    }
    void databaseFileNotTheProgramsIsSaidAtTheStart() {
        QFETCH(QString, kind);
        QFETCH(QString, said);
        FreshFolder f;
        ScriptedMessagesGuard msgs;
        const QString path = f.dir.filePath(QStringLiteral("school.db"));
        const QString database =
            kind == QLatin1String("link") ? f.dir.filePath(QStringLiteral("real.db")) : path;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            settings().setValue(QStringLiteral("DatabaseFile"), database);
            db::Db d;
            d.open(db::settingsFromInstallation(QString()));
            db::SchemaRunner(d).migrate();
            settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
            security::prepareNewDatabase(d);
            d.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(database, path));
        if (kind == QLatin1String("read-only"))
            QVERIFY(QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        settings().setValue(QStringLiteral("DatabaseFile"), path);
        const auto permissions = [](const QString& p) { return QFileInfo(p).permissions(); };
        const auto before = std::pair{permissions(database), QFileInfo(database).lastModified()};

        QVERIFY(connectEnds());
        QVERIFY(!db::Db::main().isOpen());
        QCOMPARE(int(msgs->shown.size()), 1);
        QVERIFY2(msgs->shown[0].text.startsWith(said.arg(path) + QStringLiteral(". It was left as it is")),
                 qPrintable(msgs->shown[0].text));
        QCOMPARE(msgs->shown[0].icon, MessageService::Icon::Critical);
        QCOMPARE((std::pair{permissions(database), QFileInfo(database).lastModified()}), before);
        QCOMPARE(QFileInfo(path).isSymLink(), kind == QLatin1String("link"));
        QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
    }

    void startSessionSetsFixedValuesAndFlags_data() {
        QTest::addColumn<QVariant>("enquiryForm");
        QTest::addColumn<bool>("withRow");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Y") << QVariant(QStringLiteral("Y")) << true << true;
        QTest::newRow("y") << QVariant(QStringLiteral("y")) << true << false;
        QTest::newRow("empty") << QVariant(QString()) << true << false;
        QTest::newRow("null") << QVariant(QMetaType(QMetaType::QString)) << true << false;
        QTest::newRow("no SETUP row") << QVariant(QStringLiteral("Y")) << false << false;
    }
    void startSessionSetsFixedValuesAndFlags() {
        QFETCH(QVariant, enquiryForm);
        QFETCH(bool, withRow);
        QFETCH(bool, expected);
        FreshFolder f;
        {
            db::Db d;
            d.open(db::settingsFromInstallation(QString()));
            db::SchemaRunner(d).migrate();
            // An installed database: it has its first user.
            settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
            security::prepareNewDatabase(d);
            db::SqlQuery::run(d, QStringLiteral("UPDATE SETUP SET ENQUIRY_FORM = :v, ROLL_NUMBER = 'Y'"),
                              {{QStringLiteral("v"), enquiryForm}});
            if (!withRow)
                db::SqlQuery::run(d, QStringLiteral("DELETE FROM SETUP"));
        }
        session().currentFirmId = 5;
        session().institutionKind = QStringLiteral("COLLEGE");
        app::startSession();
        QCOMPARE(session().institutionKind, QStringLiteral("SCHOOL"));
        QCOMPARE(session().firmScopeMode, 1);
        QCOMPARE(session().currentFirmId, 0);
        QCOMPARE(session().computerName, machine::computerName());
        QVERIFY(session().currentUserId.isEmpty());
        QCOMPARE(session().numberingFlags.enquiryFormPerFirm, expected);
        QCOMPARE(session().numberingFlags.rollNumberPerFirm, withRow);
        QVERIFY(!session().numberingFlags.enquiryReceiptPerFirm);
        // The edition is an installation setting; anything but "college" is a school.
        for (const auto& [written, kind] :
             {std::pair{"college", "COLLEGE"}, std::pair{" COLLEGE ", "COLLEGE"},
              std::pair{"UNIVERSITY", "SCHOOL"}, std::pair{"", "SCHOOL"}}) {
            settings().setValue(QStringLiteral("InstitutionKind"), QLatin1String(written));
            app::startSession();
            QCOMPARE(session().institutionKind, QLatin1String(kind));
        }
        settings().setValue(QStringLiteral("InstitutionKind"), QString());
    }

    void machineFactsNeverFail() {
        QVERIFY(!machine::computerName().isEmpty());
        QCOMPARE(machine::volumeSerial(QStringLiteral("/no/such/path")), 0);
        QVERIFY(machine::volumeSerial(QStringLiteral("/")) != 0);
        // Readable or not, the board serial comes back as text without failing.
        QVERIFY(!machine::boardSerial().contains(QLatin1Char('\n')));
    }

    void secondCopyIsSeen() {
        QTemporaryDir dir;
        const QString lock = dir.filePath(QStringLiteral("telvo.lock"));
        machine::SingleInstance::release();
        QVERIFY(machine::SingleInstance::acquire(lock));
        QVERIFY(!machine::SingleInstance::anotherCopyRunning());
        // Another process holding the lock: a copy started now finds it taken.
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), lock});
        machine::SingleInstance::release();
        QVERIFY(other.waitForStarted());
        QVERIFY(telvo::test::lineWhileWorking(other));
        QCOMPARE(other.readLine().trimmed(), QByteArray("held"));
        QVERIFY(!machine::SingleInstance::acquire(lock));
        QVERIFY(machine::SingleInstance::anotherCopyRunning());
        // This copy ends, silently, as soon as its log-in window opens.
        {
            ScriptedMessagesGuard msgs;
            QVERIFY(endsProgram([] { app::frmAuthority login; }));
            QVERIFY(msgs->shown.empty());
        }
        other.kill();
        other.waitForFinished();
        // A lock left by a copy that is gone is taken over.
        machine::SingleInstance::release();
        QVERIFY(machine::SingleInstance::acquire(lock));
        machine::SingleInstance::release();
        // Whatever the file holds (a power cut left it empty, junk, another
        // computer's or process's words), no running copy holding it, it is no lock.
        for (const QByteArray& left :
             {QByteArray(), QByteArray("\xff\x00junk", 6), QByteArray("4242\ntelvo\nanother-computer\n"),
              QByteArray::number(QCoreApplication::applicationPid()) + "\ntelvo\n" +
                  machine::computerName().toUtf8() + "\n"}) {
            QFile f(lock);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(left);
            f.close();
            QVERIFY2(machine::SingleInstance::acquire(lock), left.constData());
            QVERIFY(!machine::SingleInstance::anotherCopyRunning());
            machine::SingleInstance::release();
        }
    }
};

int main(int argc, char** argv) {
    // Helper mode for the single-copy test: hold the lock until killed.
    if (argc == 3 && qstrcmp(argv[1], "--hold-lock") == 0) {
        QCoreApplication app(argc, argv);
        if (!machine::SingleInstance::acquire(QString::fromLocal8Bit(argv[2])))
            return 1;
        std::printf("held\n");
        std::fflush(stdout);
        QThread::sleep(60);
        return 0;
    }
    QApplication app(argc, argv);
    TestStartup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startup.moc"
