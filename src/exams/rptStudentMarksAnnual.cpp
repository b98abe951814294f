/*
 * Builds the criteria screen of the annual marks report and turns the user's choices into its
 * query. The constructor creates three tick lists and a session box and loads them with record
 * keys behind the texts. criteriaNow() reads those keys back into an AnnualMarksCriteria, and
 * GetReport() hands that to annualMarksQuery() and either shows the resulting query or refuses.
 * The criteria are read afresh for each report, so it follows what the widgets hold at that
 * moment.
 */
#include "exams/rptStudentMarksAnnual.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/Session.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace telvo::exams {

rptStudentMarksAnnual::rptStudentMarksAnnual(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStudentMarksAnnual"),
                           QStringLiteral("Annual Performance of Students..."),
                           QStringLiteral("dsrStudentMarksAnnual"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_students = multiList("lstStudents", f);
    m_classes = multiList("lstClass", f);
    m_exams = multiList("lstExam", f);
    m_session = new QComboBox(f);
    m_session->setObjectName(QStringLiteral("cboSession"));
    // The user may type into the box, but NoInsert keeps typed text from becoming a row, which
    // would have no SESSION_ID behind it.
    m_session->setEditable(true);
    m_session->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the twelve characters set below, not the longest session name.
    m_session->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_session->setMinimumContentsLength(12);
    g->addWidget(new QLabel(QStringLiteral("Students :"), f), 0, 0);
    g->addWidget(m_students, 1, 0);
    g->addWidget(new QLabel(ui::classCaption(), f), 0, 1);
    g->addWidget(m_classes, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Exam :"), f), 0, 2);
    g->addWidget(m_exams, 1, 2);
    auto* right = new QGridLayout;
    right->addWidget(new QLabel(QStringLiteral("Session :"), f), 0, 0);
    right->addWidget(m_session, 0, 1);
    right->addWidget(reportButton(), 1, 1);
    reportButton()->setText(QStringLiteral("Show Report"));
    g->addLayout(right, 1, 3);

    report::WaitCursor wait;
    fillList(
        m_exams,
        QStringLiteral("SELECT EXAM_NAME, EXAM_ID FROM EXAM_MASTER ORDER BY EXAM_NAME NULLS FIRST, EXAM_ID"),
        QStringLiteral("EXAM_NAME"), QStringLiteral("EXAM_ID"));
    // One entry per student of every firm (a student enrolled in his class in
    // several sessions once: picking one entry picks the student).
    fillList(m_students,
             QStringLiteral(
                 "SELECT DISTINCT STUDENT_MASTER.STUDENT_ID, COALESCE(STUDENT_MASTER.STUDENT_NAME, '') || "
                 "'-' || COALESCE(STUDENT_MASTER.F_NAME, '') || '-' || COALESCE(COURSE_MASTER.COURSE_NAME, "
                 "'') AS SFC FROM STUDENT_MASTER INNER JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = "
                 "STUDENT_MASTER.COURSE_ID INNER JOIN STUDENT_SEM_DETAILS ON "
                 "STUDENT_SEM_DETAILS.STUDENT_ID = STUDENT_MASTER.STUDENT_ID AND "
                 "STUDENT_SEM_DETAILS.COURSE_ID = COURSE_MASTER.COURSE_ID ORDER BY SFC NULLS FIRST, "
                 "STUDENT_MASTER.STUDENT_ID"),
             QStringLiteral("SFC"), QStringLiteral("STUDENT_ID"));
    ui::fillCombo(m_session,
                  QStringLiteral("SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY SESSION_NAME "
                                 "NULLS FIRST, SESSION_ID"),
                  {}, QStringLiteral("SESSION_NAME"), QStringLiteral("SESSION_ID"));
    // The screen opens with no session chosen: at index -1 criteriaNow() leaves sessionId alone.
    m_session->setCurrentIndex(-1);
    m_session->setEditText(QString());
    // Unlike the students above, the classes are those of the current firm only. The key is
    // SEMESTER_ID, which criteriaNow() passes on as a section. COALESCE is needed because joining
    // a NULL name with || would make the whole text NULL.
    fillList(
        m_classes,
        QStringLiteral("SELECT COALESCE(COURSE_MASTER.COURSE_NAME, '') || ' - ' || "
                       "COALESCE(SEMESTER_MASTER.SEMESTER_NAME, '') AS C_S, SEMESTER_MASTER.SEMESTER_ID FROM "
                       "COURSE_MASTER INNER JOIN SEMESTER_MASTER ON COURSE_MASTER.COURSE_ID = "
                       "SEMESTER_MASTER.COURSE_ID WHERE COURSE_MASTER.UNIVERSITY_ID = :firm "
                       "ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, SEMESTER_MASTER.SEMESTER_NAME NULLS "
                       "FIRST, SEMESTER_MASTER.SEMESTER_ID"),
        QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"),
        {{QStringLiteral(":firm"), session().currentFirmId}});
}

AnnualMarksCriteria rptStudentMarksAnnual::criteriaNow() const {
    AnnualMarksCriteria c;
    const int i = m_session->currentIndex();
    // An editable box can keep its current index while the user types, so the index alone does not
    // prove a choice. With "2023-24" picked and the text then cut to "2023", the index still
    // points at the old row, but the texts differ and no session is taken.
    if (i >= 0 && m_session->itemText(i) == ui::comboText(m_session))
        c.sessionId = m_session->itemData(i).toLongLong();
    c.exams = tickedKeys(m_exams);
    c.sections = tickedKeys(m_classes);
    c.students = tickedKeys(m_students);
    return c;
}

void rptStudentMarksAnnual::GetReport() {
    const std::optional<AnnualMarksQuery> q = annualMarksQuery(criteriaNow());
    // No query means no usable session, which also covers typed text that matches no chosen row.
    if (!q) {
        refuse(QStringLiteral("Please select a Session."), m_session);
        return;
    }
    showQuery(report::ReportQuery{q->sql, q->binds, QStringLiteral("EXAM/TEST RESULT OF STUDENTS")});
}

} // namespace telvo::exams
