#include "library/CirculationReportScreens.h"

#include "platform/core/Session.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace telvo::library {

namespace cr = circulationReports;

namespace {

bool schoolEdition() {
    return session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0;
}

QRadioButton* option(const char* name, const QString& caption, QWidget* parent, QButtonGroup* group) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QLatin1String(name));
    group->addButton(o);
    return o;
}
QComboBox* list(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(160);
    return c;
}
void fillSections(QComboBox* courses, QComboBox* sections) {
    ui::fillCombo(sections,
                  QStringLiteral("SELECT X.SEMESTER_ID, X.SEMESTER_NAME FROM SEMESTER_MASTER X INNER JOIN "
                                 "COURSE_MASTER C ON C.COURSE_ID = X.COURSE_ID WHERE X.COURSE_ID = :c "
                                 "ORDER BY C.COURSE_NAME, X.SEMESTER_NAME"),
                  {{QStringLiteral(":c"), ui::comboKey(courses)}}, QStringLiteral("SEMESTER_NAME"),
                  QStringLiteral("SEMESTER_ID"));
    sections->setCurrentIndex(-1);
}
void fillCourses(QComboBox* courses) {
    ui::fillCombo(
        courses,
        QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm "
                       "ORDER BY COURSE_NAME"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("COURSE_NAME"),
        QStringLiteral("COURSE_ID"));
    courses->setCurrentIndex(-1);
}

// The heading, the period line and a page footer of every circulation report.
const char* const kHeading = R"(
  <reportheader height="24">
    <textobject name="txtFirmName" x="0" y="0" w="277" h="7" size="13" bold="true" align="center"/>
    <textobject name="txtAddress" x="0" y="7" w="277" h="5" align="center"/>
    <textobject name="txtTitle" x="0" y="12" w="277" h="6" size="11" bold="true" align="center"/>
    <textobject name="txtReportPeriod" x="0" y="18" w="277" h="5" align="center"/>
  </reportheader>
  <pagefooter height="6">
    <pageno x="0" y="1" w="277" h="5" align="right">Page {page} of {pages}</pageno>
  </pagefooter>)";

const char* const kLoanBody = R"(
  <pageheader height="6">
    <text x="0" y="0" w="24" h="5" bold="true">Member No.</text>
    <text x="24" y="0" w="50" h="5" bold="true">Student</text>
    <text x="74" y="0" w="30" h="5" bold="true">Class</text>
    <text x="104" y="0" w="20" h="5" bold="true">Acc. Code</text>
    <text x="124" y="0" w="70" h="5" bold="true">Book</text>
    <text x="194" y="0" w="22" h="5" bold="true">Issued On</text>
    <text x="216" y="0" w="12" h="5" bold="true" align="right">Days</text>
    <text x="230" y="0" w="22" h="5" bold="true">Returned On</text>
    <text x="252" y="0" w="10" h="5" bold="true" align="right">Late</text>
    <text x="262" y="0" w="15" h="5" bold="true" align="right">Fine</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field x="0" y="0" w="24" h="5" column="LIB_REG_NO_TXT"/>
    <field x="24" y="0" w="50" h="5" column="STUDENT_NAME"/>
    <field x="74" y="0" w="30" h="5">{COURSE_NAME}-{SEMESTER_NAME}</field>
    <field x="104" y="0" w="20" h="5" column="ACCESSION_CODE"/>
    <field x="124" y="0" w="70" h="5" column="book_name"/>
    <field x="194" y="0" w="22" h="5" column="DATE_ISSUE" format="date"/>
    <field x="216" y="0" w="12" h="5" column="DAYS_ISSUE" align="right"/>
    <field x="230" y="0" w="22" h="5" column="RETURN_DATE" format="date"/>
    <field x="252" y="0" w="10" h="5" column="OTHER_FINE" align="right"/>
    <field x="262" y="0" w="15" h="5" column="FINE_AMOUNT" format="money" align="right"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="0" y="1" w="40" h="6" bold="true">Total Books :</text>
    <count x="40" y="1" w="20" h="6" bold="true"/>
    <sum x="252" y="1" w="25" h="6" bold="true" align="right" column="FINE_AMOUNT" format="money"/>
  </reportfooter>)";

