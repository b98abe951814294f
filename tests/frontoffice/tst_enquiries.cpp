// The enquiry save with its form numbers, the form-fee receipt writer with its
// postings, the delete, and the college edition's follow-up chain.
#include "FrontOfficeFixture.h"
#include "accounts/AccountBooks.h"
#include "frontoffice/FollowUps.h"
#include "frontoffice/FormFeeReceipts.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::frontoffice;
using Fx = telvo::test::FrontOfficeFixture;

// Each slot builds its own fixture first, then counts whole tables and expects ids and numbers to
// start at 1. A new test must do the same and must not lean on rows left by another slot. Amounts
// read back as plain integers are paise, so 100 rupees appears as 10000.
class TestEnquiries : public QObject {
    Q_OBJECT

    static qint64 postingsOf(const QString& vtxt, int firm) {
        // Counts the postings of one receipt in one firm. The firm is part of the condition
        // because two firms may carry the same receipt text when receipts are numbered per firm. A
        // whole receipt counts 2, its debit and its credit, and a removed one counts 0.
        return Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE VOUCHER_NO_TXT = :t "
                                        "AND NARRATION2 = 'FORM/PROSPECTUS FEE' AND UNIVERSITY_ID = :f"),
                         {{QStringLiteral(":t"), vtxt}, {QStringLiteral(":f"), firm}});
    }

    // Makes every further posting fail in the database, as a lost disk or a
    // broken row would.
    static void breakPostings() {
        // Only inserts into TRANSECTION_MASTER fail from here on. Deletes there and writes to
        // other tables still go through, so a save breaks part-way and has to undo what it already
        // did. Nothing in this class drops the trigger, so call this after the last save that must
        // succeed.
        if (db::Db::main().backend() == db::Backend::SQLite) {
            db::Db::main().exec(QStringLiteral("CREATE TRIGGER T_BREAK BEFORE INSERT ON TRANSECTION_MASTER "
                                               "BEGIN SELECT RAISE(ABORT, 'disk failure'); END"));
        } else {
            // PostgreSQL triggers cannot hold their body inline as SQLite's can, so the function
            // has to exist before the trigger that names it.
            db::Db::main().exec(QStringLiteral("CREATE FUNCTION F_BREAK() RETURNS trigger AS $$ BEGIN "
                                               "RAISE EXCEPTION 'disk failure'; END $$ LANGUAGE plpgsql"));
            // FOR EACH ROW has to be written out here, since PostgreSQL otherwise makes a
            // statement-level trigger. SQLite knows row triggers only.
            db::Db::main().exec(QStringLiteral("CREATE TRIGGER T_BREAK BEFORE INSERT ON TRANSECTION_MASTER "
                                               "FOR EACH ROW EXECUTE FUNCTION F_BREAK()"));
        }
    }

