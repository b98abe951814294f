/*
 * Searches student enrolments by one of several fields and lists them in a grid for the library
 * screens to pick from. The `Use` given at construction decides which buttons appear, which tables
 * are joined and what the grid columns hold. fillOnLoad() and search() both end in fill(), which
 * builds one SQL text, runs it and writes the rows. The grid itself is the store of the result:
 * semIdAt() and studentIdAt() read the keys back from its cells, so the column layout in fill()
 * and those readers must change together. A row picked by mouse or keyboard is announced through
 * rowChosen.
 */
#include "library/MemberSearchPanel.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::library {

namespace {

// `column` and `order` are pasted into the SQL text, because a bind can carry a value but not a
// column name.
struct OptionText {
    const char* name;
    const char* caption;
    const char* word;   // the heading of column 1
    const char* column; // the searched and shown column
    const char* order;  // the order of the rows (empty names first, as the lowest value)
};

// Indexed by int(Option), so the rows must stand in the order of that enum. Each order ends in
// SEM_ID, which gives rows with equal names a fixed sequence. The ID option shows REG_NO but sorts
// by REG_NO_NUM.
const OptionText kOptions[] = {
    {"optName", "Name", "NAME", "M.STUDENT_NAME", " ORDER BY M.STUDENT_NAME NULLS FIRST, D.SEM_ID"},
    {"optRegNo", "ID", "ID", "D.REG_NO",
     " ORDER BY D.REG_NO_NUM NULLS FIRST, M.STUDENT_NAME NULLS FIRST, D.SEM_ID"},
    {"optCourse", "Course", "COURSE", "C.COURSE_NAME",
     " ORDER BY C.COURSE_NAME NULLS FIRST, M.STUDENT_NAME NULLS FIRST, D.SEM_ID"},
    {"optSession", "Session", "SESSION", "S.SESSION_NAME",
     " ORDER BY S.SESSION_NAME NULLS FIRST, M.STUDENT_NAME NULLS FIRST, D.SEM_ID"},
    {"optEnrollment", "Enroll", "ENROLLMENT", "D.BOARD_REG_NO",
     " ORDER BY D.BOARD_REG_NO NULLS FIRST, M.STUDENT_NAME NULLS FIRST, D.SEM_ID"},
    {"optCity", "City", "CITY", "Y.CITY_NAME",
     " ORDER BY Y.CITY_NAME NULLS FIRST, M.STUDENT_NAME NULLS FIRST, D.SEM_ID"},
};

} // namespace

// Cyan marks an enrolment without a library registration, yellow an inactive member and magenta an
// active one; a member with any other status stays white. The status is compared with case, so
// "ACTIVE" would come out white.
QColor MemberSearchPanel::colourOf(bool member, const QString& status) {
    if (!member)
        return QColor(55, 255, 255);
    if (status == QLatin1String("Inactive"))
        return QColor(255, 255, 55);
    if (status == QLatin1String("Active"))
        return QColor(255, 55, 255);
    return QColor(255, 255, 255);
}

