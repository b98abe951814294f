// A restore while workstations (processes of their own, as in an office)
// save: the restore waits for the saves under way and then restores, with
// no deadlock on the server; each workstation is told at its next save that
// the database was restored, and from a backup of which date, and goes on
// saving into the restored database. A workstation that keeps its save open
// past the restore's wait is said to be using the database, and nothing is
// restored.
#include "BackupTarget.h"
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/RestoreMark.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <vector>

using namespace telvo;
using db::SqlQuery;

namespace {

const char* const kWorkstationArgument = "--workstation";

bool postgres() {
    return test::TestDb::usePostgres();
}

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Between saves: false once the input has closed; a line "MARK" on it is
// answered with "AFTER", so the test knows which saves began after it wrote it.
bool inputOpen() {
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0)
        return true;
    char line[16] = {};
    if (!std::fgets(line, sizeof line, stdin))
        return false;
    if (qstrncmp(line, "MARK", 4) == 0)
        say(QStringLiteral("AFTER"));
    return true;
}

// A workstation in a process of its own, on the database `name`:
// "save": saves (two tables, in the program's one order, a moment between
// them) again and again (answering "MARK", see inputOpen()),
// a clerk's pause between saves, saying "SAVED", "BUSY", "RESTORED <the
// message>" or "ERROR <number> <text>" for each, until its input closes;
// "hold": begins a save, says "HOLDING", and keeps it open until its input
// closes; "late": opens the database, says "OPENED", and saves as "save"
// does once a line comes on its input.
int workstation(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setDataDir(QString::fromLocal8Bit(argv[2]));
    const QString mode = QString::fromLocal8Bit(argv[4]);
    db::Db d;
    d.open(test::databaseOfTheTestBackend(QString::fromLocal8Bit(argv[3])));
    if (mode == QLatin1String("hold")) {
        db::Transaction tx(d);
        SqlQuery::run(d, QStringLiteral("UPDATE CENTER_MASTER SET CENTER_CODE_NUM = 1 WHERE CENTER_ID = 1"));
        say(QStringLiteral("HOLDING"));
        char c = 0;
        while (std::fread(&c, 1, 1, stdin) == 1) {
        }
        return 0;
    }
    if (mode == QLatin1String("late")) {
        // Opened before the restore; its first save comes after it.
        say(QStringLiteral("OPENED"));
        char line[16] = {};
        if (!std::fgets(line, sizeof line, stdin))
            return 0;
    }
    while (inputOpen()) {
        try {
            db::Transaction tx(d);
            SqlQuery::run(
                d, QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO_LEN1 = COALESCE(PHOTO_LEN1, 0) + "
                                  "1 WHERE UNIVERSITY_ID = 1"));
            QThread::msleep(10); // the clerk's document has more than one line
            SqlQuery::run(
                d, QStringLiteral("UPDATE CENTER_MASTER SET CENTER_CODE_NUM = COALESCE(CENTER_CODE_NUM, "
                                  "0) + 1 WHERE CENTER_ID = 1"));
            tx.commit();
            say(QStringLiteral("SAVED"));
        } catch (const db::DbError& e) {
            if (e.number() == db::kDbRestored)
                say(QStringLiteral("RESTORED ") + e.description());
            else if (e.number() == db::kDbBusy)
                say(QStringLiteral("BUSY"));
            else
                say(QStringLiteral("ERROR %1 %2").arg(e.number()).arg(e.description()));
        }
        QThread::msleep(15);
    }
    return 0;
}

// A workstation process as the test sees it: what it has said so far.
struct Workstation {
    QProcess process;
    QStringList said;

    Workstation(const QString& dataDir, const test::TestDb& t, const QString& mode) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QLatin1String(kWorkstationArgument), dataDir,
                       postgres() ? t.settings().databaseName : t.settings().sqliteFile, mode});
    }
    ~Workstation() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    void read() {
        while (process.canReadLine())
            said << QString::fromLocal8Bit(process.readLine()).trimmed();
    }
    // Waits until `done` holds for what it said, as long as it goes on
    // saying something (a workstation that stops saying anything for a
    // minute, or ends, is a failure).
    bool waitFor(const std::function<bool(const QStringList&)>& done) {
        read();
        while (!done(said)) {
            if (process.state() == QProcess::NotRunning)
                return false;
            if (!process.waitForReadyRead(60000))
                return false;
            read();
        }
        return true;
    }
    QStringList stop() {
        process.closeWriteChannel();
        process.waitForFinished(60000);
        read();
        return said;
    }
};

int count(const QStringList& said, const QString& start) {
    int n = 0;
    for (const QString& s : said)
        n += s.startsWith(start) ? 1 : 0;
    return n;
}

// Saved again after it was told of the restore.
bool savedAfterTold(const QStringList& said) {
    for (int i = 0; i < said.size(); ++i)
        if (said[i].startsWith(QLatin1String("RESTORED")))
            return said.mid(i + 1).contains(QStringLiteral("SAVED"));
    return false;
}

// The saves that went through after "AFTER" (begun once the restore had
// ended) before the workstation was told of it: none may.
int savedUntold(const QStringList& said) {
    const qsizetype after = said.indexOf(QStringLiteral("AFTER"));
    if (after < 0)
        return 0;
    int n = 0;
    for (qsizetype i = after + 1; i < said.size() && !said[i].startsWith(QLatin1String("RESTORED")); ++i)
        n += said[i] == QLatin1String("SAVED") ? 1 : 0;
    return said.mid(0, after).filter(QStringLiteral("RESTORED")).isEmpty() ? n : 0;
}

