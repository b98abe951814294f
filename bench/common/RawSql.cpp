#include "RawSql.h"

#include "platform/db/DbError.h"
#include "platform/db/PgDirect.h"
#include "platform/db/PgStatement.h"
#include "platform/db/SqliteFunctions.h"

#include <QDate>
#include <QDateTime>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sqlite3.h>
#include <unordered_map>

namespace telvo::bench {

namespace {

struct TextHash {
    size_t operator()(const QString& s) const { return qHash(s); }
};

[[noreturn]] void fail(const QString& what, const std::string& sql) {
    throw db::DbError(db::kGenericDbError, what, QString::fromStdString(sql));
}

// The value as the server reads it in text form (dates ISO, numbers decimal).
std::string textOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate).toStdString();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    default:
        return v.toString().toStdString();
    }
}

bool isInteger(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The value bound to `name`. The log keeps the binds in the order the
// statement names them, so the bind at `position` is tried first: a statement
// of thousands of values is then read in one pass, not searched per value.
const QVariant& valueOf(const db::LoggedStatement& st, const QString& name, size_t position) {
    static const QVariant none;
    if (position < st.binds.size() && st.binds[position].first == name)
        return st.binds[position].second;
    for (const auto& b : st.binds)
        if (b.first == name)
            return b.second;
    return none;
}

// A plan's nodes as EXPLAIN lays them out (the first line and each "->"
// line, indented as in the tree), without their costs: two plans with the same
// nodes over the same tables and indexes read the same.
QStringList planNodes(const QStringList& plan) {
    QStringList out;
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const QString& line = plan[i];
        if (i > 0 && !line.trimmed().startsWith(QLatin1String("->")))
            continue;
        const qsizetype cost = line.indexOf(QLatin1String("  (cost="));
        out << (cost < 0 ? line : line.left(cost));
    }
    return out;
}

// How a side planned a named statement in the turn: the server's counts of
// the custom and generic plans it made for each statement of the session.
struct PlanCounts {
    qint64 generic = 0, custom = 0;
};
using PreparedPlans = std::unordered_map<std::string, PlanCounts>;

// The raw side's statements are prepared under names of its own ("raw_1",
// ...), the program's under "telvo_...": one session can hold both sides'.
PreparedPlans preparedPlans(PGconn* conn, bool rawSide) {
    PreparedPlans out;
    PGresult* r =
        PQexec(conn, rawSide ? "SELECT statement, generic_plans, custom_plans FROM pg_prepared_statements "
                               "WHERE name LIKE 'raw\\_%'"
                             : "SELECT statement, generic_plans, custom_plans FROM pg_prepared_statements "
                               "WHERE name NOT LIKE 'raw\\_%' AND name <> 'bench_generic_plan'");
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int row = 0; row < PQntuples(r); ++row)
            out[PQgetvalue(r, row, 0)] = {std::atoll(PQgetvalue(r, row, 1)),
                                          std::atoll(PQgetvalue(r, row, 2))};
    PQclear(r);
    return out;
}

// Whether a statement prepared as `text` ran with its generic plan in the
// turn between the two counts: its generic plans grew, or none of its plans
// did and it had gone generic before. A statement not prepared under a name
// ran unnamed, planned for its values each time.
bool ranGeneric(const PreparedPlans& now, const PreparedPlans& before, const std::string& text) {
    const auto it = now.find(text);
    if (it == now.end())
        return false;
    const auto was = before.find(text);
    const PlanCounts old = was == before.end() ? PlanCounts{} : was->second;
    if (it->second.generic > old.generic)
        return true;
    if (it->second.custom > old.custom)
        return false;
    return it->second.generic > 0;
}

QStringList resultLines(PGresult* r) {
    QStringList out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int row = 0; row < PQntuples(r); ++row)
            out << QString::fromUtf8(PQgetvalue(r, row, 0));
    PQclear(r);
    return out;
}

