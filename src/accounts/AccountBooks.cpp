/*
 * Turns posting rows into the ledger report and the trial balance. A ledger report goes from the
 * criteria through one statement with bound values to the rows read, then to display rows in print
 * order with running balances, and last into a report design; the trial balance takes the same
 * path without criteria. Balances are worked out as signed paise, debit positive and credit
 * negative, and get their side when they are written out. The display steps append cells by
 * position, so the column lists and the append calls must keep the same order.
 */
#include "accounts/AccountBooks.h"

#include "platform/core/Dates.h"
#include "platform/core/Money.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"

#include <algorithm>
#include <map>

namespace telvo::accounts {

using report::RowSet;

namespace {

// The opening row's date: 1 January 2001, as a date on either backend.
QString openingDateLiteral(const db::Db& db) {
    // The CAST gives the column a date type, which the UNION needs to match it with VOUCHER_DATE
    // of the period half.
    return db.dialect().isSqlite() ? QStringLiteral("'2001-01-01'")
                                   : QStringLiteral("CAST('2001-01-01' AS DATE)");
}

const char* const kJoin = " FROM LEDGER_MASTER L JOIN GROUP_MASTER G ON G.GROUP_ID = L.GROUP_ID "
                          "JOIN TRANSECTION_MASTER T ON T.LEDGER_ID = L.LEDGER_ID";

// NULL counts as zero, so a missing amount can go into a balance without a test by the caller.
qint64 paiseOf(const QVariant& v) {
    return v.isNull() ? 0 : v.toLongLong();
}

// The opening balance with its sign: "Dr" exactly is a debit, anything else a credit.
qint64 signedOpening(const QVariant& amount, const QVariant& side) {
    // An amount of 50000 gives 50000 with "Dr" and -50000 with "Cr" or a NULL side.
    const qint64 a = paiseOf(amount);
    return side.toString() == QLatin1String("Dr") ? a : -a;
}

} // namespace

// Formats the size of the balance and lets the suffix carry its sign: -50000 gives "500.00 Cr".
// Zero is taken first because it belongs to neither side.
QString balanceText(qint64 paise) {
    if (paise == 0)
        return Money().toFixedText();
    return Money::fromPaise(paise < 0 ? -paise : paise).toFixedText() +
           (paise > 0 ? QStringLiteral(" Dr") : QStringLiteral(" Cr"));
}

std::optional<LedgerQuery> buildLedgerQuery(const LedgerCriteria& c, const db::Db& db) {
    QString condition;
    switch (c.selection) {
    case LedgerSelection::Detail:
        break;
    case LedgerSelection::GroupWise:
        condition = QStringLiteral(" AND G.GROUP_ID = %1");
        break;
    case LedgerSelection::LedgerWise:
    case LedgerSelection::BankBook:
    case LedgerSelection::CashBook:
        condition = QStringLiteral(" AND L.LEDGER_ID = %1");
        break;
    case LedgerSelection::VoucherType:
        condition = QStringLiteral(" AND T.VOUCHER_ID = %1");
        break;
    }
    // LedgerCriteria starts with id 0, so a selection with a condition and nothing chosen ends
    // here. Detail has no condition and ignores the id.
    if (!condition.isEmpty() && c.id <= 0)
        return std::nullopt;

    LedgerQuery q;
    // Sums the postings before the first date into one row per ledger. The join repeats
    // LEDGER_OPENING on each posting row, hence MAX: three rows with an opening of 50000 must give
    // 50000, not 150000.
    const QString opening =
        QStringLiteral(
            "SELECT G.GROUP_NAME, L.LEDGER_NAME, MAX(L.LEDGER_OPENING) AS OPEN_AMT, L.LEDGER_OPENING_TYPE, "
            "0 AS VOUCHER_NO, 'OPENING' AS VOUCHER_NO_TXT, %1 AS VOUCHER_DATE, T.LEDGER_ID, L.GROUP_ID, "
            "%2 AS OPEN_AMT_DEBIT, %3 AS OPEN_AMT_CREDIT, "
            "'OPENING' AS CHEQUE_NO, 'OPENING' AS PARTY_NAME, 'OPENING' AS NARRATION1, "
            "'OPENING' AS NARRATION2")
            .arg(openingDateLiteral(db), db.dialect().sumPaise(QStringLiteral("T.DEBIT")),
                 db.dialect().sumPaise(QStringLiteral("T.CREDIT"))) +
        QLatin1String(kJoin) + QStringLiteral(" WHERE T.VOUCHER_DATE < :from_o") +
        (condition.isEmpty() ? QString() : condition.arg(QStringLiteral(":sel_o"))) +
        QStringLiteral(
            " GROUP BY G.GROUP_NAME, L.LEDGER_NAME, L.LEDGER_OPENING_TYPE, T.LEDGER_ID, L.GROUP_ID");
    // A UNION matches columns by position and names them after the first half. LEDGER_OPENING is
    // therefore read later as OPEN_AMT, and DEBIT and CREDIT as OPEN_AMT_DEBIT and
    // OPEN_AMT_CREDIT. A column added to one half needs its partner at the same place in the
    // other.
    const QString period =
        QStringLiteral(
            "SELECT G.GROUP_NAME, L.LEDGER_NAME, L.LEDGER_OPENING, L.LEDGER_OPENING_TYPE, T.VOUCHER_NO, "
            "T.VOUCHER_NO_TXT, T.VOUCHER_DATE, T.LEDGER_ID, T.GROUP_ID, T.DEBIT, T.CREDIT, T.CHEQUE_NO, "
            "T.PARTY_NAME, T.NARRATION1, T.NARRATION2") +
        QLatin1String(kJoin) +
        QStringLiteral(" WHERE T.VOUCHER_DATE >= :from_p AND T.VOUCHER_DATE <= :to_p") +
        (condition.isEmpty() ? QString() : condition.arg(QStringLiteral(":sel_p")));
    q.sql = opening + QStringLiteral(" UNION ALL ") + period;
    // The halves have their own placeholder names, so each name stands once in the statement,
    // though :from_o and :from_p both take the first date.
    q.binds = {{QStringLiteral(":from_o"), c.from},
               {QStringLiteral(":from_p"), c.from},
               {QStringLiteral(":to_p"), c.to}};
    if (!condition.isEmpty()) {
        // These two placeholders are in the statement only when a condition was added, so they are
        // bound under the same test.
        q.binds.insert(QStringLiteral(":sel_o"), c.id);
        q.binds.insert(QStringLiteral(":sel_p"), c.id);
    }
    const QString range = formatDate(c.from) + QStringLiteral(" TO ") + formatDate(c.to);
    if (c.selection == LedgerSelection::Detail)
        q.title = QStringLiteral("Detail From ") + range;
    else if (c.selection == LedgerSelection::VoucherType)
        q.title = QStringLiteral("Ledger of Voucher type = '%1' From ").arg(c.chosenName) + range;
    else
        q.title = QStringLiteral(" From ") + range;
    return q;
}

RowSet ledgerRows(const LedgerQuery& q, db::Db& db) {
    return RowSet::fromQuery(db, q.sql, q.binds);
}

namespace {
// The cell of the read at (row, column), or NULL when the read has no such column.
void copyOrNull(report::RowSetBuilder& out, int row, int column) {
    // A cell is appended either way; skipping one would shift the cells after it into the wrong
    // columns.
    if (column < 0)
        out.append(QVariant());
    else
        out.copy(row, column);
}
} // namespace

// Gathers the row numbers of each ledger first, then writes its lines while carrying the balance.
// With an opening of 50000 Dr, earlier debits of 20000 and credits of 5000, the opening line shows
// "650.00 Dr". One period debit of 10000 then gives "750.00 Dr", which is also the closing text.
RowSet ledgerDisplayRows(const RowSet& rows, const QDate& from) {
    struct Ledger {
        QString groupName, ledgerName;
        int ledgerId = 0;
        // Stays -1 when the ledger has no postings before the period.
        int openingRow = -1;
        std::vector<int> periodRows;
    };
    std::map<int, Ledger> ledgers;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const int id = rows.value(r, QStringLiteral("LEDGER_ID")).toInt();
        Ledger& l = ledgers[id];
        l.ledgerId = id;
        l.groupName = rows.value(r, QStringLiteral("GROUP_NAME")).toString();
        l.ledgerName = rows.value(r, QStringLiteral("LEDGER_NAME")).toString();
        // Both texts must match, so a posting whose voucher number alone reads OPENING stays a
        // period row.
        if (rows.value(r, QStringLiteral("VOUCHER_NO_TXT")).toString() == QLatin1String("OPENING") &&
            rows.value(r, QStringLiteral("NARRATION2")).toString() == QLatin1String("OPENING") &&
            l.openingRow < 0)
            l.openingRow = r;
        else
            l.periodRows.push_back(r);
    }
    // The pointers stay valid because std::map keeps its nodes in place and nothing is inserted
    // from here on.
    std::vector<const Ledger*> order;
    for (const auto& [id, l] : ledgers)
        order.push_back(&l);
    std::stable_sort(order.begin(), order.end(), [](const Ledger* a, const Ledger* b) {
        const int g = a->groupName.compare(b->groupName, Qt::CaseInsensitive);
        if (g != 0)
            return g < 0;
        const int n = a->ledgerName.compare(b->ledgerName, Qt::CaseInsensitive);
        // The id settles equal names, which keeps ledgers of the same name in a fixed order.
        return n != 0 ? n < 0 : a->ledgerId < b->ledgerId;
    });

