/*
 * Produces the fee exemption report from a screen of criteria. GetReport copies the widgets into
 * plain criteria, checks that the chosen scope has a pick, and shows the query that
 * feesExemptionQuery builds with its binds and title. That function touches no widget, so it works
 * for criteria from any source. The section list depends on the class picked, and the constructor
 * ends by running the report once with its starting values.
 */
#include "fees/collection/rptFeesExemption.h"

#include "platform/core/Dates.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/Session.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace telvo::fees {

// The statement grows by appending: the base text ends inside its WHERE clause, each filter adds
// an AND, and the ORDER BY has to come last. A new filter must therefore go before the sorting and
// bring its own bind.
report::ReportQuery feesExemptionQuery(const ExemptionReportCriteria& c) {
    report::ReportQuery q;
    // The descriptive masters (city, state, category) are outer joins: a
    // voucher is never left out of the report for a missing address detail.
    q.sql = QStringLiteral(
        "SELECT COURSE_MASTER.COURSE_CODE, COURSE_MASTER.COURSE_NAME, UNIVERSITY_MASTER.UNIVERSITY_INI, "
        "SEMESTER_MASTER.SEMESTER_NAME, CAST_MASTER.CAST_NAME, CITY_MASTER.CITY_NAME, "
        "STATE_MASTER.STATE_NAME, "
        "e.M_MONTH, e.M_YEAR, e.MONTH_YEAR, e.MY_DATE, e.COLLECTION_DATE, e.FEE_VNO, e.FEE_VNO_TXT, "
        "e.FEES_TOTAL, "
        "e.PAY_MODE, e.CHEQUE_NO, e.CHEQUE_DATE, e.CLEARED, e.CLEAR_DATE, d.STUDENT_ID, d.SEM_ID, d.REG_NO, "
        "d.REG_NO_NUM, d.PHONE1, d.PHONE2, d.PHONE3, d.PERMANENT_ADD, d.LOCAL_ADD, d.MAIL_ID1, "
        "m.STUDENT_NAME, m.STUDENT_NAME_HINDI, m.F_NAME, e.FEE_VNO_MANNUAL, e.FEE_REMARK, e.VNO_STATUS, "
        "e.REASON_DELETE, e.RECEIPT_STATUS, SEMESTER_MASTER.SEMESTER_CODE, e.FEE_MONTH "
        "FROM STUDENT_FEES_EXEMPT e "
        "JOIN STUDENT_SEM_DETAILS d ON d.SEM_ID = e.SEM_ID "
        "JOIN SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = d.SEMESTER_ID "
        "JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = d.COURSE_ID "
        "JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
        "JOIN UNIVERSITY_MASTER ON UNIVERSITY_MASTER.UNIVERSITY_ID = COURSE_MASTER.UNIVERSITY_ID "
        "LEFT JOIN CITY_MASTER ON CITY_MASTER.CITY_ID = d.CITY_ID "
        "LEFT JOIN STATE_MASTER ON STATE_MASTER.STATE_ID = m.STATE_ID "
        "LEFT JOIN CAST_MASTER ON CAST_MASTER.CAST_ID = m.CAST_ID "
        "WHERE e.COLLECTION_DATE BETWEEN :from AND :to");
    // BETWEEN includes both ends, so equal dates ask for that one date. A voucher without a
    // collection date matches no period, and a start later than the end finds nothing.
    q.binds[QStringLiteral(":from")] = c.from;
    q.binds[QStringLiteral(":to")] = c.to;
    q.title = QStringLiteral("FEES EXEMPTION REPORT");
    using S = ExemptionReportCriteria::Scope;
    switch (c.scope) {
    case S::Class:
        q.sql += QStringLiteral(" AND COURSE_MASTER.COURSE_ID = :key");
        // The title follows the filter: a scope text of "Class 5" gives "FEES EXEMPTION REPORT FOR
        // Class 5".
        q.title += QStringLiteral(" FOR ") + c.scopeText;
        break;
    case S::Section:
        q.sql += QStringLiteral(" AND SEMESTER_MASTER.SEMESTER_ID = :key");
        q.title += QStringLiteral(" FOR ") + c.scopeText;
        break;
    case S::Student:
        // Filters by the student and not by one enrolment, so exemptions from several of the
        // student's enrolments can appear together.
        q.sql += QStringLiteral(" AND m.STUDENT_ID = :key");
        q.title += QStringLiteral(" FOR ") + c.scopeText;
        break;
    // Adds no condition and leaves the title as it is.
    case S::Detail:
        break;
    }
    // Bound only for the scopes whose condition contains :key, so binds and placeholders stay
    // matched.
    if (c.scope != S::Detail)
        q.binds[QStringLiteral(":key")] = c.key;
    // No firm ticked means no firm filter at all; an empty IN list would not be valid SQL.
    if (!c.firms.isEmpty()) {
        QStringList names;
        for (int i = 0; i < c.firms.size(); ++i) {
            // Each firm gets a placeholder of its own: firms 3 and 7 give "IN (:f0, :f1)" with 3
            // and 7 bound. The keys thus never become part of the SQL text.
            names << QStringLiteral(":f%1").arg(i);
            q.binds[names.last()] = c.firms[i];
        }
        q.sql += QStringLiteral(" AND UNIVERSITY_MASTER.UNIVERSITY_ID IN (%1)")
                     .arg(names.join(QStringLiteral(", ")));
    }
    // The exemption id settles ties, so vouchers of the same date and number keep a fixed order
    // from run to run.
    q.sql += QStringLiteral(" ORDER BY e.COLLECTION_DATE NULLS FIRST, e.FEE_VNO NULLS FIRST, e.EXEMPT_ID");
    return q;
}

