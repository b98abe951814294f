// The one amount bound (10,00,00,000.00 rupees) in every amount box and cell,
// on the real screens: the bound typed is taken, one paisa past is refused
// where it is typed with the one message, a 16- or 21-digit text is refused
// (never cut: nothing is stored), and the writer behind the screen refuses a
// figure past the bound itself. One row per box or cell; an area adds its own
// boxes with a row each.
#include "accounts/ChartOfAccounts.h"
#include "accounts/frmLedgerMaster.h"
#include "feecollection/CollectionFixture.h"
#include "feecollection/FeeDocumentEntry.h"
#include "fees/collection/ReceiptWriter.h"
#include "fees/collection/frmStudentFees.h"
#include "fees/setup/SetupMasters.h"
#include "fixtures/Controls.h"
#include "fixtures/GridTyping.h"
#include "fixtures/TestDb.h"
#include "frontoffice/FrontOfficeFixture.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/frmStudentEnquiryFee.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "hr/frmEmployeeMaster.h"
#include "hr/payroll/PaymentsStore.h"
#include "hr/payroll/PayrollStore.h"
#include "hr/payroll/frmPayGeneration.h"
#include "hr/payroll/frmPayments.h"
#include "inventory/InventoryFixture.h"
#include "inventory/IssueSlipScreen.h"
#include "inventory/PurchaseEntries.h"
#include "inventory/Refusal.h"
#include "inventory/frmPurchaseEntry.h"
#include "library/AccessionRegister.h"
#include "library/AccessionRegisterScreen.h"
#include "library/BookBankScreen.h"
#include "library/BookBankWriter.h"
#include "library/BookBillWriter.h"
#include "library/BookEntryScreen.h"
#include "library/CirculationFixture.h"
#include "library/LibraryFixture.h"
#include "library/MembershipWriter.h"
#include "library/NoDuesWriter.h"
#include "library/StaffMembership.h"
#include "library/StudentLoanWriter.h"
#include "library/frmNoDues.h"
#include "library/frmStaffLibReg.h"
#include "library/frmStudentBookReturn.h"
#include "library/frmStudentLibReg.h"
#include "masters/Screens.h"
#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/RowRefused.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/MasterScreen.h"
#include "students/AdmissionForms.h"
#include "students/AdmissionStore.h"
#include "students/ProvisionalAdmission.h"
#include "students/frmStudentNew.h"
#include "transport/Screens.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace telvo;
namespace circ = telvo::test::circulation;

using test::child;

namespace {

// The answers the scripted message service gives to the next questions.
void answer(std::vector<MessageService::Answer> answers) {
    dynamic_cast<ScriptedMessages&>(messages()).answers = std::move(answers);
}

std::optional<qint64> storedAmount(const QString& sql) {
    db::SqlQuery q(sql);
    q.exec();
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return q.value(0).toLongLong();
}

// One amount box or cell of a screen and the writer that stores it.
struct AmountBox {
    const char* screen;  // the screen's window name
    const char* control; // the box, or the grid and its column
    const char* writer;  // the writer that stores what it holds
    // The database of the row (a fixture that owns it); none: a new test database.
    std::function<std::shared_ptr<void>()> database;
    // Makes the rows the screen needs and opens it ready to take the amount
    // (an entry begun, what else the save needs filled in).
    std::function<std::unique_ptr<QWidget>()> open;
    // Types the text where the amount is typed, as a clerk does, and moves on
    // (the box left for another field, the cell's edit committed).
    std::function<void(QWidget* screen, const QString& text)> type;
    // The screen's own save; true when it stored the entry.
    std::function<bool(QWidget* screen)> save;
    // The amount the saved entry holds, in paise (none: nothing stored).
    std::function<std::optional<qint64>()> stored;
    // The writer called directly with `amount`: its refusal (empty: stored).
    std::function<QString(Money amount)> writeDirect;
};

// A text box typed into as a clerk types (the box selects what it holds as it
// takes the focus, each key passes its filter) and left for `next`.
void typeInBox(QWidget* screen, const char* box, const char* next, const QString& text) {
    auto* e = child<QLineEdit>(screen, box);
    e->setFocus(Qt::TabFocusReason);
    e->selectAll();
    QTest::keyClicks(e, text);
    child<QWidget>(screen, next)->setFocus(Qt::TabFocusReason);
    QTest::qWait(20); // a refusal is told once the focus has settled
}

// A cell of a grid typed over through its edit box and left for the next cell.
void typeInCell(QWidget* screen, const char* grid, int row, int column, const QString& text) {
    auto* g = child<QTableWidget>(screen, grid);
    QVERIFY(test::enterIntoCell(g, row, column, text));
    QTest::qWait(20);
}

std::unique_ptr<ui::MasterScreen> openedMaster(ui::MasterScreen* s,
                                               const std::function<void(ui::MasterScreen&)>& fill) {
    std::unique_ptr<ui::MasterScreen> screen(s);
    screen->onAdd();
    fill(*screen);
    return screen;
}

// A master screen's amount field: its writer is the master row writer.
AmountBox masterBox(const char* screen, const char* box, const char* next, const char* table,
                    const char* column, const char* where, std::function<ui::MasterScreen*()> make,
                    std::function<void(ui::MasterScreen&)> fill, QStringList columns, QVariantList values) {
    AmountBox r{screen, box, "writeMasterRow", {}, {}, {}, {}, {}, {}};
    r.open = [make, fill]() -> std::unique_ptr<QWidget> { return openedMaster(make(), fill); };
    r.type = [box, next](QWidget* s, const QString& t) { typeInBox(s, box, next, t); };
    r.save = [](QWidget* s) { return static_cast<ui::MasterScreen*>(s)->onSave(); };
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                            .arg(QLatin1String(column), QLatin1String(table), QLatin1String(where));
    r.stored = [sql] { return storedAmount(sql); };
    r.writeDirect = [make, column, columns, values](Money m) {
        std::unique_ptr<ui::MasterScreen> s(make());
        try {
            db::writeMasterRow(db::Db::main(), ui::masterRows(s->definition()),
                               QStringList(columns) << QLatin1String(column),
                               QVariantList(values) << m.toVariant(), std::nullopt);
        } catch (const db::RowRefused& r) {
            return r.message();
        } catch (const db::DbError& e) {
            return QStringLiteral("a database failure: ") + e.description();
        }
        return QString();
    };
    return r;
}

// The cashier's rights on the fee collection screen.
void grantFeesCollection() {
    db::SqlQuery::run(
        QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, USER_TYPE_ID, STATUS) VALUES "
                       "(1, 'CASHIER', 1, 'Active')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO ROLE_MANAGER (ROLE_ID, USER_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, "
        "SEARCH_STATUS, DELETE_STATUS, LOAD_STATUS, PRINT_STATUS) SELECT 1, 1, SUB_MENU_ID, "
        "'Y', 'Y', 'Y', 'Y', 'Y', 'Y' FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME = 'FEES COLLECTION'"));
}

void allowEverything() {
    rights::install([](const QString&, int) { return true; });
}

int rowOfEnrolment(QTableWidget* g, qint64 semId) {
    for (int r = 0; r < g->rowCount(); ++r)
        if (ui::gridText(g, r, 0).toLongLong() == semId)
            return r;
    return -1;
}

// The student membership screen with enrolment 1 chosen for editing.
std::unique_ptr<QWidget> openMembership() {
    circ::seedSchool();
    circ::addStudent(1, QStringLiteral("ASHA"));
    circ::grantRights(QStringLiteral("STUDENT LIBRARY MEMBERSHIP"), QStringLiteral("YYYYYY"));
    auto s = std::make_unique<library::frmStudentLibReg>();
    s->FillFromCombo(rowOfEnrolment(s->search()->grid(), 1));
    s->OnEdit();
    child<QLineEdit>(s.get(), "txtPrefix")->setText(QStringLiteral("L"));
    child<QLineEdit>(s.get(), "txtFormNo")->setText(QStringLiteral("7"));
    return s;
}

