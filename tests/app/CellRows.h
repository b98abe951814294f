#pragma once
// The grids whose cells take a figure, each with the screen that holds it
// opened with an entry begun: the cell, what it refuses and what it takes, the
// save and what it stores, the scale of the column stored. Shared by the
// tables that type into them (tst_cellcommit, tst_cellfigures, tst_cellrefusals).
#include "accounts/VoucherPrint.h"
#include "accounts/frmVoucher.h"
#include "exams/ExamsFixture.h"
#include "exams/ResultRules.h"
#include "exams/frmStudentMarks.h"
#include "feecollection/CollectionFixture.h"
#include "feecollection/FeeDocumentEntry.h"
#include "feecollection/VoucherFixture.h"
#include "fees/collection/ReceiptWriter.h"
#include "fees/collection/frmStudentFees.h"
#include "fees/collection/frmStudentFeesRefund.h"
#include "fees/setup/frmFeeStructure.h"
#include "feesetup/SetupFixture.h"
#include "fixtures/Controls.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Snapshot.h"
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "hr/MusterFixture.h"
#include "hr/muster/frmMuster.h"
#include "hr/payroll/frmPayGeneration.h"
#include "inventory/InventoryFixture.h"
#include "inventory/IssueSlipScreen.h"
#include "inventory/StockReturnScreen.h"
#include "inventory/frmItemOpening.h"
#include "inventory/frmPurchaseEntry.h"
#include "inventory/frmStockPurchaseOrder.h"
#include "library/AccessionRegisterScreen.h"
#include "library/BookBankScreen.h"
#include "library/BookBillWriter.h"
#include "library/CirculationFixture.h"
#include "library/LibraryFixture.h"
#include "library/frmStaffLibReg.h"
#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/Db.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/ui/Combo.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/PickList.h"
#include "transport/frmVehicleSchedule.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTimeEdit>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace telvo;
namespace thr = telvo::hr;
namespace inv = telvo::inventory;

using test::child;

namespace cellrows {

QString stored(const QString& sql) {
    db::SqlQuery q(sql);
    q.exec();
    return q.next() && !q.value(0).isNull() ? q.value(0).toString() : QStringLiteral("(nothing stored)");
}

// Every row of every table of the database.
QStringList everyRow() {
    QList<test::SnapshotTable> tables;
    for (const QString& t : db::Db::main().handle().tables())
        tables << test::SnapshotTable{t, {}};
    return test::snapshot(tables);
}

// One grid: the screen that holds it, opened with an entry begun and all its
// save needs but the cell; the cell, what it refuses and what it takes; the
// save and what it stores.
constexpr int kSameAsColumn = -2;

struct GridRow {
    QString name;
    // The database of the row and what the screen needs of it (a fixture that owns it).
    std::function<std::shared_ptr<void>()> database;
    std::function<std::unique_ptr<QWidget>()> open;
    const char* grid;
    std::function<QPoint(QTableWidget*)> cell; // x: the column, y: the row
    QString refused;
    std::function<QString(const QString& refused)> refusal;
    QString taken;
    const char* saveButton;
    Qt::Key shortcut; // with Alt; Qt::Key_unknown: the button has none
    std::function<QString()> stored;
    QString storedTaken; // what stored() reads once the figure taken is saved
    // The answers to the questions the save of the figure taken asks.
    std::vector<MessageService::Answer> answers = {};
    // The decimals of the column stored() reads, in its units (paise: 2, the
    // stores' figures: 4, the muster's hours: 6); kFloating for a column of
    // floating-point numbers, which stored() reads as the number typed.
    int places = 2;
    // The decimals a typed figure is read at before it is stored, when fewer
    // than the column's (the muster reads hours to 3, so that a day, hours / 8,
    // stays whole millionths); kSameAsColumn otherwise.
    int readPlaces = kSameAsColumn;
    // The cell's keys keep letters (its text is read by the number it begins
    // with, so "x9" reads 0) rather than drop them ("x9" reads 9).
    bool lettersKept = false;
};

constexpr int kFloating = -1;

GridRow withPlaces(GridRow row, int places) {
    row.places = places;
    return row;
}

QString bound(const QString&) {
    return amountBoundMessage();
}

// ---- the fee documents ----

void grant(const char* module) {
    db::SqlQuery::run(QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, STATUS) "
                                     "VALUES (1, 'CASHIER', 1, 'Active')"));
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, "
                       "SEARCH_STATUS, DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) SELECT 1, 1, SUB_MENU_ID, "
                       "'Y', 'Y', 'Y', 'Y', 'Y', 'Y' FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME = :m"),
        {{QStringLiteral(":m"), QString::fromLatin1(module)}});
}

// The prints of the fee documents, counted: none may follow a refused save.
int g_printed = 0;

