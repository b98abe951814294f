#include "platform/db/SchemaRunner.h"

#include "platform/db/SqlQuery.h"
#include "platform/db/TextWidths.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <set>

namespace telvo::db {

namespace {
const QString kHoldIfRows = QStringLiteral("{HOLD_IF_ROWS}");
} // namespace

QStringList SchemaRunner::files() {
    QStringList names = QDir(QStringLiteral(":/schema")).entryList({QStringLiteral("*.sql")}, QDir::Files);
    names.sort();
    return names;
}

QStringList SchemaRunner::splitStatements(const QString& text) {
    QStringList out;
    QString cur;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        cur += rawLine + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            QString s = cur.trimmed();
            s.chop(1);
            out << s;
            cur.clear();
        }
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

QStringList SchemaRunner::statements(const QString& fileName) const {
    QFile f(QStringLiteral(":/schema/") + fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(kGenericDbError, QStringLiteral("Cannot read schema file %1").arg(fileName));
    QStringList out;
    for (const QString& s : splitStatements(QString::fromUtf8(f.readAll()))) {
        const QString st = m_db.dialect().schemaStatement(s);
        if (!st.isEmpty())
            out << st;
    }
    return out;
}

bool SchemaRunner::isEmpty() {
    return !m_db.handle().tables().contains(QStringLiteral("TELVO_SCHEMA"), Qt::CaseInsensitive);
}

bool SchemaRunner::isHoldQuery(const QString& statement) {
    return statement.trimmed().startsWith(kHoldIfRows);
}

QStringList SchemaRunner::rowsHolding(const QString& statement) {
    if (!isHoldQuery(statement))
        return {};
    QStringList rows;
    SqlQuery q(m_db, statement.trimmed().mid(kHoldIfRows.size()).trimmed());
    q.exec();
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

QStringList SchemaRunner::migrate() {
    m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TELVO_SCHEMA (FILE_NAME VARCHAR(200) PRIMARY KEY, "
                             "APPLIED_ON VARCHAR(30))"));
    std::set<QString> done;
    {
        SqlQuery q(m_db, QStringLiteral("SELECT FILE_NAME FROM TELVO_SCHEMA"));
        q.exec();
        while (q.next())
            done.insert(q.value(0).toString());
    }
    QStringList applied;
    m_held.clear();
    for (const QString& name : files()) {
        if (done.count(name))
            continue;
        Transaction tx(m_db);
        const QStringList sts = statements(name);
        const QStringList holding = sts.isEmpty() ? QStringList() : rowsHolding(sts.first());
        if (!holding.isEmpty()) {
            m_held << QStringLiteral("%1: %2").arg(name, holding.join(QStringLiteral("; ")));
            continue;
        }
        for (const QString& st : sts)
            if (!isHoldQuery(st))
                m_db.exec(st);
        SqlQuery ins(m_db,
                     QStringLiteral("INSERT INTO TELVO_SCHEMA (FILE_NAME, APPLIED_ON) VALUES (:f, :t)"));
        ins.bind(QStringLiteral(":f"), name)
            .bind(QStringLiteral(":t"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
            .exec();
        tx.commit();
        applied << name;
    }
    // Texts longer than their columns are refused on SQLite too.
    if (m_db.dialect().isSqlite() &&
        (!applied.isEmpty() ||
         SqlQuery::scalar(m_db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                                               "AND name LIKE 'TELVO_WIDTH_%'"))
                 .toInt() == 0)) {
        Transaction tx(m_db);
        TextWidths::installChecks(m_db);
        tx.commit();
        TextWidths::clearCache();
    }
    return applied;
}

} // namespace telvo::db