AmountBox membershipBox(const char* box, const char* next, const char* column, bool membershipFee) {
    AmountBox r{"frmStudentLibReg", box, "MembershipWriter::replace", {}, openMembership, {}, {}, {}, {}};
    r.type = [box, next](QWidget* s, const QString& t) { typeInBox(s, box, next, t); };
    r.save = [](QWidget* s) { return static_cast<library::frmStudentLibReg*>(s)->OnSave(); };
    const QString sql =
        QStringLiteral("SELECT %1 FROM STUDENT_LIB_REG WHERE SEM_ID = 1").arg(QLatin1String(column));
    r.stored = [sql] { return storedAmount(sql); };
    r.writeDirect = [membershipFee](Money m) {
        library::Membership ms;
        ms.prefix = QStringLiteral("L");
        ms.number = 8;
        ms.numberText = QStringLiteral("L-8");
        ms.date = QDate(2024, 7, 1);
        (membershipFee ? ms.membershipFee : ms.formFee) = m;
        try {
            library::MembershipWriter().replace(1, ms);
        } catch (const library::MembershipRefused& e) {
            return e.message();
        }
        return QString();
    };
    return r;
}

// The staff membership grid with one employee, nothing typed for him yet.
std::unique_ptr<QWidget> openStaffGrid() {
    circ::seedSchool();
    circ::seedStaff();
    circ::addEmployee(1, QStringLiteral("RAJ"));
    return std::make_unique<library::frmStaffLibReg>();
}

AmountBox staffGridCell(const char* control, int column, const char* dbColumn, bool formFee) {
    AmountBox r{"frmStaffLibReg", control, "StaffMembershipWriter::save", {}, openStaffGrid, {}, {}, {}, {}};
    r.type = [column](QWidget* s, const QString& t) { typeInCell(s, "MSFlexGrid1", 0, column, t); };
    r.save = [](QWidget* s) { return static_cast<library::frmStaffLibReg*>(s)->SaveData(); };
    const QString sql =
        QStringLiteral("SELECT %1 FROM EMPLOYEE_LIB_REG WHERE SNO = 1").arg(QLatin1String(dbColumn));
    r.stored = [sql] { return storedAmount(sql); };
    r.writeDirect = [formFee](Money m) {
        library::StaffMembershipWriter w;
        QList<library::StaffMemberRow> rows = w.load();
        rows[0].prefix = QStringLiteral("L");
        rows[0].number = QStringLiteral("13");
        (formFee ? rows[0].formFee : rows[0].regFee) = m.toFixedText();
        rows[0].edited = true;
        try {
            w.save(rows);
        } catch (const library::StaffMembershipRefused& e) {
            return e.message();
        }
        return QString();
    };
    return r;
}

// The no-dues screen with enrolment 1 chosen and the stand's clearance begun.
std::unique_ptr<QWidget> openNoDues() {
    circ::seedSchool();
    circ::addStudent(1, QStringLiteral("ASHA"));
    circ::grantRights(QStringLiteral("LIBRARY NO DUES"), QStringLiteral("YYYYYY"));
    library::frmNoDues::setShower([](report::Report&) {});
    auto s = std::make_unique<library::frmNoDues>();
    s->FillFromCombo(0);
    s->OnEdit();
    s->chooseDepartment(library::Department::Stand);
    return s;
}

AmountBox noDuesBox() {
    AmountBox r{"frmNoDues", "txtNoDuesFine", "NoDuesWriter::clear", {}, openNoDues, {}, {}, {}, {}};
    r.type = [](QWidget* s, const QString& t) { typeInBox(s, "txtNoDuesFine", "txtRemark", t); };
    r.save = [](QWidget* s) {
        answer({MessageService::Answer::No}); // "Do you want to Check Entries": no, clear now
        return static_cast<library::frmNoDues*>(s)->issueNoDues();
    };
    r.stored = [] { return storedAmount(QStringLiteral("SELECT FINE4 FROM NO_DUES")); };
    r.writeDirect = [](Money m) {
        library::Clearance c;
        c.department = library::Department::Stand;
        c.date = QDate(2025, 3, 20);
        c.fineText = m.toFixedText();
        try {
            library::NoDuesWriter().clear(1, c);
        } catch (const library::NoDuesRefused& e) {
            return e.message();
        }
        return QString();
    };
    return r;
}

// The book bank issue screen with a voucher begun for enrolment 1 and copy 101 picked.
std::unique_ptr<QWidget> openBookBank() {
    circ::seedSchool();
    circ::addStudent(1, QStringLiteral("ASHA"));
    circ::addCopy(101);
    circ::addCopy(102, QStringLiteral("GEOMETRY"));
    circ::grantRights(QStringLiteral("BOOK BANK ISSUE"), QStringLiteral("YYYYYY"));
    auto s = std::make_unique<library::frmBookBankIssue>();
    s->OnAdd();
    s->pickStudent(1);
    s->pickCopy(101);
    return s;
}

library::BankLine bankLine(qint64 copy, Money deposit) {
    library::BankLine l;
    l.accessionNo = copy;
    l.deposit = deposit;
    l.issued = QDate(2024, 7, 10);
    return l;
}

AmountBox bookBankBox(const char* box, const char* next) {
    AmountBox r{"frmBookBankIssue", box, "BookBankWriter::saveIssue", {}, openBookBank, {}, {}, {}, {}};
    r.type = [box, next](QWidget* s, const QString& t) { typeInBox(s, box, next, t); };
    r.save = [](QWidget* s) {
        auto* b = static_cast<library::frmBookBankIssue*>(s);
        // The line is added ("add more books?" answered No), then the voucher saved.
        answer({MessageService::Answer::No});
        if (!b->insertLine())
            return false;
        return b->OnSave();
    };
    r.stored = [] { return storedAmount(QStringLiteral("SELECT TOT_AMT FROM BOOK_BANK_ISSUE_DTL")); };
    r.writeDirect = [](Money m) {
        try {
            library::BookBankWriter().saveIssue(0, QStringLiteral("BB"), 1, QDate(2024, 7, 10),
                                                {bankLine(101, m)}, QString());
        } catch (const library::BookBankRefused& e) {
            return e.message();
        }
        return QString();
    };
    return r;
}

// The enquiry fee screen with one enquiry chosen for its receipt.
AmountBox enquiryFeeBox() {
    AmountBox r{"frmStudentEnquiryFeeSch",
                "txtAmount",
                "FormFeeReceiptWriter::saveOnEnquiry",
                {},
                {},
                {},
                {},
                {},
                {}};
    r.database = [] {
        auto fx = std::make_shared<test::FrontOfficeFixture>();
        test::FrontOfficeFixture::grantRights(QStringLiteral("ENQUIRY FORM/PROSPECTUS FEE"),
                                              QStringLiteral("YYNYYY"));
        frontoffice::setReceiptPrintHook([](report::Report&) { return true; });
        frontoffice::EnquiryWriter().save(
            test::FrontOfficeFixture::enquiry(QStringLiteral("ASHA"), 1, QDate::currentDate()),
            frontoffice::Edition::school(), std::nullopt);
        return std::shared_ptr<void>(fx.get(), [fx](void*) mutable {
            frontoffice::setReceiptPrintHook({});
            fx.reset();
        });
    };
    r.open = []() -> std::unique_ptr<QWidget> {
        auto s = std::make_unique<frontoffice::frmStudentEnquiryFee>(frontoffice::Edition::school());
        s->fillFromCombo(0);
        child<QPushButton>(s.get(), "cmdedit")->click();
        return s;
    };
    r.type = [](QWidget* s, const QString& t) { typeInBox(s, "txtAmount", "txtRemark", t); };
    r.save = [](QWidget* s) { return static_cast<frontoffice::frmStudentEnquiryFee*>(s)->onSave(); };
    r.stored = [] { return storedAmount(QStringLiteral("SELECT FEE_AMOUNT FROM STUDENT_ENQUIRY_FEE")); };
    r.writeDirect = [](Money m) {
        frontoffice::FormFeeInput in;
        in.date = QDate::currentDate();
        in.amount = m;
        const qint64 enquiry =
            db::SqlQuery::scalar(QStringLiteral("SELECT MIN(ENQUIRY_ID) FROM STUDENT_ENQUIRY")).toLongLong();
        try {
            frontoffice::FormFeeReceiptWriter().saveOnEnquiry(enquiry, in);
        } catch (const frontoffice::Refusal& e) {
            return e.message();
        }
        return QString();
    };
    return r;
}