std::shared_ptr<void> receiptDatabase() {
    auto fx = std::make_shared<test::CollectionFixture>();
    grant("FEES COLLECTION");
    fees::frmStudentFees::setPrintHook([](report::Report&, QWidget*) { ++g_printed; });
    return std::shared_ptr<void>(fx.get(), [fx](void*) mutable {
        fees::frmStudentFees::setPrintHook({});
        fx.reset();
    });
}

template <class Fx> std::shared_ptr<void> voucherDatabase(const char* module) {
    auto fx = std::make_shared<Fx>();
    grant(module);
    fees::frmStudentFeesRefund::setPrintHook([](report::Report&) { ++g_printed; });
    return std::shared_ptr<void>(fx.get(), [fx](void*) mutable {
        fees::frmStudentFeesRefund::setPrintHook({});
        fx.reset();
    });
}

using test::beginFeeDocument;

template <class Screen> std::unique_ptr<QWidget> openFeeDocument() {
    auto f = std::make_unique<Screen>();
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    beginFeeDocument(*f);
    return f;
}

QPoint headCell(QTableWidget* heads) {
    for (int r = 0; r < heads->rowCount(); ++r)
        if (ui::gridText(heads, r, 0).toLongLong() == test::CollectionFixture::kHeadA)
            return {3, r};
    return {3, -1};
}

// The QTY cell of the 500-rupee notes, their numbers written beside it.
QPoint notesCell(QTableWidget* notes) {
    for (int r = 0; r < notes->rowCount(); ++r)
        if (ui::gridText(notes, r, 1).toDouble() == 500) {
            ui::setGridText(notes, r, 4, QStringLiteral("AB 1, AB 2"));
            return {3, r};
        }
    return {3, -1};
}

QString headStored(const char* table) {
    return stored(QStringLiteral("SELECT FEES_COLLECTED FROM %1 WHERE LEDGER_ID = %2")
                      .arg(QLatin1String(table))
                      .arg(test::CollectionFixture::kHeadA));
}

// ---- the staff screens and the stores (the HR office's database) ----

std::shared_ptr<void> officeDatabase(std::function<void()> seed = {}) {
    auto fx = std::make_shared<test::hr::HrFixture>();
    fx->start();
    if (seed)
        seed();
    return std::shared_ptr<void>(fx.get(), [fx](void*) mutable {
        fx->stop();
        fx.reset();
    });
}

void seedStores() {
    test::inventory::seedMasters();
    test::inventory::putSupplier(57, QStringLiteral("PAPER MART"));
    test::inventory::putItem(1, QStringLiteral("PEN"), 1);
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
}

// A bill of PAPER MART begun, PEN chosen and a line of 1 at 5 inserted.
std::unique_ptr<QWidget> openPurchase() {
    auto s = std::make_unique<inv::frmStockPurchase>();
    s->clickAdd();
    s->pickSupplier(57);
    child<QLineEdit>(s.get(), "txtInvoiceNo")->setText(QStringLiteral("B-1"));
    s->pickItem(1);
    s->setLineFields(QStringLiteral("1"), QString(), QStringLiteral("5"), QString());
    dynamic_cast<ScriptedMessages&>(messages()).answers = {MessageService::Answer::No}; // no more lines
    if (!s->insertLine())
        qFatal("the line of 1 at 5 was not inserted");
    return s;
}

// A staff slip to an employee begun with a line of PEN, 1 at 5.
std::unique_ptr<QWidget> openSlip() {
    const qint64 sno = thr::EmployeeStore().add(test::hr::sampleRecord(QStringLiteral("SHYAM"))).sno;
    auto s = std::make_unique<inv::frmGatePass>();
    s->clickAdd();
    if (!s->pickRecipient(sno))
        qFatal("the employee was not picked");
    s->pickItem(1);
    s->setLineFields(QStringLiteral("1"), QString(), QString(), QStringLiteral("5"), QString());
    dynamic_cast<ScriptedMessages&>(messages()).answers = {MessageService::Answer::No};
    if (!s->insertLine())
        qFatal("the line of 1 at 5 was not inserted");
    return s;
}

// The November muster of the stores department, its one employee present on the 1st.
std::unique_ptr<QWidget> openMuster() {
    auto w = std::make_unique<thr::frmMuster>();
    auto choose = [&w](const char* list, const QString& text) {
        auto* c = child<QComboBox>(w.get(), list);
        c->setCurrentIndex(c->findText(text));
    };
    choose("cboDepartment", QStringLiteral("Stores"));
    choose("cboMonths", QStringLiteral("November"));
    if (!w->loadMuster())
        qFatal("the muster did not load");
    w->commitCell(2, 3, QStringLiteral("P"));
    return w;
}

