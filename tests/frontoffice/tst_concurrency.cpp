// Several workstations saving, changing and deleting the same enquiries and
// form-fee receipts at once, and following up the same calls at once.
#include "FrontOfficeFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "frontoffice/FollowUps.h"
#include "frontoffice/FormFeeReceipts.h"

#include <QtTest>
#include <atomic>

using namespace telvo;
using namespace telvo::frontoffice;
using namespace telvo::test;
using Fx = telvo::test::FrontOfficeFixture;

class TestConcurrency : public QObject {
    Q_OBJECT
private slots:
    // Four connections, twelve rounds each, all on the same six enquiries: new
    // enquiries with receipts, enquiries saved again (receipt replaced), the
    // receipt screen's save and delete, and whole enquiries deleted.
    void savesChangesAndDeletesKeepTheBooks() {
        Fx fx;
        for (int i = 0; i < 6; ++i)
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("SEED %1").arg(i)), Edition::college_(),
                                 Fx::fee(100));
        std::atomic<int> deleted{0};
        const ConcurrentOutcome out =
            runConcurrently(fx.t, 4, 12, [&deleted](db::Db& conn, int w, int round) {
                const qint64 target = 1 + (w + round) % 6;
                switch (round % 4) {
                case 0:
                    EnquiryWriter(conn).save(Fx::enquiry(QStringLiteral("W%1 N%2").arg(w).arg(round)),
                                             Edition::college_(), Fx::fee(100 + w));
                    break;
                case 1:
                    if (round == 9) {
                        EnquiryWriter(conn).remove(1 + (w + 3) % 6);
                        ++deleted;
                    } else {
                        Enquiry e = Fx::enquiry(QStringLiteral("CHANGED BY %1").arg(w));
                        e.id = target;
                        EnquiryWriter(conn).save(e, Edition::college_(), Fx::fee(200 + round));
                    }
                    break;
                case 2: {
                    FormFeeInput in = Fx::fee(300);
                    in.keepNumber = 1;
                    FormFeeReceiptWriter(conn).saveOnEnquiry(target, in);
                    break;
                }
                default:
                    FormFeeReceiptWriter(conn).deleteOfEnquiry(target);
                }
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QVERIFY(!out.sawDeadlock());
        // Refusals are only "the enquiry is no longer there".
        for (const QString& r : out.refusals)
            QVERIFY2(r.contains(QStringLiteral("no longer there")), qPrintable(r));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 6 + 12 - deleted.load());

        db::Db& d = fx.t.db();
        expectSound(
            integrity::duplicateNumbers(d, QStringLiteral("STUDENT_ENQUIRY_FEE"), QStringLiteral("FEE_VNO")));
        expectSound(integrity::duplicateNumbers(d, QStringLiteral("STUDENT_ENQUIRY"),
                                                QStringLiteral("FORM_NO"), {QStringLiteral("REMARK2")}));
        expectSound(integrity::unbalancedPostings(d));
        QVERIFY(Fx::booksBalance());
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
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE F WHERE (SELECT "
                                          "SUM(T.DEBIT) FROM TRANSECTION_MASTER "
                                          "T WHERE T.VOUCHER_NO = F.FEE_VNO AND T.UNIVERSITY_ID = "
                                          "F.UNIVERSITY_ID AND T.LEDGER_ID = 35) "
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

    // Two workstations following up the same calls at once: for each call one
    // succeeds, the other is told; one current row remains per enquiry.
    void sameCallFollowedUpTwice() {
        Fx fx;
        for (int i = 0; i < 10; ++i)
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("CALL %1").arg(i)), Edition::college_(),
                                 std::nullopt);
        const ConcurrentOutcome out = runConcurrently(fx.t, 2, 10, [](db::Db& conn, int, int round) {
            FollowUpInput in;
            in.listDay = QDate(2024, 8, 6);
            in.nextCall = QDate(2024, 8, 9);
            in.finalStatus = QStringLiteral("Continue");
            FollowUps(conn).record(round + 1, round + 1, in);
        });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(out.succeeded, 10);
        QCOMPARE(int(out.refusals.size()), 10);
        QVERIFY(out.refusals.first().contains(QStringLiteral("another workstation")));
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW WHERE RECORD_PASS = 'NO'")),
            10);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW")), 20);
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
