/*
 * Describes the paper table to MasterScreen, with wording and list texts that depend on whether
 * the institution is a school. The section list depends on the class list: after the first load,
 * each newly chosen class refills it with that class's sections and empties the choice. Without
 * any session on record the screen asks for one and leaves its class, section and paper lists
 * empty. The code field is tidied on leaving it and again before a save.
 */
#include "exams/frmPaperMaster.h"

#include "exams/CodeField.h"

#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"

#include <QComboBox>

namespace telvo::exams {

namespace {

// Handed to the definition as a function, not as a value, so the current firm is read when a list
// asks for its binds and not when the definition is built.
QVariantMap firmBinds() {
    return {{QStringLiteral(":firm"), session().currentFirmId}};
}

// The match is exact; any other kind of institution gets the Course and Semester wording.
bool isSchool() {
    return session().institutionKind == QLatin1String("SCHOOL");
}

// The paper code as a text of 8 characters (a whole number without its
// fraction), filled with blanks.
const char* const kCodeText =
    "SUBSTR(COALESCE(CASE WHEN PAPER_MASTER.PAPER_CODE_NUM = CAST(PAPER_MASTER.PAPER_CODE_NUM AS INTEGER) "
    "THEN CAST(CAST(PAPER_MASTER.PAPER_CODE_NUM AS INTEGER) AS TEXT) ELSE CAST(PAPER_MASTER.PAPER_CODE_NUM "
    "AS TEXT) "
    "END, '') || '        ', 1, 8)";

// Builds the text of the paper list. Each part goes through COALESCE because one NULL operand
// would turn the whole joined text into NULL.
QString paperListSql() {
    const QString shown = isSchool()
                              ? QStringLiteral("COALESCE(COURSE_MASTER.COURSE_NAME, '') || ' - ' || "
                                               "COALESCE(PAPER_MASTER.PAPER_NAME, '') || ' / ' || ")
                              : QStringLiteral("COALESCE(COURSE_MASTER.COURSE_NAME, '') || ' (' || "
                                               "COALESCE(SEMESTER_MASTER.SEMESTER_NAME, '') || ') - ' || "
                                               "COALESCE(PAPER_MASTER.PAPER_NAME, '') || ' / ' || ");
    // A school sees "Five - Maths / 101", others "BCA (First) - Maths / 101", with 101 filled up
    // by five blanks to 8 characters. The sort uses the numeric code, so 9 comes before 10, which
    // a sort by text would reverse. The joins leave out a paper whose section does not belong to
    // its class.
    return QStringLiteral("SELECT PAPER_MASTER.PAPER_ID, ") + shown + QLatin1String(kCodeText) +
           QStringLiteral(
               " AS Code_name FROM PAPER_MASTER "
               "INNER JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = PAPER_MASTER.COURSE_ID "
               "INNER JOIN SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = PAPER_MASTER.SEMESTER_ID "
               "AND SEMESTER_MASTER.COURSE_ID = PAPER_MASTER.COURSE_ID "
               "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm "
               "ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, PAPER_MASTER.PAPER_CODE_NUM NULLS FIRST, "
               "PAPER_MASTER.PAPER_ID");
}

// Common start of the list fields: a plain list that must have a choice. Callers add the source of
// the entries, and may change the kind afterwards without losing the rule.
ui::MasterField listField(const char* name, const char* label, const char* column, ui::Store store) {
    ui::MasterField f;
    f.kind = ui::MasterField::Kind::List;
    f.name = QLatin1String(name);
    f.label = QLatin1String(label);
    f.column = QLatin1String(column);
    f.store = store;
    return checked(f, ui::Rule::Chosen, "Can't be Blank...");
}

// The kind of institution is asked once here, so the captions and the list text stay as they are
// for as long as the screen is open.
ui::MasterDefinition paperDefinition() {
    const bool school = isSchool();
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmPaperMaster");
    d.caption = QStringLiteral("Papers/Subject Master...");
    d.table = QStringLiteral("PAPER_MASTER");
    d.keyColumn = QStringLiteral("PAPER_ID");
    d.listName = QStringLiteral("cboPapers");
    d.listSql = paperListSql();
    d.listBinds = firmBinds;
    d.listText = QStringLiteral("Code_name");
    d.listKey = QStringLiteral("PAPER_ID");
    d.listSorted = false;
    d.listFirst = true;
    d.listFocusColour = true;
    d.existingCaption = QStringLiteral("Paper / Subject...");
    d.module = QStringLiteral("PAPER MASTER");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Paper/Subject");
    d.deleteIcon = MessageService::Icon::Question;
    d.firstField = QStringLiteral("cboCourse");
    // A paper that marks or exam results refer to stays.

    ui::MasterField course =
        listField("cboCourse", school ? "Class :" : "Course :", "COURSE_ID", ui::Store::Key);
    course.kind = ui::MasterField::Kind::EditableList;
    course.labelName = QStringLiteral("lblCourse");
    course.leave = ui::Leave::Trim;
    // Only classes of the current firm are offered, each with the firm's initials in front of its
    // name.
    course.sql = QStringLiteral(
        "SELECT COURSE_MASTER.COURSE_ID, COALESCE(UNIVERSITY_MASTER.UNIVERSITY_INI, '') || ' - ' || "
        "COALESCE(COURSE_MASTER.COURSE_NAME, '') AS UNI_COURSE FROM COURSE_MASTER INNER JOIN "
        "UNIVERSITY_MASTER "
        "ON COURSE_MASTER.UNIVERSITY_ID = UNIVERSITY_MASTER.UNIVERSITY_ID WHERE "
        "UNIVERSITY_MASTER.UNIVERSITY_ID = "
        ":firm ORDER BY UNIVERSITY_MASTER.UNIVERSITY_INI NULLS FIRST, COURSE_MASTER.COURSE_NAME NULLS FIRST, "
        "COURSE_MASTER.COURSE_ID");
    course.binds = firmBinds;
    course.textColumn = QStringLiteral("UNI_COURSE");
    course.keyColumn = QStringLiteral("COURSE_ID");

    ui::MasterField section =
        listField("cboSemester", school ? "Sec :" : "Semester :", "SEMESTER_ID", ui::Store::Key);
    section.kind = ui::MasterField::Kind::EditableList;
    section.labelName = QStringLiteral("lblSem");
    // This first fill has no class filter. Once a class is chosen, fillSections() puts that
    // class's own sections in its place.
    section.sql = QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME FROM SEMESTER_MASTER ORDER BY "
                                 "SEMESTER_NAME NULLS FIRST, SEMESTER_ID");
    section.textColumn = QStringLiteral("SEMESTER_NAME");
    section.keyColumn = QStringLiteral("SEMESTER_ID");

