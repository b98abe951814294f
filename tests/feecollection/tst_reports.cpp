/*
 * Runs the collection reports over one small, fixed set of receipts and checks row counts and
 * totals. Many tests fill a criteria struct, let the report code turn it into SQL with binds and
 * run that directly; others drive the criteria screen or lay out a design and look for the total
 * among the texts drawn. The same figures return throughout: 1200 rupees is the net of both firms,
 * 1300 the collection before the refund, 700 the net of firm 1. Changing an amount in the shared
 * data therefore changes the expectations of many tests.
 */
#include "../report/ReportTestUtil.h"
#include "CollectionFixture.h"
#include "fees/collection/CollectionReportScreen.h"
#include "fees/collection/CollectionReports.h"
#include "fees/collection/ReceiptCanceller.h"
#include "fees/collection/ReceiptPrint.h"
#include "fees/collection/ReceiptWriter.h"
#include "fixtures/PrintPictures.h"
#include "platform/core/MessageService.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "platform/ui/DateEdit.h"

#include <QRadioButton>

#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using namespace telvo::fees::collectionreports;
using Fx = telvo::test::CollectionFixture;

namespace {

// Rows of a report query, as the report engine reads them.
QList<QVariantMap> rowsOf(const ReportQuery& q) {
    db::SqlQuery s(q.sql);
    for (auto it = q.binds.begin(); it != q.binds.end(); ++it)
        s.bind(it.key(), it.value());
    // The database's own text is logged before the error is passed on, so a faulty statement can
    // be recognised from the test output.
    try {
        s.exec();
    } catch (const db::DbError& e) {
        qWarning("%s", qPrintable(e.description()));
        throw;
    }
    QList<QVariantMap> out;
    while (s.next()) {
        // Names are put in upper case so that lookups do not depend on how a backend spells them.
        // Two columns of one name would share an entry, the later one winning.
        QVariantMap m;
        const QSqlRecord r = s.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), s.value(i));
        out << m;
    }
    return out;
}

// Adds up a column in paise; refund rows count negative, which makes the result a net. A missing
// column counts as 0, like a NULL, so a misspelt name gives 0 and no error.
qint64 sumOf(const QList<QVariantMap>& rows, const char* column) {
    qint64 t = 0;
    for (const auto& r : rows)
        t += r.value(QString::fromLatin1(column)).toLongLong();
    return t;
}

// The school's collection: two July receipts of the first student (700 and
// 100 on head B), one of the second student (firm 2, 500), a refund of 100 on
// head A to the first student, and a cancelled receipt. The first student's
// city, caste and state rows do not exist.
struct Collection {
    // The first member, so the database is ready before the constructor body saves into it.
    Fx fx;
    SavedReceipt first, second, other, cancelled;
    Collection() {
        // The amounts passed below are paise for heads A, B and C in that order; the plain July
        // receipt is 300, 100 and 300 rupees.
        ReceiptWriter w;
        first = w.saveNew(Fx::julyReceipt());
        second = w.saveNew(Fx::julyReceipt(Fx::kSem, 0, 10000, 0));
        other = w.saveNew(Fx::julyReceipt(Fx::kSemFirm2, 50000, 0, 0));
        // 200 rupees on head C, cancelled at once. The header stays with a total of 0 and its
        // lines go, so it adds a row to the daily report but nothing to reports built on lines.
        cancelled = w.saveNew(Fx::julyReceipt(Fx::kSem, 0, 0, 20000));
        ReceiptCanceller().cancel(cancelled.feesId, QStringLiteral("Invalid Entry/Technical Error"));
        Fx::run("INSERT INTO STUDENT_FEES_REFUND (REFUND_ID, SEM_ID, FEE_VNO, FEE_VNO_TXT, COLLECTION_DATE, "
                "FEES_TOTAL, "
                "PAY_MODE, VNO_STATUS, USER_ID) VALUES (1, 1, 1, 'ORG-1', '2024-07-20', 10000, 'Cash', "
                "'Active', '1')");
        Fx::run(
            "INSERT INTO STUDENT_FEES_REFUND_DTL (REFUND_DTL_ID, REFUND_ID, SEM_ID, LEDGER_ID, FEE_MONTH, "
            "FEES_COLLECTED, COLLECTION_DATE) VALUES (1, 1, 1, 4, 'JULY', 10000, '2024-07-20')");
        // A refund line of 0 on head B, ledger 5. Reports by head must leave it out: their 5 rows
        // for firm 1 are four collected lines and the one refund line of 100 rupees.
        Fx::run(
            "INSERT INTO STUDENT_FEES_REFUND_DTL (REFUND_DTL_ID, REFUND_ID, SEM_ID, LEDGER_ID, FEE_MONTH, "
            "FEES_COLLECTED, COLLECTION_DATE) VALUES (2, 1, 1, 5, 'JULY', 0, '2024-07-20')");
    }
};