// The plan `conn` runs `text` with: made for the given values, or the generic
// one, which depends on no value (made here under a name of its own, executed
// with NULLs only to be explained, and let go). Empty when the server cannot
// explain the statement (a work table of the run gone since).
QStringList planOn(PGconn* conn, const std::string& text, const std::vector<const char*>& values,
                   bool generic) {
    if (!generic) {
        const std::string sql = "EXPLAIN " + text;
        return resultLines(
            PQexecParams(conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    }
    const QStringList was = resultLines(PQexec(conn, "SELECT current_setting('plan_cache_mode')"));
    PQclear(PQexec(conn, "SET plan_cache_mode = force_generic_plan"));
    QStringList out;
    PGresult* prepared = PQprepare(conn, "bench_generic_plan", text.c_str(), 0, nullptr);
    const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
    PQclear(prepared);
    if (ok) {
        PGresult* d = PQdescribePrepared(conn, "bench_generic_plan");
        const int n = PQnparams(d);
        PQclear(d);
        std::string sql = "EXPLAIN EXECUTE bench_generic_plan";
        for (int i = 0; i < n; ++i)
            sql += i == 0 ? "(NULL" : ", NULL";
        if (n > 0)
            sql += ")";
        out = resultLines(PQexec(conn, sql.c_str()));
        PQclear(PQexec(conn, "DEALLOCATE bench_generic_plan"));
    }
    const QByteArray setting = was.value(0, QStringLiteral("auto")).toUtf8();
    const char* value = setting.constData();
    PQclear(PQexecParams(conn, "SELECT set_config('plan_cache_mode', $1, false)", 1, nullptr, &value, nullptr,
                         nullptr, 0));
    return out;
}

class SqliteConnection final : public RawConnection {
public:
    explicit SqliteConnection(const QString& file) {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot open %1").arg(file), {});
        sqlite3_busy_timeout(m_db, 50000);
        // The program's own connection set-up: its statements may call its
        // functions and write its work tables.
        db::setUpSqliteConnection(m_db);
    }
    ~SqliteConnection() override {
        for (auto& [k, st] : m_statements)
            sqlite3_finalize(st.stmt);
        sqlite3_close(m_db);
    }

    qint64 run(const db::LoggedStatement& log) override {
        auto it = m_statements.find(log.sql);
        if (it == m_statements.end()) {
            Prepared p;
            p.positional = toPositional(log.sql, false);
            if (sqlite3_prepare_v2(m_db, p.positional.sql.c_str(), int(p.positional.sql.size()), &p.stmt,
                                   nullptr) != SQLITE_OK)
                fail(QString::fromUtf8(sqlite3_errmsg(m_db)), p.positional.sql);
            it = m_statements.emplace(log.sql, std::move(p)).first;
        }
        Prepared& p = it->second;
        bind(p.stmt, p.positional, log);
        qint64 cells = 0, sink = 0;
        int rc;
        while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
            const int n = sqlite3_column_count(p.stmt);
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(p.stmt, c)) {
                case SQLITE_INTEGER:
                    sink += sqlite3_column_int64(p.stmt, c);
                    break;
                case SQLITE_FLOAT:
                    sink += qint64(sqlite3_column_double(p.stmt, c));
                    break;
                case SQLITE_TEXT:
                case SQLITE_BLOB:
                    sink += reinterpret_cast<const char*>(sqlite3_column_blob(p.stmt, c)) != nullptr;
                    sink += sqlite3_column_bytes(p.stmt, c);
                    break;
                default:
                    break;
                }
                ++cells;
            }
        }
        if (rc != SQLITE_DONE) {
            const QString e = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_reset(p.stmt);
            fail(e, p.positional.sql);
        }
        sqlite3_reset(p.stmt);
        m_sink += sink;
        return cells;
    }

    QStringList plan(const db::LoggedStatement& log) override {
        const PositionalSql positional = toPositional(log.sql, false);
        const std::string sql = "EXPLAIN QUERY PLAN " + positional.sql;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
        bind(st, positional, log);
        QStringList out;
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QStringLiteral("%1 %2 %3")
                       .arg(sqlite3_column_int(st, 0))
                       .arg(sqlite3_column_int(st, 1))
                       .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))));
        sqlite3_finalize(st);
        return out;
    }