MemberSearchPanel::MemberSearchPanel(Use use, QWidget* parent) : QWidget(parent), m_use(use) {
    const bool school = session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0;
    // Here `membership` covers the no-dues screen as well, whereas the variable of the same name
    // in fill() does not.
    const bool membership = use == Use::Membership || use == Use::NoDues;
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QGroupBox(QStringLiteral("Search By..."), this);
    frame->setObjectName(QStringLiteral("fraSearch"));
    auto* g = new QGridLayout(frame);
    auto* group = new QButtonGroup(this);
    int col = 0;
    for (int i = 0; i < 6; ++i) {
        // The other uses stop before Enroll and City. The loop can break because these two come
        // last; their entries in m_options get no button, which is why choose() and search() test
        // for null.
        if (!membership && i >= int(Option::Enrollment))
            break;
        QString caption = QLatin1String(kOptions[i].caption);
        if (membership && school && i == int(Option::Course))
            caption = QStringLiteral("Class");
        m_options[i] = new QRadioButton(caption, frame);
        m_options[i]->setObjectName(QLatin1String(kOptions[i].name));
        group->addButton(m_options[i]);
        g->addWidget(m_options[i], 0, col++);
    }
    m_text = new QLineEdit(frame);
    m_text->setObjectName(QStringLiteral("txtSearch"));
    m_text->setMaxLength(100);
    m_check =
        new QCheckBox(membership && school ? QStringLiteral("Section") : QStringLiteral("Semester"), frame);
    m_check->setObjectName(QStringLiteral("chkSemester"));
    m_sections = new QComboBox(frame);
    m_sections->setObjectName(QStringLiteral("cboSearchSem"));
    m_sections->setMinimumWidth(140);
    m_search = new QPushButton(QStringLiteral("Search"), frame);
    m_search->setObjectName(QStringLiteral("cmdSearch"));
    g->addWidget(m_text, 1, 0, 1, 3);
    g->addWidget(m_check, 1, 3);
    g->addWidget(m_sections, 1, 4);
    g->addWidget(m_search, 1, 5);
    root->addWidget(frame);

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("vsCombo"));
    ui::makeListGrid(m_grid);
    m_grid->verticalHeader()->hide();
    root->addWidget(m_grid, 1);

    // One button is checked from the start, and the group lets the user move the choice but not
    // clear it.
    m_options[int(Option::Name)]->setChecked(true);
    ui::installFieldBehaviour(m_text);
    connect(m_text, &QLineEdit::editingFinished, this, [this] { m_text->setText(m_text->text().trimmed()); });
    connect(m_search, &QPushButton::clicked, this, [this] { search(); });
    // This catches a click on the row that is already current, which currentCellChanged does not
    // report. A click on another row can raise both signals, so a receiver must accept the same
    // row twice.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int) { emit rowChosen(row); });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int old, int) {
        // The focus test keeps quiet about changes made while the user is elsewhere, such as a
        // refill after the Search button. Row -1 comes when the grid is emptied, and moving
        // sideways within a row is not a new choice.
        if (row >= 0 && row != old && m_grid->hasFocus())
            emit rowChosen(row);
    });
}

// Selects the button without starting a search. An option this use does not show is ignored.
void MemberSearchPanel::choose(Option o) {
    if (m_options[int(o)])
        m_options[int(o)]->setChecked(true);
}