// The return screen with enrolment 1's open loan of copy 41 chosen and its return begun.
std::unique_ptr<QWidget> openBookReturn() {
    circ::seedSchool();
    circ::addStudent(1, QStringLiteral("ASHA"));
    circ::addMember(1, 5);
    circ::addCopy(41);
    circ::addLoan(1, 1, 41, QDate(2024, 3, 1), 7);
    circ::grantRights(QStringLiteral("STUDENT BOOK RETURN"), QStringLiteral("YYYYYY"));
    auto s = std::make_unique<library::frmStudentBookReturn>();
    s->pickMember(1);
    s->grid()->setCurrentCell(0, 0);
    s->showRow(0);
    s->OnAdd();
    s->returnDate()->setDate(QDate(2024, 3, 11));
    return s;
}

AmountBox bookReturnBox() {
    AmountBox r{
        "frmStudentBookReturn", "txtFineAmount", "LoanWriter::giveBack", {}, openBookReturn, {}, {}, {}, {}};
    r.type = [](QWidget* s, const QString& t) { typeInBox(s, "txtFineAmount", "dtpDate", t); };
    r.save = [](QWidget* s) { return static_cast<library::frmStudentBookReturn*>(s)->Update(); };
    r.stored = [] {
        return storedAmount(
            QStringLiteral("SELECT FINE_AMOUNT FROM STUDENT_BOOK_ISSUE WHERE RETURN_DATE IS NOT NULL"));
    };
    r.writeDirect = [](Money m) {
        try {
            library::StudentLoanWriter().giveBack(1, QDate(2024, 3, 11), m);
        } catch (const library::LoanRefused& e) {
            return e.message();
        }
        return QString();
    };
    return r;
}

// The ledger master adding a ledger under group 27.
AmountBox ledgerOpeningBox() {
    AmountBox r{"frmLedgerMaster", "TxtOpeningBal", "Ledgers::saveLedger", {}, {}, {}, {}, {}, {}};
    r.open = []() -> std::unique_ptr<QWidget> {
        auto s = std::make_unique<accounts::frmLedgerMaster>();
        s->onAdd();
        child<QLineEdit>(s.get(), "txtLedgerName")->setText(QStringLiteral("NEW LEDGER"));
        child<ui::EntryList>(s.get(), "CboUnderGroup")->choose(27);
        return s;
    };
    r.type = [](QWidget* s, const QString& t) { typeInBox(s, "TxtOpeningBal", "txtAddress", t); };
    r.save = [](QWidget* s) { return static_cast<accounts::frmLedgerMaster*>(s)->onSave(); };
    r.stored = [] {
        return storedAmount(
            QStringLiteral("SELECT LEDGER_OPENING FROM LEDGER_MASTER WHERE LEDGER_NAME = 'NEW LEDGER'"));
    };
    r.writeDirect = [](Money m) {
        accounts::LedgerRecord l;
        l.name = QStringLiteral("OTHER LEDGER");
        l.groupId = 27;
        l.opening = m;
        try {
            accounts::Ledgers().saveLedger(l, true);
        } catch (const db::DbError& e) {
            return e.description();
        }
        return QString();
    };
    return r;
}

// The library's accession register with one copy (bought at 250 rupees) listed.
AmountBox accessionPriceCell() {
    AmountBox r{"frmAccessionMaster", "vsCombo PRICE", "AccessionRegister::save", {}, {}, {}, {}, {}, {}};
    r.open = []() -> std::unique_ptr<QWidget> {
        session().institutionKind = QStringLiteral("SCHOOL");
        test::library::seedCatalogue();
        library::BookBill b =
            test::library::bill({test::library::line(1, QStringLiteral("algebra"), 1, 25000)});
        library::BookBillWriter(library::BillSeries::library(QStringLiteral("SCHOOL"))).save(b, 1);
        return std::make_unique<library::frmAccessionMaster>();
    };
    r.type = [](QWidget* s, const QString& t) {
        typeInCell(s, "vsCombo", 0, library::AccessionRegisterScreen::ColPrice, t);
    };
    r.save = [](QWidget* s) {
        answer({MessageService::Answer::Yes}); // "Do you want to save Accession No."
        return static_cast<library::frmAccessionMaster*>(s)->saveSingle(0);
    };
    r.stored = [] { return storedAmount(QStringLiteral("SELECT MRP FROM ACCESSION_MASTER")); };
    r.writeDirect = [](Money m) {
        library::AccessionRegister reg(library::RegisterDescriptor::library(QStringLiteral("SCHOOL")));
        QList<library::RegisterRow> rows = reg.load();
        rows[0].price = m.toFixedText();
        try {
            reg.save(rows);
        } catch (const db::DbError& e) {
            return e.description();
        }
        return QString();
    };
    return r;
}

int rowOfHead(QTableWidget* heads, qint64 ledgerId) {
    for (int r = 0; r < heads->rowCount(); ++r)
        if (ui::gridText(heads, r, 0).toLongLong() == ledgerId)
            return r;
    return -1;
}

// A new July receipt begun for the fixture's first student, every head emptied.
void beginReceipt(fees::frmStudentFees& f) {
    test::beginFeeDocument(f);
    auto* heads = child<QTableWidget>(&f, "vsCertificates");
    for (qint64 head :
         {test::CollectionFixture::kHeadA, test::CollectionFixture::kHeadB, test::CollectionFixture::kHeadC})
        heads->item(rowOfHead(heads, head), 3)->setText(QStringLiteral("0"));
}

// The fee collection screen's amount cell of a fee head.
AmountBox receiptHeadCell() {
    using Fx = test::CollectionFixture;
    AmountBox r{"frmStudentFees", "vsCertificates AMOUNT", "ReceiptWriter::saveNew", {}, {}, {}, {}, {}, {}};
    r.database = [] {
        auto fx = std::make_shared<Fx>();
        grantFeesCollection();
        fees::frmStudentFees::setPrintHook([](report::Report&, QWidget*) {});
        return std::shared_ptr<void>(fx.get(), [fx](void*) mutable {
            fees::frmStudentFees::setPrintHook({});
            fx.reset();
        });
    };
    r.open = []() -> std::unique_ptr<QWidget> {
        auto f = std::make_unique<fees::frmStudentFees>();
        beginReceipt(*f);
        return f;
    };
    r.type = [](QWidget* s, const QString& t) {
        auto* heads = child<QTableWidget>(s, "vsCertificates");
        typeInCell(s, "vsCertificates", rowOfHead(heads, Fx::kHeadA), 3, t);
    };
    r.save = [](QWidget* s) {
        auto* f = static_cast<fees::frmStudentFees*>(s);
        const qint64 before = Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES"));
        f->clickAdd(); // Save
        const bool saved = Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_FEES")) > before;
        if (saved) // the screen is idle again: the next receipt begun
            beginReceipt(*f);
        return saved;
    };
    r.stored = [] {
        return storedAmount(
            QStringLiteral("SELECT MAX(FEES_COLLECTED) FROM STUDENT_FEES_DTL WHERE LEDGER_ID = %1")
                .arg(Fx::kHeadA));
    };
    r.writeDirect = [](Money m) {
        try {
            fees::ReceiptWriter().saveNew(Fx::julyReceipt(Fx::kSem, m.paise(), 0, 0));
        } catch (const fees::CollectionRefusal& e) {
            return e.message();
        }
        return QString();
    };
    return r;
}