private:
    struct Prepared {
        PositionalSql positional;
        sqlite3_stmt* stmt = nullptr;
    };
    static void bind(sqlite3_stmt* stmt, const PositionalSql& p, const db::LoggedStatement& log) {
        for (size_t i = 0; i < p.names.size(); ++i) {
            const QVariant& v = valueOf(log, p.names[i], i);
            const int at = int(i) + 1;
            if (v.isNull())
                sqlite3_bind_null(stmt, at);
            else if (isInteger(v))
                sqlite3_bind_int64(stmt, at, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(stmt, at, v.toDouble());
            else {
                const std::string t = textOf(v);
                sqlite3_bind_text(stmt, at, t.data(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
    }
    sqlite3* m_db = nullptr;
    std::unordered_map<QString, Prepared, TextHash> m_statements;
    qint64 m_sink = 0;
};

class PostgresConnection final : public RawConnection {
public:
    // Over the program's own connection: the same server process runs both
    // sides' statements.
    explicit PostgresConnection(PGconn* shared) : m_conn(shared), m_shared(true) {}
    explicit PostgresConnection(const db::ConnectionSettings& s) {
        const std::string info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 connect_timeout=10")
                                     .arg(s.host)
                                     .arg(s.port)
                                     .arg(s.databaseName, s.userName)
                                     .toStdString();
        m_conn = PQconnectdb(info.c_str());
        if (PQstatus(m_conn) != CONNECTION_OK)
            fail(QString::fromUtf8(PQerrorMessage(m_conn)), {});
        // The same session settings as the program's own connections.
        for (const db::PostgresSessionSetting& setting : db::postgresSessionSettings())
            PQclear(PQexec(m_conn, setting.sql));
    }
    ~PostgresConnection() override {
        if (!m_shared) {
            PQfinish(m_conn);
            return;
        }
        // The program's connection goes on: the raw side's statements go.
        for (const auto& [sql, p] : m_statements)
            PQclear(PQexec(m_conn, ("DEALLOCATE " + p.name).c_str()));
    }
    bool sharesProgramConnection() const override { return m_shared; }

    PlanCheck comparePlans(db::Db& program, const std::vector<db::LoggedStatement>& log) override {
        PlanCheck check;
        PGconn* own = program.postgresHandle();
        if (!own || PQtransactionStatus(own) != PQTRANS_IDLE)
            return check;
        check.statements = 0;
        const PreparedPlans programNow = preparedPlans(own, false), rawNow = preparedPlans(m_conn, true);
        std::unordered_map<QString, bool, TextHash> seen;
        for (const db::LoggedStatement& st : log) {
            if (db::Db::changesSchema(st.sql) || !seen.emplace(st.sql, true).second)
                continue;
            const auto it = m_statements.find(st.sql);
            if (it == m_statements.end())
                continue;
            const Prepared& p = it->second;
            // The program's statement as it prepared it: SqlQuery numbers each
            // placeholder where it stands, the whole-result reads each name once.
            db::PgPrepared numbered;
            std::string programText = db::postgresPositional(st.sql, numbered).toStdString();
            if (!programNow.contains(programText))
                programText = p.positional.sql;
            const bool programGeneric = ranGeneric(programNow, m_programPlans, programText);
            const bool rawGeneric = ranGeneric(rawNow, m_rawPlans, p.positional.sql);
            const QString key =
                st.sql + QLatin1Char(programGeneric ? 'g' : 'c') + QLatin1Char(rawGeneric ? 'g' : 'c');
            auto known = m_sameByModes.find(key);
            if (known == m_sameByModes.end()) {
                std::vector<std::string> texts;
                const std::vector<const char*> values = params(p.positional, st, texts);
                // Made for the values: the same text and values on both connections.
                const QStringList ours = programGeneric ? planOn(own, programText, {}, true)
                                                        : planOn(own, p.positional.sql, values, false);
                const QStringList theirs = planOn(m_conn, p.positional.sql, values, rawGeneric);
                if (ours.isEmpty() || theirs.isEmpty())
                    continue;
                const bool same = planNodes(ours) == planNodes(theirs);
                known = m_sameByModes.emplace(key, same).first;
                const bool print = qEnvironmentVariableIsSet("TELVO_BENCH_EXPLAIN");
                if (!same || print) {
                    std::printf("%s (program %s, raw %s): %s\n", same ? "same plan" : "PLANS DIFFER",
                                programGeneric ? "generic" : "custom", rawGeneric ? "generic" : "custom",
                                qPrintable(st.sql.simplified().left(print ? 100000 : 160)));
                    if (print) {
                        std::printf("-- program:\n%s\n-- raw:\n%s\n",
                                    qPrintable(ours.join(QLatin1Char('\n'))),
                                    qPrintable(theirs.join(QLatin1Char('\n'))));
                    }
                    std::fflush(stdout);
                }
            }
            ++check.statements;
            if (!known->second)
                ++check.differ;
        }
        m_programPlans = programNow;
        m_rawPlans = rawNow;
        return check;
    }

    QStringList plan(const db::LoggedStatement& log) override {
        const PositionalSql positional = toPositional(log.sql, true);
        const std::string sql = "EXPLAIN (ANALYZE, BUFFERS) " + positional.sql;
        std::vector<std::string> texts;
        const std::vector<const char*> values = params(positional, log, texts);
        PQclear(PQexec(m_conn, "BEGIN"));
        PGresult* r = PQexecParams(m_conn, sql.c_str(), int(values.size()), nullptr, values.data(), nullptr,
                                   nullptr, 0);
        QStringList out;
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            for (int row = 0; row < PQntuples(r); ++row)
                out << QString::fromUtf8(PQgetvalue(r, row, 0));
        else
            out << QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        PQclear(PQexec(m_conn, "ROLLBACK"));
        return out;
    }

    qint64 run(const db::LoggedStatement& log) override {
        auto it = m_statements.find(log.sql);
        if (it == m_statements.end()) {
            Prepared p;
            p.positional = toPositional(log.sql, true);
            p.name = "raw_" + std::to_string(m_statements.size() + 1);
            PGresult* r = PQprepare(m_conn, p.name.c_str(), p.positional.sql.c_str(), 0, nullptr);
            check(r, p.positional.sql);
            PQclear(r);
            it = m_statements.emplace(log.sql, std::move(p)).first;
        }
        const Prepared& p = it->second;
        const size_t n = p.positional.names.size();
        std::vector<std::string> texts;
        const std::vector<const char*> values = params(p.positional, log, texts);
        PGresult* r = PQexecPrepared(m_conn, p.name.c_str(), int(n), values.data(), nullptr, nullptr, 0);
        check(r, p.positional.sql);
        qint64 cells = 0, sink = 0;
        const int rows = PQntuples(r), cols = PQnfields(r);
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < cols; ++c) {
                if (!PQgetisnull(r, row, c))
                    sink += PQgetlength(r, row, c) + (PQgetvalue(r, row, c)[0] != 0);
                ++cells;
            }
        PQclear(r);
        m_sink += sink;
        return cells;
    }

private:
    void check(PGresult* r, const std::string& sql) {
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            const QString e = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
            fail(e, sql);
        }
    }
    struct Prepared {
        PositionalSql positional;
        std::string name;
    };
    // The values of the statement's parameters as text, kept in `texts`.
    static std::vector<const char*> params(const PositionalSql& p, const db::LoggedStatement& log,
                                           std::vector<std::string>& texts) {
        const size_t n = p.names.size();
        texts.assign(n, {});
        std::vector<const char*> values(n, nullptr);
        for (size_t i = 0; i < n; ++i) {
            const QVariant& v = valueOf(log, p.names[i], i);
            if (v.isNull())
                continue;
            texts[i] = textOf(v);
            values[i] = texts[i].c_str();
        }
        return values;
    }
    PGconn* m_conn = nullptr;
    bool m_shared = false;
    std::unordered_map<QString, Prepared, TextHash> m_statements;
    qint64 m_sink = 0;
    // The plan counts of both sessions after the last comparison, and what
    // each statement's comparison found for the kinds of plan the sides had.
    PreparedPlans m_programPlans, m_rawPlans;
    std::unordered_map<QString, bool, TextHash> m_sameByModes;
};

} // namespace

PlanCheck RawConnection::comparePlans(db::Db&, const std::vector<db::LoggedStatement>&) {
    return {};
}

PositionalSql toPositional(const QString& sql, bool postgres) {
    PositionalSql out;
    QString text;
    text.reserve(sql.size());
    bool quoted = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            text += c;
            continue;
        }
        const bool starts = !quoted && c == QLatin1Char(':') && i + 1 < sql.size() &&
                            (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_')) &&
                            (i == 0 || sql[i - 1] != QLatin1Char(':'));
        if (!starts) {
            text += c;
            continue;
        }
        qsizetype j = i + 1;
        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
            ++j;
        const QString name = sql.mid(i, j - i);
        size_t k = 0;
        while (k < out.names.size() && out.names[k] != name)
            ++k;
        if (k == out.names.size())
            out.names.push_back(name);
        text += (postgres ? QLatin1Char('$') : QLatin1Char('?')) + QString::number(k + 1);
        i = j - 1;
    }
    out.sql = text.toStdString();
    return out;
}

