// The front-office screens driven as a user would: the enquiry screens of
// both editions, the receipt screen, the follow-up screen and the reports.
#include "FrontOfficeFixture.h"
#include "fixtures/Shots.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/ReportScreens.h"
#include "frontoffice/Screens.h"
#include "frontoffice/frmStudentEnquiry.h"
#include "frontoffice/frmStudentEnquiryFee.h"
#include "frontoffice/frmStudentFollowUp.h"
#include "platform/core/Dates.h"
#include "platform/core/MessageService.h"
#include "platform/report/Report.h"
#include "platform/ui/ScreenRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace telvo;
using namespace telvo::frontoffice;
using Fx = telvo::test::FrontOfficeFixture;
using Answer = MessageService::Answer;

namespace {

// Receipts "printed" to PDF files in a temporary folder; the texts of each kept.
struct PrintedReceipts {
    // The folder and the PDF files in it are removed when this object goes.
    QTemporaryDir dir;
    QList<QStringList> texts;
    // While true, the hook reports a failed print and keeps neither texts nor file, so the size of
    // texts counts successful prints only.
    bool fail = false;
    PrintedReceipts() {
        // The hook holds a pointer to this object, so the object must stay where it is for as long
        // as the hook is set.
        setReceiptPrintHook([this](report::Report& r) {
            if (fail)
                return false;
            texts << r.document()->texts();
            // The texts were added just before, so the first receipt is written as receipt1.pdf.
            r.writePdf(dir.filePath(QStringLiteral("receipt%1.pdf").arg(texts.size())));
            return true;
        });
    }
    // Without this, a later print would call into an object that no longer exists.
    ~PrintedReceipts() { setReceiptPrintHook({}); }
};

// Finds a control at any depth by type and object name. A wrong name or type stops the run at once
// with the name printed, where a null pointer would crash without saying which control was meant.
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Fills in the name and takes the first session and course. Call it after Add, as the tests here
// do.
void typeEnquiry(QWidget* s, const QString& name) {
    child<QLineEdit>(s, "txtStudentName")->setText(name);
    child<QComboBox>(s, "cboSession")->setCurrentIndex(0);
    child<QComboBox>(s, "cboCourse")->setCurrentIndex(0);
}

} // namespace

