// A clerk's first day on a new installation, through the real screens: the
// firm named, a class with its section and fee structure, two admissions
// (one of a student type without a structure), a receipt, the fee cards, a
// refund, an enquiry with its form-fee receipt, the staff masters added with
// "+", an employee, the muster, the salary sheet and the pay slip. Every
// printed page carries the firm's name, figures typed are the figures stored,
// and no pay figure goes below zero.
#include "app/Firm.h"
#include "feecards/FeeCardScreen.h"
#include "fees/collection/frmStudentFees.h"
#include "fees/collection/frmStudentFeesRefund.h"
#include "fees/setup/frmFeeStructure.h"
#include "fixtures/TestDb.h"
#include "frontoffice/Edition.h"
#include "frontoffice/FrontOfficeReports.h"
#include "frontoffice/Screens.h"
#include "frontoffice/frmStudentEnquiry.h"
#include "hr/Screens.h"
#include "hr/frmEmployeeMaster.h"
#include "hr/muster/frmMuster.h"
#include "hr/muster/frmMusterSettings.h"
#include "hr/payroll/frmPayGeneration.h"
#include "hr/payroll/rptPaybill.h"
#include "masters/Screens.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"
#include "security/FirstUser.h"
#include "setup/frmUniversityMaster.h"
#include "students/frmStudentSchool.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using db::SqlQuery;

namespace {

const QString kFirm = QStringLiteral("SUNRISE PUBLIC SCHOOL");
constexpr qint64 kTuition = 4, kAdmission = 5;

template <class T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s in %s", name, qPrintable(w.objectName()));
    return c;
}

QVariant value(const QString& sql, const QVariantMap& binds = {}) {
    return SqlQuery::scalar(sql, binds);
}

void choose(QWidget& w, const char* list, const QString& text) {
    auto* c = child<QComboBox>(w, list);
    const int at = c->findText(text);
    if (at < 0)
        qFatal("no entry %s in %s", qPrintable(text), list);
    c->setCurrentIndex(at);
}

// A screen opened by another one (a "+"), found among the open windows.
template <class T> T* openScreen(const char* name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String(name))
            if (auto* s = qobject_cast<T*>(w))
                return s;
    return nullptr;
}

// Every page of a printed document names the firm.
void expectFirmOnEveryPage(report::Report& r, const char* what) {
    const auto doc = r.document();
    QVERIFY2(doc->pageCount() > 0, what);
    for (int p = 0; p < doc->pageCount(); ++p)
        QVERIFY2(doc->pages[size_t(p)].texts().join(QLatin1Char('|')).contains(kFirm),
                 qPrintable(QStringLiteral("%1, page %2: %3")
                                .arg(QLatin1String(what))
                                .arg(p + 1)
                                .arg(doc->pages[size_t(p)].texts().join(QLatin1Char('|')))));
}

// Types a row of a master screen and saves it.
void saveMaster(ui::MasterScreen& s, const std::function<void()>& type) {
    s.clickAdd();
    type();
    s.clickAdd();
    QCOMPARE(s.state(), ui::MasterScreen::State::Idle);
}

// One admission on the school admission screen.
void admit(students::frmStudentSchool& s, const QString& name, const QString& type, qint64 classId,
           qint64 sectionId) {
    s.cmdaddClick();
    ui::selectComboItem(child<QComboBox>(s, "cboCourse"), classId);
    ui::selectComboItem(child<QComboBox>(s, "cboSemester"), sectionId);
    child<QLineEdit>(s, "txtStudentName")->setText(name);
    child<QLineEdit>(s, "txtFatherName")->setText(QStringLiteral("RAMESH"));
    child<QLineEdit>(s, "txtMotherName")->setText(QStringLiteral("SITA"));
    child<QPlainTextEdit>(s, "txtAddress1")->setPlainText(QStringLiteral("1 PARK STREET"));
    choose(s, "cboSex", QStringLiteral("Female"));
    choose(s, "cboAdmissionType", type);
    choose(s, "cboStudentStatus", QStringLiteral("NEW"));
    // Every other list takes its first entry, as a clerk leaves the defaults.
    for (QComboBox* c : s.findChildren<QComboBox*>())
        if (c->isEnabled() && c->currentIndex() < 0 && c->count() > 0)
            c->setCurrentIndex(0);
    s.cmdaddClick();
}

} // namespace

class TestFirstDay : public QObject {
    Q_OBJECT
private slots:
    void firstDay();
};