void RawConnection::explain(const std::vector<db::LoggedStatement>& log) {
    if (!qEnvironmentVariableIsSet("TELVO_BENCH_EXPLAIN"))
        return;
    for (const db::LoggedStatement& st : log) {
        std::printf("---- %s\n", qPrintable(st.sql));
        for (const auto& [name, v] : st.binds)
            std::printf("  %s = %s\n", qPrintable(name), qPrintable(v.toString()));
        for (const QString& line : plan(st))
            std::printf("%s\n", qPrintable(line));
    }
    std::fflush(stdout);
}

qint64 RawConnection::replay(const std::vector<db::LoggedStatement>& log) {
    // Over the program's own connection, the work tables its run made stand
    // already: the statements that made them are not sent again.
    const bool shared = sharesProgramConnection();
    qint64 cells = 0;
    for (const auto& st : log)
        if (!shared || !db::Db::changesSchema(st.sql))
            cells += run(st);
    return cells;
}

std::unique_ptr<RawConnection> RawConnection::open(const db::ConnectionSettings& s, db::Db* program) {
    if (s.backend == db::Backend::PostgreSQL) {
        if (program && program->postgresHandle())
            return std::make_unique<PostgresConnection>(program->postgresHandle());
        return std::make_unique<PostgresConnection>(s);
    }
    return std::make_unique<SqliteConnection>(s.sqliteFile);
}

} // namespace telvo::bench
