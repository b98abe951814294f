/*
 * Checks that documents come through the screens unharmed, in two ways. The data-driven tests
 * store documents in a fresh database, snapshot the tables, load one document on its own screen,
 * press Edit and Save, and compare a second snapshot with the first. The tests ending in AltS
 * instead type a value and save by keyboard while its box is still open, then read the stored
 * figures by SQL. Stock quantities and rates are stored in ten-thousandths and money in paise, so
 * 5 is 50000 and 65.00 is 6500. Helpers report failures through QtTest macros that leave just the
 * helper, so the tests ask currentTestFailed before going on.
 */
#include "accounts/VoucherKind.h"
#include "accounts/VoucherPrint.h"
#include "accounts/VoucherWriter.h"
#include "accounts/frmVoucher.h"
#include "feecollection/VoucherFixture.h"
#include "fees/collection/FeeVoucher.h"
#include "fees/collection/frmStudentFees.h"
#include "fees/collection/frmStudentFeesRefund.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Snapshot.h"
#include "fixtures/TestDb.h"
#include "inventory/IssueSlipScreen.h"
#include "inventory/IssueSlips.h"
#include "inventory/NetRule.h"
#include "inventory/PurchaseEntries.h"
#include "inventory/PurchaseOrders.h"
#include "inventory/StockDocuments.h"
#include "inventory/StockReturnScreen.h"
#include "inventory/StockReturns.h"
#include "inventory/frmPurchaseEntry.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QSqlRecord>
#include <QtTest>
#include <functional>
#include <memory>

using namespace telvo;
using namespace telvo::inventory;
using accounts::VoucherKind;

// Every stored document survives load, Edit and Save untouched: each column of
// each row of every document table, the stock they move and their postings
// stay as they were. The only values a save may take anew are the keys of the
// lines and postings it writes again (ids no one reads). The fixtures use
// fractional quantities and units, an item bought in boxes and issued in
// pieces, and documents stored without a date.

