#include "hr/HrMasters.h"

#include "platform/db/SqlQuery.h"

#include <QLineEdit>

namespace telvo::hr {

namespace {

ui::MasterField nameField(const char* name, const char* label, const char* column, const char* message) {
    ui::MasterField f;
    f.name = QLatin1String(name);
    f.label = QLatin1String(label);
    f.column = QLatin1String(column);
    f.store = ui::Store::UpperTrim;
    f.leave = ui::Leave::UpperTrim;
    f.maxLength = 100;
    f.rule = ui::Rule::NotEmpty;
    f.message = QLatin1String(message);
    f.title = QStringLiteral("SYS Error 1005");
    f.icon = MessageService::Icon::Warning;
    return f;
}

ui::MasterField percentField(const char* name, const char* label, const char* column) {
    ui::MasterField f;
    f.name = QLatin1String(name);
    f.label = QLatin1String(label);
    f.column = QLatin1String(column);
    f.store = ui::Store::Hundredths; // 12.5 % is kept as 1250
    f.leave = ui::Leave::NumberText;
    f.numericKeys = true;
    f.maxLength = 12;
    return f;
}

// What the three screens share: the "Actions..." toolbar, rights asked on
// save (add, and edit too while editing) and on delete, a failed save shown
// by its description titled "Error Prompt", a refused delete "Shared
// Information Must not be Deleted" titled "SYS Error 1003".
ui::MasterDefinition staffMaster() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.logErrors = false;
    d.saveFailure = ui::FailureReport{ui::FailureReport::Text::Description, QString(),
                                      QStringLiteral("Error Prompt"), false, MessageService::Icon::Critical};
    d.existingCaption = QStringLiteral("Existing...");
    d.entryFrame = QStringLiteral("fraentry");
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteIcon = MessageService::Icon::Question;
    return d;
}

} // namespace

ui::MasterDefinition designationDefinition() {
    ui::MasterDefinition d = staffMaster();
    d.windowName = QStringLiteral("frmDesignationMaster");
    d.caption = QStringLiteral("Designation Master...");
    d.table = QStringLiteral("DESIGNATION_MASTER");
    d.keyColumn = QStringLiteral("DESIG_ID");
    d.existingCaption = QStringLiteral("Designations...");
    d.listName = QStringLiteral("cboTYPEName");
    d.listSql = QStringLiteral("SELECT DESIG_ID, DESIG_NAME FROM DESIGNATION_MASTER ORDER BY DESIG_NAME");
    d.listText = QStringLiteral("DESIG_NAME");
    d.listKey = QStringLiteral("DESIG_ID");
    d.listSorted = true;
    d.module = QStringLiteral("DESIGNATION MASTER");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this TYPE");
    d.fields << nameField("txtTYPEName", "Designation :", "DESIG_NAME", "Please Enter DESIG_NAME");
    return d;
}

ui::MasterDefinition departmentDefinition() {
    ui::MasterDefinition d = staffMaster();
    d.windowName = QStringLiteral("frmEmpGroupMaster");
    d.caption = QStringLiteral("Department/Groups...");
    d.table = QStringLiteral("EMPLOYEE_GROUP_MASTER");
    d.keyColumn = QStringLiteral("EMP_GROUP_ID");
    d.entryCaption = QStringLiteral("Groups...");
    d.listName = QStringLiteral("cboGroup");
    d.listSql = QStringLiteral("SELECT EMP_GROUP_ID, EMP_GROUP_NAME FROM EMPLOYEE_GROUP_MASTER");
    d.listText = QStringLiteral("EMP_GROUP_NAME");
    d.listKey = QStringLiteral("EMP_GROUP_ID");
    d.listSorted = true;
    d.module = QStringLiteral("EMPLOYEE GROUP MASTER");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Department");
    ui::MasterField name =
        nameField("txtGroupName", "Name :", "EMP_GROUP_NAME", "Please Enter Department/Group Name");
    name.textAlsoInto = QStringLiteral("EMP_GROUP"); // the muster's lists read this copy
    d.fields << name;
    return d;
}

ui::MasterDefinition recruitmentDefinition() {
    ui::MasterDefinition d = staffMaster();
    d.windowName = QStringLiteral("frmRecruitementMaster");
    d.caption = QStringLiteral("Recruitment Types...");
    d.table = QStringLiteral("RECRUITMENT_MASTER");
    d.keyColumn = QStringLiteral("RECR_ID");
    d.listName = QStringLiteral("cboHeads");
    d.listSql = QStringLiteral("SELECT RECR_ID, RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER ORDER BY "
                               "RECRUITEMENT_TYPE");
    d.listSqlAfterChange =
        QStringLiteral("SELECT RECR_ID, RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER ORDER BY RECR_ID");
    d.listText = QStringLiteral("RECRUITEMENT_TYPE");
    d.listKey = QStringLiteral("RECR_ID");
    d.listSorted = false;
    d.listFocusColour = true;
    d.listEnterStepsDown = true;
    d.module = QStringLiteral("RECRUITEMENT TYPE MASTER");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Record");
    // Failed deletes (a type in use above all) are written to catcherr.txt.
    d.logErrors = true;
    d.firstField = QStringLiteral("txtAccountName");

    ui::MasterField code;
    code.name = QStringLiteral("txtAccountCode");
    code.label = QStringLiteral("Recruitment Code :");
    code.store = ui::Store::AsTyped; // shown only, never written (no column)
    code.readOnly = true;            // shows the key; typing goes to the name
    d.fields << code;
    d.fields << nameField("txtAccountName", "Recruitment Name :", "RECRUITEMENT_TYPE",
                          "Please Enter Recruitment Type");
    d.fields << percentField("txtHraPer", "HRA % :", "HRA_PER");
    d.fields << percentField("txtConvPer", "Conv % :", "CONV_PER");
    return d;
}

frmDesignationMaster::frmDesignationMaster(QWidget* parent) : MasterScreen(designationDefinition(), parent) {
    load();
}

frmEmpGroupMaster::frmEmpGroupMaster(QWidget* parent) : MasterScreen(departmentDefinition(), parent) {
    load();
}

frmRecruitementMaster::frmRecruitementMaster(QWidget* parent)
    : MasterScreen(recruitmentDefinition(), parent) {
    load();
}

bool frmRecruitementMaster::checkBeforeSave() {
    if (state() == State::Editing && !chosenKey()) {
        messages().show(QStringLiteral("No work saved due to Improper selection..."), QString(),
                        MessageService::Icon::None);
        return false;
    }
    return true;
}

void frmRecruitementMaster::afterShow(db::SqlQuery& row) {
    if (QLineEdit* code = textField(QStringLiteral("txtAccountCode")))
        code->setText(row.text(QStringLiteral("RECR_ID")));
}

} // namespace telvo::hr
