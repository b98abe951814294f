#include "HeadsGridKeys.h"
#include "VoucherFixture.h"
#include "fees/collection/FeeRefundPrint.h"
#include "fees/collection/FeeVoucher.h"
#include "fees/collection/ReceiptCanceller.h"
#include "fees/collection/ReceiptWriter.h"
#include "fees/collection/frmStudentFeesRefund.h"
#include "fees/collection/rptFeesExemption.h"
#include "fixtures/Shots.h"
#include "platform/core/MessageService.h"
#include "platform/report/Report.h"
#include "security/RoleManager.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::VoucherFixture;

namespace {

void grantRights(const char* module) {
    // Rights given through rows are asked, as in the program, through its rights check.
    security::installRightsCheck();
    Fx::run(
        "INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, STATUS) VALUES (1, 'CLERK', 1, 'Active')");
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, "
                       "EDIT_STATUS, SEARCH_STATUS, DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) "
                       "SELECT 1, 1, SUB_MENU_ID, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y' FROM SUB_MENU_MASTER "
                       "WHERE SUB_MENU_NAME = :m"),
        {{QStringLiteral(":m"), QString::fromLatin1(module)}});
}

template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

void setAmount(QWidget& f, qint64 ledgerId, const QString& text) {
    auto* g = child<QTableWidget>(f, "vsCertificates");
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text().toLongLong() == ledgerId)
            g->item(r, 3)->setText(text);
}

QString amountOf(QWidget& f, qint64 ledgerId) {
    auto* g = child<QTableWidget>(f, "vsCertificates");
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text().toLongLong() == ledgerId)
            return g->item(r, 3)->text();
    return QStringLiteral("(none)");
}

// A new voucher for ASHA VERMA, July, dated in the year.
void startVoucher(FeeDocumentFrame& f, const char* student = "ash") {
    f.clickAdd();
    child<QComboBox>(f, "cboRegNo")->setEditText(QString::fromLatin1(student));
    f.searchStudent();
    QCOMPARE(child<QListWidget>(f, "lstSearchName")->count(), 1);
    f.pickStudent();
    child<QDateEdit>(f, "dtpMonth")->setDate(QDate(2024, 7, 1));
    child<QDateEdit>(f, "dtpAdmissionDate")->setDate(QDate(2024, 7, 10));
}

// Finds ASHA among the existing entries and loads her first voucher.
void loadFirst(FeeDocumentFrame& f) {
    child<QLineEdit>(f, "txtSearch")->setText(QStringLiteral("ASHA"));
    f.searchExisting();
    child<QTableWidget>(f, "vsCombo")->setCurrentCell(0, 1);
    auto* vouchers = child<QTableWidget>(f, "vsFeeVoucher");
    QVERIFY(vouchers->rowCount() >= 1);
    vouchers->setCurrentCell(0, 1);
}

} // namespace

