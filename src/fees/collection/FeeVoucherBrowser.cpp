/*
 * Reads stored fee vouchers and the enrolment facts a voucher screen shows, with table and key
 * names taken from the policy so that the same code serves refunds and exemptions. The listing
 * yields voucher keys, and loading turns such a key into the full document through the receipts'
 * own reader. Picking an enrolment builds its caption and, for an exemption, adds the fee totals
 * and a proposed number.
 */
#include "fees/collection/FeeVoucherBrowser.h"

#include "fees/setup/FeeStructureReader.h"
#include "platform/core/Dates.h"
#include "platform/db/SqlQuery.h"

#include <set>

namespace telvo::fees {

std::vector<ReceiptBrowser::Listed> FeeVoucherBrowser::list(qint64 semId) {
    // Identifiers cannot be bound as parameters, so the policy's names are spliced in and only the
    // enrolment is bound. A refund cancelled to "Inactive" drops out here. The key breaks ties
    // between vouchers of one date, newest first.
    db::SqlQuery q(m_db, QStringLiteral("SELECT v.%1, v.FEE_VNO, v.COLLECTION_DATE FROM %2 v "
                                        "WHERE UPPER(v.VNO_STATUS) = 'ACTIVE' AND v.SEM_ID = :sem "
                                        "ORDER BY v.COLLECTION_DATE DESC NULLS LAST, v.%1 DESC")
                             .arg(m_p.keyColumn, m_p.table));
    q.bind(QStringLiteral(":sem"), semId).exec();
    std::vector<ReceiptBrowser::Listed> out;
    // The second field is a running number taken from the size before the push, so the first row
    // gets 1.
    while (q.next())
        out.push_back(
            {q.value(0).toLongLong(), int(out.size()) + 1, q.value(1).toLongLong(), db::toDate(q.value(2))});
    return out;
}

std::optional<ReceiptBrowser::Loaded> FeeVoucherBrowser::load(qint64 id) {
    return ReceiptBrowser(m_db).loadDocument(m_p.table, m_p.keyColumn, m_p.lineTable, m_p.lineKeyColumn, id);
}

std::optional<FeeVoucherBrowser::Pick> FeeVoucherBrowser::pick(qint64 semId, const QString& financialYear) {
    // The inner joins make a missing student or course yield no pick, while a missing semester
    // just leaves the caption's last part empty.
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT m.F_NAME, c.COURSE_NAME, s.SEMESTER_CODE FROM STUDENT_SEM_DETAILS d "
                             "JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
                             "JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
                             "LEFT JOIN SEMESTER_MASTER s ON s.SEMESTER_ID = d.SEMESTER_ID "
                             "WHERE d.SEM_ID = :sem AND %1")
                  .arg(currentEnrolmentCondition(QStringLiteral("d"))));
    q.bind(QStringLiteral(":sem"), semId).exec();
    if (!q.next())
        return std::nullopt;
    const auto facts = readEnrolment(m_db, semId);
    if (!facts || !facts->firmExists)
        return std::nullopt;
    Pick p;
    p.facts = *facts;
    p.caption = QStringLiteral("Father's Name : %1, Class : %2, %3")
                    .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // The caption has already copied the row's values; they must be read before the query is
    // finished.
    q.finish();
    if (!m_p.refund) {
        // A sum over no rows is NULL, so COALESCE shows an enrolment without receipts as zero
        // paid.
        const Money paid = Money::fromVariant(db::SqlQuery::scalar(
            m_db,
            QStringLiteral("SELECT COALESCE(%1, 0) FROM STUDENT_FEES WHERE SEM_ID = :sem")
                .arg(m_db.dialect().sumPaise(QStringLiteral("FEES_TOTAL"))),
            {{QStringLiteral(":sem"), semId}}));
        p.caption += QStringLiteral(" Paid : %1").arg(plainAmount(paid));
        // Each month is coalesced separately because one NULL would void the row's whole sum: 500
        // in July and NULL in August still give 500.
        db::SqlQuery pay(
            m_db, QStringLiteral("SELECT COUNT(*), %1 FROM COURSE_FEE_MONTHLY WHERE SEMESTER_ID = :sec "
                                 "AND FINANCIAL_YR = :fy AND UPPER(ADMIT_TYPE) = UPPER(:type) "
                                 "AND UPPER(NEW_STUDENTS) = 'NO' AND ")
                          .arg(m_db.dialect().sumPaise(QStringLiteral(
                              "COALESCE(JULY, 0) + COALESCE(AUGUST, 0) + COALESCE(SEPTEMBER, 0) + "
                              "COALESCE(OCTOBER, 0) + COALESCE(NOVEMBER, 0) + COALESCE(DECEMBER, 0) + "
                              "COALESCE(JANUARY, 0) + COALESCE(FEBRUARY, 0) + COALESCE(MARCH, 0) + "
                              "COALESCE(APRIL, 0) + COALESCE(MAY, 0) + COALESCE(JUNE, 0)"))) +
                      FeeStructureReader::oneRowPerKey(QStringLiteral("COURSE_FEE_MONTHLY")));
        pay.bind(QStringLiteral(":sec"), facts->sectionId)
            .bind(QStringLiteral(":fy"), financialYear)
            .bind(QStringLiteral(":type"), facts->studentType)
            .exec();
        // The aggregate returns a row even when nothing matches, so the count decides whether "To
        // Pay" appears.
        if (pay.next() && pay.value(0).toLongLong() > 0)
            p.caption += QStringLiteral(" To Pay : %1").arg(plainAmount(Money::fromVariant(pay.value(1))));
        // This is a proposal and reserves nothing; the number is settled when the voucher is
        // saved.
        p.proposedNumber = FeeVoucherNumbers(m_p, m_db).proposeForFirm(facts->firmId, financialYear);
    }
    return p;
}

} // namespace telvo::fees