// The December sheet of the permanent staff, one unpaid employee on it.
std::unique_ptr<QWidget> openSheet() {
    thr::EmployeeRecord r = test::hr::sampleRecord(QStringLiteral("UNPAID"));
    r.basic = r.total = Money();
    r.minScale = r.midScale = r.maxScale = Money();
    thr::EmployeeStore().add(r);
    auto w = std::make_unique<thr::frmPayGeneration>();
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    child<QDateEdit>(w.get(), "dtpMonth")->setDate(QDate(2026, 12, 15));
    child<QLineEdit>(w.get(), "txtMaxDays")->setText(QStringLiteral("31"));
    auto* type = child<QComboBox>(w.get(), "cboRecruitment");
    type->setCurrentIndex(type->findText(QStringLiteral("PERMANENT")));
    if (!w->ok() || w->grid()->rowCount() != 1)
        qFatal("the sheet did not show its one row");
    return w;
}

// ---- the library ----

std::shared_ptr<void> staffMembersDatabase() {
    auto t = std::make_shared<test::TestDb>();
    test::circulation::seedSchool();
    test::circulation::seedStaff();
    test::circulation::addEmployee(1, QStringLiteral("RAJ"));
    return t;
}

// The register of the library's copies, one copy of ALGEBRA bought at 250 rupees.
std::shared_ptr<void> registerDatabase() {
    auto t = std::make_shared<test::TestDb>();
    session().institutionKind = QStringLiteral("SCHOOL");
    test::library::seedCatalogue();
    library::BookBill b = test::library::bill({test::library::line(1, QStringLiteral("algebra"), 1, 25000)});
    library::BookBillWriter(library::BillSeries::library(QStringLiteral("SCHOOL"))).save(b, 1);
    return t;
}

// ---- the fee structures ----

std::shared_ptr<void> structureDatabase() {
    auto t = std::make_shared<test::TestDb>();
    addClasses();
    session().currentFirmId = 1;
    session().financialYearText = QStringLiteral("2024-2025");
    session().institutionKind = QStringLiteral("SCHOOL");
    session().currentUserId = QStringLiteral("1");
    return t;
}

// The row of TUITION FEE (head 4) in a structure's grid.
int tuitionRow(QTableWidget* g) {
    for (int r = 0; r < g->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (ui::gridText(g, r, c).trimmed() == QLatin1String("TUITION FEE"))
                return r;
    return -1;
}

// The structure of a section begun.
template <class Screen> std::unique_ptr<QWidget> openStructure(int section) {
    auto s = std::make_unique<Screen>();
    if (!s->chooseClassRow(s->classRowOf(section)) || !s->onAdd())
        qFatal("no structure begun");
    return s;
}

// ---- the stores' opening stock ----

std::shared_ptr<void> openingDatabase() {
    auto t = std::make_shared<test::TestDb>();
    test::inventory::seedMasters();
    test::inventory::putItem(7, QStringLiteral("PEN"), 7);
    session().currentFirmId = 1;
    return t;
}

std::unique_ptr<QWidget> openOpening() {
    auto s = std::make_unique<inv::frmItemOpening>();
    if (!s->chooseItem(7))
        qFatal("the item was not shown");
    s->clickEdit();
    return s;
}

// ---- the vehicles' day ----

std::shared_ptr<void> scheduleDatabase() {
    auto t = std::make_shared<test::TestDb>();
    session().currentFirmId = 1;
    session().currentUserId = QStringLiteral("7");
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, MODEL_SPECIFICATION, "
                       "UNIVERSITY_ID) VALUES (1, 'AB12', 'BUS', 1)"));
    db::SqlQuery::run(QStringLiteral("INSERT INTO DRIVER_MASTER (DRIVER_ID, DRIVER_NAME) VALUES (1, 'RAM')"));
    return t;
}

// A day begun with one trip of AB12 driven by RAM, 40 passengers, 38 present.
std::unique_ptr<QWidget> openSchedule() {
    auto s = std::make_unique<transport::frmVehicleSchedule>();
    s->setAttribute(Qt::WA_DeleteOnClose, false);
    s->onAdd();
    child<QComboBox>(s.get(), "cboVehicle")->setEditText(QStringLiteral("AB"));
    if (!s->findVehicle() || !child<ui::PickList>(s.get(), "lstVehicle")->pickSelected())
        qFatal("no vehicle picked");
    child<QComboBox>(s.get(), "cboDriver")->setEditText(QStringLiteral("RA"));
    if (!s->findDriver() || !child<ui::PickList>(s.get(), "lstDriver")->pickSelected())
        qFatal("no driver picked");
    child<QLineEdit>(s.get(), "txtPassenger")->setText(QStringLiteral("40"));
    child<QLineEdit>(s.get(), "txtPresence")->setText(QStringLiteral("38"));
    dynamic_cast<ScriptedMessages&>(messages()).answers = {MessageService::Answer::No}; // no more trips
    if (!s->insertTrip())
        qFatal("the trip was not inserted");
    return s;
}