const QDate kFrom(2024, 7, 1), kTo(2024, 7, 31);

} // namespace

class TestReports : public QObject {
    Q_OBJECT
private slots:

    void dailyCollection_data() {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QList<qint64>>("firms");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("net");
        using S = DailyCriteria::Scope;
        // The five rows are three live receipts, the cancelled one with 0 and the refund, which
        // counts as minus 10000.
        QTest::newRow("every firm") << int(S::Detail) << QList<qint64>{} << 5
                                    << qint64(70000 + 10000 + 50000 - 10000);
        QTest::newRow("firm 2 only") << int(S::Detail) << QList<qint64>{2} << 1 << qint64(50000);
        QTest::newRow("both firms") << int(S::Detail) << QList<qint64>{1, 2} << 5 << qint64(120000);
        // The student of firm 2 is not in this class, hence 4 rows and 120000 - 50000 = 70000.
        QTest::newRow("the first class") << int(S::Course) << QList<qint64>{} << 4 << qint64(70000);
        QTest::newRow("the cashier") << int(S::Staff) << QList<qint64>{} << 5 << qint64(120000);
    }
    void dailyCollection() {
        QFETCH(int, scope);
        QFETCH(QList<qint64>, firms);
        QFETCH(int, rows);
        QFETCH(qint64, net);
        Collection c;
        Fx::run("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID) VALUES (1, 'CASHIER', 1)");
        // The key 1 is read according to the scope: as the class for Course, as the user for
        // Staff. Detail does not filter by it, since its rows come back complete.
        DailyCriteria k{kFrom, kTo, firms, DailyCriteria::Scope(scope), 1, QStringLiteral("X"), {}, true};
        const auto r = rowsOf(daily(k));
        QCOMPARE(r.size(), rows);
        QCOMPARE(sumOf(r, "FEES_TOTAL"), net);
        // The cancelled receipt must stay listed, with its former 200 rupees in the status text
        // and 0 as its total, so that it does not add to the sum.
        if (firms.isEmpty() && scope == int(DailyCriteria::Scope::Detail)) {
            const auto cancelledRow = std::find_if(r.begin(), r.end(), [](const QVariantMap& m) {
                return m.value(QStringLiteral("VNO_STATUS")).toString() == QLatin1String("Inactive");
            });
            QVERIFY(cancelledRow != r.end());
            QCOMPARE(cancelledRow->value(QStringLiteral("RECEIPT_STATUS")).toString(),
                     QStringLiteral("Cancelled (200/-)"));
            QCOMPARE(cancelledRow->value(QStringLiteral("FEES_TOTAL")).toLongLong(), 0);
        }
    }

    // A receipt whose user row is gone is still counted.
    void dailyKeepsReceiptsOfUnknownUsers() {
        Collection c;
        // No user row is added in this test. A join that demanded one would drop the receipts and
        // the total would no longer be 120000.
        const auto r = rowsOf(daily({kFrom, kTo, {}, DailyCriteria::Scope::Detail, 0, {}, {}, true}));
        QCOMPARE(sumOf(r, "FEES_TOTAL"), 120000);
    }

    void dayBook_data() {
        QTest::addColumn<int>("scope");
        QTest::addColumn<qint64>("key");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("total");
        using S = DayBookCriteria::Scope;
        // Three lines of the first receipt and one each of the two others: 70000 + 10000 + 50000 =
        // 130000. The refund is not taken off, which is why this differs from the daily net.
        QTest::newRow("every line") << int(S::Detail) << qint64(0) << 5 << qint64(130000);
        QTest::newRow("firm 1") << int(S::Firm) << qint64(1) << 4 << qint64(80000);
        QTest::newRow("student 2") << int(S::Student) << qint64(2) << 1 << qint64(50000);
        QTest::newRow("head-less section") << int(S::Section) << qint64(99) << 0 << qint64(0);
    }
    void dayBook() {
        QFETCH(int, scope);
        QFETCH(qint64, key);
        QFETCH(int, rows);
        QFETCH(qint64, total);
        Collection c;
        // The namespace has to be written out: inside this class the plain name dayBook means the
        // test slot, which takes no arguments.
        const auto r =
            rowsOf(collectionreports::dayBook({kFrom, kTo, DayBookCriteria::Scope(scope), key, {}, {}}));
        QCOMPARE(r.size(), rows); // lines of 0 and refunds are not in the day book
        QCOMPARE(sumOf(r, "FEES_COLLECTED"), total);
    }

