/*
 * Reads stored receipts and fee vouchers back for the screen. loadDocument does the work common to
 * all fee documents, with table and key names passed in, and load adds the notes and coins that
 * only a receipt has. Both follow the same pattern: the document's own rows come first and are
 * remembered in a set, then the remaining heads or denominations are appended empty, so that the
 * screen can offer them for entry. Nothing is written or locked here.
 */
#include "fees/collection/ReceiptBrowser.h"

#include "platform/core/Dates.h"
#include "platform/db/SqlQuery.h"

#include <set>

namespace telvo::fees {

// The inner joins leave out receipts whose enrolment or student row is missing. Undated receipts
// come last, and among equal dates the higher key comes first. The serial is the list size plus
// one, so the newest receipt has 1.
std::vector<ReceiptBrowser::Listed> ReceiptBrowser::list(qint64 semId) {
    db::SqlQuery q(m_db, QStringLiteral("SELECT f.FEES_ID, f.FEE_VNO, f.COLLECTION_DATE FROM STUDENT_FEES f "
                                        "JOIN STUDENT_SEM_DETAILS d ON d.SEM_ID = f.SEM_ID "
                                        "JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
                                        "WHERE UPPER(f.VNO_STATUS) = 'ACTIVE' AND f.SEM_ID = :sem "
                                        "ORDER BY f.COLLECTION_DATE DESC NULLS LAST, f.FEES_ID DESC"));
    q.bind(QStringLiteral(":sem"), semId).exec();
    std::vector<Listed> out;
    while (q.next())
        out.push_back(
            {q.value(0).toLongLong(), int(out.size()) + 1, q.value(1).toLongLong(), db::toDate(q.value(2))});
    return out;
}

// The rows come with quantity 0 and own set to false, ready both for a new receipt and for load to
// fill up the denominations a stored one lacks.
std::vector<ReceiptBrowser::CurrencyRow> ReceiptBrowser::allDenominations() {
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT DENOMINATION_ID, DENOMINATION_NUM, DENOMINATION_DTL FROM DENOMINATIONS "
                             "ORDER BY DENOMINATION_ID DESC"));
    q.exec();
    std::vector<CurrencyRow> out;
    while (q.next())
        out.push_back(
            {q.value(0).toLongLong(), Money::fromVariant(q.value(1)), q.value(2).toString(), 0, {}, false});
    return out;
}