// Each slot declares its fixture and message guard before its screens. Locals are destroyed in
// reverse order, so a screen goes while its database and the scripted messages still exist. Keep
// that order in new tests.
class TestScreens : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other slots; everyScreenFitsAndCloses looks the names up in the
    // registry this fills.
    void initTestCase() { registerScreens(); }

    // Add, type, Save, answer Yes: the enquiry, its receipt printed, the grid refilled.
    void schoolEnquiryWithReceipt() {
        Fx fx;
        // The second letter is the edit right, the one that rightsOfTheEditions switches off and
        // on. The school screen asks for it even when the enquiry is new.
        Fx::grantRights(QStringLiteral("ENQUIRY FORM"), QStringLiteral("YYNYYY"));
        PrintedReceipts printed;
        ScriptedMessagesGuard msg;
        frmStudentEnquiry s(Edition::school());
        QCOMPARE(s.objectName(), QStringLiteral("frmStudentEnquirySchool"));
        // The same button serves as Add and as Save. Its caption, checked below, tells which of
        // the two the next click will do.
        child<QPushButton>(&s, "cmdadd")->click();
        QCOMPARE(child<QComboBox>(&s, "cboSex")->currentText(), QStringLiteral("Male"));
        QCOMPARE(child<QComboBox>(&s, "cboPurpose")->currentText(), QStringLiteral("DAY BOARDING"));
        // txtCenter is the form-fee box, and a new enquiry starts it at 100 rupees.
        QCOMPARE(child<QLineEdit>(&s, "txtCenter")->text(), QStringLiteral("100.00"));
        QCOMPARE(child<QPushButton>(&s, "cmdadd")->text(), QStringLiteral("&Save"));
        QVERIFY(s.isNewEnquiry());
        typeEnquiry(&s, QStringLiteral("asha verma"));
        // The answer has to be ready before the click, because the receipt question comes up while
        // the save is running.
        msg->answers = {Answer::Yes};
        child<QPushButton>(&s, "cmdadd")->click();
        QVERIFY(msg->sawText(QStringLiteral("Generate Receipt for Admission Form...")));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE")), 1);
        // One save prints one receipt. The count must still be 1 after the later save answered No.
        QCOMPARE(printed.texts.size(), 1);
        QVERIFY(printed.texts[0].contains(QStringLiteral("E-1/2024-2025")));
        QVERIFY(printed.texts[0].contains(QStringLiteral("ASHA VERMA")));
        QCOMPARE(child<QPushButton>(&s, "cmdadd")->text(), QStringLiteral("&Add"));
        auto* grid = child<QTableWidget>(&s, "vsCombo");
        QCOMPARE(grid->rowCount(), 2); // the enquiry and the empty last row
        // Column 3 of the grid shows the receipt text, so a filled cell also proves that the grid
        // was refilled after the save.
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("E-1/2024-2025"));

        // Reload, Edit, save with No: the receipt stays.
        s.fillFromCombo(0);
        QCOMPARE(child<QLineEdit>(&s, "txtStudentName")->text(), QStringLiteral("ASHA VERMA"));
        child<QPushButton>(&s, "cmdedit")->click();
        QVERIFY(!s.isNewEnquiry());
        child<QLineEdit>(&s, "txtphone")->setText(QStringLiteral("555"));
        // No applies to the receipt alone: the changed phone is saved, and the receipt is neither
        // replaced nor printed again.
        msg->answers = {Answer::No};
        child<QPushButton>(&s, "cmdadd")->click();
        QCOMPARE(Fx::text(QStringLiteral("SELECT PHONE1 FROM STUDENT_ENQUIRY")), QStringLiteral("555"));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE")), 1);
        QCOMPARE(printed.texts.size(), 1);

        // Yes with an empty fee box: "Can't be blank...", nothing written.
        s.fillFromCombo(0);
        child<QPushButton>(&s, "cmdedit")->click();
        child<QLineEdit>(&s, "txtCenter")->clear();
        msg->answers = {Answer::Yes};
        // onSave is called directly here for its result; a click would not hand back whether the
        // save went through.
        QVERIFY(!s.onSave());
        QVERIFY(msg->sawText(QStringLiteral("Can't be blank...")));
        // These are the two postings of the first receipt. The refused save must not have removed
        // them on its way to a replacement.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 2);

        // A failed print says so; the receipt stands.
        printed.fail = true;
        child<QLineEdit>(&s, "txtCenter")->setText(QStringLiteral("150"));
        msg->answers = {Answer::Yes};
        // The save succeeds although the print fails, since the receipt is already in the books by
        // then.
        QVERIFY(s.onSave());
        QVERIFY(msg->last()->text.contains(QStringLiteral("has been saved but could not be printed")));
        // 150 rupees, or 15000 paise, has replaced the first 100. A sum of 25000 would mean that
        // both receipts were standing.
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(DEBIT) FROM TRANSECTION_MASTER")), 15000);
    }

    // The grid's empty last row names no enquiry: chosen, it enables all four
    // buttons, and Delete asks its question and then fails as a refused delete
    // does, deleting nothing; the Delete key there changes nothing and says
    // nothing, while on an enquiry's row it marks the enquiry admitted.
    void deleteOnTheEmptyLastRow() {
        Fx fx;
        Fx::grantRights(QStringLiteral("ENQUIRY FORM"), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msg;
        frmStudentEnquiry s(Edition::school());
        child<QPushButton>(&s, "cmdadd")->click();
        typeEnquiry(&s, QStringLiteral("asha verma"));
        // Answered No, the save leaves an enquiry without a receipt, and the grid then holds its
        // row 0 and the empty row 1.
        msg->answers = {Answer::No};
        child<QPushButton>(&s, "cmdadd")->click();
        auto* grid = child<QTableWidget>(&s, "vsCombo");
        QCOMPARE(grid->rowCount(), 2);
        // Row 1 is the empty one, so the screen now has no enquiry behind it.
        s.fillFromCombo(1);
        for (const char* b : {"cmdadd", "cmdedit", "cmddelete", "cmdclose"})
            QVERIFY2(child<QPushButton>(&s, b)->isEnabled(), b);
        // The number of messages is kept so that the next step can show that the key stayed
        // silent.
        const size_t shown = msg->shown.size();
        s.gridKey(1, Qt::Key_Delete);
        QCOMPARE(msg->shown.size(), shown);
        QCOMPARE(Fx::text(QStringLiteral("SELECT ENQUIRY_STATUS FROM STUDENT_ENQUIRY")),
                 QStringLiteral("PENDING"));

        // The question comes before the check that there is anything to delete, so an answer is
        // needed even on the empty row.
        msg->answers = {Answer::Yes};
        child<QPushButton>(&s, "cmddelete")->click();
        QVERIFY(msg->sawText(QStringLiteral("Are you sure to Delete this Enquiry")));
        // With no enquiry chosen the delete is refused, and the refusal reaches the user as this
        // text under an error title.
        QCOMPARE(msg->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        QVERIFY(msg->last()->title.startsWith(QStringLiteral("Error Prompt=")));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 1);

        // The same key on a real row changes the status only; the enquiry is not deleted.
        s.gridKey(0, Qt::Key_Delete);
        QCOMPARE(Fx::text(QStringLiteral("SELECT ENQUIRY_STATUS FROM STUDENT_ENQUIRY")),
                 QStringLiteral("ADMITTED"));
    }

    // Leaving the class list with no class chosen is refused and keeps the
    // focus there; leaving for Cancel is not.
    void leavingAnEmptyClass() {
        Fx fx;
        ScriptedMessagesGuard msg;
        frmStudentEnquiry s(Edition::school());
        s.show();
        s.activateWindow();
        // Focus changes reach the controls only in an active window, and the check under test runs
        // on losing focus.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        s.onAdd();
        // The name is checked on leaving too: it has one.
        child<QLineEdit>(&s, "txtStudentName")->setText(QStringLiteral("ASHA"));
        auto* course = child<QComboBox>(&s, "cboCourse");
        course->setCurrentIndex(-1);
        course->setFocus();
        // Focus can arrive a little later through the event loop, so the check is repeated until
        // it holds or times out.
        QTRY_VERIFY(course->hasFocus());
        child<QLineEdit>(&s, "txtStudentName")->setFocus();
        // The refused control takes the focus back, so the user cannot go on to another field
        // without a class.
        QTRY_VERIFY(course->hasFocus());
        QCOMPARE(msg->last()->text, QStringLiteral("Can't be blank..."));
        QCOMPARE(msg->last()->title, QStringLiteral("Enquiry Form"));
        // Going to the close button must add no message, so the count is taken first and compared
        // afterwards.
        const size_t shown = msg->shown.size();
        child<QPushButton>(&s, "cmdclose")->setFocus();
        QTRY_VERIFY(child<QPushButton>(&s, "cmdclose")->hasFocus());
        QCOMPARE(msg->shown.size(), shown);
    }

    // The school screen asks the edit right for a new enquiry too; the college
    // one only for a changed one. The grid's Delete key needs the edit right.
    void rightsOfTheEditions() {
        Fx fx;
        // The second letter is N, so the edit right is missing while the first letter still allows
        // Add.
        Fx::grantRights(QStringLiteral("ENQUIRY FORM"), QStringLiteral("YNNYYY"));
        ScriptedMessagesGuard msg;
        {
            // The inner block ends the school screen before the session is switched to a college.
            frmStudentEnquiry s(Edition::school());
            s.onAdd();
            typeEnquiry(&s, QStringLiteral("RAVI"));
            s.clickAdd();
            // The refusal comes before anything is written. No answer is scripted, because the
            // receipt question is not reached.
            QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 0);
            QCOMPARE(msg->last()->title, QStringLiteral("Security Manager"));
        }
        session().institutionKind = QStringLiteral("COLLEGE");
        frmStudentEnquiry c(Edition::college_());
        QCOMPARE(child<QLabel>(&c, "lblCourse")->text(), QStringLiteral("Course :"));
        c.onAdd();
        // The defaults differ by edition: the college starts with an employment entry and its own
        // purpose, where the school starts with DAY BOARDING.
        QCOMPARE(child<QComboBox>(&c, "cboEmployment")->currentText(), QStringLiteral("NOT EMPLOYED"));
        QCOMPARE(child<QComboBox>(&c, "cboPurpose")->currentText(),
                 QStringLiteral("ADDITIONAL QUALIFICATION"));
        QCOMPARE(child<QComboBox>(&c, "txtCategory")->currentText(), QStringLiteral("*"));
        typeEnquiry(&c, QStringLiteral("RAVI"));
        msg->answers = {Answer::No};
        // The rights are unchanged since the school screen was refused, yet this new enquiry is
        // saved.
        c.clickAdd();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 1);
        // The college save also opens the follow-up chain, so one row is there although no receipt
        // was made.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW")), 1);
        // Marking an enquiry admitted changes it, so the key needs the edit right, and the status
        // stays PENDING without it.
        c.gridKey(0, Qt::Key_Delete);
        QCOMPARE(Fx::text(QStringLiteral("SELECT ENQUIRY_STATUS FROM STUDENT_ENQUIRY")),
                 QStringLiteral("PENDING"));
        // The right is granted while the screen is open and counts at once, which shows that the
        // key asks for it each time and does not keep the answer from when the screen was built.
        Fx::grantRights(QStringLiteral("ENQUIRY FORM"), QStringLiteral("YYNYYY"));
        c.gridKey(0, Qt::Key_Delete);
        QCOMPARE(Fx::text(QStringLiteral("SELECT ENQUIRY_STATUS FROM STUDENT_ENQUIRY")),
                 QStringLiteral("ADMITTED"));
        // Delete answered Yes: the enquiry and its follow-ups go.
        c.fillFromCombo(0);
        msg->answers = {Answer::Yes};
        c.clickDelete();
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW")), 0);
    }

    // The receipt screen: choose, Edit (default fee), Save, then Delete.
    void receiptScreen() {
        Fx fx;
        Fx::grantRights(QStringLiteral("ENQUIRY FORM/PROSPECTUS FEE"), QStringLiteral("YYNYYY"));
        PrintedReceipts printed;
        ScriptedMessagesGuard msg;
        EnquiryWriter().save(Fx::enquiry(QStringLiteral("ASHA"), 1, QDate::currentDate()), Edition::school(),
                             std::nullopt);
        frmStudentEnquiryFee s(Edition::school());
        QCOMPARE(s.objectName(), QStringLiteral("frmStudentEnquiryFeeSch"));
        // The box starts ticked. Unticking it at the end turns the search to enquiries without a
        // receipt.
        QVERIFY(child<QCheckBox>(&s, "chkPaid")->isChecked());
        s.fillFromCombo(0);
        // 0 means that the chosen enquiry has no receipt yet, so the save will give it a new
        // number.
        QCOMPARE(s.chosenReceiptNo(), 0);
        child<QPushButton>(&s, "cmdedit")->click();
        // Edit offers the usual fee when there is no receipt to take an amount from.
        QCOMPARE(child<QLineEdit>(&s, "txtAmount")->text(), QStringLiteral("100.00"));
        // Half a rupee is below the least amount of 1 and is refused with the same message as an
        // empty box.
        child<QLineEdit>(&s, "txtAmount")->setText(QStringLiteral("0.5"));
        QVERIFY(!s.onSave());
        QVERIFY(msg->sawText(QStringLiteral("Can't be blank...")));
        child<QLineEdit>(&s, "txtAmount")->setText(QStringLiteral("250"));
        child<QPushButton>(&s, "cmdadd")->click();
        QCOMPARE(printed.texts.size(), 1);
        // 250 rupees is 25000 paise.
        QCOMPARE(Fx::count(QStringLiteral("SELECT SUM(FEE_AMOUNT) FROM STUDENT_ENQUIRY_FEE")), 25000);
        // Saved again: the same number.
        s.fillFromCombo(0);
        // The chosen row now brings its number 1 along, and saving again must keep it instead of
        // taking the next one.
        QCOMPARE(s.chosenReceiptNo(), 1);
        child<QPushButton>(&s, "cmdedit")->click();
        child<QPushButton>(&s, "cmdadd")->click();
        QCOMPARE(Fx::text(QStringLiteral("SELECT FEE_VNO_TXT FROM STUDENT_ENQUIRY_FEE")),
                 QStringLiteral("E-1/2024-2025"));
        s.fillFromCombo(0);
        msg->answers = {Answer::Yes};
        child<QPushButton>(&s, "cmddelete")->click();
        QVERIFY(msg->sawText(QStringLiteral("Are you sure to Delete this Receipt")));
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FEE")), 0);
        // Both postings go with the receipt. The enquiry stays, as the next check shows.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM TRANSECTION_MASTER")), 0);
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY")), 1);
        // The search of enquiries without a receipt finds it again.
        child<QCheckBox>(&s, "chkPaid")->setChecked(false);
        s.search();
        // The two rows are the enquiry, now without a receipt, and the empty last row.
        QCOMPARE(child<QTableWidget>(&s, "vsCombo")->rowCount(), 2);
    }

    // Fill Data, Enter on a call, Update: the call is recorded; a second
    // screen that still shows the same call is told and writes nothing.
    void followUpScreen() {
        Fx fx;
        Fx::grantRights(QStringLiteral("FOLLOW UP"), QStringLiteral("YNNNYN"));
        ScriptedMessagesGuard msg;
        // The college save is what opens a call for this screen to list; the school save starts no
        // chain.
        EnquiryWriter().save(Fx::enquiry(QStringLiteral("ASHA")), Edition::college_(), std::nullopt);
        // Two screens on the same data stand for two workstations. Only the first is shown,
        // because only it is tested for focus.
        frmStudentFollowUp a, b;
        a.show();
        a.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&a));
        // Leaving the class box with no class is refused, the class filter
        // ticked or not (the check box too is another control).
        auto* course = child<QComboBox>(&a, "cboCourse");
        // The list must have a class in it, or choosing index 0 further down would leave the box
        // as empty as before.
        QVERIFY(course->count() > 0);
        course->setCurrentIndex(-1);
        for (bool ticked : {false, true}) {
            // setChecked changes the tick without moving the focus, so the loop itself decides
            // when the box is left.
            child<QCheckBox>(&a, "chkCourse")->setChecked(ticked);
            course->setFocus();
            QTRY_VERIFY(course->hasFocus());
            // Cleared on each round, so that the message found below belongs to this round and not
            // to the one before.
            msg->shown.clear();
            child<QPushButton>(&a, "cmdFill")->setFocus();
            QTRY_VERIFY(course->hasFocus());
            QCOMPARE(msg->last()->text, QStringLiteral("Can't be blank..."));
            QCOMPARE(msg->last()->title, QStringLiteral("Enquiry Form"));
            child<QCheckBox>(&a, "chkCourse")->setFocus();
            QTRY_VERIFY(course->hasFocus());
        }
        // With a class chosen the box is left.
        course->setCurrentIndex(0);
        child<QPushButton>(&a, "cmdFill")->setFocus();
        QTRY_VERIFY(child<QPushButton>(&a, "cmdFill")->hasFocus());
        // The class filter is switched off again so that it cannot hide the call from the lists
        // filled next.
        child<QCheckBox>(&a, "chkCourse")->setChecked(false);
        a.fillData();
        // Both screens must read the list before either records anything. The second one's copy is
        // what goes stale below.
        b.fillData();
        auto* grid = child<QTableWidget>(&a, "vsEnquiry");
        // This grid has no empty last row, unlike the one on the enquiry screen, so one call makes
        // one row.
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("ASHA"));
        a.chooseRow(0);
        // Choosing a row starts the update, and recording it ends the update again. The buttons
        // and fields depend on this state.
        QVERIFY(a.updating());
        // Enter moves from the new date to the response, then on to the remark.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dtpNewDate"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtNewResponse"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtNewRemark"));
        // The blanks are trimmed, but the case is kept, unlike the remark that an enquiry save
        // copies into the chain's first row.
        child<QLineEdit>(&a, "txtNewResponse")->setText(QStringLiteral(" will visit "));
        child<QComboBox>(&a, "cboFinalStatus")->setCurrentText(QStringLiteral("Close"));
        child<QPushButton>(&a, "cmdUpdate")->click();
        QVERIFY(!a.updating());
        // Recording adds a second row to the chain and keeps the first.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW")), 2);
        QCOMPARE(Fx::text(QStringLiteral("SELECT RESPONSE FROM STUDENT_ENQUIRY_FOLLOW WHERE FOLLOW_ID = 2")),
                 QStringLiteral("will visit"));
        a.fillData();
        QCOMPARE(grid->rowCount(), 0); // closed: off the lists
        // The second screen still shows the first row as an open call, although it has been
        // answered since.
        b.chooseRow(0);
        b.clickUpdate();
        QVERIFY(msg->last()->text.contains(QStringLiteral("another workstation")));
        // The count stays at 2: a stale update must not add a second answer to the same call.
        QCOMPARE(Fx::count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_ENQUIRY_FOLLOW")), 2);
        // Its Close button closes it.
        auto* c = new frmStudentFollowUp();
        QPointer<QWidget> alive(c);
        c->show();
        child<QPushButton>(c, "cmdClose")->click();
        // The deletion waits in the event queue, and the test does not return to the event loop
        // before it looks, so the queued deletion is delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    // The report screens: first views, Show, a scope with nothing chosen.
    void reportScreens() {
        Fx fx;
        ScriptedMessagesGuard msg;
        session().firmName = QStringLiteral("FIRST SCHOOL");
        const QDate today = QDate::currentDate();
        // ASHA has a receipt and a follow-up and RAVI has neither. The register therefore counts
        // 2, while the paid, follow-up and collection reports count 1.
        EnquiryWriter().save(Fx::enquiry(QStringLiteral("ASHA"), 1, today), Edition::college_(),
                             Fx::fee(100, today));
        EnquiryWriter().save(Fx::enquiry(QStringLiteral("RAVI"), 1, today), Edition::school(), std::nullopt);
        // The argument picks the report: false is the register and true the enquiry forms. Each
        // screen shows a first view as soon as it is built.
        rptEnquiry reg(false);
        QCOMPARE(reg.shownRows(), 2);
        QVERIFY(reg.shownTexts().contains(QStringLiteral("ENQUIRY DETAILS")));
        child<QCheckBox>(&reg, "chkPaid")->setChecked(true);
        reg.GetReport();
        QCOMPARE(reg.shownRows(), 1);
        // The title changes from ENQUIRY DETAILS in the first view to ENQUIRY REPORT once the
        // report is asked for.
        QVERIFY(reg.shownTexts().contains(QStringLiteral("ENQUIRY REPORT")));
        // The session scope is chosen but no session, so the report must ask for one and not run
        // over everything.
        child<QRadioButton>(&reg, "optSession")->setChecked(true);
        reg.GetReport();
        QCOMPARE(msg->last()->text, QStringLiteral("Please select a Session..."));
        QCOMPARE(reg.shownRows(), 1); // the previous report stays
        // A query that fails is reported; the report on view stays.
        child<QRadioButton>(&reg, "optDetailed")->setChecked(true);
        // Renaming the table makes the query fail and keeps its rows. It has to be named back
        // before the collection and receipt reports below, which need the receipt.
        db::Db::main().exec(
            QStringLiteral("ALTER TABLE STUDENT_ENQUIRY_FEE RENAME TO STUDENT_ENQUIRY_FEE_GONE"));
        // The wording of a database error differs between databases, so only the arrival of a
        // message is checked.
        const size_t before = msg->shown.size();
        reg.GetReport();
        QVERIFY(msg->shown.size() > before);
        QCOMPARE(reg.shownRows(), 1);
        db::Db::main().exec(
            QStringLiteral("ALTER TABLE STUDENT_ENQUIRY_FEE_GONE RENAME TO STUDENT_ENQUIRY_FEE"));

        rptEnquiry forms(true);
        QCOMPARE(forms.shownRows(), 2);
        // Here false is the daily list and true the detailed one.
        rptFollowUp daily(false);
        QCOMPARE(daily.shownRows(), 1);
        QVERIFY(daily.shownTexts().contains(QStringLiteral("REPORT FOR DATE : ") + formatDate(today)));
        rptFollowUp detail(true);
        QCOMPARE(detail.shownRows(), 1);
        rptEnquiryCollection coll;
        QCOMPARE(coll.shownRows(), 1);
        rptEnquiryReceipt reprint;
        // The reprint needs a receipt to be chosen first; index 0 is the only one saved in this
        // test.
        child<QComboBox>(&reprint, "cboVno")->setCurrentIndex(0);
        reprint.GetReport();
        QCOMPARE(reprint.shownRows(), 1);
    }

    // Enter and Tab walk the enquiry fields in each edition's order; the form
    // fee box has no caption of its own.
    void enquiryFieldOrder_data() {
        QTest::addColumn<bool>("college");
        QTest::addColumn<QStringList>("order");
        // The purpose comes right after the name, and there is no employment field.
        QTest::newRow("school") << false
                                << QStringList{"dtpEnquiry",       "txtCenter",     "txtStudentName",
                                               "cboPurpose",       "dtpBirthDate",  "cboSex",
                                               "txtAddress1",      "txtphone",      "txtPhone2",
                                               "txtQualification", "txtFatherName", "txtOrganization",
                                               "txtMonthlyIncome", "txtOccupation", "txtKnowBy",
                                               "txtEstatus",       "txtCategory",   "txtRemark",
                                               "cboSession",       "cboCourse"};
        // The purpose moves down behind the occupation, followed by the employment and the
        // organization, which makes one field more than in the school's order.
        QTest::newRow("college") << true
                                 << QStringList{"dtpEnquiry",    "txtCenter",        "txtStudentName",
                                                "dtpBirthDate",  "cboSex",           "txtAddress1",
                                                "txtphone",      "txtPhone2",        "txtQualification",
                                                "txtFatherName", "txtMonthlyIncome", "txtOccupation",
                                                "cboPurpose",    "cboEmployment",    "txtOrganization",
                                                "txtKnowBy",     "txtEstatus",       "txtCategory",
                                                "txtRemark",     "cboSession",       "cboCourse"};
    }
    void enquiryFieldOrder() {
        QFETCH(bool, college);
        QFETCH(QStringList, order);
        Fx fx;
        ScriptedMessagesGuard msg;
        frmStudentEnquiry f(college ? Edition::college_() : Edition::school());
        QWidget* start = child<QWidget>(&f, "dtpEnquiry");
        QStringList walked{start->objectName()};
        // The focus chain is a ring that also holds widgets outside the list, such as labels and
        // the inner parts of compound controls. Those are passed over, and the walk ends back at
        // the start or once enough fields are found, so a missing field cannot make it run for
        // ever.
        for (QWidget* w = start->nextInFocusChain(); w && w != start && walked.size() < order.size();
             w = w->nextInFocusChain())
            if (order.contains(w->objectName()) && walked.last() != w->objectName())
                walked << w->objectName();
        // A missing or misplaced field shows up as two different lists, and the chain can be read
        // without showing the window.
        QCOMPARE(walked, order);
        for (QLabel* l : f.findChildren<QLabel*>())
            QVERIFY2(!l->text().contains(QStringLiteral("Form Fee")), qPrintable(l->text()));
        test::screenShot(f, college ? "frmStudentEnquiry" : "frmStudentEnquirySchool");
    }

    // Every front-office window fits 1366x768 and closes with Esc.
    void everyScreenFitsAndCloses() {
        Fx fx;
        ScriptedMessagesGuard msg;
        // Each name is both the registry key and the object name, so a window whose object name
        // differs from its key fails below.
        for (const char* name :
             {"frmStudentEnquirySchool", "frmStudentEnquiry", "frmStudentEnquiryFeeSch",
              "frmStudentEnquiryFee", "frmStudentFollowUp", "rptEnquiry", "rptEnquiryForm",
              "rptEnquiryReceipt", "rptEnquiryCollection", "rptFollowUp", "rptFollowUpDetail"}) {
            QVERIFY2(ui::ScreenRegistry::instance().has(QString::fromLatin1(name)), name);
            QWidget* w = nullptr;
            const QString n = QString::fromLatin1(name);
            // The windows are built directly so that each gets the argument its name stands for.
            // In this list only rptEnquiryForm begins with rptEnquiryF, and the last branch takes
            // the two follow-up reports.
            if (n == QLatin1String("frmStudentEnquirySchool"))
                w = new frmStudentEnquiry(Edition::school());
            else if (n == QLatin1String("frmStudentEnquiry"))
                w = new frmStudentEnquiry(Edition::college_());
            else if (n == QLatin1String("frmStudentEnquiryFeeSch"))
                w = new frmStudentEnquiryFee(Edition::school());
            else if (n == QLatin1String("frmStudentEnquiryFee"))
                w = new frmStudentEnquiryFee(Edition::college_());
            else if (n == QLatin1String("frmStudentFollowUp"))
                w = new frmStudentFollowUp();
            else if (n.startsWith(QLatin1String("rptEnquiryF")))
                w = new rptEnquiry(true);
            else if (n == QLatin1String("rptEnquiry"))
                w = new rptEnquiry(false);
            else if (n == QLatin1String("rptEnquiryReceipt"))
                w = new rptEnquiryReceipt();
            else if (n == QLatin1String("rptEnquiryCollection"))
                w = new rptEnquiryCollection();
            else
                w = new rptFollowUp(n.endsWith(QLatin1String("Detail")));
            QCOMPARE(w->objectName(), n);
            w->show();
            w->activateWindow();
            QVERIFY2(QTest::qWaitForWindowActive(w), name);
            // The least size is checked along with the shown one, since a layout could need more
            // room than the window has. The limit of 740 stays 28 pixels below the screen height
            // because these sizes leave out the window frame.
            QVERIFY2(w->minimumSizeHint().width() <= 1366 && w->minimumSizeHint().height() <= 740, name);
            QVERIFY2(w->width() <= 1366 && w->height() <= 740, name);
            // The pointer turns null when the window is destroyed, which tells a closed and
            // deleted window from one that was merely hidden.
            QPointer<QWidget> alive(w);
            QTest::keyClick(w, Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(!alive, name);
        }
    }
};

// Widgets need a QApplication, which this main creates; the guiless one used for the enquiry tests
// would not do.
QTEST_MAIN(TestScreens)
#include "tst_screens.moc"
