#pragma once
#include "CollectionFixture.h"
#include "fees/collection/FeeVoucher.h"

namespace telvo::test {

// Refund and exemption vouchers over the collection fixture's school.
struct VoucherFixture : CollectionFixture {
    // A voucher for July dated in the session's year: the given amounts (paise)
    // on heads A and B, every other head 0, in cash.
    static fees::FeeVoucherInput julyVoucher(qint64 a, qint64 b, qint64 sem = kSem) {
        fees::FeeVoucherInput in;
        in.semId = sem;
        in.receiptDate = session().financialYearStart.addDays(9);
        in.feeMonth = 7;
        in.chequeDate = in.receiptDate;
        in.remark = QStringLiteral("July refund");
        for (const fees::FeeHead& h : fees::readFeeHeads(db::Db::main()))
            in.lines.push_back({h.ledgerId, Money::fromPaise(h.ledgerId == kHeadA   ? a
                                                             : h.ledgerId == kHeadB ? b
                                                                                    : 0)});
        return in;
    }

    // Every fault of the stored refunds: duplicate numbers in a series, active
    // refunds whose total differs from their lines, lines or postings left on
    // cancelled refunds, unbalanced postings.
    static QStringList refundFaults(db::Db& d = db::Db::main()) {
        namespace ig = integrity;
        const ig::Lines lines{QStringLiteral("STUDENT_FEES_REFUND"), QStringLiteral("REFUND_ID"),
                              QStringLiteral("STUDENT_FEES_REFUND_DTL"), QStringLiteral("REFUND_ID")};
        QStringList out;
        out << ig::duplicateNumbers(d, QStringLiteral("STUDENT_FEES_REFUND"), QStringLiteral("FEE_VNO"),
                                    {QStringLiteral("UNIVERSITY_ID"), QStringLiteral("FIN_YEAR")})
            << ig::totalsDifferFromLines(d, lines, QStringLiteral("FEES_TOTAL"),
                                         QStringLiteral("FEES_COLLECTED"))
            << ig::postingsOfCancelled(
                   d, QStringLiteral("STUDENT_FEES_REFUND"),
                   QStringLiteral("UPPER(h.VNO_STATUS) = 'INACTIVE'"),
                   QStringLiteral("t.NARRATION2 = 'Fee Refund' AND t.VOUCHER_NO = h.FEE_VNO "
                                  "AND t.UNIVERSITY_ID = h.UNIVERSITY_ID "
                                  "AND t.VOUCHER_DATE = h.COLLECTION_DATE"))
            << ig::unbalancedPostings(d);
        return out;
    }
};

} // namespace telvo::test
