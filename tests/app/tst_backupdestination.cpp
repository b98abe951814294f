// Where `telvo --backup FILE` writes, run as a user runs it: an existing FILE
// is replaced only when it is a backup of the program; the database by any
// of its names (its journal files, a link to it, a linked folder), every
// file of the data folder, a file that is no backup and a place no file can
// be made are refused in words naming the file, which is left as it was.
// A database file the start refuses is said in the start's own words, and a
// settings file that is no file (a named pipe, a folder) is said, never
// waited on. A name that is not text in the system's encoding is refused.
#include "StartRig.h"
#include "TelvoCommand.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/DbError.h"
#include "setup/BackupFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace telvo;

namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool makePipe(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool hardLink(const QString& from, const QString& to) {
    return ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// What is at `path`, looked at without opening it: its kind and, for a
// regular file, its bytes' digest.
QByteArray lookOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "nothing";
    QByteArray out = QByteArray::number(uint(st.st_mode), 8);
    if (S_ISLNK(st.st_mode))
        return out + ' ' + QFile::symLinkTarget(path).toUtf8();
    if (!S_ISREG(st.st_mode))
        return out;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        out += ' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
    return out;
}

// Every name under `dir` with what is there, catcherr.txt left out (a
// database's refusal may add its record).
QStringList everythingIn(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (QFileInfo(p).fileName() != QLatin1String("catcherr.txt"))
            out << p + QLatin1Char(' ') + QString::fromUtf8(lookOf(p));
    }
    out.sort();
    return out;
}

} // namespace

class TestBackupDestination : public QObject {
    Q_OBJECT
    QTemporaryDir m_work;
    QString m_office; // an installed SQLite office
    int m_cases = 0;