const char* const kMemberBody = R"(
  <pageheader height="6">
    <text x="0" y="0" w="26" h="5" bold="true">Member No.</text>
    <text x="26" y="0" w="22" h="5" bold="true">Reg. Date</text>
    <text x="48" y="0" w="22" h="5" bold="true">Reg. No</text>
    <text x="70" y="0" w="55" h="5" bold="true">Student</text>
    <text x="125" y="0" w="45" h="5" bold="true">Father</text>
    <text x="170" y="0" w="30" h="5" bold="true">Class</text>
    <text x="200" y="0" w="30" h="5" bold="true">Phone</text>
    <text x="230" y="0" w="20" h="5" bold="true">Status</text>
    <text x="250" y="0" w="27" h="5" bold="true" align="right">Fees</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field x="0" y="0" w="26" h="5" column="LIB_REG_NO_TXT"/>
    <field x="26" y="0" w="22" h="5" column="LIB_REG_DATE" format="date"/>
    <field x="48" y="0" w="22" h="5" column="REG_NO"/>
    <field x="70" y="0" w="55" h="5" column="STUDENT_NAME"/>
    <field x="125" y="0" w="45" h="5" column="F_NAME"/>
    <field x="170" y="0" w="30" h="5">{COURSE_NAME}-{SEMESTER_NAME}</field>
    <field x="200" y="0" w="30" h="5" column="PHONE1"/>
    <field x="230" y="0" w="20" h="5" column="REG_STATUS"/>
    <field x="250" y="0" w="27" h="5" column="MEMBERSHIP_FEE" format="money" align="right"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="0" y="1" w="40" h="6" bold="true">Total Students :</text>
    <count x="40" y="1" w="20" h="6" bold="true"/>
  </reportfooter>)";

const char* const kNoDuesBody = R"(
  <pageheader height="6">
    <text x="0" y="0" w="24" h="5" bold="true">Cleared On</text>
    <text x="24" y="0" w="24" h="5" bold="true">Reg. No</text>
    <text x="48" y="0" w="60" h="5" bold="true">Student</text>
    <text x="108" y="0" w="36" h="5" bold="true">Class</text>
    <text x="144" y="0" w="30" h="5" bold="true">Phone</text>
    <text x="174" y="0" w="20" h="5" bold="true" align="right">Fine</text>
    <text x="198" y="0" w="79" h="5" bold="true">Remark</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field x="0" y="0" w="24" h="5" column="DATE1" format="date"/>
    <field x="24" y="0" w="24" h="5" column="REG_NO"/>
    <field x="48" y="0" w="60" h="5" column="STUDENT_NAME"/>
    <field x="108" y="0" w="36" h="5">{COURSE_NAME}-{SEMESTER_NAME}</field>
    <field x="144" y="0" w="30" h="5" column="PHONE1"/>
    <field x="174" y="0" w="20" h="5" column="FINE1" format="money" align="right"/>
    <field x="198" y="0" w="79" h="5" column="REMARK1"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="0" y="1" w="40" h="6" bold="true">Total Students :</text>
    <count x="40" y="1" w="20" h="6" bold="true"/>
    <sum x="164" y="1" w="30" h="6" bold="true" align="right" column="FINE1" format="money"/>
  </reportfooter>)";

const char* const kBankBody = R"(
  <pageheader height="6">
    <text x="0" y="0" w="22" h="5" bold="true">Voucher</text>
    <text x="22" y="0" w="50" h="5" bold="true">Student</text>
    <text x="72" y="0" w="28" h="5" bold="true">Class</text>
    <text x="100" y="0" w="60" h="5" bold="true">Book</text>
    <text x="160" y="0" w="20" h="5" bold="true">Issued</text>
    <text x="180" y="0" w="18" h="5" bold="true" align="right">MRP</text>
    <text x="198" y="0" w="18" h="5" bold="true" align="right">Charge</text>
    <text x="216" y="0" w="18" h="5" bold="true" align="right">Deposit</text>
    <text x="238" y="0" w="19" h="5" bold="true">Returned</text>
    <text x="257" y="0" w="20" h="5" bold="true" align="right">Refund</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field x="0" y="0" w="22" h="5" column="VOUCHER_NO_TXT"/>
    <field x="22" y="0" w="50" h="5" column="STUDENT_NAME"/>
    <field x="72" y="0" w="28" h="5">{COURSE_NAME}-{SEMESTER_NAME}</field>
    <field x="100" y="0" w="60" h="5">{ACCESSION_CODE}/{book_name}</field>
    <field x="160" y="0" w="20" h="5" column="ISSUE_DATE" format="date"/>
    <field x="180" y="0" w="18" h="5" column="Rate" format="money" align="right"/>
    <field x="198" y="0" w="18" h="5" column="RATE_PER" format="money" align="right"/>
    <field x="216" y="0" w="18" h="5" column="TOT_AMT" format="money" align="right"/>
    <field x="238" y="0" w="19" h="5" column="RETURN_DATE" format="date"/>
    <field x="257" y="0" w="20" h="5" column="RETURN_AMT" format="money" align="right"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="0" y="1" w="40" h="6" bold="true">Total Books :</text>
    <count x="40" y="1" w="20" h="6" bold="true"/>
    <sum x="194" y="1" w="40" h="6" bold="true" align="right" column="TOT_AMT" format="money"/>
    <sum x="247" y="1" w="30" h="6" bold="true" align="right" column="RETURN_AMT" format="money"/>
  </reportfooter>)";