// Lists the sections of all classes of the working firm, with the class name in front because
// section names may repeat between classes. Nothing is chosen afterwards, so ticking the check box
// alone is not enough for search().
void MemberSearchPanel::fillSections() {
    ui::fillCombo(
        m_sections,
        QStringLiteral("SELECT X.SEMESTER_ID, C.COURSE_NAME || '-' || X.SEMESTER_NAME AS C_S "
                       "FROM SEMESTER_MASTER X INNER JOIN COURSE_MASTER C ON C.COURSE_ID = X.COURSE_ID "
                       "WHERE C.UNIVERSITY_ID = :firm ORDER BY C.COURSE_NAME NULLS FIRST, X.SEMESTER_NAME "
                       "NULLS FIRST, X.SEMESTER_ID"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("C_S"),
        QStringLiteral("SEMESTER_ID"));
    m_sections->setCurrentIndex(-1);
}

// With `opening` true, fill() adds no text or section condition, so the empty text and the 0 are
// not used. The list holds the firm's enrolments in order of REG_NO_NUM.
void MemberSearchPanel::fillOnLoad() {
    fill(true, Option::RegNo, QString(), 0);
}

// True means that the search was run, not that it found something: fill() reports a database error
// itself and returns normally.
bool MemberSearchPanel::search() {
    const QString text = m_text->text().trimmed();
    Option o = Option::Name;
    for (int i = 0; i < 6; ++i)
        if (m_options[i] && m_options[i]->isChecked())
            o = Option(i);
    qint64 section = 0;
    if (m_check->isChecked()) {
        // The refusal comes before fill(), so the previous result stays in the grid.
        if (!ui::comboHasSelection(m_sections)) {
            messages().show(QStringLiteral("Select Semester"), QString());
            return false;
        }
        section = ui::comboKey(m_sections);
    }
    fill(false, o, text, section);
    return true;
}

// `opening` picks the unfiltered first list; otherwise `text` is matched against the column of
// option `o`, and a `sectionId` of 0 means all sections. Whatever was in the grid is replaced,
// also when the query then fails.
void MemberSearchPanel::fill(bool opening, Option o, const QString& text, qint64 sectionId) {
    const bool membership = m_use == Use::Membership;
    const bool noDues = m_use == Use::NoDues;
    const bool marks = m_use == Use::Cards || m_use == Use::Slips; // column 4 holds the print mark
    const OptionText& opt = kOptions[int(o)];
    // In a membership search by name, column 1 already shows the student's name, so column 3 gives
    // class and section instead.
    const bool classAndSection = membership && !opening && o == Option::Name;
    const bool nameColumn = noDues; // the no-dues list: column 2 the name, column 3 empty
    // The first arg() call fills %1 to %4, the second %5 and %6, the third %7, so a new
    // placeholder must fit this numbering. %2 extends an inner join and therefore filters
    // enrolments. Registrations are left-joined to keep non-members, except for cards, where INNER
    // drops them. For slips %7 is empty, which leaves two excluded statuses, UPGRADED and
    // RE-ADMISSION; the other uses exclude six. A null status fails NOT IN, so such an enrolment
    // is not listed.
    QString sql =
        QStringLiteral(
            "SELECT D.SEM_ID, D.STUDENT_ID, %1 AS SHOWN, R.LIB_REG_NO_TXT, R.REG_STATUS, R.LIB_REG_ID, "
            "M.STUDENT_NAME, C.COURSE_NAME || '-' || X.SEMESTER_NAME AS C_S%5 "
            "FROM STUDENT_SEM_DETAILS D INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
            "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID%2 "
            "%3 JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND X.COURSE_ID = D.COURSE_ID "
            "LEFT JOIN SESSION_MASTER S ON S.SESSION_ID = D.SESSION_ID "
            "LEFT JOIN CITY_MASTER Y ON Y.CITY_ID = D.CITY_ID "
            "%4 JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID%6 "
            "WHERE UPPER(D.STUDENT_STATUS) NOT IN ('UPGRADED', 'RE-ADMISSION'%7) AND C.UNIVERSITY_ID = :firm")
            .arg(QLatin1String(opt.column),
                 o == Option::City && !opening && sectionId == 0 && !noDues
                     ? QStringLiteral(" AND C.COURSE_ID = M.COURSE_ID")
                 : noDues && !opening && sectionId == 0 && o == Option::City
                     ? QStringLiteral(" AND M.CITY_ID = D.CITY_ID")
                 : noDues && !opening && sectionId == 0 && o == Option::Session
                     ? QStringLiteral(" AND M.SESSION_ID = D.SESSION_ID")
                     : QString(),
                 classAndSection ? QStringLiteral("INNER") : QStringLiteral("LEFT"),
                 m_use == Use::Cards ? QStringLiteral("INNER") : QStringLiteral("LEFT"))
            .arg(noDues ? QStringLiteral(", N.DUE_ID") : QString(),
                 noDues ? QStringLiteral(" LEFT JOIN NO_DUES N ON N.SEM_ID = D.SEM_ID") : QString())
            .arg(m_use == Use::Slips ? QString()
                                     : QStringLiteral(", 'DROP-OUT', 'EXPELLED', 'TC', 'MIGRATED'"));
    // A value is put in here only together with the text that names it, so that the binds match
    // the placeholders of the finished SQL.
    QVariantMap binds{{QStringLiteral(":firm"), session().currentFirmId}};
    if (!opening) {
        sql += QStringLiteral(" AND ") + db::Dialect::ciLike(QLatin1String(opt.column), QStringLiteral(":p"));
        // The percent sign at the end makes this a search by beginning: "ram" finds RAMESH but not
        // SITARAM. An empty text leaves the bare "%".
        binds.insert(QStringLiteral(":p"), db::likeText(text, db::Wildcards::Kept) + QLatin1Char('%'));
        if (sectionId) {
            sql += QStringLiteral(" AND D.SEMESTER_ID = :sec");
            binds.insert(QStringLiteral(":sec"), sectionId);
        }
        // Added after the last condition, as ORDER BY has to follow the whole WHERE clause.
        sql += QLatin1String(opt.order);
    } else {
        sql += QStringLiteral(" ORDER BY D.REG_NO_NUM NULLS FIRST, D.SEM_ID");
    }

    // Override cursors stack, so this call needs the restore at the end of the method. The
    // database error is caught in between for that reason too: leaving early would keep the wait
    // cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_grid->clearContents();
    m_grid->setRowCount(0);
    // Column 0 holds SEM_ID, column 1 the searched value and column 4 either STUDENT_ID or the
    // print mark. Columns 2 and 3 depend on the use, and the headings below have to follow the
    // same cases as the row loop.
    m_grid->setColumnCount(5);
    const QString word = QLatin1String(opening ? "ID" : opt.word);
    if (noDues)
        ui::setGridHeaders(m_grid, {QString(), word, QStringLiteral("NAME"), QString(), QStringLiteral(".")},
                           {0, 25, 60, 0, 0});
    else if (membership)
        ui::setGridHeaders(m_grid,
                           {QString(), word, QStringLiteral("REG NO"),
                            classAndSection ? QStringLiteral("COURSE") : QStringLiteral("NAME"),
                            QStringLiteral(".")},
                           {0, 25, 3, 50, 0});
    else
        ui::setGridHeaders(
            m_grid,
            {QString(), word, QStringLiteral("LIB REG NO"), QStringLiteral("NAME"), QStringLiteral(".")},
            {0, 25, 7, 70, 3});
    try {
        db::SqlQuery q(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            q.bind(it.key(), it.value());
        q.exec();
        int row = 0;
        // Shows a null as "*", so that a missing name or number still gives something to see and
        // click. An empty text that is not null stays empty.
        auto orStar = [](const QVariant& v) { return v.isNull() ? QStringLiteral("*") : v.toString(); };
        while (q.next()) {
            m_grid->insertRow(row);
            // LIB_REG_ID is null when the left join found no registration, and this is what tells
            // a non-member.
            const bool member = !q.isNull(QStringLiteral("LIB_REG_ID"));
            ui::setGridText(m_grid, row, 0, QString::number(q.integer(QStringLiteral("SEM_ID"))));
            ui::setGridText(m_grid, row, 1, orStar(q.value(QStringLiteral("SHOWN"))));
            if (nameColumn) {
                ui::setGridText(m_grid, row, 2, orStar(q.value(QStringLiteral("STUDENT_NAME"))));
                ui::setGridText(m_grid, row, 3, QString());
            } else {
                // The registration number is written without the star, unlike the columns on
                // either side.
                ui::setGridText(m_grid, row, 2, q.text(QStringLiteral("LIB_REG_NO_TXT")));
                ui::setGridText(m_grid, row, 3,
                                orStar(q.value(classAndSection ? QStringLiteral("C_S")
                                                               : QStringLiteral("STUDENT_NAME"))));
            }
            // For cards and slips the cell starts with a single space, the unmarked state.
            ui::setGridText(m_grid, row, 4,
                            !marks ? QString::number(q.integer(QStringLiteral("STUDENT_ID")))
                                   : QStringLiteral(" "));
            // Lists with a print mark keep the plain background. In the no-dues list cyan means
            // that no NO_DUES row exists and white that there is one; the remaining lists use the
            // membership colours.
            if (!marks) {
                const QColor c =
                    noDues ? (q.isNull(QStringLiteral("DUE_ID")) ? QColor(55, 255, 255) : QColor(Qt::white))
                           : colourOf(member, q.text(QStringLiteral("REG_STATUS")));
                // Needs an item in all five cells, so the colouring must come after the texts of
                // the row have been set.
                for (int col = 0; col < 5; ++col)
                    m_grid->item(row, col)->setBackground(c);
            }
            ++row;
        }
        // One empty row below the enrolments (the opening fill always has it).
        if (row > 0 || opening) {
            // `row` now equals the number of enrolments read, which is the index just below the
            // last one. The cells are empty, so semIdAt() gives 0 here. A search without a match
            // gets no such row and leaves the grid empty.
            m_grid->insertRow(row);
            for (int col = 0; col < 5; ++col)
                ui::setGridText(m_grid, row, col, QString());
        }
    } catch (const db::DbError& e) {
        // Rows read before the failure stay in the grid, without the empty row below them.
        handleError(e.toAppError());
    }
    QApplication::restoreOverrideCursor();
}

// Gives 0 for the empty row, as an empty text converts to 0; a receiver of rowChosen has to test
// for it.
qint64 MemberSearchPanel::semIdAt(int row) const {
    return ui::gridText(m_grid, row, 0).toLongLong();
}

// Gives 0 for the uses whose column 4 carries the print mark, since no student key is kept in
// their grid.
qint64 MemberSearchPanel::studentIdAt(int row) const {
    return m_use == Use::Membership || m_use == Use::NoDues ? ui::gridText(m_grid, row, 4).toLongLong() : 0;
}

// Counts by key and not by rowCount(): three enrolments with the empty row below make four rows,
// and the result is 3.
int MemberSearchPanel::enrolmentRows() const {
    int n = 0;
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (semIdAt(r) > 0)
            ++n;
    return n;
}

// The class text carries the initials in front, as in "ABC - BCA". Sessions come with the highest
// SESSION_ID first. Neither box is reset to "none chosen" here, unlike the section lists.
void fillMembershipLists(QComboBox* course, QComboBox* sessions) {
    ui::fillCombo(
        course,
        QStringLiteral("SELECT C.COURSE_ID, U.UNIVERSITY_INI || ' - ' || C.COURSE_NAME AS UNI_COURSE "
                       "FROM COURSE_MASTER C INNER JOIN UNIVERSITY_MASTER U ON U.UNIVERSITY_ID = "
                       "C.UNIVERSITY_ID WHERE U.UNIVERSITY_ID = :firm ORDER BY U.UNIVERSITY_INI NULLS FIRST, "
                       "C.COURSE_NAME NULLS FIRST, C.COURSE_ID"),
        {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("UNI_COURSE"),
        QStringLiteral("COURSE_ID"));
    ui::fillCombo(
        sessions,
        QStringLiteral("SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY SESSION_ID DESC"), {},
        QStringLiteral("SESSION_NAME"), QStringLiteral("SESSION_ID"));
}

// Lists the sections of one class, so the name stands without the class in front. It reads the
// current choice of `course` and must run again when that changes; the section chosen before is
// dropped.
void fillSectionsOf(QComboBox* course, QComboBox* semester) {
    ui::fillCombo(
        semester,
        QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME FROM SEMESTER_MASTER WHERE COURSE_ID = :c "
                       "ORDER BY SEMESTER_NAME NULLS FIRST, SEMESTER_ID"),
        {{QStringLiteral(":c"), ui::comboKey(course)}}, QStringLiteral("SEMESTER_NAME"),
        QStringLiteral("SEMESTER_ID"));
    semester->setCurrentIndex(-1);
}

} // namespace telvo::library
