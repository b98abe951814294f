// A restore is a process of its own that may be killed (kill -9, a power
// cut) at any step: the database restored over is then as it was, and what
// the restore left is removed by the next start or restore, never while the
// restore is alive. An SQLite work file is known as the program's from its
// first instant, before it is even a database; a PostgreSQL restore leaves
// nothing on the server.
#include "BackupTarget.h"
#include "fixtures/RestoreLeftovers.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "platform/machine/FileLock.h"
#include "setup/clsBackup.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

using namespace telvo;
using db::SqlQuery;
using test::stateOf;
using test::Target;

namespace {

const char* const kRestoreArgument = "--restore-and-stop";

bool postgres() {
    return test::TestDb::usePostgres();
}

// The server, or the embedded backend, of the restores.
db::ConnectionSettings server() {
    if (postgres())
        return test::TestDb::postgresAdmin();
    db::ConnectionSettings s;
    s.backend = db::Backend::SQLite;
    return s;
}

// A restore of `file` into `target` in a process of its own, in the data
// folder `dir`, that stops at `step` ("made": its work made, before the
// first row; "loading": a table's rows part-loaded; "loaded": every row in)
// and says "AT <step>", then waits there until it is killed.
int restoreAndStop(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setDataDir(QString::fromLocal8Bit(argv[2]));
    const QString target = QString::fromLocal8Bit(argv[3]);
    const QString file = QString::fromLocal8Bit(argv[4]);
    const QString step = QString::fromLocal8Bit(argv[5]);
    setup::clsBackup r;
    r.setConnection(server());
    r.setDatabaseName(target);
    r.setFileName(file);
    QObject::connect(&r, &setup::clsBackup::percentComplete, [&](const QString& table, int percent) {
        const bool at = step == QLatin1String("made")      ? percent == 0
                        : step == QLatin1String("loading") ? !table.isEmpty() && percent >= 30 && percent < 90
                                                           : percent == 100;
        if (!at)
            return;
        std::printf("AT %s\n", qPrintable(step));
        std::fflush(stdout);
        char c = 0;
        while (std::fread(&c, 1, 1, stdin) == 1) {
        }
    });
    const bool ok = r.restore();
    std::printf("ENDED %s\n", ok ? "restored" : qPrintable(r.lastError()));
    return 0;
}

struct StoppedRestore {
    QProcess process;
    StoppedRestore(const QString& dataDir, const Target& target, const QString& file, const QString& step) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QLatin1String(kRestoreArgument), dataDir, target.name, file, step});
    }
    QString said() {
        while (process.state() != QProcess::NotRunning && !process.canReadLine())
            process.waitForReadyRead(1000);
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    void kill() {
        process.kill(); // SIGKILL: nothing of its own cleans up
        process.waitForFinished();
    }
    ~StoppedRestore() {
        if (process.state() != QProcess::NotRunning)
            kill();
    }
};

// The databases of the server whose names start as the target's, the target's own aside.
int databasesBeside(const Target& target) {
    if (!postgres())
        return 0;
    db::Db admin;
    admin.open(test::TestDb::postgresAdmin());
    return SqlQuery::scalar(
               admin,
               QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE STRPOS(datname, :p) = 1 "
                              "AND datname <> :n"),
               {{QStringLiteral(":p"), target.name.left(40)}, {QStringLiteral(":n"), target.name}})
        .toInt();
}

// What a start does with a restore's leftovers, over its own connection.
void start(const Target& target) {
    auto d = target.open();
    setup::removeAbandonedRestores(*d, target.name);
}

QString centre(const Target& target) {
    return SqlQuery::scalar(*target.open(),
                            QStringLiteral("SELECT CENTER_NAME FROM CENTER_MASTER WHERE CENTER_ID = 2"))
        .toString();
}

} // namespace

