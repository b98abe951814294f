// An office on one SQLite file, as it runs: every workstation a process of
// its own, saving documents through the program's connection, while another
// program (the sqlite3 command-line tool, as an administrator or a backup
// script would use it) opens the database, reads it and closes it again and
// again. SQLite keeps its workstations apart by the operating system's locks
// on the database file and on its shared-memory file; they belong to the
// process, and one close() of any descriptor of a file drops every lock the
// process holds on it. So the program never opens those files itself: a
// workstation keeps its locks from its first connection to its last, none
// ends by a signal, and no document it was told is saved is missing, even
// after workstations are killed half-way.
#include "fixtures/ProcessWait.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/Db.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "setup/BackupFile.h"
#include "setup/clsBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace telvo;
using db::SqlQuery;

namespace {

const char* const kWorkstationArgument = "--workstation";
const char* const kHolderArgument = "--hold-connections";
const char* const kAnswerArgument = "--answer-queries";
const char* const kSavingArgument = "--save-while-made-private";
constexpr int kWorkstations = 6;
constexpr int kRounds = 150;
constexpr int kLinesPerDocument = 3;

// The bytes SQLite's Unix layer locks (see its os_unix.c): a reader of the
// database file holds a shared lock on the range after the pending byte, and
// every connection holds a shared lock on the "dead man switch" byte of the
// shared-memory file; a process that can take that byte exclusively takes
// itself for the only user and resets the shared memory.
constexpr off_t kSharedFirst = 0x40000000 + 2;
constexpr off_t kSharedSize = 510;
constexpr off_t kShmDeadManSwitch = 120 + 8;
// The shared-memory byte a connection writing to the write-ahead log holds.
constexpr off_t kShmWriteLock = 120;

using test::sqliteAt;

// The process that holds a lock on `bytes` of `path` that a writer would
// meet, or 0 when none does (asked from this process, which holds none).
pid_t lockHolder(const QString& path, off_t start, off_t length) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    const int rc = ::fcntl(fd, F_GETLK, &fl);
    ::close(fd);
    if (rc != 0)
        return -1;
    return fl.l_type == F_UNLCK ? 0 : fl.l_pid;
}

// One document: a header and its lines, in one transaction.
void saveDocument(db::Db& d, qint64 id) {
    db::Transaction tx(d);
    SqlQuery::run(d, QStringLiteral("INSERT INTO DOC_HEAD (DOC_ID, AMOUNT) VALUES (:id, :amt)"),
                  {{QStringLiteral(":id"), id}, {QStringLiteral(":amt"), id * 100}});
    for (int line = 0; line < kLinesPerDocument; ++line)
        SqlQuery::run(d,
                      QStringLiteral("INSERT INTO DOC_LINE (DOC_ID, LINE_NO, AMOUNT) VALUES (:id, :line, "
                                     ":amt)"),
                      {{QStringLiteral(":id"), id},
                       {QStringLiteral(":line"), line},
                       {QStringLiteral(":amt"), id + line}});
    tx.commit();
}

// A workstation: its connection for the run, documents saved one by one, and
// now and then a second connection of its own (a backup, a report on a
// connection of its own) opened, read and closed beside it. Each saved
// document is reported as "SAVED <id>" once its commit has returned.
int runWorkstation(int argc, char** argv, const QString& file, int worker) {
    QCoreApplication app(argc, argv);
    try {
        db::Db d;
        d.open(sqliteAt(file));
        for (int round = 0; round < kRounds; ++round) {
            const qint64 id = qint64(worker) * 100000 + round;
            for (int attempt = 0;; ++attempt) {
                try {
                    saveDocument(d, id);
                    break;
                } catch (const db::DbError& e) {
                    if (e.number() != db::kDbBusy || attempt > 50)
                        throw;
                }
            }
            std::printf("SAVED %lld\n", static_cast<long long>(id));
            std::fflush(stdout);
            if (round % 10 == 5) {
                db::Db second;
                second.open(sqliteAt(file));
                (void)SqlQuery::scalar(second, QStringLiteral("SELECT COUNT(*) FROM DOC_HEAD"));
            }
        }
    } catch (const db::DbError& e) {
        std::printf("FAILED %s\n", qPrintable(e.description()));
        std::fflush(stdout);
        return 2;
    }
    return 0;
}

// A process that opens one connection, then a second beside it, and holds
// both until its input closes: between, it says "OPEN" and waits.
int holdConnections(int argc, char** argv, const QString& file) {
    QCoreApplication app(argc, argv);
    db::Db first;
    first.open(sqliteAt(file));
    (void)SqlQuery::scalar(first, QStringLiteral("SELECT COUNT(*) FROM DOC_HEAD"));
    db::Db second;
    second.open(sqliteAt(file));
    (void)SqlQuery::scalar(second, QStringLiteral("SELECT COUNT(*) FROM DOC_HEAD"));
    std::printf("OPEN\n");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    return 0;
}