void TestFirstDay::firstDay() {
    test::TestDb t;
    ScriptedMessagesGuard msgs;
    setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    settings().setValue(QStringLiteral("DefaultUserPassword"), QStringLiteral("first-day"));
    security::prepareNewDatabase(t.db());
    SessionState& s = session();
    s.institutionKind = QStringLiteral("SCHOOL");
    s.firmScopeMode = 1;
    s.currentUserId = QStringLiteral("1");
    s.currentUserName = QStringLiteral("ADMIN");
    s.financialYearText = QStringLiteral("2024-2025");
    s.financialYearStart = QDate(2024, 7, 1);
    s.financialYearEnd = QDate(2025, 6, 30);
    masters::registerScreens();
    hr::registerScreens();
    frontoffice::registerScreens();

    // 1. The firm: the installation's only firm is taken, named, and the name
    //    reaches the session (status bar, headings) at once.
    QCOMPARE(app::applyFirmRules(), app::FirmRule::TookPlaceholder);
    {
        setup::frmUniversityMaster firm;
        firm.activate();
        firm.clickEdit();
        child<QLineEdit>(firm, "txtFirmName")->setText(QStringLiteral("sunrise public school"));
        child<QLineEdit>(firm, "txtFirmPhone")->setText(QStringLiteral("0141-222333"));
        firm.clickAdd();
    }
    QCOMPARE(s.firmName, kFirm);
    QCOMPARE(app::firmPanelText(), kFirm + QStringLiteral(" (") + s.firmInitials + QLatin1Char(')'));

    // 2. The session, the class (its fee typed over the kept one), the section.
    {
        std::unique_ptr<ui::MasterScreen> m(masters::createMaster(QStringLiteral("frmSessionMaster")));
        m->show();
        saveMaster(*m, [&] {
            m->textField(QStringLiteral("txtSessionName"))->setText(QStringLiteral("2024-25"));
            choose(*m, "cboFyr", QStringLiteral("2024-2025"));
        });
    }
    {
        std::unique_ptr<ui::MasterScreen> m(masters::createMaster(QStringLiteral("frmCourseMaster")));
        m->show();
        QApplication::setActiveWindow(m.get());
        QVERIFY(QTest::qWaitForWindowActive(m.get()));
        auto addClass = [&](const QString& name, const QString& fee) {
            saveMaster(*m, [&] {
                m->comboField(QStringLiteral("cboUniversity"))->setCurrentIndex(0);
                m->textField(QStringLiteral("txtCourseCode"))->setText(name.right(1));
                m->textField(QStringLiteral("txtCourseName"))->setText(name);
                m->comboField(QStringLiteral("cboCategory"))->setEditText(QStringLiteral("GENERAL"));
                // Typed as a clerk types: the box keeps the last class's fee, a click selects it.
                QLineEdit* box = m->textField(QStringLiteral("txtFee"));
                QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
                QTest::keyClicks(box, fee);
            });
        };
        addClass(QStringLiteral("CLASS V"), QStringLiteral("1200.50"));
        addClass(QStringLiteral("CLASS X"), QStringLiteral("500"));
    }
    const auto feeOf = [](const char* name) {
        return value(QStringLiteral("SELECT COURSE_FEE1 FROM COURSE_MASTER WHERE COURSE_NAME = :n"),
                     {{QStringLiteral(":n"), QLatin1String(name)}})
            .toLongLong();
    };
    QCOMPARE(feeOf("CLASS V"), 120050);
    QCOMPARE(feeOf("CLASS X"), 50000); // typed "500", stored 500.00 (not "1200.50500")
    const qint64 classV =
        value(QStringLiteral("SELECT COURSE_ID FROM COURSE_MASTER WHERE COURSE_NAME = 'CLASS V'"))
            .toLongLong();
    {
        std::unique_ptr<ui::MasterScreen> m(masters::createMaster(QStringLiteral("frmSemester")));
        m->show();
        saveMaster(*m, [&] {
            ui::selectComboItem(m->comboField(QStringLiteral("cboCourse")), classV);
            if (!ui::comboHasSelection(m->comboField(QStringLiteral("cboCourse"))))
                m->comboField(QStringLiteral("cboCourse"))->setCurrentIndex(0);
            m->textField(QStringLiteral("txtSemesterName"))->setText(QStringLiteral("A"));
            m->comboField(QStringLiteral("txtSemYear"))->setCurrentIndex(0);
        });
    }
    const qint64 sectionA =
        value(QStringLiteral("SELECT SEMESTER_ID FROM SEMESTER_MASTER WHERE SEMESTER_NAME = 'A'"))
            .toLongLong();
    QVERIFY(sectionA > 0);

    // 3. The fee structure of the day boarders: July's tuition and admission fee.
    {
        fees::frmFeeStructure st;
        st.typeList()->setCurrentIndex(st.typeList()->findText(QStringLiteral("DAY-BOARDERS")));
        QVERIFY(st.chooseClassRow(st.classRowOf(int(sectionA))));
        QVERIFY(st.onAdd());
        ui::setGridText(st.grid(), st.rowOfHead(kTuition), fees::frmFeeStructure::columnOfMonth(7),
                        QStringLiteral("1500.50"));
        ui::setGridText(st.grid(), st.rowOfHead(kAdmission), fees::frmFeeStructure::columnOfMonth(7),
                        QStringLiteral("5000"));
        QVERIFY(st.onSave());
    }
    QCOMPARE(value(QStringLiteral("SELECT JULY FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 4 AND "
                                  "UPPER(ADMIT_TYPE) = 'DAY-BOARDERS' AND SEMESTER_ID = :s"),
                   {{QStringLiteral(":s"), sectionA}})
                 .toLongLong(),
             150050);

    // 4. Two admissions: a day boarder, and a hosteller (a type without a structure).
    {
        students::frmStudentSchool adm;
        admit(adm, QStringLiteral("ASHA VERMA"), QStringLiteral("DAY-BOARDERS"), classV, sectionA);
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
        admit(adm, QStringLiteral("BINA ROY"), QStringLiteral("HOSTELLERS"), classV, sectionA);
        QVERIFY2(msgs->shown.empty(), msgs->shown.empty() ? "" : qPrintable(msgs->last()->text));
    }
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM STUDENT_SEM_DETAILS")).toInt(), 2);

    // 5. Receipts at the counter, printed (and written as PDF) with the firm's name.
    QList<QByteArray> pdfs;
    fees::frmStudentFees::setPrintHook([&](report::Report& r, QWidget*) {
        expectFirmOnEveryPage(r, "fee receipt");
        pdfs << r.toPdf();
    });
    {
        fees::frmStudentFees counter;
        auto receipt = [&](const char* who, qint64 head, const QString& amount) {
            counter.clickAdd();
            child<QComboBox>(counter, "cboRegNo")->setEditText(QLatin1String(who));
            counter.searchStudent();
            counter.pickStudent();
            child<QDateEdit>(counter, "dtpMonth")->setDate(QDate(2024, 7, 1));
            child<QDateEdit>(counter, "dtpAdmissionDate")->setDate(QDate(2024, 7, 10));
            counter.fillInstallments();
            auto* heads = child<QTableWidget>(counter, "vsCertificates");
            for (int r = 0; r < heads->rowCount(); ++r)
                if (heads->item(r, 0)->text().toLongLong() == head)
                    heads->item(r, 3)->setText(amount);
            counter.clickAdd();
        };
        // The hosteller's type has no structure for the class: the counter says so.
        counter.clickAdd();
        child<QComboBox>(counter, "cboRegNo")->setEditText(QStringLiteral("bina"));
        counter.searchStudent();
        counter.pickStudent();
        QVERIFY2(counter.windowTitle().contains(QStringLiteral("No fee structure for HOSTELLERS")),
                 qPrintable(counter.windowTitle()));
        counter.clickClose();
        receipt("asha", kTuition, QStringLiteral("1500.50"));
        receipt("bina", kTuition, QStringLiteral("5000"));
    }
    fees::frmStudentFees::setPrintHook({});
    QCOMPARE(pdfs.size(), 2);
    for (const QByteArray& pdf : pdfs)
        QVERIFY(pdf.startsWith("%PDF"));
    // What was typed and proposed is what is stored: 1500.50 + 5000 for ASHA, 5000 for BINA.
    QCOMPARE(value(QStringLiteral("SELECT SUM(FEES_TOTAL) FROM STUDENT_FEES")).toLongLong(), 1150050);
    QCOMPARE(value(QStringLiteral("SELECT SUM(FEES_COLLECTED) FROM STUDENT_FEES_DTL WHERE LEDGER_ID = 4"))
                 .toLongLong(),
             650050);

    // 6. A refund of 500 to the hosteller, its slip printed with the firm's name.
    int slips = 0;
    fees::frmStudentFeesRefund::setPrintHook([&](report::Report& r) {
        expectFirmOnEveryPage(r, "refund slip");
        ++slips;
    });
    {
        fees::frmStudentFeesRefund refund;
        refund.clickAdd();
        child<QComboBox>(refund, "cboRegNo")->setEditText(QStringLiteral("bina"));
        refund.searchStudent();
        refund.pickStudent();
        child<QDateEdit>(refund, "dtpMonth")->setDate(QDate(2024, 7, 1));
        child<QDateEdit>(refund, "dtpAdmissionDate")->setDate(QDate(2024, 7, 12));
        auto* heads = child<QTableWidget>(refund, "vsCertificates");
        for (int r = 0; r < heads->rowCount(); ++r)
            if (heads->item(r, 0)->text().toLongLong() == kTuition)
                heads->item(r, 3)->setText(QStringLiteral("500"));
        msgs->answers = {MessageService::Answer::Yes};
        refund.clickAdd();
    }
    fees::frmStudentFeesRefund::setPrintHook({});
    QCOMPARE(slips, 1);

    // 7. The class card and the hosteller's single card: the heading and every line.
    QList<QStringList> cards;
    feecards::FeeCardScreen::setPresenter([&](report::Report& r, QWidget*) {
        expectFirmOnEveryPage(r, "fee card");
        cards << r.document()->texts();
    });
    {
        feecards::FeeCardScreen card(feecards::FeeCardScreen::Kind::Class);
        choose(card, "cboCourse", QStringLiteral("CLASS V"));
        emit child<QComboBox>(card, "cboCourse")
            ->activated(child<QComboBox>(card, "cboCourse")->currentIndex());
        choose(card, "cboSemester", QStringLiteral("A"));
        choose(card, "cboAdmissionType", QStringLiteral("DAY-BOARDERS"));
        auto* heads = child<QListWidget>(card, "lstLedger");
        heads->findItems(QStringLiteral("TUITION FEE"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
        card.cmdOkDue_Click();
    }
    {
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
    QCOMPARE(cards.size(), 2);
    QVERIFY(cards[0].contains(QStringLiteral("ASHA VERMA")));
    QVERIFY(cards[0].contains(QStringLiteral("1500.50")));
    QVERIFY(cards[1].contains(QStringLiteral("BINA ROY")));
    QVERIFY2(cards[1].contains(QStringLiteral("5000.00")), qPrintable(cards[1].join('|')));
    QVERIFY(cards[1].contains(QStringLiteral("500.00")));

    // 8. An enquiry with its form-fee receipt, headed with the firm.
    int formReceipts = 0;
    frontoffice::setReceiptPrintHook([&](report::Report& r) {
        expectFirmOnEveryPage(r, "form-fee receipt");
        ++formReceipts;
        return true;
    });
    {
        frontoffice::frmStudentEnquiry enq(frontoffice::Edition::school());
        child<QPushButton>(enq, "cmdadd")->click();
        child<QLineEdit>(enq, "txtStudentName")->setText(QStringLiteral("CHARU DAS"));
        child<QComboBox>(enq, "cboSession")->setCurrentIndex(0);
        child<QComboBox>(enq, "cboCourse")->setCurrentIndex(0);
        msgs->answers = {MessageService::Answer::Yes};
        child<QPushButton>(enq, "cmdadd")->click();
    }
    frontoffice::setReceiptPrintHook({});
    QCOMPARE(formReceipts, 1);

    // 9. The staff masters added with "+" beside the employee's lists, the
    //    employee refused a total below basic + HRA, then saved as typed.
    {
        hr::frmEmployeeMaster emp;
        emp.show();
        emp.clickAdd();
        auto plus = [&](const char* button, const char* window, const char* field, const QString& name) {
            child<QPushButton>(emp, button)->click();
            auto* master = openScreen<ui::MasterScreen>(window);
            QVERIFY2(master, window);
            saveMaster(*master, [&] {
                master->textField(QLatin1String(field))->setText(name);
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
        QCOMPARE(child<QComboBox>(emp, "cboGroup")->currentText(), QStringLiteral("ACADEMIC"));
        QCOMPARE(child<QComboBox>(emp, "CboType_requ")->currentText(), QStringLiteral("PERMANENT"));

        child<QLineEdit>(emp, "txtEmployeeName")->setText(QStringLiteral("MOHAN LAL"));
        child<QLineEdit>(emp, "TxtFather")->setText(QStringLiteral("SOHAN LAL"));
        child<QPlainTextEdit>(emp, "txtAddress")->setPlainText(QStringLiteral("2 MALL ROAD"));
        for (const char* list : {"cboSex", "cboBank", "cboStation", "cboUniform", "cboQuarter", "cboStatus"})
            if (child<QComboBox>(emp, list)->currentIndex() < 0)
                child<QComboBox>(emp, list)->setCurrentIndex(0);
        choose(emp, "cboStatus", QStringLiteral("Active"));
        child<QLineEdit>(emp, "TxtBasicAct")->setText(QStringLiteral("25000"));
        // The total left empty: refused with the boxes named, nothing stored.
        emp.clickAdd();
        QVERIFY2(msgs->last()->text.contains(QStringLiteral("\"Total\"")), qPrintable(msgs->last()->text));
        QVERIFY(msgs->last()->text.contains(QStringLiteral("\"Basic :\"")));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_MASTER")).toInt(), 0);
        child<QLineEdit>(emp, "TxtTotal_Actual")->setText(QStringLiteral("30000"));
        emp.clickAdd();
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM EMPLOYEE_MASTER")).toInt(), 1);
    }
    QCOMPARE(value(QStringLiteral("SELECT BASIC_ACTUAL FROM EMPLOYEE_MASTER")).toLongLong(), 2500000);
    QCOMPARE(value(QStringLiteral("SELECT TOTAL_ACTUAL FROM EMPLOYEE_MASTER")).toLongLong(), 3000000);

    // 10. The muster: no code set up yet, so "P" is refused naming Muster
    //     Settings; set up there, the month is marked and saved.
    {
        hr::frmMuster muster;
        choose(muster, "cboDepartment", QStringLiteral("ACADEMIC"));
        choose(muster, "cboMonths", QStringLiteral("November"));
        choose(muster, "cboYear", QStringLiteral("2024"));
        QVERIFY(muster.loadMuster());
        const size_t before = msgs->shown.size();
        muster.commitCell(2, 3, QStringLiteral("P"));
        QVERIFY(msgs->shown.size() > before);
        QVERIFY(msgs->last()->text.contains(QStringLiteral("Muster Settings")));
        QCOMPARE(muster.grid()->item(2, 3)->text(), QString());

        hr::frmMusterSettings codes;
        child<QLineEdit>(codes, "txtCode")->setText(QStringLiteral("P"));
        child<QLineEdit>(codes, "txtWH")->setText(QStringLiteral("8"));
        child<QLineEdit>(codes, "txtDesc")->setText(QStringLiteral("Present"));
        QVERIFY(codes.save());

        for (int d = 1; d <= 30; ++d)
            muster.commitCell(2, 2 + d, QStringLiteral("P"));
        QVERIFY(muster.saveMuster());
        QCOMPARE(msgs->last()->text, QStringLiteral("Attendance Updated..."));
    }

    // 11. The salary sheet: no figure below zero; the pay slip carries the firm.
    {
        auto* pay = new hr::frmPayGeneration();
        pay->findChild<ui::DateEdit*>(QStringLiteral("dtpMonth"))->setDate(QDate(2024, 11, 15));
        choose(*pay, "cboRecruitment", QStringLiteral("PERMANENT"));
        pay->recruitmentChosen();
        pay->monthLeft();
        QVERIFY(pay->ok());
        QTableWidget* g = pay->grid();
        QCOMPARE(g->rowCount(), 1);
        for (int c = hr::frmPayGeneration::ColSno + 2; c < g->columnCount(); ++c)
            if (g->item(0, c))
                QVERIFY2(!g->item(0, c)->text().startsWith(QLatin1Char('-')),
                         qPrintable(QStringLiteral("column %1: %2").arg(c).arg(g->item(0, c)->text())));
        QVERIFY(pay->saveAndExit());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (const char* column : {"HRA", "CA", "TOTAL_NEW", "GROSS_NEW"})
        QVERIFY2(value(QStringLiteral("SELECT MIN(%1) FROM MONTHLY_DETAIL").arg(QLatin1String(column)))
                         .toLongLong() >= 0,
                 column);
    QCOMPARE(value(QStringLiteral("SELECT HRA FROM MONTHLY_DETAIL")).toLongLong(), 250000);
    {
        hr::rptPaybill slips;
        slips.findChild<ui::DateEdit*>()->setDate(QDate(2024, 11, 1));
        std::optional<report::Report> slip = slips.build(QStringLiteral("rptPayslip"));
        QVERIFY(slip);
        expectFirmOnEveryPage(*slip, "pay slip");
        QVERIFY(!slip->document()->texts().join('|').contains(QLatin1String("|-")));
    }
    setEndProgramHandler({});
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
}

QTEST_MAIN(TestFirstDay)
#include "tst_firstday.moc"