namespace {

// Turns text into ten-thousandths, "2.5" into 25000, so fixtures avoid binary fractions. The text
// must be a valid number, since the result is used without a check.
TenThousandths qty(const char* text) {
    return *TenThousandths::parse(QLatin1String(text));
}
void run(const QString& sql, const QVariantMap& binds = {}) {
    db::SqlQuery::run(sql, binds);
}

// The tables the documents write, with the line and posting keys a save takes anew.
QList<test::SnapshotTable> tables() {
    // Each entry names a table and the columns left out of the comparison. Headers leave out none,
    // so a save that gave a document a new key would show; a detail table leaves out its line key,
    // as lines are written again.
    return {{QStringLiteral("ORDER_MASTER"), QStringList()},
            {QStringLiteral("ORDER_DETAIL"), QStringList{series::orders().lineKey}},
            {QStringLiteral("STN_MASTER"), QStringList()},
            {QStringLiteral("STN_DETAIL"), QStringList{series::purchases().lineKey}},
            {QStringLiteral("GATE_PASS"), QStringList()},
            {QStringLiteral("GATE_PASS_DETAIL"), QStringList{series::staffIssues().lineKey}},
            {QStringLiteral("GATE_PASS_O"), QStringList()},
            {QStringLiteral("GATE_PASS_O_DETAIL"), QStringList{series::otherIssues().lineKey}},
            {QStringLiteral("GATE_PASS_S"), QStringList()},
            {QStringLiteral("GATE_PASS_DETAIL_S"), QStringList{series::studentIssues().lineKey}},
            {QStringLiteral("RETURN"), QStringList()},
            {QStringLiteral("RETURN_DETAIL"), QStringList{series::staffReturns().lineKey}},
            {QStringLiteral("VRETURN"), QStringList()},
            {QStringLiteral("VRETURN_DETAIL"), QStringList{series::supplierReturns().lineKey}},
            {QStringLiteral("BREAKAGE_MASTER"), QStringList()},
            {QStringLiteral("BREAKAGE_DETAIL"), QStringList{series::breakages().lineKey}},
            {QStringLiteral("ITEM_MASTER"), QStringList()},
            {QStringLiteral("STUDENT_FEES"), QStringList()},
            {QStringLiteral("STUDENT_FEES_DTL"), QStringList{QStringLiteral("FEES_DTL_ID")}},
            {QStringLiteral("FEES_CURRENCY"), QStringList{QStringLiteral("CURRENCY_ID")}},
            {QStringLiteral("STUDENT_FEES_REFUND"), QStringList()},
            {QStringLiteral("STUDENT_FEES_REFUND_DTL"), QStringList{QStringLiteral("REFUND_DTL_ID")}},
            {QStringLiteral("STUDENT_FEES_EXEMPT"), QStringList()},
            {QStringLiteral("STUDENT_FEES_EXEMPT_DTL"), QStringList{QStringLiteral("EXEMPT_DTL_ID")}},
            // A posting's MONTH is its month and its TRANS_ID.
            {QStringLiteral("TRANSECTION_MASTER"), {QStringLiteral("TRANS_ID"), QStringLiteral("MONTH")}},
            {QStringLiteral("ALL_TRANS"), QStringList()}};
}

// Covers all rows of these tables, not just those of the document being saved, so a change to a
// neighbouring document or to an item's stock shows as well.
QStringList snapshot() {
    return test::snapshot(tables());
}

// Units PC (1) and BX (2); PEN (1) in pieces; INK (2) bought in boxes of 12
// and issued in pieces; supplier PAPER MART (57); RAJ (21) of the staff; a
// student's enrolment (11); expense heads 40 and 41, ledger 12 a bank.
void seed() {
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().firmName = QStringLiteral("CITY SCHOOL");
    session().currentUserId = QStringLiteral("7");
    // An update, as firm 1 comes with the test database; the same holds for ledger 12 further
    // down.
    run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'SCH' WHERE UNIVERSITY_ID = 1"));
    run(QStringLiteral("INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (1, 'PC', 'PCS'), "
                       "(2, 'BX', 'BOX')"));
    run(QStringLiteral("INSERT INTO STOCKGROUPMASTER (ST_GR_ID, NAME) VALUES (1, 'STATIONERY')"));
    run(QStringLiteral("INSERT INTO TAG_MASTER (TAG_ID, TAG_NAME) VALUES (1, 'OFFICE')"));
    // Figures are in ten-thousandths: INK has a MEASUREMENT of 12 pieces to the box, a rate of
    // 12.5 and VAT of 4 per cent. PEN has a MEASUREMENT of 1, so its two quantities agree.
    run(QStringLiteral(
        "INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_CODE, ITEM_CODE_TXT, ITEM_NAME, ST_GR_ID, TAG_ID, UNIT_ID, "
        "ISSUE_UNIT_ID, MEASUREMENT, ITEM_RT, VAT_PER) VALUES (1, 10000, '1', 'PEN', 1, 1, 1, 1, 10000, "
        "20000, 0), (2, 20000, '2', 'INK', 1, 1, 2, 1, 120000, 125000, 40000)"));
    run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (57, 22, "
                       "'PAPER MART'), (40, 18, 'OFFICE EXPENSES'), (41, 18, 'POSTAGE')"));
    // Group 1 is what makes ledger 12 a bank, which the payment and receipt vouchers need for
    // their other side.
    run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 1 WHERE LEDGER_ID = 12"));
    // The supplier carries the same number as its ledger, 57, so both rows are needed for one
    // supplier.
    run(QStringLiteral("INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (57, 57, "
                       "'PAPER MART')"));
    run(QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'CLERK')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES "
                       "(1, 'OFFICE', 'OFFICE')"));
    run(QStringLiteral(
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE) VALUES (1, 'PERMANENT')"));
    run(QStringLiteral("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (101, 'Staff')"));
    run(QStringLiteral("INSERT INTO EMPLOYEE_MASTER (SNO, UNIVERSITY_ID, EMP_ID, ALL_TRANSECTION, DESIG_ID, "
                       "EMP_GROUP_ID, RECR_ID, LEDGER_ID, CITY_ID, NAME, STATUS) VALUES (21, 1, 501, 101, 1, "
                       "1, 1, 9, 1, 'RAJ', 'Yes')"));
    run(QStringLiteral(
        "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, UNIVERSITY_ID) VALUES (1, 'CLASS I', 1)"));
    run(QStringLiteral(
        "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME) VALUES (1, 1, 'A')"));
    run(QStringLiteral(
        "INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME, F_NAME, COURSE_ID, SEMESTER_ID) "
        "VALUES (1, 'ASHA', 'RAM', 1, 1)"));
    run(QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID, "
                       "STUDENT_STATUS) VALUES (11, 1, 1, 1, 'NEW')"));
}

