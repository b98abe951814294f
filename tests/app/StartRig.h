#pragma once
// The program's own start-up, driven as a workstation starts it: a data
// folder with its telvo.conf, the installation window's timed start brought
// forward, and the log-in check.
#include "app/Login.h"
#include "app/Startup.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "setup/frmSqlBR.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

namespace telvo::test {

// Makes `dir` the data folder of a workstation starting afresh: nothing of
// an earlier start in the session, the connection closed, telvo.conf empty,
// the program's end thrown as ProgramEnded.
inline void beginWorkstation(const QString& dir) {
    resetSession();
    db::Db::main().close();
    setDataDir(dir);
    telvo::settings().clear();
    session().computerName = QStringLiteral("OFFICE-PC");
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
}

// telvo.conf naming a PostgreSQL database of the test server reached with
// `login`, and conn.txt naming the server.
inline void configurePostgres(const QString& database, const QString& login) {
    const db::ConnectionSettings admin = TestDb::postgresAdmin();
    auto& st = telvo::settings();
    st.setValue(QStringLiteral("DatabaseBackend"), QStringLiteral("postgresql"));
    st.setValue(QStringLiteral("DatabaseName"), database);
    st.setValue(QStringLiteral("ServerInstanceName"), QString::number(admin.port));
    st.setValue(QStringLiteral("DatabaseLoginName"), login);
    st.setValue(QStringLiteral("DatabaseLoginPassword"), admin.password);
    QFile conn(dataFile(QStringLiteral("conn.txt")));
    if (conn.open(QIODevice::WriteOnly))
        conn.write((admin.host + QStringLiteral("\r\n")).toLocal8Bit());
    session().databaseServer = admin.host; // as the start reads it from conn.txt
}

inline void configureSqlite(const QString& file) {
    auto& st = telvo::settings();
    st.setValue(QStringLiteral("DatabaseBackend"), QStringLiteral("sqlite"));
    st.setValue(QStringLiteral("DatabaseFile"), file);
}

// Starts the program's session as the program does; answers whether the
// installation window was shown (its timed start brought forward).
inline bool startWatchingTheWindow() {
    bool shown = false;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<setup::frmSqlBR*>(w); window && window->isVisible() && !shown) {
                shown = true;
                window->setStartDelay(1);
            }
    });
    watch.start();
    app::startSession();
    return shown;
}

inline bool logsIn(const QString& user, const QString& password) {
    app::LoginCheck::instance().resetCounts();
    return app::LoginCheck::instance().checkUserName(user) &&
           app::LoginCheck::instance().checkPassword(user, password);
}

// Installs an SQLite office in the data folder `folder` as its first start
// does (telvo.conf naming school.db, its first user's password "s3cret"),
// and closes its connection: the office the built program's commands are
// run on.
inline bool installSqliteOffice(const QString& folder) {
    beginWorkstation(folder);
    configureSqlite(QStringLiteral("school.db"));
    telvo::settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("s3cret"));
    if (!telvo::settings().save())
        return false;
    ScriptedMessagesGuard msgs;
    const bool installed = startWatchingTheWindow();
    db::Db::main().close();
    return installed;
}

} // namespace telvo::test
