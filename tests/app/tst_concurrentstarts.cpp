// Three workstations starting for the first time at once on one database, each
// a process of its own running the program's start-up: one installs it; the
// others wait for it and go on to the log-in, saying at most "Data
// Restoration Process Already Done"; never two installations, never an end
// without a word.
#include "StartRig.h"
#include "fixtures/PgRole.h"
#include "fixtures/ProcessWait.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/SchemaRunner.h"
#include "platform/db/SqlQuery.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <optional>

using namespace telvo;
using db::SqlQuery;

namespace {

constexpr int kWorkstations = 3;
const char* const kWorkstationArgument = "--start-workstation";

// One workstation's start, in a process of its own: the data folder given,
// every message shown written out as "MESSAGE <title>|<text>", then
// "LOGGED IN" when ADMIN logs in, or "ENDED <code>" when the program ended.
int startOneWorkstation(int argc, char** argv, const QString& dir) {
    QApplication app(argc, argv);
    test::beginWorkstation(dir);
    settings().load();
    ScriptedMessagesGuard msgs;
    int code = 0;
    try {
        test::startWatchingTheWindow();
        std::printf("%s\n", test::logsIn(QStringLiteral("ADMIN"), QStringLiteral("s3cret"))
                                ? "LOGGED IN"
                                : "NOT LOGGED IN");
    } catch (const ProgramEnded& e) {
        std::printf("ENDED %d\n", e.code);
        code = 3;
    }
    for (const auto& m : msgs->shown)
        std::printf("MESSAGE %s|%s\n", qPrintable(m.title), qPrintable(QString(m.text).replace('\n', ' ')));
    std::fflush(stdout);
    db::Db::closeMain();
    return code;
}

bool postgres() {
    return test::TestDb::usePostgres();
}

} // namespace

class TestConcurrentStarts : public QObject {
    Q_OBJECT
private slots:
    void threeFirstStartsAtOnceInstallOnce_data() {
        QTest::addColumn<bool>("madeBeforehand");
        QTest::newRow("no database yet") << false;
        QTest::newRow("an empty database made beforehand") << true;
    }
    void threeFirstStartsAtOnceInstallOnce() {
        QFETCH(bool, madeBeforehand);
        QTemporaryDir shared;
        std::optional<test::PgRole> login;
        QString pgName;
        if (postgres()) {
            // The program's login creates the database when there is none yet;
            // one made beforehand is its own.
            login.emplace(madeBeforehand ? QStringLiteral("NOCREATEDB") : QStringLiteral("CREATEDB"));
            pgName = QStringLiteral("telvo_cs_%1_%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(QRandomGenerator::global()->generate() % 100000000u);
            if (madeBeforehand)
                login->admin.exec(QStringLiteral("CREATE DATABASE %1 OWNER %2").arg(pgName, login->name));
        } else if (madeBeforehand) {
            db::Db d; // a database file without a table
            db::ConnectionSettings s;
            s.sqliteFile = shared.filePath(QStringLiteral("school.db"));
            d.open(s);
            d.exec(QStringLiteral("PRAGMA user_version = 1"));
        }
        const QString key = QString::number(QRandomGenerator::global()->generate64(), 16);
        std::vector<std::unique_ptr<QTemporaryDir>> folders;
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < kWorkstations; ++i) {
            folders.push_back(std::make_unique<QTemporaryDir>());
            test::beginWorkstation(folders.back()->path());
            if (postgres())
                test::configurePostgres(pgName, login->name);
            else
                test::configureSqlite(shared.filePath(QStringLiteral("school.db")));
            // The workstations of one school share the password key.
            settings().setValue(QStringLiteral("PasswordCipherKey"), key);
            settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
            QVERIFY(settings().save());
        }
        setEndProgramHandler({});
        for (int i = 0; i < kWorkstations; ++i) {
            starts.push_back(std::make_unique<QProcess>());
            starts.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            starts.back()->start(QCoreApplication::applicationFilePath(),
                                 {QLatin1String(kWorkstationArgument), folders[size_t(i)]->path()});
        }
        int installed = 0, loggedIn = 0;
        QStringList others;
        for (auto& p : starts) {
            QVERIFY(telvo::test::finishedWhileWorking(*p));
            const QString out = QString::fromLocal8Bit(p->readAllStandardOutput());
            qInfo("%s", qPrintable(out));
            QCOMPARE(p->exitCode(), 0);
            for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                if (line == QLatin1String("LOGGED IN"))
                    ++loggedIn;
                else if (line.startsWith(QLatin1String("MESSAGE All Set...|")))
                    ++installed;
                else if (line.startsWith(QLatin1String("MESSAGE ")))
                    others << line;
            }
        }
        QCOMPARE(installed, 1);
        QCOMPARE(loggedIn, kWorkstations);
        for (const QString& m : std::as_const(others))
            QCOMPARE(m, QStringLiteral("MESSAGE Duplication Error...|Data Restoration Process Already Done"));

        // One installation: one first user, every schema file once.
        db::Db d;
        if (postgres()) {
            db::ConnectionSettings s = login->settings();
            s.databaseName = pgName;
            d.open(s);
        } else {
            db::ConnectionSettings s;
            s.sqliteFile = shared.filePath(QStringLiteral("school.db"));
            d.open(s);
        }
        QCOMPARE(SqlQuery::scalar(d, QStringLiteral("SELECT COUNT(*) FROM USER_MASTER")).toInt(), 1);
        QCOMPARE(SqlQuery::scalar(d, QStringLiteral("SELECT COUNT(*) FROM TELVO_SCHEMA")).toInt(),
                 int(db::SchemaRunner::files().size()));
        d.close();
        if (postgres())
            login->admin.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgName));
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], kWorkstationArgument) == 0)
        return startOneWorkstation(argc, argv, QString::fromLocal8Bit(argv[2]));
    QApplication app(argc, argv);
    TestConcurrentStarts t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_concurrentstarts.moc"
