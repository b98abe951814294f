/*
 * Builds the birthday student list screen, fills its choices from the database and shows a report
 * straight away. The constructor lays out the fields, loads cities and the current firm's
 * sections, then queries today's birthdays through birthdayOpening. A later GetReport takes
 * another path: criteriaNow gathers the fields into a value, birthdayShow turns that into a query
 * or declines, and showQuery displays it. The firm is read from the session at each query, not
 * kept by the screen.
 */
#include "students/rptStudentBday.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/Session.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace telvo::students {

rptStudentBday::rptStudentBday(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptStudentBday"), QStringLiteral("List of Students..."),
                           QStringLiteral("dsrStudentBday"), parent) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_day = new ui::DateEdit(QDate::currentDate(), f);
    m_day->setObjectName(QStringLiteral("dtpDateFrom"));
    // The format hides the year, but criteriaNow still hands on the full date.
    m_day->setDisplayFormat(QStringLiteral("dd-MMMM"));
    m_courses = multiList("lstCourse", f);
    m_sex = new QComboBox(f);
    m_sex->setObjectName(QStringLiteral("cboSex"));
    m_sex->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("All")});
    m_sex->setCurrentText(QStringLiteral("All"));
    m_all = new QRadioButton(QStringLiteral("Detailed"), f);
    m_all->setObjectName(QStringLiteral("optAll"));
    m_all->setChecked(true);
    // Both radio buttons have the frame as parent, so Qt keeps them exclusive: ticking City clears
    // Detailed, and m_byCity alone tells which is chosen.
    m_byCity = new QRadioButton(QStringLiteral("City"), f);
    m_byCity->setObjectName(QStringLiteral("optCity"));
    m_city = new QComboBox(f);
    m_city->setObjectName(QStringLiteral("cboCitywise"));
    g->addWidget(new QLabel(QStringLiteral("Birthday :"), f), 0, 0);
    g->addWidget(m_day, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Sex :"), f), 1, 0);
    g->addWidget(m_sex, 1, 1);
    g->addWidget(new QLabel(ui::classCaption(), f), 0, 2);
    g->addWidget(m_courses, 1, 2, 2, 1);
    g->addWidget(m_all, 0, 3);
    g->addWidget(m_byCity, 1, 3);
    g->addWidget(m_city, 1, 4);
    g->addWidget(reportButton(), 0, 5);

    ui::fillCombo(
        m_city,
        QStringLiteral("SELECT CITY_ID, CITY_NAME FROM CITY_MASTER ORDER BY CITY_NAME NULLS FIRST, CITY_ID"),
        {}, QStringLiteral("CITY_NAME"), QStringLiteral("CITY_ID"));
    fillList(m_courses, firmSectionsSql(), QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"),
             {{QStringLiteral(":firm"), session().currentFirmId}});
    showQuery(birthdayOpening(session().currentFirmId, QDate::currentDate()));
}

BirthdayCriteria rptStudentBday::criteriaNow() const {
    BirthdayCriteria c;
    c.day = m_day->date();
    c.sections = tickedKeys(m_courses);
    c.sex = ui::comboText(m_sex);
    c.byCity = m_byCity->isChecked();
    // With no row selected cityId keeps its default, while the combo's text is still passed on in
    // cityText.
    if (m_city->currentIndex() >= 0)
        c.cityId = ui::comboKey(m_city);
    c.cityText = ui::comboText(m_city);
    return c;
}

void rptStudentBday::GetReport() {
    const auto q = birthdayShow(criteriaNow(), session().currentFirmId);
    // An empty result means the criteria lack a usable city; the screen tells the user and runs no
    // query.
    if (!q) {
        refuse(QStringLiteral("Please select a City..."));
        return;
    }
    showQuery(*q);
}

} // namespace telvo::students