    void headwise_data() {
        QTest::addColumn<bool>("paid");
        QTest::addColumn<QList<qint64>>("heads");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("total");
        // Four collected lines of firm 1 and the refund line: 70000 + 10000 - 10000.
        QTest::newRow("register, every head") << false << QList<qint64>{} << kTo << 5 << qint64(70000);
        // Ledger 4 is head A: 30000 collected less 10000 refunded, in two rows.
        QTest::newRow("register, head A") << false << QList<qint64>{4} << kTo << 2 << qint64(20000);
        // The refund is dated 20 July, so a range ending on the 19th loses its row and the total
        // rises to 80000.
        QTest::newRow("register before the refund")
            << false << QList<qint64>{} << QDate(2024, 7, 19) << 4 << qint64(80000);
        // The paid report is given a null end date and still takes in the refund.
        QTest::newRow("paid report") << true << QList<qint64>{} << QDate() << 5 << qint64(70000);
    }
    void headwise() {
        QFETCH(bool, paid);
        QFETCH(QList<qint64>, heads);
        QFETCH(QDate, to);
        QFETCH(int, rows);
        QFETCH(qint64, total);
        Collection c;
        HeadwiseCriteria k;
        k.paidReport = paid;
        k.from = kFrom;
        k.to = to;
        // Firm 1 in every case, which keeps the 50000 of firm 2 out.
        k.firmId = 1;
        k.heads = heads;
        const auto r = rowsOf(collectionreports::headwise(k));
        QCOMPARE(r.size(), rows);
        QCOMPARE(sumOf(r, "FEES_COLLECTED"), total);
    }

    void claimCertificate() {
        Collection c;
        // Months are calendar numbers, 7 for July. An empty list of months or heads sets no limit,
        // as the later steps show, while month 8 finds nothing because the lines are for July.
        ClaimCriteria k{ClaimCriteria::Scope::Student, 1, {}, {7}};
        auto r = rowsOf(claim(k));
        QCOMPARE(r.size(), 5);
        QCOMPARE(sumOf(r, "FEES_COLLECTED"), 70000);
        k.months = {8};
        QCOMPARE(rowsOf(claim(k)).size(), 0);
        k.months = {};
        // Ledger 5 is head B: 10000 from each of two receipts. The refund has just its line of 0
        // there.
        k.heads = {5};
        QCOMPARE(sumOf(rowsOf(claim(k)), "FEES_COLLECTED"), 20000);

        // The firm's logo heads the certificate, read once, never carried on its lines.
        const QByteArray logo = test::picturePng(Qt::darkBlue);
        // There is no WHERE, so every firm gets the picture, with its length in bytes in the
        // column beside it.
        Fx::run("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n",
                {{QStringLiteral(":p"), logo}, {QStringLiteral(":n"), int(logo.size())}});
        const ReportQuery q = claim({ClaimCriteria::Scope::Student, 1, {}, {}});
        report::Report cert(report::ReportLayout::load(QStringLiteral("rptClaimCertificate")));
        cert.setQuery(q.sql, q.binds);
        QVERIFY(cert.rows().rowCount() >= 5);
        QVERIFY(test::pictureCells(cert.rows()).isEmpty());
        // Counting starts after the rows have been read, so the one statement counted is the fetch
        // of the logo. The check comes before document() so that laying out the pages cannot add
        // to it.
        db::Db::main().resetCounts();
        cert.setPictures(q.pictures);
        QCOMPARE(db::Db::main().counts().statements(), qint64(1));
        QCOMPARE(test::picturesIn(*cert.document()), 1);
    }

