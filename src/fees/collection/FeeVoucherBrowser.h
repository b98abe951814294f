#pragma once
#include "fees/collection/FeeVoucher.h"
#include "fees/collection/ReceiptBrowser.h"

namespace telvo::fees {

// The vouchers of an enrolment, the loading of one into its screen and what
// the pick of a student shows there.
class FeeVoucherBrowser {
public:
    FeeVoucherBrowser(const FeeVoucherPolicy& policy, db::Db& db = db::Db::main()) : m_p(policy), m_db(db) {}

    // The active vouchers of the enrolment, newest first.
    std::vector<ReceiptBrowser::Listed> list(qint64 semId);
    // Its lines first (in head code order), then the fee heads it has no line for.
    std::optional<ReceiptBrowser::Loaded> load(qint64 id);

    struct Pick {
        EnrolmentFacts facts;
        QString caption;
        qint64 proposedNumber = 0; // the exemption's next number of the student's firm
    };
    // nullopt when the enrolment is not a current one or its details cannot be read.
    std::optional<Pick> pick(qint64 semId, const QString& financialYear);

private:
    const FeeVoucherPolicy& m_p;
    db::Db& m_db;
};

} // namespace telvo::fees
