#include "CollectionFixture.h"
#include "HeadsGridKeys.h"
#include "fees/collection/frmStudentFees.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Shots.h"
#include "platform/core/MessageService.h"
#include "platform/report/Report.h"
#include "security/RoleManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::fees;
using Fx = telvo::test::CollectionFixture;

namespace {

// The cashier's rights on the fee screen: add, delete and, unless told, edit.
void grantRights(const char* edit = "Y") {
    // Rights given through rows are asked, as in the program, through its rights check.
    security::installRightsCheck();
    Fx::run("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, STATUS) VALUES (1, 'CASHIER', 1, "
            "'Active')");
    db::SqlQuery::run(
        QStringLiteral(
            "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, "
            "SEARCH_STATUS, DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) SELECT 1, 1, SUB_MENU_ID, "
            "'Y', :e, 'Y', 'Y', 'Y', 'Y' FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME = 'FEES COLLECTION'"),
        {{QStringLiteral(":e"), QString::fromLatin1(edit)}});
}

template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QString amountOf(QWidget& f, qint64 ledgerId) {
    auto* g = child<QTableWidget>(f, "vsCertificates");
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text().toLongLong() == ledgerId)
            return g->item(r, 3)->text();
    return QStringLiteral("(none)");
}

void setAmount(QWidget& f, qint64 ledgerId, const QString& text) {
    auto* g = child<QTableWidget>(f, "vsCertificates");
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text().toLongLong() == ledgerId)
            g->item(r, 3)->setText(text);
}

void countNotes(QWidget& f, qint64 denominationId, int qty, const QString& numbers) {
    auto* g = child<QTableWidget>(f, "vsCurrency");
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0)->text().toLongLong() == denominationId) {
            g->item(r, 3)->setText(QString::number(qty));
            g->item(r, 4)->setText(numbers);
        }
}

// A new receipt for the first student, with the July dues proposed.
void startJulyReceipt(frmStudentFees& f) {
    f.clickAdd();
    child<QComboBox>(f, "cboRegNo")->setEditText(QStringLiteral("ash"));
    f.searchStudent();
    QCOMPARE(child<QListWidget>(f, "lstSearchName")->count(), 1);
    f.pickStudent();
    child<QDateEdit>(f, "dtpMonth")->setDate(QDate(2024, 7, 1));
    child<QDateEdit>(f, "dtpAdmissionDate")->setDate(QDate(2024, 7, 10));
    f.fillInstallments();
}

} // namespace

