// Every file the program writes — the error log, telvo.conf, conn.txt, the
// database the first start makes and a backup — is written only when it is
// the program's own: nothing there yet, or a regular file of this user. A
// symbolic link of that name (to a file of this user, to an empty file, or
// pointing nowhere) and another user's file, empty or not, are refused and
// left exactly as they were, and so is what a link points at.
#include "app/Connection.h"
#include "fixtures/PathLook.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"
#include "setup/BackupFile.h"
#include "setup/FirstInstallation.h"
#include "setup/clsBackup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace telvo;

namespace {

constexpr uid_t kNobody = 65534;

using test::look;
using test::writeFile;
using Seen = test::PathSeen;

using test::sqliteAt;

// The program writes `file` (a name in the data folder) as it does: whether
// it says it wrote it, and the words it gave when it did not (the database
// and the backup say why; the logs and settings answer only yes or no).
struct Outcome {
    bool wrote = false;
    QString said;
};

Outcome programWrites(const QString& file) {
    const QString path = dataFile(file);
    if (file == QLatin1String("catcherr.txt"))
        return {appendErrorLog(5, QStringLiteral("A failure worth a line"), QStringLiteral("txtName")), {}};
    if (file == QLatin1String("telvo.conf")) {
        settings().setValue(QStringLiteral("InstitutionKind"), QStringLiteral("COLLEGE"));
        return {settings().save(), {}};
    }
    if (file == QLatin1String("conn.txt")) {
        try {
            return {app::readServerName() == session().computerName, {}};
        } catch (const AppError&) {
            return {false, {}};
        }
    }
    if (file == QLatin1String("telvo.db")) {
        // The first start, on the database file the settings name.
        settings().setValue(QStringLiteral("DatabaseBackend"), QStringLiteral("sqlite"));
        settings().setValue(QStringLiteral("DatabaseFile"), path);
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        // As the start decides: the installation for a new database, the
        // connection for any other, which says why it cannot be one.
        ScriptedMessagesGuard msgs;
        if (setup::firstInstallationNeeded()) {
            const setup::RestoreOutcome out = setup::restoreInstallation();
            return {out.kind == setup::RestoreOutcome::Kind::Done, out.text};
        }
        try {
            db::Db::main().open(db::settingsFromInstallation(QString()));
            return {true, {}};
        } catch (const db::DbError& e) {
            return {false, e.description()};
        }
    }
    // A backup (of the installation's tables) written under that name.
    try {
        setup::writeInstallationImage(path);
        return {true, {}};
    } catch (const std::exception& e) {
        return {false, QString::fromUtf8(e.what())};
    }
}

} // namespace

class TestOwnFiles : public QObject {
    Q_OBJECT

private slots:
    void init() {
        resetSession();
        db::Db::main().close();
        settings().clear();
        session().computerName = QStringLiteral("OFFICE-PC");
    }
    void cleanup() {
        db::Db::main().close();
        settings().clear();
    }

    void onlyTheProgramsOwnFilesAreWritten_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("there");
        const char* const files[] = {"catcherr.txt", "telvo.conf", "conn.txt", "telvo.db", "school.bkf"};
        const char* const situations[] = {"nothing",
                                          "link to a file of this user",
                                          "link to an empty file",
                                          "link pointing nowhere",
                                          "another user's file",
                                          "another user's empty file"};
        for (const char* f : files)
            for (const char* t : situations)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(f), QLatin1String(t))))
                    << QString::fromLatin1(f) << QString::fromLatin1(t);
    }
    void onlyTheProgramsOwnFilesAreWritten() {
        QFETCH(QString, file);
        QFETCH(QString, there);
        QTemporaryDir data, elsewhere;
        setDataDir(data.path());
        QVERIFY(ensureDataDir());
        const QString path = dataFile(file);
        const QString target = elsewhere.filePath(QStringLiteral("notes.txt"));
        const bool otherUser = there.startsWith(QLatin1String("another user's"));
        if (otherUser && ::geteuid() != 0)
            QSKIP("another user's file is made by the superuser");
        if (there == QLatin1String("link to a file of this user"))
            writeFile(target, "the owner's own notes\n", 0644);
        else if (there == QLatin1String("link to an empty file"))
            writeFile(target, "", 0644);
        if (there.startsWith(QLatin1String("link")))
            QVERIFY(QFile::link(target, path));
        if (otherUser) {
            writeFile(path, there.contains(QLatin1String("empty")) ? "" : "another user's notes\n", 0666);
            QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        }
        const Seen before = look(path);
        const Seen targetBefore = look(target);

        const Outcome out = programWrites(file);
        const bool wrote = out.wrote;
        db::Db::main().close();

        if (there == QLatin1String("nothing")) {
            // The program's own file: written, and private to its user.
            QVERIFY2(wrote, qPrintable(file));
            const Seen after = look(path);
            QVERIFY(after.exists);
            QVERIFY(S_ISREG(after.mode));
            QCOMPARE(after.owner, ::geteuid());
            QCOMPARE(after.mode & 07777, mode_t(0600));
            return;
        }
        QVERIFY2(!wrote, qPrintable(QStringLiteral("%1 was written through %2").arg(file, there)));
        // Refused for what is there, in words, where the program says why
        // (another user's notes are no database of the program's either).
        QString why = otherUser ? QStringLiteral("another user's") : QStringLiteral("a symbolic link");
        if (file == QLatin1String("telvo.db") && there == QLatin1String("another user's file"))
            why = QStringLiteral("not a database file of the program");
        if (file == QLatin1String("telvo.db") || file == QLatin1String("school.bkf"))
            QVERIFY2(out.said.contains(why), qPrintable(out.said));
        QVERIFY2(look(path) == before, qPrintable(QStringLiteral("%1 was changed").arg(path)));
        QVERIFY2(look(target) == targetBefore, qPrintable(QStringLiteral("what %1 points at was changed, "
                                                                         "or made")
                                                              .arg(path)));
        // Made private at the next start only when the program's own.
        makeDataFolderPrivate();
        QVERIFY(look(path) == before);
        QVERIFY(look(target) == targetBefore);
    }

    // Another user's database with the program's rows (an office's shared
    // file) is opened as its mode allows, and its mode is left as it is.
    void anotherUsersDatabaseIsUsedAsItIs() {
        if (::geteuid() != 0)
            QSKIP("another user's file is made by the superuser");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.db"));
        {
            db::Db d;
            d.open(sqliteAt(path));
            d.exec(QStringLiteral("CREATE TABLE CITY (ID INTEGER PRIMARY KEY)"));
            d.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0664), 0);
        QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        db::Db d;
        d.open(sqliteAt(path));
        d.exec(QStringLiteral("INSERT INTO CITY VALUES (1)"));
        const Seen after = look(path);
        QCOMPARE(after.owner, kNobody);
        QCOMPARE(after.mode & 07777, mode_t(0664));
    }
};

QTEST_MAIN(TestOwnFiles)
#include "tst_ownfiles.moc"