    QStringList cols = rows.columns();
    cols << QStringLiteral("LEDGER_KEY") << QStringLiteral("LEDGER_HEAD") << QStringLiteral("CLOSING_TEXT")
         << QStringLiteral("LINE_DATE") << QStringLiteral("LINE_NO") << QStringLiteral("LINE_PARTY")
         << QStringLiteral("LINE_NARRATION") << QStringLiteral("LINE_CHEQUE") << QStringLiteral("DR_AMT")
         << QStringLiteral("CR_AMT") << QStringLiteral("BALANCE_TEXT");
    report::RowSetBuilder out(rows, cols);
    const int cNumber = rows.columnIndex(QStringLiteral("VOUCHER_NO_TXT"));
    const int cParty = rows.columnIndex(QStringLiteral("PARTY_NAME"));
    const int cNarration = rows.columnIndex(QStringLiteral("NARRATION1"));
    const int cCheque = rows.columnIndex(QStringLiteral("CHEQUE_NO"));
    int key = 0;
    for (const Ledger* l : order) {
        // The design groups on this number, so two ledgers with the same heading text still print
        // apart.
        ++key;
        std::vector<int> period = l->periodRows;
        // The statement has no ORDER BY, and a running balance depends on the order of its rows.
        // Rows equal in date and voucher number stay as they were read.
        std::stable_sort(period.begin(), period.end(), [&rows](int a, int b) {
            const QDate da = db::toDate(rows.value(a, QStringLiteral("VOUCHER_DATE")));
            const QDate dbb = db::toDate(rows.value(b, QStringLiteral("VOUCHER_DATE")));
            if (da != dbb)
                return da < dbb;
            return rows.value(a, QStringLiteral("VOUCHER_NO")).toLongLong() <
                   rows.value(b, QStringLiteral("VOUCHER_NO")).toLongLong();
        });
        // The opening balance carried to the first date: the ledger's own opening
        // (once) and the rows before the period.
        const int source = l->openingRow >= 0 ? l->openingRow : period.front();
        // A ledger is in the map because some row named it, so without an opening row there is a
        // period row to take as source, and its OPEN_AMT holds the same opening.
        qint64 balance = signedOpening(rows.value(source, QStringLiteral("OPEN_AMT")),
                                       rows.value(source, QStringLiteral("LEDGER_OPENING_TYPE")));
        if (l->openingRow >= 0)
            balance += paiseOf(rows.value(l->openingRow, QStringLiteral("OPEN_AMT_DEBIT"))) -
                       paiseOf(rows.value(l->openingRow, QStringLiteral("OPEN_AMT_CREDIT")));
        // Summed ahead of the output, since the closing text stands in each line of the ledger,
        // the opening line included.
        qint64 closing = balance;
        for (int r : period)
            closing += paiseOf(rows.value(r, QStringLiteral("OPEN_AMT_DEBIT"))) -
                       paiseOf(rows.value(r, QStringLiteral("OPEN_AMT_CREDIT")));

        // The read's columns of the row, then the ledger's own.
        auto base = [&](int r) {
            // Must run before the eight cells from LINE_DATE to BALANCE_TEXT are appended, as it
            // fills the columns in front of them.
            out.copyRow(r);
            out.append(key);
            out.append(l->groupName + QStringLiteral(" : ") + l->ledgerName);
            out.append(balanceText(closing));
        };
        // Without an opening row this copies the first posting, so the opening line's own texts go
        // into the LINE_ columns and leave the voucher columns as read.
        base(source);
        out.append(from);
        out.append(QStringLiteral("OPENING"));
        out.append(QString());
        out.append(QStringLiteral("Opening Balance"));
        out.append(QString());
        // At most one side is filled: 65000 gives DR_AMT 65000 and CR_AMT 0, and -65000 the
        // reverse.
        out.append(db::bigint(balance > 0 ? balance : 0));
        out.append(db::bigint(balance < 0 ? -balance : 0));
        out.append(balanceText(balance));
        for (int r : period) {
            base(r);
            const qint64 dr = paiseOf(rows.value(r, QStringLiteral("OPEN_AMT_DEBIT")));
            const qint64 cr = paiseOf(rows.value(r, QStringLiteral("OPEN_AMT_CREDIT")));
            // Added before the balance text is written, so each line includes its own posting and
            // the last one ends on the closing balance.
            balance += dr - cr;
            out.append(db::toDate(rows.value(r, QStringLiteral("VOUCHER_DATE"))));
            for (const int c : {cNumber, cParty, cNarration, cCheque})
                copyOrNull(out, r, c);
            out.append(db::bigint(dr));
            out.append(db::bigint(cr));
            out.append(balanceText(balance));
        }
    }
    return out.take();
}

