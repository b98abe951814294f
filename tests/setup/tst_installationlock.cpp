// The lock one workstation holds while it installs a database: only a living
// workstation holds it. A lock file left empty by a power cut, holding junk,
// or naming another computer is no lock; one a workstation really holds (a
// process of its own) keeps the others waiting, and they are told who it
// is; killed, it lets go at once. On PostgreSQL a session of the program
// holds it, and a session of another program that holds the same key is not
// waited for.
#include "BackupTarget.h"
#include "fixtures/FuzzCorpus.h"
#include "fixtures/TestDb.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "platform/machine/Machine.h"
#include "setup/InstallationLock.h"
#include "setup/LockHolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace telvo;
using setup::InstallationLock;
using Outcome = setup::InstallationLock::Outcome;
using namespace std::chrono_literals;

namespace {

const char* const kHoldArgument = "--hold-installation-lock";

// A workstation installing, in a process of its own: takes the lock, says
// "HELD", and keeps it until it is killed.
int holdTheLock(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString name = QString::fromLocal8Bit(argv[2]);
    InstallationLock lock(test::databaseOfTheTestBackend(name));
    if (lock.take(0ms) != Outcome::Held) {
        std::printf("NOT HELD\n");
        return 1;
    }
    std::printf("HELD\n");
    std::fflush(stdout);
    char c = 0;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    return 0;
}

struct Holder {
    QProcess process;
    explicit Holder(const QString& name) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QLatin1String(kHoldArgument), name});
    }
    bool held() {
        while (process.state() != QProcess::NotRunning && !process.canReadLine())
            process.waitForReadyRead(1000);
        return process.readLine().trimmed() == "HELD";
    }
    ~Holder() {
        process.kill();
        process.waitForFinished();
    }
};

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class TestInstallationLock : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_name; // the database being installed

