/*
 * Describes the section screen and its four fields: class, name, code and next section. The
 * session supplies two things: the institution kind, which picks the school or college wording and
 * the code list when the screen is built, and the current firm, which firmBinds reads for the
 * queries. The constructor passes the finished definition to MasterScreen and then calls load().
 */
#include "masters/frmSemester.h"

#include "platform/core/EditionCaptions.h"
#include "platform/core/Session.h"

namespace telvo::masters {

namespace {

// The definition is given this function itself, not its result, so the firm is the one current
// when the function is called. The key has to match the :firm placeholder in both queries.
QVariantMap firmBinds() {
    return {{QStringLiteral(":firm"), session().currentFirmId}};
}

// A section shown as the firm's initials, its class and its name (C_S).
const char* kSectionQuery =
    "SELECT SEMESTER_MASTER.SEMESTER_ID, COALESCE(UNIVERSITY_MASTER.UNIVERSITY_INI, '') || ' - ' || "
    "COALESCE(COURSE_MASTER.COURSE_NAME, '') || ' - ' || COALESCE(SEMESTER_MASTER.SEMESTER_NAME, '') AS C_S "
    "FROM SEMESTER_MASTER INNER JOIN COURSE_MASTER ON SEMESTER_MASTER.COURSE_ID = COURSE_MASTER.COURSE_ID "
    "INNER JOIN UNIVERSITY_MASTER ON COURSE_MASTER.UNIVERSITY_ID = UNIVERSITY_MASTER.UNIVERSITY_ID "
    "WHERE UNIVERSITY_MASTER.UNIVERSITY_ID = :firm "
    "ORDER BY UNIVERSITY_MASTER.UNIVERSITY_INI NULLS FIRST, COURSE_MASTER.COURSE_NAME NULLS FIRST, "
    "SEMESTER_MASTER.SEMESTER_NAME NULLS FIRST, SEMESTER_MASTER.SEMESTER_ID";

// A class shown as the firm's initials and its name (UNI_COURSE).
const char* kClassQuery =
    "SELECT COURSE_MASTER.COURSE_ID, COALESCE(UNIVERSITY_MASTER.UNIVERSITY_INI, '') || ' - ' || "
    "COALESCE(COURSE_MASTER.COURSE_NAME, '') AS UNI_COURSE "
    "FROM COURSE_MASTER INNER JOIN UNIVERSITY_MASTER "
    "ON COURSE_MASTER.UNIVERSITY_ID = UNIVERSITY_MASTER.UNIVERSITY_ID "
    "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm "
    "ORDER BY UNIVERSITY_MASTER.UNIVERSITY_INI NULLS FIRST, COURSE_MASTER.COURSE_NAME NULLS FIRST, "
    "COURSE_MASTER.COURSE_ID";

// Works on a copy, so the result has to be assigned back, as the callers do. It sets the wording
// and icon only; the rule that goes with the message is set on the field itself.
ui::MasterField blankCheck(ui::MasterField f, const char* message) {
    f.message = QLatin1String(message);
    f.title = QStringLiteral("Error Prompt");
    f.icon = MessageService::Icon::Warning;
    return f;
}

ui::MasterDefinition semesterDefinition() {
    const bool school = session().institutionKind == QLatin1String("SCHOOL");
    ui::MasterDefinition d;
    d.windowName = QStringLiteral("frmSemester");
    d.caption = school ? QStringLiteral("Section Master...") : QStringLiteral("Semester Master...");
    d.table = QStringLiteral("SEMESTER_MASTER");
    d.keyColumn = QStringLiteral("SEMESTER_ID");
    d.listName = QStringLiteral("cboSemester");
    // NULL parts count as empty text, because joining text with NULL would give NULL: a section
    // without a name in class X of firm AB shows as "AB - X - ". The inner joins leave out a
    // section whose class is not found.
    d.listSql = QLatin1String(kSectionQuery);
    d.listBinds = firmBinds;
    d.listText = QStringLiteral("C_S");
    d.listKey = QStringLiteral("SEMESTER_ID");
    // The query already sorts by initials, class, name and key.
    d.listSorted = false;
    d.module = QStringLiteral("SECTION/SEM MASTER");
    d.deleteQuestion = school ? QStringLiteral("Are you sure to Delete this Section")
                              : QStringLiteral("Are you sure to Delete this Semester");
    d.saveFailure.text = ui::FailureReport::Text::NumberAndDescription;
    d.firstField = QStringLiteral("cboCourse");

    ui::MasterField course;
    course.kind = ui::MasterField::Kind::List;
    course.name = QStringLiteral("cboCourse");
    course.label = ui::classCaption();
    course.column = QStringLiteral("COURSE_ID");
    course.store = ui::Store::Key;
    course.sql = QLatin1String(kClassQuery);
    course.binds = firmBinds;
    // Must name a column of kClassQuery, as must keyColumn; renaming the alias there means
    // changing it here.
    course.textColumn = QStringLiteral("UNI_COURSE");
    course.keyColumn = QStringLiteral("COURSE_ID");
    course.rule = ui::Rule::Chosen;
    course = blankCheck(course, "Can't be Blank...");

    ui::MasterField name;
    name.name = QStringLiteral("txtSemesterName");
    name.label = school ? QStringLiteral("Sec :") : QStringLiteral("Sem Name :");
    name.column = QStringLiteral("SEMESTER_NAME");
    name.store = ui::Store::UpperTrim;
    name.leave = ui::Leave::ProperCase;
    name.maxLength = 100;
    name.rule = ui::Rule::NotEmpty;
    name = blankCheck(name, "Can't be Blank");

    ui::MasterField code;
    code.kind = ui::MasterField::Kind::List;
    code.name = QStringLiteral("txtSemYear");
    code.label = QStringLiteral("Code :");
    code.column = QStringLiteral("SEMESTER_CODE");
    code.store = ui::Store::ListTextUpper;
    code.items = frmSemester::codes(school);
    code.rule = ui::Rule::NotEmpty;
    code = blankCheck(code, "Can't be Blank");

    // The next section may stay unchosen (1 is stored). The list follows the
    // sections saved and deleted here, so a deleted section cannot be named.
    ui::MasterField next;
    next.kind = ui::MasterField::Kind::List;
    next.name = QStringLiteral("cboNextSem");
    next.label = QStringLiteral("Next Class :");
    next.column = QStringLiteral("NEXT_SEMESTER_ID");
    next.store = ui::Store::Key;
    next.noChoiceKey = 1;
    next.textAlsoInto = QStringLiteral("NEXT_SEMESTER_NAME");
    // The screen's own list query, so the choices are the current firm's sections under all its
    // classes, not just the chosen class.
    next.sql = QLatin1String(kSectionQuery);
    next.binds = firmBinds;
    next.textColumn = QStringLiteral("C_S");
    next.keyColumn = QStringLiteral("SEMESTER_ID");
    next.refillAfterChange = true;

    d.fields << course << name << code << next;
    return d;
}

} // namespace

// Static because semesterDefinition needs the codes before the frmSemester object exists.
QStringList frmSemester::codes(bool school) {
    if (school) {
        QStringList out;
        // Counts through consecutive letters, both ends included: eleven entries, "Section A" to
        // "Section K".
        for (char c = 'A'; c <= 'K'; ++c)
            out << QStringLiteral("Section %1").arg(QLatin1Char(c));
        return out;
    }
    return {QStringLiteral("1st Year"), QStringLiteral("2nd Year"), QStringLiteral("3rd Year"),
            QStringLiteral("4th Year"), QStringLiteral("5th Year")};
}

// The definition is built anew for each screen, so a changed session shows in the next one opened.
frmSemester::frmSemester(QWidget* parent) : MasterScreen(semesterDefinition(), parent) {
    load();
}

} // namespace telvo::masters