QString trialBalanceSql(const db::Dialect& dialect) {
    return QStringLiteral(
               "SELECT G.GROUP_ID, G.GROUP_CODE, G.GROUP_NAME, L.LEDGER_ID, L.LEDGER_CODE, L.LEDGER_NAME, "
               "%1 AS SUM_DR, %2 AS SUM_CR, MAX(L.LEDGER_OPENING) AS SUM_OPEN, L.LEDGER_OPENING_TYPE "
               "FROM TRANSECTION_MASTER T JOIN LEDGER_MASTER L ON L.LEDGER_ID = T.LEDGER_ID "
               "JOIN GROUP_MASTER G ON G.GROUP_ID = L.GROUP_ID "
               "GROUP BY G.GROUP_ID, G.GROUP_CODE, G.GROUP_NAME, L.LEDGER_ID, L.LEDGER_CODE, L.LEDGER_NAME, "
               "L.LEDGER_OPENING_TYPE")
        .arg(dialect.sumPaise(QStringLiteral("T.DEBIT")), dialect.sumPaise(QStringLiteral("T.CREDIT")));
}

RowSet trialBalanceRows(db::Db& db) {
    return RowSet::fromQuery(db, trialBalanceSql(db.dialect()));
}

RowSet trialBalanceDisplayRows(const RowSet& rows) {
    // Row numbers are sorted instead of rows, since the read itself is const.
    std::vector<int> order(size_t(rows.rowCount()));
    for (int i = 0; i < rows.rowCount(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) {
        const int g =
            rows.value(a, QStringLiteral("GROUP_NAME"))
                .toString()
                .compare(rows.value(b, QStringLiteral("GROUP_NAME")).toString(), Qt::CaseInsensitive);
        if (g != 0)
            return g < 0;
        return rows.value(a, QStringLiteral("LEDGER_NAME"))
                   .toString()
                   .compare(rows.value(b, QStringLiteral("LEDGER_NAME")).toString(), Qt::CaseInsensitive) < 0;
    });
    QStringList cols = rows.columns();
    cols << QStringLiteral("GROUP_KEY") << QStringLiteral("OPENING_TEXT") << QStringLiteral("CLOSING_DR")
         << QStringLiteral("CLOSING_CR");
    report::RowSetBuilder out(rows, cols);
    int groupKey = 0;
    QVariant lastGroup;
    for (int r : order) {
        out.copyRow(r);
        // The test on groupKey makes the first row open a group even if its GROUP_ID compares
        // equal to the still empty lastGroup.
        if (!report::sameValue(lastGroup, rows.value(r, QStringLiteral("GROUP_ID"))) || groupKey == 0) {
            ++groupKey;
            lastGroup = rows.value(r, QStringLiteral("GROUP_ID"));
        }
        const QVariant side = rows.value(r, QStringLiteral("LEDGER_OPENING_TYPE"));
        const qint64 opening = signedOpening(rows.value(r, QStringLiteral("SUM_OPEN")), side);
        // An opening of 50000 Cr with debits of 20000 gives -30000, so CLOSING_DR is 0 and
        // CLOSING_CR is 30000.
        const qint64 closing = opening + paiseOf(rows.value(r, QStringLiteral("SUM_DR"))) -
                               paiseOf(rows.value(r, QStringLiteral("SUM_CR")));
        const QString sideText = side.toString().trimmed();
        out.append(groupKey);
        // Shows the stored amount with its stored side, so a zero opening can read "0.00 Dr",
        // unlike in balanceText.
        out.append(Money::fromPaise(paiseOf(rows.value(r, QStringLiteral("SUM_OPEN")))).toFixedText() +
                   (sideText.isEmpty() ? QString() : QStringLiteral(" ") + sideText));
        out.append(db::bigint(closing > 0 ? closing : 0));
        out.append(db::bigint(closing < 0 ? -closing : 0));
    }
    return out.take();
}

