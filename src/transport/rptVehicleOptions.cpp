/*
 * Builds a row of report filters and turns the chosen one into the query behind the viewer. The
 * constructor fills the class list and shows the unfiltered report. Picking a class reloads the
 * section list, and GetReport reads the radio buttons, refreshes the heading texts and runs the
 * query again with at most one filter.
 */
#include "transport/rptVehicleOptions.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "transport/Transport.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace telvo::transport {

rptVehicleOptions::rptVehicleOptions(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptVehicleOptions"), QStringLiteral("Student Vehicle Options..."),
                           QStringLiteral("dsrVehicleOptions"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_byClass = new QRadioButton(ui::classWord(), f);
    m_byClass->setObjectName(QStringLiteral("optCourse"));
    m_bySection = new QRadioButton(ui::sectionWord(), f);
    m_bySection->setObjectName(QStringLiteral("optSemester"));
    m_detail = new QRadioButton(QStringLiteral("Detail"), f);
    m_detail->setObjectName(QStringLiteral("optDetailed"));
    // The three radio buttons share the parent f, so Qt keeps them exclusive; with this one on,
    // GetReport takes neither branch and asks for no choice.
    m_detail->setChecked(true);
    m_class = new QComboBox(f);
    m_class->setObjectName(QStringLiteral("cboCourse"));
    m_class->setMinimumWidth(200);
    m_section = new QComboBox(f);
    m_section->setObjectName(QStringLiteral("cboSemester"));
    m_section->setMinimumWidth(200);
    g->addWidget(m_byClass, 0, 0);
    g->addWidget(m_class, 0, 1);
    g->addWidget(m_bySection, 0, 2);
    g->addWidget(m_section, 0, 3);
    g->addWidget(m_detail, 0, 4);
    g->addWidget(reportButton(), 0, 5);
    g->setColumnStretch(6, 1);

    try {
        ui::fillCombo(
            m_class,
            QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm "
                           "ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("COURSE_NAME"),
            QStringLiteral("COURSE_ID"));
        // No row is preselected, so a class counts as chosen once the user picks one.
        m_class->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
    }
    // activated fires on a user's pick and not on setCurrentIndex, so filling the class list above
    // could not set off a section query.
    connect(m_class, &QComboBox::activated, this, [this] { fillSections(); });
    takeTexts();
    showQuery(vehicleOptionsQuery());
}

// Lists the sections of the class now in m_class. The constructor does not call it, so the section
// box stays empty until a class is picked, even for a report by section.
void rptVehicleOptions::fillSections() {
    try {
        ui::fillCombo(m_section,
                      QStringLiteral(
                          "SELECT SEMESTER_MASTER.SEMESTER_CODE || ' - ' || SEMESTER_MASTER.SEMESTER_NAME "
                          "AS C_S, SEMESTER_MASTER.SEMESTER_ID FROM SEMESTER_MASTER INNER JOIN "
                          "COURSE_MASTER ON COURSE_MASTER.COURSE_ID = SEMESTER_MASTER.COURSE_ID WHERE "
                          "COURSE_MASTER.COURSE_ID = :course ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, "
                          "SEMESTER_MASTER.SEMESTER_CODE NULLS FIRST, SEMESTER_MASTER.SEMESTER_NAME NULLS "
                          "FIRST, SEMESTER_MASTER.SEMESTER_ID"),
                      {{QStringLiteral(":course"), db::bigint(ui::comboKey(m_class))}}, QStringLiteral("C_S"),
                      QStringLiteral("SEMESTER_ID"));
        m_section->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
    }
}

// Reads the session anew on each call; both callers run it before showQuery.
void rptVehicleOptions::takeTexts() {
    takeHeading();
    const SessionState& s = session();
    setViewText(QStringLiteral("txtAddress1"), s.firmAddress1);
    setViewText(QStringLiteral("txtPhones"), s.firmPhone1 + QStringLiteral("  ") + s.firmPhone2);
}

void rptVehicleOptions::GetReport() {
    // Any kind other than COLLEGE, in whatever case, gets the school wording; "College" compares
    // equal and gets Course and Semester.
    const bool school = session().institutionKind.compare(QLatin1String("COLLEGE"), Qt::CaseInsensitive) != 0;
    std::optional<qint64> course, section;
    if (m_byClass->isChecked()) {
        if (!needChoice(m_class, school ? QStringLiteral("Please select a Class...")
                                        : QStringLiteral("Please select a Course...")))
            return;
        course = ui::comboKey(m_class);
    } else if (m_bySection->isChecked()) {
        if (!needChoice(m_section, school ? QStringLiteral("Please select a Section...")
                                          : QStringLiteral("Please select a Semester...")))
            return;
        // The class box is not passed along here: the section key alone narrows the query, and
        // course stays empty.
        section = ui::comboKey(m_section);
    }
    takeTexts();
    // With Detail chosen both filters are empty, which repeats the constructor's opening query.
    showQuery(vehicleOptionsQuery(course, section));
}

} // namespace telvo::transport
