// The built program's command line, run as a user runs it from a terminal
// without a display: --help and --version answer and end, an unknown option,
// a missing value or a stray argument is refused in words naming it with
// status 2, and none of them makes a data folder. `--backup FILE` writes the
// data folder's installation into FILE and ends; every failure ends with
// status 1 and its cause in words on standard error, FILE as it was (an
// earlier file of that name intact) and nothing made where there was
// nothing: no data folder, no database file, no PostgreSQL database.
#include "StartRig.h"
#include "TelvoCommand.h"
#include "fixtures/EarlierBackup.h"
#include "fixtures/FileSystems.h"
#include "fixtures/PgRole.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;

namespace {

// A file that is missing or cannot be opened gives the same empty array as an empty file, so a
// comparison of two readings proves something only where the file is known to hold bytes.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the file if it is missing and empties it if it is there. A short write counts as failure,
// because the number of bytes taken must equal the number given.
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every name under `dir`, its hidden ones and its folders' included.
QStringList everythingIn(const QString& dir) {
    QStringList out;
    // Only names are gathered, not contents: a file rewritten in place looks unchanged here, which
    // is why the tests compare the bytes of a file separately.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // The order in which a folder is walked is not fixed. Sorted, two listings of the same names
    // compare equal.
    out.sort();
    return out;
}

// Runs `statement` on the SQLite file `path` through the driver alone.
bool handEdit(const QString& path, const QString& statement) {
    // A connection name of its own keeps this edit apart from the default connection of the test
    // process.
    const QString name = QStringLiteral("hand-edit");
    bool done = false;
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase below, which otherwise warns that the connection is still in use. The
        // result is kept outside the block for that reason.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        d.setDatabaseName(path);
        QSqlQuery q(d);
        done = d.open() && q.exec(statement);
        if (!done)
            qWarning() << d.lastError().text() << q.lastError().text();
        d.close();
    }
    QSqlDatabase::removeDatabase(name);
    return done;
}

// Asks with the administrator's login, so the answer does not hang on the login a test wrote into
// its own telvo.conf.
bool postgresDatabaseThere(const QString& name) {
    return setup::postgresDatabaseExists(test::TestDb::postgresAdmin(), name);
}

} // namespace

// One SQLite office is installed for the whole run. The failure rows that need an office spoil
// copies of it; the two tests that back it up directly must leave it as they found it, since
// either may run alone or after the other.
class TestCommandLine : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    QString m_office; // the data folder of an installed SQLite office

    // A data folder of telvo.conf alone, naming a PostgreSQL database of
    // the test server through `login`.
    QString serverFolder(const QString& name, const QString& database, const QString& login) {
        // The folder must exist before the workstation is begun in it, and the server must be
        // configured before the settings are saved. An empty name comes back when the save fails.
        const QString folder = m_work.filePath(name);
        QDir().mkpath(folder);
        test::beginWorkstation(folder);
        test::configurePostgres(database, login);
        if (!settings().save())
            return {};
        return folder;
    }

