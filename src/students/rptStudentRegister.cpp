/*
 * Drives two registers of the current firm: admissions and issued transfer certificates. Both
 * constructors build the controls, fill the lists for the firm and show a first view that does not
 * depend on what the user chooses. GetReport reads the controls, stops with a message when a
 * needed choice is missing, and otherwise passes a fresh query to showQuery. The class and
 * category combos accept typing, so a choice counts only when the text still equals the entry at
 * the current index.
 */
#include "students/rptStudentRegister.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "students/StudentReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace telvo::students {

namespace {
// Ends in a space because the constructor appends the ORDER BY clause directly. Without it the
// parameter name would run into the next word as :firmORDER.
const QString kSections = QStringLiteral(
    "SELECT COURSE_MASTER.UNIVERSITY_ID, COURSE_MASTER.COURSE_NAME || ' - ' || SEMESTER_MASTER.SEMESTER_NAME "
    "AS C_S, "
    "SEMESTER_MASTER.SEMESTER_ID FROM SEMESTER_MASTER INNER JOIN COURSE_MASTER "
    "ON COURSE_MASTER.COURSE_ID = SEMESTER_MASTER.COURSE_ID WHERE COURSE_MASTER.UNIVERSITY_ID = :firm ");
} // namespace

rptStudentRegister::rptStudentRegister(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStudentRegister"),
                           QStringLiteral("Student Admission Register..."),
                           QStringLiteral("dsrStudentRegister"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_docs = new QComboBox(f);
    m_docs->setObjectName(QStringLiteral("cboDocs"));
    // The position carries the choice, not the text: GetReport casts the index to RegisterDocs.
    // Reordering or inserting entries here changes which register is shown unless the enum is
    // changed with it.
    m_docs->addItems(
        {QStringLiteral("All Students"), QStringLiteral("Studing Students"), QStringLiteral("TC Issued")});
    m_semester = new QComboBox(f);
    m_semester->setObjectName(QStringLiteral("cboSemester"));
    m_semester->setEditable(true);
    // Typing can search the list, but pressing Enter on an unknown text must not add it as an
    // entry, since it would have no section id behind it.
    m_semester->setInsertPolicy(QComboBox::NoInsert);
    m_semester->setMinimumWidth(220);
    m_all = new QCheckBox(QStringLiteral("All Classes"), f);
    m_all->setObjectName(QStringLiteral("chkAll"));
    g->addWidget(m_docs, 0, 0);
    g->addWidget(new QLabel(ui::classCaption(), f), 0, 1);
    g->addWidget(m_semester, 0, 2);
    g->addWidget(m_all, 0, 3);
    g->addWidget(reportButton(), 0, 4);
    g->setColumnStretch(5, 1);

    const QVariantMap firm{{QStringLiteral(":firm"), session().currentFirmId}};
    ui::fillCombo(
        m_semester,
        kSections +
            QStringLiteral(
                "ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, SEMESTER_MASTER.SEMESTER_CODE NULLS FIRST, "
                "SEMESTER_MASTER.SEMESTER_NAME NULLS FIRST, SEMESTER_MASTER.SEMESTER_ID"),
        firm, QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"));
    // Both the index and the edit text are cleared, so the screen opens with no class chosen and
    // GetReport asks for one unless All Classes is ticked.
    m_semester->setCurrentIndex(-1);
    m_semester->setEditText(QString());
    // The first view: every register row of the firm.
    ReportQuery q = admissionRegisterQuery(RegisterDocs::AllStudents, std::nullopt, session().currentFirmId);
    showQuery(q);
}

void rptStudentRegister::GetReport() {
    takeHeading();
    // An index of -1 becomes 0, the first entry, so the cast never receives a negative value.
    const auto docs = static_cast<RegisterDocs>(qMax(0, m_docs->currentIndex()));
    std::optional<qint64> section;
    if (!m_all->isChecked()) {
        // A typed text that is no entry chooses nothing.
        if (m_semester->currentIndex() < 0 ||
            ui::comboText(m_semester) != m_semester->itemText(m_semester->currentIndex())) {
            messages().show(QStringLiteral("Select a Class"), QString(), MessageService::Icon::None,
                            MessageService::Buttons::Ok);
            return;
        }
        // Reached only with a real entry chosen. When All Classes is ticked the optional stays
        // empty, the same value the first view passes for all sections.
        section = ui::comboKey(m_semester);
    }
    showQuery(admissionRegisterQuery(docs, section, session().currentFirmId));
}

rptStudentTC::rptStudentTC(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStudentTC"), QStringLiteral("TC Issue Register..."),
                           QStringLiteral("dsrStudentTC"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_detailed = new QRadioButton(QStringLiteral("Detailed"), f);
    m_detailed->setObjectName(QStringLiteral("optAll"));
    m_byCategory = new QRadioButton(QStringLiteral("Category"), f);
    m_byCategory->setObjectName(QStringLiteral("optCategory"));
    m_detailed->setChecked(true);
    m_category = new QComboBox(f);
    m_category->setObjectName(QStringLiteral("cboCategory"));
    m_category->setEditable(true);
    m_category->setInsertPolicy(QComboBox::NoInsert);
    m_sex = new QComboBox(f);
    m_sex->setObjectName(QStringLiteral("cboSex"));
    // The text is editable here too, and criteriaNow copies it as it stands, without matching it
    // against the three entries.
    m_sex->setEditable(true);
    m_sex->setInsertPolicy(QComboBox::NoInsert);
    m_sex->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("All")});
    m_sex->setCurrentText(QStringLiteral("All"));
    m_courses = multiList("lstCourse", f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    g->addWidget(m_detailed, 0, 0);
    g->addWidget(m_byCategory, 1, 0);
    g->addWidget(m_category, 1, 1);
    g->addWidget(m_sex, 2, 1);
    g->addWidget(m_courses, 0, 2, 3, 1);
    g->addWidget(m_from, 0, 3);
    g->addWidget(m_to, 1, 3);
    g->addWidget(reportButton(), 0, 4);
    g->setColumnStretch(5, 1);
    watchPeriod(m_from, m_to);

    fillList(m_courses, firmSectionsSql(), QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"),
             {{QStringLiteral(":firm"), session().currentFirmId}});
    ui::fillCombo(
        m_category,
        QStringLiteral("SELECT CAST_ID, CAST_NAME FROM CAST_MASTER ORDER BY CAST_NAME NULLS FIRST, CAST_ID"),
        {}, QStringLiteral("CAST_NAME"), QStringLiteral("CAST_ID"));
    m_category->setCurrentIndex(-1);
    m_category->setEditText(QString());
    // The first view: the firm's certificates dated today.
    TcIssueCriteria c;
    c.from = c.to = QDate::currentDate();
    // Only the dates are set, so the other criteria keep their defaults. The builder returns an
    // optional, and without a query the screen simply opens with no first view.
    if (auto q = tcIssueRegisterQuery(c, session().currentFirmId))
        showQuery(*q);
}

TcIssueCriteria rptStudentTC::criteriaNow() const {
    TcIssueCriteria c;
    c.byCategory = m_byCategory->isChecked();
    // An editable combo can keep its index while the user types over the text. If entry 2 was
    // picked and then altered, the index is still 2 but the texts differ, so categoryId stays
    // unset instead of naming the old pick.
    if (m_category->currentIndex() >= 0 &&
        ui::comboText(m_category) == m_category->itemText(m_category->currentIndex()))
        c.categoryId = ui::comboKey(m_category);
    c.categoryText = ui::comboText(m_category);
    c.sex = ui::comboText(m_sex);
    c.sections = tickedKeys(m_courses);
    c.from = m_from->date();
    c.to = m_to->date();
    return c;
}

void rptStudentTC::GetReport() {
    const TcIssueCriteria c = criteriaNow();
    const auto q = tcIssueRegisterQuery(c, session().currentFirmId);
    if (!q) {
        refuse(QStringLiteral("Please select a Category..."), m_category);
        return;
    }
    // Comes after the refusal, so the heading is taken only when a new report will really be
    // shown.
    takeHeading();
    showQuery(*q);
}

} // namespace telvo::students