QList<AmountBox> rows() {
    QList<AmountBox> r;
    const auto area = [] { return masters::createMaster(QStringLiteral("frmAreaMaster")); };
    r << masterBox("frmAreaMaster", "txtCharge", "txtAreaName", "AREA_MASTER", "AREA_CHARGE1", "AREA_ID <> 1",
                   area,
                   [](ui::MasterScreen& s) {
                       s.textField(QStringLiteral("txtAreaName"))->setText(QStringLiteral("NORTH"));
                   },
                   {QStringLiteral("AREA_NAME")}, {QStringLiteral("SOUTH")});
    const auto lateFee = []() -> ui::MasterScreen* { return new fees::frmLateFee; };
    r << masterBox(
        "frmLateFee", "txtPenalty", "txtRange", "LATE_FEE_SCHEDULE", "PENALTY_AMT", "1 = 1", lateFee,
        [](ui::MasterScreen& s) { s.textField(QStringLiteral("txtRange"))->setText(QStringLiteral("1-10")); },
        {QStringLiteral("DAY_RANGE"), QStringLiteral("UNIVERSITY_ID")}, {QStringLiteral("11-20"), 1});
    const auto bank = []() -> ui::MasterScreen* { return new fees::frmBankMaster; };
    r << masterBox("frmBankMaster", "txtOpeningBalance", "txtBank", "BANK_MASTER", "OPENING", "1 = 1", bank,
                   [](ui::MasterScreen& s) {
                       s.textField(QStringLiteral("txtBankID"))->setText(QStringLiteral("SBI"));
                       s.textField(QStringLiteral("txtBank"))->setText(QStringLiteral("STATE BANK"));
                       s.textField(QStringLiteral("txtAccount"))->setText(QStringLiteral("1234"));
                   },
                   {QStringLiteral("BANK_ID"), QStringLiteral("Bank_Name"), QStringLiteral("Account_No")},
                   {QStringLiteral("PNB"), QStringLiteral("PUNJAB BANK"), QStringLiteral("99")});
    const auto vehicle = [] {
        db::SqlQuery::run(QStringLiteral(
            "INSERT INTO VEHICLE_TYPE_MASTER (VEHICLE_TYPE_ID, VEHICLE_TYPE_NAME) SELECT 1, 'BUS' WHERE NOT "
            "EXISTS (SELECT 1 FROM VEHICLE_TYPE_MASTER WHERE VEHICLE_TYPE_ID = 1)"));
        return static_cast<ui::MasterScreen*>(new transport::frmVehicleMaster);
    };
    r << masterBox(
        "frmVehicleMaster", "txtAmount", "txtHiredFrom", "VEHICLE_MASTER", "INSURANCE_AMT", "1 = 1", vehicle,
        [](ui::MasterScreen& s) {
            s.comboField(QStringLiteral("cboVehicleType"))->setCurrentIndex(0);
            s.textField(QStringLiteral("txtVehicleNo"))->setText(QStringLiteral("UP-14"));
        },
        {QStringLiteral("VEHICLE_TYPE_ID"), QStringLiteral("VEHICLE_NO"), QStringLiteral("UNIVERSITY_ID")},
        {1, QStringLiteral("UP-15"), 1});
    const auto course = [] { return masters::createMaster(QStringLiteral("frmCourseMaster")); };
    r << masterBox("frmCourseMaster", "txtFee", "txtCourseName", "COURSE_MASTER", "COURSE_FEE1", "1 = 1",
                   course,
                   [](ui::MasterScreen& s) {
                       s.comboField(QStringLiteral("cboUniversity"))->setCurrentIndex(0);
                       s.textField(QStringLiteral("txtCourseCode"))->setText(QStringLiteral("V"));
                       s.textField(QStringLiteral("txtCourseName"))->setText(QStringLiteral("CLASS V"));
                       s.comboField(QStringLiteral("cboCategory"))->setEditText(QStringLiteral("GENERAL"));
                   },
                   {QStringLiteral("UNIVERSITY_ID"), QStringLiteral("COURSE_NAME"),
                    QStringLiteral("COURSE_CATEGORY_ID")},
                   {1, QStringLiteral("CLASS X"), 1});
    r << membershipBox("txtCourseAmt", "txtEnrollmentNo", "MEMBERSHIP_FEE", true);
    r << membershipBox("txtEnrollmentNo", "txtCourseAmt", "FORM_FEE", false);
    r << staffGridCell("MSFlexGrid1 FORM FEE", 10, "FORM_FEE", true);
    r << staffGridCell("MSFlexGrid1 REG FEE", 11, "MEMBERSHIP_FEE", false);
    r << noDuesBox();
    r << bookBankBox("txtDeposit", "txtAdd");
    r << enquiryFeeBox();
    r << bookReturnBox();
    r << ledgerOpeningBox();
    r << accessionPriceCell();
    r << receiptHeadCell();
    return r;
}

