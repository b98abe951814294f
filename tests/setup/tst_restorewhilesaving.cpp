// A restore while workstations (processes of their own, as in an office)
// save: the restore waits for the saves under way and then restores, with
// no deadlock on the server; each workstation is told at its next save that
// the database was restored, and from a backup of which date, and goes on
// saving into the restored database. A workstation that keeps its save open
// past the restore's wait is said to be using the database, and nothing is
// restored. The restore's wait is one wait in all, for the saves under way and
// the tables a report holds; a restoring process that is stopped holds the
// saves back only a while (PostgreSQL), and the saves refused meanwhile say
// that a restore is under way.
#include "BackupTarget.h"
#include "fixtures/Concurrency.h"
#include "fixtures/ProcessWait.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/BusyWait.h"
#include "platform/db/RestoreMark.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "security/RoleManager.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <memory>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace telvo;
using db::SqlQuery;

namespace {

const char* const kWorkstationArgument = "--workstation";
// How long after every row is in a restore "stop-at-end" stops itself.
constexpr int kStopAfterMs = 40;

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

qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}

// A workstation in a process of its own, on the database `name`:
// "save": saves (two tables, in the program's one order, a moment between
// them) again and again (answering "MARK", see inputOpen()),
// a clerk's pause between saves, saying "SAVED <when> <waited>", "BUSY <when>
// <waited> <the message>", "RESTORED <the message>" or "ERROR <number>
// <text>" for each (<when> the time it ended, ms since the epoch, <waited>
// how long it took, ms), until its input closes;
// "hold [ms]": begins a save, says "HOLDING", and keeps it open until its
// input closes, or for that long; "late": opens the database, says
// "OPENED", and saves as "save" does once a line comes on its input;
// "report ms": reads a table in a transaction of its own (as a report's
// queries run), says "HOLDING", and keeps it open that long;
// "restore <file> [stop [long] | stop-at-end]": restores the backup <file> over the database and
// says "DONE" or "FAILED <the message>"; with "stop" it stops itself
// (SIGSTOP) once it holds the database: on PostgreSQL as the first table's
// rows go in, on SQLite as it copies into the database ("STOPPING" first);
// with "long" its stall limit is ten minutes.
int workstation(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    setDataDir(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    const QString mode = QString::fromLocal8Bit(argv[4]);
    const QString extra = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    if (mode == QLatin1String("restore")) {
        ScriptedMessagesGuard msgs;
        setup::clsBackup r;
        r.setConnection(test::databaseOfTheTestBackend(name));
        r.setDatabaseName(name);
        r.setFileName(extra);
        // "stop-at-end": stopped once every row is in, before the work is
        // brought to today's schema (PostgreSQL).
        const bool atEnd = argc > 6 && qstrcmp(argv[6], "stop-at-end") == 0;
        bool stopped = argc <= 6 || (qstrcmp(argv[6], "stop") != 0 && !atEnd);
        // "long": the server does not end the stopped restore within the test.
        if (argc > 7 && qstrcmp(argv[7], "long") == 0)
            r.setStallLimit(600000);
        const auto stop = [&] {
            if (stopped)
                return;
            stopped = true;
            say(QStringLiteral("STOPPING"));
            std::raise(SIGSTOP);
        };
        QObject::connect(&r, &setup::clsBackup::percentComplete, [&](const QString& message, int percent) {
            if (!postgres() || stopped)
                return;
            if (!atEnd) {
                if (!message.isEmpty())
                    stop();
                return;
            }
            if (percent != 100)
                return;
            // A moment later, from a thread of its own: the restore is
            // then in the middle of a statement of the schema's update,
            // waiting for the server's answer.
            stopped = true;
            say(QStringLiteral("STOPPING"));
            std::thread([] {
                QThread::msleep(kStopAfterMs);
                ::kill(::getpid(), SIGSTOP);
            }).detach();
        });
        QObject::connect(&r, &setup::clsBackup::copyingIn, stop);
        say(r.restore() ? QStringLiteral("DONE") : QStringLiteral("FAILED ") + r.lastError());
        return 0;
    }
    db::Db d;
    d.open(test::databaseOfTheTestBackend(name));
    if (mode == QLatin1String("report")) {
        d.exec(QStringLiteral("BEGIN"));
        SqlQuery::scalar(d, QStringLiteral("SELECT COUNT(*) FROM CENTER_MASTER"));
        say(QStringLiteral("HOLDING"));
        QThread::msleep(extra.toULong());
        d.exec(QStringLiteral("COMMIT"));
        return 0;
    }
    if (mode == QLatin1String("hold")) {
        db::Transaction tx(d);
        SqlQuery::run(d, QStringLiteral("UPDATE CENTER_MASTER SET CENTER_CODE_NUM = 1 WHERE CENTER_ID = 1"));
        say(QStringLiteral("HOLDING"));
        if (!extra.isEmpty()) {
            QThread::msleep(extra.toULong());
            return 0;
        }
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
        const qint64 began = now();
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
            say(QStringLiteral("SAVED %1 %2").arg(now()).arg(now() - began));
        } catch (const db::DbError& e) {
            if (e.number() == db::kDbRestored)
                say(QStringLiteral("RESTORED ") + e.description());
            else if (e.number() == db::kDbBusy)
                say(QStringLiteral("BUSY %1 %2 %3").arg(now()).arg(now() - began).arg(e.description()));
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

    Workstation(const QString& dataDir, const test::TestDb& t, const QString& mode,
                const QStringList& more = {}) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      QStringList{QLatin1String(kWorkstationArgument), dataDir,
                                  postgres() ? t.settings().databaseName : t.settings().sqliteFile, mode} +
                          more);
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
            return !said.mid(i + 1).filter(QRegularExpression(QStringLiteral("^SAVED"))).isEmpty();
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
        n += said[i].startsWith(QLatin1String("SAVED")) ? 1 : 0;
    return said.mid(0, after).filter(QStringLiteral("RESTORED")).isEmpty() ? n : 0;
}

QString sourceName(const test::TestDb& t) {
    return postgres() ? t.settings().databaseName : t.settings().sqliteFile;
}

// The test's database backed up, then changed: a restore that goes through
// brings the first centre's name back.
bool changedSince() {
    return SqlQuery::run(QStringLiteral(
               "UPDATE CENTER_MASTER SET CENTER_NAME = 'CHANGED SINCE' WHERE CENTER_ID = 1")) == 1;
}

// A restore of `file` over the test's database.
void restoring(setup::clsBackup& r, const test::TestDb& t, const QString& file) {
    r.setConnection(t.settings());
    r.setDatabaseName(sourceName(t));
    r.setFileName(file);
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
    restoring(r, t, file);
    const bool ok = r.restore();
    *error = r.lastError();
    return ok;
}

// A save's outcome as a workstation said it: "SAVED" or "BUSY", when it
// ended and how long it took (ms), and a refusal's message.
struct Outcome {
    QString what;
    qint64 ended = 0, waited = 0;
    QString message;
};

std::vector<Outcome> outcomes(const QStringList& said) {
    std::vector<Outcome> out;
    for (const QString& line : said) {
        const QStringList f = line.split(QLatin1Char(' '));
        if (f.size() >= 3 && (f[0] == QLatin1String("SAVED") || f[0] == QLatin1String("BUSY")))
            out.push_back({f[0], f[1].toLongLong(), f[2].toLongLong(), f.mid(3).join(QLatin1Char(' '))});
    }
    return out;
}

// Waits until the process `pid` has stopped itself (SIGSTOP).
bool stoppedItself(pid_t pid) {
    QElapsedTimer waiting;
    waiting.start();
    while (test::processState(pid) != 'T' && waiting.elapsed() < 30000)
        QThread::msleep(5);
    return test::processState(pid) == 'T';
}

// What a restore the server ended for standing still says.
QString endedByTheServer(const QString& file) {
    return QStringLiteral("FAILED ") +
           setup::restoreRefusal(file, QStringLiteral("the database server ended the restore's session "
                                                      "while it held the database (it ends a restore that "
                                                      "stands still for more than 10 seconds, so the other "
                                                      "workstations can go on saving)"));
}

QString centerName() {
    return SqlQuery::scalar(QStringLiteral("SELECT CENTER_NAME FROM CENTER_MASTER WHERE CENTER_ID = 1"))
        .toString();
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

        setup::clsBackup r;
        restoring(r, t, file);
        QVERIFY2(r.restore(), qPrintable(r.lastError()));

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
        QVERIFY2(said.value(2).startsWith(QLatin1String("SAVED ")), qPrintable(said.value(2)));
        QVERIFY(msgs->shown.empty());
    }

    // A connection opened again (as after a lost connection) goes on from
    // the mark it had read before: a restore meanwhile is still news to its
    // next save, which is refused in the restore's words, and the save after
    // it goes into the restored database.
    void connectionOpenedAgainKeepsTheMarkItHad() {
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready);
        db::Db w;
        w.open(t.settings());
        QString error;
        QVERIFY2(restoreOver(t, file, &error), qPrintable(error));
        w.close();
        w.open(t.settings());
        try {
            db::Transaction tx(w);
            QFAIL("the save after the restore was not told of it");
        } catch (const db::DbError& e) {
            QCOMPARE(e.number(), db::kDbRestored);
        }
        db::Transaction again(w);
        again.commit();
        QVERIFY(msgs->shown.empty());
    }

    // A save kept open past the restore's wait: the restore says another
    // workstation was using the database, and the database keeps its rows.
    // (The wait is lowered from its minute here.)
    void workstationHoldingASave() {
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready && changedSince());
        Workstation holder(t.dataDir(), t, QStringLiteral("hold"));
        QVERIFY(holder.waitFor([](const QStringList& s) { return s.contains(QStringLiteral("HOLDING")); }));

        setup::clsBackup r;
        restoring(r, t, file);
        r.setWaitLimit(2000);
        QVERIFY(!r.restore());
        QCOMPARE(r.lastError(),
                 setup::restoreRefusal(file, QStringLiteral("another workstation was using the "
                                                            "database")));
        holder.stop();
        QCOMPARE(centerName(), QStringLiteral("CHANGED SINCE"));
    }

    // The restore's wait is one wait in all: a save held open most of it,
    // then a report (PostgreSQL: it holds a table the restore replaces)
    // holding on past it. The restore gives up once the one wait is spent
    // (PostgreSQL), or gets through once the save has ended (SQLite, where
    // a reader does not hold a writer back), never later. The program's wait
    // is a minute; here it is lowered to 6 s, the save held 4 s and the
    // report 15 s, as a save held 50 s and a report 100 s against the minute.
    void oneWaitForTheSavesAndTheTables() {
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready && changedSince());
        Workstation report(t.dataDir(), t, QStringLiteral("report"), {QStringLiteral("15000")});
        QVERIFY(report.waitFor([](const QStringList& s) { return s.contains(QStringLiteral("HOLDING")); }));
        Workstation holder(t.dataDir(), t, QStringLiteral("hold"), {QStringLiteral("4000")});
        QVERIFY(holder.waitFor([](const QStringList& s) { return s.contains(QStringLiteral("HOLDING")); }));

        constexpr qint64 kWait = 6000;
        setup::clsBackup r;
        restoring(r, t, file);
        r.setWaitLimit(int(kWait));
        QElapsedTimer took;
        took.start();
        const bool restored = r.restore();
        const qint64 ms = took.elapsed();
        // The restore's own work on the test's small database is well
        // under the slack.
        QVERIFY2(ms <= kWait + 2000, qPrintable(QStringLiteral("the restore took %1 ms").arg(ms)));
        if (postgres()) {
            QVERIFY(!restored);
            QVERIFY2(ms >= kWait - 500, qPrintable(QStringLiteral("the restore took %1 ms").arg(ms)));
            QCOMPARE(r.lastError(), setup::restoreRefusal(
                                        file, QStringLiteral("another workstation was using the database")));
            QCOMPARE(centerName(), QStringLiteral("CHANGED SINCE"));
        } else {
            QVERIFY2(restored, qPrintable(r.lastError()));
            QVERIFY2(ms >= 3000, qPrintable(QStringLiteral("the restore took %1 ms").arg(ms)));
            QVERIFY(centerName() != QLatin1String("CHANGED SINCE"));
        }
        QVERIFY(msgs->shown.empty());
    }

    // Every save held back by a stopped restore says the restore's words,
    // whichever lock it waited for in vain: the restore's gate (a save of
    // the retry wrapper), or a table the restore holds, read outside any
    // transaction before the save (the admission screen's rights check;
    // PostgreSQL, where the restore holds the tables it replaces).
    void everySaveHeldBackSaysTheRestore() {
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready);
        Workstation restorer(t.dataDir(), t, QStringLiteral("restore"),
                             {file, QStringLiteral("stop"), QStringLiteral("long")});
        QVERIFY(
            restorer.waitFor([](const QStringList& s) { return s.contains(QStringLiteral("STOPPING")); }));
        const pid_t pid = pid_t(restorer.process.processId());
        QVERIFY(stoppedItself(pid));

        const auto saving = [] {
            db::withRetry(db::Db::main(), [] {
                SqlQuery::run(
                    QStringLiteral("UPDATE CENTER_MASTER SET CENTER_CODE_NUM = 7 WHERE CENTER_ID = 1"));
            });
        };
        const auto reading = [] { SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM CENTER_MASTER")); };
        struct Save {
            const char* kind;
            std::function<void()> run;
        };
        const std::vector<Save> saves{{"a save", saving}, {"a read before a save", reading}};
        int refused = 0;
        for (const Save& save : saves) {
            try {
                save.run();
            } catch (const db::DbError& e) {
                QVERIFY2(e.number() == db::kDbBusy && e.description() == db::restoreUnderWayMessage(),
                         qPrintable(QLatin1String(save.kind) + QLatin1String(": ") + e.description()));
                ++refused;
            }
        }
        QVERIFY(refused >= 1);

        // The admission screen asks the login's right before it saves.
        const QString userBefore = session().currentUserId;
        session().currentUserId = QStringLiteral("1");
        security::installRightsCheck();
        const bool allowed =
            rights::allowed(QStringLiteral("STUDENT ADMISSION"), rights::Add, QStringLiteral("A-B"));
        rights::uninstall();
        session().currentUserId = userBefore;
        if (postgres()) {
            QVERIFY(!allowed);
            QCOMPARE(msgs->shown.size(), size_t(1));
            QCOMPARE(msgs->shown.front().text, db::restoreUnderWayMessage());
        }
        restorer.process.kill();
        restorer.process.waitForFinished();
    }

    // A restore that stands still past the stall limit once every row is
    // in, as its work is brought to today's schema: the server ends its
    // session, and the restore says so, not that the server cannot be
    // reached; nothing is restored.
    void restoreEndedByTheServerAsItsWorkIsBroughtUpToDate() {
        if (!postgres())
            QSKIP("an embedded database has no session to end");
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready && changedSince());
        Workstation restorer(t.dataDir(), t, QStringLiteral("restore"),
                             {file, QStringLiteral("stop-at-end")});
        QVERIFY(
            restorer.waitFor([](const QStringList& s) { return s.contains(QStringLiteral("STOPPING")); }));
        const pid_t pid = pid_t(restorer.process.processId());
        QVERIFY(stoppedItself(pid));
        QThread::msleep(db::kRestoreStallMs + 3000);
        ::kill(pid, SIGCONT);
        QVERIFY(restorer.waitFor([](const QStringList& s) {
            return !s.filter(QRegularExpression(QStringLiteral("^(DONE|FAILED)"))).isEmpty();
        }));
        QCOMPARE(restorer.said.filter(QRegularExpression(QStringLiteral("^(DONE|FAILED)"))).first(),
                 endedByTheServer(file));
        QCOMPARE(centerName(), QStringLiteral("CHANGED SINCE"));
    }

    // A restoring process stopped while it holds the database (as by a
    // debugger, or a machine that hangs): the saves meanwhile wait no longer
    // than their own lock wait and are refused in words saying a restore is
    // under way. On PostgreSQL the server ends the stopped restore's session
    // once it has sent nothing for the restore's stall limit (10 s), so the
    // saves go on before the process is let go after 20 s, and the restore
    // says why it failed, with nothing restored. On SQLite the stopped
    // process keeps the database's write lock until it goes on (nothing
    // outside a process can take a lock it holds) and then completes.
    void stoppedRestore() {
        ScriptedMessagesGuard msgs;
        test::BackedUpTestDb backedUp;
        const auto& [t, dir, file, ready] = backedUp;
        QVERIFY(ready && changedSince());
        std::vector<std::unique_ptr<Workstation>> stations;
        for (int i = 0; i < 2; ++i)
            stations.push_back(std::make_unique<Workstation>(t.dataDir(), t, QStringLiteral("save")));
        for (auto& w : stations)
            QVERIFY(w->waitFor([](const QStringList& s) { return count(s, QStringLiteral("SAVED")) >= 3; }));

        Workstation restorer(t.dataDir(), t, QStringLiteral("restore"), {file, QStringLiteral("stop")});
        QVERIFY(
            restorer.waitFor([](const QStringList& s) { return s.contains(QStringLiteral("STOPPING")); }));
        const pid_t pid = pid_t(restorer.process.processId());
        QVERIFY(stoppedItself(pid));
        const qint64 stoppedAt = now();
        const qint64 stopFor = postgres() ? 20000 : 8000;
        while (now() - stoppedAt < stopFor) {
            QThread::msleep(100);
            for (auto& w : stations)
                w->read();
        }
        const qint64 goesOnAt = now();
        ::kill(pid, SIGCONT);
        QVERIFY(restorer.waitFor([](const QStringList& s) {
            return !s.filter(QRegularExpression(QStringLiteral("^(DONE|FAILED)"))).isEmpty();
        }));
        const QString result =
            restorer.said.filter(QRegularExpression(QStringLiteral("^(DONE|FAILED)"))).first();

        for (auto& w : stations) {
            w->process.write("MARK\n");
            QVERIFY(w->waitFor([](const QStringList& s) { return s.contains(QStringLiteral("AFTER")); }));
        }
        int refusedMeanwhile = 0;
        qint64 firstSavedMeanwhile = 0;
        for (auto& w : stations) {
            const QStringList said = w->stop();
            QVERIFY2(count(said, QStringLiteral("ERROR")) == 0,
                     qPrintable(said.filter(QStringLiteral("ERROR")).join(QLatin1Char('\n'))));
            for (const Outcome& o : outcomes(said)) {
                if (o.ended <= stoppedAt || o.ended - o.waited >= goesOnAt)
                    continue;
                // Begun while the restore was stopped: no save waits longer
                // than its own wait, a little slack for a busy machine.
                QVERIFY2(o.waited <= db::kLockWaitMs + 1500,
                         qPrintable(QStringLiteral("a save waited %1 ms").arg(o.waited)));
                if (o.what == QLatin1String("BUSY")) {
                    QCOMPARE(o.message, db::restoreUnderWayMessage());
                    ++refusedMeanwhile;
                } else if (o.ended < goesOnAt && firstSavedMeanwhile == 0) {
                    firstSavedMeanwhile = o.ended;
                }
            }
        }
        QVERIFY(refusedMeanwhile > 0);
        if (postgres()) {
            // Saving again before the stopped restore went on: within the
            // stall limit and one save's wait of the stop.
            QVERIFY2(firstSavedMeanwhile > 0, "no save went through while the restore was stopped");
            QVERIFY2(firstSavedMeanwhile - stoppedAt <= db::kRestoreStallMs + db::kLockWaitMs + 2000,
                     qPrintable(QStringLiteral("saves went on %1 ms after the stop")
                                    .arg(firstSavedMeanwhile - stoppedAt)));
            QCOMPARE(result, endedByTheServer(file));
            QCOMPARE(centerName(), QStringLiteral("CHANGED SINCE"));
        } else {
            QCOMPARE(result, QStringLiteral("DONE"));
            QVERIFY(centerName() != QLatin1String("CHANGED SINCE"));
        }
        QVERIFY(msgs->shown.empty());
    }
};

int main(int argc, char** argv) {
    if (argc >= 5 && qstrcmp(argv[1], kWorkstationArgument) == 0)
        return workstation(argc, argv);
    QCoreApplication app(argc, argv);
    TestRestoreWhileSaving t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_restorewhilesaving.moc"