// The texts are all of one type, so a swapped pair compiles unnoticed: quantity and free are in
// the unit bought, issue and issueFree in the unit issued.
PurchaseLine purchaseLine(qint64 item, const char* q, const char* free, const char* issue,
                          const char* issueFree, const char* rate, const char* vat) {
    PurchaseLine l;
    l.itemId = item;
    l.quantity = qty(q);
    l.free = qty(free);
    l.issue = qty(issue);
    l.issueFree = qty(issueFree);
    l.rate = qty(rate);
    l.vatPer = qty(vat);
    return l;
}

// units is how much of a unit one piece counts, separate from the quantity; the unit itself is PC
// for both items.
IssueLine issueLine(qint64 item, const char* units, const char* q, const char* free, const char* rate,
                    const char* vat) {
    IssueLine l;
    l.itemId = item;
    l.unit = QStringLiteral("PC");
    l.units = qty(units);
    l.quantity = qty(q);
    l.free = qty(free);
    l.rate = qty(rate);
    l.vatPer = qty(vat);
    return l;
}

// The store's documents, each kind once: a direct purchase without a received date (2.5
// boxes of ink, 30 pieces for issue, and pens with one free), a goods receipt
// of an order, the three issue slips (a line of half units, X 1, as an
// earlier version stored it: 4 at 10 is NET 2, AMT 20; the staff slip without
// a date), the three returns (the breakage
// without a date) and the five vouchers. Keys by document name.
QMap<QString, qint64> storeDocuments() {
    QMap<QString, qint64> keys;
    PurchaseEntry p;
    p.vendorId = 57;
    p.vendorName = QStringLiteral("PAPER MART");
    p.invoiceNo = QStringLiteral("INV-9");
    p.remark = QStringLiteral("NOT RECEIVED ON A DATE");
    p.invoiceDate = QDate(2026, 4, 2); // its postings' date
    // 2.5 boxes of 12 give the 30 pieces for issue. The ink comes to 31.25, or 32.50 with VAT, and
    // the pens to 20, so the bill's total is 52.50.
    p.lines << purchaseLine(2, "2.5", "0", "30", "0", "12.5", "4")
            << purchaseLine(1, "10", "1", "10", "1", "2", "0");
    for (const PurchaseLine& l : p.lines)
        p.bill.total += l.amountWithVat();
    p.bill.discount = Money::fromPaise(150);
    p.bill.freight = Money::fromPaise(2025);
    // The plain sum would be 52.50 less 1.50 plus 20.25, or 71.25. A save that worked the net out
    // again instead of keeping the typed one would change this row.
    p.net = Money::fromPaise(5555); // typed over
    // No key is passed, so a new document is made; the key it returns is what the screen is later
    // asked to load.
    keys[QStringLiteral("direct purchase")] = PurchaseEntries().save(std::nullopt, 1, p).key;

    PurchaseOrder o;
    o.vendorId = 57;
    o.requestDate = QDate(2026, 4, 1);
    o.lines << OrderLine{1, qty("5"), qty("2"), {}, {}, {}};
    const SavedDocument order = PurchaseOrders().save(std::nullopt, 1, o);
    PurchaseEntry g;
    g.vendorId = 57;
    g.vendorName = QStringLiteral("PAPER MART");
    g.invoiceNo = QStringLiteral("INV-10");
    g.invoiceDate = QDate(2026, 4, 5);
    g.receivedDate = QDate(2026, 4, 6);
    g.orderId = order.key;
    PurchaseLine gl = purchaseLine(1, "5", "0", "5", "0", "2", "0");
    // MIN is enough here because the order just saved has the one line in the table. The second
    // order below has to look its lines up by order and item.
    gl.orderLineId =
        db::SqlQuery::scalar(QStringLiteral("SELECT MIN(ORD_DETAIL_ID) FROM ORDER_DETAIL")).toLongLong();
    g.lines << gl;
    g.bill.total = gl.amountWithVat();
    // Worked out by the rule this time, so both cases are stored: a net that follows the bill and
    // one that does not.
    g.net = NetRule::net(g.bill);
    keys[QStringLiteral("goods receipt")] = PurchaseEntries().save(std::nullopt, 1, g).key;

    // A goods receipt of an order of two lines of which one was taken: its
    // bill counted both (GLUE 5 at 25 and INK 12 at 10, 245), its lines hold
    // the one taken (125). GLUE is on no other document, so that the rate its
    // save writes back to the item is its own.
    run(QStringLiteral(
        "INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_CODE, ITEM_CODE_TXT, ITEM_NAME, ST_GR_ID, TAG_ID, UNIT_ID, "
        "ISSUE_UNIT_ID, MEASUREMENT, ITEM_RT, VAT_PER) VALUES (3, 30000, '3', 'GLUE', 1, 1, 1, 1, 10000, 0, "
        "0)"));
    PurchaseOrder o2;
    o2.vendorId = 57;
    o2.requestDate = QDate(2026, 4, 3);
    o2.lines << OrderLine{3, qty("5"), qty("25"), {}, {}, {}}
             << OrderLine{2, qty("12"), qty("10"), {}, {}, {}};
    const SavedDocument order2 = PurchaseOrders().save(std::nullopt, 1, o2);
    // A copy, for the supplier and dates; the invoice number, order, lines, bill and net are all
    // replaced below, and anything left would come from the first receipt.
    PurchaseEntry h = g;
    h.invoiceNo = QStringLiteral("INV-11");
    h.orderId = order2.key;
    h.lines.clear();
    h.bill = {};
    for (const auto& [item, q, rate, taken] :
         {std::tuple{3, "5", "25", true}, std::tuple{2, "12", "10", false}}) {
        PurchaseLine l = purchaseLine(item, q, "0", q, "0", rate, "0");
        l.orderLineId = db::SqlQuery::scalar(
                            QStringLiteral("SELECT ORD_DETAIL_ID FROM ORDER_DETAIL WHERE ORD_ID = :o AND "
                                           "ITEM_ID = :i"),
                            {{QStringLiteral(":o"), order2.key}, {QStringLiteral(":i"), item}})
                            .toLongLong();
        l.taken = taken;
        h.lines << l;
        // Added whether the line is taken or not. That is what makes the stored total differ from
        // the sum of the stored lines, and a save must not bring the two together.
        h.bill.total += l.amountWithVat();
    }
    // Comes after the loop, since the net is worked out from the finished total.
    h.net = NetRule::net(h.bill);
    keys[QStringLiteral("goods receipt, a line not taken")] = PurchaseEntries().save(std::nullopt, 1, h).key;

    // Fills the staff, other and student recipient at once, so one helper serves the three kinds
    // and the kind alone tells them apart.
    auto slip = [](SlipKind kind, const QDate& date) {
        IssueSlip s;
        s.kind = kind;
        s.date = date;
        s.employeeSno = 21;
        s.issueTo = QStringLiteral("MOHAN");
        s.phone = QStringLiteral("98290");
        s.semId = 11;
        s.requestedBy = QStringLiteral("HEAD");
        s.remark = QStringLiteral("FOR EXAMS");
        s.lines << issueLine(1, "0.5", "4", "0", "10", "0") << issueLine(2, "0", "3", "1", "1.25", "5");
        s.lines[0].remaining = qty("9");
        // Set before the total is taken. Half units of 4 at 10 are kept as NET 2 and 20.00, while
        // a line entered on the screen today gives NET 4 and 40.00, as issueSlipCellSavedWithAltS
        // shows; the save must keep the old figures.
        s.lines[0].stored = IssueLine::Stored{qty("2"), Money::fromPaise(2000), Money::fromPaise(2000)};
        s.bill.total = IssueSlips::total(s.lines);
        s.bill.vatPer = qty("2.5");
        s.net = NetRule::net(s.bill);
        return IssueSlips().save(std::nullopt, 1, s).key;
    };
    keys[QStringLiteral("staff issue slip")] = slip(SlipKind::Staff, QDate());
    keys[QStringLiteral("other issue slip")] = slip(SlipKind::Others, QDate(2026, 4, 8));
    keys[QStringLiteral("student issue slip")] = slip(SlipKind::Student, QDate(2026, 4, 9));

    // Gives both an employee and a supplier for the same reason as the slips; item and quantity
    // vary so that the returns do not all move the same stock.
    auto giveBack = [](ReturnKind kind, const QDate& date, qint64 item, const char* q) {
        StockReturn r;
        r.kind = kind;
        r.date = date;
        r.employeeSno = 21;
        r.vendorId = 57;
        r.remark = QStringLiteral("UNUSED");
        ReturnLine l;
        l.itemId = item;
        l.unit = QStringLiteral("PC");
        l.quantity = qty(q);
        l.rate = qty("1.25");
        l.figure = qty("3.5");
        r.lines << l;
        return StockReturns().save(std::nullopt, 1, r).key;
    };
    keys[QStringLiteral("return from staff")] = giveBack(ReturnKind::FromStaff, QDate(2026, 4, 10), 1, "1");
    keys[QStringLiteral("return to supplier")] = giveBack(ReturnKind::ToSupplier, QDate(2026, 4, 11), 2, "2");
    keys[QStringLiteral("breakage")] = giveBack(ReturnKind::Breakage, QDate(), 1, "0.5");

    // A counter ledger of 0 means none is named. The payment and receipt kinds are given bank 12
    // for their other side; the rest are called without one.
    auto voucher = [](const VoucherKind& kind, int counter, QVector<accounts::VoucherLine> lines) {
        accounts::VoucherDraft d;
        d.date = QDate(2026, 4, 12);
        d.counterLedgerId = counter;
        d.party = QStringLiteral("SHARMA TRADERS");
        d.cheque = QStringLiteral("000123");
        d.narration = QStringLiteral("April bills");
        d.sanctionedBy = QStringLiteral("PRINCIPAL");
        d.lines = std::move(lines);
        return accounts::VoucherWriter(kind).save(d).holder;
    };
    // 150.50 and 20.05, together 170.55; uneven paise would show a rounding on the way through the
    // screen.
    const Money a = Money::fromPaise(15050), b = Money::fromPaise(2005);
    // These names are also the document column of the test's data rows, which look the key up
    // here, so both places must change together.
    keys[QStringLiteral("payment voucher")] = voucher(VoucherKind::payment(), 12, {{40, {}, a}, {41, {}, b}});
    keys[QStringLiteral("cash payment voucher")] = voucher(VoucherKind::cashPayment(), 0, {{40, {}, a}});
    keys[QStringLiteral("receipt voucher")] = voucher(VoucherKind::receipt(), 12, {{40, a, {}}, {41, b, {}}});
    // Journal and contra lines carry both sides themselves and must balance: 150.50 and 20.05
    // against 170.55 here, 150.50 against 150.50 in the contra.
    keys[QStringLiteral("journal voucher")] =
        voucher(VoucherKind::journal(), 0, {{40, a, {}}, {41, b, {}}, {3, {}, a + b}});
    keys[QStringLiteral("contra voucher")] = voucher(VoucherKind::contra(), 0, {{2, a, {}}, {1, {}, a}});
    return keys;
}

