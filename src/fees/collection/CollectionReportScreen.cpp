/*
 * Runs seven collection reports from one screen class, with the Kind given at construction
 * deciding the controls, lists, design and query. The constructor builds the controls, fills their
 * lists and, except for the claim certificate, shows a first report at once. After that getReport
 * turns the current choices into a query through currentQuery and shows it, or stops when a choice
 * is missing. Controls a kind does not use stay null, and fillLists relies on that. The option
 * buttons are found again by object name, so the names set in build and those asked for in
 * currentQuery must agree.
 */
#include "fees/collection/CollectionReportScreen.h"

#include "fees/collection/CollectionCommon.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ScreenRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace telvo::fees {

namespace {

using K = CollectionReportScreen::Kind;

// Two kinds share the caption "Student Fee Paid...", so a caption does not identify a report;
// windowName does. A new Kind needs a case here, in designOf, in windowName, in build and in
// currentQuery, or it gets empty texts and no query.
QString caption(K k) {
    switch (k) {
    case K::DailySummary:
        return QStringLiteral("Daily Collection...");
    case K::DailyStaff:
        return QStringLiteral("Staff Daily Collection...");
    case K::DayBook:
        return QStringLiteral("Day Book...");
    case K::LedgerHeads:
        return QStringLiteral("Fees Register...");
    case K::FeesPaid:
    case K::ClaimCertificate:
        return QStringLiteral("Student Fee Paid...");
    case K::LedgerShort:
        return QStringLiteral("Shortlisted Due Fees...");
    }
    return {};
}

// These names must match the registered designs. The base class receives the name in the
// constructor, so one screen object keeps one design for its whole life.
QString designOf(K k) {
    switch (k) {
    case K::DailySummary:
        return QStringLiteral("dsrFeesDayBookSummary");
    case K::DailyStaff:
        return QStringLiteral("dsrFeesDayBookStaff");
    case K::DayBook:
        return QStringLiteral("dsrFeesDayBook");
    case K::LedgerHeads:
        return QStringLiteral("dsrFeesLedgerHeads");
    case K::FeesPaid:
        return QStringLiteral("dsrFeesPaid");
    case K::ClaimCertificate:
        return QStringLiteral("rptClaimCertificate");
    case K::LedgerShort:
        return QStringLiteral("dsrFeesLedgerShort");
    }
    return {};
}

// Compared without regard to case. In this class it affects only the captions of the options, not
// which rows are read.
bool isSchool() {
    return session().institutionKind.compare(QStringLiteral("SCHOOL"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The name by which a screen is opened. It differs from the design name for all kinds but the
// claim certificate, where both are rptClaimCertificate.
QString CollectionReportScreen::windowName(Kind kind) {
    switch (kind) {
    case K::DailySummary:
        return QStringLiteral("rptFeesDayBookSummary");
    case K::DailyStaff:
        return QStringLiteral("rptFeesDayBookStaff");
    case K::DayBook:
        return QStringLiteral("rptFeesDayBook");
    case K::LedgerHeads:
        return QStringLiteral("rptFeesLedgerHeads");
    case K::FeesPaid:
        return QStringLiteral("rptFeesPaid");
    case K::ClaimCertificate:
        return QStringLiteral("rptClaimCertificate");
    case K::LedgerShort:
        return QStringLiteral("rptFeesLedgerShort");
    }
    return {};
}

// The base is initialised before m_kind, so the helpers take the kind as an argument and do not
// read the member. The order in the body matters too: fillLists fills only lists that build has
// created, and the opening report reads the options and dates that build has set.
CollectionReportScreen::CollectionReportScreen(Kind kind, QWidget* parent)
    : ReportCriteriaScreen(windowName(kind), caption(kind), (designOf(kind)), parent,
                           kind == Kind::ClaimCertificate ? Viewer::ReportWindow : Viewer::Embedded),
      m_kind(kind) {
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    try {
        fillLists();
    } catch (const db::DbError& e) {
        // A failed list is reported and the screen still opens. The lists after the failing one
        // stay unfilled, because fillLists stops at the first error.
        handleError(e.toAppError(windowTitle()));
    }
    // The opening report: the default scope, today (the claim certificate prints nothing at opening).
    if (m_kind != K::ClaimCertificate)
        getReport();
}

// Buttons with the same parent exclude each other in Qt, so checking one clears the rest. The
// creation order is kept in m_options, and build relies on it when it checks a button by position.
QRadioButton* CollectionReportScreen::option(const char* name, const QString& text) {
    auto* o = new QRadioButton(text, criteria());
    o->setObjectName(QString::fromLatin1(name));
    m_options.push_back(o);
    return o;
}

QComboBox* CollectionReportScreen::combo(const char* name) {
    auto* c = new QComboBox(criteria());
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// An option this kind does not have counts as not chosen. That lets currentQuery ask for optStaff
// on the daily summary, or for optStudent on the register, without testing the kind first. A
// misspelt name also gives false, with no error.
bool CollectionReportScreen::chosen(const char* optionName) const {
    for (QRadioButton* o : m_options)
        if (o->objectName() == QLatin1String(optionName))
            return o->isChecked();
    return false;
}

void CollectionReportScreen::build() {
    QGroupBox* frame = criteria();
    auto* g = new QGridLayout(frame);
    const bool school = isSchool();
    const bool daily = m_kind == K::DailySummary || m_kind == K::DailyStaff;
    int col = 0;
    // Takes col by reference, so each ++col below moves the following controls one column to the
    // right. For the daily summary this gives dates in column 0, options in 1, their lists in 2,
    // firms in 3 and the buttons in 4.
    auto put = [&](QWidget* w, int row) { g->addWidget(w, row, col); };

    // The other kinds get no date fields, and m_from and m_to stay null together. Later code
    // therefore tests m_from alone before it reads both.
    if (daily || m_kind == K::DayBook || m_kind == K::LedgerHeads) {
        const bool register_ = m_kind == K::LedgerHeads;
        m_from = new ui::DateEdit(QDate::currentDate(), frame);
        m_to = new ui::DateEdit(QDate::currentDate(), frame);
        m_from->setObjectName(register_ ? QStringLiteral("dtpFrom") : QStringLiteral("dtpDateFrom"));
        m_to->setObjectName(register_ ? QStringLiteral("dtpTo") : QStringLiteral("dtpDateTo"));
        put(new QLabel(QStringLiteral("From :"), frame), 0);
        put(m_from, 1);
        put(new QLabel(QStringLiteral("To :"), frame), 2);
        put(m_to, 3);
        ++col;
        watchPeriod(m_from, m_to);
    }
    const QString courseCaption = ui::classWord();
    switch (m_kind) {
    case K::DailySummary:
        put(option("optCourse", courseCaption), 0);
        put(option("optSemester", ui::sectionWord()), 1);
        put(option("optStudent", QStringLiteral("Student")), 2);
        // The detail option has no list beside it: it means no narrowing, and currentQuery
        // recognises it by finding none of the other options chosen.
        m_optDetailed = option("optDetailed", QStringLiteral("Detail"));
        put(m_optDetailed, 3);
        ++col;
        put(m_cboCourse = combo("cboCourse"), 0);
        put(m_cboSemester = combo("cboSemester"), 1);
        put(m_cboStudent = combo("cboStudent"), 2);
        break;
    // The staff report has one list only, so m_cboCourse stays null and currentQuery has to test
    // it before reading the class text.
    case K::DailyStaff:
        put(option("optStaff", QStringLiteral("Staff/User")), 0);
        m_optDetailed = option("optDetailed", QStringLiteral("Detail"));
        put(m_optDetailed, 1);
        ++col;
        put(m_cboStaff = combo("cboStaff"), 0);
        break;
    case K::DayBook:
        put(option("optCourse", courseCaption), 0);
        put(option("optSemester", ui::sectionWord()), 1);
        put(option("optCast", QStringLiteral("Cast")), 2);
        put(option("optCity", QStringLiteral("City")), 3);
        ++col;
        put(option("optStudent", QStringLiteral("Student")), 0);
        put(option("optMode", QStringLiteral("Mode")), 1);
        m_optDetailed = option("optDetailed", QStringLiteral("Detail"));
        put(m_optDetailed, 2);
        ++col;
        put(m_cboCourse = combo("cboCourse"), 0);
        put(m_cboSemester = combo("cboSemester"), 1);
        put(m_cboCast = combo("cboCast"), 2);
        put(m_cboCity = combo("cboCity"), 3);
        ++col;
        put(m_cboStudent = combo("cboStudent"), 0);
        // Behind the "Mode" option stands a list of firms: the object is named cboMode, but it is
        // filled from UNIVERSITY_MASTER and leads to the Firm scope in currentQuery.
        put(m_cboFirm = combo("cboMode"), 1);
        break;
    case K::LedgerHeads:
    case K::FeesPaid:
    case K::ClaimCertificate:
    case K::LedgerShort: {
        // The register has no student option and no student list, so row 0 of both columns stays
        // empty and the remaining rows line up with those of the other three kinds.
        const bool paidLike = m_kind != K::LedgerHeads;
        if (paidLike)
            put(option("optStudent", QStringLiteral("Studentwise")), 0);
        put(option("optCourse", school ? QStringLiteral("Class") : QStringLiteral("Coursewise")), 1);
        // In a school only the register and the claim certificate say "Section"; the paid report
        // and the shortlist keep "Semesterwise".
        const bool sectionSchool = school && (m_kind == K::LedgerHeads || m_kind == K::ClaimCertificate);
        // The shortlist calls this option optSession and its list cboSession, though both select a
        // section. currentQuery has to ask for that name in the LedgerShort case and for optSem in
        // the others.
        put(option(m_kind == K::LedgerShort ? "optSession" : "optSem",
                   sectionSchool ? QStringLiteral("Section") : QStringLiteral("Semesterwise")),
            2);
        if (m_kind != K::ClaimCertificate) {
            m_optDetailed = option("optDetailed", QStringLiteral("Detailed"));
            put(m_optDetailed, 3);
        }
        ++col;
        if (paidLike)
            put(m_cboStudent = combo("cboStudent"), 0);
        // The class list is named cboVno in these four kinds, but it is held in m_cboCourse like
        // any other class list.
        put(m_cboCourse = combo("cboVno"), 1);
        put(m_cboSemester = combo(m_kind == K::LedgerShort ? "cboSession" : "cboSem"), 2);
        ++col;
        m_lstLedger = multiList("lstLedger", frame);
        // Spans the four rows used by the options, so the tall list does not stretch a single row.
        g->addWidget(m_lstLedger, 0, col, 4, 1);
        ++col;
        if (m_kind == K::ClaimCertificate) {
            m_lstMonths = multiList("lstMonths", frame);
            for (int m = 1; m <= 12; ++m) {
                auto* item = new QListWidgetItem(properMonthName(m), m_lstMonths);
                // The month number travels with the item, so currentQuery gets 1 to 12 back from
                // the ticked lines and never has to read the month's name.
                item->setData(Qt::UserRole, m);
                // The item can be ticked but not selected, so a highlighted line cannot be
                // mistaken for a chosen one.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                // Qt draws a tick box only for an item that has a check state, so it is set even
                // though it starts unticked.
                item->setCheckState(Qt::Unchecked);
            }
            g->addWidget(m_lstMonths, 0, col, 4, 1);
            ++col;
            m_chkFeeHeads = new QCheckBox(QStringLiteral("All Fee Heads"), frame);
            m_chkFeeHeads->setObjectName(QStringLiteral("chkFeeHeads"));
            m_chkMonths = new QCheckBox(QStringLiteral("All Months"), frame);
            m_chkMonths->setObjectName(QStringLiteral("chkMonths"));
            put(m_chkFeeHeads, 0);
            put(m_chkMonths, 1);
        }
        break;
    }
    }
    ++col;
    // Only the daily reports can cover several firms at once. Elsewhere the firm is the session's,
    // or, in the day book, one of the scopes.
    if (daily) {
        m_lstUniversity = multiList("lstUniversity", frame);
        g->addWidget(m_lstUniversity, 0, col++, 4, 1);
    }
    reportButton()->setText(m_kind == K::ClaimCertificate ? QStringLiteral("Show &Report")
                            : (m_kind == K::LedgerHeads || m_kind == K::FeesPaid || m_kind == K::LedgerShort)
                                ? QStringLiteral("Show Report")
                                : QStringLiteral("Show"));
    // The button was created by the base class. Adding it to this grid moves it into the criteria
    // frame, beside the controls of this kind.
    put(reportButton(), 0);
    if (m_kind == K::DailySummary) {
        auto* staff = new QPushButton(QStringLiteral("Staff"), frame);
        staff->setObjectName(QStringLiteral("cmdStaff"));
        put(staff, 1);
        // Opens the staff report by its window name, so that name has to stay equal to the one
        // windowName returns for DailyStaff. The dates and firms chosen here are not handed over.
        connect(staff, &QPushButton::clicked, this,
                [] { ui::ScreenRegistry::instance().open(QStringLiteral("rptFeesDayBookStaff"), nullptr); });
    }
    if (m_kind == K::ClaimCertificate) {
        auto* close = new QPushButton(QStringLiteral("&Close"), frame);
        close->setObjectName(QStringLiteral("cmdClose"));
        put(close, 1);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        // The options were created in the order student, class, section, so position 1 is the
        // class. This kind has no detail option to fall back on, and without this line nothing
        // would be chosen at opening. An option inserted before the class one would shift the
        // position.
        m_options[1]->setChecked(true); // Coursewise
    } else {
        // Gives the opening report its scope: no choice from a list is needed, so it can run
        // before the user has picked anything.
        m_optDetailed->setChecked(true);
    }
}

// One method serves every kind by filling just those lists that build created. A database error
// leaves it at once and is handled by the constructor.
void CollectionReportScreen::fillLists() {
    const QVariantMap firmBind{{QStringLiteral(":firm"), session().currentFirmId}};
    // The day book offers the classes and students of all firms, the other kinds those of the
    // session's firm. The statements for all firms contain no :firm, so they are given an empty
    // map instead of firmBind.
    const bool allFirms = m_kind == K::DayBook;
    if (m_lstUniversity)
        fillList(m_lstUniversity,
                 QStringLiteral("SELECT UNIVERSITY_ID, FIRM_CODE FROM UNIVERSITY_MASTER ORDER BY FIRM_CODE "
                                "NULLS FIRST, UNIVERSITY_ID"),
                 QStringLiteral("FIRM_CODE"), QStringLiteral("UNIVERSITY_ID"));
    if (m_lstLedger)
        fillList(m_lstLedger,
                 QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27) "
                                "ORDER BY LEDGER_NAME, LEDGER_ID"),
                 QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
    if (m_cboCourse)
        ui::fillCombo(
            m_cboCourse,
            allFirms ? QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER ORDER BY COURSE_NAME "
                                      "NULLS FIRST, COURSE_ID")
                     : QStringLiteral(
                           "SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm "
                           "ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
            allFirms ? QVariantMap{} : firmBind, QStringLiteral("COURSE_NAME"), QStringLiteral("COURSE_ID"));
    if (m_cboSemester) {
        // The register and the shortlist list every section with its class; the
        // others fill the sections of the class chosen (the day book: all sections).
        if (m_kind == K::LedgerHeads || m_kind == K::LedgerShort || m_kind == K::DayBook)
            ui::fillCombo(
                m_cboSemester,
                m_kind == K::DayBook
                    ? QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME AS C_S FROM SEMESTER_MASTER ORDER BY "
                                     "SEMESTER_NAME NULLS FIRST, SEMESTER_ID")
                    : QStringLiteral(
                          "SELECT s.SEMESTER_ID, c.COURSE_NAME || ' - ' || s.SEMESTER_NAME AS C_S "
                          "FROM COURSE_MASTER c JOIN SEMESTER_MASTER s ON s.COURSE_ID = c.COURSE_ID "
                          "ORDER BY c.COURSE_NAME NULLS FIRST, s.SEMESTER_NAME NULLS FIRST, s.SEMESTER_ID"),
                {}, QStringLiteral("C_S"), QStringLiteral("SEMESTER_ID"));
        // In the daily summary, the paid report and the claim certificate the section list is
        // empty until a class is picked. In the register and the shortlist the pick replaces the
        // full list by the sections of that class. The day book is left out, so its section list
        // does not depend on its class list.
        if (m_kind != K::DayBook)
            connect(m_cboCourse, &QComboBox::activated, this, [this] {
                // The labels change with this refill: a section first listed as "class - section"
                // now appears as "code-section". The key is SEMESTER_ID in both cases, so the
                // query is not affected.
                ui::fillCombo(
                    m_cboSemester,
                    QStringLiteral(
                        "SELECT SEMESTER_ID, SEMESTER_CODE || '-' || SEMESTER_NAME AS C_S FROM "
                        "SEMESTER_MASTER WHERE COURSE_ID = :c ORDER BY C_S NULLS FIRST, SEMESTER_ID"),
                    {{QStringLiteral(":c"), ui::comboKey(m_cboCourse)}}, QStringLiteral("C_S"),
                    QStringLiteral("SEMESTER_ID"));
            });
    }
    // Limited to one firm, the label joins name, registration number and class, which tells
    // students of the same name apart. COALESCE is there because in standard SQL one null part
    // would make the whole label null; without a number it reads "name -  - class". The inner join
    // leaves out students whose class row is missing. The shown column must match the statement,
    // hence the second choice between STUDENT_NAME and NAME_REG.
    if (m_cboStudent)
        ui::fillCombo(
            m_cboStudent,
            allFirms ? QStringLiteral("SELECT STUDENT_ID, STUDENT_NAME FROM STUDENT_MASTER ORDER BY "
                                      "STUDENT_NAME NULLS FIRST, STUDENT_ID")
                     : QStringLiteral(
                           "SELECT m.STUDENT_ID, COALESCE(m.STUDENT_NAME, '') || ' - ' || "
                           "COALESCE(m.REG_NO, '') || ' - ' || COALESCE(c.COURSE_NAME, '') AS NAME_REG "
                           "FROM STUDENT_MASTER m JOIN COURSE_MASTER c ON c.COURSE_ID = m.COURSE_ID "
                           "WHERE c.UNIVERSITY_ID = :firm ORDER BY m.STUDENT_NAME NULLS FIRST, m.STUDENT_ID"),
            allFirms ? QVariantMap{} : firmBind,
            allFirms ? QStringLiteral("STUDENT_NAME") : QStringLiteral("NAME_REG"),
            QStringLiteral("STUDENT_ID"));
    if (m_cboCast)
        ui::fillCombo(
            m_cboCast,
            QStringLiteral(
                "SELECT CAST_ID, CAST_NAME FROM CAST_MASTER ORDER BY CAST_NAME NULLS FIRST, CAST_ID"),
            {}, QStringLiteral("CAST_NAME"), QStringLiteral("CAST_ID"));
    if (m_cboCity)
        ui::fillCombo(
            m_cboCity,
            QStringLiteral(
                "SELECT CITY_ID, CITY_NAME FROM CITY_MASTER ORDER BY CITY_NAME NULLS FIRST, CITY_ID"),
            {}, QStringLiteral("CITY_NAME"), QStringLiteral("CITY_ID"));
    if (m_cboFirm)
        ui::fillCombo(m_cboFirm,
                      QStringLiteral("SELECT UNIVERSITY_ID, UNIVERSITY_INI FROM UNIVERSITY_MASTER ORDER BY "
                                     "UNIVERSITY_INI NULLS FIRST, UNIVERSITY_ID"),
                      {}, QStringLiteral("UNIVERSITY_INI"), QStringLiteral("UNIVERSITY_ID"));
    if (m_cboStaff)
        ui::fillCombo(m_cboStaff,
                      QStringLiteral("SELECT USER_ID, USERNAME FROM USER_MASTER ORDER BY USERNAME"), {},
                      QStringLiteral("USERNAME"), QStringLiteral("USER_ID"));
}

// Reads the controls into the criteria of the current kind and lets the matching report function
// build the query. An empty result means that the user has already been told what is missing, so
// the caller adds no message of its own.
std::optional<ReportQuery> CollectionReportScreen::currentQuery() {
    // A scope whose list has nothing picked is refused with a message.
    auto need = [this](QComboBox* c, const char* message) {
        return needChoice(c, QString::fromLatin1(message));
    };
    // Kinds without date fields pass an invalid QDate, which is how the paid report's criteria
    // arrive without a period.
    const QDate from = m_from ? m_from->date() : QDate();
    const QDate to = m_to ? m_to->date() : QDate();
    using namespace collectionreports;
    switch (m_kind) {
    case K::DailySummary:
    case K::DailyStaff: {
        DailyCriteria c;
        c.from = from;
        c.to = to;
        c.firms = tickedKeys(m_lstUniversity);
        // Stays null when the detail option is chosen. The scope then keeps the default of its
        // struct, the check below is skipped, and key and text become 0 and empty.
        QComboBox* pick = nullptr;
        // Each branch sets scope and list together in one statement, so the key read below comes
        // from the list that belongs to the scope.
        if (chosen("optCourse"))
            c.scope = DailyCriteria::Scope::Course, pick = m_cboCourse;
        else if (chosen("optSemester"))
            c.scope = DailyCriteria::Scope::Section, pick = m_cboSemester;
        else if (chosen("optStudent"))
            c.scope = DailyCriteria::Scope::Student, pick = m_cboStudent;
        else if (chosen("optStaff"))
            c.scope = DailyCriteria::Scope::Staff, pick = m_cboStaff;
        if (pick && !need(pick, "You have not selected anything to report on"))
            return std::nullopt;
        // Read only after the check, so a scope with an empty choice never reaches the query.
        c.key = pick ? ui::comboKey(pick) : 0;
        c.keyText = pick ? ui::comboText(pick) : QString();
        // Passed whatever the scope, so with a section chosen the class picked beside it goes
        // along.
        c.courseText = m_cboCourse ? ui::comboText(m_cboCourse) : QString();
        return daily(c);
    }
    case K::DayBook: {
        DayBookCriteria c;
        c.from = from;
        c.to = to;
        QComboBox* pick = nullptr;
        using S = DayBookCriteria::Scope;
        if (chosen("optCourse"))
            c.scope = S::Course, pick = m_cboCourse;
        else if (chosen("optSemester"))
            c.scope = S::Section, pick = m_cboSemester;
        else if (chosen("optCast"))
            c.scope = S::Cast, pick = m_cboCast;
        else if (chosen("optCity"))
            c.scope = S::City, pick = m_cboCity;
        else if (chosen("optStudent"))
            c.scope = S::Student, pick = m_cboStudent;
        else if (chosen("optMode"))
            c.scope = S::Firm, pick = m_cboFirm;
        if (pick && !need(pick, "You have not selected anything to report on"))
            return std::nullopt;
        c.key = pick ? ui::comboKey(pick) : 0;
        c.keyText = pick ? ui::comboText(pick) : QString();
        // The day book always has its class list, so no null test is needed here, unlike in the
        // daily case.
        c.courseText = ui::comboText(m_cboCourse);
        return collectionreports::dayBook(c);
    }
    case K::LedgerHeads:
    case K::FeesPaid: {
        HeadwiseCriteria c;
        // The register and the paid report share one query function, and this flag tells it which
        // of the two is asked for.
        c.paidReport = m_kind == K::FeesPaid;
        c.from = from;
        c.to = to;
        c.firmId = session().currentFirmId;
        c.heads = tickedKeys(m_lstLedger);
        QComboBox* pick = nullptr;
        if (chosen("optStudent"))
            c.scope = HeadwiseCriteria::Scope::Student, pick = m_cboStudent;
        else if (chosen("optCourse"))
            c.scope = HeadwiseCriteria::Scope::Course, pick = m_cboCourse;
        else if (chosen("optSem"))
            c.scope = HeadwiseCriteria::Scope::Section, pick = m_cboSemester;
        if (pick && !need(pick, "You have not selected anything to report on"))
            return std::nullopt;
        c.key = pick ? ui::comboKey(pick) : 0;
        c.keyText = pick ? ui::comboText(pick) : QString();
        return headwise(c);
    }
    // Each scope has its own message here, and there is no case without a list: the last branch
    // takes the section as the only option left.
    case K::ClaimCertificate: {
        ClaimCriteria c;
        if (chosen("optStudent")) {
            if (!need(m_cboStudent, "You have not selected any Student"))
                return std::nullopt;
            c.scope = ClaimCriteria::Scope::Student, c.key = ui::comboKey(m_cboStudent);
        } else if (chosen("optCourse")) {
            if (!need(m_cboCourse, "You have not selected any class"))
                return std::nullopt;
            c.scope = ClaimCriteria::Scope::Course, c.key = ui::comboKey(m_cboCourse);
        } else {
            if (!need(m_cboSemester, "You have not selected any Sec/Sem"))
                return std::nullopt;
            c.scope = ClaimCriteria::Scope::Section, c.key = ui::comboKey(m_cboSemester);
        }
        // With "All Fee Heads" ticked the list is left empty, whatever is ticked in it. An
        // unticked box with no head ticked gives the same empty list, so the query gets equal
        // criteria in both cases. The months below follow the same pattern: March and April ticked
        // give 3 and 4, "All Months" gives none.
        if (!m_chkFeeHeads->isChecked())
            c.heads = tickedKeys(m_lstLedger);
        if (!m_chkMonths->isChecked())
            for (qint64 m : tickedKeys(m_lstMonths))
                c.months << int(m);
        return claim(c);
    }
    case K::LedgerShort: {
        ShortCriteria c;
        c.firmId = session().currentFirmId;
        // The shortlist has no date fields, so its time frame comes from the session's financial
        // year and from today's date below.
        c.financialYear = session().financialYearText;
        c.heads = tickedKeys(m_lstLedger);
        c.asOn = QDate::currentDate();
        QComboBox* pick = nullptr;
        if (chosen("optStudent"))
            c.scope = ShortCriteria::Scope::Student, pick = m_cboStudent;
        else if (chosen("optCourse"))
            c.scope = ShortCriteria::Scope::Course, pick = m_cboCourse;
        else if (chosen("optSession"))
            c.scope = ShortCriteria::Scope::Section, pick = m_cboSemester;
        if (pick && !need(pick, "You have not selected anything to report on"))
            return std::nullopt;
        c.key = pick ? ui::comboKey(pick) : 0;
        c.keyText = pick ? ui::comboText(pick) : QString();
        return shortlisted(c);
    }
    }
    // Reached only by a Kind that has no case above; no report is shown then and no message
    // appears.
    return std::nullopt;
}

// The query comes first, so a refused choice leaves the period text and the report as they were.
// The result tells the caller whether a report was shown.
bool CollectionReportScreen::getReport() {
    const auto q = currentQuery();
    if (!q)
        return false;
    // txtPeriod is the text object in the common heading of the built-in collection designs. It is
    // set before showQuery, from the same two dates that went into the query. Kinds without date
    // fields leave it alone.
    if (m_from)
        setViewText(QStringLiteral("txtPeriod"), periodText(m_from->date(), m_to->date()));
    return showQuery(*q);
}

} // namespace telvo::fees