QString tripCount(const char* column) {
    return stored(QStringLiteral("SELECT %1 FROM VEHICLE_SCHEDULE").arg(QLatin1String(column)));
}

// A count of the day's grid: 16 digits refused as its box above refuses them.
GridRow countCell(const QString& name, int column, const char* stored, const QString& caption) {
    GridRow r{name,
              scheduleDatabase,
              openSchedule,
              "vsFlexDetails",
              [column](QTableWidget*) { return QPoint(column, 0); },
              QStringLiteral("1234567890123456"),
              [caption](const QString& t) {
                  return QStringLiteral("%1 can have at most 15 digits before the point: \"%2\" has more.")
                      .arg(caption, t);
              },
              QStringLiteral("25"),
              "cmdadd",
              Qt::Key_S,
              [stored] { return tripCount(stored); },
              QStringLiteral("25")};
    r.places = kFloating;
    return r;
}

// The register of the specimen copies, two copies of SAMPLE given by a publisher.
std::shared_ptr<void> specimenDatabase() {
    auto t = std::make_shared<test::TestDb>();
    session().institutionKind = QStringLiteral("COLLEGE");
    test::library::seedCatalogue();
    library::BookBill b = test::library::bill({test::library::line(1, QStringLiteral("sample"), 2)});
    library::BookBillWriter(library::BillSeries::specimenBooks()).save(b, 1);
    return t;
}

// ---- the accounts ----

// Firm 1, two expense heads 40 and 41, ledger 12 a bank; the printed vouchers counted.
std::shared_ptr<void> voucherBooks() {
    auto t = std::make_shared<test::TestDb>();
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
    session().currentUserId = QStringLiteral("7");
    db::SqlQuery::run(QStringLiteral("UPDATE LEDGER_MASTER SET GROUP_ID = 1 WHERE LEDGER_ID = 12"));
    db::SqlQuery::run(QStringLiteral("INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES "
                                     "(40, 18, 'OFFICE EXPENSES'), (41, 18, 'POSTAGE')"));
    accounts::setVoucherShowHook([](report::Report&, QWidget*) { ++g_printed; });
    return std::shared_ptr<void>(t.get(), [t](void*) mutable {
        accounts::setVoucherShowHook({});
        t.reset();
    });
}

// A payment of 300 to OFFICE EXPENSES from the bank, to SHARMA.
std::unique_ptr<QWidget> openPayment() {
    auto s = std::make_unique<accounts::frmVoucher>(accounts::VoucherKind::payment());
    if (!s->onAdd())
        qFatal("no voucher begun");
    s->chooseLedger(40);
    child<QLineEdit>(s.get(), "TxtCredit")->setText(QStringLiteral("300"));
    dynamic_cast<ScriptedMessages&>(messages()).answers = {MessageService::Answer::No}; // no more payments
    if (!s->insertLine())
        qFatal("the line of 300 was not inserted");
    ui::selectComboItem(child<QComboBox>(s.get(), "cboBank"), 12);
    child<QLineEdit>(s.get(), "txtParty")->setText(QStringLiteral("SHARMA"));
    return s;
}

// ---- the result sheet ----

std::shared_ptr<void> marksDatabase() {
    return std::make_shared<test::ExamsFixture>();
}

std::unique_ptr<QWidget> openMarks() {
    auto f = std::make_unique<exams::frmStudentMarks>();
    for (const auto& [list, text] : {std::pair{"cboClass", "CLASS X - A"}, std::pair{"cboPaper", "HINDI"}}) {
        auto* c = child<QComboBox>(f.get(), list);
        c->setCurrentIndex(c->findText(QLatin1String(text)));
    }
    f->clickStart();
    return f;
}

// A cell of rupees: a figure past the amount bound refused with the bound's
// message, 250 taken and stored in paise; Save has Alt+S.
GridRow amountCell(const QString& name, std::function<std::shared_ptr<void>()> database,
                   std::function<std::unique_ptr<QWidget>()> open, const char* grid,
                   std::function<QPoint(QTableWidget*)> cell, const char* saveButton,
                   std::function<QString()> stored, std::vector<MessageService::Answer> answers = {}) {
    return GridRow{name,
                   std::move(database),
                   std::move(open),
                   grid,
                   std::move(cell),
                   QStringLiteral("100000000.01"),
                   bound,
                   QStringLiteral("250"),
                   saveButton,
                   Qt::Key_S,
                   std::move(stored),
                   QStringLiteral("25000"),
                   std::move(answers)};
}