// Load on the document's own screen, Edit, Save without touching anything.
template <class Screen> void resaveStock(qint64 key) {
    // A new screen for each document, so nothing left over from an earlier load can hide a field
    // that is not read back.
    Screen s;
    QVERIFY(s.chooseDocument(key));
    // For a look by eye: the document as loaded (TELVO_SHOTS names a folder).
    if (const QString dir = qEnvironmentVariable("TELVO_SHOTS"); !dir.isEmpty())
        s.grab().save(dir + QLatin1Char('/') + s.objectName() + QStringLiteral("-loaded.png"));
    s.clickEdit();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Editing);
    // The Add button does the saving while a document is being edited. Back in Browse means the
    // save was accepted; a refusal would leave the mode at Editing.
    s.clickAdd();
    QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
}
// The voucher form answers each step with a bool, so a refused load or save is caught at once. The
// holder is the key that VoucherWriter gave back.
void resaveVoucher(const VoucherKind& kind, qint64 holder) {
    accounts::frmVoucher s(kind);
    QVERIFY(s.showVoucher(holder));
    s.onEdit();
    QVERIFY(s.onSave());
}

using Resave = std::function<void(qint64)>;

// The fee documents of the collection fixture's school: a receipt taken on
// its screen (the July dues, two notes counted), a refund and an exemption.
void grantFeeRights() {
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, STATUS) VALUES "
                       "(1, 'CASHIER', 1, 'Active')"));
    // One row for each of the three menus, picked by name, with the menu's key doubling as ROLE_ID
    // so the rows get different keys.
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, SEARCH_STATUS, "
        "DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) SELECT SUB_MENU_ID, 1, SUB_MENU_ID, 'Y', 'Y', 'Y', 'Y', "
        "'Y', 'Y' FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME IN ('FEES COLLECTION', 'FEES REFUND', "
        "'FEES EXEMPTION')"));
}
template <class T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}
void storeFeeDocuments() {
    using Fx = test::VoucherFixture;
    // Granted before the screen is made, so the rights are in the tables whenever it looks for
    // them.
    grantFeeRights();
    fees::frmStudentFees f;
    f.clickAdd();
    child<QComboBox>(f, "cboRegNo")->setEditText(QStringLiteral("ash"));
    f.searchStudent();
    f.pickStudent();
    // Month and receipt date are set before fillInstallments, so that the July dues are the ones
    // it fills in.
    child<QDateEdit>(f, "dtpMonth")->setDate(QDate(2024, 7, 1));
    child<QDateEdit>(f, "dtpAdmissionDate")->setDate(QDate(2024, 7, 10));
    f.fillInstallments();
    auto* notes = child<QTableWidget>(f, "vsCurrency");
    for (int r = 0; r < notes->rowCount(); ++r)
        if (notes->item(r, 0)->text().toLongLong() == 11) {
            notes->item(r, 3)->setText(QStringLiteral("1"));
            notes->item(r, 4)->setText(QStringLiteral("AB 123456"));
        }
    // The second click on the same button saves what the first one began; the count below proves
    // that it was stored and not refused.
    f.clickAdd();
    QCOMPARE(db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")).toInt(), 1);
    // The refund and exemption skip their screens and go straight through the writer, each under
    // its own policy. That leaves their screens to be tried by the resave alone.
    fees::FeeVoucherWriter(fees::refundPolicy()).saveNew(Fx::julyVoucher(10050, 2500));
    fees::FeeVoucherWriter(fees::exemptionPolicy()).saveNew(Fx::julyVoucher(5000, 0));
}
// Finds ASHA among the existing entries, loads her first document, Edit and Save.
template <class Screen> void resaveFee() {
    Screen f;
    child<QLineEdit>(f, "txtSearch")->setText(QStringLiteral("ASHA"));
    f.searchExisting();
    // Making the student's row current is what fills the list of documents, so the check that it
    // has a row must come after this.
    child<QTableWidget>(f, "vsCombo")->setCurrentCell(0, 1);
    auto* documents = child<QTableWidget>(f, "vsFeeVoucher");
    QVERIFY(documents->rowCount() >= 1);
    // The first document must be current before Edit, which works on the one chosen here.
    documents->setCurrentCell(0, 1);
    f.clickEdit();
    f.clickAdd();
    // Saved: a refusal would keep the screen entering.
    QCOMPARE(child<QPushButton>(f, "cmdadd")->text(), QStringLiteral("&Add"));
}

using test::expectSame;

QVariant value(const QString& sql) {
    return db::SqlQuery::scalar(sql);
}

} // namespace

