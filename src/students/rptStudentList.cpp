/*
 * Runs the three student lists from one screen class whose kind decides the window name, title,
 * report design, date rule and query builder. The constructor lays out the controls, fills the
 * lists and shows an opening report for today without reading the controls. GetReport then
 * collects the controls through criteriaNow, lets the builder for the kind make a query, and shows
 * it or refuses with a message. The full list also carries two buttons that open the other two
 * kinds through the screen registry.
 */
#include "students/rptStudentList.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ScreenRegistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace telvo::students {

namespace {
// A free function of the kind, because it runs while the base class is being constructed, before
// m_kind has a value. The Short and Provisional names are the same strings the two buttons pass to
// the screen registry, so change them together.
QString windowOf(StudentListScreen::Kind k) {
    switch (k) {
    case StudentListScreen::Kind::Full:
        return QStringLiteral("rptStudentList");
    case StudentListScreen::Kind::Short:
        return QStringLiteral("rptStudentListShort");
    case StudentListScreen::Kind::Provisional:
        return QStringLiteral("rptStudentListAF");
    }
    // Reached only if the value is none of the enumerators. The switch has no default, which lets
    // a compiler warn when a new kind is added without a name.
    return {};
}
QString designOf(StudentListScreen::Kind k) {
    switch (k) {
    case StudentListScreen::Kind::Full:
        return QStringLiteral("dsrStudentList");
    case StudentListScreen::Kind::Short:
        return QStringLiteral("dsrStudentListShort");
    case StudentListScreen::Kind::Provisional:
        return QStringLiteral("dsrStudentListAF");
    }
    return {};
}
} // namespace