QString firmAddressLine() {
    const SessionState& s = session();
    // Empty phone numbers leave " Ph." and the comma in place.
    return s.firmAddress1 + QStringLiteral(" Ph.") + s.firmPhone1 + QStringLiteral(", ") + s.firmPhone2;
}

// The statement already carries its dates, and from serves just as the date of the opening lines,
// so pass the first date that q was built with.
report::Report ledgerReport(const LedgerQuery& q, const QDate& from, db::Db& db) {
    report::Report r(report::ReportLayout::load(QStringLiteral("dsrLedger")));
    r.setRows(ledgerDisplayRows(ledgerRows(q, db), from));
    r.setText(QStringLiteral("txtFirmName"), session().firmName);
    r.setText(QStringLiteral("txtAddress"), firmAddressLine());
    r.setText(QStringLiteral("txtTitle"), q.title);
    return r;
}

// Sets no txtTitle, because this design has its title written into it.
report::Report trialBalanceReport(db::Db& db) {
    report::Report r(report::ReportLayout::load(QStringLiteral("dsrTrialBalance")));
    r.setRows(trialBalanceDisplayRows(trialBalanceRows(db)));
    r.setText(QStringLiteral("txtFirmName"), session().firmName);
    r.setText(QStringLiteral("txtAddress"), firmAddressLine());
    return r;
}

} // namespace telvo::accounts