    const ui::MasterField name = nameField("Paper Name :", "PAPER_NAME", "Please Enter Paper/Subject Name");
    const ui::MasterField code =
        codeField("Paper Code :", "PAPER_CODE_NUM", "Please Enter Paper/Subject Code");

    ui::MasterField series;
    series.name = QStringLiteral("txtSeries");
    series.label = QStringLiteral("Series :");
    series.column = QStringLiteral("PAPER_SERIES1");
    series.store = ui::Store::Trim;
    series.leave = ui::Leave::Trim;
    series.maxLength = 100;
    series = checked(series, ui::Rule::NotEmpty, "Please Enter Paper/Subject Series");

    // "Yes" keeps 1, "No" keeps 0.
    ui::MasterField optional = listField("cboOptional", "Optional :", "QUALIFYING", ui::Store::Key);
    // ORDER BY 2 sorts by the second column, OPT_KEY, so "Yes" (1) stands before "No" (0). In this
    // table QUALIFYING holds the optional flag, while in EXAM_MASTER the column of that name holds
    // the minimum marks.
    optional.sql =
        QStringLiteral("SELECT 'Yes' AS OPT, 1 AS OPT_KEY UNION ALL SELECT 'No' AS OPT, 0 AS OPT_KEY "
                       "ORDER BY 2 DESC NULLS LAST");
    optional.textColumn = QStringLiteral("OPT");
    optional.keyColumn = QStringLiteral("OPT_KEY");