private slots:
    // Form numbers restart each financial year, per firm or over all firms by
    // the flag; receipt numbers run on across years, per firm or not.
    void numberingSeries_data() {
        // The two flags are separate columns because the form series and the receipt series are
        // scoped independently of each other.
        QTest::addColumn<bool>("formPerFirm");
        QTest::addColumn<bool>("receiptPerFirm");
        // Entry i of each list is the number expected from save i, so both lists need five entries
        // in the order of the saves.
        QTest::addColumn<QList<qint64>>("forms");    // of the five saves below
        QTest::addColumn<QList<qint64>>("receipts"); // of the same saves
        // Saves: firm 1 2024-25, firm 2 2024-25, firm 1 2024-25, firm 1 2025-26, firm 2 2025-26.
        QTest::newRow("shared series")
            << false << false << QList<qint64>{1, 2, 3, 1, 2} << QList<qint64>{1, 2, 3, 4, 5};
        // Firm 1 makes the first, third and fourth saves: its forms run 1, 2 and then 1 again in
        // the new year, while its receipts run 1, 2, 3. Firm 2 makes the second and fifth: forms 1
        // and 1, receipts 1 and 2.
        QTest::newRow("per firm") << true << true << QList<qint64>{1, 1, 2, 1, 1}
                                  << QList<qint64>{1, 1, 2, 3, 2};
        // The mixed row shows that neither series reads the other's flag: the third save gets form
        // 2 within firm 1 but receipt 3 over both firms.
        QTest::newRow("forms per firm, receipts shared")
            << true << false << QList<qint64>{1, 1, 2, 1, 1} << QList<qint64>{1, 2, 3, 4, 5};
    }
    void numberingSeries() {
        QFETCH(bool, formPerFirm);
        QFETCH(bool, receiptPerFirm);
        QFETCH(QList<qint64>, forms);
        QFETCH(QList<qint64>, receipts);
        Fx fx;
        session().numberingFlags.enquiryFormPerFirm = formPerFirm;
        session().numberingFlags.enquiryReceiptPerFirm = receiptPerFirm;
        const struct {
            int firm;
            const char* year;
        } saves[] = {
            {1, "2024-2025"}, {2, "2024-2025"}, {1, "2024-2025"}, {1, "2025-2026"}, {2, "2025-2026"}};
        for (int i = 0; i < 5; ++i) {
            // The firm is set in the session and also passed in the enquiry, and the two agree for
            // each of these saves.
            Fx::useFirm(saves[i].firm);
            Fx::useYear(QString::fromLatin1(saves[i].year));
            // A fee goes with every save, so each one takes a number from both series and the two
            // lists can be checked side by side.
            const EnquirySaved s =
                EnquiryWriter().save(Fx::enquiry(QStringLiteral("CHILD %1").arg(i), saves[i].firm),
                                     Edition::school(), Fx::fee(100));
            QCOMPARE(s.formNo, forms[i]);
            QCOMPARE(s.receipt.number, receipts[i]);
            // The receipt text joins the running number with the working year. In the shared
            // series the fourth save gives E-4/2025-2026: the number runs on although the year
            // part has changed.
            QCOMPARE(s.receipt.numberText,
                     QStringLiteral("E-%1/%2").arg(receipts[i]).arg(QLatin1String(saves[i].year)));
            // The form text has no E- prefix, and its number restarts with the year, so the same
            // fourth save gives 1/2025-2026.
            QCOMPARE(Fx::text(QStringLiteral("SELECT EC_NO_TXT FROM STUDENT_ENQUIRY WHERE ENQUIRY_ID = :id"),
                              {{QStringLiteral(":id"), s.enquiryId}}),
                     QStringLiteral("%1/%2").arg(forms[i]).arg(QLatin1String(saves[i].year)));
        }
        QVERIFY(Fx::booksBalance());
    }

    // The enquiry row as the save writes it, and its receipt with two postings:
    // the form-fee ledger debited in group 27, cash credited in its own group.
    void saveWithReceiptPostsCash() {
        Fx fx;
        // The blanks around the name and its small letters are deliberate: the save must trim and
        // capitalise it, and the posting's PARTY_NAME must carry the same cleaned form.
        const EnquirySaved s = EnquiryWriter().save(Fx::enquiry(QStringLiteral("  asha verma ")),
                                                    Edition::school(), Fx::fee(100));
        QCOMPARE(s.enquiryId, 1);
        db::SqlQuery e(QStringLiteral("SELECT * FROM STUDENT_ENQUIRY WHERE ENQUIRY_ID = 1"));
        e.exec();
        QVERIFY(e.next());
        QCOMPARE(e.text("ENQUIRY_NAME"), QStringLiteral("ASHA VERMA"));
        QCOMPARE(e.text("BIRTH_DAY"), QStringLiteral("5-March"));
        QCOMPARE(e.text("REMARK1"), QStringLiteral("WANTS TRANSPORT"));
        // REMARK2 holds the financial year the enquiry was numbered in, not a second remark.
        // editKeepsYearAndFirm relies on it staying unchanged through an edit.
        QCOMPARE(e.text("REMARK2"), QStringLiteral("2024-2025"));
        // The school save writes NO here, while the college save stores the trimmed employment
        // text, as collegeChainAndDelete shows.
        QCOMPARE(e.text("IS_EMPLOYED"), QStringLiteral("NO"));
        QCOMPARE(e.text("PHONE1"), QStringLiteral("98100"));
        QCOMPARE(e.text("CONSULTED_BY"), QStringLiteral("ADMIN"));
        QCOMPARE(e.integer("UNIVERSITY_ID"), 1);

        db::SqlQuery r(QStringLiteral("SELECT * FROM STUDENT_ENQUIRY_FEE"));
        r.exec();
        QVERIFY(r.next());
        QCOMPARE(r.integer("ENQ_FEE_ID"), s.receipt.id);
        // Month is the MONTH_YEAR text with a suffix added, so the two columns cannot stand in for
        // each other in a query.
        QCOMPARE(r.text("Month"), QStringLiteral("August-2024-1"));
        QCOMPARE(r.text("MONTH_YEAR"), QStringLiteral("August-2024"));
        QCOMPARE(r.money("FEE_AMOUNT"), Money::fromRupees(100));
        QCOMPARE(r.text("PAY_MODE"), QStringLiteral("Cash"));
        QCOMPARE(r.text("FEE_REMARK"), QStringLiteral("form taken"));
        // A second row would mean that one save had written two receipts.
        QVERIFY(!r.next());

        // The order matters to the checks below: they read the debit row first and the credit row
        // second, which holds while the form-fee posting gets the lower TRANS_ID.
        db::SqlQuery p(QStringLiteral(
            "SELECT LEDGER_ID, GROUP_ID, DEBIT, CREDIT, VOUCHER_ID, ALL_TRANSECTION, "
            "PARTY_NAME, VOUCHER_NO_TXT, BANK_CASH FROM TRANSECTION_MASTER ORDER BY TRANS_ID"));
        p.exec();
        QVERIFY(p.next());
        QCOMPARE(p.integer("LEDGER_ID"), 35);
        QCOMPARE(p.integer("GROUP_ID"), 27);
        QCOMPARE(p.money("DEBIT"), Money::fromRupees(100));
        QCOMPARE(p.integer("VOUCHER_ID"), 2);
        QCOMPARE(p.integer("ALL_TRANSECTION"), 1);
        QCOMPARE(p.text("PARTY_NAME"), QStringLiteral("ASHA VERMA"));
        QCOMPARE(p.text("VOUCHER_NO_TXT"), QStringLiteral("E-1/2024-2025"));
        QVERIFY(p.next());
        QCOMPARE(p.integer("LEDGER_ID"), 1);
        QCOMPARE(p.integer("GROUP_ID"), 5); // the cash ledger's own group
        QCOMPARE(p.money("CREDIT"), Money::fromRupees(100));
        QCOMPARE(p.text("BANK_CASH"), QStringLiteral("CASH"));
        // Exactly two postings belong to a receipt; a third would upset the counts of 2 used in
        // the other tests.
        QVERIFY(!p.next());
        QVERIFY(Fx::booksBalance());
        // The trial balance: one cash line and one form-fee line, balanced.
        const report::RowSet tb = accounts::trialBalanceRows();
        QCOMPARE(tb.rowCount(), 2);
        // One line carries the debit and the other the credit, so each sum comes to a single 10000
        // paise for the 100 rupees and not to double that.
        qint64 dr = 0, cr = 0;
        for (int i = 0; i < tb.rowCount(); ++i) {
            dr += tb.value(i, QStringLiteral("SUM_DR")).toLongLong();
            cr += tb.value(i, QStringLiteral("SUM_CR")).toLongLong();
        }
        QCOMPARE(dr, 10000);
        QCOMPARE(cr, 10000);
    }

    // Saved again with a receipt: the old receipt and its postings replaced;
    // another firm's postings that carry the same receipt text stay.
    void resaveReplacesOnlyThisFirmsReceipt() {
        Fx fx;
        // Per-firm numbering lets both firms reach E-1/2024-2025. With a shared series firm 2
        // would get number 2, and the clash of texts this test is about could not arise.
        session().numberingFlags.enquiryReceiptPerFirm = true;
        EnquirySaved a =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("ASHA")), Edition::school(), Fx::fee(100));
        Fx::useFirm(2);
        const EnquirySaved b =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("RAVI"), 2), Edition::school(), Fx::fee(150));
        QCOMPARE(b.receipt.numberText, a.receipt.numberText); // E-1/2024-2025 in both firms
        Fx::useFirm(1);
        Enquiry changed = Fx::enquiry(QStringLiteral("ASHA"));
        // The id is what makes the save an edit. The row with that id is changed and its receipt
        // replaced, and no second enquiry is added.
        changed.id = a.enquiryId;
        const EnquirySaved again = EnquiryWriter().save(changed, Edition::school(), Fx::fee(120));
        // The old receipt goes first, so the series' next number is its own again.
        QCOMPARE(again.receipt.number, 1);
        // The receipt number may be used again, but the row key moves on, so an old key cannot
        // come to mean the new receipt.
        QVERIFY(again.receipt.id > a.receipt.id);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE WHERE ENQUIRY_ID = :e"),
                           {{QStringLiteral(":e"), a.enquiryId}}),
                 1);
        QCOMPARE(postingsOf(QStringLiteral("E-1/2024-2025"), 1), 2);
        // 120 rupees is 12000 paise. Had the first receipt's postings stayed, the sum would be
        // 22000.
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT SUM(DEBIT) FROM TRANSECTION_MASTER WHERE UNIVERSITY_ID = 1")),
            12000);
        // Firm 2's 150 rupees must be untouched. A delete by receipt text alone would have taken
        // these postings too, because the text is the same.
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT SUM(DEBIT) FROM TRANSECTION_MASTER WHERE UNIVERSITY_ID = 2")),
            15000);
        QCOMPARE(postingsOf(QStringLiteral("E-1/2024-2025"), 2), 2);
        QVERIFY(Fx::booksBalance());

        // A later enquiry's receipt keeps its number when the first is saved again.
        const EnquirySaved c =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("MEERA")), Edition::school(), Fx::fee(100));
        QCOMPARE(c.receipt.number, 2);
        const EnquirySaved third = EnquiryWriter().save(changed, Edition::school(), Fx::fee(130));
        // The old E-1 is removed first, but E-2 now stands above it, so the next number is 3.
        // Number 1 is not filled again, which the count of 0 below confirms.
        QCOMPARE(third.receipt.number, 3);
        QCOMPARE(postingsOf(QStringLiteral("E-1/2024-2025"), 1), 0);
        QCOMPARE(postingsOf(QStringLiteral("E-2/2024-2025"), 1), 2);
        QCOMPARE(postingsOf(QStringLiteral("E-3/2024-2025"), 1), 2);

        // Saved with No: the receipt stays exactly as it was.
        changed.formDate = QDate(2024, 9, 1);
        EnquiryWriter().save(changed, Edition::school(), std::nullopt);
        QCOMPARE(Fx::text(QStringLiteral("SELECT FEE_VNO_TXT FROM STUDENT_ENQUIRY_FEE WHERE ENQUIRY_ID = :e"),
                          {{QStringLiteral(":e"), a.enquiryId}}),
                 QStringLiteral("E-3/2024-2025"));
        QCOMPARE(postingsOf(QStringLiteral("E-3/2024-2025"), 1), 2);
    }

    // A database error after the question leaves everything as before, the
    // old receipt and its postings included; so does an amount below 1.
    void failedSaveLeavesEverything() {
        Fx fx;
        // The college edition is used so that a follow-up row exists as well, and the last count
        // can show that the chain too came through the failures unchanged.
        const EnquirySaved a =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("ASHA")), Edition::college_(), Fx::fee(100));
        Enquiry changed = Fx::enquiry(QStringLiteral("SOMEONE ELSE"));
        changed.id = a.enquiryId;
        // This refusal comes from the amount check and not from the database, so it is tried
        // before the postings are broken. Otherwise the two causes could not be told apart.
        QVERIFY_THROWS_EXCEPTION(Refusal, EnquiryWriter().save(changed, Edition::school(), Fx::fee(0)));
        breakPostings();
        // The edit removes the old receipt before it writes the new one, and the new posting then
        // fails. The old receipt can only still be there afterwards if the whole save is one
        // transaction.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 EnquiryWriter().save(changed, Edition::college_(), Fx::fee(150)));
        // For a new enquiry the rollback must also take back the enquiry row, which is why the
        // count below has to stay at 1.
        QVERIFY_THROWS_EXCEPTION(db::DbError, EnquiryWriter().save(Fx::enquiry(QStringLiteral("NEW")),
                                                                   Edition::school(), Fx::fee(1)));
        // The name shows that the failed edit left no part of itself behind: SOMEONE ELSE must not
        // have reached the row.
        QCOMPARE(Fx::text(QStringLiteral("SELECT ENQUIRY_NAME FROM STUDENT_ENQUIRY WHERE ENQUIRY_ID = 1")),
                 QStringLiteral("ASHA"));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 1);
        QCOMPARE(Fx::text(QStringLiteral("SELECT FEE_VNO_TXT FROM STUDENT_ENQUIRY_FEE")),
                 QStringLiteral("E-1/2024-2025"));
        QCOMPARE(postingsOf(QStringLiteral("E-1/2024-2025"), 1), 2);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW")), 1);
        QVERIFY(Fx::booksBalance());
    }

    // A changed enquiry keeps the year and firm it was numbered in, so its
    // number never collides with the current year's series.
    void editKeepsYearAndFirm() {
        Fx fx;
        session().numberingFlags.enquiryFormPerFirm = true;
        const EnquirySaved a =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("ASHA")), Edition::school(), std::nullopt);
        // Both the year and the firm of the session move away from those of the first enquiry, so
        // a save that took either from the session would be noticed.
        Fx::useYear(QStringLiteral("2025-2026"));
        Fx::useFirm(2);
        const EnquirySaved b =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("RAVI"), 2), Edition::school(), std::nullopt);
        // Firm 2's first form in the new year is number 1 as well. The two enquiries then share a
        // form number and differ only in year and firm.
        QCOMPARE(b.formNo, 1);
        Enquiry changed = Fx::enquiry(QStringLiteral("ASHA V"));
        changed.id = a.enquiryId;
        const EnquirySaved c = EnquiryWriter().save(changed, Edition::school(), Fx::fee(100));
        QCOMPARE(c.formNo, 1);
        db::SqlQuery q(QStringLiteral("SELECT * FROM STUDENT_ENQUIRY WHERE ENQUIRY_ID = 1"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.text("REMARK2"), QStringLiteral("2024-2025"));
        // Had the edit taken the session's year, this text would read 1/2025-2026, the same as the
        // other enquiry's.
        QCOMPARE(q.text("EC_NO_TXT"), QStringLiteral("1/2024-2025"));
        QCOMPARE(q.integer("UNIVERSITY_ID"), 1);
        QCOMPARE(q.text("ENQUIRY_NAME"), QStringLiteral("ASHA V"));
        // Its receipt and postings belong to the enquiry's firm.
        QCOMPARE(postingsOf(c.receipt.numberText, 1), 2);
    }

    // The college save starts the chain; an edit updates the chain's first row
    // and keeps the calls recorded after it; the delete takes the enquiry, its
    // receipts, their postings and its follow-ups together.
    void collegeChainAndDelete() {
        Fx fx;
        const EnquirySaved a =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("ASHA")), Edition::college_(), Fx::fee(100));
        db::SqlQuery f(QStringLiteral("SELECT * FROM STUDENT_ENQUIRY_FOLLOW"));
        f.exec();
        QVERIFY(f.next());
        QCOMPARE(f.integer("FOLLOW_ID"), 1);
        QCOMPARE(f.text("RECORD_PASS"), QStringLiteral("NO"));
        QCOMPARE(f.text("FINAL_STATUS"), QStringLiteral("Continue"));
        // The first row of the chain has no next date yet; in this test the first date comes with
        // the call recorded below.
        QVERIFY(f.isNull("NEXT_CALL_DATE"));
        // The first row copies the enquiry's remark into RESPONSE and its phone into NEW_PHONE, so
        // the chain can be read without the enquiry beside it.
        QCOMPARE(f.text("RESPONSE"), QStringLiteral("WANTS TRANSPORT"));
        QCOMPARE(f.text("NEW_PHONE"), QStringLiteral("98100"));

        FollowUpInput call;
        call.listDay = QDate(2024, 8, 6);
        call.nextCall = QDate(2024, 8, 10);
        call.response = QStringLiteral("will come");
        call.category = QStringLiteral("HOT");
        call.finalStatus = QStringLiteral("Continue");
        // The first argument names the follow-up row being answered. Recording marks that row as
        // passed and adds a second one, which the checks after the edit depend on.
        FollowUps().record(1, a.enquiryId, call);

        Enquiry changed = Fx::enquiry(QStringLiteral("ASHA"));
        changed.id = a.enquiryId;
        changed.remark = QStringLiteral("now wants hostel");
        changed.employment = QStringLiteral(" EMPLOYED ");
        EnquiryWriter().save(changed, Edition::college_(), std::nullopt);
        // The count of 2 shows that the edit neither started a new chain nor dropped the recorded
        // call.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW")), 2);
        QCOMPARE(Fx::text(QStringLiteral("SELECT RESPONSE FROM STUDENT_ENQUIRY_FOLLOW WHERE FOLLOW_ID = 1")),
                 QStringLiteral("NOW WANTS HOSTEL"));
        // The edit rewrites the first row's response but must leave its YES. Setting it back to NO
        // would turn an answered call into an open one.
        QCOMPARE(
            Fx::text(QStringLiteral("SELECT RECORD_PASS FROM STUDENT_ENQUIRY_FOLLOW WHERE FOLLOW_ID = 1")),
            QStringLiteral("YES"));
        QCOMPARE(Fx::text(QStringLiteral("SELECT IS_EMPLOYED FROM STUDENT_ENQUIRY")),
                 QStringLiteral("EMPLOYED"));

        // A second enquiry with its own receipt and chain stays behind, so the counts after the
        // delete show that only the first one's rows went.
        const EnquirySaved other =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("RAVI")), Edition::college_(), Fx::fee(100));
        EnquiryWriter().remove(a.enquiryId);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 1);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE")), 1);
        QCOMPARE(
            Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW WHERE ENQUIRY_ID = :e"),
                      {{QStringLiteral(":e"), a.enquiryId}}),
            0);
        // The two postings left are the second enquiry's. The first one still had its receipt
        // until the delete, since its edit was saved without a fee.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 2);
        QCOMPARE(postingsOf(other.receipt.numberText, 1), 2);
        // Deleting an id that no longer exists is refused, not passed over in silence.
        QVERIFY_THROWS_EXCEPTION(Refusal, EnquiryWriter().remove(a.enquiryId));
        QVERIFY(Fx::booksBalance());
    }

    // The receipt screens' save keeps the number of a receipt saved again and
    // numbers a first receipt; their delete leaves the enquiry.
    void receiptScreenSaveAndDelete() {
        Fx fx;
        const EnquirySaved a =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("ASHA")), Edition::school(), std::nullopt);
        // This receipt takes number 1, so the first receipt made for the other enquiry gets 2.
        const EnquirySaved b =
            EnquiryWriter().save(Fx::enquiry(QStringLiteral("RAVI")), Edition::school(), Fx::fee(100));
        FormFeeInput in = Fx::fee(150);
        in.remark = QStringLiteral(" paid by mother ");
        const FormFeeReceipt first = FormFeeReceiptWriter().saveOnEnquiry(a.enquiryId, in);
        QCOMPARE(first.number, 2);
        // The receipt's remark is trimmed, capitalised and written over the enquiry's own REMARK1.
        QCOMPARE(Fx::text(QStringLiteral("SELECT REMARK1 FROM STUDENT_ENQUIRY WHERE ENQUIRY_ID = :e"),
                          {{QStringLiteral(":e"), a.enquiryId}}),
                 QStringLiteral("PAID BY MOTHER"));
        // keepNumber carries the first receipt's number into the second save. The replaced receipt
        // keeps the number but gets a new key.
        in.keepNumber = first.number;
        // An amount with odd paise, 150.50 rupees or 15050 paise, shows that nothing is rounded to
        // whole rupees on the way to the postings.
        in.amount = Money::fromPaise(15050);
        const FormFeeReceipt again = FormFeeReceiptWriter().saveOnEnquiry(a.enquiryId, in);
        QCOMPARE(again.number, 2);
        QVERIFY(again.id > first.id); // the old receipt's key is not given again
        // The sum over voucher 2 would be 30050 if the postings of the first 150 rupees were still
        // there.
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(DEBIT) FROM TRANSECTION_MASTER WHERE VOUCHER_NO = 2")),
                 15050);
        // The return value is the number of receipts removed. The enquiry itself stays, so both
        // enquiries are still counted below.
        QCOMPARE(FormFeeReceiptWriter().deleteOfEnquiry(a.enquiryId), 1);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 2);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 2);
        QCOMPARE(postingsOf(b.receipt.numberText, 1), 2);
        QVERIFY_THROWS_EXCEPTION(Refusal, FormFeeReceiptWriter().saveOnEnquiry(a.enquiryId, Fx::fee(0)));
        QVERIFY(Fx::booksBalance());
    }

    // The list of the last ten days and the search by beginnings.
    void recentAndSearch() {
        Fx fx;
        // Read once, so that the saved dates and the list agree even if midnight passes during the
        // test.
        const QDate today = QDate::currentDate();
        // Ten days back is just outside the list and nine days back just inside, since today
        // itself counts as one of the ten.
        EnquiryWriter().save(Fx::enquiry(QStringLiteral("ABC"), 1, today.addDays(-10)), Edition::school(),
                             std::nullopt);
        EnquiryWriter().save(Fx::enquiry(QStringLiteral("CAB"), 1, today.addDays(-9)), Edition::school(),
                             Fx::fee(100, today));
        EnquiryWriter().save(Fx::enquiry(QStringLiteral("O'BRIEN"), 1, today.addDays(1)), Edition::school(),
                             std::nullopt);
        Fx::useFirm(2);
        EnquiryWriter().save(Fx::enquiry(QStringLiteral("ABD"), 2, today), Edition::school(), std::nullopt);
        Fx::useFirm(1);
        const auto recent = EnquiryReader().recent(today);
        // The two are CAB and O'BRIEN. A date in the future is listed, ABC is a day too old, and
        // ABD belongs to firm 2.
        QCOMPARE(recent.size(), 2);
        QCOMPARE(recent[0].name, QStringLiteral("O'BRIEN")); // the highest number first
        // The receipt is dated today, yet its text carries the session's year 2024-2025.
        QCOMPARE(recent[1].vno, QStringLiteral("E-1/2024-2025"));
        // ABC begins with AB and is found. CAB only contains it, and ABD is in the other firm.
        QCOMPARE(EnquiryReader().search(QStringLiteral("AB"), SearchMode::All).size(), 1);
        // The search ignores case and takes the apostrophe as an ordinary letter.
        QCOMPARE(EnquiryReader().search(QStringLiteral("o'b"), SearchMode::All).size(), 1);
        // A percent sign is looked for as itself. Taken as a wildcard it would find all three
        // names.
        QCOMPARE(EnquiryReader().search(QStringLiteral("%"), SearchMode::All).size(), 0);
        // An empty text matches each enquiry of the firm, also the one too old for the recent
        // list. The paid and unpaid searches below split these three into 1 and 2.
        QCOMPARE(EnquiryReader().search(QString(), SearchMode::All).size(), 3);
        QCOMPARE(EnquiryReader().search(QString(), SearchMode::PaidOnly).size(), 1);
        QCOMPARE(EnquiryReader().search(QString(), SearchMode::UnpaidOnly).size(), 2);
        // The text is compared with the beginning of the receipt number as well as of the name.
        QCOMPARE(EnquiryReader().search(QStringLiteral("E-1"), SearchMode::PaidOnly).size(), 1);
    }

    // An enquiry row holding only a key, a firm and a remark loads with the defaults.
    void reloadDefaults() {
        Fx fx;
        // The columns not named here stay empty, so the load has to supply the defaults itself and
        // cannot rely on a save having filled them.
        Fx::run("INSERT INTO STUDENT_ENQUIRY (ENQUIRY_ID, UNIVERSITY_ID, REMARK1) VALUES (7, 1, 'X')");
        // The second argument is the purpose to use when the row has none, as the check on purpose
        // below shows.
        const auto e = EnquiryReader().load(7, QStringLiteral("NOT CLEAR"));
        QVERIFY(e);
        QCOMPARE(e->formNo, 0);
        // A missing form date becomes this fixed day, while a missing birth date stays an invalid
        // QDate. Callers must test the birth date before they use it.
        QCOMPARE(e->formDate, QDate(2001, 1, 1));
        QCOMPARE(e->sex, QStringLiteral("Male"));
        QVERIFY(!e->birthDate.isValid());
        QCOMPARE(e->purpose, QStringLiteral("NOT CLEAR"));
        QCOMPARE(e->employment, QStringLiteral("NOT EMPLOYED"));
        QCOMPARE(e->status, QStringLiteral("PENDING"));
        // No row with this key gives an empty optional, not an enquiry full of defaults.
        QVERIFY(!EnquiryReader().load(8, QString()));
        // The result tells whether a row with that key was there to mark: true for 7, false for 8.
        QVERIFY(EnquiryWriter().markAdmitted(7));
        QVERIFY(!EnquiryWriter().markAdmitted(8));
        QCOMPARE(Fx::text(QStringLiteral("SELECT ENQUIRY_STATUS FROM STUDENT_ENQUIRY WHERE ENQUIRY_ID = 7")),
                 QStringLiteral("ADMITTED"));
    }
};

// These tests build no widgets, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestEnquiries)
#include "tst_enquiries.moc"