private slots:
    // Qt Test runs this once before the other tests and, if a check in it fails, runs none of
    // them, so they may rely on m_office being there.
    void initTestCase() {
        QVERIFY(m_work.isValid());
        m_office = m_work.filePath(QStringLiteral("office"));
        QVERIFY(test::installSqliteOffice(m_office));
    }
    // Run after each test and each data row, also one that failed or was skipped, so a handler set
    // for ending the program does not reach the next one.
    void cleanup() { setEndProgramHandler({}); }

    // Answered and ended without a window (no display is there to open
    // one), no data folder made: neither the default one nor one named.
    void answersWithoutWindowOrFolder_data() {
        // In args, "@" stands for the row's own temporary folder. The out column holds pieces that
        // must occur in standard output, and an empty list means no output at all; err is the
        // whole of standard error, compared exactly.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("err");
        const QStringList options{"--data-dir <DIR>", "--backup <FILE>", "-h, --help", "-v, --version"};
        // Part of each refusal's exact text, its newlines included: a change of this hint in the
        // program must be made here too.
        const QString tryHelp = QStringLiteral("\nTry 'telvo --help' for the options.\n");
        QTest::newRow("help") << QStringList{"--help"} << 0 << options << "";
        // Help wins over the folder named: "@/school" does not exist before the run and must not
        // exist after it.
        QTest::newRow("help with a data folder")
            << QStringList{"--data-dir", "@/school", "--help"} << 0 << options << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << QStringList{"Telvo 1.0\n"} << "";
        QTest::newRow("unknown option")
            << QStringList{"--bogus"} << 2 << QStringList{} << "telvo: Unknown option 'bogus'." + tryHelp;
        // The rest of this line is a valid backup command. One bad option refuses the whole of it,
        // so neither the folder nor a.bkf may appear.
        QTest::newRow("unknown option beside a backup")
            << QStringList{"--data-dir", "@/school", "--backup", "@/a.bkf", "--colour"} << 2 << QStringList{}
            << "telvo: Unknown option 'colour'." + tryHelp;
        QTest::newRow("backup without its file") << QStringList{"--backup"} << 2 << QStringList{}
                                                 << "telvo: Missing value after '--backup'." + tryHelp;
        QTest::newRow("data folder without its name") << QStringList{"--data-dir"} << 2 << QStringList{}
                                                      << "telvo: Missing value after '--data-dir'." + tryHelp;
        QTest::newRow("a stray argument")
            << QStringList{"--data-dir", "@/school", "school.bkf"} << 2 << QStringList{}
            << "telvo: Unexpected argument 'school.bkf'." + tryHelp;
        // The reverse of help beside a good option: a stray argument is refused even where help is
        // asked for, and no help text is printed.
        QTest::newRow("help beside a stray argument")
            << QStringList{"--help", "school.bkf"} << 2 << QStringList{}
            << "telvo: Unexpected argument 'school.bkf'." + tryHelp;
        // With "=" a value is given but empty, which is refused in other words than a value left
        // out, as in the row of "--backup" alone.
        QTest::newRow("a backup of an empty name")
            << QStringList{"--backup="} << 2 << QStringList{}
            << "telvo: Empty value of '--backup': it needs a file." + tryHelp;
        QTest::newRow("a data folder of an empty name")
            << QStringList{"--data-dir=", "--backup", "@/a.bkf"} << 2 << QStringList{}
            << "telvo: Empty value of '--data-dir': it needs a folder." + tryHelp;
        QTest::newRow("two backups") << QStringList{"--backup", "@/a.bkf", "--backup", "@/b.bkf"} << 2
                                     << QStringList{}
                                     << "telvo: The option '--backup' is given more than once." + tryHelp;
        // The option is written once with a space and once with "=": both spellings count as the
        // same option.
        QTest::newRow("two data folders")
            << QStringList{"--data-dir", "@/a", "--data-dir=@/b", "--backup", "@/a.bkf"} << 2 << QStringList{}
            << "telvo: The option '--data-dir' is given more than once." + tryHelp;
    }
    void answersWithoutWindowOrFolder() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QStringList, out);
        QFETCH(QString, err);
        // A new folder for each row, so a name found in it at the end can only come from this run.
        QTemporaryDir home;
        // Changes this row's fetched copy of the arguments. With the folder /tmp/h,
        // "--data-dir=@/b" becomes "--data-dir=/tmp/h/b".
        for (QString& a : args)
            a.replace(QLatin1Char('@'), home.path());
        const test::TelvoRun run = test::runTelvo(args, home.path());
        QVERIFY2(run.ended, test::said(run));
        QCOMPARE(run.status, status);
        QCOMPARE(run.err, err);
        for (const QString& text : std::as_const(out))
            QVERIFY2(run.out.contains(text), test::said(run));
        if (out.isEmpty())
            QCOMPARE(run.out, QString());
        // Hidden names count too, so a settings folder made quietly under the home folder fails
        // the row as a backup file would.
        QCOMPARE(everythingIn(home.path()), QStringList());
    }

    // Each failure of a backup, on its own data folder: status 1, its cause
    // on standard error, nothing on the way made, and the file of that name
    // as it was.
    void aBackupThatCannotBeWrittenSaysWhy_data() {
        // Each name picks a branch of the test by its exact text. A name without a branch would
        // leave the expected message empty, and the check would then ask for no more than the
        // prefix "telvo: ".
        QTest::addColumn<QString>("situation");
        for (const char* s : {"no data folder", "an empty data folder", "no such database on the server",
                              "the backup's folder missing", "a symbolic link", "the database itself",
                              "a value no restore takes", "a database file that is none",
                              "a login the server refuses", "a full disk"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    // Each branch prepares its situation by setting the folder, the backup file, the file that
    // must survive and the words expected. The part after the branches is common: write the
    // earlier backup, take the state, run the command, compare.
    void aBackupThatCannotBeWrittenSaysWhy() {
        QFETCH(QString, situation);
        // The row's name makes its folder under the shared work folder: "a full disk" works in
        // case-a-full-disk, so no row sees what another left.
        const QString at =
            m_work.filePath(QStringLiteral("case-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
        QVERIFY(QDir().mkpath(at));
        QString folder = QDir(at).filePath(QStringLiteral("office"));
        QString file = QDir(at).filePath(QStringLiteral("school.bkf"));
        QString kept = file; // the file that must stay as it was
        QString said;
        const QByteArray earlier = test::earlierBackupBytes("an earlier backup of the office");
        // Declared out here so that the small file system outlives its branch and is still there
        // when the command runs and its results are read.
        std::optional<test::SmallFileSystem> disk;
        QString database; // a PostgreSQL database that must not come to exist
        // Copies the settings and the database, so a branch may spoil them without touching the
        // shared office. A check failing in here leaves only the lambda, but the row is marked
        // failed.
        const auto copyOffice = [&] {
            QVERIFY(QDir().mkpath(folder));
            for (const QString& name : {QStringLiteral("telvo.conf"), QStringLiteral("school.db")})
                QVERIFY(QFile::copy(QDir(m_office).filePath(name), QDir(folder).filePath(name)));
        };

        if (situation == QLatin1String("no data folder")) {
            said =
                QStringLiteral("There is no installation in the data folder %1: the folder does not exist.")
                    .arg(folder);
        } else if (situation == QLatin1String("an empty data folder")) {
            // Without a telvo.conf the database looked for is telvo.db, not the school.db of the
            // installed office. Both places of %1 are filled by the one arg.
            QVERIFY(QDir().mkpath(folder));
            said = QStringLiteral(
                       "There is no installation in the data folder %1: the database file %1/telvo.db "
                       "does not exist.")
                       .arg(folder);
        } else if (situation == QLatin1String("no such database on the server")) {
            if (!test::TestDb::usePostgres())
                QSKIP("the database server of the test run");
            // A name made for this run, so that a database found under it afterwards was made by
            // the command.
            database = test::uniqueName("telvo_none");
            folder =
                serverFolder(QStringLiteral("case-server"), database, test::TestDb::postgresAdmin().userName);
            said = QStringLiteral(
                       "There is no installation in the data folder %1: the database %2 on the server "
                       "%3 does not exist.")
                       .arg(folder, database, test::TestDb::postgresAdmin().host);
        } else if (situation == QLatin1String("the backup's folder missing")) {
            copyOffice();
            file = QDir(at).filePath(QStringLiteral("missing/school.bkf"));
            // There is no earlier file to keep in a folder that does not exist. Clearing the name
            // turns off the writing and the comparison below; the listing still shows whether the
            // folder was made.
            kept.clear();
            said =
                QStringLiteral("The backup file %1 cannot be written: its folder %2/missing does not exist.")
                    .arg(file, at);
        } else if (situation == QLatin1String("a symbolic link")) {
            copyOffice();
            // The link bears the backup's name and the file it points at is the one watched: a
            // backup written through the link would change those bytes.
            kept = QDir(at).filePath(QStringLiteral("pointed-at.bkf"));
            QVERIFY(QFile::link(kept, file));
            said = QStringLiteral("The backup file %1 is a symbolic link; it was left as it is.").arg(file);
        } else if (situation == QLatin1String("the database itself")) {
            copyOffice();
            // Backup and database are the same file here, so the bytes that must survive are those
            // of the database.
            file = kept = QDir(folder).filePath(QStringLiteral("school.db"));
            said = QStringLiteral("The backup file %1 would take the place of the database %1 itself; it was "
                                  "left as it is.")
                       .arg(file);
        } else if (situation == QLatin1String("a value no restore takes")) {
            // SQLite keeps a text that is no number as text even in a whole-number column, so the
            // edit succeeds and the backup has to find the value itself.
            copyOffice();
            // A hand edit past the data layer, which refuses it.
            QVERIFY(handEdit(QDir(folder).filePath(QStringLiteral("school.db")),
                             QStringLiteral("UPDATE USER_MASTER SET GROUP_CODE = 'abc'")));
            said = QStringLiteral(
                       "The backup file %1 was not written: the database holds a value that no restore "
                       "would take back:\n- the table USER_MASTER holds the text \"abc\" in its "
                       "whole-number column GROUP_CODE")
                       .arg(file);
        } else if (situation == QLatin1String("a database file that is none")) {
            copyOffice();
            // An SQLite file begins with a fixed header. 4096 times "x" has none, so the file is
            // there and readable but is no database.
            QVERIFY(write(QDir(folder).filePath(QStringLiteral("school.db")), QByteArray(4096, 'x')));
            // The expected text stops after "is: " because the cause that follows is left open;
            // the check below compares only the beginning.
            said =
                QStringLiteral("The installation of the data folder %1 cannot be backed up: The database "
                               "file %1/school.db is not a database file of the program. It was left as it "
                               "is: ")
                    .arg(folder);
        } else if (situation == QLatin1String("a login the server refuses")) {
            if (!test::TestDb::usePostgres())
                QSKIP("the database server of the test run");
            database = test::uniqueName("telvo_refused");
            // A login name made up for this run, which the server does not know. The message
            // covers both an unreachable server and a refused login.
            const QString nobody = test::uniqueName("telvo_nobody");
            folder = serverFolder(QStringLiteral("case-refused"), database, nobody);
            said =
                QStringLiteral("The installation of the data folder %1 cannot be backed up: the database %2 "
                               "on the server %3 cannot be opened: the server %3 cannot be reached or "
                               "refuses the login %4.")
                    .arg(folder, database, test::TestDb::postgresAdmin().host, nobody);
        } else if (situation == QLatin1String("a full disk")) {
            copyOffice();
            // The small file system must be in place before the earlier backup is written, or that
            // file would lie on the large disk. The office is copied outside it, so it is the
            // backup that runs out of room.
            disk.emplace(QDir(at).filePath(QStringLiteral("small")), 64 << 10);
            if (!disk->mounted())
                QSKIP("a small file system needs root");
            file = kept = QDir(at).filePath(QStringLiteral("small/school.bkf"));
            said = QStringLiteral("The backup file %1 cannot be written: the disk is full.").arg(file);
        }
        // In the row of the database itself this write would replace the database with the earlier
        // backup's bytes, and the command would meet another situation than the one named.
        if (!kept.isEmpty() && situation != QLatin1String("the database itself"))
            QVERIFY(write(kept, earlier));
        // Read back from the disk instead of taken from the bytes written, because in one row the
        // file kept is the database.
        const QByteArray keptBefore = kept.isEmpty() ? QByteArray() : bytesOf(kept);
        // Taken last, after the links, copies and mounts of the branch, so that what differs
        // afterwards comes from the command.
        const QStringList before = everythingIn(at);

        const test::TelvoRun run = test::runTelvo(
            {QStringLiteral("--data-dir"), folder, QStringLiteral("--backup"), file}, m_work.path());
        QVERIFY2(run.ended, test::said(run));
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("telvo: ") + said), test::said(run));
        // The message ends its line and has no blank line in it, but it may run over several
        // lines, as the one listing the bad value does.
        QVERIFY2(run.err.endsWith(QLatin1Char('\n')) && !run.err.contains(QStringLiteral("\n\n")),
                 test::said(run));
        if (!kept.isEmpty())
            QCOMPARE(bytesOf(kept), keptBefore);
        // Nothing made, not even the data folder's conn.txt; only the error
        // log of a database's refusal, in a data folder that was there.
        QStringList after = everythingIn(at);
        // Just this one path is forgiven: a catcherr.txt beside the backup file would still count
        // as something made. Where no log was written, nothing is removed.
        after.removeAll(QDir(folder).filePath(QStringLiteral("catcherr.txt")));
        QCOMPARE(after, before);
        if (!database.isEmpty())
            QVERIFY(!postgresDatabaseThere(database));
    }

    // Written over an earlier backup of that name, the new backup is whole,
    // said on the terminal with its size and time, private to its user, and
    // the data folder is left as it was.
    void aBackupReplacesAnEarlierOne() {
        const QString file = m_work.filePath(QStringLiteral("replaced.bkf"));
        // An earlier backup, of another database: a new installation's.
        setup::writeInstallationImage(file);
        // Shows that the file to be replaced is a whole backup, so the same check after the run is
        // not the first one this file passes.
        QVERIFY(setup::verifyBackupFile(file));
        const QStringList folderBefore = everythingIn(m_office);
        // A second of slack for a time kept less finely than the clock: started at 10:00:05.700, a
        // backup stamped 10:00:05 would otherwise seem written before the start.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-1);
        const test::TelvoRun run = test::runTelvo(
            {QStringLiteral("--backup"), file, QStringLiteral("--data-dir"), m_office}, m_work.path());
        QVERIFY2(run.ended && run.status == 0 && run.err.isEmpty(), test::said(run));
        QVERIFY(setup::verifyBackupFile(file));
        const QDateTime written = setup::backupWrittenOn(file);
        QVERIFY(written >= start && written <= QDateTime::currentDateTimeUtc());
        // A fixed locale, so the expected text does not follow the machine's language. English
        // groups the digits: 12345 bytes reads "12,345 bytes".
        const QLocale english(QLocale::English);
        const QString last =
            QStringLiteral("Wrote the backup %1: %2 bytes, the database as it was at %3.\n")
                .arg(file, english.toString(QFileInfo(file).size()),
                     english.toString(written.toLocalTime(), QStringLiteral("dd-MMM-yyyy HH:mm:ss")));
        QVERIFY2(
            run.out.startsWith(
                QStringLiteral("Backing up the database file %1/school.db into %2\n").arg(m_office, file)),
            test::said(run));
        // The newline before the progress text asks for it at the start of a line, and the line
        // with size and time must be the last thing printed.
        QVERIFY2(run.out.contains(QStringLiteral("\nBacking up: 100%")) && run.out.endsWith(last),
                 test::said(run));
        // The owner's read and write bits are masked out, under both names Qt reports them by, and
        // nothing may be left. Mode 0600 leaves nothing; 0640 leaves the group's read bit and
        // fails.
        QCOMPARE(QFileInfo(file).permissions() &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        QCOMPARE(everythingIn(m_office), folderBefore);
    }

    // A column the administrator added to a program's table: the backup is
    // written, and the terminal says what a restore does with the column.
    void aBackupNamesTheAdministratorsColumns() {
        const QString file = m_work.filePath(QStringLiteral("with-column.bkf"));
        db::ConnectionSettings s;
        s.backend = db::Backend::SQLite;
        s.sqliteFile = QDir(m_office).filePath(QStringLiteral("school.db"));
        // Each statement gets a database object of its own, gone when the lambda returns, so the
        // test holds none while the command reads the file.
        const auto alter = [&s](const QString& sql) {
            db::Db d;
            d.open(s);
            d.exec(sql);
        };
        // SQLite adds a NOT NULL column to a table only with a default that is not null, hence the
        // DEFAULT.
        alter(QStringLiteral("ALTER TABLE AREA_MASTER ADD COLUMN CHECKED boolean NOT NULL DEFAULT false"));
        const test::TelvoRun run = test::runTelvo(
            {QStringLiteral("--backup"), file, QStringLiteral("--data-dir"), m_office}, m_work.path());
        // Dropped before the run is checked: a failing check returns from the test at once and
        // would leave the column in the office the other tests share.
        alter(QStringLiteral("ALTER TABLE AREA_MASTER DROP COLUMN CHECKED"));
        QVERIFY2(run.ended && run.status == 0 && run.err.isEmpty(), test::said(run));
        // With an added column this notice is the last thing printed, after the line with size and
        // time that ends the output of a backup without one.
        QVERIFY2(run.out.endsWith(
                     QStringLiteral("The backup file %1 holds the columns AREA_MASTER.CHECKED, which the "
                                    "database's administrator added to the program's tables: a restore puts "
                                    "them back only into a table that has such a column, and leaves them out "
                                    "of every other: a new installation has none of them, and neither has a "
                                    "database restored on SQLite.\n")
                         .arg(file)),
                 test::said(run));
    }
};

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