// The ledger: each line's deposit, refund and fine, and the balance the book
// bank holds on it (the whole deposit while the copy is out, the deposit less
// the refund once it is back).
const char* const kBankLedgerBody = R"(
  <pageheader height="6">
    <text x="0" y="0" w="22" h="5" bold="true">Voucher</text>
    <text x="22" y="0" w="46" h="5" bold="true">Student</text>
    <text x="68" y="0" w="60" h="5" bold="true">Book</text>
    <text x="128" y="0" w="20" h="5" bold="true">Issued</text>
    <text x="148" y="0" w="18" h="5" bold="true" align="right">Charge</text>
    <text x="166" y="0" w="20" h="5" bold="true" align="right">Deposit</text>
    <text x="189" y="0" w="20" h="5" bold="true">Returned</text>
    <text x="209" y="0" w="20" h="5" bold="true" align="right">Refund</text>
    <text x="229" y="0" w="18" h="5" bold="true" align="right">Fine</text>
    <text x="247" y="0" w="30" h="5" bold="true" align="right">Balance</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field x="0" y="0" w="22" h="5" column="VOUCHER_NO_TXT"/>
    <field x="22" y="0" w="46" h="5" column="STUDENT_NAME"/>
    <field x="68" y="0" w="60" h="5">{ACCESSION_CODE}/{book_name}</field>
    <field x="128" y="0" w="20" h="5" column="ISSUE_DATE" format="date"/>
    <field x="148" y="0" w="18" h="5" column="RATE_PER" format="money" align="right"/>
    <field x="166" y="0" w="20" h="5" column="TOT_AMT" format="money" align="right"/>
    <field x="189" y="0" w="20" h="5" column="RETURN_DATE" format="date"/>
    <field x="209" y="0" w="20" h="5" column="RETURN_AMT" format="money" align="right"/>
    <field x="229" y="0" w="18" h="5" column="FINE_AMT" format="money" zero="blank" align="right"/>
    <field x="247" y="0" w="30" h="5" column="TOT_AMT - RETURN_AMT" format="money" align="right"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="0" y="1" w="40" h="6" bold="true">Total Books :</text>
    <count x="40" y="1" w="20" h="6" bold="true"/>
    <sum x="156" y="1" w="30" h="6" bold="true" align="right" column="TOT_AMT" format="money"/>
    <sum x="199" y="1" w="30" h="6" bold="true" align="right" column="RETURN_AMT" format="money"/>
    <sum x="229" y="1" w="18" h="6" bold="true" align="right" column="FINE_AMT" format="money" zero="blank"/>
    <sum x="247" y="1" w="30" h="6" bold="true" align="right" column="TOT_AMT - RETURN_AMT" format="money"/>
  </reportfooter>)";

const char* const kStaffPendingBody = R"(
  <pageheader height="6">
    <text x="0" y="0" w="24" h="5" bold="true">Member No.</text>
    <text x="24" y="0" w="50" h="5" bold="true">Employee</text>
    <text x="74" y="0" w="36" h="5" bold="true">Designation</text>
    <text x="110" y="0" w="24" h="5" bold="true">Acc. Code</text>
    <text x="134" y="0" w="70" h="5" bold="true">Book</text>
    <text x="204" y="0" w="26" h="5" bold="true">Kind</text>
    <text x="230" y="0" w="25" h="5" bold="true">Issued On</text>
    <text x="257" y="0" w="20" h="5" bold="true" align="right">Days</text>
    <line x1="0" y1="5.5" x2="277" y2="5.5" width="0.3"/>
  </pageheader>
  <detail height="5">
    <field x="0" y="0" w="24" h="5" column="LIB_REG_NO_TXT"/>
    <field x="24" y="0" w="50" h="5" column="NAME"/>
    <field x="74" y="0" w="36" h="5" column="DESIG_NAME"/>
    <field x="110" y="0" w="24" h="5" column="ACCESSION_CODE"/>
    <field x="134" y="0" w="70" h="5" column="BOOK_NAME"/>
    <field x="204" y="0" w="26" h="5" column="ISSUE_TYPE"/>
    <field x="230" y="0" w="25" h="5" column="DATE_ISSUE" format="date"/>
    <field x="257" y="0" w="20" h="5" column="DAYS_ISSUE" align="right"/>
  </detail>
  <reportfooter height="8">
    <line x1="0" y1="0.5" x2="277" y2="0.5" width="0.3"/>
    <text x="0" y="1" w="40" h="6" bold="true">Total Books :</text>
    <count x="40" y="1" w="20" h="6" bold="true"/>
  </reportfooter>)";