QString sourceName(const test::TestDb& t) {
    return postgres() ? t.settings().databaseName : t.settings().sqliteFile;
}

// What a workstation says of the save refused after a restore from the
// backup `file`, in the words the clerk reads.
QString toldOfTheRestore(const QString& file) {
    const QDateTime written = setup::backupWrittenOn(file).toLocalTime();
    const QString when = written.toString(QStringLiteral("dd-MMM-yyyy HH:mm"));
    return QStringLiteral(
               "RESTORED The database was restored from a backup of %1 while this workstation had "
               "it open. This was not saved: what the screen shows may be from before the restore. "
               "Look at it again and save once more. What was saved after %1 is not in the "
               "database, so its numbers (receipt, voucher and slip numbers) will be given again.")
        .arg(when);
}

// Restores the test's own database from `file`.
bool restoreOver(const test::TestDb& t, const QString& file, QString* error) {
    setup::clsBackup r;
    r.setConnection(t.settings());
    r.setDatabaseName(sourceName(t));
    r.setFileName(file);
    const bool ok = r.restore();
    *error = r.lastError();
    return ok;
}

} // namespace

class TestRestoreWhileSaving : public QObject {
    Q_OBJECT
private slots:
    void workstationsSavingAcrossARestore() {
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready);
        const qint64 deadlocksBefore = test::serverDeadlocks(t);
        std::vector<std::unique_ptr<Workstation>> stations;
        for (int i = 0; i < 4; ++i)
            stations.push_back(std::make_unique<Workstation>(t.dataDir(), t, QStringLiteral("save")));
        for (auto& w : stations)
            QVERIFY(w->waitFor([](const QStringList& s) { return count(s, QStringLiteral("SAVED")) >= 3; }));

        QString error;
        QVERIFY2(restoreOver(t, file, &error), qPrintable(error));

        // Told at its next save: once the restore has ended, no save goes
        // through untold.
        const QString told = toldOfTheRestore(file);
        for (auto& w : stations) {
            w->process.write("MARK\n");
            QVERIFY(w->waitFor([](const QStringList& s) { return savedAfterTold(s) || savedUntold(s) > 0; }));
            QVERIFY2(savedUntold(w->said) == 0 && savedAfterTold(w->said),
                     qPrintable(w->said.join(QLatin1Char('\n')).right(2000)));
        }
        for (auto& w : stations) {
            const QStringList said = w->stop();
            QVERIFY2(count(said, QStringLiteral("ERROR")) == 0,
                     qPrintable(said.filter(QStringLiteral("ERROR")).join(QLatin1Char('\n'))));
            QCOMPARE(said.filter(QStringLiteral("RESTORED")), QStringList{told});
        }
        if (postgres())
            QCOMPARE(test::serverDeadlocks(t) - deadlocksBefore, 0);
        QVERIFY(msgs->shown.empty());
    }

    // A workstation that opened the database before the restore and saves
    // for the first time after it is told too: the mark it goes on from is
    // the one it read when it opened the database.
    void firstSaveAfterARestore() {
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready);
        Workstation late(t.dataDir(), t, QStringLiteral("late"));
        QVERIFY(late.waitFor([](const QStringList& s) { return s.contains(QStringLiteral("OPENED")); }));
        QString error;
        QVERIFY2(restoreOver(t, file, &error), qPrintable(error));
        late.process.write("GO\n");
        QVERIFY(late.waitFor([](const QStringList& s) { return count(s, QStringLiteral("SAVED")) >= 1; }));
        const QStringList said = late.stop();
        QCOMPARE(said.value(0), QStringLiteral("OPENED"));
        QCOMPARE(said.value(1), toldOfTheRestore(file));
        QCOMPARE(said.value(2), QStringLiteral("SAVED"));
        QVERIFY(msgs->shown.empty());
    }

    // A save kept open past the restore's wait: the restore says another
    // workstation was using the database, and the database keeps its rows.
    void workstationHoldingASave() {
        if (postgres())
            QSKIP("the server's wait of a minute is not waited out here");
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready);
        SqlQuery::run(
            QStringLiteral("UPDATE CENTER_MASTER SET CENTER_NAME = 'CHANGED SINCE' WHERE CENTER_ID = 1"));
        Workstation holder(t.dataDir(), t, QStringLiteral("hold"));
        QVERIFY(holder.waitFor([](const QStringList& s) { return s.contains(QStringLiteral("HOLDING")); }));

        setup::clsBackup r;
        r.setConnection(t.settings());
        r.setDatabaseName(sourceName(t));
        r.setFileName(file);
        QVERIFY(!r.restore());
        QCOMPARE(r.lastError(),
                 setup::restoreRefusal(file, QStringLiteral("another workstation was using the "
                                                            "database")));
        holder.stop();
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT CENTER_NAME FROM CENTER_MASTER WHERE CENTER_ID = 1"))
                     .toString(),
                 QStringLiteral("CHANGED SINCE"));
    }
};

int main(int argc, char** argv) {
    if (argc == 5 && qstrcmp(argv[1], kWorkstationArgument) == 0)
        return workstation(argc, argv);
    QCoreApplication app(argc, argv);
    TestRestoreWhileSaving t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_restorewhilesaving.moc"