    ui::MasterField sessionList = listField("cboSession", "Session :", "PAPER_SESSION", ui::Store::ListText);
    // The highest SESSION_ID comes first.
    sessionList.sql =
        QStringLiteral("SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY SESSION_ID DESC");
    sessionList.textColumn = QStringLiteral("SESSION_NAME");
    sessionList.keyColumn = QStringLiteral("SESSION_ID");

    // Control and column names do not tell the meaning here: cboElective and PAPER_SERIES3 carry
    // the practical choice. The entries are two fixed texts without keys, so the text itself is
    // what is stored.
    ui::MasterField practical = listField("cboElective", "Practical :", "PAPER_SERIES3", ui::Store::ListText);
    practical.items = QStringList{QStringLiteral("Yes"), QStringLiteral("No")};

    // MAX_CLASSES and MIN_CLASSES hold the marks of the practical part (P), next to MAX_MARKS and
    // MIN_MARKS for the main part (M).
    d.fields << course << section << name << code << series << optional << sessionList << practical
             << numberField("txtMaxMarks", "Max Marks(M) :", "MAX_MARKS", ui::Store::Hundredths)
             << numberField("txtMinMarks", "Min Marks(M) :", "MIN_MARKS", ui::Store::Hundredths)
             << numberField("txtMaxClasses", "Max Marks(P) :", "MAX_CLASSES", ui::Store::Hundredths)
             << numberField("txtMinClasses", "Min Marks(P) :", "MIN_CLASSES", ui::Store::Hundredths);
    return d;
}

} // namespace

frmPaperMaster::frmPaperMaster(QWidget* parent) : MasterScreen(paperDefinition(), parent) {
    // Loading comes before the class list is connected below, so index changes during this first
    // load do not run fillSections().
    load();
    tidyCodeOnLeave(textField(QStringLiteral("txtPaperCode")));
    // Choosing a class offers its own sections only.
    connect(comboField(QStringLiteral("cboCourse")), &QComboBox::currentIndexChanged, this,
            [this](int index) {
                // An index of -1 means that no class is chosen; there is no key to look sections
                // up by, and the section list stays as it is.
                if (index >= 0)
                    fillSections();
            });
    bool haveSessions = false;
    try {
        haveSessions =
            db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM SESSION_MASTER")).toLongLong() > 0;
    } catch (const db::DbError&) {
        haveSessions = true; // a failing read is reported by the list that needs it
    }
    if (!haveSessions) {
        // Opening stops at the empty session list: the lists read after it
        // (classes, sections, papers) stay empty.
        messages().show(QStringLiteral("Please update Session Master"), QString(),
                        MessageService::Icon::None);
        for (const char* list : {"cboCourse", "cboSemester"}) {
            QComboBox* c = comboField(QLatin1String(list));
            // Keeps clear() from sending index changes to listeners. The blocker lives for one
            // turn of the loop, so each list sends its signals again afterwards.
            const QSignalBlocker block(c);
            c->clear();
        }
        existingList()->clear();
    }
}

bool frmPaperMaster::checkBeforeSave() {
    // Covers a save that starts while the code field still has the focus.
    tidyCode(textField(QStringLiteral("txtPaperCode")));
    return true;
}

// Reads the sections of the chosen class and leaves none of them chosen. Code that sets both
// fields must therefore set the class first and the section after it, or the section is lost.
void frmPaperMaster::fillSections() {
    QComboBox* course = comboField(QStringLiteral("cboCourse"));
    QComboBox* section = comboField(QStringLiteral("cboSemester"));
    ui::fillCombo(
        section,
        QStringLiteral("SELECT SEMESTER_ID, SEMESTER_NAME FROM SEMESTER_MASTER WHERE COURSE_ID = :course "
                       "ORDER BY SEMESTER_NAME NULLS FIRST, SEMESTER_ID"),
        {{QStringLiteral(":course"), ui::comboKey(course)}}, QStringLiteral("SEMESTER_NAME"),
        QStringLiteral("SEMESTER_ID"));
    // A section left over from the previous class must not stay. The list is editable, so its text
    // is emptied along with its index.
    section->setCurrentIndex(-1);
    section->setEditText(QString());
}

} // namespace telvo::exams