class TestKilledRestores : public QObject {
    Q_OBJECT
private slots:
    void killedAtEachStepLeavesTheDatabaseAsItWas_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("its work made") << "made";
        QTest::newRow("rows half loaded") << "loading";
        QTest::newRow("every row loaded") << "loaded";
    }
    void killedAtEachStepLeavesTheDatabaseAsItWas() {
        QFETCH(QString, step);
        ScriptedMessagesGuard msgs;
        test::TestDb t;
        SqlQuery::run(QStringLiteral("INSERT INTO CENTER_MASTER (CENTER_ID, CENTER_NAME, CENTER_CODE) VALUES "
                                     "(2, 'NORTH', '02')"));
        // Rows enough for a table to be part-loaded when the restore stops.
        SqlQuery ins(
            QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_NAME, FIRM_NAME, "
                           "PHOTO1, PHOTO_LEN1) VALUES (:id, 'CBSE', :f, :p, :l)"));
        for (int i = 2; i < 8; ++i) {
            QByteArray logo(256 << 10, char(i));
            ins.bind(QStringLiteral(":id"), i)
                .bind(QStringLiteral(":f"), QStringLiteral("FIRM %1").arg(i))
                .bindBlob(QStringLiteral(":p"), logo)
                .bind(QStringLiteral(":l"), int(logo.size()))
                .exec();
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("school.bkf"));
        QVERIFY(test::backUp(t, file));
        Target target(t);
        QString error;
        QVERIFY2(test::restore(t.settings(), target, file, &error), qPrintable(error));
        SqlQuery::run(*target.open(), QStringLiteral("UPDATE CENTER_MASTER SET CENTER_NAME = 'CHANGED SINCE' "
                                                     "WHERE CENTER_ID = 2"));
        const QString before = stateOf(target, false);

        StoppedRestore restoring(t.dataDir(), target, file, step);
        QCOMPARE(restoring.said(), QStringLiteral("AT ") + step);
        const QStringList work = target.strayFiles();
        if (!postgres())
            QVERIFY(!work.isEmpty());
        // A start meanwhile leaves the living restore's work alone.
        start(target);
        QCOMPARE(target.strayFiles(), work);
        restoring.kill();

        QCOMPARE(stateOf(target, false), before);
        QCOMPARE(target.strayFiles(), work); // what the killed restore left, until a start
        start(target);
        QCOMPARE(target.strayFiles(), QStringList());
        QCOMPARE(databasesBeside(target), 0);
        QCOMPARE(stateOf(target, false), before);
        QVERIFY2(test::restore(t.settings(), target, file, &error), qPrintable(error));
        QCOMPARE(centre(target), QStringLiteral("NORTH"));
        QCOMPARE(target.strayFiles(), QStringList());
    }

    // What a restore killed in its first instant leaves beside an SQLite
    // database (its lock file, a work file of no bytes or not yet marked) is
    // the program's: removed once no living process holds its lock, kept
    // while one does. A work file of an earlier version (no lock file) goes
    // only when it bears the mark; one merely named so stays.
    void workFilesAreKnownFromTheFirstInstant() {
        if (postgres())
            QSKIP("the work files are those of an embedded database");
        test::TestDb t;
        Target target(t);
        target.name = t.settings().sqliteFile; // the test's own database
        const QFileInfo db(target.name);
        const auto at = [&db](const QString& rest) {
            return db.absoluteDir().filePath(QStringLiteral(".%1.restoring-%2").arg(db.fileName(), rest));
        };
        const auto write = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // Killed before its work file was made, and right after.
        QVERIFY(write(at(QStringLiteral("999999001-1.lock")), {}));
        QVERIFY(write(at(QStringLiteral("999999002-2.lock")), "junk"));
        QVERIFY(write(at(QStringLiteral("999999002-2")), {}));
        // Killed before its work file bore the mark.
        QVERIFY(write(at(QStringLiteral("999999003-3.lock")), {}));
        test::makeSqliteLeftover(at(QStringLiteral("999999003-3")), false, 2);
        QVERIFY(write(at(QStringLiteral("999999003-3-journal")), "half a journal"));
        // Alive: its lock held (here by a descriptor of this process).
        QVERIFY(write(at(QStringLiteral("999999004-4")), {}));
        machine::FileLock alive;
        QCOMPARE(alive.take(at(QStringLiteral("999999004-4.lock")), true), machine::FileLock::State::Held);
        // Of an earlier version: marked (removed) and only named so (kept).
        test::makeSqliteLeftover(at(QStringLiteral("999999005-5")), true, 1);
        test::makeSqliteLeftover(at(QStringLiteral("999999006-6")), false, 3);

        start(target);
        QStringList kept{QFileInfo(at(QStringLiteral("999999004-4"))).fileName(),
                         QFileInfo(at(QStringLiteral("999999004-4.lock"))).fileName(),
                         QFileInfo(at(QStringLiteral("999999006-6"))).fileName()};
        kept.sort();
        QCOMPARE(target.strayFiles(), kept);
        db::ConnectionSettings namedSo;
        namedSo.sqliteFile = at(QStringLiteral("999999006-6"));
        QCOMPARE(test::leftoverRows(namedSo), 3);

        alive.release(false); // its restore ended
        start(target);
        QCOMPARE(target.strayFiles(), QStringList{QFileInfo(at(QStringLiteral("999999006-6"))).fileName()});
        QFile::remove(at(QStringLiteral("999999006-6")));
    }
};

int main(int argc, char** argv) {
    if (argc == 6 && qstrcmp(argv[1], kRestoreArgument) == 0)
        return restoreAndStop(argc, argv);
    QCoreApplication app(argc, argv);
    TestKilledRestores t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_killedrestores.moc"