rptFeesExemption::rptFeesExemption(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptFeesExemption"), QStringLiteral("Fee Exemption..."),
                           QStringLiteral("dsrFeesExemption"), parent) {
    // The window deletes itself when closed, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    QGroupBox* f = criteria();
    auto* g = new QGridLayout(f);
    m_firms = multiList("lstUniversity", f);
    m_firms->setMaximumHeight(70);
    // The buttons share one parent, which makes them exclude each other; criteriaNow relies on
    // this when it takes the first one checked.
    auto option = [f](const char* name, const QString& text) {
        auto* o = new QRadioButton(text, f);
        o->setObjectName(QString::fromLatin1(name));
        return o;
    };
    m_optDetailed = option("optDetailed", QStringLiteral("Detail"));
    m_optCourse = option("optCourse", ui::classWord());
    m_optSemester = option("optSemester", ui::sectionWord());
    m_optStudent = option("optStudent", QStringLiteral("Student"));
    // Set before the first report, as Detail is the scope that needs no pick.
    m_optDetailed->setChecked(true);
    auto combo = [f](const char* name) {
        auto* c = new QComboBox(f);
        c->setObjectName(QString::fromLatin1(name));
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(18);
        return c;
    };
    m_cboCourse = combo("cboCourse");
    m_cboSemester = combo("cboSemester");
    m_cboStudent = combo("cboStudent");
    m_from = new ui::DateEdit(QDate::currentDate(), f);
    m_from->setObjectName(QStringLiteral("dtpDateFrom"));
    m_to = new ui::DateEdit(QDate::currentDate(), f);
    m_to->setObjectName(QStringLiteral("dtpDateTo"));
    watchPeriod(m_from, m_to);
    reportButton()->setText(QStringLiteral("Show"));
    g->addWidget(m_firms, 0, 0, 3, 1);
    g->addWidget(m_optDetailed, 0, 1);
    g->addWidget(m_optCourse, 1, 1);
    g->addWidget(m_cboCourse, 1, 2);
    g->addWidget(m_optSemester, 2, 1);
    g->addWidget(m_cboSemester, 2, 2);
    g->addWidget(m_optStudent, 0, 3);
    g->addWidget(m_cboStudent, 0, 4);
    g->addWidget(new QLabel(QStringLiteral("From :"), f), 1, 3);
    g->addWidget(m_from, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("To :"), f), 2, 3);
    g->addWidget(m_to, 2, 4);
    g->addWidget(reportButton(), 0, 5, 3, 1);
    g->setColumnStretch(6, 1);

    // Shows the firm code and keeps the firm id as the key. This list covers all firms, unlike the
    // class and student lists below.
    fillList(m_firms,
             QStringLiteral("SELECT UNIVERSITY_ID, FIRM_CODE FROM UNIVERSITY_MASTER ORDER BY FIRM_CODE NULLS "
                            "FIRST, UNIVERSITY_ID"),
             QStringLiteral("FIRM_CODE"), QStringLiteral("UNIVERSITY_ID"));
    ui::tryReport(windowTitle(), [&] {
        // Classes and students are limited to the session's current firm, whichever firms are
        // ticked.
        const QVariantMap firm{{QStringLiteral(":firm"), session().currentFirmId}};
        ui::fillCombo(
            m_cboCourse,
            QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm "
                           "ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
            firm, QStringLiteral("COURSE_NAME"), QStringLiteral("COURSE_ID"));
        // The label joins name, registration number and class, as in "RAVI-102-Class 5". COALESCE
        // matters because one null part would make the whole label null, and a null status would
        // make NOT IN drop the student. Students marked as upgraded or re-admitted are left out.
        ui::fillCombo(
            m_cboStudent,
            QStringLiteral("SELECT s.STUDENT_ID, COALESCE(s.STUDENT_NAME, '') || '-' || COALESCE(s.REG_NO, "
                           "'') || '-' || "
                           "COALESCE(c.COURSE_NAME, '') AS S_R_C FROM STUDENT_MASTER s "
                           "JOIN COURSE_MASTER c ON c.COURSE_ID = s.COURSE_ID WHERE c.UNIVERSITY_ID = :firm "
                           "AND COALESCE(UPPER(s.STUDENT_STATUS), '') NOT IN ('UPGRADED', 'RE-ADMISSION') "
                           "ORDER BY s.STUDENT_NAME NULLS FIRST, s.STUDENT_ID"),
            firm, QStringLiteral("S_R_C"), QStringLiteral("STUDENT_ID"));
    });
    // Starts with nothing picked, so a class or student scope has to be chosen before it can be
    // reported on.
    m_cboCourse->setCurrentIndex(-1);
    m_cboStudent->setCurrentIndex(-1);
    // activated fires on the user's choice and not on setCurrentIndex, so the resets above load no
    // sections.
    connect(m_cboCourse, qOverload<int>(&QComboBox::activated), this, [this] { fillSections(); });
    // The first run covers today alone, as both dates start at the current day.
    GetReport();
}

