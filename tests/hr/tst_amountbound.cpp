#include "HrFixture.h"
#include "hr/EmployeeStore.h"
#include "hr/frmEmployeeMaster.h"
#include "hr/payroll/PaymentsStore.h"
#include "hr/payroll/PayrollStore.h"
#include "hr/payroll/frmPayGeneration.h"
#include "hr/payroll/frmPayments.h"
#include "platform/core/AmountBound.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GridCellEditing.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QtTest>
#include <functional>
#include <memory>

using namespace telvo;
using namespace telvo::test::hr;
namespace thr = telvo::hr;

// Every amount box and cell of the staff screens and its writer, one row
// each: the bound itself is taken where it is typed and by the writer; one
// paisa past it, a 16-digit and a 21-digit text are refused where typed with
// the one message of the bound, the box or cell keeping what was typed (or
// held) and never a figure cut to fit; the writer refuses one paisa past it;
// nothing past the bound is stored.

namespace {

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
};

template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

void pick(QWidget* w, const char* list, const QString& text) {
    auto* c = child<QComboBox>(w, list);
    c->setCurrentIndex(c->findText(text));
}

// Shows a screen as a window of its own and makes it the active one, so the
// check on leaving a box runs as it does for the clerk.
void activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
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
            [&fx, box, next](QWidget* w, const QString& text) { return typeIntoBox(fx, w, box, next, text); },
            [others](Money m) { return writeAdvance(others, m); },
            QStringLiteral("PAYMENTS"),
            QLatin1String(column),
            [box](QWidget* w, const QString& text) {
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

} // namespace

class TestAmountBound : public QObject {
    Q_OBJECT
    HrFixture fx;

private slots:
    void init() { fx.start(); }
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName().startsWith(QLatin1String("frm")))
                w->hide();
        fx.stop();
    }

    void everyAmountBoxAndCell_data() {
        QTest::addColumn<int>("at");
        const QList<AmountRow> rows = amountRows(fx);
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(qPrintable(rows[i].screen + QLatin1Char(' ') + rows[i].box + QStringLiteral(", ") +
                                     rows[i].writer))
                << i;
    }
    void everyAmountBoxAndCell() {
        QFETCH(int, at);
        const AmountRow row = amountRows(fx).at(at);
        const QString bound = amountBoundMessage();
        {
            std::unique_ptr<QWidget> screen = row.open();
            if (QTest::currentTestFailed())
                return;
            const Typed taken = row.type(screen.get(), QStringLiteral("100000000"));
            QCOMPARE(taken.message, QString());
            QCOMPARE(taken.holds, QStringLiteral("100000000"));
            for (const QString& past : {QStringLiteral("100000000.01"), QStringLiteral("1234567890123456"),
                                        QStringLiteral("123456789012345678901")}) {
                const Typed refused = row.type(screen.get(), past);
                QVERIFY2(refused.message == bound, qPrintable(past + QStringLiteral(": ") + refused.message));
                // Kept as typed (a box) or as it was (a cell): never a figure cut to fit.
                QVERIFY2(refused.holds == past || refused.holds == QStringLiteral("100000000"),
                         qPrintable(past + QStringLiteral(" holds ") + refused.holds));
            }
            // Saved at once without leaving the box: refused the same, nothing stored.
            if (row.saveWith) {
                const size_t shown = fx.shown().shown.size();
                row.saveWith(screen.get(), QStringLiteral("100000000.01"));
                QVERIFY(fx.shown().shown.size() > shown);
                QCOMPARE(fx.shown().last()->text, bound);
                QCOMPARE(count(row.table, row.column + QStringLiteral(" <> 0")), 0);
            }
        }
        // The writer: the bound itself stored, one paisa past it refused with
        // nothing of it stored (the postings of a refused sheet neither).
        const QString past = row.column + QStringLiteral(" > :b");
        const QVariantMap b{{QStringLiteral(":b"), kLargestAmount.paise()}};
        QCOMPARE(count(row.table, past, b), 0);
        if (!row.write)
            return;
        QCOMPARE(row.write(kLargestAmount), QString());
        QCOMPARE(count(row.table, row.column + QStringLiteral(" = :b"), b), 1);
        const int stored = count(row.table);
        const int posted = count(QStringLiteral("TRANSECTION_MASTER"));
        const QString refusal = row.write(kLargestAmount + Money::fromPaise(1));
        QVERIFY2(refusal.contains(QStringLiteral("can be at most 10,00,00,000.00 rupees.")),
                 qPrintable(refusal));
        QVERIFY2(refusal.contains(QStringLiteral("not saved")) ||
                     refusal.contains(QStringLiteral("Nothing was saved")),
                 qPrintable(refusal));
        QCOMPARE(count(row.table, past, b), 0);
        QCOMPARE(count(row.table), stored);
        QCOMPARE(count(QStringLiteral("TRANSECTION_MASTER")), posted);
    }
};

QTEST_MAIN(TestAmountBound)
#include "tst_amountbound.moc"
