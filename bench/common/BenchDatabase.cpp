#include "BenchDatabase.h"

#include "platform/db/SchemaRunner.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace telvo::bench {

namespace {
db::ConnectionSettings adminSettings() {
    db::ConnectionSettings admin;
    admin.backend = db::Backend::PostgreSQL;
    admin.host = qEnvironmentVariable("TELVO_BENCH_PGHOST", QStringLiteral("127.0.0.1"));
    admin.port = qEnvironmentVariableIsSet("TELVO_BENCH_PGPORT")
                     ? qEnvironmentVariableIntValue("TELVO_BENCH_PGPORT")
                     : 5432;
    admin.userName = qEnvironmentVariable("TELVO_BENCH_PGUSER", QStringLiteral("postgres"));
    admin.databaseName = QStringLiteral("postgres");
    return admin;
}
} // namespace

db::ConnectionSettings openBenchDatabase(bool postgres, const QString& prefix) {
    db::ConnectionSettings s;
    static QTemporaryDir dir;
    if (postgres) {
        const db::ConnectionSettings admin = adminSettings();
        const QString name = QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
        db::Db a;
        a.open(admin);
        a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        a.exec(QStringLiteral("CREATE DATABASE %1").arg(name));
        s = admin;
        s.databaseName = name;
    } else {
        s.sqliteFile = dir.filePath(prefix + QStringLiteral(".db"));
    }
    db::Db::main().open(s);
    db::SchemaRunner().migrate();
    return s;
}

void dropBenchDatabase(const db::ConnectionSettings& s) {
    db::Db::main().close();
    if (s.backend != db::Backend::PostgreSQL)
        return;
    db::ConnectionSettings admin = s;
    admin.databaseName = QStringLiteral("postgres");
    db::Db a;
    a.open(admin);
    a.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.databaseName));
}

} // namespace telvo::bench