// Lets QtTest carry the function type in a data column. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Resave)
using FeeResave = std::function<void()>;
// A second type, because a fee screen finds its document through the search and takes no key.
Q_DECLARE_METATYPE(FeeResave)

class TestRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Allows every action for the whole run, so a refusal in these tests cannot come from a
        // right refused by this hook.
        rights::install([](const QString&, int) { return true; });
        // An empty hook takes the place of showing the voucher, so a save does not wait on a
        // report window.
        accounts::setVoucherShowHook([](report::Report&, QWidget*) {});
    }
    void cleanupTestCase() {
        rights::uninstall();
        accounts::setVoucherShowHook({});
    }

    // QtTest pairs this with the test of the same name by its _data ending and runs that test once
    // for each row.
    void untouchedSaveChangesNothing_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<Resave>("resave");
        // The explicit Resave is needed: the column stores that exact type, and a bare function
        // would not be converted to it.
        QTest::newRow("direct purchase") << "direct purchase" << Resave(resaveStock<frmStockPurchase>);
        QTest::newRow("goods receipt") << "goods receipt" << Resave(resaveStock<frmStockTransfer>);
        QTest::newRow("goods receipt, a line not taken")
            << "goods receipt, a line not taken" << Resave(resaveStock<frmStockTransfer>);
        QTest::newRow("staff issue slip") << "staff issue slip" << Resave(resaveStock<frmGatePass>);
        QTest::newRow("other issue slip") << "other issue slip" << Resave(resaveStock<frmGatePassOther>);
        QTest::newRow("student issue slip")
            << "student issue slip" << Resave(resaveStock<frmGatePassStudent>);
        QTest::newRow("return from staff") << "return from staff" << Resave(resaveStock<frmItemReturn>);
        QTest::newRow("return to supplier") << "return to supplier" << Resave(resaveStock<frmReturnToVendor>);
        QTest::newRow("breakage") << "breakage" << Resave(resaveStock<frmBreakageExpiry>);
        // The kinds are told apart by address, which relies on each accessor giving the same
        // object at every call. The lambda copies the pointer, so it outlives the loop.
        for (const VoucherKind* k :
             {&VoucherKind::payment(), &VoucherKind::cashPayment(), &VoucherKind::receipt(),
              &VoucherKind::journal(), &VoucherKind::contra()}) {
            const QString name = k == &VoucherKind::payment()       ? QStringLiteral("payment voucher")
                                 : k == &VoucherKind::cashPayment() ? QStringLiteral("cash payment voucher")
                                 : k == &VoucherKind::receipt()     ? QStringLiteral("receipt voucher")
                                 : k == &VoucherKind::journal()     ? QStringLiteral("journal voucher")
                                                                    : QStringLiteral("contra voucher");
            QTest::newRow(qPrintable(name)) << name << Resave([k](qint64 h) { resaveVoucher(*k, h); });
        }
    }
    void untouchedSaveChangesNothing() {
        QFETCH(QString, document);
        QFETCH(Resave, resave);
        // A new database for each row, so one document's save cannot affect the next row's result.
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        seed();
        const QMap<QString, qint64> keys = storeDocuments();
        // Stops at a name missing from the map; value() would otherwise quietly give key 0.
        QVERIFY(keys.contains(document));
        // Taken after all the documents are stored, so the comparison sees nothing but what the
        // resave did.
        const QStringList before = snapshot();
        resave(keys.value(document));
        // A failed check in the helper returns from the helper alone; without this the comparison
        // would run on a document that was never saved.
        if (QTest::currentTestFailed())
            return;
        expectSame(before, snapshot());
    }

    void untouchedFeeDocumentSaveChangesNothing_data() {
        QTest::addColumn<FeeResave>("resave");
        QTest::newRow("fee receipt") << FeeResave(resaveFee<fees::frmStudentFees>);
        QTest::newRow("fee refund") << FeeResave(resaveFee<fees::frmStudentFeesRefund>);
        QTest::newRow("fee exemption") << FeeResave(resaveFee<fees::frmStudentFeesExempt>);
    }
    void untouchedFeeDocumentSaveChangesNothing() {
        QFETCH(FeeResave, resave);
        // Brings the school with its fees that the collection screens need, in place of seed().
        test::VoucherFixture fx;
        ScriptedMessagesGuard msgs;
        // Saving a receipt or refund may print, so the hooks are replaced by empty ones before the
        // first document is stored.
        fees::frmStudentFees::setPrintHook([](report::Report&, QWidget*) {});
        fees::frmStudentFeesRefund::setPrintHook([](report::Report&) {});
        storeFeeDocuments();
        if (QTest::currentTestFailed())
            return;
        const QStringList before = snapshot();
        value(QStringLiteral("SELECT MAX(TRANS_ID) FROM TRANSECTION_MASTER")).toLongLong();
        resave();
        // Put back before the failure check, so that a resave that fails does not leave them set
        // for the next row.
        fees::frmStudentFees::setPrintHook({});
        fees::frmStudentFeesRefund::setPrintHook({});
        if (QTest::currentTestFailed())
            return;
        expectSame(before, snapshot());
    }

    // A figure typed into a grid cell and saved with Alt+S while its edit box
    // is still open: what is stored is what was typed, and the totals and
    // postings follow the lines.
    void purchaseCellSavedWithAltS() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        seed();
        frmStockPurchase s;
        // The window must be active for the typed keys and Alt+S to reach it.
        QVERIFY(test::activate(&s));
        s.clickAdd();
        s.pickSupplier(57);
        s.findChild<QLineEdit*>(QStringLiteral("txtInvoiceNo"))->setText(QStringLiteral("B-9"));
        s.pickItem(1);
        // Quantity 10, one free, rate 12.5 and VAT 4. The quantity is then typed over, so any 10
        // found in the tables is a stale figure.
        s.setLineFields(QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("12.5"),
                        QStringLiteral("4"));
        QVERIFY(s.insertLine());
        QVERIFY(test::typeIntoCell(s.grid(), 0, 4, QStringLiteral("5")));
        test::pressAltS();
        QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
        // 5 x 12.5 with 4% VAT is 65.00; the pieces for issue follow the quantity.
        QCOMPARE(value(QStringLiteral("SELECT QUANTITY || '/' || ISSUE FROM STN_DETAIL")).toString(),
                 QStringLiteral("50000/50000"));
        QCOMPARE(value(QStringLiteral("SELECT BILL_TOTAL || '/' || BILL_NET FROM STN_MASTER")).toString(),
                 QStringLiteral("6500/6500"));
        // Both sides of the postings come to the same 65.00 as the bill; the free piece adds
        // nothing to it.
        QCOMPARE(value(QStringLiteral("SELECT SUM(DEBIT) || '/' || SUM(CREDIT) FROM TRANSECTION_MASTER"))
                     .toString(),
                 QStringLiteral("6500/6500"));
    }

    void issueSlipCellSavedWithAltS() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        seed();
        frmGatePass s;
        QVERIFY(test::activate(&s));
        s.clickAdd();
        QVERIFY(s.pickRecipient(21));
        s.pickItem(1);
        // Half units count one: 4 at 10 is NET 4 and AMT 40; typed over to 6 it is NET 6 and AMT 60.
        s.setLineFields(QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("10"),
                        QStringLiteral("0"));
        QVERIFY(s.insertLine());
        // Named by the screen's own column constant, so the test keeps to the quantity if the
        // columns are moved.
        QVERIFY(test::typeIntoCell(s.grid(), 0, IssueSlipScreen::ColQty, QStringLiteral("6")));
        test::pressAltS();
        QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
        // Issued and net are 6 in ten-thousandths, the amount 60.00 in paise. The half unit must
        // not halve the net when the line is worked out again.
        QCOMPARE(
            value(QStringLiteral("SELECT ISSUED || '/' || NET_QTY || '/' || AMOUNT FROM GATE_PASS_DETAIL"))
                .toString(),
            QStringLiteral("60000/60000/6000"));
        QCOMPARE(value(QStringLiteral("SELECT GP_TOTAL || '/' || GP_NET FROM GATE_PASS")).toString(),
                 QStringLiteral("6000/6000"));
    }

    // A return's lines take no typing in the grid: Alt+S saves the lines as
    // shown, and the remark typed into its box without leaving it.
    void returnSavedWithAltS() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        seed();
        // Also stores a breakage with the remark UNUSED, which the query at the end has to leave
        // out.
        storeDocuments();
        frmBreakageExpiry s;
        QVERIFY(test::activate(&s));
        s.clickAdd();
        s.pickItem(2);
        s.findChild<QLineEdit*>(QStringLiteral("txtQty"))->setText(QStringLiteral("1.5"));
        // Queued before the insert so that a question from the screen gets No; the line must go in
        // all the same.
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(s.insertLine());
        // False, because the cell opens no box for typing. The 9 must not reach the line, which
        // keeps its 1.5.
        QVERIFY(!test::typeIntoCell(s.grid(), 0, StockReturnScreen::ColQty, QStringLiteral("9")));
        auto* remark = s.findChild<QLineEdit*>(QStringLiteral("txtRemark"));
        // Focus stays in the remark box until Alt+S, so the save cannot count on the box being
        // left first.
        remark->setFocus();
        QTest::keyClicks(remark, QStringLiteral("cracked"));
        test::pressAltS();
        QCOMPARE(s.mode(), StockDocumentFrame::Mode::Browse);
        // 15000 is the 1.5 first entered, and the remark typed in small letters is stored in
        // capitals.
        QCOMPARE(value(QStringLiteral("SELECT d.QTY || '/' || m.REMARK FROM BREAKAGE_DETAIL d JOIN "
                                      "BREAKAGE_MASTER m ON m.BREAK_ID = d.BREAK_ID WHERE m.REMARK <> "
                                      "'UNUSED'"))
                     .toString(),
                 QStringLiteral("15000/CRACKED"));
    }

    void voucherCellSavedWithAltS() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        seed();
        accounts::frmVoucher s(VoucherKind::payment());
        QVERIFY(test::activate(&s));
        QVERIFY(s.onAdd());
        s.chooseLedger(40);
        // Entered as 100 and then typed over in the grid, so 10000 in either posting would be the
        // old amount.
        s.findChild<QLineEdit*>(QStringLiteral("TxtCredit"))->setText(QStringLiteral("100"));
        QVERIFY(s.insertLine());
        ui::selectComboItem(s.findChild<QComboBox*>(QStringLiteral("cboBank")), 12);
        auto* grid = s.findChild<QTableWidget*>(QStringLiteral("vsFlexDetails"));
        QVERIFY(test::typeIntoCell(grid, 0, accounts::frmVoucher::ColCredit, QStringLiteral("150.50")));
        test::pressAltS();
        QVERIFY(!s.isEntering());
        // The database holds this one voucher, so the ledger alone picks out the row. The bank's
        // posting must carry the same 15050 paise on the other side, showing that it was worked
        // out after the typed figure was taken in.
        QCOMPARE(
            value(QStringLiteral("SELECT CREDIT FROM TRANSECTION_MASTER WHERE LEDGER_ID = 40")).toLongLong(),
            15050);
        QCOMPARE(
            value(QStringLiteral("SELECT DEBIT FROM TRANSECTION_MASTER WHERE LEDGER_ID = 12")).toLongLong(),
            15050);
    }
};

// Supplies main with a QApplication, which the screens need; the .moc include after it is required
// because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