QString design(const char* name, const char* title, const char* body) {
    return QStringLiteral("<report name=\"%1\" title=\"%2\"><page size=\"A4\" orientation=\"landscape\" "
                          "margins=\"10\"/><font family=\"Noto Sans\" size=\"8\"/>%3%4</report>")
        .arg(QLatin1String(name), QLatin1String(title), QLatin1String(kHeading), QLatin1String(body));
}

} // namespace

void registerCirculationDesigns() {
    using report::ReportLayout;
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookIssueRegister"),
                                     design("dsrBookIssueRegister", "Book Issue Register", kLoanBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookIssue"),
                                     design("dsrBookIssue", "Book Issue Report", kLoanBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookReturn"),
                                     design("dsrBookReturn", "Book Return Report", kLoanBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookPending"),
                                     design("dsrBookPending", "Pending Books Report", kLoanBody));
    ReportLayout::registerBuiltInXml(
        QStringLiteral("dsrLibraryMembership"),
        design("dsrLibraryMembership", "Library Membership Report", kMemberBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookBankIssue"),
                                     design("dsrBookBankIssue", "Book Bank Issue Report", kBankBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookBankReturn"),
                                     design("dsrBookBankReturn", "Book Bank Return Report", kBankBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrBookBankLedger"),
                                     design("dsrBookBankLedger", "Book Bank Ledger", kBankLedgerBody));
    ReportLayout::registerBuiltInXml(
        QStringLiteral("dsrBookPendingStaff"),
        design("dsrBookPendingStaff", "Pending Books Report", kStaffPendingBody));
    ReportLayout::registerBuiltInXml(QStringLiteral("dsrNoDues"),
                                     design("dsrNoDues", "Library No Dues Report", kNoDuesBody));
}

LoanScopeScreen::LoanScopeScreen(const QString& windowName, const QString& caption, const QString& design,
                                 QWidget* parent)
    : ui::ReportCriteriaScreen(windowName, caption, design, parent) {
    auto* group = new QButtonGroup(this);
    QGroupBox* f = criteria();
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, group);
    m_student = option("optStudent", QStringLiteral("Student"), f, group);
    m_course =
        option("optCourse", schoolEdition() ? QStringLiteral("Class") : QStringLiteral("Course"), f, group);
    m_section = option("optSemester",
                       schoolEdition() ? QStringLiteral("Section") : QStringLiteral("Semester"), f, group);
    m_students = list("cboStudent", f);
    m_courses = list("cboCourse", f);
    m_sections = list("cboSemester", f);
    m_detail->setChecked(true);
    connect(m_courses, qOverload<int>(&QComboBox::activated), this,
            [this] { fillSections(m_courses, m_sections); });
}

void LoanScopeScreen::fillLists() {
    fillCourses(m_courses);
    ui::fillCombo(
        m_students,
        QStringLiteral("SELECT D.SEM_ID, R.LIB_REG_NO_TXT || '-' || M.STUDENT_NAME AS LS, M.STUDENT_STATUS, "
                       "R.LIB_REG_NO FROM STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON "
                       "M.STUDENT_ID = D.STUDENT_ID INNER JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID "
                       "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID AND C.COURSE_ID = "
                       "M.COURSE_ID WHERE C.UNIVERSITY_ID = :firm AND R.LIB_REG_NO_TXT IS NOT NULL "
                       "ORDER BY R.LIB_REG_NO_TXT, R.LIB_REG_NO, M.STUDENT_NAME"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("LS"), QStringLiteral("SEM_ID"));
    m_students->setCurrentIndex(-1);
}

bool LoanScopeScreen::scope(cr::Scope& out) {
    out = cr::Scope();
    if (m_course->isChecked()) {
        if (!needChoice(m_courses,
                        schoolEdition() ? QStringLiteral("Select Class") : QStringLiteral("Select Course")))
            return false;
        out.kind = cr::Scope::Kind::Course;
        out.key = ui::comboKey(m_courses);
        out.text = m_courses->currentText();
    } else if (m_section->isChecked()) {
        if (!needChoice(m_sections, schoolEdition() ? QStringLiteral("Select Section")
                                                    : QStringLiteral("Select Semester")))
            return false;
        out.kind = cr::Scope::Kind::Section;
        out.key = ui::comboKey(m_sections);
        out.text = m_sections->currentText();
        out.courseText = m_courses->currentText();
    } else if (m_student->isChecked()) {
        if (!needChoice(m_students, QStringLiteral("Select Student")))
            return false;
        out.kind = cr::Scope::Kind::Student;
        out.key = ui::comboKey(m_students);
        out.text = m_students->currentText();
    }
    return true;
}

CirculationRegisterScreen::CirculationRegisterScreen(cr::Register which, const QString& windowName,
                                                     const QString& caption, const QString& design,
                                                     QWidget* parent)
    : LoanScopeScreen(windowName, caption, design, parent), m_which(which) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    g->addWidget(m_from, 0, 0);
    g->addWidget(m_to, 1, 0);
    g->addWidget(m_detail, 0, 1);
    g->addWidget(m_student, 0, 2);
    g->addWidget(m_students, 1, 1, 1, 2);
    g->addWidget(m_course, 0, 3);
    g->addWidget(m_courses, 1, 3);
    g->addWidget(m_section, 0, 4);
    g->addWidget(m_sections, 1, 4);
    g->addWidget(reportButton(), 0, 5, 2, 1);
    watchPeriod(m_from, m_to);
    fillLists();
    GetReport();
}

void CirculationRegisterScreen::GetReport() {
    cr::Scope s;
    if (!scope(s))
        return;
    setViewText(QStringLiteral("txtReportPeriod"), periodText(m_from->date(), m_to->date()));
    showQuery(cr::registerQuery(m_which, m_from->date(), m_to->date(), s));
}

rptBookIssueRegister::rptBookIssueRegister(QWidget* parent)
    : CirculationRegisterScreen(cr::Register::IssueRegister, QStringLiteral("rptBookIssueRegister"),
                                QStringLiteral("Book Issue Register..."),
                                QStringLiteral("dsrBookIssueRegister"), parent) {}
rptBookIssue::rptBookIssue(QWidget* parent)
    : CirculationRegisterScreen(cr::Register::IssueReport, QStringLiteral("rptBookIssue"),
                                QStringLiteral("Book Issue Report ..."), QStringLiteral("dsrBookIssue"),
                                parent) {}
rptBookReturn::rptBookReturn(QWidget* parent)
    : CirculationRegisterScreen(cr::Register::ReturnReport, QStringLiteral("rptBookReturn"),
                                QStringLiteral("Book Return Report ..."), QStringLiteral("dsrBookReturn"),
                                parent) {}

rptBookPending::rptBookPending(QWidget* parent)
    : LoanScopeScreen(QStringLiteral("rptBookPending"), QStringLiteral("Pending Books Report ..."),
                      QStringLiteral("dsrBookPending"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    g->addWidget(m_course, 0, 0);
    g->addWidget(m_courses, 1, 0);
    g->addWidget(m_section, 0, 1);
    g->addWidget(m_sections, 1, 1);
    g->addWidget(m_student, 0, 2);
    g->addWidget(m_students, 1, 2);
    auto* label1 = new QLabel(QStringLiteral("Books Late for More Than"), f);
    label1->setObjectName(QStringLiteral("Label1"));
    m_late = new QLineEdit(f);
    m_late->setObjectName(QStringLiteral("txtLateDays"));
    m_late->setMaxLength(8);
    m_late->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.: ]*")), m_late));
    auto* label2 = new QLabel(QStringLiteral("Days"), f);
    label2->setObjectName(QStringLiteral("Label2"));
    g->addWidget(label1, 0, 3);
    g->addWidget(m_late, 0, 4);
    g->addWidget(label2, 0, 5);
    g->addWidget(m_detail, 1, 4);
    m_asOn = new ui::DateEdit(QDate::currentDate(), f);
    m_asOn->setObjectName(QStringLiteral("dtpDateFrom"));
    g->addWidget(m_asOn, 0, 6);
    g->addWidget(reportButton(), 1, 6);
    ui::installFieldBehaviour(m_late);
    fillLists();
    GetReport();
}

rptBookPendingStaff::rptBookPendingStaff(QWidget* parent)
    : ui::ReportCriteriaScreen(QStringLiteral("rptBookPendingStaff"),
                               QStringLiteral("Pending Books Report ..."),
                               QStringLiteral("dsrBookPendingStaff"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    auto* group = new QButtonGroup(this);
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, group);
    m_staff = option("optStaff", QStringLiteral("Staff"), f, group);
    m_posting = option("optCenter", QStringLiteral("Posting"), f, group);
    m_designation = option("optDesignation", QStringLiteral("Designation"), f, group);
    m_detail->setChecked(true);
    m_staffList = list("cboStaff", f);
    m_postings = list("cboCenter", f);
    m_designations = list("cboDesignation", f);
    auto* label1 = new QLabel(QStringLiteral("Books Late for More Than"), f);
    m_late = new QLineEdit(f);
    m_late->setObjectName(QStringLiteral("txtLateDays"));
    m_late->setMaxLength(8);
    m_late->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.: ]*")), m_late));
    m_asOn = new ui::DateEdit(QDate::currentDate(), f);
    m_asOn->setObjectName(QStringLiteral("dtpDateFrom"));
    g->addWidget(label1, 0, 0);
    g->addWidget(m_late, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Days"), f), 0, 2);
    g->addWidget(m_asOn, 1, 1);
    g->addWidget(m_detail, 1, 0);
    int col = 3;
    for (auto [o, l] :
         {std::pair{m_staff, m_staffList}, {m_posting, m_postings}, {m_designation, m_designations}}) {
        g->addWidget(o, 0, col);
        g->addWidget(l, 1, col++);
    }
    g->addWidget(reportButton(), 0, col, 2, 1);
    ui::installFieldBehaviour(m_late);
    ui::fillCombo(m_postings,
                  QStringLiteral("SELECT UNIVERSITY_ID, '(' || COALESCE(FIRM_CODE, '') || ')' || "
                                 "COALESCE(FIRM_NAME, '') AS FN FROM UNIVERSITY_MASTER ORDER BY FIRM_NAME"),
                  {}, QStringLiteral("FN"), QStringLiteral("UNIVERSITY_ID"));
    ui::fillCombo(m_designations,
                  QStringLiteral("SELECT DESIG_ID, DESIG_NAME FROM DESIGNATION_MASTER ORDER BY DESIG_NAME"),
                  {}, QStringLiteral("DESIG_NAME"), QStringLiteral("DESIG_ID"));
    ui::fillCombo(
        m_staffList,
        QStringLiteral("SELECT E.SNO, E.NAME || ' // ' || COALESCE(R.LIB_REG_NO_TXT, '') AS SN FROM "
                       "EMPLOYEE_LIB_REG R INNER JOIN EMPLOYEE_MASTER E ON E.SNO = R.SNO WHERE "
                       "E.UNIVERSITY_ID = :firm ORDER BY E.NAME"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("SN"), QStringLiteral("SNO"));
    for (QComboBox* c : {m_staffList, m_postings, m_designations})
        c->setCurrentIndex(-1);
    GetReport();
}

void rptBookPendingStaff::GetReport() {
    cr::StaffScope s;
    const std::tuple<QRadioButton*, QComboBox*, cr::StaffScope::Kind, const char*> choices[] = {
        {m_designation, m_designations, cr::StaffScope::Kind::Designation, "Select Designation"},
        {m_posting, m_postings, cr::StaffScope::Kind::Posting, "Select Posting"},
        {m_staff, m_staffList, cr::StaffScope::Kind::Staff, "Select Staff"}};
    for (const auto& [o, l, kind, refusal] : choices)
        if (o->isChecked()) {
            if (!needChoice(l, QLatin1String(refusal)))
                return;
            s = {kind, ui::comboKey(l), l->currentText()};
        }
    const QDate today = QDate::currentDate();
    m_asOn->setDate(cr::pendingAsOn(today, m_late->text()));
    showQuery(cr::staffPendingQuery(today, m_late->text(), s));
}

void rptBookPending::GetReport() {
    cr::Scope s;
    if (!scope(s))
        return;
    const QDate today = QDate::currentDate();
    m_asOn->setDate(cr::pendingAsOn(today, m_late->text()));
    setViewText(QStringLiteral("txtReportPeriod"), QString());
    showQuery(cr::pendingQuery(today, m_late->text(), s));
}

rptLibraryMembership::rptLibraryMembership(QWidget* parent)
    : ui::ReportCriteriaScreen(QStringLiteral("rptLibraryMembership"),
                               QStringLiteral("Library Membership Report"),
                               QStringLiteral("dsrLibraryMembership"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    auto* statusFrame = new QGroupBox(f);
    statusFrame->setObjectName(QStringLiteral("fraStatus"));
    auto* sl = new QVBoxLayout(statusFrame);
    auto* statusGroup = new QButtonGroup(this);
    m_active = option("optActive", QStringLiteral("Active Members"), statusFrame, statusGroup);
    m_inactive = option("optInactive", QStringLiteral("Inactive Members"), statusFrame, statusGroup);
    m_nonMember = option("optNonMember", QStringLiteral("Non Members"), statusFrame, statusGroup);
    sl->addWidget(m_active);
    sl->addWidget(m_inactive);
    sl->addWidget(m_nonMember);
    auto* scopeGroup = new QButtonGroup(this);
    m_course = option("optCourse", schoolEdition() ? QStringLiteral("Class") : QStringLiteral("Course"), f,
                      scopeGroup);
    m_section =
        option("optSemester", schoolEdition() ? QStringLiteral("Section") : QStringLiteral("Semester"), f,
               scopeGroup);
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, scopeGroup);
    m_courses = list("cboCourse", f);
    m_sections = list("cboSemester", f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    g->addWidget(statusFrame, 0, 0, 2, 1);
    g->addWidget(m_course, 0, 1);
    g->addWidget(m_courses, 1, 1);
    g->addWidget(m_section, 0, 2);
    g->addWidget(m_sections, 1, 2);
    g->addWidget(m_from, 0, 3);
    g->addWidget(m_to, 1, 3);
    g->addWidget(m_detail, 0, 4);
    g->addWidget(reportButton(), 1, 4);
    m_active->setChecked(true);
    m_detail->setChecked(true);
    fillCourses(m_courses);
    connect(m_courses, qOverload<int>(&QComboBox::activated), this,
            [this] { fillSections(m_courses, m_sections); });
    watchPeriod(m_from, m_to);
    GetReport();
}

void rptLibraryMembership::chooseStatus(cr::MemberStatus s) {
    (s == cr::MemberStatus::Active     ? m_active
     : s == cr::MemberStatus::Inactive ? m_inactive
                                       : m_nonMember)
        ->setChecked(true);
}

void rptLibraryMembership::GetReport() {
    cr::Scope s;
    if (m_course->isChecked()) {
        if (!needChoice(m_courses,
                        schoolEdition() ? QStringLiteral("Select Class") : QStringLiteral("Select Course")))
            return;
        s.kind = cr::Scope::Kind::Course;
        s.key = ui::comboKey(m_courses);
        s.text = m_courses->currentText();
    } else if (m_section->isChecked()) {
        if (!needChoice(m_sections, schoolEdition() ? QStringLiteral("Select Section")
                                                    : QStringLiteral("Select Semester")))
            return;
        s.kind = cr::Scope::Kind::Section;
        s.key = ui::comboKey(m_sections);
        s.text = m_sections->currentText();
        s.courseText = m_courses->currentText();
    }
    const cr::MemberStatus status = m_active->isChecked()     ? cr::MemberStatus::Active
                                    : m_inactive->isChecked() ? cr::MemberStatus::Inactive
                                                              : cr::MemberStatus::NonMember;
    showQuery(cr::membershipQuery(status, m_from->date(), m_to->date(), s));
}

rptNoDues::rptNoDues(QWidget* parent)
    : ui::ReportCriteriaScreen(QStringLiteral("rptNoDues"), QStringLiteral("Library No Dues Report..."),
                               QStringLiteral("dsrNoDues"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    auto* group = new QButtonGroup(this);
    m_detail = option("optDetailed", QStringLiteral("Detail"), f, group);
    m_course =
        option("optCourse", schoolEdition() ? QStringLiteral("Class") : QStringLiteral("Course"), f, group);
    m_section = option("optSemester",
                       schoolEdition() ? QStringLiteral("Section") : QStringLiteral("Semester"), f, group);
    m_courses = list("cboCourse", f);
    m_sections = list("cboSemester", f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    g->addWidget(m_detail, 0, 0);
    g->addWidget(m_course, 0, 1);
    g->addWidget(m_courses, 1, 1);
    g->addWidget(m_section, 0, 2);
    g->addWidget(m_sections, 1, 2);
    g->addWidget(m_from, 0, 3);
    g->addWidget(m_to, 1, 3);
    g->addWidget(reportButton(), 0, 4, 2, 1);
    m_detail->setChecked(true);
    fillCourses(m_courses);
    connect(m_courses, qOverload<int>(&QComboBox::activated), this,
            [this] { fillSections(m_courses, m_sections); });
    watchPeriod(m_from, m_to);
    GetReport();
}

void rptNoDues::GetReport() {
    cr::Scope s;
    if (m_course->isChecked()) {
        if (!needChoice(m_courses,
                        schoolEdition() ? QStringLiteral("Select Class") : QStringLiteral("Select Course")))
            return;
        s.kind = cr::Scope::Kind::Course;
        s.key = ui::comboKey(m_courses);
    } else if (m_section->isChecked()) {
        if (!needChoice(m_sections, schoolEdition() ? QStringLiteral("Select Section")
                                                    : QStringLiteral("Select Semester")))
            return;
        s.kind = cr::Scope::Kind::Section;
        s.key = ui::comboKey(m_sections);
    }
    setViewText(QStringLiteral("txtReportPeriod"), periodText(m_from->date(), m_to->date()));
    showQuery(cr::noDuesQuery(m_from->date(), m_to->date(), s));
}

namespace {
struct BankKindText {
    const char* window;
    const char* caption;
    const char* design;
};
BankKindText bankText(BookBankReportScreen::Kind k) {
    switch (k) {
    case BookBankReportScreen::Kind::Issue:
        return {"rptBookBankIssue", "Book Bank Issue Report ...", "dsrBookBankIssue"};
    case BookBankReportScreen::Kind::Return:
        return {"rptBookBankReturn", "Book Bank Return Report ...", "dsrBookBankReturn"};
    case BookBankReportScreen::Kind::Ledger:
        break;
    }
    return {"rptBookBankLedger", "Book Bank Ledger ...", "dsrBookBankLedger"};
}
} // namespace

BookBankReportScreen::BookBankReportScreen(Kind kind, QWidget* parent)
    : LoanScopeScreen(QLatin1String(bankText(kind).window), QLatin1String(bankText(kind).caption),
                      QLatin1String(bankText(kind).design), parent),
      m_kind(kind) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    g->addWidget(m_from, 0, 0);
    g->addWidget(m_to, 1, 0);
    g->addWidget(m_detail, 0, 1);
    g->addWidget(m_student, 0, 2);
    g->addWidget(m_students, 1, 1, 1, 2);
    g->addWidget(m_course, 0, 3);
    g->addWidget(m_courses, 1, 3);
    g->addWidget(m_section, 0, 4);
    g->addWidget(m_sections, 1, 4);
    int col = 5;
    if (kind == Kind::Ledger) {
        m_voucher = new QRadioButton(QStringLiteral("Voucher"), f);
        m_voucher->setObjectName(QStringLiteral("optVoucher"));
        m_detail->group()->addButton(m_voucher);
        m_vouchers = list("cboVoucher", f);
        g->addWidget(m_voucher, 0, col);
        g->addWidget(m_vouchers, 1, col++);
        ui::fillCombo(
            m_vouchers,
            QStringLiteral("SELECT B.BOOK_ISSUE_ID, B.VOUCHER_NO_TXT FROM BOOK_BANK_ISSUE B INNER JOIN "
                           "STUDENT_SEM_DETAILS D ON D.SEM_ID = B.SEM_ID INNER JOIN COURSE_MASTER C ON "
                           "C.COURSE_ID = D.COURSE_ID WHERE C.UNIVERSITY_ID = :firm ORDER BY B.VOUCHER_NO"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("VOUCHER_NO_TXT"),
            QStringLiteral("BOOK_ISSUE_ID"));
        m_vouchers->setCurrentIndex(-1);
    }
    g->addWidget(reportButton(), 0, col, 2, 1);
    watchPeriod(m_from, m_to);
    fillCourses(m_courses);
    // The ledger lists the enrolments of the firm's classes; the issue and return reports the
    // students enrolled in them (a student's lines of every enrolment).
    if (kind == Kind::Ledger)
        ui::fillCombo(
            m_students,
            QStringLiteral("SELECT D.SEM_ID, M.STUDENT_NAME || ' - ' || COALESCE(D.REG_NO, '') AS SN FROM "
                           "STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
                           "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID WHERE C.UNIVERSITY_ID = "
                           ":firm ORDER BY M.STUDENT_NAME"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("SN"),
            QStringLiteral("SEM_ID"));
    else
        ui::fillCombo(m_students,
                      QStringLiteral(
                          "SELECT M.STUDENT_ID, M.STUDENT_NAME || ' - ' || COALESCE(M.REG_NO, '') AS SN FROM "
                          "STUDENT_MASTER M WHERE EXISTS (SELECT 1 FROM STUDENT_SEM_DETAILS D INNER JOIN "
                          "COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID WHERE D.STUDENT_ID = M.STUDENT_ID "
                          "AND C.UNIVERSITY_ID = :firm) ORDER BY M.STUDENT_NAME"),
                      {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("SN"),
                      QStringLiteral("STUDENT_ID"));
    m_students->setCurrentIndex(-1);
    GetReport();
}

void BookBankReportScreen::GetReport() {
    cr::Scope s;
    qint64 voucher = 0;
    if (m_voucher && m_voucher->isChecked()) {
        if (!needChoice(m_vouchers, QStringLiteral("Select Voucher")))
            return;
        voucher = ui::comboKey(m_vouchers);
    } else if (!scope(s)) {
        return;
    }
    setViewText(QStringLiteral("txtReportPeriod"), periodText(m_from->date(), m_to->date()));
    if (m_kind == Kind::Ledger)
        showQuery(cr::bookBankLedgerQuery(m_from->date(), m_to->date(), s, voucher,
                                          m_vouchers ? m_vouchers->currentText() : QString()));
    else
        showQuery(cr::bookBankQuery(m_kind == Kind::Return, m_from->date(), m_to->date(), s));
}

} // namespace telvo::library