// The staff screens (employee master, salary sheet and addition, loans and
// advances).
// Every amount box and cell of these screens and its writer, one row each: the bound itself is taken where it
// is typed and by the writer; one paisa past it, a 16-digit and a 21-digit text are refused where typed with
// the one message of the bound, the box or cell keeping what was typed (or
// held) and never a figure cut to fit; the writer refuses one paisa past it;
// nothing past the bound is stored.
namespace staff {

using namespace telvo::test::hr;
namespace thr = telvo::hr;

using F = thr::frmPayGeneration;

// How one amount is typed into its box or cell: the message it gets (empty:
// taken) and what the box or cell holds afterwards.
struct Typed {
    QString message;
    QString holds;
};

// One amount box or cell: where it is typed and which writer stores it.
struct AmountRow {
    QString screen, box, writer;
    // Opens the screen ready to take the amount; returns it.
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<Typed(QWidget*, const QString&)> type;
    // Stores the amount through the writer: its refusal, or empty when stored.
    // Empty function: the writer works the figure out again itself.
    std::function<QString(Money)> write;
    QString table, column; // where the writer stores it
    // Puts the text into the box and saves at once, without leaving it (Alt+S).
    std::function<void(QWidget*, const QString&)> saveWith = {};
    // The stored units of one paisa (a rate of the stores is kept in
    // ten-thousandths of a rupee).
    qint64 unitsPerPaisa = 1;
    // The writer's refusal of one paisa past the bound, word for word; empty:
    // one that names the bound and says nothing was saved.
    QString writerRefusal = {};
};

void pick(QWidget* w, const char* list, const QString& text) {
    auto* c = child<QComboBox>(w, list);
    c->setCurrentIndex(c->findText(text));
}

// Shows a screen as a window of its own and makes it the active one, so the
// check on leaving a box runs as it does for the clerk.
void activate(QWidget* w) {
    QVERIFY(test::activate(w));
}

// Types `text` into a box as the keys would, then leaves it for `next`.
Typed typeIntoBox(HrFixture& fx, QWidget* screen, const char* box, const char* next, const QString& text) {
    auto* b = child<QLineEdit>(screen, box);
    b->setFocus();
    b->selectAll();
    QTest::keyClicks(b, text);
    const size_t before = fx.shown().shown.size();
    child<QWidget>(screen, next)->setFocus();
    QTest::qWait(20); // the refusal is told once the focus has settled
    Typed t;
    if (fx.shown().shown.size() > before) {
        t.message = fx.shown().last()->text;
        if (QApplication::focusWidget() != b)
            t.message += QStringLiteral(" (the focus not kept)");
    }
    t.holds = b->text();
    return t;
}

// An employee without pay or muster (his row of the sheet is what is typed
// into it alone), of the permanent type.
qint64 unpaidEmployee(const QString& name) {
    thr::EmployeeRecord r = sampleRecord(name);
    r.basic = r.total = Money();
    r.minScale = r.midScale = r.maxScale = Money();
    return thr::EmployeeStore().add(r).sno;
}

// Every field of a new employee that a save checks, as typed.
void fillEmployee(QWidget* w) {
    child<QLineEdit>(w, "txtEmployeeName")->setText(QStringLiteral("BOUND"));
    child<QLineEdit>(w, "TxtFather")->setText(QStringLiteral("SHYAM"));
    child<QPlainTextEdit>(w, "txtAddress")->setPlainText(QStringLiteral("12 MALL ROAD"));
    for (const auto& [list, text] :
         {std::pair{"cboDesignation", "TEACHER"}, std::pair{"cboGroup", "ACADEMIC"},
          std::pair{"cboSex", "Male"}, std::pair{"cboBank", "CASH"}, std::pair{"cboStation", "JAIPUR"},
          std::pair{"cboUniform", "Yes"}, std::pair{"cboQuarter", "No"},
          std::pair{"CboType_requ", "CONTRACT"}, std::pair{"cboStatus", "Active"}})
        pick(w, list, QLatin1String(text));
}

thr::SheetKey december() {
    return thr::SheetKey{kFirmA, kPermanent, QDate(2026, 12, 15), 31};
}

// The December sheet of the permanent staff on its screen (or the addition
// screen, which then lists the employee added after the sheet was saved).
std::unique_ptr<QWidget> openSheet(bool addition) {
    if (addition) {
        unpaidEmployee(QStringLiteral("PAID BEFORE"));
        thr::PayrollStore p(db::Db::main());
        p.save(december(), p.fillNew(december(), 31));
    }
    unpaidEmployee(QStringLiteral("UNPAID"));
    std::unique_ptr<F> w(addition ? new thr::frmPayAddition() : new F());
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    child<ui::DateEdit>(w.get(), "dtpMonth")->setDate(december().date);
    child<QLineEdit>(w.get(), "txtMaxDays")->setText(QStringLiteral("31"));
    pick(w.get(), "cboRecruitment", QStringLiteral("PERMANENT"));
    if (!w->ok() || w->grid()->rowCount() != 1)
        qFatal("the sheet did not show its one row");
    return w;
}

Typed typeIntoCell(QWidget* screen, int column, const QString& text, HrFixture& fx) {
    auto* w = static_cast<F*>(screen);
    const size_t before = fx.shown().shown.size();
    Typed t;
    if (!w->cellEditing()->typeInto(0, column, text) && fx.shown().shown.size() > before)
        t.message = fx.shown().last()->text;
    t.holds = w->grid()->item(0, column)->text();
    return t;
}

// The writer's refusal of a salary row holding `m` in one cell.
QString writeSheet(bool addition, const std::function<void(thr::SalaryRow&, Money)>& set, Money m) {
    thr::PayrollStore p(db::Db::main());
    if (addition && !p.sheetStored(december())) {
        unpaidEmployee(QStringLiteral("PAID BEFORE"));
        p.save(december(), p.fillNew(december(), 31));
    }
    unpaidEmployee(QStringLiteral("UNPAID"));
    thr::SalarySheet sheet = p.fillNew(december(), 31, addition);
    set(sheet.rows.last(), m);
    try {
        if (addition)
            p.saveAddition(december(), sheet);
        else
            p.save(december(), sheet);
    } catch (const thr::PayrollRefused& r) {
        return r.message();
    }
    return {};
}

QString writeEmployee(const std::function<void(thr::EmployeeRecord&, Money)>& set, Money m) {
    thr::EmployeeRecord r = sampleRecord(QStringLiteral("BOUND"));
    r.recrId = kContract; // no HRA: a total at the bound is a total pay
    set(r, m);
    try {
        thr::EmployeeStore().add(r);
    } catch (const thr::EmployeeRefused& e) {
        return e.description();
    }
    return {};
}

QString writeAdvance(bool others, Money m) {
    thr::AdvanceEntry e;
    e.sno = unpaidEmployee(QStringLiteral("ADVANCED"));
    e.date = QDate(2026, 12, 5);
    (others ? e.others : e.advance) = m;
    try {
        thr::PaymentsStore(db::Db::main()).save(e);
    } catch (const thr::AdvanceRefused& r) {
        return r.message();
    }
    return {};
}

QList<AmountRow> amountRows(HrFixture& fx) {
    QList<AmountRow> rows;
    // The employee master: the pay scale and the pay of a full month.
    const struct {
        const char* box;
        const char* next;
        const char* column;
        void (*set)(thr::EmployeeRecord&, Money);
    } employeeBoxes[] = {
        {"txtMin", "txtMid", "MIN_SCALE", [](thr::EmployeeRecord& r, Money m) { r.minScale = m; }},
        {"txtMid", "txtMax", "MID_SCALE", [](thr::EmployeeRecord& r, Money m) { r.midScale = m; }},
        {"txtMax", "txtphone", "MAX_SCALE", [](thr::EmployeeRecord& r, Money m) { r.maxScale = m; }},
        {"TxtBasicAct", "TxtTotal_Actual", "BASIC_ACTUAL",
         [](thr::EmployeeRecord& r, Money m) { r.basic = r.total = m; }},
        {"TxtTotal_Actual", "TxtBasicAct", "TOTAL_ACTUAL",
         [](thr::EmployeeRecord& r, Money m) { r.total = m; }},
    };
    for (const auto& b : employeeBoxes)
        rows << AmountRow{
            QStringLiteral("frmEmployeeMaster"),
            QLatin1String(b.box),
            QStringLiteral("EmployeeStore"),
            [] {
                auto w = std::make_unique<thr::frmEmployeeMaster>();
                activate(w.get());
                w->clickAdd();
                fillEmployee(w.get());
                return std::unique_ptr<QWidget>(std::move(w));
            },
            [&fx, b](QWidget* w, const QString& text) { return typeIntoBox(fx, w, b.box, b.next, text); },
            [b](Money m) { return writeEmployee(b.set, m); },
            QStringLiteral("EMPLOYEE_MASTER"),
            QLatin1String(b.column),
            [b](QWidget* w, const QString& text) {
                child<QLineEdit>(w, b.box)->setText(text);
                static_cast<thr::frmEmployeeMaster*>(w)->clickAdd(); // Save
            }};

    // The salary sheet and the salary addition: the cells that take an amount.
    const struct {
        int column;
        const char* heading;
        const char* stored;
        void (*set)(thr::SalaryRow&, Money);
    } cells[] = {
        {F::ColReward, "REWARD", "REWARD", [](thr::SalaryRow& r, Money m) { r.reward = m; }},
        {F::ColOtPay, "OT PAY", "OTHER_PAY", [](thr::SalaryRow& r, Money m) { r.otPay = m; }},
        {F::ColOtAdvance, "OT ADV", "Other_adv", [](thr::SalaryRow& r, Money m) { r.otAdvance = m; }},
        {F::ColIncomeTax, "I TAX", "I_TAX", [](thr::SalaryRow& r, Money m) { r.incomeTax = m; }},
        // Worked out again at save (12 % of the earned basic): what is typed is never stored.
        {F::ColProvidentFund, "PF DDN", "EPF_CON", nullptr},
        {F::ColAdvance, "ADVANCE R", "HBA_REC", [](thr::SalaryRow& r, Money m) { r.advanceRecovered = m; }},
        {F::ColPenalty, "PENALTY", "PENALTY", [](thr::SalaryRow& r, Money m) { r.penalty = m; }},
    };
    for (bool addition : {false, true})
        for (const auto& c : cells) {
            AmountRow row{
                addition ? QStringLiteral("frmPayAddition") : QStringLiteral("frmPayGeneration"),
                QLatin1String(c.heading),
                addition ? QStringLiteral("PayrollStore::saveAddition")
                         : QStringLiteral("PayrollStore::save"),
                [addition] { return openSheet(addition); },
                [&fx, c](QWidget* w, const QString& text) { return typeIntoCell(w, c.column, text, fx); },
                {},
                QStringLiteral("MONTHLY_DETAIL"),
                QLatin1String(c.stored)};
            if (c.set)
                row.write = [addition, c](Money m) { return writeSheet(addition, c.set, m); };
            rows << row;
        }

    // Loans and advances: the advance the sheets deduct and the others.
    for (const auto& [box, next, column, others] :
         {std::tuple{"txtHbaAdv", "txtHBAInst", "HBAAdv", false},
          std::tuple{"txtOtherAdv", "txtOtherInst", "othersadv", true}})
        rows << AmountRow{
            QStringLiteral("frmPayments"),
            QLatin1String(box),
            QStringLiteral("PaymentsStore"),
            [] {
                auto w = std::make_unique<thr::frmPayments>();
                w->setAttribute(Qt::WA_DeleteOnClose, false);
                activate(w.get());
                w->edit();
                return std::unique_ptr<QWidget>(std::move(w));
            },
            [&fx, box = box, next = next](QWidget* w, const QString& text) { return typeIntoBox(fx, w, box, next, text); },
            [others = others](Money m) { return writeAdvance(others, m); },
            QStringLiteral("PAYMENTS"),
            QLatin1String(column),
            [box = box](QWidget* w, const QString& text) {
                unpaidEmployee(QStringLiteral("ADVANCED"));
                auto* p = static_cast<thr::frmPayments*>(w);
                p->namewiseChanged();
                child<QComboBox>(w, "cboEmployee")->setCurrentIndex(0);
                p->employeePicked();
                child<QLineEdit>(w, box)->setText(text);
                p->save();
            }};
    return rows;
}

} // namespace staff