// A workstation that keeps its connection open and answers each line of its
// input, a query, with the query's one value on a line of its own.
int answerQueries(int argc, char** argv, const QString& file) {
    QCoreApplication app(argc, argv);
    db::Db d;
    d.open(sqliteAt(file));
    std::printf("OPEN\n");
    std::fflush(stdout);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 2;
    for (QByteArray line; !(line = in.readLine()).isEmpty();) {
        try {
            std::printf("%s\n",
                        qPrintable(SqlQuery::scalar(d, QString::fromUtf8(line.trimmed())).toString()));
        } catch (const db::DbError& e) {
            std::printf("FAILED %s\n", qPrintable(e.description()));
        }
        std::fflush(stdout);
    }
    return 0;
}

// A workstation in the middle of a save: its transaction holds the write
// lock when it says "SAVING". At its next line of input it opens a second
// connection, as a workstation does beside its first (which makes the
// database's files private when they are found wider), and says "OPENED";
// at the one after it commits and says "SAVED".
int saveWhileMadePrivate(int argc, char** argv, const QString& file) {
    QCoreApplication app(argc, argv);
    try {
        db::Db d;
        d.open(sqliteAt(file));
        d.exec(QStringLiteral("BEGIN IMMEDIATE"));
        SqlQuery::run(d, QStringLiteral("INSERT INTO DOC_HEAD (DOC_ID, AMOUNT) VALUES (7, 700)"));
        std::printf("SAVING\n");
        std::fflush(stdout);
        char c = 0;
        while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
        }
        db::Db second;
        second.open(sqliteAt(file));
        std::printf("OPENED\n");
        std::fflush(stdout);
        while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
        }
        d.exec(QStringLiteral("COMMIT"));
        std::printf("SAVED\n");
        std::fflush(stdout);
    } catch (const db::DbError& e) {
        std::printf("FAILED %s\n", qPrintable(e.description()));
        std::fflush(stdout);
        return 2;
    }
    return 0;
}

// One line of a process's output, waited for.
QByteArray nextLine(QProcess& p) {
    telvo::test::lineWhileWorking(p);
    return p.readLine().trimmed();
}

QString sqliteTool() {
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

void makeOffice(const QString& file) {
    db::Db d;
    d.open(sqliteAt(file));
    d.exec(QStringLiteral("CREATE TABLE DOC_HEAD (DOC_ID INTEGER PRIMARY KEY, AMOUNT INTEGER NOT NULL)"));
    d.exec(
        QStringLiteral("CREATE TABLE DOC_LINE (DOC_ID INTEGER NOT NULL REFERENCES DOC_HEAD (DOC_ID), "
                       "LINE_NO INTEGER NOT NULL, AMOUNT INTEGER NOT NULL, PRIMARY KEY (DOC_ID, LINE_NO))"));
}

struct Station {
    std::unique_ptr<QProcess> process;
    QSet<qint64> saved;
    QStringList failures;
    QByteArray pending;
    bool killed = false;

    void take() {
        pending += process->readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("SAVED "))
                saved.insert(line.mid(6).toLongLong());
            else if (!line.isEmpty())
                failures << QString::fromLocal8Bit(line);
        }
    }
};

} // namespace

