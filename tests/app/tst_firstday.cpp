// A clerk's first day on a new installation, through the real screens: the
// firm named, a class with its section and fee structure, two admissions
// (one of a student type without a structure), a receipt, the fee cards, a
// refund, an enquiry with its form-fee receipt, the staff masters added with
// "+", an employee, the muster, the salary sheet and the pay slip, an item, a
// purchase and an issue slip, a vehicle, the library (a book bill, a
// membership, an issue and its return) and a payment voucher. Every printed
// page carries the firm's name, figures typed are the figures stored, and no
// pay figure goes below zero.
#include "../hr/HrFixture.h"
#include "AdminSession.h"
#include "accounts/VoucherKind.h"
#include "accounts/VoucherPrint.h"
#include "accounts/frmLedgerMaster.h"
#include "accounts/frmVoucher.h"
#include "app/Firm.h"
#include "feecards/FeeCardScreen.h"
#include "fees/collection/frmStudentFees.h"
#include "fees/collection/frmStudentFeesRefund.h"
#include "fees/setup/frmFeeStructure.h"
#include "fixtures/GridTyping.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "frontoffice/Edition.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/Screens.h"
#include "frontoffice/frmStudentEnquiry.h"
#include "hr/EmployeeStore.h"
#include "hr/Screens.h"
#include "hr/frmEmployeeMaster.h"
#include "hr/muster/frmMuster.h"
#include "hr/muster/frmMusterSettings.h"
#include "hr/payroll/frmPayGeneration.h"
#include "hr/payroll/rptPaybill.h"
#include "inventory/IssueSlipScreen.h"
#include "inventory/NameMasters.h"
#include "inventory/Screens.h"
#include "inventory/StockFigure.h"
#include "inventory/frmItemMaster.h"
#include "inventory/frmPurchaseEntry.h"
#include "inventory/frmSupplierMaster.h"
#include "library/BookEntryScreen.h"
#include "library/LibraryMasters.h"
#include "library/MemberSearchPanel.h"
#include "library/PickList.h"
#include "library/frmStudentBookIssue.h"
#include "library/frmStudentBookReturn.h"
#include "library/frmStudentLibReg.h"
#include "masters/Screens.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportView.h"
#include "platform/report/frmReport.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/RecordListScreen.h"
#include "security/FirstUser.h"
#include "setup/frmUniversityMaster.h"
#include "students/frmStudentSchool.h"
#include "transport/Screens.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace telvo;
using db::SqlQuery;

namespace {

// The name is typed in small letters in step 1 and compared here in capitals, so each check
// against it also covers the capitalising done on the way to the session.
const QString kFirm = QStringLiteral("SUNRISE PUBLIC SCHOOL");
// Ledger numbers of the two fee heads the walk uses. They pick rows in the fee grids, and the SQL
// below writes tuition as the literal 4, so the constant and those queries must change together.
constexpr qint64 kTuition = 4, kAdmission = 5;

// Looks through all descendants of the screen by object name, which is case-sensitive ("cmdDesig"
// but "CmdGroup"). A missing control or a wrong type ends the whole run through qFatal, which is
// why callers use the result without a null check.
template <class T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s in %s", name, qPrintable(w.objectName()));
    return c;
}

// Reads one figure straight from the database, so a check sees what was stored and not what a
// screen shows. The caller converts it, and a null QVariant converts to 0, so a row that must
// exist is better proved by a positive id or a count than by comparing with 0.
QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return SqlQuery::scalar(sql, binds);
}

// Matches the whole text, case included, so "LOCAL" is found but "local" is not. An absent entry
// stops the run instead of leaving the list at its old choice and letting a later check fail for
// an unrelated reason.
void choose(QWidget& w, const char* list, const QString& text) {
    auto* c = child<QComboBox>(w, list);
    const int at = c->findText(text);
    if (at < 0)
        qFatal("no entry %s in %s", qPrintable(text), list);
    // Setting the index from code does not emit activated(), which Qt raises only for a user's
    // choice. Where a screen waits for that signal, the caller must emit it, as the class fee card
    // does in step 7.
    c->setCurrentIndex(at);
}

// The permanent staff's salary sheet of a month on the pay generation
// screen: the month picked and left (its days fill the days box), Ok pressed.
bool showSalarySheet(hr::frmPayGeneration& pay, const QDate& month) {
    pay.findChild<ui::DateEdit*>(QStringLiteral("dtpMonth"))->setDate(month);
    choose(pay, "cboRecruitment", QStringLiteral("PERMANENT"));
    // The screen's own steps are called directly because values set from code move no focus. The
    // order is that of the counter: recruitment type, then leaving the month, then Ok, whose
    // result is handed back.
    pay.recruitmentChosen();
    pay.monthLeft();
    return pay.ok();
}

// A screen opened by another one (a "+"), found among the open windows.
template <class T> T* openScreen(const char* name) {
    // Hidden windows are searched too, and the first one with the right name and type wins.
    // Callers therefore close each window once they are done with it, so that a later search for
    // the same name does not meet an old one.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name))
            if (auto* s = qobject_cast<T*>(w))
                return s;
    // Null means no such window was opened. The callers check for it before using the result.
    return nullptr;
}

// Every page of a printed document names the firm.
void expectFirmOnEveryPage(report::Report& r, const char* what) {
    // A failed check in this helper leaves the helper alone: the test is marked as failed, but the
    // print hook that called it carries on.
    const auto doc = r.document();
    // Without this check a document with no pages would pass, since the loop below would have
    // nothing to look at.
    QVERIFY2(doc->pageCount() > 0, what);
    // The page's texts are joined with "|" before the search, so the firm has to stand whole
    // inside one text. A name split over two texts would not be found. The failure message gives
    // the page counted from 1 and all its texts.
    for (int p = 0; p < doc->pageCount(); ++p)
        QVERIFY2(doc->pages[size_t(p)].texts().join(QLatin1Char('|')).contains(kFirm),
                 qPrintable(QStringLiteral("%1, page %2: %3")
                                .arg(QLatin1String(what))
                                .arg(p + 1)
                                .arg(doc->pages[size_t(p)].texts().join(QLatin1Char('|')))));
}

// Types a row of a master screen and saves it.
void saveMaster(ui::MasterScreen& s, const std::function<void()>& type) {
    // One button does both jobs: the first click opens an empty entry, the second saves it. A
    // refused save leaves the screen in entry, so the Idle state at the end is the proof that the
    // row was accepted. The fields must be filled between the two clicks, which is why they come
    // in as a callback.
    s.clickAdd();
    type();
    s.clickAdd();
    QCOMPARE(s.state(), ui::MasterScreen::State::Idle);
}

// One admission on the school admission screen.
void admit(students::frmStudentSchool& s, const QString& name, const QString& type, qint64 classId,
           qint64 sectionId) {
    // The first click begins the admission and the one at the end saves it. Nothing is checked
    // here, so callers look at the recorded messages afterwards: a refusal would show up there.
    s.cmdaddClick();
    ui::selectComboItem(child<QComboBox>(s, "cboCourse"), classId);
    ui::selectComboItem(child<QComboBox>(s, "cboSemester"), sectionId);
    child<QLineEdit>(s, "txtStudentName")->setText(name);
    child<QLineEdit>(s, "txtFatherName")->setText(QStringLiteral("RAMESH"));
    child<QLineEdit>(s, "txtMotherName")->setText(QStringLiteral("SITA"));
    child<QPlainTextEdit>(s, "txtAddress1")->setPlainText(QStringLiteral("1 PARK STREET"));
    // These three are chosen before the loop below, which touches only lists still without a
    // choice, so it leaves them as they are set here.
    choose(s, "cboSex", QStringLiteral("Female"));
    choose(s, "cboAdmissionType", type);
    choose(s, "cboStudentStatus", QStringLiteral("NEW"));
    // Every other list takes its first entry, as a clerk leaves the defaults.
    for (QComboBox* c : s.findChildren<QComboBox*>())
        if (c->isEnabled() && c->currentIndex() < 0 && c->count() > 0)
            c->setCurrentIndex(0);
    // Saves the entry. The screen stays open and can take the next admission, as step 4 does with
    // two students in a row.
    s.cmdaddClick();
}

} // namespace

// Each slot builds its own TestDb, message guard and admin login, so the slots do not lean on each
// other's rows and can be run singly. Inside firstDay it is the opposite: its steps share one
// database and later ones read what earlier ones stored.
class TestFirstDay : public QObject {
    Q_OBJECT
private slots:
    void firstDay();
    void salaryRefusesNegativeReward();
    void itemChosenFromTheDropDownOnAPurchase();
    void openingBalanceTypedOver();
    void bookBillSubjectTabbedThrough();
};