void rptFeesExemption::fillSections() {
    ui::tryReport(windowTitle(), [&] {
        // Lists the sections of the picked class, labelled code then name, as in "A - Rose".
        ui::fillCombo(m_cboSemester,
                      QStringLiteral("SELECT SEMESTER_ID, COALESCE(SEMESTER_CODE, '') || ' - ' || "
                                     "COALESCE(SEMESTER_NAME, '') AS C_S FROM SEMESTER_MASTER "
                                     "WHERE COURSE_ID = :c ORDER BY SEMESTER_CODE NULLS FIRST, SEMESTER_NAME "
                                     "NULLS FIRST, SEMESTER_ID"),
                      {{QStringLiteral(":c"), ui::comboKey(m_cboCourse)}}, QStringLiteral("C_S"),
                      QStringLiteral("SEMESTER_ID"));
        // Clears the selection after each refill, so the user must pick a section again once the
        // class has changed.
        m_cboSemester->setCurrentIndex(-1);
    });
}

ExemptionReportCriteria rptFeesExemption::criteriaNow() const {
    using S = ExemptionReportCriteria::Scope;
    // With Detail checked no branch below runs, and the scope keeps the default that
    // ExemptionReportCriteria gives it.
    ExemptionReportCriteria c;
    c.from = m_from->date();
    c.to = m_to->date();
    c.firms = tickedKeys(m_firms);
    if (m_optCourse->isChecked()) {
        c.scope = S::Class;
        c.key = ui::comboKey(m_cboCourse);
        c.scopeText = ui::comboText(m_cboCourse);
    } else if (m_optSemester->isChecked()) {
        c.scope = S::Section;
        c.key = ui::comboKey(m_cboSemester);
        // Names the class along with the section: "Class 5" and "A - Rose" give "Class 5(A -
        // Rose)", which ends up in the report title.
        c.scopeText =
            ui::comboText(m_cboCourse) + QLatin1Char('(') + ui::comboText(m_cboSemester) + QLatin1Char(')');
    } else if (m_optStudent->isChecked()) {
        c.scope = S::Student;
        c.key = ui::comboKey(m_cboStudent);
        c.scopeText = ui::comboText(m_cboStudent);
    }
    return c;
}

void rptFeesExemption::GetReport() {
    // Taken once, so the checks, the period text and the query all work from the same values.
    const ExemptionReportCriteria c = criteriaNow();
    using S = ExemptionReportCriteria::Scope;
    // A scope with nothing picked would list nothing: refused with a message.
    if (c.scope == S::Class && !needChoice(m_cboCourse, QStringLiteral("Select a Class...")))
        return;
    if (c.scope == S::Section && !needChoice(m_cboSemester, QStringLiteral("Select a Section...")))
        return;
    if (c.scope == S::Student && !needChoice(m_cboStudent, QStringLiteral("Select a Student...")))
        return;
    setViewText(QStringLiteral("txtPeriod"), periodText(c.from, c.to));
    showQuery(feesExemptionQuery(c));
}

} // namespace telvo::fees