class TestSqliteWorkstations : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString freshOffice(const char* name) {
        const QString file = m_dir.filePath(QLatin1String(name));
        makeOffice(file);
        return file;
    }

    // The workstations, started together, with the command-line tool reading
    // the database while they run; those named in `toKill` are killed with
    // -9 once they have saved a third of their documents. Every document a
    // workstation reported saved is there afterwards, whole.
    void runOffice(const QString& file, const QSet<int>& toKill) {
        QVERIFY2(!sqliteTool().isEmpty(), "the sqlite3 program is not installed");
        std::vector<Station> stations(kWorkstations);
        for (int i = 0; i < kWorkstations; ++i) {
            stations[size_t(i)].process = std::make_unique<QProcess>();
            stations[size_t(i)].process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            stations[size_t(i)].process->start(
                QCoreApplication::applicationFilePath(),
                {QLatin1String(kWorkstationArgument), file, QString::number(i)});
        }
        for (Station& s : stations)
            QVERIFY(s.process->waitForStarted(30000));
        int reads = 0;
        const auto running = [&stations] {
            for (const Station& s : stations)
                if (s.process->state() != QProcess::NotRunning)
                    return true;
            return false;
        };
        QDeadlineTimer bound(std::chrono::minutes(5));
        while (running() && !bound.hasExpired()) {
            // Another program opens the database, reads it and closes it.
            QProcess tool;
            tool.start(sqliteTool(), {QStringLiteral("-cmd"), QStringLiteral(".timeout 100"), file,
                                      QStringLiteral("SELECT COUNT(*) FROM DOC_HEAD;")});
            telvo::test::finishedWhileWorking(tool);
            ++reads;
            for (size_t i = 0; i < stations.size(); ++i) {
                Station& s = stations[i];
                s.process->waitForReadyRead(1);
                s.take();
                if (toKill.contains(int(i)) && !s.killed && s.saved.size() >= kRounds / 3 &&
                    s.process->state() == QProcess::Running) {
                    ::kill(pid_t(s.process->processId()), SIGKILL);
                    s.killed = true;
                }
            }
        }
        QVERIFY2(!bound.hasExpired(), "the workstations did not finish");
        qint64 reported = 0;
        for (size_t i = 0; i < stations.size(); ++i) {
            Station& s = stations[i];
            QVERIFY(telvo::test::finishedWhileWorking(*s.process));
            s.take();
            QVERIFY2(s.failures.isEmpty(), qPrintable(s.failures.join(u'\n')));
            if (s.killed) {
                QCOMPARE(s.process->exitStatus(), QProcess::CrashExit);
            } else {
                // Ended by itself, by no signal (a reset shared memory ends a saving one by SIGBUS).
                QVERIFY2(s.process->exitStatus() == QProcess::NormalExit,
                         qPrintable(QStringLiteral("workstation %1 ended by a signal after %2 documents")
                                        .arg(i)
                                        .arg(s.saved.size())));
                QCOMPARE(s.process->exitCode(), 0);
                QCOMPARE(s.saved.size(), kRounds);
            }
            reported += s.saved.size();
        }
        QVERIFY(reads > 1);

        // Every document reported saved is there with all its lines.
        db::Db d;
        d.open(sqliteAt(file));
        QCOMPARE(SqlQuery::scalar(d, QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        QStringList missing;
        for (size_t i = 0; i < stations.size(); ++i)
            for (const qint64 id : std::as_const(stations[i].saved)) {
                const int lines = SqlQuery::scalar(d,
                                                   QStringLiteral("SELECT COUNT(*) FROM DOC_HEAD h JOIN "
                                                                  "DOC_LINE l ON l.DOC_ID = h.DOC_ID WHERE "
                                                                  "h.DOC_ID = :id"),
                                                   {{QStringLiteral(":id"), id}})
                                      .toInt();
                if (lines != kLinesPerDocument)
                    missing << QString::number(id);
            }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 of %2 saved documents missing: %3")
                                                   .arg(missing.size())
                                                   .arg(reported)
                                                   .arg(missing.mid(0, 20).join(u' '))));
        // Nothing is there that was not saved whole.
        QCOMPARE(SqlQuery::scalar(d, QStringLiteral("SELECT COUNT(*) FROM DOC_LINE")).toLongLong(),
                 SqlQuery::scalar(d, QStringLiteral("SELECT COUNT(*) FROM DOC_HEAD")).toLongLong() *
                     kLinesPerDocument);
    }