// Most steps sit in their own block, so a screen is gone before the stored rows are compared. A
// failed check written directly in this method ends the walk there; one inside a lambda leaves
// only the lambda. Steps cannot be reordered freely: the receipts need the structure and
// admissions, the issue slip needs the employee and the item, and the voucher needs the supplier.
void TestFirstDay::firstDay() {
    test::TestDb t;
    // Message boxes do not wait for a person here. Each is recorded in "shown", and questions take
    // their replies from "answers", which a step fills just before the click that asks.
    ScriptedMessagesGuard msgs;
    // If a screen asks for the program to end, the request becomes an exception carrying the exit
    // code, so it surfaces in the test instead of stopping the process silently. The handler is
    // taken off again at the end of the walk.
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    test::logInAsAdmin(t.db(), QStringLiteral("first-day"));
    // Held by reference, so the checks after step 1 read the live session and see the firm's new
    // name without fetching it again.
    SessionState& s = session();
    // Registration comes before step 2, which asks for its masters by name, such as
    // "frmSessionMaster".
    masters::registerScreens();
    hr::registerScreens();
    frontoffice::registerScreens();
    inventory::registerScreens();

    // 1. The firm: the installation's only firm is taken, named, and the name
    //    reaches the session (status bar, headings) at once.
    QCOMPARE(app::applyFirmRules(), app::FirmRule::TookPlaceholder);
    {
        // The block closes this screen before the session is read, so the name compared below
        // comes from the session and not from a field still on display.
        setup::frmUniversityMaster firm;
        firm.activate();
        // The firm's row exists already, taken over as the placeholder, so it is edited rather
        // than added. The clickAdd further down then acts as Save.
        firm.clickEdit();
        child<QLineEdit>(firm, "txtFirmName")->setText(QStringLiteral("sunrise public school"));
        child<QLineEdit>(firm, "txtFirmPhone")->setText(QStringLiteral("0141-222333"));
        firm.clickAdd();
    }
    // "sunrise public school" went in and the capitals come out, in the session as well as in the
    // database.
    QCOMPARE(s.firmName, kFirm);
    // The panel shows the name followed by the initials in brackets. The initials are taken from
    // the session, so this checks how the text is put together, not which initials are chosen.
    QCOMPARE(app::firmPanelText(), kFirm + QStringLiteral(" (") + s.firmInitials + QLatin1Char(')'));

    // 2. The session, the class (its fee typed over the kept one), the section.
    {
        // createMaster gives a bare pointer and the unique_ptr takes it over, so the screen is
        // destroyed when the block ends.
        std::unique_ptr<ui::MasterScreen> m(masters::createMaster(QStringLiteral("frmSessionMaster")));
        m->show();
        saveMaster(*m, [&] {
            m->textField(QStringLiteral("txtSessionName"))->setText(QStringLiteral("2024-25"));
            // The financial year chosen here comes back in step 5, where the fee counter's notice
            // speaks of "2024-2025".
            choose(*m, "cboFyr", QStringLiteral("2024-2025"));
        });
    }
    {
        std::unique_ptr<ui::MasterScreen> m(masters::createMaster(QStringLiteral("frmCourseMaster")));
        m->show();
        // Real clicks and keys follow, and focus moves in a window only while it is active.
        // Without the wait, the fee box could miss the click that selects its text.
        QApplication::setActiveWindow(m.get());
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        // Both classes are added on the same open screen. That is the point of the step, since the
        // second one meets the fee left behind by the first.
        auto addClass = [&](const QString& name, const QString& fee) {
            saveMaster(*m, [&] {
                m->comboField(QStringLiteral("cboUniversity"))->setCurrentIndex(0);
                // The last letter of the name serves as the code, "V" and "X", which keeps the two
                // codes different.
                m->textField(QStringLiteral("txtCourseCode"))->setText(name.right(1));
                m->textField(QStringLiteral("txtCourseName"))->setText(name);
                m->comboField(QStringLiteral("cboCategory"))->setEditText(QStringLiteral("GENERAL"));
                // Typed as a clerk types: the box keeps the last class's fee, a click selects it.
                QLineEdit* box = m->textField(QStringLiteral("txtFee"));
                // The click lands 3 pixels inside the right edge, at half height. If it only
                // placed the cursor there, the keys would be added to the kept figure instead of
                // replacing it.
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
                QTest::keyClicks(box, fee);
            });
        };
        // The longer fee goes first, so that "500" has something to be typed over. In the other
        // order a fault in the replacing would give a different wrong figure from the one named
        // below.
        addClass(QStringLiteral("CLASS V"), QStringLiteral("1200.50"));
        addClass(QStringLiteral("CLASS X"), QStringLiteral("500"));
    }
    // The class name is bound as a parameter, and the fee comes back as the stored whole number,
    // in hundredths.
    const auto feeOf = [](const char* name) {
        return value(QStringLiteral("SELECT COURSE_FEE1 FROM COURSE_MASTER WHERE COURSE_NAME = :n"),
                     {{QStringLiteral(":n"), QLatin1String(name)}})
            .toLongLong();
    };
    // Fees are kept in hundredths: 1200.50 becomes 120050.
    QCOMPARE(feeOf("CLASS V"), 120050);
    QCOMPARE(feeOf("CLASS X"), 50000); // typed "500", stored 500.00 (not "1200.50500")
    // Kept for the section, the admissions and other steps that choose the class by its id.
    const qint64 classV =
        value(QStringLiteral("SELECT COURSE_ID FROM COURSE_MASTER WHERE COURSE_NAME = 'CLASS V'"))
            .toLongLong();
    {
        std::unique_ptr<ui::MasterScreen> m(masters::createMaster(QStringLiteral("frmSemester")));
        m->show();
        saveMaster(*m, [&] {
            // The class is chosen by id. If the list has no entry for it, the first entry is taken
            // so that the section still gets a class.
            ui::selectComboItem(m->comboField(QStringLiteral("cboCourse")), classV);
            if (!ui::comboHasSelection(m->comboField(QStringLiteral("cboCourse"))))
                m->comboField(QStringLiteral("cboCourse"))->setCurrentIndex(0);
            m->textField(QStringLiteral("txtSemesterName"))->setText(QStringLiteral("A"));
            // This field is a combo box in spite of its "txt" name, so it has to be fetched with
            // comboField.
            m->comboField(QStringLiteral("txtSemYear"))->setCurrentIndex(0);
        });
    }
    const qint64 sectionA =
        value(QStringLiteral("SELECT SEMESTER_ID FROM SEMESTER_MASTER WHERE SEMESTER_NAME = 'A'"))
            .toLongLong();
    // A missing section would read as 0 and then match no class row in the fee structures, so it
    // is caught here, close to its cause.
    QVERIFY(sectionA > 0);

    // 3. The fee structure of the day boarders: July's tuition and admission fee.
    {
        fees::frmFeeStructure st;
        st.typeList()->setCurrentIndex(st.typeList()->findText(QStringLiteral("DAY-BOARDERS")));
        // Rows of the class list are found by the section's id, not the class's, since a fee
        // structure belongs to a section and a student type together.
        QVERIFY(st.chooseClassRow(st.classRowOf(int(sectionA))));
        QVERIFY(st.onAdd());
        // The row comes from the head's ledger number and the column from the calendar month, 7
        // for July. The check after the annual structure reads the same cell back from the JULY
        // column.
        ui::setGridText(st.grid(), st.rowOfHead(kTuition), fees::frmFeeStructure::columnOfMonth(7),
                        QStringLiteral("1500.50"));
        ui::setGridText(st.grid(), st.rowOfHead(kAdmission), fees::frmFeeStructure::columnOfMonth(7),
                        QStringLiteral("5000"));
        // Save reports success, so a structure that was refused stops the walk here and not at the
        // first receipt.
        QVERIFY(st.onSave());
    }
    // The hostellers' annual structure, and no monthly one.
    {
        // HOSTELLERS get this annual structure and nothing monthly. The gap is deliberate: step 5
        // expects the counter to notice it and say so.
        fees::frmFeeStructureAnnual st;
        st.typeList()->setCurrentIndex(st.typeList()->findText(QStringLiteral("HOSTELLERS")));
        QVERIFY(st.chooseClassRow(st.classRowOf(int(sectionA))));
        QVERIFY(st.onAdd());
        // The annual grid has no month columns, so the amount goes into a fixed column, 3.
        ui::setGridText(st.grid(), st.rowOfHead(kTuition), 3, QStringLiteral("9000"));
        QVERIFY(st.onSave());
    }
    // 1500.50 is stored as 150050. Comparing the type through UPPER makes the check independent of
    // the letter case in which the type was kept.
    QCOMPARE(value(QStringLiteral("SELECT JULY FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 4 AND "
                                  "UPPER(ADMIT_TYPE) = 'DAY-BOARDERS' AND SEMESTER_ID = :s"),
                   {{QStringLiteral(":s"), sectionA}})
                 .toLongLong(),
             150050);

    // 4. Two admissions: a day boarder, and a hosteller (a type without a structure).
    {
        // One screen serves both admissions, so the second also shows that nothing from the first
        // blocks a new entry.
        students::frmStudentSchool adm;
        admit(adm, QStringLiteral("ASHA VERMA"), QStringLiteral("DAY-BOARDERS"), classV, sectionA);
        // A refusal would appear as a message, so an empty record means the admission was
        // accepted. The condition inside the second argument is needed because that argument can
        // be evaluated even when the check passes, and last() has no message to give on an empty
        // record.
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
        // The hosteller goes through without a message although the type has no monthly fees. That
        // lack is reported at the fee counter, not at admission.
        admit(adm, QStringLiteral("BINA ROY"), QStringLiteral("HOSTELLERS"), classV, sectionA);
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
    }
    // Each admission leaves one row here. Its SEM_ID is the number by which later steps know the
    // student.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STUDENT_SEM_DETAILS")).toInt(), 2);

    // 5. Receipts at the counter, printed (and written as PDF) with the firm's name.
    QList<QByteArray> pdfs;
    // The hook takes the place of the printer. It borrows the local list by reference, so it has
    // to be removed before this method ends, which is done right after the receipts.
    fees::frmStudentFees::setPrintHook([&](report::Report& r, QWidget*) {
        expectFirmOnEveryPage(r, "fee receipt");
        pdfs << r.toPdf();
    });
    {
        fees::frmStudentFees counter;
        // One whole receipt: begin, find the student by part of the name, set month and date, list
        // the dues, type one amount, save. Only the row of the given head is changed, so the other
        // heads keep the amounts the screen proposed, and they are collected too.
        auto receipt = [&](const char* who, qint64 head, const QString& amount) {
            counter.clickAdd();
            child<QComboBox>(counter, "cboRegNo")->setEditText(QLatin1String(who));
            counter.searchStudent();
            // Takes the student the search found. Month and date follow, and only then are the
            // dues filled.
            counter.pickStudent();
            child<QDateEdit>(counter, "dtpMonth")->setDate(QDate(2024, 7, 1));
            child<QDateEdit>(counter, "dtpAdmissionDate")->setDate(QDate(2024, 7, 10));
            // Builds the table of heads for the chosen student and month, so it has to come after
            // both are set and before any amount is typed.
            counter.fillInstallments();
            auto* heads = child<QTableWidget>(counter, "vsCertificates");
            // Column 0 holds the head's ledger number and column 3 the amount to collect.
            for (int r = 0; r < heads->rowCount(); ++r)
                if (heads->item(r, 0)->text().toLongLong() == head)
                    heads->item(r, 3)->setText(amount);
            // The record of messages keeps growing over the walk, so a quiet save is judged by the
            // count staying the same and not by the record being empty.
            const size_t before = msgs->shown.size();
            // The second click saves the receipt and sends it to the print hook.
            counter.clickAdd();
            QVERIFY2(msgs->shown.size() == before,
                     msgs->shown.size() == before ? "" : qPrintable(msgs->last()->text));
        };
        // The hosteller's type has only an annual structure for the class, and
        // the dues come from the monthly one: the counter says so.
        counter.clickAdd();
        // A part of the name in small letters is enough for the search to find "BINA ROY".
        child<QComboBox>(counter, "cboRegNo")->setEditText(QStringLiteral("bina"));
        counter.searchStudent();
        counter.pickStudent();
        // The notice stands in the window's title, not in a message box, so the title is what is
        // searched. It names the student type and the year and says that an annual structure
        // exists.
        QVERIFY2(counter.windowTitle().contains(QStringLiteral("No monthly fee structure for HOSTELLERS "
                                                               "students of this class in 2024-2025 "
                                                               "(only an annual one)")),
                 qPrintable(counter.windowTitle()));
        // Leaves the entry that was begun just to see the notice. No receipt comes of it, as the
        // two PDFs counted below confirm.
        counter.clickClose();
        // Tuition is typed as 1500.50 and the admission fee is left as proposed, 5000, so this
        // receipt totals 6500.50.
        receipt("asha", kTuition, QStringLiteral("1500.50"));
        // No monthly dues stand behind this one, so the 5000 against tuition is simply what was
        // typed.
        receipt("bina", kTuition, QStringLiteral("5000"));
    }
    // Removes the hook while the list it writes to still exists.
    fees::frmStudentFees::setPrintHook({});
    // One document per receipt. The closed entry added none.
    QCOMPARE(pdfs.size(), 2);
    // A PDF file begins with the bytes "%PDF", so this shows that a real document was written and
    // not an empty buffer.
    for (const QByteArray& pdf : pdfs)
        QVERIFY(pdf.startsWith("%PDF"));
    // What was typed and proposed is what is stored: 1500.50 + 5000 for ASHA, 5000 for BINA.
    QCOMPARE(value(QStringLiteral("SELECT SUM(FEES_TOTAL) FROM STUDENT_FEES")).toLongLong(), 1150050);
    // Tuition alone: 1500.50 for ASHA and 5000 for BINA make 6500.50, stored as 650050. The total
    // checked before it is larger by ASHA's admission fee of 5000.
    QCOMPARE(value(QStringLiteral("SELECT SUM(FEES_COLLECTED) FROM STUDENT_FEES_DTL WHERE LEDGER_ID = 4"))
                 .toLongLong(),
             650050);

    // 6. A refund of 500 to the hosteller, its slip printed with the firm's name.
    int slips = 0;
    // The refund slip has a hook of its own, separate from the receipt's, and it must be cleared
    // the same way because it counts in a local variable.
    fees::frmStudentFeesRefund::setPrintHook([&](report::Report& r) {
        expectFirmOnEveryPage(r, "refund slip");
        ++slips;
    });
    {
        // The course of a refund follows that of a receipt: begin, find, pick, date, type the
        // amount, save. It is dated the 12th, two days after the money was received.
        fees::frmStudentFeesRefund refund;
        refund.clickAdd();
        child<QComboBox>(refund, "cboRegNo")->setEditText(QStringLiteral("bina"));
        refund.searchStudent();
        refund.pickStudent();
        child<QDateEdit>(refund, "dtpMonth")->setDate(QDate(2024, 7, 1));
        child<QDateEdit>(refund, "dtpAdmissionDate")->setDate(QDate(2024, 7, 12));
        auto* heads = child<QTableWidget>(refund, "vsCertificates");
        // The refund is set against tuition, the head under which this student's 5000 was
        // collected.
        for (int r = 0; r < heads->rowCount(); ++r)
            if (heads->item(r, 0)->text().toLongLong() == kTuition)
                heads->item(r, 3)->setText(QStringLiteral("500"));
        // Saving a refund asks for confirmation. The answer has to be in place before the click.
        msgs->answers = {MessageService::Answer::Yes};
        refund.clickAdd();
    }
    fees::frmStudentFeesRefund::setPrintHook({});
    // One refund gives one slip. With 0 here the firm's name would never have been checked, since
    // that check runs inside the hook.
    QCOMPARE(slips, 1);

    // 7. The class card and the hosteller's single card: the heading and every line.
    QList<QStringList> cards;
    // The cards are handed to this presenter instead of a window. Their texts are kept in the
    // order the cards were made: the class card first, the single one second.
    feecards::FeeCardScreen::setPresenter([&](report::Report& r, QWidget*) {
        expectFirmOnEveryPage(r, "fee card");
        cards << r.document()->texts();
    });
    {
        feecards::FeeCardScreen card(feecards::FeeCardScreen::Kind::Class);
        choose(card, "cboCourse", QStringLiteral("CLASS V"));
        // Emitted by hand because choose() only sets the index. The section is chosen after this,
        // once the screen has been told of the class.
        emit child<QComboBox>(card, "cboCourse")
            ->activated(child<QComboBox>(card, "cboCourse")->currentIndex());
        choose(card, "cboSemester", QStringLiteral("A"));
        choose(card, "cboAdmissionType", QStringLiteral("DAY-BOARDERS"));
        auto* heads = child<QListWidget>(card, "lstLedger");
        // Taking first() relies on "TUITION FEE" being listed under exactly that name. The card
        // covers the heads that are ticked.
        heads->findItems(QStringLiteral("TUITION FEE"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        card.cmdOkDue_Click();
    }
    {
        // The single card is opened with the student's SEM_ID, found through the name, and not
        // with the STUDENT_ID.
        const qint64 bina =
            value(QStringLiteral("SELECT d.SEM_ID FROM STUDENT_SEM_DETAILS d JOIN STUDENT_MASTER "
                                 "m ON m.STUDENT_ID = d.STUDENT_ID WHERE m.STUDENT_NAME = "
                                 "'BINA ROY'"))
                .toLongLong();
        feecards::FeeCardScreen card(feecards::FeeCardScreen::Kind::Single, bina);
        auto* heads = child<QListWidget>(card, "lstLedger");
        heads->findItems(QStringLiteral("TUITION FEE"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        card.cmdOkDue_Click();
    }
    feecards::FeeCardScreen::setPresenter({});
    // Both cards must have reached the presenter before they are looked up by position below.
    QCOMPARE(cards.size(), 2);
    QVERIFY(cards[0].contains(QStringLiteral("ASHA VERMA")));
    // contains() on a list of strings compares whole entries, so "1500.50" has to be printed as a
    // text of its own.
    QVERIFY(cards[0].contains(QStringLiteral("1500.50")));
    QVERIFY(cards[1].contains(QStringLiteral("BINA ROY")));
    // The 5000 received in step 5.
    QVERIFY2(cards[1].contains(QStringLiteral("5000.00")), qPrintable(cards[1].join('|')));
    // The refund of step 6. Because whole entries are compared, the "5000.00" above cannot stand
    // in for "500.00".
    QVERIFY(cards[1].contains(QStringLiteral("500.00")));

    // 8. An enquiry with its form-fee receipt, headed with the firm.
    int formReceipts = 0;
    // This hook returns a result, and true tells the enquiry screen that the receipt was printed.
    frontoffice::setReceiptPrintHook([&](report::Report& r) {
        expectFirmOnEveryPage(r, "form-fee receipt");
        ++formReceipts;
        return true;
    });
    {
        frontoffice::frmStudentEnquiry enq(frontoffice::Edition::school());
        // The real buttons are clicked here, so the wiring between button and screen is exercised
        // as well as the saving.
        child<QPushButton>(enq, "cmdadd")->click();
        child<QLineEdit>(enq, "txtStudentName")->setText(QStringLiteral("CHARU DAS"));
        child<QComboBox>(enq, "cboSession")->setCurrentIndex(0);
        child<QComboBox>(enq, "cboCourse")->setCurrentIndex(0);
        // Saving the enquiry asks a question. Yes leads to the form-fee receipt counted below.
        msgs->answers = {MessageService::Answer::Yes};
        child<QPushButton>(enq, "cmdadd")->click();
    }
    frontoffice::setReceiptPrintHook({});
    QCOMPARE(formReceipts, 1);

    // 9. The staff masters added with "+" beside the employee's lists, the
    //    employee refused a total below basic + HRA, then saved as typed.
    {
        // The employee screen stays open in entry while the masters are added from it, so their
        // new entries have to reach lists that were already filled.
        hr::frmEmployeeMaster emp;
        emp.show();
        emp.clickAdd();
        // Presses a "+" button, finds the master window it opened, saves one entry there and
        // closes it. The window is searched for by name because the button's click gives nothing
        // back.
        auto plus = [&](const char* button, const char* window, const char* field, const QString& name) {
            child<QPushButton>(emp, button)->click();
            auto* master = openScreen<ui::MasterScreen>(window);
            QVERIFY2(master, window);
            saveMaster(*master, [&] {
                master->textField(QLatin1String(field))->setText(name);
                // The HRA percentage exists on some of these masters, and textField gives null on
                // the others. The 10 typed here decides the HRA expected in step 11.
                if (QLineEdit* hra = master->textField(QStringLiteral("txtHraPer")))
                    hra->setText(QStringLiteral("10"));
            });
            master->close();
        };
        plus("cmdDesig", "frmDesignationMaster", "txtTYPEName", QStringLiteral("TEACHER"));
        plus("CmdGroup", "frmEmpGroupMaster", "txtGroupName", QStringLiteral("ACADEMIC"));
        plus("CmdRequir", "frmRecruitementMaster", "txtAccountName", QStringLiteral("PERMANENT"));
        // Each new entry is listed and chosen on the employee screen at once.
        QCOMPARE(child<QComboBox>(emp, "cboDesignation")->currentText(), QStringLiteral("TEACHER"));
        // The lists must hold the new entries as the current choice, since the employee is saved
        // below with whatever they show.
        QCOMPARE(child<QComboBox>(emp, "cboGroup")->currentText(), QStringLiteral("ACADEMIC"));
        QCOMPARE(child<QComboBox>(emp, "CboType_requ")->currentText(), QStringLiteral("PERMANENT"));

        child<QLineEdit>(emp, "txtEmployeeName")->setText(QStringLiteral("MOHAN LAL"));
        child<QLineEdit>(emp, "TxtFather")->setText(QStringLiteral("SOHAN LAL"));
        child<QPlainTextEdit>(emp, "txtAddress")->setPlainText(QStringLiteral("2 MALL ROAD"));
        // Lists that already have a choice are left alone. The status is then set by name, because
        // the first entry of that list need not be "Active".
        for (const char* list : {"cboSex", "cboBank", "cboStation", "cboUniform", "cboQuarter", "cboStatus"})
            if (child<QComboBox>(emp, list)->currentIndex() < 0)
                child<QComboBox>(emp, list)->setCurrentIndex(0);
        choose(emp, "cboStatus", QStringLiteral("Active"));
        child<QLineEdit>(emp, "TxtBasicAct")->setText(QStringLiteral("25000"));
        // The total left empty: refused with the boxes named, nothing stored.
        emp.clickAdd();
        // The refusal has to name the boxes as they are labelled on the screen, so that the clerk
        // can find them.
        QVERIFY2(msgs->last()->text.contains(QStringLiteral("\"Total\"")), qPrintable(msgs->last()->text));
        QVERIFY(msgs->last()->text.contains(QStringLiteral("\"Basic :\"")));
        // A message alone would not prove the refusal: the table must still be empty.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_MASTER")).toInt(), 0);
        // Basic 25000 with 10 percent HRA makes 27500, so 30000 is high enough to be accepted.
        child<QLineEdit>(emp, "TxtTotal_Actual")->setText(QStringLiteral("30000"));
        emp.clickAdd();
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_MASTER")).toInt(), 1);
    }
    // Pay figures are in hundredths like the fees: 25000 becomes 2500000.
    QCOMPARE(value(QStringLiteral("SELECT BASIC_ACTUAL FROM EMPLOYEE_MASTER")).toLongLong(), 2500000);
    QCOMPARE(value(QStringLiteral("SELECT TOTAL_ACTUAL FROM EMPLOYEE_MASTER")).toLongLong(), 3000000);

    // 10. The muster: no code set up yet, so "P" is refused naming Muster
    //     Settings; set up there, the month is marked and saved.
    {
        hr::frmMuster muster;
        // The muster's department list offers the employee group added in step 9.
        choose(muster, "cboDepartment", QStringLiteral("ACADEMIC"));
        choose(muster, "cboMonths", QStringLiteral("November"));
        choose(muster, "cboYear", QStringLiteral("2024"));
        QVERIFY(muster.loadMuster());
        const size_t before = msgs->shown.size();
        // Column 3 is the first day of the month: day d stands in column 2 + d. The employee's
        // marks are in row 2.
        muster.commitCell(2, 3, QStringLiteral("P"));
        QVERIFY(msgs->shown.size() > before);
        QVERIFY(msgs->last()->text.contains(QStringLiteral("Muster Settings")));
        // A refused code must not stay in the cell, or it would look like a mark that counts.
        QCOMPARE(muster.grid()->item(2, 3)->text(), QString());

        // The settings are saved while the muster is still open. The marks that follow go into
        // that same muster without loading it again, so it has to know the new code at once.
        hr::frmMusterSettings codes;
        child<QLineEdit>(codes, "txtCode")->setText(QStringLiteral("P"));
        child<QLineEdit>(codes, "txtWH")->setText(QStringLiteral("8"));
        child<QLineEdit>(codes, "txtDesc")->setText(QStringLiteral("Present"));
        QVERIFY(codes.save());

        // November has 30 days, which fill columns 3 to 32.
        for (int d = 1; d <= 30; ++d)
            muster.commitCell(2, 2 + d, QStringLiteral("P"));
        QVERIFY(muster.saveMuster());
        QCOMPARE(msgs->last()->text, QStringLiteral("Attendance Updated..."));
    }

    // 11. The salary sheet: no figure below zero; the pay slip carries the firm.
    {
        // Made with new and without an owner here, because the screen deletes itself after saving.
        // A local variable would be destroyed twice.
        auto* pay = new hr::frmPayGeneration();
        // Any day of the month will do for the date. Here it is the 15th of the November marked in
        // step 10.
        QVERIFY(showSalarySheet(*pay, QDate(2024, 11, 15)));
        QTableWidget* g = pay->grid();
        // One employee, so one row. The checks below all read row 0.
        QCOMPARE(g->rowCount(), 1);
        // Starts two columns after ColSno, at the figures. Cells without an item are skipped, and
        // a text that begins with "-" counts as a figure below zero.
        for (int c = hr::frmPayGeneration::ColSno + 2; c < g->columnCount(); ++c)
            if (g->item(0, c))
                QVERIFY2(!g->item(0, c)->text().startsWith(QLatin1Char('-')),
                         qPrintable(QStringLiteral("column %1: %2").arg(c).arg(g->item(0, c)->text())));
        QVERIFY(pay->saveAndExit());
        // Deletion asked for with deleteLater() waits for an event loop, and none is running here.
        // Sending the waiting delete events removes the screen before the next step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The column name is put into the text because a bound value cannot stand for a column. MIN
    // covers all rows, so this holds even if the sheet gets more employees.
    for (const char* column : {"HRA", "CA", "TOTAL_NEW", "GROSS_NEW"})
        QVERIFY2(value(QStringLiteral("SELECT MIN(%1) FROM MONTHLY_DETAIL").arg(QLatin1String(column)))
                         .toLongLong() >= 0,
                 column);
    // 10 percent of 25000 is 2500, stored as 250000. It also shows that a full month of marks pays
    // the HRA in full.
    QCOMPARE(value(QStringLiteral("SELECT HRA FROM MONTHLY_DETAIL")).toLongLong(), 250000);
    {
        hr::rptPaybill slips;
        slips.findChild<ui::DateEdit*>()->setDate(QDate(2024, 11, 1));
        // The result is optional, so it has to be checked before it is used.
        std::optional<report::Report> slip = slips.build(QStringLiteral("rptPayslip"));
        QVERIFY(slip);
        expectFirmOnEveryPage(*slip, "pay slip");
        // After joining with "|", a text that begins with a minus shows up as "|-". Figures in the
        // middle of other words do not trigger it.
        QVERIFY(!slip->document()->texts().join('|').contains(QLatin1String("|-")));
    }

    // 12. An item, its unit, group and tag added with "+" on the item master.
    {
        inventory::frmItemMaster item;
        item.show();
        item.clickAdd();
        // The same course as for the employee's masters, but each master here has different
        // fields, so the typing is passed in as a function.
        auto plus = [&](const char* button, const char* window,
                        const std::function<void(ui::MasterScreen&)>& type) {
            child<QPushButton>(item, button)->click();
            auto* master = openScreen<ui::MasterScreen>(window);
            QVERIFY2(master, window);
            saveMaster(*master, [&] { type(*master); });
            master->close();
        };
        plus("cmdNew", "frmUnitMaster", [](ui::MasterScreen& m) {
            m.textField(QStringLiteral("txtUnitCode"))->setText(QStringLiteral("PC"));
            m.textField(QStringLiteral("txtUNITName"))->setText(QStringLiteral("PIECES"));
        });
        plus("cmdNewGroup", "frmGroupsMaster", [](ui::MasterScreen& m) {
            m.textField(QStringLiteral("txtGroupName"))->setText(QStringLiteral("STATIONERY"));
        });
        plus("cmdNewTag", "frmTagMaster", [](ui::MasterScreen& m) {
            m.textField(QStringLiteral("txtTAGName"))->setText(QStringLiteral("OFFICE"));
        });
        // The three new entries have to be the chosen ones, since the item is saved with them.
        QCOMPARE(child<QComboBox>(item, "cboUnit")->currentText(), QStringLiteral("PIECES"));
        QCOMPARE(child<QComboBox>(item, "cboGroup")->currentText(), QStringLiteral("STATIONERY"));
        QCOMPARE(child<QComboBox>(item, "cboTag")->currentText(), QStringLiteral("OFFICE"));
        for (QComboBox* c : item.findChildren<QComboBox*>())
            if (c->isEnabled() && c->currentIndex() < 0 && c->count() > 0 &&
                c->objectName() != QLatin1String("cboItem"))
                c->setCurrentIndex(0);
        // Typed in small letters and looked up in capitals below, so the name is capitalised on
        // its way into the table.
        child<QLineEdit>(item, "txtItemName")->setText(QStringLiteral("chalk box"));
        child<QLineEdit>(item, "txtRate")->setText(QStringLiteral("12.50"));
        const size_t before = msgs->shown.size();
        item.clickAdd();
        QVERIFY2(msgs->shown.size() == before,
                 msgs->shown.size() == before ? "" : qPrintable(msgs->last()->text));
    }
    // Item rates carry four decimals, unlike the fees: 12.50 becomes 125000. Mixing up the two
    // scales would put a figure out by a factor of 100.
    QCOMPARE(
        value(QStringLiteral("SELECT ITEM_RT FROM ITEM_MASTER WHERE ITEM_NAME = 'CHALK BOX'")).toLongLong(),
        125000);

    // 13. An issue slip to the employee, saved on a computer without a printer:
    //     one plain message that it is saved and shown, the slip headed with the firm.
    report::setShowWhenNoPrinter(true);
    {
        // The recipient is the employee of step 9 and the item is the one of step 12. Both tables
        // hold a single row here, so their ids can be read without a condition.
        inventory::frmGatePass slip;
        slip.clickAdd();
        const qint64 sno = value(QStringLiteral("SELECT SNO FROM EMPLOYEE_MASTER")).toLongLong();
        QVERIFY(slip.pickRecipient(sno));
        slip.pickItem(value(QStringLiteral("SELECT ITEM_ID FROM ITEM_MASTER")).toLongLong());
        slip.setLineFields(QStringLiteral("3"), QString(), QString(), QStringLiteral("12.50"), QString());
        msgs->answers = {MessageService::Answer::No}; // no more items
        QVERIFY(slip.insertLine());
        QStringList shown;
        // Queued before the click because the slip's window is shown and handled inside clickAdd.
        // The timer fires once events run there, reads the shown pages and closes the window so
        // the click can return.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<report::frmReport*>(w); f && !f->isHidden()) {
                    // The texts are copied out before the window is closed, as its document may
                    // not outlast it.
                    shown =
                        f->findChild<report::ReportView*>(QStringLiteral("CRViewer1"))->document()->texts();
                    f->close();
                }
        });
        const size_t before = msgs->shown.size();
        slip.clickAdd();
        // Exactly one more message: neither silence nor a second one about the missing printer.
        QCOMPARE(msgs->shown.size(), before + 1);
        // Being without a printer is not treated as an error, so the icon is the information one
        // and the text starts with the good news.
        QVERIFY2(msgs->last()->icon == MessageService::Icon::Information, qPrintable(msgs->last()->text));
        QVERIFY(msgs->last()->text.startsWith(QStringLiteral("Saved.")));
        // An empty list would mean that no report window had been open when the timer fired, and
        // the check would fail on it too.
        QVERIFY2(shown.join('|').contains(kFirm), qPrintable(shown.join('|')));
    }
    // The switch is shared by the whole program, so it is turned back for the steps that follow.
    report::setShowWhenNoPrinter(false);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM GATE_PASS_DETAIL")).toInt(), 1);

    // 14. A supplier group saved while the supplier master is open is offered
    //     there at once; the supplier; a purchase whose quantity "abc" is
    //     refused, then the bill as typed.
    {
        // The supplier screen is made before the group is saved. Made afterwards, it would simply
        // read the group from the table and prove nothing about being kept up to date.
        inventory::frmSupplierMaster suppliers;
        inventory::frmSupplierGroup groups;
        saveMaster(groups, [&] {
            groups.textField(QStringLiteral("txtGroupName"))->setText(QStringLiteral("local"));
        });
        suppliers.clickAdd();
        child<QLineEdit>(suppliers, "txtSupplierName")->setText(QStringLiteral("paper mart"));
        // choose() stops the run if "LOCAL" is absent, so this line is the check that the open
        // screen learned of the new group.
        choose(suppliers, "cboTypeSupplier", QStringLiteral("LOCAL"));
        child<QComboBox>(suppliers, "cboStation")->setCurrentIndex(0);
        child<QComboBox>(suppliers, "cboStatus")->setCurrentIndex(0);
        const size_t before = msgs->shown.size();
        suppliers.clickAdd();
        QVERIFY2(msgs->shown.size() == before,
                 msgs->shown.size() == before ? "" : qPrintable(msgs->last()->text));
        // The supplier list names the supplier, never its ledger's number alone.
        auto* listed = suppliers.findChild<ui::EntryList*>();
        // The count is tested first, so that entryText(0) has an entry to read.
        QVERIFY(listed && listed->count() == 1);
        QVERIFY2(listed->entryText(0).contains(QStringLiteral("PAPER MART")),
                 qPrintable(listed->entryText(0)));
    }
    {
        inventory::frmStockPurchase bill;
        bill.clickAdd();
        // The supplier is picked by its VENDOR_ID, and the box must then show its name.
        bill.pickSupplier(value(QStringLiteral("SELECT VENDOR_ID FROM VENDOR_MASTER")).toLongLong());
        QCOMPARE(child<QComboBox>(bill, "CboVender")->currentText(), QStringLiteral("PAPER MART"));
        child<QLineEdit>(bill, "txtInvoiceNo")->setText(QStringLiteral("PM/1"));
        bill.pickItem(value(QStringLiteral("SELECT ITEM_ID FROM ITEM_MASTER")).toLongLong());
        // The first field is the quantity and the third the rate.
        bill.setLineFields(QStringLiteral("abc"), QString(), QStringLiteral("12.50"), QString());
        QVERIFY(!bill.insertLine());
        QCOMPARE(msgs->last()->text, QStringLiteral("Please enter the quantity as a number."));
        // The refused line must leave no row behind, or the bill would later be saved with it.
        QCOMPARE(child<QTableWidget>(bill, "vsFlexDetails")->rowCount(), 0);
        bill.setLineFields(QStringLiteral("40"), QString(), QStringLiteral("12.50"), QString());
        QVERIFY(bill.insertLine());
        const size_t before = msgs->shown.size();
        bill.clickAdd();
        QVERIFY2(msgs->shown.size() == before,
                 msgs->shown.size() == before ? "" : qPrintable(msgs->last()->text));
    }
    QCOMPARE(value(QStringLiteral("SELECT BILL_NET FROM STN_MASTER")).toLongLong(), 50000); // 40 x 12.50

    // 15. A vehicle: its type saved on Vehicle Types while the vehicle master is
    //     open is offered there at once, no reopening.
    {
        // As with the supplier, the screen that needs the type is made before the type is saved.
        transport::frmVehicleMaster vehicles;
        transport::frmVehicleTypes types;
        saveMaster(types,
                   [&] { types.textField(QStringLiteral("txtTypeName"))->setText(QStringLiteral("bus")); });
        // Saved on the screen that was open all along. choose() fails the run if "BUS" has not
        // reached its list.
        saveMaster(vehicles, [&] {
            choose(vehicles, "cboVehicleType", QStringLiteral("BUS"));
            vehicles.textField(QStringLiteral("txtVehicleNo"))->setText(QStringLiteral("rj14 pa 1234"));
        });
    }
    // The join goes through the stored type id, so it proves that the vehicle points to the new
    // type and not merely that both rows exist.
    QCOMPARE(
        value(QStringLiteral("SELECT t.VEHICLE_TYPE_NAME FROM VEHICLE_MASTER v JOIN VEHICLE_TYPE_MASTER t ON "
                             "t.VEHICLE_TYPE_ID = v.VEHICLE_TYPE_ID"))
            .toString(),
        QStringLiteral("BUS"));

    // 16. The library: a subject, then a book bill of two copies from the
    //     supplier, each copy numbered; the figures typed are the ones stored.
    {
        library::frmSubjectMaster subjects;
        saveMaster(subjects, [&] {
            subjects.textField(QStringLiteral("txtSubjectName"))->setText(QStringLiteral("mathematics"));
        });
    }
    {
        library::frmBookBillMaster bill;
        bill.show();
        bill.onAdd();
        child<QLineEdit>(bill, "txtBillNo")->setText(QStringLiteral("PM/7"));
        // A few letters are enough for the search. They list the matching suppliers, and Enter in
        // that list picks the current one.
        child<QComboBox>(bill, "CboVender")->setEditText(QStringLiteral("pap"));
        QVERIFY(bill.searchVendor());
        QTest::keyClick(child<QListWidget>(bill, "lstVendor"), Qt::Key_Return);
        QCOMPARE(child<QComboBox>(bill, "CboVender")->currentText(), QStringLiteral("PAPER MART"));
        QTableWidget* g = bill.grid();
        using B = library::BookEntryScreen;
        ui::setGridText(g, 0, B::ColBookName, QStringLiteral("algebra"));
        // Only the start of the subject is put in. It has to become a picked subject, because
        // typed letters alone do not count as one.
        ui::setGridText(g, 0, B::ColSubject, QStringLiteral("mat"));
        // enterInGrid works on the current cell, so the cell has to be set first.
        g->setCurrentCell(0, B::ColSubject);
        bill.enterInGrid();
        QTest::keyClick(child<QListWidget>(bill, "lstSubject"), Qt::Key_Return);
        // The full name in place of "mat" shows that the pick went back into the grid.
        QCOMPARE(ui::gridText(g, 0, B::ColSubject), QStringLiteral("MATHEMATICS"));
        ui::setGridText(g, 0, B::ColQty, QStringLiteral("2"));
        ui::setGridText(g, 0, B::ColAuthor, QStringLiteral("r d sharma"));
        ui::setGridText(g, 0, B::ColPublication, QStringLiteral("dhanpat rai"));
        ui::setGridText(g, 0, B::ColRate, QStringLiteral("125.50"));
        ui::setGridText(g, 0, B::ColMedium, QStringLiteral("ENGLISH"));
        g->setCurrentCell(0, B::ColRate);
        // The cells were filled from code, so the total is worked out on request: 2 copies at
        // 125.50 make 251.
        bill.recalc();
        QCOMPARE(child<QLineEdit>(bill, "txtBillAmount")->text(), QStringLiteral("251"));
        // Less is paid than the bill comes to, 200.75 against 251, so the checks below can tell
        // the typed figure from the calculated one.
        QLineEdit* paid = child<QLineEdit>(bill, "TxtAmount");
        QTest::mouseClick(paid, Qt::LeftButton);
        QTest::keyClicks(paid, QStringLiteral("200.75"));
        ui::selectComboItem(child<QComboBox>(bill, "CmbLedger"), 1); // paid in cash
        QVERIFY2(bill.save(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
    }
    // The bill stores the 200.75 that was typed, not the 251 its lines add up to. Had both been
    // equal, a mix-up would go unseen.
    QCOMPARE(
        value(QStringLiteral("SELECT BILL_AMOUNT FROM BOOK_BILL_MASTER WHERE BILL_NO = 'PM/7'")).toLongLong(),
        20075);
    QCOMPARE(value(QStringLiteral("SELECT RATE_UNIT FROM BOOK_MASTER")).toLongLong(), 12550);
    // The line keeps its own amount, 2 x 125.50 = 251, stored as 25100.
    QCOMPARE(value(QStringLiteral("SELECT AMOUNT FROM BOOK_MASTER")).toLongLong(), 25100);
    // Two copies were bought, so two numbered rows follow from the single title.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ACCESSION_MASTER")).toInt(), 2);

    // 17. ASHA's library membership, numbered on the membership screen.
    const qint64 asha =
        value(QStringLiteral("SELECT d.SEM_ID FROM STUDENT_SEM_DETAILS d JOIN STUDENT_MASTER m ON "
                             "m.STUDENT_ID = d.STUDENT_ID WHERE m.STUDENT_NAME = 'ASHA VERMA'"))
            .toLongLong();
    {
        library::frmStudentLibReg members;
        members.show();
        // The first column of the search grid holds the SEM_ID, which is how ASHA's row is
        // recognised.
        QTableWidget* g = members.search()->grid();
        // Stays at -1 when she is not listed, and the check after the loop stops the step before
        // that is used as a row.
        int row = -1;
        for (int r = 0; r < g->rowCount(); ++r)
            if (ui::gridText(g, r, 0).toLongLong() == asha)
                row = r;
        QVERIFY(row >= 0);
        members.FillFromCombo(row);
        QCOMPARE(child<QLineEdit>(members, "txtStudentName")->text(), QStringLiteral("ASHA VERMA"));
        // She is already listed as a student, so her membership is entered as an edit of the shown
        // row.
        members.OnEdit();
        child<QLineEdit>(members, "txtPrefix")->setText(QStringLiteral("L"));
        child<QLineEdit>(members, "txtFormNo")->setText(QStringLiteral("1"));
        child<QLineEdit>(members, "txtCourseAmt")->setText(QStringLiteral("50"));
        QVERIFY2(members.OnSave(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
    }
    // Prefix and number are stored joined with a hyphen: "L" and "1" become "L-1".
    QCOMPARE(value(QStringLiteral("SELECT LIB_REG_NO_TXT FROM STUDENT_LIB_REG WHERE SEM_ID = :s"),
                   {{QStringLiteral(":s"), asha}})
                 .toString(),
             QStringLiteral("L-1"));
    QCOMPARE(value(QStringLiteral("SELECT MEMBERSHIP_FEE FROM STUDENT_LIB_REG WHERE SEM_ID = :s"),
                   {{QStringLiteral(":s"), asha}})
                 .toLongLong(),
             5000);

    // 18. A copy issued to her for 7 days, and returned three days late with the fine typed.
    {
        library::frmStudentBookIssue issue;
        issue.show();
        issue.OnAdd();
        child<QComboBox>(issue, "cboStudent")->setEditText(QStringLiteral("asha"));
        // The flag picks one of two member lists. The same value has to be given to memberList
        // below, or the pick would go to the other list.
        QVERIFY(issue.searchMember(true));
        QVERIFY(issue.memberList(true)->pickSelected());
        child<QComboBox>(issue, "cboBook")->setEditText(QStringLiteral("alg"));
        QVERIFY(issue.searchCopy());
        // Both copies of the title are on offer, as neither has been lent yet.
        QCOMPARE(issue.copyList()->count(), 2);
        QVERIFY(issue.copyList()->pickSelected());
        // Issued on 4 November for 7 days, the copy is due on the 11th. The return in the next
        // block depends on this date.
        child<ui::DateEdit>(issue, "dtpDateIssue")->setDate(QDate(2024, 11, 4));
        child<QLineEdit>(issue, "txtIssueDays")->setText(QStringLiteral("7"));
        QVERIFY2(issue.Update(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
    }
    // One copy is marked "I". The other must stay as it was, which a count of 2 would contradict.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ACCESSION_MASTER WHERE STATUS_BOOK = 'I'")).toInt(),
             1);
    {
        library::frmStudentBookReturn ret;
        ret.show();
        ret.pickMember(asha);
        // Only what she still has out is listed, and that is one book.
        QCOMPARE(ret.grid()->rowCount(), 1);
        ret.grid()->setCurrentCell(0, 0);
        ret.showRow(0);
        ret.OnAdd();
        // The date is set after the entry has begun, and the notice is worked out from it: the
        // 14th is three days past the 11th.
        ret.returnDate()->setDate(QDate(2024, 11, 14));
        QCOMPARE(ret.notice()->text(), QStringLiteral("This Book is 3 Days Late"));
        // The fine is typed and not calculated from the days. It is stored in hundredths, 7.50 as
        // 750.
        ret.fine()->setText(QStringLiteral("7.50"));
        QVERIFY2(ret.Update(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
    }
    QCOMPARE(value(QStringLiteral("SELECT FINE_AMOUNT FROM STUDENT_BOOK_ISSUE")).toLongLong(), 750);
    // Both copies are back at "A", so the return released the copy that was issued.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ACCESSION_MASTER WHERE STATUS_BOOK = 'A'")).toInt(),
             2);

    // 19. A payment voucher to the supplier: its status line tells how lines
    //     are entered; the supplier's line is typed in the entry row and added
    //     with Ins as a "Cr" line, the cash paying it chosen under "Payable
    //     At :"; the voucher prints headed with the firm, and shown again it
    //     has the cash as its "Dr" line.
    QStringList vouchers;
    // Stands in for the voucher's window and keeps the printed number. Later the size of the list
    // shows that the voucher was presented once.
    accounts::setVoucherShowHook([&](report::Report& r, QWidget*) {
        expectFirmOnEveryPage(r, "payment voucher");
        vouchers << r.rows().value(0, QStringLiteral("VOUCHER_NO_TXT")).toString();
    });
    // A supplier and its ledger share one number, so VENDOR_ID can be used as a LEDGER_ID in the
    // voucher and in the queries below.
    const qint64 supplierLedger = value(QStringLiteral("SELECT VENDOR_ID FROM VENDOR_MASTER")).toLongLong();
    {
        accounts::frmVoucher pv(accounts::VoucherKind::payment());
        pv.show();
        // The hint is read before the entry begins, when a new clerk first sees the screen.
        const QString hint = child<QLabel>(pv, "lblStatus")->text();
        QVERIFY2(hint.contains(QStringLiteral("Ins")) && hint.contains(QStringLiteral("F2")) &&
                     hint.contains(QStringLiteral("\"Payable At :\"")),
                 qPrintable(hint));
        QVERIFY(pv.onAdd());
        auto* side = child<QComboBox>(pv, "CboDRCR");
        // The side is not a choice on this screen: "Cr" is the single entry, and the other side
        // comes from "Payable At :".
        QCOMPARE(side->count(), 1);
        QCOMPARE(side->currentText(), QStringLiteral("Cr"));
        auto* ledger = child<QComboBox>(pv, "cboItemCode");
        ui::selectComboItem(ledger, supplierLedger);
        QCOMPARE(ledger->currentText(), QStringLiteral("PAPER MART"));
        QLineEdit* amount = child<QLineEdit>(pv, "TxtCredit");
        QTest::mouseClick(amount, Qt::LeftButton);
        QTest::keyClicks(amount, QStringLiteral("500"));
        // A question follows each inserted line. No ends the entering of lines for now.
        msgs->answers = {MessageService::Answer::No}; // "Any more Payments!!!"
        child<QPushButton>(pv, "cmdInsert")->click();
        QCOMPARE(pv.lineCount(), 1);
        // The running total is shown with two decimals even for a round figure.
        QCOMPARE(child<QLabel>(pv, "LblCredit")->text(), QStringLiteral("500.00"));
        // "+" beside the ledger box: the ledger saved in the ledger master is listed and chosen at once.
        child<QToolButton>(pv, "cmdNew")->click();
        // Found through its base class, which has all that is needed here: clickAdd and
        // isEntering.
        auto* ledgers = openScreen<ui::RecordListScreen>("frmLedgerMaster");
        QVERIFY(ledgers);
        ledgers->clickAdd();
        child<QLineEdit>(*ledgers, "txtLedgerName")->setText(QStringLiteral("POSTAGE"));
        QVERIFY(child<ui::EntryList>(*ledgers, "CboUnderGroup")->choose(18));
        ledgers->clickAdd();
        // Still being in entry would mean that the ledger was refused.
        QVERIFY2(!ledgers->isEntering(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
        ledgers->close();
        // Compared in capitals because the check is about which ledger is chosen, not how its name
        // is written.
        QCOMPARE(ledger->currentText().toUpper(), QStringLiteral("POSTAGE"));
        test::screenShot(pv, "firstday-voucher-new-ledger-chosen");
        // Clicked again so that the second figure replaces whatever the box holds.
        QTest::mouseClick(amount, Qt::LeftButton);
        QTest::keyClicks(amount, QStringLiteral("120.25"));
        msgs->answers = {MessageService::Answer::No};
        child<QPushButton>(pv, "cmdInsert")->click();
        QCOMPARE(pv.lineCount(), 2);
        // 500 + 120.25 = 620.25. This sum is also what the cash line has to carry.
        QCOMPARE(child<QLabel>(pv, "LblCredit")->text(), QStringLiteral("620.25"));
        // Entry 1 is the cash ledger. It is no line of its own on the screen until the voucher is
        // shown again.
        ui::selectComboItem(child<QComboBox>(pv, "cboBank"), 1);
        child<QLineEdit>(pv, "txtParty")->setText(QStringLiteral("PAPER MART"));
        const size_t before = msgs->shown.size();
        QVERIFY(pv.onSave());
        QVERIFY2(msgs->shown.size() == before,
                 msgs->shown.size() == before ? "" : qPrintable(msgs->last()->text));
        // The number of the shown voucher is used if there is one. When it is 0, the highest
        // number among vouchers of kind 6, the payments, is taken, which is the one just saved.
        QVERIFY(pv.showVoucher(pv.shownHolder()
                                   ? pv.shownHolder()
                                   : value(QStringLiteral("SELECT MAX(ALL_TRANSECTION) FROM "
                                                          "TRANSECTION_MASTER WHERE VOUCHER_ID = 6"))
                                         .toLongLong()));
        QTableWidget* g = child<QTableWidget>(pv, "vsFlexDetails");
        // Collected and sorted, so the check does not depend on the order in which the lines come
        // back.
        QStringList sides;
        for (int r = 0; r < pv.lineCount(); ++r)
            sides << ui::gridText(g, r, accounts::frmVoucher::ColSide);
        sides.sort();
        // Two entered lines plus the cash line make three. The extra brackets keep the
        // preprocessor from splitting the list at its commas.
        QCOMPARE(sides, (QStringList{QStringLiteral("Cr"), QStringLiteral("Cr"), QStringLiteral("Dr")}));
    }
    accounts::setVoucherShowHook({});
    QCOMPARE(vouchers.size(), 1);
    // The supplier's 500 is stored as 50000 on the credit side.
    QCOMPARE(
        value(QStringLiteral("SELECT CREDIT FROM TRANSECTION_MASTER WHERE VOUCHER_ID = 6 AND LEDGER_ID = :l"),
              {{QStringLiteral(":l"), supplierLedger}})
            .toLongLong(),
        50000);
    // The cash paying is the voucher's counter line: the total of its lines.
    QCOMPARE(
        value(QStringLiteral("SELECT DEBIT FROM TRANSECTION_MASTER WHERE LEDGER_ID = 1 AND ALL_TRANSECTION = "
                             "(SELECT ALL_TRANSECTION FROM TRANSECTION_MASTER WHERE VOUCHER_ID = 6 AND "
                             "LEDGER_ID = :l)"),
              {{QStringLiteral(":l"), supplierLedger}})
            .toLongLong(),
        62025);

    // Takes off the handler set at the start, so the following tests do not inherit it.
    setEndProgramHandler({});
    // Closes windows still open, so that a later search by window name or a wait for the active
    // window meets none of them.
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
}

// A reward typed below zero on the salary screen is refused as it is typed
// and again at Save (when it reached the cell some other way): no sheet row
// and no posting; the reward typed next is the one stored and posted.
void TestFirstDay::salaryRefusesNegativeReward() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    test::logInAsAdmin(t.db(), QStringLiteral("first-day"));
    test::hr::seedOffice();
    // The number of the new employee is kept so that the stored pay can be read for this person.
    const qint64 sno = hr::EmployeeStore().add(test::hr::sampleRecord()).sno;
    using F = hr::frmPayGeneration;
    // A QPointer turns null when its object is deleted. The screen deletes itself after a
    // successful Save, so the pointer tells "still open after a refusal" from "saved and gone".
    QPointer<F> pay = new F();
    pay->show();
    QApplication::setActiveWindow(pay);
    QVERIFY(QTest::qWaitForWindowActive(pay));
    QVERIFY(showSalarySheet(*pay, QDate(2026, 12, 15)));
    QTableWidget* g = pay->grid();
    QCOMPARE(g->rowCount(), 1);
    // Goes through the real edit box, so the check made while typing is included. Enter commits
    // the figure.
    auto typeReward = [&](const QString& typed) {
        g->setFocus();
        g->setCurrentCell(0, F::ColReward);
        g->editItem(g->item(0, F::ColReward)); // as F2 opens the cell's edit box
        // The box exists only while a cell is being edited, so it is fetched anew each time.
        QLineEdit* box = pay->cellEditing()->openEditor();
        QVERIFY(box && box->isVisible());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier); // over what the cell holds
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    typeReward(QStringLiteral("-50000"));
    // Waits, because the message may come only after the edit has been committed. Until then
    // last() can be null, hence the condition.
    QTRY_COMPARE(msgs->last() ? msgs->last()->text : QString(),
                 QStringLiteral("REWARD of RAM PRASAD cannot be below zero."));
    // The refused figure does not stay: the cell shows 0 again.
    QCOMPARE(g->item(0, F::ColReward)->text(), QStringLiteral("0"));

    // Adds the sheet's rows to the salary postings. Neither count can be negative, so a sum of 0
    // means that both are empty.
    auto salaryRows = [] {
        return value(QStringLiteral("SELECT COUNT(*) FROM MONTHLY_DETAIL")).toInt() +
               value(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER WHERE NARRATION2 = "
                                    "'Salary Paid to Staff'"))
                   .toInt();
    };
    // Written straight into the item, past the edit box, so this figure is left for Save to catch.
    g->item(0, F::ColReward)->setText(QStringLiteral("-50000"));
    QTest::mouseClick(child<QPushButton>(*pay, "cmdSave"), Qt::LeftButton);
    QCOMPARE(msgs->last()->text, QStringLiteral("REWARD of RAM PRASAD cannot be below zero."));
    // After the refusal the screen must remain, with the sheet in it, for the clerk to correct.
    QVERIFY(pay);
    QCOMPARE(salaryRows(), 0);

    typeReward(QStringLiteral("500"));
    QCOMPARE(g->item(0, F::ColReward)->text(), QStringLiteral("500"));
    QTest::mouseClick(child<QPushButton>(*pay, "cmdSave"), Qt::LeftButton);
    // Carries out the deletion the screen asked for. Without it the pointer would still be set and
    // the next check would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!pay);
    const QVariantMap bySno{{QStringLiteral(":s"), sno}};
    QCOMPARE(value(QStringLiteral("SELECT REWARD FROM MONTHLY_DETAIL WHERE SNO = :s"), bySno).toLongLong(),
             50000);
    // Reused as the expected figure for both sides of the posting, so sheet and accounts are held
    // to the same amount.
    const qint64 paid =
        value(QStringLiteral("SELECT GROSS_NEW FROM MONTHLY_DETAIL WHERE SNO = :s"), bySno).toLongLong();
    QCOMPARE(paid, 50000); // no muster this month: the reward alone is paid
    QCOMPARE(
        value(QStringLiteral("SELECT SUM(CREDIT) FROM TRANSECTION_MASTER WHERE NARRATION2 = 'Salary Paid "
                             "to Staff'"))
            .toLongLong(),
        paid);
    // Debit and credit of the salary posting must balance, here at 500 each.
    QCOMPARE(value(QStringLiteral("SELECT SUM(DEBIT) FROM TRANSECTION_MASTER WHERE NARRATION2 = 'Salary Paid "
                                  "to Staff'"))
                 .toLongLong(),
             paid);
    // A debit line has 0 on its credit side, so 0 is the lowest value possible unless something
    // negative was posted.
    QCOMPARE(value(QStringLiteral("SELECT MIN(CREDIT) FROM TRANSECTION_MASTER")).toLongLong(), 0);
}

// A purchase whose item is taken from the item list's own drop-down (the
// arrow clicked, the item clicked), not typed with Enter: "For Issue" shows
// the boxes in pieces, and the pieces are stored and counted in stock.
void TestFirstDay::itemChosenFromTheDropDownOnAPurchase() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    test::logInAsAdmin(t.db(), QStringLiteral("first-day"));
    QCOMPARE(app::applyFirmRules(), app::FirmRule::TookPlaceholder);
    // CHALK is bought and issued in pieces. PEN is bought in boxes and issued in pieces, with a
    // MEASUREMENT of 120000, that is 12 with four decimals. The supplier has the same number, 57,
    // as ledger and as vendor.
    for (const char* sql :
         {"INSERT INTO ITEM_UNIT (UNIT_ID, UNIT_CODE, UNIT_NAME) VALUES (1, 'PC', 'PIECES'), (2, 'BX', "
          "'BOX')",
          "INSERT INTO STOCKGROUPMASTER (ST_GR_ID, NAME) VALUES (1, 'STATIONERY')",
          "INSERT INTO TAG_MASTER (TAG_ID, TAG_NAME) VALUES (1, 'OFFICE')",
          "INSERT INTO ITEM_MASTER (ITEM_ID, ITEM_CODE, ITEM_CODE_TXT, ITEM_NAME, ST_GR_ID, TAG_ID, UNIT_ID, "
          "ISSUE_UNIT_ID, MEASUREMENT, ITEM_RT, VAT_PER) VALUES (1, 10000, '1', 'CHALK', 1, 1, 1, 1, 10000, "
          "0, "
          "0), (2, 20000, '2', 'PEN', 1, 1, 2, 1, 120000, 0, 0)",
          "INSERT INTO LEDGER_MASTER (LEDGER_ID, GROUP_ID, LEDGER_NAME) VALUES (57, 22, 'PAPER MART')",
          "INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (57, 57, 'PAPER MART')"})
        SqlQuery::run(QLatin1String(sql));
    inventory::frmStockPurchase bill;
    bill.show();
    QApplication::setActiveWindow(&bill);
    QVERIFY(QTest::qWaitForWindowActive(&bill));
    bill.clickAdd();
    bill.pickSupplier(57);
    child<QLineEdit>(bill, "txtInvoiceNo")->setText(QStringLiteral("PM/7"));
    auto* items = child<QComboBox>(bill, "cboItemCode");
    // The arrow's place depends on the style, so the style is asked for it. initFrom copies only
    // general widget state, which is why the box is marked as editable by hand.
    QStyleOptionComboBox opt;
    opt.initFrom(items);
    opt.editable = true;
    const QRect arrow =
        items->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, items);
    QTest::mouseClick(items, Qt::LeftButton, {}, arrow.center());
    QTRY_VERIFY(items->view()->isVisible());
    // A release that comes at once after the list opened is taken as the end of the opening click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The entry's rectangle is given in the coordinates of the list's viewport, so the click has
    // to be sent to the viewport as well.
    const QRect pen =
        items->view()->visualRect(items->model()->index(items->findText(QStringLiteral("PEN")), 0));
    QTest::mouseClick(items->view()->viewport(), Qt::LeftButton, {}, pen.center());
    QTRY_VERIFY(!items->view()->isVisible());
    // The choice made with the mouse must reach the box in the same way as one typed with Enter.
    QCOMPARE(items->currentText(), QStringLiteral("PEN"));
    // Twelve pieces to the box, from the stored 120000.
    QCOMPARE(child<QLabel>(bill, "lblMeasure")->text(), QStringLiteral("12"));
    auto* quantity = child<QLineEdit>(bill, "txtQty");
    QTest::mouseClick(quantity, Qt::LeftButton);
    QTest::keyClicks(quantity, QStringLiteral("10"));
    // 10 boxes of 12 are 120 pieces. The figure appears without anything being typed in that box.
    QCOMPARE(child<QLineEdit>(bill, "txtIssueQty")->text(), QStringLiteral("120"));
    auto* rate = child<QLineEdit>(bill, "txtRate");
    QTest::mouseClick(rate, Qt::LeftButton);
    QTest::keyClicks(rate, QStringLiteral("30"));
    test::screenShot(bill, "firstday-purchase-dropdown-pick");
    msgs->answers = {MessageService::Answer::No}; // no more items
    child<QPushButton>(bill, "cmdInsert")->click();
    QCOMPARE(child<QTableWidget>(bill, "vsFlexDetails")->rowCount(), 1);
    const size_t before = msgs->shown.size();
    bill.clickAdd();
    QVERIFY2(msgs->shown.size() == before,
             msgs->shown.size() == before ? "" : qPrintable(msgs->last()->text));
    // Item 2, then 10 boxes and 120 pieces, both with four decimals: 100000 and 1200000. Comparing
    // one joined text checks that all three belong to the same row.
    QCOMPARE(
        value(QStringLiteral("SELECT ITEM_ID || '|' || QUANTITY || '|' || ISSUE FROM STN_DETAIL")).toString(),
        QStringLiteral("2|100000|1200000"));
    // Stock counts pieces, not boxes. A figure of 10 here would mean that the purchase unit had
    // been counted.
    QCOMPARE(inventory::StockFigure::inHand(t.db(), 2).toString(), QStringLiteral("120"));
    bill.close();
}

// A ledger's opening balance typed over, the box clicked into as a clerk does:
// the figure typed replaces the one shown, on a new ledger and on an edit.
void TestFirstDay::openingBalanceTypedOver() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    test::logInAsAdmin(t.db(), QStringLiteral("first-day"));
    QCOMPARE(app::applyFirmRules(), app::FirmRule::TookPlaceholder);
    // Grants all rights, whatever is asked for, so that adding and editing are allowed. It is
    // installed for the whole program and so is taken off at the end.
    rights::install([](const QString&, int) { return true; });
    accounts::frmLedgerMaster ledgers;
    // Named with its class so that QWidget's own show() is called.
    ledgers.QWidget::show();
    QApplication::setActiveWindow(&ledgers);
    QVERIFY(QTest::qWaitForWindowActive(&ledgers));
    auto* name = child<QLineEdit>(ledgers, "txtLedgerName");
    auto* opening = child<QLineEdit>(ledgers, "TxtOpeningBal");
    // The focus is first moved to the name, so that the click really enters the opening box.
    // Clicking into a box that already has the focus would be another case.
    auto typeOver = [&](const QString& figure) {
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        QTest::mouseClick(opening, Qt::LeftButton, {}, QPoint(opening->width() - 4, opening->height() / 2));
        QTRY_VERIFY(opening->hasFocus());
        QTest::keyClicks(opening, figure);
    };
    ledgers.clickAdd();
    name->setText(QStringLiteral("REPAIRS"));
    QVERIFY(child<ui::EntryList>(ledgers, "CboUnderGroup")->choose(18));
    // Puts a figure in the box, so that there is something to type over on a new ledger too.
    opening->setText(QStringLiteral("0"));
    typeOver(QStringLiteral("12345.50"));
    // Accepts "12345.5" as well as "12345.50". A figure added to the 0 instead of replacing it
    // would begin or end differently.
    QVERIFY2(opening->text().startsWith(QStringLiteral("12345.5")), qPrintable(opening->text()));
    ledgers.clickAdd();
    QVERIFY2(!ledgers.isEntering(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
    const qint64 id =
        value(QStringLiteral("SELECT LEDGER_ID FROM LEDGER_MASTER WHERE UPPER(LEDGER_NAME) = 'REPAIRS'"))
            .toLongLong();
    QCOMPARE(value(QStringLiteral("SELECT LEDGER_OPENING FROM LEDGER_MASTER WHERE LEDGER_ID = :id"),
                   {{QStringLiteral(":id"), id}})
                 .toLongLong(),
             1234550);
    // Loads the saved ledger back into the screen, so the edit starts from the stored figure.
    QVERIFY(ledgers.chooseEntry(id));
    // The last zero is dropped when the figure is shown.
    QCOMPARE(opening->text(), QStringLiteral("12345.5"));
    ledgers.clickEdit();
    QVERIFY(ledgers.isEntering());
    // Appended to the figure shown, this would give "12345.550000" or the like. Replaced, it is
    // 50000, stored as 5000000.
    typeOver(QStringLiteral("50000"));
    test::screenShot(ledgers, "firstday-ledger-opening-typed-over");
    ledgers.clickAdd();
    QVERIFY2(!ledgers.isEntering(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
    QCOMPARE(value(QStringLiteral("SELECT LEDGER_OPENING FROM LEDGER_MASTER WHERE LEDGER_ID = :id"),
                   {{QStringLiteral(":id"), id}})
                 .toLongLong(),
             5000000);
    ledgers.close();
    rights::uninstall();
}

// The book bill typed with the keyboard, its only line's subject typed and
// tabbed through instead of picked with Enter: Save names the line and stores
// nothing (no bill keeping an amount with no book behind it); once the
// subject is picked the bill, its title and its copies are stored.
void TestFirstDay::bookBillSubjectTabbedThrough() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    test::logInAsAdmin(t.db(), QStringLiteral("first-day"));
    // The installation's firm is the session's, as at the program's start:
    // the bill's copies are bought for it.
    QCOMPARE(app::applyFirmRules(), app::FirmRule::TookPlaceholder);
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, MEDIUM) VALUES (1, 'PHYSICS', 'English')"));
    db::SqlQuery::run(QStringLiteral(
        "INSERT INTO VENDOR_MASTER (VENDOR_ID, VENDOR_CODE, VENDOR_NAME) VALUES (1, 1, 'PAPER MART')"));
    library::frmBookBillMaster bill;
    // The keys below go to whichever widget has the focus, so the window has to be active first.
    QVERIFY(test::activate(&bill));
    bill.onAdd();
    child<QLineEdit>(bill, "txtBillNo")->setText(QStringLiteral("PM/8"));
    child<QComboBox>(bill, "CboVender")->setEditText(QStringLiteral("pap"));
    QVERIFY(bill.searchVendor());
    QTest::keyClick(child<QListWidget>(bill, "lstVendor"), Qt::Key_Return);
    QTableWidget* g = bill.grid();
    using B = library::BookEntryScreen;
    // Typed as a clerk types a line: Tab from cell to cell, the subject never picked.
    QVERIFY(test::typeIntoCell(g, 0, B::ColBookName, QStringLiteral("optics")));
    // An empty text types nothing, so author and publication are merely passed by. The focus
    // widget is asked for again after each Tab, because the edit box of the next cell is a
    // different one.
    for (const char* text : {"phy", "3", "", "", "350"}) { // subject, qty, author, publication, rate
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(text));
    }
    // Leaves the rate cell, so that its figure is in the grid before it is read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(ui::gridText(g, 0, B::ColQty), QStringLiteral("3"));
    QCOMPARE(ui::gridText(g, 0, B::ColRate), QStringLiteral("350"));
    QCOMPARE(ui::gridText(g, 0, B::ColSubject), QStringLiteral("phy"));
    // The typed letters stay visible, but the id behind them is empty. A subject counts as picked
    // only once this cell is filled.
    QCOMPARE(ui::gridText(g, 0, B::ColSubjectId), QString());
    // 3 copies at 350 make 1050, worked out although the subject is not settled.
    QCOMPARE(child<QLineEdit>(bill, "txtBillAmount")->text(), QStringLiteral("1050"));
    child<QLineEdit>(bill, "TxtAmount")->setText(QStringLiteral("1050")); // paid in cash
    ui::selectComboItem(child<QComboBox>(bill, "CmbLedger"), 1);
    test::screenShot(bill, "frmBookBillMaster-tabbed-subject");
    QVERIFY(!bill.save());
    QCOMPARE(msgs->last()->text, QStringLiteral("Please enter the Book Name and pick the Subject of line 1"));
    // The cursor is taken to the cell that needs attention: the first row, on the subject.
    QCOMPARE(g->currentRow(), 0);
    // The column constant is turned into an int because QCOMPARE wants both sides to have the same
    // type.
    QCOMPARE(g->currentColumn(), int(B::ColSubject));
    // Bill, title and copies are all checked, since a save broken off half-way could leave rows in
    // one table and not in the others.
    for (const char* table : {"BOOK_BILL_MASTER", "BOOK_MASTER", "ACCESSION_MASTER"})
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toInt(), 0);

    // Enter in the Subject cell lists the subjects; Enter picks one.
    g->setFocus();
    // With the subject cell current, Enter opens the list instead of starting an edit.
    g->setCurrentCell(0, B::ColSubject);
    QTest::keyClick(g, Qt::Key_Return);
    QTest::keyClick(child<QListWidget>(bill, "lstSubject"), Qt::Key_Return);
    QCOMPARE(ui::gridText(g, 0, B::ColSubject), QStringLiteral("PHYSICS"));
    // The same bill is saved without typing anything again, so the refusal has kept the entry
    // intact.
    QVERIFY2(bill.save(), qPrintable(msgs->last()->text));
    QCOMPARE(
        value(QStringLiteral("SELECT BILL_AMOUNT FROM BOOK_BILL_MASTER WHERE BILL_NO = 'PM/8'")).toLongLong(),
        105000);
    QCOMPARE(value(QStringLiteral("SELECT AMOUNT FROM BOOK_MASTER")).toLongLong(), 105000);
    // Title, number of copies and subject are read as one text, which ties all three to the same
    // row. The subject's id is looked up, not written out.
    QCOMPARE(value(QStringLiteral("SELECT UPPER(BOOK_NAME) || ' ' || NO_OF_BOOKS || ' ' || SUBJECT_ID FROM "
                                  "BOOK_MASTER"))
                 .toString(),
             QStringLiteral("OPTICS 3 ") +
                 value(QStringLiteral("SELECT SUBJECT_ID FROM SUBJECT_MASTER WHERE SUBJECT_NAME = 'PHYSICS'"))
                     .toString());
    // One numbered row for each of the 3 copies.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ACCESSION_MASTER")).toInt(), 3);
}

// Supplies main() with a QApplication and runs the private slots in the order they are declared.
// The include after it is needed because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_MAIN(TestFirstDay)
#include "tst_firstday.moc"
