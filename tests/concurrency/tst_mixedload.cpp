/*
 * Runs 32 simulated workstations in parallel against one test database, then checks that the
 * tables hold exactly the documents the run should have made. The worker number alone fixes the
 * kind of work, so the final counts follow from the same arithmetic that hands out the work.
 * Masters, the documents to change, cancel or upgrade, and the fee inputs are prepared first, on
 * the main connection. The workers then only read these shared containers, picking their slots by
 * worker and round. Row counts taken between preparation and run are the baseline for the
 * comparisons at the end.
 */
#include "feecollection/VoucherFixture.h"
#include "fees/collection/ReceiptCanceller.h"
#include "fees/collection/ReceiptWriter.h"
#include "fixtures/Concurrency.h"
#include "inventory/InventoryFixture.h"
#include "inventory/NetRule.h"
#include "inventory/PurchaseEntries.h"
#include "students/AdmissionStore.h"
#include "students/ClassUpgrade.h"
#include "students/StudentFixture.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::VoucherFixture;
using telvo::test::runConcurrently;

namespace {

// What one workstation of the busy office does in every round.
enum class Work {
    // The values must run from 0 without gaps, because workOf casts a remainder straight to this
    // type.
    NewReceipt,
    ChangeReceipt,
    CancelReceipt,
    NewRefund,
    ChangeRefund,
    NewExemption,
    NewPurchase,
    EditPurchase,
    Admission,
    ClassUpgrade,
};
// Must equal the number of enumerators in Work: a smaller value would leave the last kinds unused,
// a larger one would yield values that no case handles. It also sizes the per-kind counters below.
constexpr int kKinds = 10;
// 32 is no multiple of 10, so the kinds are unevenly staffed: NewReceipt and ChangeReceipt get
// four workstations (0, 10, 20, 30 and 1, 11, 21, 31), the other eight kinds get three.
constexpr int kWorkstations = 32;
constexpr int kRounds = 4;

// Worker 12 gives 12 % 10 = 2, which is CancelReceipt.
Work workOf(int worker) {
    return Work(worker % kKinds);
}

// The masters an admission and a purchase need, beside the collection
// fixture's school: a state, a city, a house, an area, a class of firm 1 with
// two sections, this session and the next, the documents checklist; units, an
// item and a supplier.
void seedOffice() {
    // The state stands before its city, the class before its sections and the ledger before the
    // vendor of the same id; keep that order when adding rows that refer to others.
    const char* sql[] = {
        "INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (3, 'RAJASTHAN')",
        "INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (30, 'JAIPUR', 3)",
        "INSERT INTO HOUSE_MASTER (HOUSE_ID, HOUSE_NAME) VALUES (7, 'RED')",
        "INSERT INTO AREA_MASTER (AREA_ID, AREA_NAME) VALUES (8, 'CIVIL LINES')",
        "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES (10, 'FIRST', "
        "'I', 1)",
        "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) VALUES (11, 10, "
        "'A', "
        "'A'), (12, 10, 'B', 'B')",
        "INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES (5, '2024-25 A', "
        "'2024-2025'), (6, '2025-26', '2025-2026')",
        "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (57, 22, 'PAPER MART')",
        "INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (57, 57, 'PAPER MART')",
        // The checklist items the admission form's documents grid names.
        "INSERT INTO CHECKLIST (CLST_ID, CLST_SNO, CLST_NAME, REQUIRED, CLST_STATUS) VALUES (1, 2, 'BIRTH "
        "CERTIFICATE', 'Yes', 'Active'), (2, 1, 'MARK SHEET', 'Yes', 'Active')",
    };
    for (const char* s : sql)
        Fx::run(s);
    test::inventory::seedMasters();
    // Item 1 is the one purchase() puts on its lines, as vendor 57 above is its supplier.
    test::inventory::putItem(1, QStringLiteral("PEN"), 1);
    session().currentFirmId = 1;
    session().firmPrefix1 = QStringLiteral("ORG");
}

students::AdmissionForm admissionForm(const QString& name) {
    return test::students::sampleForm(name); // firm 1's class 10, section 11, session 5
}

// Makes a bill of the given number of identical lines, quantity 2 at rate 10, all of it issued.
// Supplier, invoice number and dates are the same on each bill, so concurrent bills differ in
// nothing but their line count.
inventory::PurchaseEntry purchase(int lines) {
    inventory::PurchaseEntry e;
    e.vendorId = 57;
    e.vendorName = QStringLiteral("PAPER MART");
    e.invoiceNo = QStringLiteral("INV/77");
    e.invoiceDate = QDate(2024, 7, 10);
    e.receivedDate = QDate(2024, 7, 11);
    for (int i = 0; i < lines; ++i) {
        inventory::PurchaseLine l;
        l.itemId = 1;
        l.quantity = test::inventory::qty("2");
        l.issue = l.quantity;
        l.rate = test::inventory::qty("10");
        e.lines << l;
        e.bill.total = e.bill.total + l.amountWithVat();
    }
    // The net is worked out from the bill's total, so it has to follow the loop that adds the
    // lines up.
    e.net = inventory::NetRule::net(e.bill);
    return e;
}

} // namespace