private slots:
    // A workstation with its connection open, and a second one opened beside
    // it, still holds SQLite's locks: another process meets its shared lock
    // on the database file and on the shared memory's dead man switch.
    void openConnectionsKeepTheirLocks() {
        const QString file = freshOffice("locks.db");
        QProcess holder;
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start(QCoreApplication::applicationFilePath(), {QLatin1String(kHolderArgument), file});
        QVERIFY(holder.waitForStarted(30000));
        QByteArray said;
        telvo::test::whileWorking(holder, [&] {
            said += holder.readAllStandardOutput();
            return said.contains("OPEN\n");
        });
        QVERIFY2(said.contains("OPEN\n"), said.constData());
        const pid_t pid = pid_t(holder.processId());
        const pid_t onShm = lockHolder(file + QStringLiteral("-shm"), kShmDeadManSwitch, 1);
        const pid_t onFile = lockHolder(file, kSharedFirst, kSharedSize);
        holder.closeWriteChannel();
        QVERIFY(telvo::test::finishedWhileWorking(holder));
        QCOMPARE(holder.exitStatus(), QProcess::NormalExit);
        QVERIFY2(onShm == pid && onFile == pid,
                 qPrintable(QStringLiteral("the workstation %1 holds %2 the shared memory's lock and %3 the "
                                           "database file's shared lock")
                                .arg(pid)
                                .arg(onShm == pid ? QStringLiteral("still") : QStringLiteral("no longer"))
                                .arg(onFile == pid ? QStringLiteral("still") : QStringLiteral("no longer"))));
    }

    // Journal files left open to others beside a database in use (an
    // earlier version's, a copy made by hand) are made private by the next
    // connection a workstation opens, while its first one is saving: by
    // name, never through a descriptor of its own, so the saving
    // workstation keeps every lock it holds, another process still meets
    // them, and its save is there afterwards.
    void filesMadePrivateKeepTheSavingWorkstationsLocks() {
        const QString file = freshOffice("private.db");
        QProcess station;
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(QCoreApplication::applicationFilePath(), {QLatin1String(kSavingArgument), file});
        QVERIFY(station.waitForStarted(30000));
        QCOMPARE(nextLine(station), QByteArray("SAVING"));
        const pid_t pid = pid_t(station.processId());
        const QStringList files{file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")};
        for (const QString& f : files)
            QCOMPARE(::chmod(QFile::encodeName(f).constData(), 0644), 0);
        station.write("\n");
        QCOMPARE(nextLine(station), QByteArray("OPENED"));
        for (const QString& f : files) {
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(f).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0600));
        }
        const pid_t writer = lockHolder(file + QStringLiteral("-shm"), kShmWriteLock, 1);
        const pid_t onShm = lockHolder(file + QStringLiteral("-shm"), kShmDeadManSwitch, 1);
        const pid_t onFile = lockHolder(file, kSharedFirst, kSharedSize);
        station.write("\n");
        QCOMPARE(nextLine(station), QByteArray("SAVED"));
        station.closeWriteChannel();
        QVERIFY(station.waitForFinished(30000));
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        QCOMPARE(station.exitCode(), 0);
        QVERIFY2(writer == pid && onShm == pid && onFile == pid,
                 qPrintable(QStringLiteral("the saving workstation %1 holds the write lock: %2, the shared "
                                           "memory's: %3, the database file's: %4")
                                .arg(pid)
                                .arg(writer == pid)
                                .arg(onShm == pid)
                                .arg(onFile == pid)));
        db::Db d;
        d.open(sqliteAt(file));
        QCOMPARE(SqlQuery::scalar(d, QStringLiteral("SELECT AMOUNT FROM DOC_HEAD WHERE DOC_ID = 7")).toInt(),
                 700);
    }

    // A restore that replaces the database while a workstation has it open:
    // the workstation reads the restored database at its next statement,
    // as SQLite's own copy into the file shows it; the file stays the file
    // it has open.
    void replacingRestoreReachesOpenWorkstations() {
        const QString file = m_dir.filePath(QStringLiteral("restored.db"));
        const QString image = m_dir.filePath(QStringLiteral("installation.bkf"));
        setup::writeInstallationImage(image);
        ScriptedMessagesGuard msgs;
        setup::clsBackup first;
        first.setConnection(sqliteAt(file));
        first.setDatabaseName(file);
        first.setFileName(image);
        QVERIFY2(first.restore(), qPrintable(first.lastError()));
        {
            db::Db d;
            d.open(sqliteAt(file));
            d.exec(QStringLiteral("CREATE TABLE BEFORE_THE_RESTORE (X INTEGER)"));
        }
        const auto inode = [&file] {
            struct stat st {};
            return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t before = inode();
        const QString question =
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'BEFORE_THE_RESTORE'\n");
        QProcess station;
        station.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        station.start(QCoreApplication::applicationFilePath(), {QLatin1String(kAnswerArgument), file});
        QVERIFY(station.waitForStarted(30000));
        QCOMPARE(nextLine(station), QByteArray("OPEN"));
        station.write(question.toUtf8());
        QCOMPARE(nextLine(station), QByteArray("1"));

        setup::clsBackup again;
        again.setConnection(sqliteAt(file));
        again.setDatabaseName(file);
        again.setFileName(image);
        again.setReplaceDatabase(true);
        QVERIFY2(again.restore(), qPrintable(again.lastError()));

        station.write(question.toUtf8());
        QCOMPARE(nextLine(station), QByteArray("0"));
        station.write("SELECT COUNT(*) FROM USER_MASTER\n");
        QCOMPARE(nextLine(station), QByteArray("0"));
        station.closeWriteChannel();
        QVERIFY(telvo::test::finishedWhileWorking(station));
        QCOMPARE(station.exitStatus(), QProcess::NormalExit);
        QCOMPARE(inode(), before);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*restoring*")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    void workstationsSaveWhileAnotherProgramReads() { runOffice(freshOffice("office.db"), {}); }

    void workstationsKilledHalfWayLoseNoSavedDocument() { runOffice(freshOffice("killed.db"), {1, 3, 4}); }
};

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], kWorkstationArgument) == 0)
        return runWorkstation(argc, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 3 && qstrcmp(argv[1], kAnswerArgument) == 0)
        return answerQueries(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], kSavingArgument) == 0)
        return saveWhileMadePrivate(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], kHolderArgument) == 0)
        return holdConnections(argc, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestSqliteWorkstations t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_sqliteworkstations.moc"