private slots:
    void init() {
        m_name = test::TestDb::usePostgres() ? QStringLiteral("telvo_lock_%1_%2")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(QRandomGenerator::global()->generate() % 100000000u)
                                             : m_dir.filePath(QStringLiteral("school.db"));
    }

    // Whatever a lock file holds, no living process holding it, it is no
    // lock: taken at once, and gone once the installation lets go of it.
    void aFileNoOneHoldsIsNoLock_data() {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << false << QByteArray();
        QTest::newRow("empty (a power cut)") << true << QByteArray();
        QTest::newRow("junk") << true << QByteArray("\x00\xff\x13 not a lock \n\n\n", 17);
        QTest::newRow("another computer's") << true << QByteArray("4242\ntelvo\nanother-computer\n");
        QTest::newRow("this computer's, of a process that ended")
            << true << (machine::computerName() + QStringLiteral("\n999999999\n")).toUtf8();
        QTest::newRow("a workstation of this process's number")
            << true
            << QByteArray::number(QCoreApplication::applicationPid()) + "\ntelvo\n" +
                   machine::computerName().toUtf8() + "\n";
        // The lock file words' fuzzing corpus, each as a file left there.
        const auto corpus = test::fuzzCorpus(QStringLiteral("corpus-lock"));
        QVERIFY(!corpus.isEmpty());
        for (const auto& [name, bytes] : corpus)
            QTest::newRow(qPrintable(QStringLiteral("corpus ") + name)) << true << bytes;
    }
    void aFileNoOneHoldsIsNoLock() {
        if (test::TestDb::usePostgres())
            QSKIP("the lock file is that of an embedded database");
        QFETCH(bool, present);
        QFETCH(QByteArray, content);
        const QString file = m_dir.filePath(QStringLiteral(".school.db.installing"));
        if (present)
            QVERIFY(writeFile(file, content));
        // Read as a holder's words, the bytes say at most a name and a number.
        const QString words = setup::lockHolderWords(content);
        QVERIFY2(words.size() <= 120 && !words.contains(QLatin1Char('\n')), qPrintable(words));
        {
            InstallationLock lock(test::databaseOfTheTestBackend(m_name));
            QCOMPARE(lock.take(60s), Outcome::Held);
            // A second workstation (here another lock of this process) waits for it.
            InstallationLock second(test::databaseOfTheTestBackend(m_name));
            QCOMPARE(second.take(200ms), Outcome::TimedOut);
            QCOMPARE(second.holder(), QStringLiteral("the computer %1 (process %2)")
                                          .arg(machine::computerName())
                                          .arg(QCoreApplication::applicationPid()));
        }
        QVERIFY(!QFileInfo::exists(file));
    }

    // The words a waiting workstation reads from a lock file: a plain
    // computer name and a process number, or less; junk is "another
    // workstation", never the bytes it holds.
    void holderWordsOfALockFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("words");
        QTest::newRow("a holder's own") << setup::lockHolderContent(QStringLiteral("OFFICE-PC"), 4242)
                                        << "the computer OFFICE-PC (process 4242)";
        QTest::newRow("empty (a power cut)") << QByteArray() << "another workstation";
        QTest::newRow("junk") << QByteArray("\x00\xff\x13 not a lock \n\n\n", 17) << "another workstation";
        QTest::newRow("one line, no number") << QByteArray("OFFICE-PC") << "another workstation";
        QTest::newRow("a name with blanks") << QByteArray("OFFICE PC\n42\n") << "another workstation";
        QTest::newRow("a name with words of a message")
            << QByteArray("PC. Delete the database now\n42\n") << "another workstation";
        QTest::newRow("a name of 65 characters") << QByteArray(65, 'A') + "\n42\n"
                                                 << "another workstation";
        QTest::newRow("a name of 64 characters")
            << QByteArray(64, 'A') + "\n42\n"
            << QStringLiteral("the computer %1 (process 42)").arg(QString(64, u'A'));
        QTest::newRow("a number that is not one")
            << QByteArray("OFFICE-PC\n42x\n") << "the computer OFFICE-PC";
        QTest::newRow("process 0") << QByteArray("OFFICE-PC\n0\n") << "the computer OFFICE-PC";
        QTest::newRow("a number of eleven digits")
            << QByteArray("OFFICE-PC\n12345678901\n") << "the computer OFFICE-PC";
        QTest::newRow("the name past the bytes read") << QByteArray(300, '\n') + "OFFICE-PC\n42\n"
                                                      << "another workstation";
    }
    void holderWordsOfALockFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, words);
        QCOMPARE(setup::lockHolderWords(content), words);
    }

    // A lock file of the installation's name that has another name
    // elsewhere (a hard link) is not the program's: no lock is taken on it
    // and nothing is written into it, so its other name stays as it was.
    void aLockFileWithAnotherNameIsNotWritten() {
        if (test::TestDb::usePostgres())
            QSKIP("the lock file is that of an embedded database");
        QTemporaryDir elsewhere;
        const QString other = elsewhere.filePath(QStringLiteral("notes.txt"));
        QVERIFY(writeFile(other, "the owner's own notes\n"));
        const QString file = m_dir.filePath(QStringLiteral(".school.db.installing"));
        QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(file).constData()), 0);
        {
            InstallationLock lock(test::databaseOfTheTestBackend(m_name));
            QCOMPARE(lock.take(0ms), Outcome::Unreachable);
        }
        QFile f(other);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the owner's own notes\n"));
        QVERIFY(QFileInfo::exists(file));
        QFile::remove(file);
    }

    // A workstation really installing (a process of its own) keeps the lock:
    // the others wait, told who holds it; killed, it lets go at once, and
    // the lock file that names it is no lock any more.
    void aLivingHolderKeepsItUntilItEnds() {
        Holder installing(m_name);
        QVERIFY(installing.held());
        const QString who =
            test::TestDb::usePostgres()
                ? QStringLiteral("the computer %1 (server session ").arg(machine::computerName())
                : QStringLiteral("the computer %1 (process %2)")
                      .arg(machine::computerName())
                      .arg(installing.process.processId());
        {
            InstallationLock waiting(test::databaseOfTheTestBackend(m_name));
            QCOMPARE(waiting.take(300ms), Outcome::TimedOut);
            QVERIFY2(waiting.holder().startsWith(who), qPrintable(waiting.holder()));
        }
        installing.process.kill(); // SIGKILL: nothing of its own lets go
        QVERIFY(installing.process.waitForFinished());
        InstallationLock next(test::databaseOfTheTestBackend(m_name));
        QCOMPARE(next.take(60s), Outcome::Held);
    }

    // A session of another program holding the same advisory key is no
    // installation: the first start goes on without waiting for it.
    void anotherProgramsSessionIsNotWaitedFor() {
        if (!test::TestDb::usePostgres())
            QSKIP("the advisory lock is the server's");
        db::Db other;
        db::ConnectionSettings s = test::TestDb::postgresAdmin();
        other.open(s);
        QVERIFY(
            db::SqlQuery::scalar(
                other,
                QStringLiteral("SELECT pg_try_advisory_lock(%1, hashtext(CAST(:n AS TEXT)))").arg(0x54495354),
                {{QStringLiteral(":n"), m_name}})
                .toBool());
        InstallationLock lock(test::databaseOfTheTestBackend(m_name));
        QCOMPARE(lock.take(120s), Outcome::Unreachable);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], kHoldArgument) == 0)
        return holdTheLock(argc, argv);
    QCoreApplication app(argc, argv);
    TestInstallationLock t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_installationlock.moc"