QList<GridRow> rows() {
    using A = MessageService::Answer;
    const QString pastBound = QStringLiteral("100000000.01");
    QList<GridRow> all;
    all << amountCell(QStringLiteral("fee receipt, heads"), receiptDatabase,
                      openFeeDocument<fees::frmStudentFees>, "vsCertificates", headCell, "cmdadd",
                      [] { return headStored("STUDENT_FEES_DTL"); });
    all << GridRow{QStringLiteral("fee receipt, notes"),
                   receiptDatabase,
                   openFeeDocument<fees::frmStudentFees>,
                   "vsCurrency",
                   notesCell,
                   QStringLiteral("100000"),
                   [](const QString&) { return fees::ReceiptWriter::tooManyNotesMessage(); },
                   QStringLiteral("2"),
                   "cmdadd",
                   Qt::Key_S,
                   [] { return stored(QStringLiteral("SELECT MAX(CURRENCY_QTY) FROM FEES_CURRENCY")); },
                   QStringLiteral("2"),
                   {},
                   0};
    all << amountCell(
        QStringLiteral("fee refund, heads"),
        [] { return voucherDatabase<test::VoucherFixture>("FEES REFUND"); },
        openFeeDocument<fees::frmStudentFeesRefund>, "vsCertificates", headCell, "cmdadd",
        [] { return headStored("STUDENT_FEES_REFUND_DTL"); }, {A::No}); // "Do you want to print Refund..."
    all << amountCell(
        QStringLiteral("fee exemption, heads"),
        [] { return voucherDatabase<test::VoucherFixture>("FEES EXEMPTION"); },
        openFeeDocument<fees::frmStudentFeesExempt>, "vsCertificates", headCell, "cmdadd",
        [] { return headStored("STUDENT_FEES_EXEMPT_DTL"); });
    all << amountCell(
        QStringLiteral("staff membership"), staffMembersDatabase,
        [] { return std::unique_ptr<QWidget>(new library::frmStaffLibReg); }, "MSFlexGrid1",
        [](QTableWidget*) { return QPoint(10, 0); }, // FORM FEE of RAJ
        "cmdSave",
        [] { return stored(QStringLiteral("SELECT FORM_FEE FROM EMPLOYEE_LIB_REG WHERE SNO = 1")); });
    all << GridRow{
        QStringLiteral("staff membership, number"),
        staffMembersDatabase,
        [] { return std::unique_ptr<QWidget>(new library::frmStaffLibReg); },
        "MSFlexGrid1",
        [](QTableWidget*) { return QPoint(8, 0); }, // MEM. NO of RAJ
        QStringLiteral("1234567890123456"),
        [](const QString& t) {
            return QStringLiteral(
                       "Membership No. can have at most 15 digits before the point: \"%1\" has more.")
                .arg(t);
        },
        QStringLiteral("25"),
        "cmdSave",
        Qt::Key_S,
        // The number as the text column holds it after the prefix's "-"
        // (a row that is no member holds none: 0).
        [] {
            return stored(QStringLiteral(
                "SELECT COALESCE(NULLIF(SUBSTR(LIB_REG_NO_TXT, 2), ''), '0') FROM EMPLOYEE_LIB_REG "
                "WHERE SNO = 1"));
        },
        QStringLiteral("25"),
        {},
        kFloating};
    all << GridRow{QStringLiteral("purchase entry, lines"),
                   [] { return officeDatabase(seedStores); },
                   openPurchase,
                   "vsFlexDetails",
                   [](QTableWidget*) { return QPoint(8, 0); }, // the RATE of PEN
                   pastBound,
                   bound,
                   QStringLiteral("250"),
                   "cmdadd",
                   Qt::Key_S,
                   [] { return stored(QStringLiteral("SELECT RATE FROM STN_DETAIL")); },
                   QString::number(250 * TenThousandths::kScale),
                   {},
                   4};
    all << GridRow{QStringLiteral("issue slip, lines"),
                   [] { return officeDatabase(seedStores); },
                   openSlip,
                   "vsFlexDetails",
                   [](QTableWidget*) { return QPoint(inv::IssueSlipScreen::ColRate, 0); },
                   pastBound,
                   bound,
                   QStringLiteral("250"),
                   "cmdadd",
                   Qt::Key_S,
                   [] { return stored(QStringLiteral("SELECT RATE FROM GATE_PASS_DETAIL")); },
                   QString::number(250 * TenThousandths::kScale),
                   {},
                   4};
    all << GridRow{QStringLiteral("muster, overtime"),
                   [] {
                       return officeDatabase([] {
                           test::hr::seedStoresDepartment();
                           test::hr::seedCodes();
                           test::hr::addStaff(1, test::hr::kFirmA, test::hr::kStores);
                       });
                   },
                   openMuster,
                   "vsItems",
                   [](QTableWidget*) { return QPoint(3, 3); }, // the 1st, under P
                   QStringLiteral("1234567890123456"),
                   [](const QString& t) {
                       return QStringLiteral("Overtime hours: \"%1\" is too large a number.").arg(t);
                   },
                   QStringLiteral("2"),
                   "cmdSave",
                   Qt::Key_S,
                   [] { return stored(QStringLiteral("SELECT Day1 FROM HR_MUSTER_OT")); },
                   QStringLiteral("2000000"), // 2 hours, kept in millionths
                   {},
                   6,
                   3,
                   true};
    all << GridRow{
        QStringLiteral("result sheet, marks"),
        marksDatabase,
        openMarks,
        "flexData",
        [](QTableWidget*) { return QPoint(exams::frmStudentMarks::kMarksFirstColumn, 0); },
        QStringLiteral("1234567890123456"),
        [](const QString& t) { return exams::ResultRules::marksRefusal(t); },
        QStringLiteral("50"),
        "cmdSave",
        Qt::Key_unknown, // "Save" has no shortcut
        [] { return stored(QStringLiteral("SELECT TERM1_MAIN FROM MARKSHEET WHERE SEM_ID = 11")); },
        QStringLiteral("5000")};
    all << amountCell(
        QStringLiteral("salary sheet, pay"), [] { return officeDatabase(); }, openSheet, "vsFlexTransection",
        [](QTableWidget*) { return QPoint(thr::frmPayGeneration::ColReward, 0); }, "cmdSave",
        [] { return stored(QStringLiteral("SELECT REWARD FROM MONTHLY_DETAIL")); });
    all << GridRow{QStringLiteral("accession register, price"),
                   registerDatabase,
                   [] { return std::unique_ptr<QWidget>(new library::frmAccessionMaster); },
                   "vsCombo",
                   [](QTableWidget*) { return QPoint(library::AccessionRegisterScreen::ColPrice, 0); },
                   pastBound,
                   bound,
                   QStringLiteral("300"),
                   "cmdSave",
                   Qt::Key_unknown, // "Save All Changes" has no shortcut
                   [] { return stored(QStringLiteral("SELECT MRP FROM ACCESSION_MASTER")); },
                   QStringLiteral("30000")};
    all << GridRow{
        QStringLiteral("specimen register, price"),
        specimenDatabase,
        [] { return std::unique_ptr<QWidget>(new library::frmAccessionMasterSpecimen); },
        "vsCombo",
        [](QTableWidget*) { return QPoint(library::AccessionRegisterScreen::ColPrice, 0); },
        pastBound,
        bound,
        QStringLiteral("300"),
        "cmdSave",
        Qt::Key_unknown,
        [] { return stored(QStringLiteral("SELECT MRP FROM ACCESSION_MASTER_S ORDER BY ACCESSION_CODE")); },
        QStringLiteral("30000")};
    all << amountCell(
        QStringLiteral("payment voucher, lines"), voucherBooks, openPayment, "vsFlexDetails",
        [](QTableWidget*) { return QPoint(accounts::frmVoucher::ColCredit, 0); }, "cmdadd",
        [] {
            return stored(
                QStringLiteral("SELECT COALESCE(DEBIT, 0) + COALESCE(CREDIT, 0) FROM TRANSECTION_MASTER "
                               "WHERE LEDGER_ID = 40"));
        });
    all << amountCell(
        QStringLiteral("fee structure, months"), structureDatabase,
        [] { return openStructure<fees::frmFeeStructure>(11); }, "vsCertificates",
        [](QTableWidget* g) { return QPoint(fees::frmFeeStructure::columnOfMonth(8), tuitionRow(g)); }, // AUG
        "cmdadd",
        [] {
            return stored(QStringLiteral("SELECT TOTAL_HEAD FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 4"));
        });
    all << amountCell(
        QStringLiteral("fee structure, the year"), structureDatabase,
        [] { return openStructure<fees::frmFeeStructureAnnual>(10); }, "vsCertificates",
        [](QTableWidget* g) { return QPoint(3, tuitionRow(g)); }, "cmdadd",
        [] {
            return stored(QStringLiteral("SELECT TUTION_FEE FROM COURSE_FEE_STRUCT WHERE LEDGER_ID = 4"));
        });
    all << withPlaces(
        GridRow{QStringLiteral("opening stock, quantities"), openingDatabase, openOpening, "vsOpening",
                [](QTableWidget* g) {
                    for (int r = 0; r < g->rowCount(); ++r)
                        if (ui::gridText(g, r, 2) == QLatin1String("MAIN STORE"))
                            return QPoint(3, r);
                    return QPoint(3, -1);
                },
                pastBound, [](const QString&) { return QStringLiteral("QTY can be at most 10,00,00,000."); },
                QStringLiteral("250"), "cmdadd", Qt::Key_S,
                [] {
                    return stored(QStringLiteral(
                        "SELECT OPEN_QTY FROM ITEM_OPENING WHERE ITEM_ID = 7 AND STORE_ID = 1"));
                },
                QString::number(250 * TenThousandths::kScale)},
        4);
    all << countCell(QStringLiteral("vehicle schedule, passengers"), 9, "Qty", QStringLiteral("TOT"));
    all << countCell(QStringLiteral("vehicle schedule, present"), 10, "ACTUAL_QTY", QStringLiteral("PRE"));
    // The cells whose every key is typed, read by the number they begin with.
    for (GridRow& r : all)
        if (r.name.startsWith(QLatin1String("staff membership")) ||
            r.name.endsWith(QLatin1String("register, price")))
            r.lettersKept = true;
    return all;
}

