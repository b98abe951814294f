#include "platform/db/BulkWriter.h"

#include "platform/db/DbError.h"
#include "platform/db/PgDirect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace telvo::db {

namespace {
// The placeholder of the n-th row value of a statement, and of the i-th common value.
QString valueName(qsizetype n) {
    return QStringLiteral(":v") + QString::number(n);
}
QString commonName(qsizetype i) {
    return QStringLiteral(":c") + QString::number(i);
}
// A value as the statement reads it: PostgreSQL is told its type.
QString typed(const Dialect& d, const QString& placeholder, const QString& type) {
    return d.isPostgres() ? QStringLiteral("CAST(%1 AS %2)").arg(placeholder, type) : placeholder;
}
// The value as SqlQuery binds it: SQLite keeps dates as ISO text so they
// compare and sort as dates; a NUL in typed text never reaches the driver
// (PostgreSQL refuses it, SQLite cuts the text there).
QVariant bindable(const Dialect& d, const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: {
        if (!d.isSqlite())
            break;
        const QDate day = *static_cast<const QDate*>(v.constData());
        int year = 0, month = 0, dayOfMonth = 0;
        day.getDate(&year, &month, &dayOfMonth);
        if (!day.isValid())
            return QVariant(QMetaType(QMetaType::QString));
        if (year < 1000 || year > 9999)
            return day.toString(Qt::ISODate);
        // "yyyy-MM-dd" written by hand: a save binds a date per row.
        QString iso(10, Qt::Uninitialized);
        QChar* c = iso.data();
        for (int i = 3, y = year; i >= 0; --i, y /= 10)
            c[i] = QChar(u'0' + y % 10);
        c[4] = c[7] = QLatin1Char('-');
        c[5] = QChar(u'0' + month / 10);
        c[6] = QChar(u'0' + month % 10);
        c[8] = QChar(u'0' + dayOfMonth / 10);
        c[9] = QChar(u'0' + dayOfMonth % 10);
        return iso;
    }
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.contains(QChar(0)))
            return QString(s).remove(QChar(0));
        break;
    }
    default:
        break;
    }
    return v;
}
} // namespace

BulkWriter::BulkWriter(Db& db, QString table, QString keyColumn, std::vector<TypedColumn> columns, Columns common)
    : m_db(db), m_table(std::move(table)), m_keyColumn(std::move(keyColumn)), m_columns(std::move(columns)),
      m_common(std::move(common)) {
    const qsizetype width = qsizetype(m_columns.size()) + 1;
    m_valueNames.reserve(kMaxChunk * width);
    for (qsizetype n = 0; n < kMaxChunk * width; ++n)
        m_valueNames << valueName(n);
    for (size_t i = 0; i < m_common.size(); ++i)
        m_commonNames << commonName(qsizetype(i));
}

const QString& BulkWriter::text(bool insert, int rows) {
    auto it = m_texts.find({insert, rows});
    if (it == m_texts.end())
        it = m_texts.emplace(std::pair{insert, rows}, sql(insert, rows)).first;
    return it->second;
}

std::vector<int> BulkWriter::chunks(int rows) {
    std::vector<int> out;
    while (rows > 0) {
        int n = kMaxChunk;
        while (n > rows)
            n /= 2;
        out.push_back(n);
        rows -= n;
    }
    return out;
}

QString BulkWriter::sql(bool insert, int rows, bool numbered) const {
    const Dialect& d = m_db.dialect();
    const qsizetype width = qsizetype(m_columns.size()) + 1;
    const auto valueName = [&](qsizetype n) {
        return numbered ? QLatin1Char('$') + QString::number(n + 1) : db::valueName(n);
    };
    const auto commonName = [&](qsizetype i) {
        return numbered ? QLatin1Char('$') + QString::number(rows * width + i + 1) : db::commonName(i);
    };
    // The rows as a named list of values: V (K, C0, C1, ...).
    QStringList names{QStringLiteral("K")};
    for (size_t c = 0; c < m_columns.size(); ++c)
        names << QStringLiteral("C%1").arg(c);
    QString values;
    for (int r = 0; r < rows; ++r) {
        values += r ? QStringLiteral(", (") : QStringLiteral("(");
        values += typed(d, valueName(r * width), QStringLiteral("BIGINT"));
        for (qsizetype c = 1; c < width; ++c)
            values += QStringLiteral(", ") + typed(d, valueName(r * width + c), m_columns[size_t(c - 1)].type);
        values += QLatin1Char(')');
    }
    const QString with =
        QStringLiteral("WITH V (%1) AS (VALUES %2) ").arg(names.join(QStringLiteral(", ")), values);
    if (insert) {
        QStringList columns{m_keyColumn}, selected{QStringLiteral("V.K")};
        for (size_t c = 0; c < m_columns.size(); ++c) {
            columns << m_columns[c].name;
            selected << QStringLiteral("V.C%1").arg(c);
        }
        for (size_t i = 0; i < m_common.size(); ++i) {
            columns << m_common[i].first;
            selected << typed(d, commonName(qsizetype(i)), QStringLiteral("TEXT"));
        }
        return with + QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM V")
                          .arg(m_table, columns.join(QStringLiteral(", ")), selected.join(QStringLiteral(", ")));
    }
    QStringList sets;
    for (size_t c = 0; c < m_columns.size(); ++c)
        sets << QStringLiteral("%1 = V.C%2").arg(m_columns[c].name).arg(c);
    for (size_t i = 0; i < m_common.size(); ++i)
        sets << QStringLiteral("%1 = %2").arg(m_common[i].first, typed(d, commonName(qsizetype(i)), QStringLiteral("TEXT")));
    return with + QStringLiteral("UPDATE %1 SET %2 FROM V WHERE %1.%3 = V.K")
                      .arg(m_table, sets.join(QStringLiteral(", ")), m_keyColumn);
}

