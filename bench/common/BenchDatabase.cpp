/*
 * Sorts a benchmark's command line, then makes and drops the database the run uses. The
 * constructor settles the backend and the repeat count and leaves the other arguments for take()
 * and the benchmark library. openBenchDatabase opens the main connection and migrates its schema;
 * the settings it returns tell dropBenchDatabase later what to drop.
 */
#include "BenchDatabase.h"

#include "platform/db/SchemaRunner.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace telvo::bench {

BenchArguments::BenchArguments(int argc, char** argv) {
    const QString backend = QStringLiteral("--backend=");
    // Starts at 0 so the program's name stays first in m_rest, where the benchmark library expects
    // it. If --backend is given twice, the last one wins.
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (!a.startsWith(backend)) {
            m_rest.push_back(argv[i]);
            continue;
        }
        const QString value = a.mid(backend.size());
        if (value != QLatin1String("sqlite") && value != QLatin1String("postgresql")) {
            std::fprintf(stderr, "unknown backend '%s': use --backend=sqlite or --backend=postgresql\n",
                         qPrintable(value));
            std::exit(2);
        }
        m_postgres = value == QLatin1String("postgresql");
    }
    // Needed before any take(), which refreshes the count only when it removes something.
    m_count = int(m_rest.size());
    if (const std::optional<QString> n = take(QStringLiteral("--repeats="))) {
        bool ok = false;
        m_repeats = n->toInt(&ok);
        if (!ok || m_repeats < 1) {
            std::fprintf(stderr, "--repeats takes a count of 1 or more, not '%s'\n", qPrintable(*n));
            std::exit(2);
        }
    }
}

std::optional<QString> BenchArguments::take(const QString& name) {
    const bool valued = name.endsWith(QLatin1Char('='));
    for (auto it = m_rest.begin(); it != m_rest.end(); ++it) {
        const QString a = QString::fromLocal8Bit(*it);
        if (valued ? a.startsWith(name) : a == name) {
            m_rest.erase(it);
            m_count = int(m_rest.size());
            // With the name "--repeats=", "--repeats=5" gives "5"; a plain flag gives an empty
            // string, not nullopt. Only the first match is taken out.
            return a.mid(valued ? name.size() : a.size());
        }
    }
    return std::nullopt;
}

db::ConnectionSettings benchServer() {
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

db::ConnectionSettings openBenchDatabase(bool postgres, const QString& prefix) {
    db::ConnectionSettings s;
    // Static, so the folder outlives this call and goes when the program exits.
    static QTemporaryDir dir;
    if (postgres) {
        const db::ConnectionSettings admin = benchServer();
        const QString name = QStringLiteral("%1_%2").arg(prefix).arg(QCoreApplication::applicationPid());
        db::Db a;
        a.open(admin);
        // Process ids come round again, so an earlier run's leftover may hold this name.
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
    // PostgreSQL refuses to drop a database in use: this session closes first, and FORCE below
    // ends any others.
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