// Save pressed as the clerk presses it: a click of the mouse, or its Alt+key
// where the focus is (the cell's box), and what follows let happen.
void pressSave(QWidget* screen, const GridRow& row, bool click) {
    auto* button = child<QPushButton>(screen, row.saveButton);
    if (click)
        QTest::mouseClick(button, Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), row.shortcut, Qt::AltModifier);
    QTest::qWait(300); // a shortcut's animation; a click's refusal once the click is done
}

// How a typed figure's cell is left before the save reads it.
enum class Leave { Tab, Click, Save };

// What a cell's column stores of a typed text the cell takes: the figure at the
// column's scale (rounded half away from zero past it), in the column's units;
// a floating-point column the number as typed. The key rules drop the "x" of
// "x9" in every figure cell. Nothing for a text the cell must refuse.
std::optional<QString> storedOf(const QString& typed, const GridRow& row) {
    struct Expected {
        const char* typed;
        const char* floating;
        qint64 units[7]; // at 0 to 6 decimals
    };
    static const Expected table[] = {
        {"12.3456", "12.3456", {12, 123, 1235, 12346, 123456, 1234560, 12345600}},
        {"1500.0049", "1500.0049", {1500, 15000, 150000, 1500005, 15000049, 150000490, 1500004900}},
        {"007", "7", {7, 70, 700, 7000, 70000, 700000, 7000000}},
        {"x9", "9", {9, 90, 900, 9000, 90000, 900000, 9000000}},
        // More decimals than a double holds: a floating-point column keeps 2.
        {"2.0000000000000000001", "2", {2, 20, 200, 2000, 20000, 200000, 2000000}},
    };
    if (row.lettersKept && typed == QLatin1String("x9"))
        return QStringLiteral("0");
    const int read = row.readPlaces == kSameAsColumn ? row.places : row.readPlaces;
    for (const Expected& e : table)
        if (typed == QLatin1String(e.typed))
            return row.places == kFloating ? QString::fromLatin1(e.floating)
                                           : QString::number(e.units[read] * figureScale(row.places - read));
    return std::nullopt;
}