// The stores' screens: the rate of a line typed over in place, and the writer
// that stores the line.
namespace stock {

namespace inv = telvo::inventory;
using staff::AmountRow;
using staff::Typed;

void seedStores() {
    test::inventory::seedMasters();
    test::inventory::putSupplier(57, QStringLiteral("PAPER MART"));
    test::inventory::putItem(1, QStringLiteral("PEN"), 1);
    session().currentFirmId = 1;
    session().firmScopeMode = 1;
}

TenThousandths rateOf(Money m) {
    return *TenThousandths::parse(m.toFixedText());
}

// A bill of PAPER MART begun, PEN chosen and a line of 1 at 5 inserted.
std::unique_ptr<QWidget> openBill() {
    seedStores();
    auto s = std::make_unique<inv::frmStockPurchase>();
    staff::activate(s.get());
    s->clickAdd();
    s->pickSupplier(57);
    child<QLineEdit>(s.get(), "txtInvoiceNo")->setText(QStringLiteral("B-1"));
    s->pickItem(1);
    s->setLineFields(QStringLiteral("1"), QString(), QStringLiteral("5"), QString());
    answer({MessageService::Answer::No});
    if (!s->insertLine())
        qFatal("the line of 1 at 5 was not inserted");
    return s;
}

// (The writers run after the screen's row: the stores are seeded.)
QString writeBill(Money rate) {
    inv::PurchaseEntry e;
    e.vendorId = 57;
    e.vendorName = QStringLiteral("PAPER MART");
    e.invoiceNo = QStringLiteral("B-2");
    e.invoiceDate = QDate(2026, 4, 10);
    inv::PurchaseLine l;
    l.itemId = 1;
    l.quantity = l.issue = test::inventory::qty("1");
    l.rate = rateOf(rate);
    e.lines << l;
    e.bill.total = e.net = l.amountWithVat();
    try {
        inv::PurchaseEntries().save(std::nullopt, 1, e);
    } catch (const inv::Refusal& r) {
        return r.text();
    }
    return {};
}

constexpr int kRateColumn = 8; // the RATE column of a purchase's lines

// A staff slip begun with a line of PEN, 1 at 5.
std::unique_ptr<QWidget> openSlip() {
    seedStores();
    auto s = std::make_unique<inv::frmGatePass>();
    staff::activate(s.get());
    s->clickAdd();
    s->pickItem(1);
    s->setLineFields(QStringLiteral("1"), QString(), QString(), QStringLiteral("5"), QString());
    answer({MessageService::Answer::No});
    if (!s->insertLine())
        qFatal("the line of 1 at 5 was not inserted");
    return s;
}

QString writeSlip(Money rate) {
    inv::IssueSlip s = test::inventory::staffSlipOfTwo();
    s.lines[0].quantity = test::inventory::qty("1");
    s.lines[0].rate = rateOf(rate);
    s.bill.total = inv::IssueSlips::total(s.lines);
    s.net = inv::NetRule::net(s.bill);
    try {
        inv::IssueSlips().save(std::nullopt, 1, s);
    } catch (const inv::Refusal& r) {
        return r.text();
    }
    return {};
}

// The rate cell of a screen's lines grid, typed over in place.
Typed typeIntoRateCell(test::hr::HrFixture& fx, ui::GridCellEditing* editing, QTableWidget* grid, int column,
                       const QString& text) {
    const size_t before = fx.shown().shown.size();
    Typed t;
    if (!editing->typeInto(0, column, text) && fx.shown().shown.size() > before)
        t.message = fx.shown().last()->text;
    t.holds = ui::gridText(grid, 0, column);
    return t;
}

QList<AmountRow> amountRows(test::hr::HrFixture& fx) {
    QList<AmountRow> rows;
    AmountRow rateCell{QStringLiteral("frmPurchaseEntry"),
                       QStringLiteral("vsFlexDetails RATE"),
                       QStringLiteral("PurchaseEntries"),
                       [] { return openBill(); },
                       [&fx](QWidget* w, const QString& text) {
                           auto* s = static_cast<inv::frmStockPurchase*>(w);
                           return typeIntoRateCell(fx, s->cellEditing(), s->grid(), kRateColumn, text);
                       },
                       writeBill,
                       QStringLiteral("STN_DETAIL"),
                       QStringLiteral("RATE")};
    rateCell.unitsPerPaisa = TenThousandths::kScale / 100;
    rateCell.writerRefusal = QStringLiteral("The line of PEN, 1 x 10,00,00,000.01, comes to 10,00,00,000.01 "
                                            "rupees. An amount can be at most 10,00,00,000.00 rupees.");
    rows << rateCell;
    AmountRow slipRate{QStringLiteral("frmGatePass"),
                       QStringLiteral("vsFlexDetails RATE"),
                       QStringLiteral("IssueSlips"),
                       openSlip,
                       [&fx](QWidget* w, const QString& text) {
                           auto* s = static_cast<inv::frmGatePass*>(w);
                           return typeIntoRateCell(fx, s->cellEditing(), s->grid(),
                                                   inv::IssueSlipScreen::ColRate, text);
                       },
                       writeSlip,
                       QStringLiteral("GATE_PASS_DETAIL"),
                       QStringLiteral("RATE")};
    slipRate.unitsPerPaisa = TenThousandths::kScale / 100;
    slipRate.writerRefusal = QStringLiteral("The line of PEN, 1 x 10,00,00,000.01, comes to 10,00,00,000.01 "
                                            "rupees. An amount can be at most 10,00,00,000.00 rupees.");
    rows << slipRate;
    return rows;
}

} // namespace stock

const QString kOnePaisaPast = QStringLiteral("100000000.01");
const QString kSixteenDigits = QStringLiteral("1234567890123456");
const QString kTwentyOneDigits = QStringLiteral("123456789012345678901");

} // namespace

class TestAmountBoxes : public QObject {
    Q_OBJECT
    // The staff screens' fixture: started for each of their rows; at the end
    // the screens still shown are hidden and the database dropped.
    test::hr::HrFixture staffFx;
    struct StaffScreensStopped {
        test::hr::HrFixture& fx;
        ~StaffScreensStopped() {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName().startsWith(QLatin1String("frm")))
                    w->hide();
            fx.stop();
        }
    };

private slots:
    void init() { allowEverything(); }

    void everyStaffBox_data() {
        QTest::addColumn<int>("at");
        const QList<staff::AmountRow> rows = staff::amountRows(staffFx);
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(qPrintable(rows[i].screen + QLatin1Char(' ') + rows[i].box + QStringLiteral(", ") +
                                     rows[i].writer))
                << i;
    }
    void everyStaffBox() {
        QFETCH(int, at);
        staffFx.start();
        const StaffScreensStopped stopped{staffFx};
        checkRow(staff::amountRows(staffFx).at(at));
    }

    void everyStockBox_data() {
        QTest::addColumn<int>("at");
        const QList<staff::AmountRow> rows = stock::amountRows(staffFx);
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(qPrintable(rows[i].screen + QLatin1Char(' ') + rows[i].box + QStringLiteral(", ") +
                                     rows[i].writer))
                << i;
    }
    // A rate of the stores, checked as the staff screens' amounts: its writer
    // refuses one paisa past the bound by the line's name.
    void everyStockBox() {
        QFETCH(int, at);
        staffFx.start();
        const StaffScreensStopped stopped{staffFx};
        checkRow(stock::amountRows(staffFx).at(at));
    }