    void shortlistedDues() {
        Collection c;
        // Structures of 3600 and 500 rupees for heads 4 and 8. Head B has money collected but no
        // structure row, and the result of two rows shows that it is not listed.
        Fx::run("INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, FINANCIAL_YR, "
                "ADMIT_TYPE, "
                "TUTION_FEE) VALUES (1, 1, 1, 4, '2024-2025', 'DAY-BOARDERS', 360000), "
                "(2, 1, 1, 8, '2024-2025', 'DAY-BOARDERS', 50000)");
        ShortCriteria k;
        k.firmId = 1;
        k.financialYear = session().financialYearText;
        k.asOn = QDate(2024, 7, 31);
        const auto r = rowsOf(shortlisted(k));
        // Head A: its structure beside the lines collected; head 8: the receipts carry
        // it with 0, so it is listed with its structure. The second firm is not.
        QMap<qint64, std::pair<qint64, qint64>> byHead;
        // The map is keyed by head and would hide a head returned twice; the check on the number
        // of rows catches that.
        for (const auto& row : r)
            byHead.insert(row.value(QStringLiteral("LEDGER_ID")).toLongLong(),
                          {row.value(QStringLiteral("TUTION_FEE")).toLongLong(),
                           row.value(QStringLiteral("FEE_COLL_TOTAL")).toLongLong()});
        QCOMPARE(r.size(), 2);
        // 30000 is what was collected on head A; this report does not take off the refund of
        // 10000.
        QCOMPARE(byHead.value(4), std::make_pair(qint64(360000), qint64(30000)));
        QCOMPARE(byHead.value(8), std::make_pair(qint64(50000), qint64(0)));
        // Student 2 belongs to firm 2 while firmId is still 1, so no row can meet both conditions.
        k.scope = ShortCriteria::Scope::Student;
        k.key = 2;
        QCOMPARE(rowsOf(shortlisted(k)).size(), 0);
    }

