/*
 * Lets the user choose a class, section, student or the detailed option and produces ID cards for
 * that choice. Picking a class reloads the section list, while the student list is loaded once for
 * the current firm. The Show button runs PrintCard, which has buildCards read the criteria, fetch
 * the rows and pictures and lay out the cards. The finished report goes to a replaceable shower if
 * one is set, otherwise to the normal report window.
 */
#include "students/rptStudentCard.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/WaitCursor.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/ReportCriteriaScreen.h"
#include "students/StudentSearch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace telvo::students {

namespace {
// Holds the one shower shared by all card screens. Being a function-local static, it is created on
// first use, so setShower may be called before any screen exists.
rptStudentCard::Shower& shower() {
    static rptStudentCard::Shower s;
    return s;
}
} // namespace

// The replacement applies to screens already open too, since PrintCard looks it up on each call,
// and it stays until another one is set.
void rptStudentCard::setShower(Shower s) {
    shower() = std::move(s);
}

rptStudentCard::rptStudentCard(QWidget* parent) : QWidget(parent) {
    report::WaitCursor wait;
    setObjectName(QStringLiteral("rptStudentCard"));
    setWindowTitle(QStringLiteral("Student ID Card..."));
    auto* frame = new QGroupBox(this);
    auto* g = new QGridLayout(frame);
    m_optCourse = new QRadioButton(ui::classWord(), frame);
    m_optCourse->setObjectName(QStringLiteral("optCourse"));
    m_course = new QComboBox(frame);
    m_course->setObjectName(QStringLiteral("cboCourse"));
    m_optSemester = new QRadioButton(ui::sectionWord(), frame);
    m_optSemester->setObjectName(QStringLiteral("optSemester"));
    m_section = new QComboBox(frame);
    m_section->setObjectName(QStringLiteral("cboSemester"));
    m_optStudent = new QRadioButton(QStringLiteral("Student"), frame);
    m_optStudent->setObjectName(QStringLiteral("optStudent"));
    m_student = new QComboBox(frame);
    m_student->setObjectName(QStringLiteral("cboStudent"));
    m_student->setMinimumWidth(300);
    m_optDetailed = new QRadioButton(QStringLiteral("Detail"), frame);
    m_optDetailed->setObjectName(QStringLiteral("optDetailed"));
    m_optDetailed->setChecked(true);
    auto* show = new QPushButton(QStringLiteral("Show"), frame);
    show->setObjectName(QStringLiteral("cmdReport"));
    g->addWidget(m_optCourse, 0, 0);
    g->addWidget(m_course, 0, 1);
    g->addWidget(m_optSemester, 1, 0);
    g->addWidget(m_section, 1, 1);
    g->addWidget(m_optStudent, 2, 0);
    g->addWidget(m_student, 2, 1);
    g->addWidget(m_optDetailed, 3, 0);
    g->addWidget(show, 3, 1, Qt::AlignRight);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frame);
    connect(show, &QPushButton::clicked, this, &rptStudentCard::PrintCard);
    // An index of -1 means no class is selected, so there is no key to query with and the section
    // list is left as it stands.
    connect(m_course, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            fillSections();
    });

    {
        // Filling the combo can change its current index, which would run fillSections before the
        // user has picked anything. The blocker ends with this scope, so later picks do emit the
        // signal.
        QSignalBlocker block(m_course);
        ui::fillCombo(
            m_course,
            QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm "
                           "ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("COURSE_NAME"),
            QStringLiteral("COURSE_ID"));
    }
    ui::fillCombo(m_student, currentStudentsSql(), {{QStringLiteral(":firm"), session().currentFirmId}},
                  QStringLiteral("S_R_C"), QStringLiteral("STUDENT_ID"));
    ui::centerForm(this);
}

void rptStudentCard::fillSections() {
    // Each entry reads code, dash, name: code 3 with name B shows as "3 - B". The id comes last in
    // the ordering so that sections with equal codes and names keep a fixed order.
    ui::fillCombo(
        m_section,
        QStringLiteral(
            "SELECT COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_CODE || ' - ' || "
            "SEMESTER_MASTER.SEMESTER_NAME AS C_S, SEMESTER_MASTER.SEMESTER_ID FROM SEMESTER_MASTER "
            "INNER JOIN COURSE_MASTER ON SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID "
            "WHERE SEMESTER_MASTER.COURSE_ID = :c ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, "
            "SEMESTER_MASTER.SEMESTER_CODE NULLS FIRST, SEMESTER_MASTER.SEMESTER_NAME NULLS FIRST, "
            "SEMESTER_MASTER.SEMESTER_ID"),
        {{QStringLiteral(":c"), ui::comboKey(m_course)}}, QStringLiteral("C_S"),
        QStringLiteral("SEMESTER_ID"));
}

CardCriteria rptStudentCard::criteriaNow() const {
    CardCriteria c;
    // The four buttons share one parent, so at most one is checked, and Detailed is the fallback.
    // The keys below are collected whatever the option: with the section button ticked and a class
    // also selected, both courseId and sectionId are set, and cardQuery has to go by the option.
    c.option = m_optCourse->isChecked()     ? CardOption::Course
               : m_optSemester->isChecked() ? CardOption::Section
               : m_optStudent->isChecked()  ? CardOption::Student
                                            : CardOption::Detailed;
    if (m_course->currentIndex() >= 0)
        c.courseId = ui::comboKey(m_course);
    if (m_section->currentIndex() >= 0)
        c.sectionId = ui::comboKey(m_section);
    if (m_student->currentIndex() >= 0)
        c.studentId = ui::comboKey(m_student);
    return c;
}

// Returns a report that is already laid out and owned by the caller, or null when a needed pick is
// missing or building fails. The user is told about a missing pick here, so callers need no
// message of their own for it.
std::unique_ptr<report::Report> rptStudentCard::buildCards() {
    const CardCriteria c = criteriaNow();
    const auto q = cardQuery(c);
    if (!q) {
        // Class and section are named by their button captions, so the message uses the same words
        // as the screen.
        const QString what = c.option == CardOption::Course    ? m_optCourse->text()
                             : c.option == CardOption::Section ? m_optSemester->text()
                                                               : QStringLiteral("Student");
        messages().show(QStringLiteral("Please select a %1...").arg(what), windowTitle(),
                        MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return nullptr;
    }
    // Assigned in the last statement of the lambda, so a load, query or layout that throws leaves
    // it null instead of holding a half-built report.
    std::unique_ptr<report::Report> r;
    ui::tryReport(windowTitle(), [&] {
        auto cards =
            std::make_unique<report::Report>(report::ReportLayout::load(QStringLiteral("rptStudentCard")));
        cards->setRows(report::RowSet::fromQuery(db::Db::main(), q->sql, q->binds));
        cards->setPictures(db::Db::main(), q->pictures);
        cards->document(); // lays the cards out now, so a fault shows before the window
        r = std::move(cards);
    });
    return r;
}

void rptStudentCard::PrintCard() {
    auto r = buildCards();
    if (!r)
        return;
    // The report is passed by reference and destroyed when PrintCard returns, so a shower must
    // finish with it during the call.
    if (shower()) {
        shower()(*r);
        return;
    }
    report::showReport(*r, this);
}

} // namespace telvo::students