// What the cell shows once a text it takes is left: the figure stored, at
// the scale it is read at, without needless zeros ("1500.0049" at 2 shows
// 1500, "007" shows 7); a floating-point column's number as typed. A text
// that begins with no number ("x9" in a cell that keeps letters) stays, or
// shows the 0 it is stored as.
QStringList shownOf(const QString& typed, const GridRow& row) {
    if (row.lettersKept && typed == QLatin1String("x9"))
        return {typed, QStringLiteral("0")};
    const std::optional<QString> units = storedOf(typed, row);
    if (!units || row.places == kFloating)
        return {units.value_or(typed)};
    const int read = row.readPlaces == kSameAsColumn ? row.places : row.readPlaces;
    return {plainFigureText(units->toLongLong() / figureScale(row.places - read), read)};
}

// The cell's edit box left as the clerk leaves it: Tab, a click on another
// field of the screen (another cell when the screen has none), or not at all.
void leaveCell(QWidget* screen, QTableWidget* grid, QLineEdit* box, Leave how) {
    if (how == Leave::Tab) {
        QTest::keyClick(box, Qt::Key_Tab);
    } else if (how == Leave::Click) {
        QWidget* target = nullptr;
        for (QLineEdit* e : screen->findChildren<QLineEdit*>())
            if (e != box && e->isVisible() && e->isEnabled() && !e->isReadOnly() && !grid->isAncestorOf(e) &&
                !qobject_cast<QComboBox*>(e->parentWidget()) && e->window() == screen->window()) {
                target = e;
                break;
            }
        if (target) {
            QTest::mouseClick(target, Qt::LeftButton);
        } else {
            const int row = grid->currentRow();
            const int col = grid->currentColumn() > 0 ? 0 : 1;
            const QRect at = grid->visualRect(grid->model()->index(row, col));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at.center());
        }
    }
    QTest::qWait(20); // a refusal waits for the click to end
}

