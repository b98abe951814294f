/*
 * Keeps the fixed rows the program itself refers to, guards them against deletion and puts missing
 * ones back. The list in all() is the single source: entry() finds a row for writers, isSeeded()
 * and refuseDelete() compare a table and key with it, and restoreMissing() checks a database
 * against it and inserts what is absent. The position in the list matters, since missing rows are
 * made in that order and a row must follow the one it refers to.
 */
#include "platform/db/SeededDefaults.h"

#include "platform/core/ErrorHandler.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <algorithm>

namespace telvo::db {

namespace {

// Puts the key column first and the name second, then the further columns. The key stands both in
// `key`, for comparing, and in the columns, for inserting.
SeededDefaults::Entry named(SeededDefaults::Row row, const char* table, const char* key, qint64 id,
                            const char* nameColumn, const char* name, Columns more = {}) {
    Columns cols{{QLatin1String(key), db::bigint(id)},
                 {QLatin1String(nameColumn), QString::fromLatin1(name)}};
    cols.insert(cols.end(), more.begin(), more.end());
    return {row, QLatin1String(table), QLatin1String(key), id, std::move(cols)};
}

// A ledger's group is stored by id and must exist in the database, as no group is made here. A
// null `kind` leaves SHOW_PRESC as a null text; the opening balance is 0 on the "Dr" side.
SeededDefaults::Entry ledger(SeededDefaults::Row row, qint64 id, qint64 group, const char* code,
                             const char* name, const char* kind) {
    return named(row, "LEDGER_MASTER", "LEDGER_ID", id, "LEDGER_NAME", name,
                 {{QStringLiteral("GROUP_ID"), db::bigint(group)},
                  {QStringLiteral("LEDGER_CODE"), QString::fromLatin1(code)},
                  {QStringLiteral("SHOW_PRESC"),
                   kind ? QVariant(QString::fromLatin1(kind)) : QVariant(QMetaType::fromType<QString>())},
                  {QStringLiteral("LEDGER_OPENING"), db::bigint(0)},
                  {QStringLiteral("LEDGER_OPENING_TYPE"), QStringLiteral("Dr")}});
}

} // namespace

// Built once, on the first call, and shared from then on, so references into it stay valid while
// the program runs. A new row goes after the row it points to: both cities carry STATE_ID 1 and so
// follow the state.
const std::vector<SeededDefaults::Entry>& SeededDefaults::all() {
    using R = Row;
    const QString empty = QStringLiteral("");
    static const std::vector<Entry> entries{
        named(R::State, "STATE_MASTER", "STATE_ID", 1, "STATE_NAME", "NOT SPECIFIED"),
        named(R::City, "CITY_MASTER", "CITY_ID", 1, "CITY_NAME", "NOT SPECIFIED",
              {{QStringLiteral("STATE_ID"), db::bigint(1)}}),
        named(R::OtherCity, "CITY_MASTER", "CITY_ID", 2, "CITY_NAME", "OTHER",
              {{QStringLiteral("STATE_ID"), db::bigint(1)}}),
        named(R::Nationality, "NATIONALITY_MASTER", "NATIONALITY_ID", 1, "NATIONALITY_NAME", "NOT SPECIFIED"),
        named(R::Language, "LANGUAGE_MASTER", "LANGUAGE_ID", 1, "LANGUAGE_NAME", "NOT SPECIFIED"),
        named(R::Caste, "CAST_MASTER", "CAST_ID", 1, "CAST_NAME", "NOT SPECIFIED"),
        named(R::Religion, "RELIGION_MASTER", "RELIGION_ID", 1, "RELIGION_NAME", "GENERAL"),
        named(R::Batch, "BATCH_MASTER", "BATCH_ID", 1, "BATCH_NAME", "GENERAL",
              {{QStringLiteral("BATCH_CODE"), empty}, {QStringLiteral("BATCH_TIMING"), empty}}),
        named(R::Centre, "CENTER_MASTER", "CENTER_ID", 1, "CENTER_NAME", "MAIN CENTER",
              {{QStringLiteral("CENTER_CODE"), QStringLiteral("1")},
               {QStringLiteral("CENTER_PHONE"), empty},
               {QStringLiteral("CENTER_CODE_NUM"), db::bigint(1)}}),
        named(R::House, "HOUSE_MASTER", "HOUSE_ID", 1, "HOUSE_NAME", "GENERAL",
              {{QStringLiteral("HOUSE_CAPACITY"), 0.0}}),
        named(R::Area, "AREA_MASTER", "AREA_ID", 1, "AREA_NAME", "NOT SPECIFIED",
              {{QStringLiteral("AREA_DETAIL"), empty},
               {QStringLiteral("AREA_DISTANCE"), 0.0},
               {QStringLiteral("AREA_CHARGE1"), db::bigint(0)}}),
        // As the chart of accounts seeds them (their groups are seeded too and
        // stay: a group a ledger stands in is never deleted).
        ledger(R::CashLedger, 1, 5, "L001", "CASH", nullptr),
        ledger(R::SalaryLedger, 9, 9, "L009", "SALARY", nullptr),
        ledger(R::PurchaseLedger, 10, 11, "L010", "PURCHASES", nullptr),
        ledger(R::TransportFeeLedger, 27, 26, "L027", "TRANSPORT FEE", "FEE/RECOVERY HEAD"),
        ledger(R::FormFeeLedger, 35, 27, "L035", "FORM AND PROSPECTUS FEE", "FEE/RECOVERY HEAD"),
    };
    return entries;
}

const SeededDefaults::Entry& SeededDefaults::entry(Row row) {
    for (const Entry& e : all())
        if (e.row == row)
            return e;
    // Reached when a Row value was added to the enum without an entry in all().
    throw DbError(kGenericDbError, QStringLiteral("No default row %1").arg(int(row)));
}

// Names are compared without regard to case and the key as a number, so "city_master", "city_id"
// and the text "2" find the OTHER city. A key that does not convert to a number matches no row.
bool SeededDefaults::isSeeded(const QString& table, const QString& keyColumn, const QVariant& key) {
    bool ok = false;
    const qint64 k = key.toLongLong(&ok);
    if (!ok)
        return false;
    for (const Entry& e : all())
        if (e.key == k && e.table.compare(table, Qt::CaseInsensitive) == 0 &&
            e.keyColumn.compare(keyColumn, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// To be called before the delete is run: for a seeded row it does not return, so the delete after
// it is not reached. The record is written before the throw, and the caller chooses the error
// number and the text shown.
void SeededDefaults::refuseDelete(const QString& table, const QString& keyColumn, const QVariant& key,
                                  qint32 number, const QString& refusal) {
    if (!isSeeded(table, keyColumn, key))
        return;
    appendErrorLog(number,
                   QStringLiteral("%1 %2 = %3 is the program's own row and was not deleted")
                       .arg(table.toUpper(), keyColumn.toUpper(), key.toString()),
                   QStringLiteral("Reference check"));
    throw DbError(number, refusal);
}

// Asks first and writes only if something is missing, so a complete database costs one query and
// no transaction. The number returned is that of the rows found missing by that query.
int SeededDefaults::restoreMissing(Db& db) {
    // One statement tells which rows are missing.
    QStringList probes;
    QVariantMap binds;
    const auto& entries = all();
    for (size_t i = 0; i < entries.size(); ++i) {
        const QString mark = QStringLiteral(":k%1").arg(i);
        // The entry's index is the answer of its part of the query: entry 0 gives "SELECT 0 AS I
        // WHERE NOT EXISTS (SELECT 1 FROM STATE_MASTER WHERE STATE_ID = :k0)". A part whose row
        // exists yields nothing.
        probes << QStringLiteral("SELECT %1 AS I WHERE NOT EXISTS (SELECT 1 FROM %2 WHERE %3 = %4)")
                      .arg(i)
                      .arg(entries[i].table, entries[i].keyColumn, mark);
        binds.insert(mark, db::bigint(entries[i].key));
    }
    // The block below ends the query before the transaction starts.
    QList<size_t> missing;
    {
        SqlQuery q(db, probes.join(QStringLiteral(" UNION ALL ")));
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        while (q.next())
            missing << size_t(q.value(0).toLongLong());
    }
    if (missing.isEmpty())
        return 0;
    // UNION ALL promises no order. Sorting the indexes brings back the order of the list, so that
    // a state is there before its cities.
    std::sort(missing.begin(), missing.end());
    // Another workstation starting at the same moment may make it first.
    Transaction tx(db);
    for (size_t i : missing) {
        const Entry& e = entries[i];
        QStringList names, marks;
        for (size_t c = 0; c < e.columns.size(); ++c) {
            names << e.columns[c].first;
            marks << QStringLiteral(":v%1").arg(c);
        }
        // Only a clash on the key column is passed over, and it needs a unique key on that column.
        // Any other failure throws before the commit.
        SqlQuery q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO NOTHING")
                           .arg(e.table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                                e.keyColumn));
        for (size_t c = 0; c < e.columns.size(); ++c)
            q.bind(marks[int(c)], e.columns[c].second);
        q.exec();
    }
    tx.commit();
    return int(missing.size());
}

} // namespace telvo::db