    // A copy of the office of its own: telvo.conf and its database school.db.
    QString copyOffice(const QString& at) {
        const QString folder = QDir(at).filePath(QStringLiteral("office"));
        QDir().mkpath(folder);
        for (const QString& name : {QStringLiteral("telvo.conf"), QStringLiteral("school.db")})
            QFile::copy(QDir(m_office).filePath(name), QDir(folder).filePath(name));
        return folder;
    }
    QString freshPlace() {
        const QString at = m_work.filePath(QStringLiteral("case-%1").arg(++m_cases));
        QDir().mkpath(at);
        return at;
    }
    test::TelvoRun backUp(const QString& folder, const QString& file, qint64 stalledMs = 60'000) {
        return test::runTelvo({QStringLiteral("--data-dir"), folder, QStringLiteral("--backup"), file},
                              m_work.path(), stalledMs);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_work.isValid());
        m_office = m_work.filePath(QStringLiteral("office"));
        QVERIFY(test::installSqliteOffice(m_office));
    }
    void cleanup() { setEndProgramHandler({}); }

    // Each place a backup does not belong: status 1, the words naming it,
    // and nothing changed anywhere (the target, the database, the data folder).
    void aBackupGoesOnlyWhereABackupBelongs_data() {
        QTest::addColumn<QString>("situation");
        for (const char* s :
             {"telvo.conf", "conn.txt", "catcherr.txt", "catcherr.txt not there yet",
              "another file of the data folder", "a hard link to telvo.conf", "a symbolic link to conn.txt",
              "a symbolic link to the database", "the database's -wal", "the database's -shm",
              "the database's -journal", "the database through a linked folder",
              "a journal through a linked folder", "a file not a backup", "an empty file", "a named pipe",
              "a folder", "a folder no file can be made in"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void aBackupGoesOnlyWhereABackupBelongs() {
        QFETCH(QString, situation);
        const QString at = freshPlace();
        const QString folder = copyOffice(at);
        const QString database = QDir(folder).filePath(QStringLiteral("school.db"));
        const auto inFolder = [&folder](const char* name) {
            return QDir(folder).filePath(QLatin1String(name));
        };
        const auto ofDataFolder = [&folder](const QString& file, const QString& name) {
            return QStringLiteral(
                       "The backup file %1 would take the place of the file %2 of the data folder %3; "
                       "it was left as it is.")
                .arg(file, name, folder);
        };
        const auto ofDatabase = [&database](const QString& file) {
            return QStringLiteral("The backup file %1 would take the place of the database %2 itself; it was "
                                  "left as it is.")
                .arg(file, database);
        };
        const auto ofJournal = [&database](const QString& file, const QString& journal) {
            return QStringLiteral(
                       "The backup file %1 would take the place of %2, where the database %3 keeps "
                       "its journal; it was left as it is.")
                .arg(file, journal, database);
        };
        QVERIFY(write(inFolder("conn.txt"), "OFFICE-PC\r\n"));
        QVERIFY(write(inFolder("catcherr.txt"), " Error Prompt= 1-an earlier failure\r\n"));
        const QString linked = QDir(at).filePath(QStringLiteral("linked"));
        QVERIFY(QFile::link(folder, linked));
        QString file;
        QString said;
        if (situation == QLatin1String("telvo.conf") || situation == QLatin1String("conn.txt") ||
            situation == QLatin1String("catcherr.txt")) {
            file = QDir(folder).filePath(situation);
            said = ofDataFolder(file, situation);
        } else if (situation == QLatin1String("catcherr.txt not there yet")) {
            QVERIFY(QFile::remove(inFolder("catcherr.txt")));
            file = inFolder("catcherr.txt");
            said = ofDataFolder(file, QStringLiteral("catcherr.txt"));
        } else if (situation == QLatin1String("another file of the data folder")) {
            file = inFolder("notes.bkf");
            QVERIFY(write(file, "the office's notes"));
            said =
                QStringLiteral("The backup file %1 is not a backup of the program (it does not begin as one "
                               "does): only an earlier backup is replaced; it was left as it is.")
                    .arg(file);
        } else if (situation == QLatin1String("a hard link to telvo.conf")) {
            file = QDir(at).filePath(QStringLiteral("settings.bkf"));
            QVERIFY(hardLink(inFolder("telvo.conf"), file));
            said = ofDataFolder(file, QStringLiteral("telvo.conf"));
        } else if (situation == QLatin1String("a symbolic link to conn.txt")) {
            file = QDir(at).filePath(QStringLiteral("conn.bkf"));
            QVERIFY(QFile::link(inFolder("conn.txt"), file));
            said = ofDataFolder(file, QStringLiteral("conn.txt"));
        } else if (situation == QLatin1String("a symbolic link to the database")) {
            file = QDir(at).filePath(QStringLiteral("school.bkf"));
            QVERIFY(QFile::link(database, file));
            said = ofDatabase(file);
        } else if (situation.startsWith(QLatin1String("the database's "))) {
            file = database + situation.mid(situation.indexOf(QLatin1Char('-')));
            said = ofJournal(file, file);
        } else if (situation == QLatin1String("the database through a linked folder")) {
            file = QDir(linked).filePath(QStringLiteral("school.db"));
            said = ofDatabase(file);
        } else if (situation == QLatin1String("a journal through a linked folder")) {
            file = QDir(linked).filePath(QStringLiteral("school.db-journal"));
            said = ofJournal(file, database + QStringLiteral("-journal"));
        } else if (situation == QLatin1String("a file not a backup") ||
                   situation == QLatin1String("an empty file")) {
            file = QDir(at).filePath(QStringLiteral("school.bkf"));
            QVERIFY(write(file, situation == QLatin1String("an empty file")
                                    ? QByteArray()
                                    : QByteArray("a letter to the parents")));
            said =
                QStringLiteral("The backup file %1 is not a backup of the program (it does not begin as one "
                               "does): only an earlier backup is replaced; it was left as it is.")
                    .arg(file);
        } else if (situation == QLatin1String("a named pipe")) {
            file = QDir(at).filePath(QStringLiteral("school.bkf"));
            QVERIFY(makePipe(file));
            said = QStringLiteral("The backup file %1 is a pipe; it was left as it is.").arg(file);
        } else if (situation == QLatin1String("a folder")) {
            file = QDir(at).filePath(QStringLiteral("school.bkf"));
            QVERIFY(QDir().mkpath(file));
            said = QStringLiteral("The backup file %1 is a folder; it was left as it is.").arg(file);
        } else if (situation == QLatin1String("a folder no file can be made in")) {
            file = QStringLiteral("/proc/telvo-%1.bkf").arg(::getpid());
            said = QStringLiteral("The backup file %1 cannot be written: no file can be made in its folder.")
                       .arg(file);
        }
        const QStringList before = everythingIn(at);
        const QByteArray target = lookOf(file);

        const test::TelvoRun run = backUp(folder, file, 10'000);
        QVERIFY2(run.ended, test::said(run));
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("telvo: %1\n").arg(said));
        QCOMPARE(lookOf(file), target);
        QCOMPARE(everythingIn(at), before);
    }

    // An earlier backup is replaced, and a backup may go into the data
    // folder under a name of its own.
    void aBackupReplacesOnlyABackup_data() {
        QTest::addColumn<bool>("inDataFolder");
        QTest::newRow("beside the office") << false;
        QTest::newRow("in the data folder, a name of its own") << true;
    }
    void aBackupReplacesOnlyABackup() {
        QFETCH(bool, inDataFolder);
        const QString at = freshPlace();
        const QString folder = copyOffice(at);
        const QString file = QDir(inDataFolder ? folder : at).filePath(QStringLiteral("nightly.bkf"));
        // Made, then replaced: the second run meets the first one's backup.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(QFileInfo::exists(file), round == 1);
            const test::TelvoRun run = backUp(folder, file);
            QVERIFY2(run.ended && run.status == 0 && run.err.isEmpty(), test::said(run));
            QVERIFY(setup::verifyBackupFile(file));
        }
    }

    // Every refusal the start makes of a database file, on every file of the
    // database, is said by the backup command in the start's own words,
    // never as a server that cannot be reached.
    void aRefusedDatabaseFileIsSaidInTheStartsWords() {
        const QStringList shapes{"a symbolic link", "a second name", "no database",
                                 "a folder",        "a named pipe",  "read-only"};
        QSet<QString> met;
        for (const QString& shape : shapes) {
            for (int which = 0; which < 4; ++which) {
                const QString at = freshPlace();
                const QString folder = copyOffice(at);
                const QString database = QDir(folder).filePath(QStringLiteral("school.db"));
                const QString path = db::databaseFilesOf(database).at(which);
                const QString elsewhere = QDir(at).filePath(QStringLiteral("elsewhere"));
                if (which == 0) {
                    QVERIFY(QFile::rename(database, elsewhere));
                } else {
                    QVERIFY(write(elsewhere, QByteArray(512, 'j')));
                }
                if (shape == QLatin1String("a symbolic link")) {
                    QVERIFY(QFile::link(elsewhere, path));
                } else if (shape == QLatin1String("a second name")) {
                    QVERIFY(hardLink(elsewhere, path));
                } else if (shape == QLatin1String("no database")) {
                    QVERIFY(write(path, QByteArray(4096, 'x')));
                } else if (shape == QLatin1String("a folder")) {
                    QVERIFY(QDir().mkpath(path));
                } else if (shape == QLatin1String("a named pipe")) {
                    QVERIFY(makePipe(path));
                } else {
                    QVERIFY(QFile::copy(elsewhere, path));
                    QVERIFY(QFile(path).setPermissions(QFileDevice::ReadOwner));
                }
                // The start's own judgement of the file; a shape it takes is not a refusal.
                const QString words = db::databaseFileWords(database);
                if (words.isEmpty())
                    continue;
                met << shape;
                const QString tag = QStringLiteral("%1 at %2").arg(shape, path);
                const test::TelvoRun run =
                    backUp(folder, QDir(at).filePath(QStringLiteral("school.bkf")), 10'000);
                QVERIFY2(run.ended && run.status == 1, qPrintable(tag + test::said(run)));
                QVERIFY2(!run.err.contains(db::DbError::lostConnectionMessage()),
                         qPrintable(tag + test::said(run)));
                QCOMPARE(run.err, QStringLiteral("telvo: The installation of the data folder %1 cannot be "
                                                 "backed up: %2\n")
                                      .arg(folder, words));
                QVERIFY(!QFileInfo::exists(QDir(at).filePath(QStringLiteral("school.bkf"))));
            }
        }
        QCOMPARE(met, QSet<QString>(shapes.begin(), shapes.end()));
    }

    // A named pipe or a folder in place of a settings file is said, never
    // waited on: a run that waits makes no progress and is ended.
    void aSettingsFileThatIsNoFileIsSaid_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pipe");
        for (const char* name : {"telvo.conf", "conn.txt"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, a named pipe").arg(QLatin1String(name))))
                << QString::fromLatin1(name) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, a folder").arg(QLatin1String(name))))
                << QString::fromLatin1(name) << false;
        }
    }
    void aSettingsFileThatIsNoFileIsSaid() {
        QFETCH(QString, name);
        QFETCH(bool, pipe);
        const QString at = freshPlace();
        const QString folder = copyOffice(at);
        const QString path = QDir(folder).filePath(name);
        QFile::remove(path);
        QVERIFY(pipe ? makePipe(path) : QDir().mkpath(path));
        const QString file = QDir(at).filePath(QStringLiteral("school.bkf"));
        const test::TelvoRun run = backUp(folder, file, 5'000);
        QVERIFY2(run.ended, test::said(run));
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err,
                 QStringLiteral("telvo: The settings file %1 is %2, not a file: the program reads its "
                                "settings only from a regular file, and left it as it is.\n")
                     .arg(path, pipe ? QStringLiteral("a named pipe") : QStringLiteral("a folder")));
        QVERIFY(!QFileInfo::exists(file));
    }

    // A file or a data folder whose name is not text in the system's
    // encoding is refused in words with the status of a misuse, nothing
    // written under another name, an existing folder never said missing.
    void aNameNotInTheSystemsEncodingIsRefused_data() {
        QTest::addColumn<bool>("folderNamed");
        QTest::newRow("the backup's file") << false;
        QTest::newRow("the data folder") << true;
    }
    void aNameNotInTheSystemsEncodingIsRefused() {
        QFETCH(bool, folderNamed);
        const QString at = freshPlace();
        const QString folder = copyOffice(at);
        const QStringList before = everythingIn(at);
        const QByteArray odd = QFile::encodeName(at) + "/sch\xff"
                                                       "ol";
        if (folderNamed)
            QVERIFY(::rename(QFile::encodeName(folder).constData(), odd.constData()) == 0);
        const QString oddForm = at + QStringLiteral("/sch\\0377ol");
        const test::TelvoRun run = test::runTelvoWithBytes(
            {QStringLiteral("--data-dir"), folderNamed ? oddForm : folder, QStringLiteral("--backup"),
             folderNamed ? at + QStringLiteral("/school.bkf") : oddForm + QStringLiteral(".bkf")},
            m_work.path());
        // Given its name back, the folder is one Qt can name again (and remove with the test's own).
        if (folderNamed)
            QVERIFY(::rename(odd.constData(), QFile::encodeName(folder).constData()) == 0);
        QVERIFY2(run.ended, test::said(run));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("telvo: The argument '%1/sch").arg(at)), test::said(run));
        QVERIFY2(run.err.contains(QStringLiteral("is not text in the system's encoding")), test::said(run));
        QVERIFY2(!run.err.contains(QStringLiteral("does not exist")), test::said(run));
        QCOMPARE(everythingIn(at), before);
    }
};

QTEST_MAIN(TestBackupDestination)
#include "tst_backupdestination.moc"