private:
    // One row: the bound taken where typed; one paisa past it, a 16- and a
    // 21-digit text refused there with the one message, the box or cell never
    // holding a figure cut to fit; saved at once without leaving the box,
    // refused the same; the writer stores the bound itself and refuses one
    // paisa past it with nothing of it stored (postings included).
    void checkRow(const staff::AmountRow& row) {
        const QString bound = amountBoundMessage();
        {
            std::unique_ptr<QWidget> screen = row.open();
            if (QTest::currentTestFailed())
                return;
            const staff::Typed taken = row.type(screen.get(), QStringLiteral("100000000"));
            QCOMPARE(taken.message, QString());
            QCOMPARE(taken.holds, QStringLiteral("100000000"));
            for (const QString& past : {QStringLiteral("100000000.01"), QStringLiteral("1234567890123456"),
                                        QStringLiteral("123456789012345678901")}) {
                const staff::Typed refused = row.type(screen.get(), past);
                QVERIFY2(refused.message == bound, qPrintable(past + QStringLiteral(": ") + refused.message));
                // Kept as typed (a box) or as it was (a cell): never a figure cut to fit.
                QVERIFY2(refused.holds == past || refused.holds == QStringLiteral("100000000"),
                         qPrintable(past + QStringLiteral(" holds ") + refused.holds));
            }
            // Saved at once without leaving the box: refused the same, nothing stored.
            if (row.saveWith) {
                const size_t shown = staffFx.shown().shown.size();
                row.saveWith(screen.get(), QStringLiteral("100000000.01"));
                QVERIFY(staffFx.shown().shown.size() > shown);
                QCOMPARE(staffFx.shown().last()->text, bound);
                QCOMPARE(staff::count(row.table, row.column + QStringLiteral(" <> 0")), 0);
            }
        }
        // The writer: the bound itself stored, one paisa past it refused with
        // nothing of it stored (the postings of a refused sheet neither).
        const QString past = row.column + QStringLiteral(" > :b");
        const QVariantMap b{{QStringLiteral(":b"), kLargestAmount.paise() * row.unitsPerPaisa}};
        QCOMPARE(staff::count(row.table, past, b), 0);
        if (!row.write)
            return;
        QCOMPARE(row.write(kLargestAmount), QString());
        QCOMPARE(staff::count(row.table, row.column + QStringLiteral(" = :b"), b), 1);
        const int stored = staff::count(row.table);
        const int posted = staff::count(QStringLiteral("TRANSECTION_MASTER"));
        const QString refusal = row.write(kLargestAmount + Money::fromPaise(1));
        if (!row.writerRefusal.isEmpty()) {
            QCOMPARE(refusal, row.writerRefusal);
        } else {
            QVERIFY2(refusal.contains(QStringLiteral("can be at most 10,00,00,000.00 rupees.")),
                     qPrintable(refusal));
            QVERIFY2(refusal.contains(QStringLiteral("not saved")) ||
                         refusal.contains(QStringLiteral("Nothing was saved")),
                     qPrintable(refusal));
        }
        QCOMPARE(staff::count(row.table, past, b), 0);
        QCOMPARE(staff::count(row.table), stored);
        QCOMPARE(staff::count(QStringLiteral("TRANSECTION_MASTER")), posted);
    }