class TestVoucherScreens : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { frmStudentFeesRefund::setPrintHook({}); }

    // The refund on its screen: 1000 + 500 saved, its slip printed, loaded
    // again from the finder, reprinted, and cancelled with a reason.
    void refundOnTheScreen() {
        Fx fx;
        grantRights("FEES REFUND");
        ScriptedMessagesGuard msgs;
        QStringList printed;
        QByteArray pdf;
        frmStudentFeesRefund::setPrintHook([&](report::Report& r) {
            printed = r.document()->texts();
            pdf = r.toPdf();
        });
        frmStudentFeesRefund f;
        QCOMPARE(f.objectName(), QStringLiteral("frmStudentFeesRefund"));
        QCOMPARE(f.windowTitle(), QStringLiteral("Student Fee Refund..."));
        QVERIFY(!child<QGroupBox>(f, "fraentry")->isEnabled());
        startVoucher(f);
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("Father's Name : FATHER, Class : CLASS V, V-A")));
        QCOMPARE(child<QLineEdit>(f, "txtVoucher")->text(), QStringLiteral("1"));
        QCOMPARE(amountOf(f, Fx::kHeadA), QString()); // nothing proposed
        setAmount(f, Fx::kHeadA, QStringLiteral("1000"));
        setAmount(f, Fx::kHeadB, QStringLiteral("500"));
        QCOMPARE(child<QLineEdit>(f, "txtTotalGrid")->text(), QStringLiteral("1500"));
        msgs->answers = {MessageService::Answer::Yes}; // print the slip
        f.clickAdd();
        QVERIFY2(msgs->sawText(QStringLiteral("Do you want to print Refund...")), "no print question");
        QCOMPARE(child<QPushButton>(f, "cmdadd")->text(), QStringLiteral("&Add"));
        QVERIFY(pdf.startsWith("%PDF"));
        for (const char* t : {"FEE REFUND", "ASHA VERMA", "TUITION FEE", "ADMISSION FEE", "1,500.00"})
            QVERIFY2(printed.contains(QString::fromLatin1(t)), t);
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(DEBIT) - SUM(CREDIT) FROM TRANSECTION_MASTER")), 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(DEBIT) FROM TRANSECTION_MASTER")), 150000);

        loadFirst(f);
        QVERIFY(child<QPushButton>(f, "cmddelete")->isEnabled());
        QVERIFY(child<QPushButton>(f, "cmdprint")->isEnabled());
        QCOMPARE(amountOf(f, Fx::kHeadB), QStringLiteral("500"));
        QCOMPARE(child<QLineEdit>(f, "txtTotalGrid")->text(), QStringLiteral("1500"));
        QVERIFY(child<QRadioButton>(f, "optCash")->isChecked());

        // A slip that cannot be printed says so; the refund stays.
        frmStudentFeesRefund::setPrintHook([](report::Report&) {
            throw report::ReportError(QStringLiteral("The printer is out of paper"));
        });
        child<QPushButton>(f, "cmdprint")->click();
        QVERIFY(msgs->sawText(QStringLiteral("The slip could not be printed: The printer is out of paper")));

        f.clickDelete();
        QVERIFY(!child<QGroupBox>(f, "fraDelete")->isHidden());
        child<QComboBox>(f, "cboReason")->setCurrentIndex(2);
        msgs->answers = {MessageService::Answer::Yes};
        f.deleteOk();
        QVERIFY(msgs->sawText(QStringLiteral("Delete this Refund???")));
        QCOMPARE(
            db::SqlQuery::scalar(QStringLiteral("SELECT RECEIPT_STATUS FROM STUDENT_FEES_REFUND")).toString(),
            QStringLiteral("Cancelled (1500/-)"));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND_DTL")), 0);
    }

    // The heads grid of both vouchers: an amount cell takes the number keys
    // (no thousands comma, no small letter from m on), and Enter on the grid
    // walks down its rows, leaving it past the last one.
    void headsGridKeys_data() {
        QTest::addColumn<bool>("exemption");
        QTest::newRow("refund") << false;
        QTest::newRow("exemption") << true;
    }
    void headsGridKeys() {
        QFETCH(bool, exemption);
        Fx fx;
        grantRights(exemption ? "FEES EXEMPTION" : "FEES REFUND");
        ScriptedMessagesGuard msgs;
        std::unique_ptr<FeeDocumentFrame> owned(
            exemption ? static_cast<FeeDocumentFrame*>(new frmStudentFeesExempt) : new frmStudentFeesRefund);
        FeeDocumentFrame& f = *owned;
        f.setAttribute(Qt::WA_DeleteOnClose, false);
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        startVoucher(f);
        auto* grid = child<QTableWidget>(f, "vsCertificates");
        QVERIFY(grid->rowCount() >= 2);
        QCOMPARE(test::typeHeadAmount(grid, 0, QStringLiteral("1,500")), QStringLiteral("1500"));
        QCOMPARE(test::typeHeadAmount(grid, 1, QStringLiteral("2zm0.5")), QStringLiteral("20.5"));
        QCOMPARE(child<QLineEdit>(f, "txtTotalGrid")->text(), QStringLiteral("1520.5"));
        test::screenShot(f, exemption ? "frmStudentFeesExempt" : "frmStudentFeesRefund");
        test::enterWalksTheHeads(grid);
        if (QTest::currentTestFailed())
            return;

        frmStudentFeesRefund::setPrintHook([](report::Report&) {});
        f.clickAdd(); // saved as shown
        QCOMPARE(Fx::count(exemption ? QStringLiteral("SELECT SUM(FEES_TOTAL) FROM STUDENT_FEES_EXEMPT")
                                     : QStringLiteral("SELECT SUM(FEES_TOTAL) FROM STUDENT_FEES_REFUND")),
                 152050);
    }

    // A slip failing right after the save: the refund is saved and the user is told so.
    void slipFailureAfterSave() {
        Fx fx;
        grantRights("FEES REFUND");
        ScriptedMessagesGuard msgs;
        frmStudentFeesRefund::setPrintHook(
            [](report::Report&) { throw report::ReportError(QStringLiteral("no printer is available")); });
        frmStudentFeesRefund f;
        startVoucher(f);
        setAmount(f, Fx::kHeadA, QStringLiteral("200"));
        msgs->answers = {MessageService::Answer::Yes};
        f.clickAdd();
        QVERIFY(msgs->sawText(
            QStringLiteral("Refund 1 saved; the slip could not be printed: no printer is available")));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND")), 1);
        f.clickAdd();
        f.clickAdd(); // a new, empty voucher: refused, never the same one again
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND")), 1);
    }

    // The exemption on its screen: the pick proposes the firm's number and
    // shows what was paid; the save lowers the due; delete gives it back.
    void exemptionOnTheScreen() {
        Fx fx;
        grantRights("FEES EXEMPTION");
        ScriptedMessagesGuard msgs;
        ExemptionWriter().saveNew(Fx::julyVoucher(0, 100, Fx::kSemFirm2)); // firm 2's own series
        const auto before = Fx::julyDues();
        frmStudentFeesExempt f;
        QCOMPARE(f.objectName(), QStringLiteral("frmStudentFeesExempt"));
        QVERIFY(f.findChild<QRadioButton*>(QStringLiteral("optCash")) == nullptr);
        f.clickAdd();
        QCOMPARE(child<QLineEdit>(f, "txtVoucher")->text(), QStringLiteral("2")); // over every firm
        child<QComboBox>(f, "cboRegNo")->setEditText(QStringLiteral("ash"));
        f.searchStudent();
        f.pickStudent();
        QCOMPARE(child<QLineEdit>(f, "txtVoucher")->text(), QStringLiteral("1")); // the student's firm
        QVERIFY2(f.windowTitle().contains(QStringLiteral(" Paid : 0")), qPrintable(f.windowTitle()));
        QVERIFY2(f.windowTitle().contains(QStringLiteral(" To Pay : 700")), qPrintable(f.windowTitle()));
        child<QDateEdit>(f, "dtpMonth")->setDate(QDate(2024, 7, 1));
        child<QDateEdit>(f, "dtpAdmissionDate")->setDate(QDate(2024, 7, 10));
        setAmount(f, Fx::kHeadA, QStringLiteral("100"));
        f.clickAdd();
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
        QCOMPARE(Fx::julyDues(), (QList<qint64>{before[0] - 100, before[1], before[2]}));

        // A pick that cannot be read leaves nothing of the previous one.
        f.clickAdd();
        child<QComboBox>(f, "cboRegNo")->setEditText(QStringLiteral("ash"));
        f.searchStudent();
        Fx::run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC' WHERE SEM_ID = 1");
        f.pickStudent();
        QCOMPARE(child<QComboBox>(f, "cboRegNo")->count(), 0);
        QCOMPARE(child<QLineEdit>(f, "txtVoucher")->text(), QString());
        QCOMPARE(f.windowTitle(), QStringLiteral("Student Fee Exemption..."));
        f.clickClose();
        Fx::run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'FRESH' WHERE SEM_ID = 1");

        loadFirst(f);
        QCOMPARE(amountOf(f, Fx::kHeadA), QStringLiteral("100"));
        msgs->answers = {MessageService::Answer::Yes};
        f.clickDelete();
        QVERIFY(msgs->sawText(QStringLiteral("Delete this VOUCHER???")));
        QCOMPARE(Fx::julyDues(), before);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_EXEMPT")), 1);
    }

    // The number Add proposed, taken on another workstation before the save:
    // the voucher is stored under the series' next, and the clerk is told so.
    // Retyped with a leading zero or blanks it is the same number, and is
    // said the same way.
    void proposalTakenMeanwhileIsSaid_data() {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("retyped");
        QTest::addColumn<QString>("told");
        const QString refundTold = QStringLiteral(
            "Refund No 1 is already given to another voucher. This refund is given Refund No 2.");
        const QString exemptionTold = QStringLiteral(
            "Exemption No 1 is already given to another voucher. This exemption is given Exemption No 2.");
        for (const char* retyped : {"", "01", " 1 ", "001"}) {
            QTest::newRow(qPrintable(QStringLiteral("refund \"%1\"").arg(QLatin1String(retyped))))
                << true << retyped << refundTold;
            QTest::newRow(qPrintable(QStringLiteral("exemption \"%1\"").arg(QLatin1String(retyped))))
                << false << retyped << exemptionTold;
        }
    }
    void proposalTakenMeanwhileIsSaid() {
        QFETCH(bool, refund);
        QFETCH(QString, retyped);
        QFETCH(QString, told);
        Fx fx;
        grantRights(refund ? "FEES REFUND" : "FEES EXEMPTION");
        ScriptedMessagesGuard msgs;
        frmStudentFeesRefund::setPrintHook([](report::Report&) {});
        std::unique_ptr<frmStudentFeesRefund> f;
        if (refund)
            f = std::make_unique<frmStudentFeesRefund>();
        else
            f = std::make_unique<frmStudentFeesExempt>();
        startVoucher(*f);
        QCOMPARE(child<QLineEdit>(*f, "txtVoucher")->text(), QStringLiteral("1"));
        const FeeVoucherInput other = Fx::julyVoucher(0, 100);
        if (refund)
            RefundWriter().saveNew(other);
        else
            ExemptionWriter().saveNew(other);
        setAmount(*f, Fx::kHeadA, QStringLiteral("100"));
        if (!retyped.isEmpty()) {
            auto* box = child<QLineEdit>(*f, "txtVoucher");
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, retyped);
        }
        msgs->answers = {MessageService::Answer::Ok, MessageService::Answer::No};
        f->clickAdd();
        QVERIFY(!msgs->shown.empty());
        QCOMPARE(msgs->shown.front().text, told);
        QCOMPARE(child<QPushButton>(*f, "cmdadd")->text(), QStringLiteral("&Add"));
        const QString table =
            refund ? QStringLiteral("STUDENT_FEES_REFUND") : QStringLiteral("STUDENT_FEES_EXEMPT");
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FEE_VNO = 2").arg(table)), 1);
    }

    // Two schools, each with its own series of refund and exemption numbers:
    // the number in the box is stored when its own school's series does not
    // hold it, whatever the other school holds; a number typed over the
    // proposal that its school holds is refused; the proposal left in the
    // box is stored as shown when still free (the refund screen proposes
    // over every school). The rows read back.
    void eachSchoolItsOwnSeries_data() {
        QTest::addColumn<bool>("refund");
        QTest::newRow("refund") << true;
        QTest::newRow("exemption") << false;
    }
    void eachSchoolItsOwnSeries() {
        QFETCH(bool, refund);
        Fx fx;
        grantRights(refund ? "FEES REFUND" : "FEES EXEMPTION");
        ScriptedMessagesGuard msgs;
        frmStudentFeesRefund::setPrintHook([](report::Report&) {});
        const QString table =
            refund ? QStringLiteral("STUDENT_FEES_REFUND") : QStringLiteral("STUDENT_FEES_EXEMPT");
        auto saveOther = [refund](qint64 sem) {
            const FeeVoucherInput in = Fx::julyVoucher(0, 100, sem);
            return refund ? RefundWriter().saveNew(in) : ExemptionWriter().saveNew(in);
        };
        // Firm 1 holds 1 to 3, firm 2 holds 1.
        for (int i = 0; i < 3; ++i)
            saveOther(Fx::kSem);
        QCOMPARE(saveOther(Fx::kSemFirm2).number, 1);
        std::unique_ptr<frmStudentFeesRefund> f;
        auto open = [&] {
            f.reset();
            if (refund)
                f = std::make_unique<frmStudentFeesRefund>();
            else
                f = std::make_unique<frmStudentFeesExempt>();
        };
        auto typeNumber = [&](const QString& typed) {
            auto* box = child<QLineEdit>(*f, "txtVoucher");
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, typed);
        };
        auto numbersOf = [&](qint64 firm) {
            QList<qint64> out;
            db::SqlQuery q(QStringLiteral("SELECT FEE_VNO FROM %1 WHERE UNIVERSITY_ID = :f ORDER BY FEE_VNO")
                               .arg(table));
            q.bind(QStringLiteral(":f"), firm).exec();
            while (q.next())
                out << q.value(0).toLongLong();
            return out;
        };

        // Firm 2's student, "03" typed: free in firm 2's series, stored as 3.
        open();
        startVoucher(*f, "rav");
        typeNumber(QStringLiteral("03"));
        setAmount(*f, Fx::kHeadA, QStringLiteral("100"));
        msgs->answers = {MessageService::Answer::No};
        f->clickAdd();
        for (const auto& m : msgs->shown)
            QVERIFY2(!m.text.contains(QLatin1String("Leave Blank")), qPrintable(m.text));
        QCOMPARE(numbersOf(2), (QList<qint64>{1, 3}));

        // Firm 1's student, "2" typed over the proposal: held in firm 1's series, refused.
        msgs->shown.clear();
        open();
        startVoucher(*f);
        typeNumber(QStringLiteral("02"));
        setAmount(*f, Fx::kHeadA, QStringLiteral("100"));
        f->clickAdd();
        QVERIFY(!msgs->shown.empty());
        QVERIFY2(msgs->shown.front().text.startsWith(refund ? QStringLiteral("Check Refund Number")
                                                            : QStringLiteral("Check receipt Number")),
                 qPrintable(msgs->shown.front().text));
        QCOMPARE(numbersOf(1), (QList<qint64>{1, 2, 3}));
        f->clickClose();

        // Firm 2's student with the proposal left: the refund screen proposes
        // 4 (over every school), free in firm 2, stored as 4 without a word;
        // the exemption proposes firm 2's next, 4 as well.
        msgs->shown.clear();
        open();
        startVoucher(*f, "rav");
        QCOMPARE(child<QLineEdit>(*f, "txtVoucher")->text(), QStringLiteral("4"));
        setAmount(*f, Fx::kHeadA, QStringLiteral("100"));
        msgs->answers = {MessageService::Answer::No};
        f->clickAdd();
        for (const auto& m : msgs->shown)
            QVERIFY2(!m.text.contains(QLatin1String("already given")), qPrintable(m.text));
        QCOMPARE(numbersOf(2), (QList<qint64>{1, 3, 4}));
        QCOMPARE(numbersOf(1), (QList<qint64>{1, 2, 3}));
        QCOMPARE(Fx::refundFaults(), QStringList());
    }

    // A refund whose number column holds a text an older version put there
    // (SQLite keeps it, in a number column): the series counts its numbers
    // alone, so the next refund is not numbered 1 again; the refund shows its
    // number as stored, and a change or a cancellation of it is refused in
    // words, its row left as it was, never written under 0.
    void numberColumnHoldingText() {
        Fx fx;
        if (!db::Db::main().dialect().isSqlite())
            QSKIP("a PostgreSQL number column holds no text: no older version could leave one there");
        grantRights("FEES REFUND");
        ScriptedMessagesGuard msgs;
        frmStudentFeesRefund::setPrintHook([](report::Report&) {});
        for (int i = 0; i < 3; ++i)
            RefundWriter().saveNew(Fx::julyVoucher(10000, 0));
        Fx::run("UPDATE STUDENT_FEES_REFUND SET FEE_VNO = 'abc' WHERE FEE_VNO = 3");
        auto rowOfText = [] {
            return db::SqlQuery::scalar(
                       QStringLiteral(
                           "SELECT typeof(FEE_VNO) || '/' || FEE_VNO || '/' || VNO_STATUS || '/' || "
                           "FEES_TOTAL FROM STUDENT_FEES_REFUND WHERE REFUND_ID = 3"))
                .toString();
        };
        const QString asLeft = rowOfText();
        QCOMPARE(asLeft, QStringLiteral("text/abc/Active/10000"));

        // The next refund: 3, the series' numbers 1 and 2 counted, the text passed over.
        frmStudentFeesRefund f;
        startVoucher(f);
        QCOMPARE(child<QLineEdit>(f, "txtVoucher")->text(), QStringLiteral("3"));
        child<QLineEdit>(f, "txtVoucher")->clear(); // the series' next, under the lock
        setAmount(f, Fx::kHeadA, QStringLiteral("100"));
        msgs->answers = {MessageService::Answer::No};
        f.clickAdd();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND WHERE FEE_VNO = 3")), 1);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND WHERE FEE_VNO = 1")), 1);

        // The refund of the text, found and loaded: its number as stored.
        child<QLineEdit>(f, "txtSearch")->setText(QStringLiteral("ASHA"));
        f.searchExisting();
        child<QTableWidget>(f, "vsCombo")->setCurrentCell(0, 1);
        auto* vouchers = child<QTableWidget>(f, "vsFeeVoucher");
        int row = -1;
        for (int r = 0; r < vouchers->rowCount(); ++r)
            if (vouchers->item(r, 2) && vouchers->item(r, 2)->text() == QLatin1String("abc"))
                row = r;
        QVERIFY2(row >= 0, "the refund's number is not listed as stored");
        vouchers->setCurrentCell(row, 1);
        f.fillFromCombo();
        QCOMPARE(child<QLineEdit>(f, "txtVoucher")->text(), QStringLiteral("abc"));

        // Edit and Save: refused in words, nothing written.
        msgs->shown.clear();
        f.clickEdit();
        f.clickAdd();
        QVERIFY(!msgs->shown.empty());
        QCOMPARE(
            msgs->shown.front().text,
            QStringLiteral("This refund is stored under \"abc\", which is not a number, which an earlier "
                           "version left: it is kept as it is and cannot be changed or cancelled here."));
        QCOMPARE(rowOfText(), asLeft);
        // The box emptied (the voucher's own number kept): the same.
        child<QLineEdit>(f, "txtVoucher")->clear();
        msgs->shown.clear();
        f.clickAdd();
        QVERIFY(!msgs->shown.empty());
        QVERIFY2(msgs->shown.front().text.startsWith(QStringLiteral("This refund is stored under \"abc\"")),
                 qPrintable(msgs->shown.front().text));
        QCOMPARE(rowOfText(), asLeft);
        f.clickClose();

        // Cancelled: refused the same way; its lines and postings stay.
        vouchers->setCurrentCell(row, 1);
        f.fillFromCombo();
        msgs->shown.clear();
        f.clickDelete();
        child<QComboBox>(f, "cboReason")->setCurrentIndex(2);
        msgs->answers = {MessageService::Answer::Yes};
        f.deleteOk();
        QVERIFY(
            msgs->sawText(QStringLiteral("This refund is stored under \"abc\", which is not a number, which "
                                         "an earlier version left: it is kept as it is and cannot be changed "
                                         "or cancelled here.")));
        QCOMPARE(rowOfText(), asLeft);
        QVERIFY(Fx::count(
                    QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES_REFUND_DTL WHERE REFUND_ID = 3")) > 0);

        // A fee receipt so stored, the same: refused, never written under 0.
        const SavedReceipt receipt = ReceiptWriter().saveNew(Fx::julyReceipt());
        db::SqlQuery::run(QStringLiteral("UPDATE STUDENT_FEES SET FEE_VNO = 'xyz' WHERE FEES_ID = :id"),
                          {{QStringLiteral(":id"), receipt.feesId}});
        const auto receiptRow = [&receipt] {
            return db::SqlQuery::scalar(QStringLiteral("SELECT typeof(FEE_VNO) || '/' || FEE_VNO || '/' || "
                                                       "VNO_STATUS FROM STUDENT_FEES WHERE FEES_ID = :id"),
                                        {{QStringLiteral(":id"), receipt.feesId}})
                .toString();
        };
        const qint64 postings = Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER"));
        QVERIFY_THROWS_EXCEPTION(CollectionRefusal,
                                 ReceiptWriter().saveChange(receipt.feesId, Fx::julyReceipt()));
        QVERIFY_THROWS_EXCEPTION(
            CollectionRefusal,
            ReceiptCanceller().cancel(receipt.feesId, QStringLiteral("Wrong Amount Entered")));
        QCOMPARE(receiptRow(), QStringLiteral("text/xyz/Active"));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), postings);
    }

    // A receipt, a refund and an exemption saved with their text boxes left
    // empty store the empty text, never NULL, in the columns that hold a text
    // from every save.
    void emptyBoxesStoreTheEmptyText_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        const QStringList shared{"FEE_REMARK", "REASON_DELETE", "RECEIPT_STATUS"};
        QTest::newRow("receipt") << "STUDENT_FEES" << shared + QStringList{"CHEQUE_NO", "FEE_VNO_MANNUAL"};
        QTest::newRow("refund") << "STUDENT_FEES_REFUND"
                                << shared + QStringList{"CHEQUE_NO", "FEE_VNO_MANNUAL"};
        QTest::newRow("exemption") << "STUDENT_FEES_EXEMPT" << shared;
    }
    void emptyBoxesStoreTheEmptyText() {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        Fx fx;
        if (table == QLatin1String("STUDENT_FEES")) {
            ReceiptInput in = Fx::julyReceipt();
            in.remark = in.reason = in.chequeNo = in.manualNumber = QString();
            ReceiptWriter().saveNew(in);
        } else {
            FeeVoucherInput in = Fx::julyVoucher(0, 100);
            in.remark = in.reason = in.chequeNo = in.manualNumber = QString();
            if (table == QLatin1String("STUDENT_FEES_REFUND"))
                RefundWriter().saveNew(in);
            else
                ExemptionWriter().saveNew(in);
        }
        for (const QString& column : columns) {
            const QVariant v = db::SqlQuery::scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table));
            QVERIFY2(!v.isNull(), qPrintable(column));
            QCOMPARE(v.toString(), QString());
        }
    }

    // The exemption report: the period, the firms ticked and the scope.
    void exemptionReportRows() {
        Fx fx;
        ExemptionWriter().saveNew(Fx::julyVoucher(10000, 0));
        ExemptionWriter().saveNew(Fx::julyVoucher(0, 2500, Fx::kSemFirm2));
        Fx::run("UPDATE STUDENT_SEM_DETAILS SET CITY_ID = NULL WHERE SEM_ID = 2"); // still listed
        const QDate day = session().financialYearStart.addDays(9);
        auto rows = [](const ExemptionReportCriteria& c) {
            const auto q = feesExemptionQuery(c);
            return report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds).rowCount();
        };
        ExemptionReportCriteria c;
        c.from = c.to = day;
        QCOMPARE(rows(c), 2);
        c.firms = {2};
        QCOMPARE(rows(c), 1);
        c.firms = {1, 2};
        QCOMPARE(rows(c), 2);
        c.firms.clear();
        c.scope = ExemptionReportCriteria::Scope::Section;
        c.key = 1;
        c.scopeText = QStringLiteral("CLASS V(A)");
        QCOMPARE(rows(c), 1);
        QCOMPARE(feesExemptionQuery(c).title, QStringLiteral("FEES EXEMPTION REPORT FOR CLASS V(A)"));
        c.scope = ExemptionReportCriteria::Scope::Detail;
        c.from = day.addDays(1);
        c.to = day.addDays(5);
        QCOMPARE(rows(c), 0);

        rptFeesExemption screen;
        QCOMPARE(screen.design(), QStringLiteral("dsrFeesExemption"));
        QVERIFY(screen.shownTexts().contains(QStringLiteral("FEES EXEMPTION REPORT")));
    }

    // The report screen's lists tell namesakes apart (name-reg no-class) and
    // show a section by its code and name; the title follows the entry chosen.
    void exemptionReportLists() {
        Fx fx;
        Fx::addStudent(3, 3, 1, 1, 9003, "ASHA VERMA", "R-3", "OLD");
        session().currentFirmId = 1;
        ScriptedMessagesGuard msgs;
        rptFeesExemption screen;
        auto* students = child<QComboBox>(screen, "cboStudent");
        QStringList listed;
        for (int i = 0; i < students->count(); ++i)
            listed << students->itemText(i);
        // The current firm's students only: RAVI KUMAR's class is firm 2's.
        QCOMPARE(listed, (QStringList{QStringLiteral("ASHA VERMA-R-1-CLASS V"),
                                      QStringLiteral("ASHA VERMA-R-3-CLASS V")}));
        auto* course = child<QComboBox>(screen, "cboCourse");
        course->setCurrentIndex(0);
        emit course->activated(0);
        auto* sections = child<QComboBox>(screen, "cboSemester");
        QCOMPARE(sections->count(), 1);
        QCOMPARE(sections->itemText(0), QStringLiteral("V-A - A"));
        sections->setCurrentIndex(0);
        child<QRadioButton>(screen, "optSemester")->setChecked(true);
        QCOMPARE(feesExemptionQuery(screen.criteriaNow()).title,
                 QStringLiteral("FEES EXEMPTION REPORT FOR CLASS V(V-A - A)"));
        students->setCurrentIndex(1);
        child<QRadioButton>(screen, "optStudent")->setChecked(true);
        const ExemptionReportCriteria c = screen.criteriaNow();
        QCOMPARE(c.key, 3);
        QCOMPARE(feesExemptionQuery(c).title,
                 QStringLiteral("FEES EXEMPTION REPORT FOR ASHA VERMA-R-3-CLASS V"));
        test::screenShot(screen, "rptFeesExemption");
    }
};

QTEST_MAIN(TestVoucherScreens)
#include "tst_voucherscreens.moc"