void BulkWriter::insert(const std::vector<Row>& rows) {
    run(true, rows);
}

qint64 BulkWriter::update(const std::vector<Row>& rows) {
    return run(false, rows);
}

qint64 BulkWriter::run(bool insert, const std::vector<Row>& rows) {
    const Dialect& d = m_db.dialect();
    const qsizetype width = qsizetype(m_columns.size()) + 1;
    qint64 changed = 0;
    size_t at = 0;
    for (const int count : chunks(int(rows.size()))) {
        const QString& text = this->text(insert, count);
        // The chunk's values in placeholder order: each row's key and values, then the common ones.
        std::vector<QVariant> values;
        values.reserve(size_t(count * width) + m_common.size());
        for (int r = 0; r < count; ++r, ++at) {
            const Row& row = rows[at];
            if (row.values.size() != width - 1)
                throw DbError(kGenericDbError, QStringLiteral("A row of %1 has %2 values for %3 columns")
                                                   .arg(m_table).arg(row.values.size()).arg(width - 1),
                              text);
            values.push_back(QVariant::fromValue<qlonglong>(row.key));
            for (const QVariant& v : row.values)
                values.push_back(bindable(d, v));
        }
        for (const auto& c : m_common)
            values.push_back(bindable(d, c.second));
        if (auto* log = m_db.statementLog()) {
            LoggedStatement logged{text, {}};
            logged.binds.reserve(values.size());
            const size_t rowValues = size_t(count * width);
            for (size_t i = 0; i < values.size(); ++i)
                logged.binds.emplace_back(i < rowValues ? m_valueNames[qsizetype(i)]
                                                        : m_commonNames[qsizetype(i - rowValues)],
                                          values[i]);
            log->push_back(std::move(logged));
        }
        ++m_db.countsForUpdate().executed;
        const qint64 done = runPostgres(insert, values, count);
        changed += done >= 0 ? done : runDriver(text, values, count);
    }
    return changed;
}

qint64 BulkWriter::runDriver(const QString& text, const std::vector<QVariant>& values, int rows) {
    // The statement of this many rows, prepared once per connection.
    PreparedStatement st = m_db.takeStatement(text);
    if (!st.query) {
        st.query = std::make_unique<QSqlQuery>(m_db.handle());
        st.query->setForwardOnly(true);
        ++m_db.countsForUpdate().prepared;
        if (!st.query->prepare(text)) {
            ++m_db.countsForUpdate().released;
            throw DbError::from(st.query->lastError(), text);
        }
    }
    QSqlQuery& q = *st.query;
    const size_t rowValues = size_t(rows) * (m_columns.size() + 1);
    for (size_t i = 0; i < values.size(); ++i)
        q.bindValue(i < rowValues ? m_valueNames[qsizetype(i)] : m_commonNames[qsizetype(i - rowValues)],
                    values[i]);
    if (!q.exec()) {
        // A failed statement is not kept: the next save prepares it afresh.
        ++m_db.countsForUpdate().released;
        throw DbError::from(q.lastError(), text);
    }
    const qint64 changed = q.numRowsAffected();
    m_db.giveBackStatement(text, std::move(st));
    return changed;
}

// PostgreSQL: the chunk sent through the client library as a statement the
// server keeps prepared for the session under a name made from its text (the
// driver would send every value as a literal of an EXECUTE, which the server
// reads afresh each time).
qint64 BulkWriter::runPostgres(bool insert, const std::vector<QVariant>& values, int rows) {
    PGconn* conn = freePostgresConnection(m_db);
    if (!conn)
        return -1;
    std::vector<QByteArray> texts(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        if (!postgresText(values[i], texts[i]))
            return -1;
    const QString statement = sql(insert, rows, true);
    const QByteArray sqlText = statement.toUtf8();
    const QByteArray name = preparedName("telvo_bulk_", sqlText);
    if (!heldOnServer(m_db, conn, name))
        prepareOnServer(m_db, conn, name, sqlText, statement);
    std::vector<const char*> params(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        params[i] = texts[i].isNull() ? nullptr : texts[i].constData();
    PGresult* r = PQexecPrepared(conn, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
    checkPreparedResult(conn, r, statement);
    const qint64 changed = std::atoll(PQcmdTuples(r));
    PQclear(r);
    return changed;
}

} // namespace telvo::db
