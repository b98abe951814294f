// Every file the program writes — the error log, telvo.conf (and the password
// key the first installation saves in it), conn.txt, the database the first
// start makes and a backup — is written only when it is the program's own:
// nothing there yet, or a regular file of this user with no other name. A
// symbolic link of that name (to a file of this user, to an empty file, or
// pointing nowhere), another user's file, empty or not, a folder, and a file
// with another name elsewhere (a hard link) are refused, in words naming the
// cause where the program says why, and left exactly as they were, and so is
// what a link points at and the file's other name.
#include "app/Connection.h"
#include "fixtures/PathLook.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"
#include "security/FirstUser.h"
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

// The file a writer of the table writes, in the data folder.
QString fileOf(const QString& writer) {
    return writer == QLatin1String("the password key") || writer == QLatin1String("the first user's password")
               ? QStringLiteral("telvo.conf")
               : writer;
}

// The settings of a first start on the database file `database`.
void configureFirstStart(const QString& database) {
    settings().setValue(QStringLiteral("DatabaseBackend"), QStringLiteral("sqlite"));
    settings().setValue(QStringLiteral("DatabaseFile"), database);
    settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
}

// The first installation, as the start runs it.
Outcome firstInstallation() {
    ScriptedMessagesGuard msgs;
    const setup::RestoreOutcome out = setup::restoreInstallation();
    return {out.kind == setup::RestoreOutcome::Kind::Done, out.text};
}