// The text standing for the cell's own figure one past its bound.
const QString kPastBound = QStringLiteral("(one past the bound)");

// Every figure cell of the table, typed with the keys and left by Tab, by a
// click elsewhere or not at all (Save pressed with its box open), then saved:
// the row stores the figure at its column's scale, or one message (the cell's
// refusal) was shown for the leaving and for the save each, and no row of the
// database changed. The texts typed are `typed`, kPastBound standing for the
// cell's own figure one past its bound.
void figureTypedData(const QStringList& typed) {
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("leave");
    const QList<GridRow> all = rows();
    const std::pair<Leave, const char*> ways[] = {
        {Leave::Tab, "Tab"}, {Leave::Click, "a click elsewhere"}, {Leave::Save, "Save"}};
    for (int i = 0; i < all.size(); ++i)
        for (const QString& each : typed) {
            const QString t = each == kPastBound ? all[i].refused : each;
            for (const auto& [how, said] : ways)
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, \"%2\", %3").arg(all[i].name, t, QLatin1String(said))))
                    << i << t << int(how);
        }
}

void figureTyped() {
    QFETCH(int, at);
    QFETCH(QString, typed);
    QFETCH(int, leave);
    const Leave how = Leave(leave);
    const GridRow row = rows().at(at);
    const std::shared_ptr<void> data = row.database();
    ScriptedMessagesGuard msgs;
    std::unique_ptr<QWidget> screen = row.open();
    QVERIFY(test::activate(screen.get()));
    auto* grid = child<QTableWidget>(screen.get(), row.grid);
    const QPoint cell = row.cell(grid);
    QVERIFY(cell.y() >= 0);
    const QStringList before = everyRow();

    QLineEdit* box = test::typeIntoCell(grid, cell.y(), cell.x(), typed);
    QVERIFY2(box, "the cell took no typing");
    msgs->shown.clear();
    leaveCell(screen.get(), grid, box, how);
    const std::vector<ScriptedMessages::Shown> onLeaving = msgs->shown;
    const QString shownOnLeaving = ui::gridText(grid, cell.y(), cell.x());
    msgs->shown.clear();
    msgs->answers = row.answers;
    QTest::mouseClick(child<QPushButton>(screen.get(), row.saveButton), Qt::LeftButton);
    QTest::qWait(20); // a refusal is said once the click is done
    const std::vector<ScriptedMessages::Shown> onSaving = msgs->shown;

    const std::optional<QString> expected = storedOf(typed, row);
    const QStringList after = everyRow();
    if (after != before && expected) {
        // Taken: stored as typed, at the column's scale; nothing refused.
        QCOMPARE(row.stored(), *expected);
        for (const auto& m : onLeaving)
            QVERIFY2(false, qPrintable(QStringLiteral("shown on leaving: ") + m.text));
        // Once left, the cell showed what was then stored.
        if (how != Leave::Save)
            QVERIFY2(shownOf(typed, row).contains(shownOnLeaving),
                     qPrintable(QStringLiteral("the cell shows \"%1\" for \"%2\", where %3 is stored")
                                    .arg(shownOnLeaving, typed, *expected)));
        return;
    }
    // Refused: a figure too long or past its bound always; any other
    // only in words, once per act.
    for (const QString& r : after)
        if (!before.contains(r))
            qInfo("written: %s", qPrintable(r));
    QVERIFY2(after == before, "a figure was stored other than as typed at its column's scale");
    if (!expected) {
        // Refused where the cell is left (its box kept open on the text), or
        // by the save that found the box still open: never first at a save
        // after the cell was left.
        const auto& first = how == Leave::Save ? onSaving : onLeaving;
        QVERIFY2(!first.empty(), how == Leave::Save ? "the figure was refused without a word"
                                                    : "the cell was left without a word");
        QCOMPARE(first.front().text, row.refusal(typed));
        if (how != Leave::Save)
            QCOMPARE(ui::cellEditorText(QApplication::focusWidget()), typed);
    }
    QVERIFY2(onLeaving.size() + onSaving.size() >= 1, "nothing stored and nothing said");
    QVERIFY2(onLeaving.size() <= 1, "more than one message for one leaving");
    QVERIFY2(onSaving.size() <= 1, "more than one message for one save");
    for (const auto& m : onSaving)
        if (!onLeaving.empty())
            QCOMPARE(m.text, onLeaving.front().text);
    screen->hide();
}

} // namespace cellrows