private slots:
    void everyBox_data() {
        QTest::addColumn<int>("row");
        const QList<AmountBox> all = rows();
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2 / %3")
                                         .arg(QLatin1String(all[i].screen), QLatin1String(all[i].control),
                                              QLatin1String(all[i].writer))))
                << i;
    }
    void everyBox() {
        QFETCH(int, row);
        const AmountBox box = rows().at(row);
        const std::shared_ptr<void> data = box.database ? box.database() : std::make_shared<test::TestDb>();
        if (!box.database)
            session().currentFirmId = 1;
        ScriptedMessagesGuard msgs;
        std::unique_ptr<QWidget> screen = box.open();
        QVERIFY(test::activate(screen.get()));

        // What the entry held before anything was typed (none for a new one).
        const std::optional<qint64> was = box.stored();
        // Past the bound, by a paisa or by many digits: refused where typed,
        // with the one message.
        for (const QString& text : {kOnePaisaPast, kSixteenDigits, kTwentyOneDigits}) {
            const size_t before = msgs->shown.size();
            box.type(screen.get(), text);
            QTRY_VERIFY2(msgs->shown.size() > before, qPrintable(text));
            QCOMPARE(msgs->shown.at(before).text, amountBoundMessage());
        }
        // Saved as it stands: a box holding the last text typed, or a cell
        // whose box still holds it, is refused again; nothing is stored, never
        // a figure cut to fit.
        box.save(screen.get());
        QTest::qWait(20);
        const std::optional<qint64> unchanged = was;
        QCOMPARE(box.stored(), unchanged);

        // The writer itself refuses a paisa past the bound, and stores nothing.
        const QString refusal = box.writeDirect(kLargestAmount + Money::fromPaise(1));
        QVERIFY2(refusal.contains(largestAmountText()), qPrintable(refusal));
        QCOMPARE(box.stored(), unchanged);

        // The bound itself is taken where typed and stored as typed.
        const size_t before = msgs->shown.size();
        box.type(screen.get(), QStringLiteral("100000000"));
        for (size_t i = before; i < msgs->shown.size(); ++i)
            QVERIFY2(msgs->shown[i].text != amountBoundMessage(), "the bound itself refused");
        QVERIFY2(box.save(screen.get()), msgs->last() ? qPrintable(msgs->last()->text) : "");
        QCOMPARE(box.stored(), std::optional<qint64>(kLargestAmount.paise()));
    }

    // The admission screens' fee boxes refuse an amount past the bound where
    // typed; the admission writers refuse it named, before anything is
    // written (a 21-digit text too, never cut).
    void admissionFees() {
        test::TestDb t;
        test::students::seedSchool();
        session().financialYearText = QStringLiteral("2024-2025");
        test::students::grantRights(QStringLiteral("PROVISIONAL ADMISSION"), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        {
            students::frmStudentNew s;
            QVERIFY(test::activate(&s));
            s.cmdaddClick();
            for (const char* box : {"txtCourseAmt", "txtAmtToPay", "txtExamFee"})
                for (const QString& text : {kOnePaisaPast, kTwentyOneDigits}) {
                    const size_t before = msgs->shown.size();
                    typeInBox(&s, box, "txtInstallment", text);
                    // (the other fields' own leave checks may speak first)
                    const auto saidBound = [&] {
                        for (size_t i = before; i < msgs->shown.size(); ++i)
                            if (msgs->shown[i].text == amountBoundMessage())
                                return true;
                        return false;
                    };
                    QTRY_VERIFY2(saidBound(), box);
                }
            s.close();
        }
        const auto refusal = [](const std::function<void()>& save) {
            try {
                save();
            } catch (const db::DbError& e) {
                return e.description();
            }
            return QString();
        };
        for (const QString& text : {kOnePaisaPast, kSixteenDigits, kTwentyOneDigits}) {
            students::ProvisionalForm p = test::students::applicant(QStringLiteral("meena"));
            p.tuitionFee = text;
            QCOMPARE(refusal([&] {
                         students::ProvisionalAdmissionStore().save(p, {}, true, 0, 0, QDate(2024, 7, 10));
                     }),
                     QStringLiteral("Tution Fee can be at most 10,00,00,000.00 rupees. Nothing was saved."));
            students::AdmissionForm a = test::students::sampleForm();
            a.income = text;
            QCOMPARE(
                refusal([&] { students::AdmissionStore().save(a, true, 0, 0, QDate(2024, 7, 10)); }),
                QStringLiteral("Monthly Income can be at most 10,00,00,000.00 rupees. Nothing was saved."));
        }
        QCOMPARE(test::students::count(QStringLiteral("STUDENT_MASTER")), 0);
        QCOMPARE(test::students::count(QStringLiteral("STUDENT_SEM_DETAILS")), 0);
        // At the bound the writer takes the figure.
        students::ProvisionalForm p = test::students::applicant(QStringLiteral("meena"));
        p.registrationFee = QStringLiteral("100000000");
        QCOMPARE(refusal([&] {
                     students::ProvisionalAdmissionStore().save(p, {}, true, 0, 0, QDate(2024, 7, 10));
                 }),
                 QString());
        QCOMPARE(
            test::students::value(QStringLiteral("SELECT TOTAL_FEES FROM STUDENT_SEM_DETAILS")).toLongLong(),
            kLargestAmount.paise());
    }

    // A line of a book bill whose quantity times rate would pass the bound is
    // refused in the cell that makes it pass, naming the line; the bound
    // itself is taken.
    void bookBillLineProduct() {
        test::TestDb t;
        session().currentFirmId = 1;
        ScriptedMessagesGuard msgs;
        library::frmBookBillMaster s;
        QVERIFY(test::activate(&s));
        s.onAdd();
        QTableWidget* g = s.grid();
        typeInCell(&s, "vsFlexDetail", 0, library::BookEntryScreen::ColQty, QStringLiteral("10000"));
        QCOMPARE(ui::gridText(g, 0, library::BookEntryScreen::ColQty), QStringLiteral("10000"));
        const size_t before = msgs->shown.size();
        typeInCell(&s, "vsFlexDetail", 0, library::BookEntryScreen::ColRate, QStringLiteral("20000"));
        QTRY_VERIFY(msgs->shown.size() > before);
        QCOMPARE(msgs->shown.at(before).text,
                 QStringLiteral("Line 1: 10000 books at 20000 come to more than 10,00,00,000.00 rupees."));
        QCOMPARE(ui::gridText(g, 0, library::BookEntryScreen::ColRate), QString());
        typeInCell(&s, "vsFlexDetail", 0, library::BookEntryScreen::ColRate, QStringLiteral("10000"));
        QCOMPARE(ui::gridText(g, 0, library::BookEntryScreen::ColRate), QStringLiteral("10000"));
        const size_t taken = msgs->shown.size();
        typeInCell(&s, "vsFlexDetail", 0, library::BookEntryScreen::ColQty, QStringLiteral("10001"));
        QTRY_VERIFY(msgs->shown.size() > taken);
        QCOMPARE(ui::gridText(g, 0, library::BookEntryScreen::ColQty), QStringLiteral("10000"));
        s.close();
    }

    // A row an earlier version stored past the bound (the charge cut into
    // 10000000001 paise) loads as stored; saved as it stands it is refused
    // with the one message, the row unchanged; corrected, it saves.
    void olderRowPastTheBound() {
        test::TestDb t;
        allowEverything();
        db::SqlQuery::run(
            QStringLiteral("INSERT INTO AREA_MASTER (AREA_ID, AREA_NAME, AREA_DETAIL, AREA_DISTANCE, "
                           "AREA_CHARGE1) VALUES (5, 'OLD TOWN', '', 0, 10000000001)"));
        ScriptedMessagesGuard msgs;
        std::unique_ptr<ui::MasterScreen> s(masters::createMaster(QStringLiteral("frmAreaMaster")));
        QVERIFY(s->chooseEntry(5));
        QCOMPARE(s->fieldText(QStringLiteral("txtCharge")), QStringLiteral("100000000.01"));
        QVERIFY(s->onEdit());
        QVERIFY(!s->onSave());
        QCOMPARE(msgs->last()->text, amountBoundMessage());
        const auto charge = [] {
            return storedAmount(QStringLiteral("SELECT AREA_CHARGE1 FROM AREA_MASTER WHERE AREA_ID = 5"));
        };
        QCOMPARE(charge(), std::optional<qint64>(10000000001));
        s->textField(QStringLiteral("txtCharge"))->setText(QStringLiteral("150"));
        QVERIFY(s->onSave());
        QCOMPARE(charge(), std::optional<qint64>(15000));
    }

    // The book bank voucher's total stays within the bound: the book whose
    // deposit would pass it is refused at Insert, naming the book, and the
    // writer refuses two deposits at the bound.
    void bookBankVoucherTotal() {
        test::TestDb t;
        session().currentFirmId = 1;
        ScriptedMessagesGuard msgs;
        std::unique_ptr<QWidget> w = openBookBank();
        auto* issue = static_cast<library::frmBookBankIssue*>(w.get());
        child<QLineEdit>(issue, "txtDeposit")->setText(QStringLiteral("100000000"));
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(issue->insertLine());
        issue->pickCopy(102);
        child<QLineEdit>(issue, "txtDeposit")->setText(QStringLiteral("0.01"));
        QVERIFY(!issue->insertLine());
        QVERIFY2(msgs->last()->text.contains(QStringLiteral("102-S")) &&
                     msgs->last()->text.contains(largestAmountText()),
                 qPrintable(msgs->last()->text));
        QCOMPARE(issue->lines().size(), 1);
        try {
            library::BookBankWriter().saveIssue(
                0, QStringLiteral("BB"), 1, QDate(2024, 7, 10),
                {bankLine(101, kLargestAmount), bankLine(102, kLargestAmount)}, QString());
            QFAIL("two deposits at the bound saved");
        } catch (const library::BookBankRefused& e) {
            QCOMPARE(e.message(), library::BookBankWriter::depositsPastBound());
        }
        QCOMPARE(circ::rows(QStringLiteral("BOOK_BANK_ISSUE")), 0);
        QCOMPARE(circ::rows(QStringLiteral("BOOK_BANK_ISSUE_DTL")), 0);
    }

    // The count of notes on the receipt screen: a 17-digit count typed into a
    // QTY cell and Enter pressed is refused with the writer's words (no
    // crash, the cell as it was, the total unchanged, the count kept in its
    // box); 99,999 notes are taken.
    void notesCountOnTheReceiptScreen() {
        test::CollectionFixture fx;
        grantFeesCollection();
        ScriptedMessagesGuard msgs;
        fees::frmStudentFees::setPrintHook([](report::Report&, QWidget*) {});
        fees::frmStudentFees f;
        QVERIFY(test::activate(&f));
        f.clickAdd();
        child<QComboBox>(&f, "cboRegNo")->setEditText(QStringLiteral("ash"));
        f.searchStudent();
        f.pickStudent();
        child<QDateEdit>(&f, "dtpMonth")->setDate(QDate(2024, 7, 1));
        f.fillInstallments();
        auto* notes = child<QTableWidget>(&f, "vsCurrency");
        auto* total = child<QLineEdit>(&f, "txtTotalCurrency");
        int row = -1; // the 500-rupee notes
        for (int r = 0; r < notes->rowCount(); ++r)
            if (ui::gridText(notes, r, 1).toDouble() == 500)
                row = r;
        QVERIFY(row >= 0);
        const QString totalBefore = total->text();
        for (const QString& count : {QStringLiteral("99999999999999999"), QStringLiteral("100000")}) {
            const size_t before = msgs->shown.size();
            QLineEdit* box = test::typeIntoCell(notes, row, 3, count);
            QVERIFY(box);
            QTest::keyClick(box, Qt::Key_Return);
            QTRY_VERIFY(msgs->shown.size() > before);
            QCOMPARE(msgs->shown.at(before).text, fees::ReceiptWriter::tooManyNotesMessage());
            QCOMPARE(ui::gridText(notes, row, 3), QString());
            QCOMPARE(total->text(), totalBefore);
            QCOMPARE(box->text(), count); // kept in its box to be mended
        }
        QLineEdit* box = test::typeIntoCell(notes, row, 3, QStringLiteral("99999"));
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_COMPARE(ui::gridText(notes, row, 3), QStringLiteral("99999"));
        QVERIFY2(total->text().startsWith(QStringLiteral("49999500")), qPrintable(total->text()));
        // Letters never reach the count.
        box = test::typeIntoCell(notes, row, 3, QStringLiteral("7x"));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_Escape);
        f.close();
    }

    // The bank ID is checked as it is left for another field: fewer than
    // three characters are refused there ("Enter Atleast 3 Characters"), the
    // focus kept; moving onto a button is no leaving; three characters go on.
    void bankIdCheckedAsItIsLeft() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        fees::frmBankMaster s;
        QVERIFY(test::activate(&s));
        s.onAdd();
        QLineEdit* id = s.textField(QStringLiteral("txtBankID"));
        id->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(id, QStringLiteral("ab"));
        QTest::keyClick(id, Qt::Key_Tab);
        QTRY_COMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(msgs->last()->text, QStringLiteral("Enter Atleast 3 Characters"));
        QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1005"));
        QCOMPARE(msgs->last()->icon, MessageService::Icon::Warning);
        QTRY_VERIFY(id->hasFocus());
        s.button(3)->setFocus(Qt::TabFocusReason); // Cancel
        QTest::qWait(20);
        QCOMPARE(msgs->shown.size(), size_t(1));
        id->setFocus(Qt::OtherFocusReason);
        id->end(false);
        QTest::keyClicks(id, QStringLiteral("c"));
        QTest::keyClick(id, Qt::Key_Tab);
        QTest::qWait(20);
        QCOMPARE(msgs->shown.size(), size_t(1));
        QVERIFY(s.textField(QStringLiteral("txtBank"))->hasFocus());
    }
};

QTEST_MAIN(TestAmountBoxes)
#include "tst_amountboxes.moc"
