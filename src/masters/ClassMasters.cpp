/*
 * Builds the course and batch masters field by field in code, because the course master's wording
 * and queries depend on the session. The institution kind picks class or course captions, and the
 * firm scope mode decides whether the lists are cut to one firm. Both definitions start from the
 * class family's settings, take field defaults from text(), and go to MasterScreen before load()
 * is called. Session values must be set before a course screen is created, since its captions and
 * SQL are fixed at that moment.
 */
#include "masters/ClassMasters.h"

#include "platform/core/Session.h"
#include "platform/ui/Combo.h"

#include <QComboBox>
#include <QLineEdit>

namespace telvo::masters {

namespace {

// The comparison is case-sensitive: "SCHOOL" gives the class wording, and any other value,
// "School" included, gives the course wording.
bool school() {
    return session().institutionKind == QLatin1String("SCHOOL");
}
// Mode 1 alone narrows the lists; every other value leaves them open to all firms.
bool oneFirm() {
    return session().firmScopeMode == 1;
}
// Assigned to the definition as a function, not as a result, so the firm id is read whenever it is
// called. It returns :firm under the same condition that puts :firm into the SQL. That SQL is
// fixed when the screen is created, so the scope mode must not change while the screen is open.
QVariantMap firmScopeBinds() {
    return oneFirm() ? QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}} : QVariantMap{};
}

// Fills in what the fields of both masters share and leaves kind and rule at their defaults. Lists
// start here as well, and the caller then sets their kind, query and rule.
ui::MasterField text(const char* name, const char* labelName, const QString& label, const char* column,
                     ui::Store store) {
    ui::MasterField f;
    f.name = QLatin1String(name);
    f.labelName = QLatin1String(labelName);
    f.label = label;
    f.column = QLatin1String(column);
    f.store = store;
    f.maxLength = 255;
    f.icon = MessageService::Icon::Critical;
    f.title = QStringLiteral("Error Prompt");
    return f;
}

ui::MasterDefinition courseDefinition() {
    const bool s = school();
    ui::MasterDefinition d = ui::classFamilyDefinition();
    d.windowName = QStringLiteral("frmCourseMaster");
    d.caption = s ? QStringLiteral("Class Master...") : QStringLiteral("Course Master...");
    d.table = QStringLiteral("COURSE_MASTER");
    d.keyColumn = QStringLiteral("COURSE_ID");
    d.listName = QStringLiteral("cboCourse");
    d.existingCaption = s ? QStringLiteral("Select Class...") : QStringLiteral("Select Course...");
    // COALESCE is needed because joining text to a null gives null in SQL: a course BCA whose
    // university has no initials shows as " - BCA" instead of an empty entry. The inner join
    // leaves out courses without a university row.
    d.listSql = QStringLiteral("SELECT COURSE_MASTER.COURSE_ID, UNIVERSITY_MASTER.UNIVERSITY_INI, "
                               "COALESCE(UNIVERSITY_MASTER.UNIVERSITY_INI, '') || ' - ' || "
                               "COALESCE(COURSE_MASTER.COURSE_NAME, '') AS UNI_COURSE "
                               "FROM COURSE_MASTER INNER JOIN UNIVERSITY_MASTER "
                               "ON COURSE_MASTER.UNIVERSITY_ID = UNIVERSITY_MASTER.UNIVERSITY_ID");
    // The filter has to be added before ORDER BY, and each added piece begins with a space to keep
    // the words apart.
    if (oneFirm())
        d.listSql += QStringLiteral(" WHERE UNIVERSITY_MASTER.UNIVERSITY_ID = :firm");
    d.listSql += QStringLiteral(" ORDER BY COURSE_MASTER.COURSE_ID");
    d.listBinds = firmScopeBinds;
    d.listText = QStringLiteral("UNI_COURSE");
    d.listKey = QStringLiteral("COURSE_ID");
    d.listSorted = true;
    d.module = QStringLiteral("CLASS/COURSE MASTER");
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = s ? QStringLiteral("Are you sure to Delete this Class")
                         : QStringLiteral("Are you sure to Delete this Course");
    d.firstField = QStringLiteral("cboUniversity");

    ui::MasterField board =
        text("cboUniversity", "lblUniversity", s ? QStringLiteral("Board :") : QStringLiteral("University :"),
             "UNIVERSITY_ID", ui::Store::Key);
    board.kind = ui::MasterField::Kind::EditableList;
    // Cut to the same firm as the course list above, so under mode 1 a course can be given only to
    // the current firm's university.
    board.sql = QStringLiteral("SELECT UNIVERSITY_ID, UNIVERSITY_NAME FROM UNIVERSITY_MASTER");
    if (oneFirm())
        board.sql += QStringLiteral(" WHERE UNIVERSITY_ID = :firm");
    board.sql += QStringLiteral(" ORDER BY UNIVERSITY_ID");
    board.binds = firmScopeBinds;
    board.textColumn = QStringLiteral("UNIVERSITY_NAME");
    board.keyColumn = QStringLiteral("UNIVERSITY_ID");
    board.rule = ui::Rule::InList;
    board.message = QStringLiteral("Please Select Board/University");

    // No rule is set, so the code may stay empty, and it is stored as typed while the name below
    // is trimmed and put in capitals.
    ui::MasterField code = text("txtCourseCode", "lblCourseCode",
                                s ? QStringLiteral("Class Code :") : QStringLiteral("Course Name (Num) :"),
                                "COURSE_CODE", ui::Store::AsTyped);
    ui::MasterField name = text("txtCourseName", "lblCourseName",
                                s ? QStringLiteral("Class Name :") : QStringLiteral("Course Name (Txt) :"),
                                "COURSE_NAME", ui::Store::UpperTrim);
    name.rule = ui::Rule::NotEmpty;
    name.message = QStringLiteral("Please Enter Class Name");

    // checkBeforeSave() finds this list by the name cboCategory, so the two must be renamed
    // together.
    ui::MasterField category =
        text("cboCategory", "Label5", QStringLiteral("Category :"), "COURSE_CATEGORY_ID", ui::Store::Key);
    category.kind = ui::MasterField::Kind::EditableList;
    category.sql =
        QStringLiteral("SELECT Course_Category_ID, Course_Category_Name FROM Course_Category_Master "
                       "ORDER BY Course_Category_Name NULLS FIRST, Course_Category_ID");
    category.textColumn = QStringLiteral("Course_Category_Name");
    category.keyColumn = QStringLiteral("Course_Category_ID");
    category.sorted = true;
    category.rule = ui::Rule::InList;
    category.message = QStringLiteral("Please Select Category");

    // The fee is kept in paise, the maximum discount in hundredths.
    ui::MasterField fee =
        text("txtFee", "lblFee", s ? QStringLiteral("Class Fee :") : QStringLiteral("Course Fee :"),
             "COURSE_FEE1", ui::Store::Hundredths);
    fee.keepOnClear = true;
    // Stored in hundredths of a percent: a maximum discount of 12.5 is kept as 1250.
    ui::MasterField discount = text("txtDiscount", "Label7", QStringLiteral("Max Discount :"),
                                    "COURSE_DISC_PER1", ui::Store::Hundredths);
    discount.keepOnClear = true;
    discount.holds = ui::MasterField::Holds::Percentage;

    // The fields are copied into the list here, so a later change to one of these local variables
    // would have no effect.
    d.fields << board << code << name << category << fee << discount;
    return d;
}