// The body tests the parameter kind, and m_kind keeps the same value for GetReport, which runs
// later.
StudentListScreen::StudentListScreen(Kind kind, QWidget* parent)
    : ReportCriteriaScreen(windowOf(kind),
                           kind == Kind::Provisional ? QStringLiteral("List of Provisional Students...")
                                                     : QStringLiteral("List of Students..."),
                           designOf(kind), parent),
      m_kind(kind) {
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    // The student lists may leave the first date empty; the provisional list may not.
    m_from->setAllowEmpty(kind != Kind::Provisional);
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    m_courses = multiList("lstCourse", f);
    m_languages = multiList("lstLanguage", f);
    m_types = multiList("lstType", f);
    m_sex = new QComboBox(f);
    m_sex->setObjectName(QStringLiteral("cboSex"));
    m_sex->addItems({QStringLiteral("Male"), QStringLiteral("Female"), QStringLiteral("All")});
    m_sex->setCurrentText(QStringLiteral("All"));
    m_all = new QRadioButton(QStringLiteral("Detailed"), f);
    m_all->setObjectName(QStringLiteral("optAll"));
    m_byCity = new QRadioButton(QStringLiteral("City"), f);
    m_byCity->setObjectName(QStringLiteral("optCity"));
    m_byCategory = new QRadioButton(QStringLiteral("Category"), f);
    m_byCategory->setObjectName(QStringLiteral("optCategory"));
    m_all->setChecked(true);
    m_city = new QComboBox(f);
    m_city->setObjectName(QStringLiteral("cboCitywise"));
    m_category = new QComboBox(f);
    m_category->setObjectName(QStringLiteral("cboCategory"));

    g->addWidget(new QLabel(QStringLiteral("From :"), f), 0, 0);
    g->addWidget(m_from, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("To :"), f), 1, 0);
    g->addWidget(m_to, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Sex :"), f), 2, 0);
    g->addWidget(m_sex, 2, 1);
    g->addWidget(new QLabel(ui::classCaption(), f), 0, 2);
    g->addWidget(m_courses, 1, 2, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Mother Tongue :"), f), 0, 3);
    g->addWidget(m_languages, 1, 3, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Student Type :"), f), 0, 4);
    g->addWidget(m_types, 1, 4, 3, 1);
    g->addWidget(m_all, 0, 5);
    g->addWidget(m_byCity, 1, 5);
    g->addWidget(m_city, 1, 6);
    g->addWidget(m_byCategory, 2, 5);
    g->addWidget(m_category, 2, 6);
    g->addWidget(reportButton(), 0, 7);
    // Short and Provisional get no such buttons, so the other two lists are opened from the full
    // list and not from each other.
    if (kind == Kind::Full) {
        auto* shortButton = new QPushButton(QStringLiteral("Short"), f);
        shortButton->setObjectName(QStringLiteral("cmdShort"));
        auto* afButton = new QPushButton(QStringLiteral("A/F"), f);
        afButton->setObjectName(QStringLiteral("cmdAF"));
        g->addWidget(shortButton, 1, 7);
        g->addWidget(afButton, 2, 7);
        // No right of their own: this screen's right covers them.
        connect(shortButton, &QPushButton::clicked, this, [this] {
            // window() is evaluated at the click, so the new screen is given the top-level window
            // that holds this one at that moment, not the one at construction.
            ui::ScreenRegistry::instance().open(QStringLiteral("rptStudentListShort"), window());
        });
        connect(afButton, &QPushButton::clicked, this, [this] {
            ui::ScreenRegistry::instance().open(QStringLiteral("rptStudentListAF"), window());
        });
    }
    watchPeriod(m_from, m_to);

    // The lists, in their order: cities, classes, categories, languages, types.
    ui::fillCombo(
        m_city,
        QStringLiteral("SELECT CITY_ID, CITY_NAME FROM CITY_MASTER ORDER BY CITY_NAME NULLS FIRST, CITY_ID"),
        {}, QStringLiteral("CITY_NAME"), QStringLiteral("CITY_ID"));
    // Class-sections belong to a firm, so this list binds the firm id. The city, category,
    // language and type queries take no parameter and offer the same rows under any firm.
    fillList(m_courses, firmSectionsSql(), QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"),
             {{QStringLiteral(":firm"), session().currentFirmId}});
    ui::fillCombo(
        m_category,
        QStringLiteral("SELECT CAST_ID, CAST_NAME FROM CAST_MASTER ORDER BY CAST_NAME NULLS FIRST, CAST_ID"),
        {}, QStringLiteral("CAST_NAME"), QStringLiteral("CAST_ID"));
    fillList(m_languages,
             QStringLiteral("SELECT LANGUAGE_ID, LANGUAGE_NAME FROM LANGUAGE_MASTER ORDER BY LANGUAGE_NAME "
                            "NULLS FIRST, LANGUAGE_ID"),
             QStringLiteral("LANGUAGE_NAME"), QStringLiteral("LANGUAGE_ID"));
    // The key is loaded like in the other lists, but criteriaNow reads the ticked texts of this
    // one. A change to what TYPE_NAME shows therefore also changes what the query filters on.
    fillList(m_types,
             QStringLiteral("SELECT TYPE_ID, TYPE_NAME FROM STUDENT_TYPE ORDER BY TYPE_NAME, TYPE_ID"),
             QStringLiteral("TYPE_NAME"), QStringLiteral("TYPE_ID"));

    // The opening report: today's admissions.
    const int firm = session().currentFirmId;
    const QDate today = QDate::currentDate();
    // The short flag matters only between the two student lists: Full passes false and Short
    // passes true. The provisional list has its own builder and no short form.
    showQuery(kind == Kind::Provisional ? provisionalOpening(firm, today)
                                        : studentListOpening(kind == Kind::Short, firm, today));
}

StudentListCriteria StudentListScreen::criteriaNow() const {
    StudentListCriteria c;
    // The first date may be empty on the student lists, so it is read in a way that can give a
    // null date. The second date was never allowed to be empty here and is read plainly.
    c.from = m_from->dateOrNull();
    c.to = m_to->date();
    c.sections = tickedKeys(m_courses);
    c.languages = tickedKeys(m_languages);
    c.types = tickedTexts(m_types);
    c.sex = ui::comboText(m_sex);
    // City and Category are tested first and Detailed is what remains, so m_all itself is never
    // read here.
    c.option = m_byCity->isChecked()       ? ListOption::City
               : m_byCategory->isChecked() ? ListOption::Category
                                           : ListOption::Detailed;
    // The id is set only when an entry is chosen, while the text below is always copied. With no
    // city chosen, index -1 leaves cityId at its default and cityText holds whatever the combo
    // gives.
    if (m_city->currentIndex() >= 0)
        c.cityId = ui::comboKey(m_city);
    c.cityText = ui::comboText(m_city);
    if (m_category->currentIndex() >= 0)
        c.categoryId = ui::comboKey(m_category);
    c.categoryText = ui::comboText(m_category);
    return c;
}

void StudentListScreen::GetReport() {
    const StudentListCriteria c = criteriaNow();
    const auto q = m_kind == Kind::Provisional
                       ? provisionalShow(c, session().currentFirmId)
                       : studentListShow(c, m_kind == Kind::Short, session().currentFirmId);
    if (!q) {
        // The message follows the option alone: City names the city, and any other option gets the
        // category text.
        refuse(c.option == ListOption::City ? QStringLiteral("Please select a City...")
                                            : QStringLiteral("Please select a Category..."));
        return;
    }
    // Placed after the refusal, so a refused request returns before the heading is touched and the
    // report already on show stays as it was.
    takeHeading(); // the student lists show the current firm's name at every view
    showQuery(*q);
}

} // namespace telvo::students
