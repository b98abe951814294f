/*
 * Fills a test database with a small set of books whose balances can be worked out by hand.
 * postWorkedFixture adds the second firm and sets the opening balances, then builds each voucher
 * with document, adds its lines and counter entry, and hands it to post. From the cash opening of
 * 5000, receipts of 100, 1450.50 and 1200 and the salary of 15000 leave cash at 7249.50 Cr; the
 * bank ends at 92000 Dr.
 */
#pragma once
#include "accounts/PostingWriter.h"
#include "fixtures/TestDb.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QDate>

// The worked fixture of the account books: opening balances of cash 5000 Dr,
// bank 100000 Dr and capital 105000 Cr, and five documents posted through the
// posting writer:
//   01-Apr-2024 form fee E-1/2024-2025 of Rs 100 (firm 1)
//   15-Apr-2024 fee receipt ST-1: tuition 1200 and exam 250.50, cash (firm 2)
//   20-Apr-2024 payment voucher PV-1: rent 8000 from the bank (firm 1)
//   30-Apr-2024 salary SAL-1 of 15000 in cash (firm 1)
//   02-May-2024 fee receipt ST-2: tuition 1200, cash (firm 2)
namespace books {

using namespace telvo;
using namespace telvo::accounts;

// Each document gets its own transaction. If write throws, commit is not reached, and documents
// posted earlier are not part of that transaction. The parameter is a copy, so the caller's
// document stays as it was.
inline void post(PostingDocument d) {
    db::Transaction tx;
    PostingWriter().write(d);
    tx.commit();
}

// Sets the header fields alone; the caller adds party, lines and counter entry before post.
inline PostingDocument document(const QString& kindText, VoucherType type, qint64 holder, int firm, qint64 no,
                                const QString& text, const QDate& date) {
    PostingDocument d;
    d.kind = kindText;
    d.voucherType = type;
    d.holder = holder;
    d.firmId = firm;
    d.voucherNo = no;
    d.voucherNoText = text;
    d.date = date;
    return d;
}

// Meant to run once per database: the openings are set outright, but a second call would post the
// same voucher numbers again.
inline void postWorkedFixture() {
    test::TestDb::addFirms({2});
    // Openings are stored in paise: 500000 is Rs 5000. The two debits, 500000 and 10000000, equal
    // the credit of 10500000 below.
    db::SqlQuery::run(QStringLiteral(
        "UPDATE LEDGER_MASTER SET LEDGER_OPENING = 500000, LEDGER_OPENING_TYPE = 'Dr' WHERE LEDGER_ID = 1"));
    db::SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET LEDGER_OPENING = 10000000, "
                                     "LEDGER_OPENING_TYPE = 'Dr' WHERE LEDGER_ID = 2"));
    db::SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET LEDGER_OPENING = 10500000, "
                                     "LEDGER_OPENING_TYPE = 'Cr' WHERE LEDGER_ID = 3"));

    auto form = document(kind::FormFee, VoucherType::Receipt, kCommonHolder, 1, 1,
                         QStringLiteral("E-1/2024-2025"), QDate(2024, 4, 1));
    form.monthNumber = 1;
    form.partyName = QStringLiteral("ANITA SHARMA");
    form.addLine(ledger::FormFee, Money::fromRupees(100), Money(), group::OtherFeeHeads,
                 QStringLiteral("CASH"));
    form.addCounter(ledger::Cash, group::Cash, QStringLiteral("CASH"));
    post(form);

    auto receipt = document(kind::FeeCollection, VoucherType::Receipt, 40, 2, 1, QStringLiteral("ST-1"),
                            QDate(2024, 4, 15));
    receipt.partyName = QStringLiteral("RAVI KUMAR");
    receipt.addLine(ledger::CourseFee, Money::fromRupees(1200), Money(), 0, QStringLiteral("CASH"));
    // Given in paise because the amount is not whole rupees: 25050 is Rs 250.50, making the
    // receipt 1450.50.
    receipt.addLine(ledger::ExamFee, Money::fromPaise(25050), Money(), 0, QStringLiteral("CASH"));
    receipt.addCounter(ledger::Cash, 0, QStringLiteral("CASH"));
    post(receipt);

    auto payment = document(kind::PaymentVoucher, VoucherType::Payment, 41, 1, 1, QStringLiteral("PV-1"),
                            QDate(2024, 4, 20));
    payment.partyName = QStringLiteral("LANDLORD");
    payment.chequeNo = QStringLiteral("004512");
    // Payments carry their amount in the second Money argument, receipts in the first; the other
    // is left as an empty Money().
    payment.addLine(19, Money(), Money::fromRupees(8000), 0, QStringLiteral("BANK"));
    payment.addCounter(ledger::DefaultBank, 0, QStringLiteral("BANK"));
    post(payment);

    auto salary =
        document(kind::Salary, VoucherType::Payment, 42, 1, 1, QStringLiteral("SAL-1"), QDate(2024, 4, 30));
    salary.stampUser = false;
    salary.addLine(ledger::Salary, Money(), Money::fromRupees(15000), group::Salary, QStringLiteral("CASH"));
    salary.addCounter(ledger::Cash, group::Cash, QStringLiteral("CASH"));
    post(salary);

    // Same holder and firm as ST-1, so its voucher number moves on to 2; the May date gives the
    // books a second month.
    auto later = document(kind::FeeCollection, VoucherType::Receipt, 40, 2, 2, QStringLiteral("ST-2"),
                          QDate(2024, 5, 2));
    later.addLine(ledger::CourseFee, Money::fromRupees(1200), Money(), 0, QStringLiteral("CASH"));
    later.addCounter(ledger::Cash, 0, QStringLiteral("CASH"));
    post(later);
}

} // namespace books
