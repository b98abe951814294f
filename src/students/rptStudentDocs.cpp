/*
 * Builds the criteria panel for the checklist documents report and turns its controls into a
 * query. The constructor creates the controls, fills the lists and shows an opening query before
 * the user presses anything. From then on GetReport takes a snapshot through criteriaNow, hands it
 * to documentsShow and either shows the query it gets back or refuses with a message. The firm id
 * is read from the session again for each query, while the class and student lists keep the firm
 * they were filled with.
 */
#include "students/rptStudentDocs.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/Session.h"
#include "platform/ui/Combo.h"
#include "students/StudentSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace telvo::students {

rptStudentDocs::rptStudentDocs(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStudentDocs"),
                           QStringLiteral("Documents submitted by Student..."),
                           QStringLiteral("dsrStudentDocs"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_checklist = multiList("lstChecklist", f);
    m_docs = new QComboBox(f);
    m_docs->setObjectName(QStringLiteral("cboDocs"));
    m_docs->addItems({QStringLiteral("Pending"), QStringLiteral("Submitted"), QStringLiteral("All")});
    m_docs->setCurrentText(QStringLiteral("Submitted"));
    m_bySection = new QRadioButton(ui::classWord(), f);
    m_bySection->setObjectName(QStringLiteral("optSemester"));
    m_byStudent = new QRadioButton(QStringLiteral("Student"), f);
    m_byStudent->setObjectName(QStringLiteral("optStudent"));
    m_detail = new QRadioButton(QStringLiteral("Detail"), f);
    m_detail->setObjectName(QStringLiteral("optDetailed"));
    m_detail->setChecked(true);
    m_section = new QComboBox(f);
    m_section->setObjectName(QStringLiteral("cboSemester"));
    m_student = new QComboBox(f);
    m_student->setObjectName(QStringLiteral("cboStudent"));
    m_student->setMinimumWidth(260);
    g->addWidget(new QLabel(QStringLiteral("Documents :"), f), 0, 0);
    g->addWidget(m_checklist, 1, 0, 2, 1);
    g->addWidget(m_docs, 0, 1);
    g->addWidget(m_bySection, 0, 2);
    g->addWidget(m_section, 0, 3);
    g->addWidget(m_byStudent, 1, 2);
    g->addWidget(m_student, 1, 3);
    g->addWidget(m_detail, 2, 2);
    g->addWidget(reportButton(), 0, 4);

    const QVariantMap firm{{QStringLiteral(":firm"), session().currentFirmId}};
    // The checklist is not bound to a firm, unlike the two combos below. CLST_ID settles ties
    // between equal names, so their order does not vary from one opening to the next.
    fillList(m_checklist,
             QStringLiteral("SELECT CLST_ID, CLST_NAME FROM CHECKLIST WHERE UPPER(CLST_STATUS) = 'ACTIVE' "
                            "ORDER BY CLST_NAME NULLS FIRST, CLST_ID"),
             QStringLiteral("CLST_NAME"), QStringLiteral("CLST_ID"));
    ui::fillCombo(m_section, firmSectionsSql(true), firm, QStringLiteral("C_S"),
                  QStringLiteral("SEMESTER_ID"));
    ui::fillCombo(m_student, currentStudentsSql(), firm, QStringLiteral("S_R_C"),
                  QStringLiteral("STUDENT_ID"));
    showQuery(documentsOpening(session().currentFirmId));
}

DocumentsCriteria rptStudentDocs::criteriaNow() const {
    DocumentsCriteria c;
    const QString kind = ui::comboText(m_docs);
    // Matched by the exact texts added in the constructor, so a renamed entry must be changed here
    // too: a text that is neither Pending nor Submitted counts as All.
    c.kind = kind == QLatin1String("Pending")     ? DocsKind::Pending
             : kind == QLatin1String("Submitted") ? DocsKind::Submitted
                                                  : DocsKind::All;
    c.option = m_bySection->isChecked()   ? DocsOption::Class
               : m_byStudent->isChecked() ? DocsOption::Student
                                          : DocsOption::Detail;
    // With no entry chosen the index is -1 and the id keeps its default, so documentsShow can tell
    // a missing choice from a real key.
    if (m_section->currentIndex() >= 0)
        c.sectionId = ui::comboKey(m_section);
    if (m_student->currentIndex() >= 0)
        c.studentId = ui::comboKey(m_student);
    c.checklist = tickedKeys(m_checklist);
    return c;
}

void rptStudentDocs::GetReport() {
    const DocumentsCriteria c = criteriaNow();
    const auto q = documentsShow(c, session().currentFirmId);
    if (!q) {
        refuse(c.option == DocsOption::Class ? QStringLiteral("Please select a Class...")
                                             : QStringLiteral("Please select a Student..."));
        return;
    }
    showQuery(*q);
}

} // namespace telvo::students
