#include "hr/HrMasters.h"

#include "platform/ui/MasterTable.h"

namespace telvo::hr {

namespace {

using namespace ui::table;

const ui::FieldRow kDesignationFields[] = {
    {K::Text, "txtTYPEName", "Designation :", "DESIG_NAME", S::UpperTrim, L::UpperTrim, 100, 0, R::NotEmpty,
     "Please Enter DESIG_NAME"},
};
const ui::FieldRow kDepartmentFields[] = {
    {K::Text, "txtGroupName", "Name :", "EMP_GROUP_NAME", S::UpperTrim, L::UpperTrim, 100, 0, R::NotEmpty,
     "Please Enter Department/Group Name"},
};
// The percentages are kept in hundredths (12.5 % as 1250); the code shows the key.
// A percentage takes ":" as well as the digits, and reads the number before it
// ("1:5" is 1).
constexpr unsigned kPercent = FieldFlag::NumericKeys | FieldFlag::ColonKey | FieldFlag::Percentage;
const ui::FieldRow kRecruitmentFields[] = {
    {K::Text, "txtAccountCode", "Recruitment Code :", "", S::AsTyped, L::None, 0, FieldFlag::ShowsKey},
    {K::Text, "txtAccountName", "Recruitment Name :", "RECRUITEMENT_TYPE", S::UpperTrim, L::UpperTrim, 100, 0,
     R::NotEmpty, "Please Enter Recruitment Type"},
    {K::Text, "txtHraPer", "HRA % :", "HRA_PER", S::Hundredths, L::NumberText, 0, kPercent},
    {K::Text, "txtConvPer", "Conv % :", "CONV_PER", S::Hundredths, L::NumberText, 0, kPercent},
};

// window, caption, table, key, list, its text and order, rights module, delete
// question, fields, list flags, frames, first field, message of an edit with
// nothing chosen.
const ui::MasterRow kHrMasters[] = {
    {"frmDesignationMaster", "Designation Master...", "DESIGNATION_MASTER", "DESIG_ID", "cboTYPEName",
     "DESIG_NAME", "DESIG_NAME", "DESIGNATION MASTER", "Are you sure to Delete this TYPE", kDesignationFields,
     0, "", "", "", "Designations..."},
    {"frmEmpGroupMaster", "Department/Groups...", "EMPLOYEE_GROUP_MASTER", "EMP_GROUP_ID", "cboGroup",
     "EMP_GROUP_NAME", "", "EMPLOYEE GROUP MASTER", "Are you sure to Delete this Department",
     kDepartmentFields, 0, "", "Groups..."},
    {"frmRecruitementMaster", "Recruitment Types...", "RECRUITMENT_MASTER", "RECR_ID", "cboHeads",
     "RECRUITEMENT_TYPE", "RECRUITEMENT_TYPE", "RECRUITEMENT TYPE MASTER",
     "Are you sure to Delete this Record", kRecruitmentFields,
     ListFlag::QueryOrder | ListFlag::FocusColour | ListFlag::EnterStepsDown, "", "", "", "",
     "txtAccountName", "No work saved due to Improper selection..."},
};

// What the three screens share: the "Actions..." toolbar, rights asked on
// save (add, and edit too while editing) and on delete, a failed save shown
// by its description titled "Error Prompt", a refused delete "Shared
// Information Must not be Deleted" titled "SYS Error 1003".
ui::MasterDefinition staffMaster(const char* window) {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.logErrors = false;
    d.saveFailure = ui::FailureReport{ui::FailureReport::Text::Description, QString(),
                                      QStringLiteral("Error Prompt"), false, MessageService::Icon::Critical};
    d.existingCaption = QStringLiteral("Existing...");
    d.entryFrame = QStringLiteral("fraentry");
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteIcon = MessageService::Icon::Question;
    return ui::definitionOf(kHrMasters, window, d);
}

} // namespace

ui::MasterDefinition designationDefinition() {
    return staffMaster("frmDesignationMaster");
}

ui::MasterDefinition departmentDefinition() {
    ui::MasterDefinition d = staffMaster("frmEmpGroupMaster");
    d.fields[0].textAlsoInto = QStringLiteral("EMP_GROUP"); // the muster's lists read this copy
    return d;
}

ui::MasterDefinition recruitmentDefinition() {
    ui::MasterDefinition d = staffMaster("frmRecruitementMaster");
    d.listSqlAfterChange =
        QStringLiteral("SELECT RECR_ID, RECRUITEMENT_TYPE FROM RECRUITMENT_MASTER ORDER BY RECR_ID");
    // Failed deletes (a type in use above all) are written to catcherr.txt.
    d.logErrors = true;
    return d;
}

frmDesignationMaster::frmDesignationMaster(QWidget* parent)
    : MasterScreen(designationDefinition(), parent, Loaded{}) {}

frmEmpGroupMaster::frmEmpGroupMaster(QWidget* parent)
    : MasterScreen(departmentDefinition(), parent, Loaded{}) {}

frmRecruitementMaster::frmRecruitementMaster(QWidget* parent)
    : MasterScreen(recruitmentDefinition(), parent, Loaded{}) {}

} // namespace telvo::hr