// Neither the institution kind nor the firm scope plays a part, so every batch is listed. The
// control names cboCourse, txtCourseCode, txtCourseName and txtFee are the course master's, but
// here they hold batch data; code that looks up a control by name must know which screen it is on.
ui::MasterDefinition batchDefinition() {
    ui::MasterDefinition d = ui::classFamilyDefinition();
    d.windowName = QStringLiteral("frmBatchMaster");
    d.caption = QStringLiteral("Batch Master...");
    d.table = QStringLiteral("BATCH_MASTER");
    d.keyColumn = QStringLiteral("BATCH_ID");
    d.listName = QStringLiteral("cboCourse");
    d.existingCaption = QStringLiteral("Select Batch...");
    d.listSql = QStringLiteral(
        "SELECT BATCH_ID, BATCH_NAME FROM BATCH_MASTER ORDER BY BATCH_NAME NULLS FIRST, BATCH_ID");
    d.listText = QStringLiteral("BATCH_NAME");
    d.listKey = QStringLiteral("BATCH_ID");
    d.listSorted = true;
    d.module = QStringLiteral("BATCH MASTER");
    d.saveRights = ui::SaveRights::OneByMode;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Batch");
    d.firstField = QStringLiteral("txtCourseCode");

    ui::MasterField code = text("txtCourseCode", "lblCourseCode", QStringLiteral("Batch Code :"),
                                "BATCH_CODE", ui::Store::AsTyped);
    ui::MasterField name = text("txtCourseName", "lblCourseName", QStringLiteral("Batch Name :"),
                                "BATCH_NAME", ui::Store::UpperTrim);
    name.rule = ui::Rule::NotEmpty;
    name.message = QStringLiteral("Please Enter Batch Name");
    // Despite the name txtFee this is free text, stored trimmed and not as hundredths.
    ui::MasterField timing =
        text("txtFee", "lblFee", QStringLiteral("Batch Timings :"), "BATCH_TIMING", ui::Store::Trim);
    timing.keepOnClear = true;
    d.fields << code << name << timing;
    return d;
}

} // namespace

// load() is called from this body because virtual calls made while the base was still being
// constructed would not reach this class's overrides.
frmCourseMaster::frmCourseMaster(QWidget* parent) : MasterScreen(courseDefinition(), parent) {
    load();
}

// Returns false after a message when the text matches no entry. The text is trimmed but case still
// counts: with an entry "Diploma", typing "Diploma " passes and "diploma" does not. A missing
// cboCategory control is refused in the same way.
bool frmCourseMaster::checkBeforeSave() {
    QComboBox* c = comboField(QStringLiteral("cboCategory"));
    // A typed text that equals an entry counts as choosing it.
    if (!c || c->findText(ui::comboText(c).trimmed(), Qt::MatchExactly) < 0) {
        messages().show(QStringLiteral("Please Select Category"), QString(), MessageService::Icon::None);
        return false;
    }
    return true;
}

// Same order as the course master: the definition goes to the base first, then load() works from
// it.
frmBatchMaster::frmBatchMaster(QWidget* parent) : MasterScreen(batchDefinition(), parent) {
    load();
}

} // namespace telvo::masters
