/*
 * Builds six master screens from one pattern: a constant of strings describes the screen,
 * singleNameDefinition turns it into a MasterDefinition, and the constructor hands that to
 * MasterScreen and calls load(). The constructors differ only in the constant they use, so a
 * change to the shared function reaches all six screens, while a change of caption, table or
 * message belongs in one constant.
 */
#include "masters/SingleNameMasters.h"

namespace telvo::masters {

namespace {

// Twelve strings filled by position. As they all have the same type, two swapped values still
// compile and only show up on the screen or in the SQL, so keep new constants in member order.
struct SingleName {
    const char* window;
    const char* caption;
    const char* table;
    const char* keyColumn;
    const char* nameColumn;
    const char* textBox;
    const char* list;
    const char* label;
    const char* module; // "" asks no rights
    const char* emptyMessage;
    const char* emptyTitle;
    const char* deleteQuestion;
};

ui::MasterDefinition singleNameDefinition(const SingleName& s) {
    ui::MasterDefinition d;
    d.windowName = QLatin1String(s.window);
    d.caption = QLatin1String(s.caption);
    d.table = QLatin1String(s.table);
    d.keyColumn = QLatin1String(s.keyColumn);
    d.listName = QLatin1String(s.list);
    // Table and column names cannot be bound as SQL parameters, so they are put into the text;
    // they come from the constants below, not from typing. For kState this gives SELECT STATE_ID,
    // STATE_NAME FROM STATE_MASTER. d.keyColumn and d.table must be set before this line.
    d.listSql =
        QStringLiteral("SELECT %1, %2 FROM %3").arg(d.keyColumn, QLatin1String(s.nameColumn), d.table);
    d.listText = QLatin1String(s.nameColumn);
    d.listKey = d.keyColumn;
    // The SELECT has no ORDER BY, so the order is asked for here.
    d.listSorted = true;
    d.module = QLatin1String(s.module);
    // Depends on d.module set just above. Religion, with its empty module, gets None; the other
    // five get AddAndEditIfEditing.
    d.saveRights = d.module.isEmpty() ? ui::SaveRights::None : ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = QLatin1String(s.deleteQuestion);

    ui::MasterField name;
    name.name = QLatin1String(s.textBox);
    name.label = QLatin1String(s.label);
    name.column = QLatin1String(s.nameColumn);
    // The box and the table use different forms: proper case on leaving the box, trimmed upper
    // case in the column.
    name.store = ui::Store::UpperTrim;
    name.leave = ui::Leave::ProperCase;
    name.maxLength = 100;
    name.rule = ui::Rule::NotEmpty;
    name.message = QLatin1String(s.emptyMessage);
    name.title = QLatin1String(s.emptyTitle);
    name.icon = MessageService::Icon::Warning;
    d.fields << name;
    return d;
}

const SingleName kCast{"frmCastMaster",   "Category Master...",
                       "CAST_MASTER",     "CAST_ID",
                       "CAST_NAME",       "txtCastName",
                       "cboCast",         "Name :",
                       "CAST MASTER",     "Please Enter Student Category",
                       "Category Master", "Are you sure to Delete this Category"};
const SingleName kLanguage{"frmLanguageMaster", "Language Master...",
                           "LANGUAGE_MASTER",   "LANGUAGE_ID",
                           "LANGUAGE_NAME",     "txtLanguageName",
                           "cboLanguage",       "Language :",
                           "LANGUAGE MASTER",   "Please Enter Language Name",
                           "Language Master",   "Are you sure to Delete this Language"};
const SingleName kNationality{"frmNationalityMaster", "Nationality Master...",
                              "NATIONALITY_MASTER",   "NATIONALITY_ID",
                              "NATIONALITY_NAME",     "txtNationalityName",
                              "cboNationality",       "Nationality :",
                              "COUNTRY MASTER",       "Please Enter Nationality Name",
                              "Nationality Master",   "Are you sure to Delete this Entry"};
const SingleName kReligion{
    "frmReligionMaster",     "Religion Master...", "RELIGION_MASTER",
    "RELIGION_ID",           "RELIGION_NAME",      "txtReligionName",
    "cboReligion",           "Religion :",         "",
    "Please Enter Religion", "Religion Master",    "Are you sure to Delete this Religion"};
const SingleName kState{"frmStateMaster",     "State Master...", "STATE_MASTER",
                        "STATE_ID",           "STATE_NAME",      "txtStateName",
                        "cboState",           "State Name :",    "STATE MASTER",
                        "Please Enter State", "State Master",    "Are you sure to Delete this State"};
// Table and columns are spelt in mixed case, unlike the other five; referencesTo still knows the
// table because it upper-cases the name.
const SingleName kCourseCategory{"frmCourseCategoryMaster", "Class/Course Category Master...",
                                 "Course_Category_Master",  "Course_Category_ID",
                                 "Course_Category_Name",    "txtCourse_CategoryName",
                                 "cboCourse_Category",      "Category :",
                                 "CATEGORY MASTER",         "Please Enter Course Category Name",
                                 "Course_Category Master",  "Are you sure to Delete this Course_Category"};

} // namespace

frmCastMaster::frmCastMaster(QWidget* parent) : MasterScreen(singleNameDefinition(kCast), parent) {
    // Called in the body, once the MasterScreen part is complete: virtual calls made from here
    // reach this class's own overrides, which they would not from the base constructor.
    load();
}
frmLanguageMaster::frmLanguageMaster(QWidget* parent)
    : MasterScreen(singleNameDefinition(kLanguage), parent) {
    load();
}
frmNationalityMaster::frmNationalityMaster(QWidget* parent)
    : MasterScreen(singleNameDefinition(kNationality), parent) {
    load();
}
frmReligionMaster::frmReligionMaster(QWidget* parent)
    : MasterScreen(singleNameDefinition(kReligion), parent) {
    load();
}
frmStateMaster::frmStateMaster(QWidget* parent) : MasterScreen(singleNameDefinition(kState), parent) {
    load();
}
frmCourseCategoryMaster::frmCourseCategoryMaster(QWidget* parent)
    : MasterScreen(singleNameDefinition(kCourseCategory), parent) {
    load();
}

} // namespace telvo::masters