class TestMixedLoad : public QObject {
    Q_OBJECT
private slots:
    // Thirty-two workstations at once on a mix of every kind of document:
    // receipts new, changed and cancelled, refunds new and changed,
    // exemptions, purchase bills new and edited, admissions and the class
    // upgrade. Every save takes its document's lock, then its series in the
    // one order: the server finds no deadlock, nothing is refused, and the
    // documents and books are sound.
    void thirtyTwoWorkstations() {
        Fx fx;
        // The class refers to firm 1 of the fixture's school, so the fixture has to exist first.
        seedOffice();
        // What the changing, cancelling and upgrading workstations work on.
        std::vector<qint64> owned(kWorkstations); // worker -> its receipt, refund or bill
        // Filled in worker order with kRounds entries per worker, the layout that the index nth *
        // kRounds + round relies on.
        QList<qint64> toCancel, toUpgrade;
        inventory::PurchaseEntries purchases;
        for (int w = 0; w < kWorkstations; ++w) {
            switch (workOf(w)) {
            case Work::ChangeReceipt:
                owned[size_t(w)] = ReceiptWriter().saveNew(Fx::julyReceipt()).feesId;
                break;
            case Work::ChangeRefund:
                owned[size_t(w)] = RefundWriter().saveNew(Fx::julyVoucher(10000, 5000)).feesId;
                break;
            case Work::EditPurchase:
                owned[size_t(w)] = purchases.save(std::nullopt, 1, purchase(1)).key;
                break;
            case Work::CancelReceipt:
                // A cancelling workstation needs a fresh receipt for each round, while a changing
                // one saves the same document again and needs only one.
                for (int r = 0; r < kRounds; ++r)
                    toCancel << ReceiptWriter().saveNew(Fx::julyReceipt()).feesId;
                break;
            case Work::ClassUpgrade:
                // These pupils are admitted before studentsBefore is taken, so their upgrade must
                // not show up as new rows in STUDENT_MASTER.
                for (int r = 0; r < kRounds; ++r)
                    toUpgrade << students::AdmissionStore()
                                     .save(admissionForm(QStringLiteral("MOVER %1 %2").arg(w).arg(r)), true)
                                     .semId;
                break;
            default:
                break;
            }
        }
        // Taken after the preparation, so the receipts to change and to cancel are already in the
        // baseline.
        const qint64 receiptsBefore = Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES"));
        const qint64 studentsBefore = Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_MASTER"));
        const qint64 billsBefore = Fx::count(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER"));
        QHash<int, int> workers; // kind -> how many workstations do it
        for (int w = 0; w < kWorkstations; ++w)
            ++workers[int(workOf(w))];
        // Workers 2, 12 and 22 cancel and get places 0, 1 and 2; worker 12 therefore takes entries
        // 4 to 7 of toCancel, and no two workers share a receipt.
        std::vector<int> nth(kWorkstations); // worker -> its place among the workstations of its kind
        for (int w = 0, seen[kKinds] = {}; w < kWorkstations; ++w)
            nth[size_t(w)] = seen[int(workOf(w))]++;

        // Every fee input is built here, on the main connection, before the workstations start.
        std::vector<ReceiptInput> receipts(kWorkstations * kRounds);
        std::vector<FeeVoucherInput> vouchers(kWorkstations * kRounds);
        for (int w = 0; w < kWorkstations; ++w)
            for (int round = 0; round < kRounds; ++round) {
                // Worker 2 in round 1 has slot 2 * 4 + 1 = 9, with the arguments 300 and 2; the
                // lambda below uses the same formula to find it.
                receipts[size_t(w * kRounds + round)] =
                    Fx::julyReceipt(Fx::kSem, 100 * (w + 1), round + 1, 7);
                vouchers[size_t(w * kRounds + round)] = Fx::julyVoucher(100 * (w + 1), round + 1);
            }

        // Runs concurrently, so it must not modify what it captures: it reads the lists through
        // at() and builds its writers on the connection it is handed, not on the main one.
        const auto out = runConcurrently(fx.t, kWorkstations, kRounds, [&](db::Db& conn, int w, int round) {
            const ReceiptInput& receipt = receipts[size_t(w * kRounds + round)];
            const FeeVoucherInput& voucher = vouchers[size_t(w * kRounds + round)];
            switch (workOf(w)) {
            case Work::NewReceipt:
                ReceiptWriter(conn).saveNew(receipt);
                break;
            case Work::ChangeReceipt:
                ReceiptWriter(conn).saveChange(owned[size_t(w)], receipt);
                break;
            case Work::CancelReceipt:
                ReceiptCanceller(conn).cancel(toCancel.at(nth[size_t(w)] * kRounds + round),
                                              QStringLiteral("Wrong Amount Entered"));
                break;
            case Work::NewRefund:
                RefundWriter(conn).saveNew(voucher);
                break;
            case Work::ChangeRefund:
                RefundWriter(conn).saveChange(owned[size_t(w)], voucher);
                break;
            case Work::NewExemption:
                ExemptionWriter(conn).saveNew(voucher);
                break;
            case Work::NewPurchase:
                // Rounds 0 to 3 give bills of 1, 2, 3 and 1 lines.
                inventory::PurchaseEntries(conn).save(std::nullopt, 1, purchase(1 + round % 3));
                break;
            case Work::EditPurchase:
                // The bill was prepared with one line, so the edits by round keep, raise and lower
                // its number of lines.
                inventory::PurchaseEntries(conn).save(owned[size_t(w)], 1, purchase(1 + round % 3));
                break;
            case Work::Admission:
                students::AdmissionStore(conn).save(
                    admissionForm(QStringLiteral("PUPIL %1 %2").arg(w).arg(round)), true);
                break;
            case Work::ClassUpgrade:
                // 6 and 12 are the next session and the second section seeded above; the pupils
                // were admitted to session 5, section 11.
                students::ClassUpgrade(conn).run({toUpgrade.at(nth[size_t(w)] * kRounds + round)}, {6, 12});
                break;
            }
        });
        // Checked before the totals, so that a failing run prints the collected messages and not
        // merely a wrong number.
        QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
                 qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, kWorkstations * kRounds);
        if (fx.t.backend() == db::Backend::PostgreSQL)
            QCOMPARE(out.serverDeadlocks, 0);

        auto made = [&](Work k) { return qint64(workers[int(k)] * kRounds); };
        // Cancelling keeps the row and marks it Inactive, and changing adds none, so only the 4 *
        // 4 = 16 new receipts raise the count.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")),
                 receiptsBefore + made(Work::NewReceipt));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES WHERE VNO_STATUS = 'Inactive'")),
                 made(Work::CancelReceipt));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_MASTER")),
                 studentsBefore + made(Work::Admission));
        // Compared without a baseline, since the preparation puts nobody in session 6: three
        // workstations with four rounds give 12.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_SEM_DETAILS WHERE SESSION_ID = 6")),
                 made(Work::ClassUpgrade));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STN_MASTER")),
                 billsBefore + made(Work::NewPurchase));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_EXEMPT")),
                 made(Work::NewExemption));
        expectSound(Fx::receiptFaults());
        expectSound(Fx::refundFaults());
        // Exemption numbers may repeat between firms or financial years, so these two columns are
        // passed along; the two checks after it name no such columns.
        expectSound(test::integrity::duplicateNumbers(
            fx.t.db(), QStringLiteral("STUDENT_FEES_EXEMPT"), QStringLiteral("FEE_VNO"),
            {QStringLiteral("UNIVERSITY_ID"), QStringLiteral("FIN_YEAR")}));
        expectSound(test::integrity::duplicateNumbers(fx.t.db(), QStringLiteral("STN_MASTER"),
                                                      QStringLiteral("STN_NUMBER")));
        expectSound(test::integrity::duplicateNumbers(fx.t.db(), QStringLiteral("STUDENT_LIB_REG"),
                                                      QStringLiteral("LIB_REG_ID")));
    }
};

// No widget is used here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestMixedLoad)
#include "tst_mixedload.moc"
