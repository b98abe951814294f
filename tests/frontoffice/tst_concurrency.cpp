// Several workstations saving, changing and deleting the same enquiries and
// form-fee receipts at once, and following up the same calls at once.
#include "FrontOfficeFixture.h"
#include "frontoffice/FollowUps.h"
#include "frontoffice/FormFeeReceipts.h"

#include <QtConcurrent>
#include <QtTest>
#include <atomic>
#include <functional>

using namespace telvo;
using namespace telvo::frontoffice;
using Fx = telvo::test::FrontOfficeFixture;

namespace {

// Runs `op` until it neither meets a busy database nor a serialization failure.
template <class Op> void retrying(Op op) {
    for (int attempt = 0;; ++attempt) {
        try {
            op();
            return;
        } catch (const db::DbError&) {
            if (attempt > 40)
                throw;
            QThread::msleep(5 + attempt);
        }
    }
}

} // namespace

class TestConcurrency : public QObject {
    Q_OBJECT
private slots:
    // Four connections: each adds enquiries with receipts, saves others' again
    // (receipt replaced), deletes receipts on the receipt screen and deletes
    // whole enquiries, all on the same few enquiries.
    void savesChangesAndDeletesKeepTheBooks() {
        Fx fx;
        session().institutionKind = QStringLiteral("COLLEGE");
        for (int i = 0; i < 6; ++i)
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("SEED %1").arg(i)), Edition::college_(),
                                 Fx::fee(100));
        std::atomic<int> refused{0}, deleted{0};
        auto worker = [&fx, &refused, &deleted](int w) {
            auto conn = fx.t.openSecond();
            for (int i = 0; i < 8; ++i) {
                const qint64 target = 1 + (w + i) % 6;
                try {
                    retrying([&] {
                        EnquiryWriter(*conn).save(Fx::enquiry(QStringLiteral("W%1 N%2").arg(w).arg(i)),
                                                  Edition::college_(), Fx::fee(100 + w));
                    });
                    retrying([&] {
                        Enquiry e = Fx::enquiry(QStringLiteral("CHANGED BY %1").arg(w));
                        e.id = target;
                        EnquiryWriter(*conn).save(e, Edition::college_(), Fx::fee(200 + i));
                    });
                    retrying([&] {
                        FormFeeInput in = Fx::fee(300);
                        in.keepNumber = 1;
                        FormFeeReceiptWriter(*conn).saveOnEnquiry(1 + (w + i + 1) % 6, in);
                    });
                    retrying([&] { FormFeeReceiptWriter(*conn).deleteOfEnquiry(1 + (w + i + 2) % 6); });
                    if (i == 5) {
                        retrying([&] { EnquiryWriter(*conn).remove(1 + (w + 3) % 6); });
                        ++deleted;
                    }
                } catch (const Refusal&) {
                    ++refused; // the enquiry was deleted by another workstation meanwhile
                }
            }
        };
        QList<QFuture<void>> runs;
        for (int w = 0; w < 4; ++w)
            runs << QtConcurrent::run(worker, w);
        for (auto& r : runs)
            r.waitForFinished();

        QVERIFY(Fx::booksBalance());
        // No duplicate numbers.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM (SELECT FEE_VNO FROM STUDENT_ENQUIRY_FEE "
                                          "GROUP BY FEE_VNO HAVING COUNT(*) > 1) x")),
                 0);
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM (SELECT REMARK2, FORM_NO FROM STUDENT_ENQUIRY "
                                     "GROUP BY REMARK2, FORM_NO HAVING COUNT(*) > 1) x")),
            0);
        // Every new enquiry stands but the ones deleted.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 6 + 32 - deleted.load());
        // At most one receipt per enquiry, none without its enquiry, and each
        // receipt with exactly its two postings of its amount.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM (SELECT ENQUIRY_ID FROM STUDENT_ENQUIRY_FEE "
                                          "GROUP BY ENQUIRY_ID HAVING COUNT(*) > 1) x")),
                 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE WHERE ENQUIRY_ID NOT IN "
                                          "(SELECT ENQUIRY_ID FROM STUDENT_ENQUIRY)")),
                 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")),
                 2 * Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE")));
        QCOMPARE(
            Fx::count(QStringLiteral(
                "SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE F WHERE (SELECT SUM(T.DEBIT) FROM "
                "TRANSECTION_MASTER T "
                "WHERE T.VOUCHER_NO = F.FEE_VNO AND T.UNIVERSITY_ID = F.UNIVERSITY_ID AND T.LEDGER_ID = 35) "
                "<> F.FEE_AMOUNT")),
            0);
        // Every standing college enquiry has exactly one current follow-up row;
        // the deleted ones have none left.
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY E WHERE (SELECT COUNT(*) FROM "
                                     "STUDENT_ENQUIRY_FOLLOW F WHERE F.ENQUIRY_ID = E.ENQUIRY_ID AND "
                                     "F.RECORD_PASS = 'NO') <> 1")),
            0);
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW WHERE ENQUIRY_ID NOT IN "
                                     "(SELECT ENQUIRY_ID FROM STUDENT_ENQUIRY)")),
            0);
    }

    // Two workstations following up the same call at once: one succeeds, the
    // other is told; one current row remains.
    void sameCallFollowedUpTwice() {
        Fx fx;
        for (int i = 0; i < 10; ++i)
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("CALL %1").arg(i)), Edition::college_(),
                                 std::nullopt);
        std::atomic<int> done{0}, told{0};
        auto worker = [&fx, &done, &told]() {
            auto conn = fx.t.openSecond();
            for (qint64 id = 1; id <= 10; ++id) {
                FollowUpInput in;
                in.listDay = QDate(2024, 8, 6);
                in.nextCall = QDate(2024, 8, 9);
                in.finalStatus = QStringLiteral("Continue");
                try {
                    retrying([&] { FollowUps(*conn).record(id, id, in); });
                    ++done;
                } catch (const Refusal&) {
                    ++told;
                }
            }
        };
        auto a = QtConcurrent::run(worker);
        auto b = QtConcurrent::run(worker);
        a.waitForFinished();
        b.waitForFinished();
        QCOMPARE(done.load(), 10);
        QCOMPARE(told.load(), 10);
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW WHERE RECORD_PASS = 'NO'")),
            10);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW")), 20);
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
