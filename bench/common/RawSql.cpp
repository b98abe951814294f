#include "RawSql.h"

#include "platform/db/DbError.h"
#include "platform/db/PgDirect.h"
#include "platform/db/SqliteFunctions.h"

#include <QDate>
#include <QDateTime>
#include <cstdio>
#include <libpq-fe.h>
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
    ~PostgresConnection() override { PQfinish(m_conn); }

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
    std::unordered_map<QString, Prepared, TextHash> m_statements;
    qint64 m_sink = 0;
};

} // namespace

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
    qint64 cells = 0;
    for (const auto& st : log)
        cells += run(st);
    return cells;
}

std::unique_ptr<RawConnection> RawConnection::open(const db::ConnectionSettings& s) {
    if (s.backend == db::Backend::PostgreSQL)
        return std::make_unique<PostgresConnection>(s);
    return std::make_unique<SqliteConnection>(s.sqliteFile);
}

} // namespace telvo::bench
