#pragma once
#include "platform/db/Db.h"
#include "platform/report/ReportQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace telvo::inventory {

// The period a register was built for.
struct StockPeriod {
    QDate from, to;
};

// The stock register of a period: one row per item that has an issue unit, a
// tag and a stock group, in the connection's own work table STOCK_LEDGER.
// Per kind of movement it holds what moved before the period (OPENING_*),
// within it (QTY_*) and after it (CLOSING_*):
//   IN    purchases, bought and free (ISSUE + ISSUE_FREE, in the issue unit);
//   ISSUE issues to staff, others and students (each line's NET);
//   RTN   returns to suppliers;  BACK returns from staff;  BRK write-offs.
// OPENING is the item's opening rows summed, and CLOSING_STOCK the stock at
// the end of the To day: OPENING + IN + BACK - ISSUE - RTN - BRK over the
// slices before and within the period, the stock figure of that day.
//
// A build is one INSERT ... SELECT with the dates bound, in one transaction:
// the register is never seen half-built, and each workstation's connection
// keeps its own register and period (STOCK_LEDGER_PERIOD) until its next build.
class StockRegister {
public:
    explicit StockRegister(db::Db& db = db::Db::main()) : m_db(db) {}

    // Builds the register of the period; returns its rows.
    int build(const QDate& from, const QDate& to);
    // The period of this connection's last build (none before the first).
    std::optional<StockPeriod> period() const;

    // The statement of a build on a backend, with its bound dates (what the benchmark times).
    static QString buildSql(const db::Dialect& dialect);

    // The report rows: every row of the register, or those of the chosen
    // items (one bound value each), quantities in whole units, by item name.
    static report::ReportQuery rows(const QList<qint64>& items = {});
    // " DETAILED STOCK REPORT FROM DATE  01/APR/2011  TO  30/APR/2011"
    static QString detailedTitle(const StockPeriod& p);
    // "STOCK STATUS OF  <item>  FROM DATE  01/APR/2011  TO  30/APR/2011"
    static QString statusTitle(const QString& itemName, const StockPeriod& p);
    // "01/APR/2011"
    static QString dateText(const QDate& d);

private:
    void ensureTables();
    db::Db& m_db;
};

// The stock status of a period: per item, the purchases (bought and free, by
// purchase date and rate) and the staff issues (by issue date and rate) of the
// period, each summed on its own side, so that an item with purchases only or
// issues only shows, and no sum is counted once per line of the other side.
struct StockStatus {
    static report::ReportQuery rows(const QDate& from, const QDate& to, bool everyItem,
                                    const QList<qint64>& items);
};

} // namespace telvo::inventory