std::optional<ReceiptBrowser::Loaded> ReceiptBrowser::loadDocument(const QString& table,
                                                                   const QString& keyColumn,
                                                                   const QString& lineTable,
                                                                   const QString& lineKeyColumn, qint64 id) {
    db::SqlQuery h(m_db,
                   QStringLiteral("SELECT v.*, d.COURSE_ID AS ENROL_COURSE, m.STUDENT_NAME AS ENROL_NAME, "
                                  "m.ALL_TRANSECTION AS HOLDER FROM %1 v "
                                  "JOIN STUDENT_SEM_DETAILS d ON d.SEM_ID = v.SEM_ID "
                                  "JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID WHERE v.%2 = :id")
                       .arg(table, keyColumn));
    h.bind(QStringLiteral(":id"), id).exec();
    // Also empty when the document exists but its enrolment or student does not, because of the
    // inner joins.
    if (!h.next())
        return std::nullopt;
    Loaded r;
    r.feesId = id;
    r.semId = h.integer(QStringLiteral("SEM_ID"));
    r.courseId = h.integer(QStringLiteral("ENROL_COURSE"));
    r.studentName = h.text(QStringLiteral("ENROL_NAME"));
    r.holderNumber = h.integer(QStringLiteral("HOLDER"));
    const int m = monthNumber(h.text(QStringLiteral("FEE_MONTH")));
    // A month text that is not recognised becomes 1, which keeps feeMonth within 1 to 12.
    r.feeMonth = m > 0 ? m : 1;
    // A missing collection or cheque date is shown as 1 January 2001. The clearing date gets no
    // such default, since there a null date means that none was entered.
    r.receiptDate = h.isNull(QStringLiteral("COLLECTION_DATE")) ? QDate(2001, 1, 1)
                                                                : h.date(QStringLiteral("COLLECTION_DATE"));
    r.number = h.integer(QStringLiteral("FEE_VNO"));
    r.manualNumber = h.text(QStringLiteral("FEE_VNO_MANNUAL"));
    r.mode =
        h.text(QStringLiteral("PAY_MODE")) == QLatin1String("Cash") ? PayMode::CashOrDraft : PayMode::Cheque;
    r.chequeNo = h.text(QStringLiteral("CHEQUE_NO"));
    r.chequeDate =
        h.isNull(QStringLiteral("CHEQUE_DATE")) ? QDate(2001, 1, 1) : h.date(QStringLiteral("CHEQUE_DATE"));
    r.cleared = h.text(QStringLiteral("CLEARED")) == QLatin1String("Yes");
    r.clearDate = h.date(QStringLiteral("CLEAR_DATE"));
    // A null remark is loaded as a single space; FeeVoucherWriter trims it, so it does not return
    // to the table as a space.
    r.remark =
        h.isNull(QStringLiteral("FEE_REMARK")) ? QStringLiteral(" ") : h.text(QStringLiteral("FEE_REMARK"));
    r.total = h.money(QStringLiteral("FEES_TOTAL"));
    r.currencyTotal = h.money(QStringLiteral("CURRENCY_TOTAL"));
    r.status = h.text(QStringLiteral("VNO_STATUS"));

    // Takes the name and group from LEDGER_MASTER without any condition on the group, so a head
    // that has since left the fee groups still appears with its amount. Lines with equal ledger
    // codes are ordered by line key.
    db::SqlQuery l(
        m_db, QStringLiteral("SELECT l.LEDGER_ID, g.LEDGER_NAME, g.SHOW_PRESC, g.GROUP_ID, "
                             "l.FEES_COLLECTED FROM %1 l JOIN LEDGER_MASTER g ON g.LEDGER_ID = l.LEDGER_ID "
                             "WHERE l.%2 = :id ORDER BY g.LEDGER_CODE NULLS FIRST, l.%3")
                  .arg(lineTable, keyColumn, lineKeyColumn));
    l.bind(QStringLiteral(":id"), id).exec();
    std::set<qint64> own;
    while (l.next()) {
        const FeeHead head{l.value(0).toLongLong(), l.value(1).toString(), l.value(2).toString(),
                           l.value(3).toLongLong()};
        own.insert(head.ledgerId);
        r.heads.push_back({head, Money::fromVariant(l.value(4)), true});
    }
    // With own lines for ledgers 8 and 5 and fee heads 5, 6 and 8, the result is 8, 5, 6: only 6
    // is appended, with an empty amount and own false.
    for (const FeeHead& head : readFeeHeads(m_db))
        if (!own.count(head.ledgerId))
            r.heads.push_back({head, Money{}, false});
    return r;
}

std::optional<ReceiptBrowser::Loaded> ReceiptBrowser::load(qint64 feesId) {
    auto loaded = loadDocument(QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"),
                               QStringLiteral("STUDENT_FEES_DTL"), QStringLiteral("FEES_DTL_ID"), feesId);
    if (!loaded)
        return std::nullopt;
    Loaded& r = *loaded;
    db::SqlQuery c(m_db, QStringLiteral("SELECT c.DENOMINATION_ID, d.DENOMINATION_NUM, d.DENOMINATION_DTL, "
                                        "c.CURRENCY_QTY, c.CURRENCY_NO FROM FEES_CURRENCY c "
                                        "JOIN DENOMINATIONS d ON d.DENOMINATION_ID = c.DENOMINATION_ID "
                                        "WHERE c.FEES_ID = :id ORDER BY c.DENOMINATION_ID DESC"));
    c.bind(QStringLiteral(":id"), feesId).exec();
    std::set<qint64> ownDen;
    while (c.next()) {
        ownDen.insert(c.value(0).toLongLong());
        r.currency.push_back({c.value(0).toLongLong(), Money::fromVariant(c.value(1)), c.value(2).toString(),
                              c.value(3).toLongLong(), c.value(4).toString(), true});
    }
    // Without the ownDen test, a denomination already on the receipt would appear a second time
    // with quantity 0.
    for (const CurrencyRow& d : allDenominations())
        if (!ownDen.count(d.denominationId))
            r.currency.push_back(d);
    return loaded;
}

} // namespace telvo::fees
