// What is saved is what is shown, in every grid whose cells are typed in:
// a figure still being typed in a cell, its edit box open, is finished before
// the save reads the grid. One the cell refuses (past the amount bound, over
// a cap, too large to read) stops the save, by a click on Save or by its
// shortcut alike: its one message is the first and only thing shown (no
// question, no print), no row of the database changes, and the cell's box
// keeps the text typed with the focus in it. Mended in its box, the same
// save stores the figure. One row per grid.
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

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

using namespace telvo;
namespace thr = telvo::hr;
namespace inv = telvo::inventory;

using test::child;

namespace {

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
};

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
                   QStringLiteral("2")};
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
                   QString::number(250 * TenThousandths::kScale)};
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
                   QString::number(250 * TenThousandths::kScale)};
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
                   QStringLiteral("2000000")}; // 2 hours, kept in millionths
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
    all << amountCell(
        QStringLiteral("payment voucher, lines"), voucherBooks, openPayment, "vsFlexDetails",
        [](QTableWidget*) { return QPoint(accounts::frmVoucher::ColCredit, 0); }, "cmdadd",
        [] {
            return stored(
                QStringLiteral("SELECT COALESCE(DEBIT, 0) + COALESCE(CREDIT, 0) FROM TRANSECTION_MASTER "
                               "WHERE LEDGER_ID = 40"));
        });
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

} // namespace

class TestCellCommit : public QObject {
    Q_OBJECT
private slots:
    void init() {
        rights::install([](const QString&, int) { return true; });
    }
    void cleanup() { rights::uninstall(); }

    void figureStillBeingTyped_data() {
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("click");
        const QList<GridRow> all = rows();
        for (int i = 0; i < all.size(); ++i) {
            QTest::newRow(qPrintable(all[i].name + QStringLiteral(", Save clicked"))) << i << true;
            if (all[i].shortcut != Qt::Key_unknown)
                QTest::newRow(qPrintable(all[i].name + QStringLiteral(", Alt+S"))) << i << false;
        }
    }
    void figureStillBeingTyped() {
        QFETCH(int, at);
        QFETCH(bool, click);
        const GridRow row = rows().at(at);
        const std::shared_ptr<void> data = row.database();
        ScriptedMessagesGuard msgs;
        g_printed = 0;
        std::unique_ptr<QWidget> screen = row.open();
        QVERIFY(test::activate(screen.get()));
        auto* grid = child<QTableWidget>(screen.get(), row.grid);
        const QPoint cell = row.cell(grid);
        QVERIFY(cell.y() >= 0);
        const QString held = ui::gridText(grid, cell.y(), cell.x());
        const QStringList before = everyRow();
        const QString storedBefore = row.stored();

        QLineEdit* box = test::typeIntoCell(grid, cell.y(), cell.x(), row.refused);
        QVERIFY2(box, "the cell took no typing");
        QCOMPARE(box->text(), row.refused);
        msgs->shown.clear();
        pressSave(screen.get(), row, click);

        // The one message, the refusal: no question, no print, no row changed.
        QVERIFY2(!msgs->shown.empty(), "no refusal");
        QCOMPARE(msgs->shown.front().text, row.refusal(row.refused));
        QCOMPARE(msgs->shown.size(), size_t(1));
        QCOMPARE(g_printed, 0);
        const QStringList after = everyRow();
        for (const QString& r : after)
            if (!before.contains(r))
                qInfo("written: %s", qPrintable(r));
        QVERIFY2(after == before, "a refused save changed rows of the database");
        QCOMPARE(row.stored(), storedBefore);
        // The cell as it was; its box open on it with the text typed and the focus.
        QCOMPARE(ui::gridText(grid, cell.y(), cell.x()), held);
        QWidget* open = test::openCellBox(grid);
        QVERIFY2(open, "the cell's box was closed");
        QCOMPARE(grid->currentRow(), cell.y());
        QCOMPARE(grid->currentColumn(), cell.x());
        QCOMPARE(ui::cellEditorText(open), row.refused);
        QCOMPARE(QApplication::focusWidget(), open);

        // Mended in its box and saved the same way: stored.
        box = qobject_cast<QLineEdit*>(open);
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, row.taken);
        msgs->shown.clear();
        msgs->answers = row.answers;
        pressSave(screen.get(), row, click);
        for (const auto& m : msgs->shown)
            QVERIFY2(m.text != row.refusal(row.refused), "the figure taken was refused");
        if (row.stored() != row.storedTaken)
            for (const auto& m : msgs->shown)
                qInfo("shown: %s", qPrintable(m.text));
        QCOMPARE(row.stored(), row.storedTaken);
        screen->hide();
    }

    // The lines of a purchase order and of a return, and the book bank's
    // grid, take no typing: their lines are typed in boxes and put in by Ins.
    void linesTypedInBoxesOnly() {
        auto noTyping = [](QWidget* s) {
            auto* grid = child<QTableWidget>(s, "vsFlexDetails");
            QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        };
        {
            const std::shared_ptr<void> data = officeDatabase(seedStores);
            inv::frmStockPurchaseOrder order;
            noTyping(&order);
            inv::frmItemReturn back;
            noTyping(&back);
        }
        test::TestDb t;
        test::circulation::seedSchool();
        library::frmBookBankReturn bank;
        noTyping(&bank);
    }
};

QTEST_MAIN(TestCellCommit)
#include "tst_cellcommit.moc"
