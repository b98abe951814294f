#pragma once
#include "platform/db/RowWriter.h"

#include <initializer_list>

namespace telvo::db {

// The program's own rows that writers name by themselves: a provisional
// admission's city, state, nationality, language, caste and religion, the
// batch, centre, house and area of an enrolment whose screen does not show
// them, the ledgers the posting and fee writers name. Every writer takes such a key from here, never from a
// literal, and every delete of a master asks here first: these rows are refused on delete and, when a
// database lacks one (deleted by an older version), made again by the schema runner, so no saved row points
// nowhere.
class SeededDefaults {
public:
    enum class Row {
        State,
        City,      // "NOT SPECIFIED"
        OtherCity, // "OTHER": a provisional admission's city
        Nationality,
        Language,
        Caste,
        Religion,
        Batch,
        Centre,
        House,
        Area,
        // Ledgers the posting and fee writers put into rows by themselves:
        // the cash counter, salary and purchase postings, the students'
        // vehicle rows and form fees.
        CashLedger,
        SalaryLedger,
        PurchaseLedger,
        TransportFeeLedger,
        FormFeeLedger,
    };

    struct Entry {
        Row row;
        QString table;
        QString keyColumn;
        qint64 key;
        // The columns of the row as first made, key first.
        Columns columns;
    };

    // In the order they are made again (a state before its cities).
    static const std::vector<Entry>& all();
    static const Entry& entry(Row row);
    static qint64 key(Row row) { return entry(row).key; }
    // The key as a bound value.
    static QVariant value(Row row) { return QVariant::fromValue<qlonglong>(key(row)); }
    // Appends each column with the key of its row.
    static void appendKeys(Columns& cols, std::initializer_list<std::pair<const char*, Row>> columns) {
        for (const auto& [column, row] : columns)
            cols.emplace_back(QLatin1String(column), value(row));
    }

    // Whether `table.keyColumn = key` is one of the program's own rows.
    static bool isSeeded(const QString& table, const QString& keyColumn, const QVariant& key);
    // A delete's refusal of one of them: writes one record to catcherr.txt and
    // throws DbError(number, refusal); returns when the row is not one of them.
    static void refuseDelete(const QString& table, const QString& keyColumn, const QVariant& key,
                             qint32 number, const QString& refusal);
    // Makes every missing row again, in one transaction; returns how many.
    static int restoreMissing(Db& db);
};

} // namespace telvo::db