class TestScreen : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { frmStudentFees::setPrintHook({}); }

    // The worked receipt on the screen: dues, save, the printed receipt,
    // loading it again and cancelling it.
    void receiptFromDuesToCancellation() {
        Fx fx;
        grantRights();
        ScriptedMessagesGuard msgs;
        QStringList printed;
        QByteArray pdf;
        frmStudentFees::setPrintHook([&](report::Report& r, QWidget*) {
            printed = r.document()->texts();
            pdf = r.toPdf();
        });
        frmStudentFees f;
        QVERIFY(!child<QPushButton>(f, "cmdedit")->isEnabled());
        QVERIFY(!child<QGroupBox>(f, "fraentry")->isEnabled());
        QVERIFY(child<QRadioButton>(f, "optCash")->isChecked());
        startJulyReceipt(f);
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("Father's Name : FATHER, Class : CLASS V, A")));
        QCOMPARE(child<QLineEdit>(f, "txtVoucher")->text(), QStringLiteral("1"));
        QCOMPARE((QStringList{amountOf(f, Fx::kHeadA), amountOf(f, Fx::kHeadB), amountOf(f, Fx::kHeadC)}),
                 (QStringList{"300", "100", "300"}));
        countNotes(f, 11, 1, QStringLiteral("AB 123456"));
        countNotes(f, 9, 2, QStringLiteral("CD 1, CD 2"));
        QCOMPARE(child<QLineEdit>(f, "txtTotalGrid")->text(), QStringLiteral("700"));
        QCOMPARE(child<QLineEdit>(f, "txtTotalCurrency")->text(), QStringLiteral("700"));
        f.clickAdd(); // Save
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
        QCOMPARE(child<QPushButton>(f, "cmdadd")->text(), QStringLiteral("&Add"));
        QVERIFY(pdf.startsWith("%PDF"));
        for (const char* t :
             {"ORG1", "ASHA VERMA", "TUITION FEE", "ADMISSION FEE", "DEVELOPMENT FEE", "300.00", "700.00"})
            QVERIFY2(printed.contains(QString::fromLatin1(t)), t);
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(DEBIT) - SUM(CREDIT) FROM TRANSECTION_MASTER")), 0);

        // Found again among the existing entries and loaded.
        child<QLineEdit>(f, "txtSearch")->setText(QStringLiteral("ASHA"));
        f.searchExisting();
        auto* students = child<QTableWidget>(f, "vsCombo");
        QCOMPARE(students->rowCount(), 1);
        students->setCurrentCell(0, 1);
        auto* receipts = child<QTableWidget>(f, "vsFeeVoucher");
        QCOMPARE(receipts->rowCount(), 1);
        receipts->setCurrentCell(0, 1);
        QVERIFY(child<QPushButton>(f, "cmddelete")->isEnabled());
        QCOMPARE(amountOf(f, Fx::kHeadB), QStringLiteral("100"));
        QCOMPARE(child<QLineEdit>(f, "txtTotalGrid")->text(), QStringLiteral("700"));

        f.clickDelete();
        QVERIFY(!child<QGroupBox>(f, "fraDelete")->isHidden());
        child<QComboBox>(f, "cboReason")->setCurrentIndex(0); // the blank reason
        f.deleteOk();
        QVERIFY(msgs->sawText(QStringLiteral("Reason Not Cleared. Select Proper Reason!!!")));
        child<QComboBox>(f, "cboReason")->setCurrentIndex(1);
        msgs->answers = {MessageService::Answer::No};
        f.deleteOk();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES WHERE VNO_STATUS = 'Active'")),
                 1);
        f.clickDelete();
        msgs->answers = {MessageService::Answer::Yes};
        f.deleteOk();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        QCOMPARE(Fx::julyDues(), (QList<qint64>{300, 100, 300}));
        QVERIFY(!child<QPushButton>(f, "cmddelete")->isEnabled());
        // The chosen student's documents are listed afresh after the cancellation ...
        QCOMPARE(receipts->rowCount(), 0);

        // ... and after a save; the student found is picked by a double-click as by Enter.
        f.clickAdd();
        child<QComboBox>(f, "cboRegNo")->setEditText(QStringLiteral("ash"));
        f.searchStudent();
        auto* found = child<QListWidget>(f, "lstSearchName");
        emit found->doubleClicked(found->model()->index(0, 0));
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("Father's Name : FATHER")));
        child<QDateEdit>(f, "dtpMonth")->setDate(QDate(2024, 7, 1));
        child<QDateEdit>(f, "dtpAdmissionDate")->setDate(QDate(2024, 7, 10));
        f.fillInstallments();
        countNotes(f, 11, 1, QStringLiteral("AB 123456"));
        countNotes(f, 9, 2, QStringLiteral("CD 1, CD 2"));
        f.clickAdd(); // Save
        QCOMPARE(receipts->rowCount(), 1);
    }

    // A failing print after the save leaves the screen idle: pressing the
    // button again starts a new receipt and never saves the same one twice.
    void printFailureNeverSavesTwice() {
        Fx fx;
        grantRights();
        ScriptedMessagesGuard msgs;
        frmStudentFees::setPrintHook([](report::Report&, QWidget*) {
            throw report::ReportError(QStringLiteral("The printer is out of paper"));
        });
        frmStudentFees f;
        startJulyReceipt(f);
        countNotes(f, 11, 1, QStringLiteral("AB 1"));
        f.clickAdd();
        QVERIFY(msgs->sawText(QStringLiteral("The printer is out of paper")));
        f.clickAdd();
        f.clickAdd();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 1);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 4);
    }

    void refusalsOnTheScreen_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative")
            << "-50"
            << "A fee amount cannot be negative. Please correct the amount of every fee "
               "head below 0.";
        QTest::newRow("not an amount") << "12abc"
                                       << "The amount of ADMISSION FEE is not a valid amount.";
        QTest::newRow("three decimals") << "1.005"
                                        << "The amount of ADMISSION FEE is not a valid amount.";
    }
    void refusalsOnTheScreen() {
        QFETCH(QString, amount);
        QFETCH(QString, message);
        Fx fx;
        grantRights();
        ScriptedMessagesGuard msgs;
        frmStudentFees f;
        startJulyReceipt(f);
        setAmount(f, Fx::kHeadB, amount);
        // Paid by cheque: a refused save keeps the bank the clerk chose.
        child<QRadioButton>(f, "optBank")->setChecked(true);
        child<QComboBox>(f, "cboBank")->setCurrentIndex(0);
        f.clickAdd();
        QVERIFY(msgs->sawText(message));
        QCOMPARE(child<QPushButton>(f, "cmdadd")->text(), QStringLiteral("&Save"));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 0);
        QCOMPARE(child<QComboBox>(f, "cboBank")->currentIndex(), 0);
        // The same through the bank frame's Ok.
        f.bankOk();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 0);
        QCOMPARE(child<QComboBox>(f, "cboBank")->currentIndex(), 0);
    }

    // A cheque asks for its bank; the bank chosen becomes the counter ledger.
    void chequeAsksForBank() {
        Fx fx;
        grantRights();
        ScriptedMessagesGuard msgs;
        frmStudentFees::setPrintHook([](report::Report&, QWidget*) {});
        frmStudentFees f;
        startJulyReceipt(f);
        child<QRadioButton>(f, "optBank")->setChecked(true);
        child<QCheckBox>(f, "chkClear")->setChecked(true);
        auto* bank = child<QComboBox>(f, "cboBank");
        bank->setCurrentIndex(-1);
        f.clickAdd();
        QVERIFY(!child<QGroupBox>(f, "fraBank")->isHidden());
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 0);
        f.bankOk(); // nothing chosen: nothing happens
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 0);
        bank->setCurrentIndex(0);
        f.bankOk();
        QCOMPARE(Fx::count(QStringLiteral(
                     "SELECT CREDIT FROM TRANSECTION_MASTER WHERE LEDGER_ID = 2 AND BANK_CASH = 'BANK'")),
                 70000);
        // The chosen bank holds for the screen's later cheques: the next one asks no bank.
        startJulyReceipt(f);
        setAmount(f, Fx::kHeadB, QStringLiteral("150"));
        child<QRadioButton>(f, "optBank")->setChecked(true);
        child<QCheckBox>(f, "chkClear")->setChecked(true);
        f.clickAdd();
        QVERIFY(child<QGroupBox>(f, "fraBank")->isHidden());
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 2);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE LEDGER_ID = 2 AND "
                                          "BANK_CASH = 'BANK' AND CREDIT > 0")),
                 2);
    }

    // Editing needs the edit right; the number box cannot be changed.
    void editNeedsTheEditRight() {
        Fx fx;
        grantRights("N");
        ScriptedMessagesGuard msgs;
        frmStudentFees::setPrintHook([](report::Report&, QWidget*) {});
        frmStudentFees f;
        startJulyReceipt(f);
        f.clickAdd();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 1);
        child<QLineEdit>(f, "txtSearch")->setText(QStringLiteral("ASHA"));
        f.searchExisting();
        child<QTableWidget>(f, "vsCombo")->setCurrentCell(0, 1);
        child<QTableWidget>(f, "vsFeeVoucher")->setCurrentCell(0, 1);
        f.clickEdit();
        QVERIFY(!f.newReceiptMode());
        QVERIFY(child<QLineEdit>(f, "txtVoucher")->isReadOnly());
        setAmount(f, Fx::kHeadA, QStringLiteral("250"));
        f.clickAdd();
        QVERIFY(msgs->sawText(QStringLiteral("You don't have priviledge to EDIT in FEES COLLECTION")));
        QCOMPARE(Fx::count(QStringLiteral("SELECT FEES_TOTAL FROM STUDENT_FEES")), 70000);
    }

    // The keys of the receipt's heads grid, as on the refund and exemption
    // screens: an amount cell takes only the keys of an amount (no letter, no
    // thousands comma), Enter walks down the rows in the same column and
    // leaves the grid past the last one; the receipt stores what was typed.
    void headsGridKeys() {
        Fx fx;
        grantRights();
        ScriptedMessagesGuard msgs;
        frmStudentFees::setPrintHook([](report::Report&, QWidget*) {});
        frmStudentFees f;
        QVERIFY(test::activate(&f));
        startJulyReceipt(f);
        auto* grid = child<QTableWidget>(f, "vsCertificates");
        QVERIFY(grid->rowCount() >= 3);
        QCOMPARE(test::typeHeadAmount(grid, 0, QStringLiteral("5z")), QStringLiteral("5"));
        QCOMPARE(test::typeHeadAmount(grid, 1, QStringLiteral("1,2m0")), QStringLiteral("120"));
        test::enterWalksTheHeads(grid);
        if (QTest::currentTestFailed())
            return;
        test::screenShot(f, "frmStudentFees-heads-keys");

        const qint64 first = grid->item(0, 0)->text().toLongLong(),
                     second = grid->item(1, 0)->text().toLongLong();
        f.clickAdd();
        auto collected = [](qint64 ledger) {
            return Fx::count(
                QStringLiteral("SELECT FEES_COLLECTED FROM STUDENT_FEES_DTL WHERE LEDGER_ID = %1")
                    .arg(ledger));
        };
        QCOMPARE(collected(first), 500);
        QCOMPARE(collected(second), 12000);
    }

    // An amount typed into a head's cell and saved with Alt+S while its edit
    // box is still open: the receipt stores the amount typed, and its total
    // and postings follow the lines.
    void amountTypedThenAltS() {
        Fx fx;
        grantRights();
        ScriptedMessagesGuard msgs;
        frmStudentFees::setPrintHook([](report::Report&, QWidget*) {});
        frmStudentFees f;
        QVERIFY(test::activate(&f));
        startJulyReceipt(f);
        auto* heads = child<QTableWidget>(f, "vsCertificates");
        int row = -1;
        for (int r = 0; r < heads->rowCount(); ++r)
            if (heads->item(r, 0)->text().toLongLong() == Fx::kHeadA)
                row = r;
        QVERIFY(test::typeIntoCell(heads, row, 3, QStringLiteral("250")));
        test::pressAltS();
        QCOMPARE(Fx::count(QStringLiteral("SELECT FEES_COLLECTED FROM STUDENT_FEES_DTL WHERE LEDGER_ID = 4")),
                 25000);
        QCOMPARE(Fx::count(QStringLiteral("SELECT FEES_TOTAL FROM STUDENT_FEES")), 65000);
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(DEBIT) FROM TRANSECTION_MASTER")), 65000);
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(CREDIT) FROM TRANSECTION_MASTER")), 65000);
    }

    // A receipt date typed as "31-02-2026" is no date: Save, by a click, by
    // Alt+S or called as the toolbar calls it, gets one message, the true one
    // ("31-02-2026 is not a date."), never "Date Beyond Financial Year.", and
    // nothing is saved.
    void impossibleDateOneMessage_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("Save clicked") << QStringLiteral("click");
        QTest::newRow("Alt+S") << QStringLiteral("Alt+S");
        QTest::newRow("Save called") << QStringLiteral("call");
    }
    void impossibleDateOneMessage() {
        QFETCH(QString, way);
        Fx fx;
        grantRights();
        ScriptedMessagesGuard msgs;
        frmStudentFees::setPrintHook([](report::Report&, QWidget*) {});
        frmStudentFees f;
        QVERIFY(test::activate(&f));
        startJulyReceipt(f);
        auto* date = child<QDateEdit>(f, "dtpAdmissionDate");
        date->setFocus(Qt::TabFocusReason);
        date->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(date->findChild<QLineEdit*>(), QStringLiteral("31-02-2026"));
        msgs->shown.clear();
        if (way == QLatin1String("click"))
            QTest::mouseClick(child<QPushButton>(f, "cmdadd"), Qt::LeftButton);
        else if (way == QLatin1String("Alt+S"))
            test::pressAltS();
        else
            f.clickAdd();
        QTest::qWait(50);
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->shown.front().text, QStringLiteral("31-02-2026 is not a date."));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")), 0);
        QCOMPARE(child<QPushButton>(f, "cmdadd")->text(), QStringLiteral("&Save"));
    }
};

QTEST_MAIN(TestScreen)
#include "tst_screen.moc"