Outcome programWrites(const QString& writer) {
    const QString file = fileOf(writer);
    const QString path = dataFile(file);
    if (file == QLatin1String("catcherr.txt"))
        return {appendErrorLog(5, QStringLiteral("A failure worth a line"), QStringLiteral("txtName")), {}};
    if (writer == QLatin1String("the password key")) {
        // The first installation makes the key and saves it to telvo.conf.
        configureFirstStart(dataFile(QStringLiteral("telvo.db")));
        return firstInstallation();
    }
    if (writer == QLatin1String("the first user's password")) {
        // Taken out of telvo.conf once the database has its users; where it
        // cannot be, the log says why.
        settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
        security::forgetFirstUserPassword();
        QFile log(dataFile(QStringLiteral("catcherr.txt")));
        const QString logged =
            log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
        return {!logged.contains(QStringLiteral("could not be removed from telvo.conf")), logged};
    }
    if (file == QLatin1String("telvo.conf")) {
        settings().setValue(QStringLiteral("InstitutionKind"), QStringLiteral("COLLEGE"));
        QString why;
        const bool saved = settings().save(&why);
        return {saved, why};
    }
    if (file == QLatin1String("conn.txt")) {
        try {
            return {app::readServerName() == session().computerName, {}};
        } catch (const AppError&) {
            return {false, {}};
        }
    }
    if (file == QLatin1String("telvo.db")) {
        // As the start decides: the installation for a new database, the
        // connection for any other, which says why it cannot be one.
        configureFirstStart(path);
        if (setup::firstInstallationNeeded())
            return firstInstallation();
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

// What the program says of the path when it refuses it, by what is there.
QString causeOf(const QString& writer, const QString& there, const QString& path) {
    if (there.startsWith(QLatin1String("link")))
        return path + QStringLiteral(" is a symbolic link");
    if (there == QLatin1String("a hard link with another name elsewhere"))
        return path + QStringLiteral(" is a file with another name elsewhere (a hard link)");
    if (there == QLatin1String("a folder"))
        return path + QStringLiteral(" is a folder");
    // Another user's notes are no database of the program's either.
    if (writer == QLatin1String("telvo.db"))
        return there.contains(QLatin1String("empty")) ? path + QStringLiteral(" is another user's empty file")
                                                      : path + QStringLiteral(" is not a database file");
    return path + QStringLiteral(" is another user's file");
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
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("there");
        const char* const writers[] = {
            "catcherr.txt", "telvo.conf", "the password key", "the first user's password",
            "conn.txt",     "telvo.db",   "school.bkf"};
        const char* const situations[] = {"nothing",
                                          "an empty file of this user open to others",
                                          "link to a file of this user",
                                          "link to an empty file",
                                          "link pointing nowhere",
                                          "a hard link with another name elsewhere",
                                          "a folder",
                                          "another user's file",
                                          "another user's empty file"};
        for (const char* w : writers)
            for (const char* t : situations) {
                // conn.txt is only read once it is there.
                if (qstrcmp(w, "conn.txt") == 0 && qstrcmp(t, "a folder") == 0)
                    continue;
                if (qstrcmp(w, "conn.txt") == 0 &&
                    qstrcmp(t, "an empty file of this user open to others") == 0)
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(w), QLatin1String(t))))
                    << QString::fromLatin1(w) << QString::fromLatin1(t);
            }
    }
    void onlyTheProgramsOwnFilesAreWritten() {
        QFETCH(QString, writer);
        QFETCH(QString, there);
        QTemporaryDir data, elsewhere;
        setDataDir(data.path());
        QVERIFY(ensureDataDir());
        const QString path = dataFile(fileOf(writer));
        const QString target = elsewhere.filePath(QStringLiteral("notes.txt"));
        const bool otherUser = there.startsWith(QLatin1String("another user's"));
        if (otherUser && ::geteuid() != 0)
            QSKIP("another user's file is made by the superuser");
        if (there == QLatin1String("link to a file of this user") ||
            there == QLatin1String("a hard link with another name elsewhere"))
            writeFile(target, "the owner's own notes\n", 0644);
        else if (there == QLatin1String("link to an empty file"))
            writeFile(target, "", 0644);
        if (there.startsWith(QLatin1String("link")))
            QVERIFY(QFile::link(target, path));
        if (there == QLatin1String("a hard link with another name elsewhere"))
            QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
        const bool own = there == QLatin1String("nothing") ||
                         there == QLatin1String("an empty file of this user open to others");
        if (there == QLatin1String("an empty file of this user open to others"))
            writeFile(path, "", 0644);
        if (there == QLatin1String("a folder")) {
            QVERIFY(QDir().mkpath(path));
            writeFile(path + QStringLiteral("/notes.txt"), "the owner's own", 0644);
        }
        if (otherUser) {
            writeFile(path, there.contains(QLatin1String("empty")) ? "" : "another user's notes\n", 0666);
            QCOMPARE(::chown(QFile::encodeName(path).constData(), kNobody, kNobody), 0);
        }
        const Seen before = look(path);
        const Seen targetBefore = look(target);

        const Outcome out = programWrites(writer);
        const bool wrote = out.wrote;
        db::Db::main().close();

        if (own) {
            // The program's own file: written, and private to its user.
            QVERIFY2(wrote, qPrintable(writer + QStringLiteral(": ") + out.said));
            const Seen after = look(path);
            QVERIFY(after.exists);
            QVERIFY(S_ISREG(after.mode));
            QCOMPARE(after.owner, ::geteuid());
            QCOMPARE(after.mode & 07777, mode_t(0600));
            return;
        }
        QVERIFY2(!wrote, qPrintable(QStringLiteral("%1 was written through %2").arg(writer, there)));
        // Refused for what is there, in words naming its cause, where the
        // program says why (the logs and conn.txt answer only yes or no).
        if (writer != QLatin1String("catcherr.txt") && writer != QLatin1String("conn.txt")) {
            const QString cause = causeOf(writer, there, path);
            QVERIFY2(out.said.contains(cause, Qt::CaseInsensitive),
                     qPrintable(QStringLiteral("said \"%1\", not \"%2\"").arg(out.said, cause)));
        }
        if (writer == QLatin1String("the password key"))
            QVERIFY2(out.said.contains(QStringLiteral("the password key could not be saved to telvo.conf: %1")
                                           .arg(causeOf(writer, there, path))),
                     qPrintable(out.said));
        QVERIFY2(look(path) == before, qPrintable(QStringLiteral("%1 was changed").arg(path)));
        QVERIFY2(look(target) == targetBefore, qPrintable(QStringLiteral("what %1 points at was changed, "
                                                                         "or made, or its other name")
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