    // The criteria screens: the opening report, then July; the viewer shows the total.
    void reportScreens_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        using K = CollectionReportScreen::Kind;
        // Both daily screens show 1200 across the firms although the session is set to firm 1; the
        // register and the paid report keep to firm 1 and show 700. The shortlist is recognised by
        // the name of a head, not by a sum.
        QTest::newRow("daily") << int(K::DailySummary) << "1200.00";
        QTest::newRow("staff") << int(K::DailyStaff) << "1200.00";
        QTest::newRow("day book") << int(K::DayBook) << "1300.00";
        QTest::newRow("register") << int(K::LedgerHeads) << "700.00";
        QTest::newRow("paid") << int(K::FeesPaid) << "700.00";
        QTest::newRow("shortlist") << int(K::LedgerShort) << "FEE CONCESSION";
    }
    void reportScreens() {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        Collection c;
        // Set before the screen is built, because it opens with a report that already carries the
        // firm's name.
        session().currentFirmId = 1;
        session().firmName = QStringLiteral("NAME OF YOUR ORGANIZATION");
        Fx::run("INSERT INTO COURSE_FEE_STRUCT (STRUCT_ID, COURSE_ID, SEMESTER_ID, LEDGER_ID, FINANCIAL_YR, "
                "ADMIT_TYPE, "
                "TUTION_FEE) VALUES (1, 1, 1, 16, '2024-2025', 'DAY-BOARDERS', 100000)");
        // Created before the screen so that messages raised while it is being built are recorded
        // too; the last check wants none.
        ScriptedMessagesGuard msgs;
        CollectionReportScreen s{CollectionReportScreen::Kind(kind)};
        auto* view = s.findChild<report::ReportView*>(QStringLiteral("CRViewer1"));
        QVERIFY(view && view->document()); // the opening report
        QVERIFY(view->document()->texts().contains(QStringLiteral("NAME OF YOUR ORGANIZATION")));
        // The date fields are told apart by object name: one ending in From gets 1 July, any other
        // 31 July.
        for (auto* d : s.findChildren<ui::DateEdit*>())
            d->setDate(d->objectName().endsWith(QLatin1String("From")) ? kFrom : kTo);
        QVERIFY(s.getReport());
        // The document is asked for again after getReport, since the one looked at above belonged
        // to the opening report.
        const QStringList texts = view->document()->texts();
        QVERIFY2(texts.contains(expected), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(msgs->shown.empty());
    }

    // The staff report shows who took each receipt: a group per user with the
    // user's receipts less refunds.
    void staffReportGroupsByUser() {
        Collection c;
        session().currentFirmId = 1;
        Fx::run("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, EMPLOYEE_NAME) VALUES "
                "(1, 'CASHIER', 1, 'RAM')");
        Fx::run("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, EMPLOYEE_NAME) VALUES "
                "(2, 'CLERK', 1, 'SHYAM')");
        // Only the second receipt, 100 rupees, moves to user 2. User 1 keeps 700 + 500 and the
        // refund of 100, which makes 1100.
        Fx::run("UPDATE STUDENT_FEES SET USER_ID = '2' WHERE FEES_ID = :id", {{":id", c.second.feesId}});
        ScriptedMessagesGuard msgs;
        CollectionReportScreen s(CollectionReportScreen::Kind::DailyStaff);
        for (auto* d : s.findChildren<ui::DateEdit*>())
            d->setDate(d->objectName().endsWith(QLatin1String("From")) ? kFrom : kTo);
        QVERIFY(s.getReport());
        const QStringList texts = s.shownTexts();
        // Gives the first position of a text, or -1 if it is absent. Positions follow the order of
        // the page, so comparing them shows that one user's group is closed before the next
        // begins.
        const auto at = [&](const QString& t) { return texts.indexOf(t); };
        QVERIFY2(at(QStringLiteral("Collected by : CASHIER  RAM")) >= 0,
                 qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(at(QStringLiteral("Collected by : CLERK  SHYAM")) > at(QStringLiteral("Total of CASHIER")));
        // The amount is the text that directly follows its label.
        QCOMPARE(texts.at(at(QStringLiteral("Total of CASHIER")) + 1), QStringLiteral("1100.00"));
        QCOMPARE(texts.at(at(QStringLiteral("Total of CLERK")) + 1), QStringLiteral("100.00"));
        QVERIFY(texts.contains(QStringLiteral("1200.00")));
        QVERIFY(msgs->shown.empty());
    }

    void claimRefusesAScopeWithoutChoice() {
        Collection c;
        session().currentFirmId = 1;
        ScriptedMessagesGuard msgs;
        CollectionReportScreen s(CollectionReportScreen::Kind::ClaimCertificate);
        // The scope is switched to Student with nobody picked. getReport must then return false
        // and say what is missing.
        s.findChild<QRadioButton*>(QStringLiteral("optStudent"))->setChecked(true);
        QVERIFY(!s.getReport());
        QVERIFY(msgs->sawText(QStringLiteral("You have not selected any Student")));
    }

    // Every design lays its rows out; the pages show the net total.
    void designsLayOut_data() {
        QTest::addColumn<QString>("design");
        QTest::addColumn<QString>("expected");
        QTest::newRow("daily") << "dsrFeesDayBookSummary"
                               << "1200.00";
        QTest::newRow("staff") << "dsrFeesDayBookStaff"
                               << "1200.00";
        QTest::newRow("day book") << "dsrFeesDayBook"
                                  << "1300.00";
        QTest::newRow("register") << "dsrFeesLedgerHeads"
                                  << "700.00";
        QTest::newRow("paid") << "dsrFeesPaid"
                              << "700.00";
        QTest::newRow("claim") << "rptClaimCertificate"
                               << "700.00";
        // This design prints the first receipt saved, so it is recognised by its number text and
        // not by a sum.
        QTest::newRow("receipt") << "rptFeeReceipt"
                                 << "ORG1";
    }
    void designsLayOut() {
        QFETCH(QString, design);
        QFETCH(QString, expected);
        Collection c;
        ReportQuery q;
        // The prefix ending in S covers the Summary and Staff designs, which share one query. The
        // plain day book lacks that S and falls to the next branch.
        if (design.startsWith(QLatin1String("dsrFeesDayBookS")))
            q = daily({kFrom, kTo, {}, DailyCriteria::Scope::Detail, 0, {}, {}, true});
        else if (design == QLatin1String("dsrFeesDayBook"))
            q = collectionreports::dayBook({kFrom, kTo, DayBookCriteria::Scope::Detail, 0, {}, {}});
        else if (design == QLatin1String("dsrFeesLedgerHeads") || design == QLatin1String("dsrFeesPaid")) {
            // Both line designs use the same criteria for firm 1; the flag alone chooses between
            // register and paid report, and both net to 700.
            HeadwiseCriteria k;
            k.paidReport = design == QLatin1String("dsrFeesPaid");
            k.from = kFrom;
            k.to = kTo;
            k.firmId = 1;
            q = collectionreports::headwise(k);
        } else if (design == QLatin1String("rptClaimCertificate"))
            q = claim({ClaimCriteria::Scope::Student, 1, {}, {}});
        else
            q = {feeReceiptQuery(), {{QStringLiteral(":fees"), c.first.feesId}}, {}};
        report::Report r(report::ReportLayout::load(design));
        // Query, pictures and title are handed over before document() is called, since that call
        // yields the pages being searched.
        r.setQuery(q.sql, q.binds);
        r.setPictures(q.pictures);
        r.setText(QStringLiteral("txtTitle"), q.title);
        const QStringList texts = r.document()->texts();
        QVERIFY2(texts.contains(expected), qPrintable(texts.join(QLatin1Char('|'))));
        test::keepForEye(r, design);
    }
};

// The screens are widgets and need a full application object, so the main without a GUI would not
// do here.
QTEST_MAIN(TestReports)
#include "tst_reports.moc"
