#include "tools/ToolsMasters.h"

#include "platform/ui/MasterTable.h"

namespace telvo::tools {

namespace {

using namespace ui::table;
constexpr const char* kHostelTypes = "SELECT HOSTEL_TYPE_ID, HOSTEL_TYPE_NAME FROM HOSTEL_TYPE_MASTER ORDER "
                                     "BY HOSTEL_TYPE_NAME NULLS FIRST, HOSTEL_TYPE_ID";
constexpr const char* kMediaTypes = "SELECT MEDIA_TYPE_ID, MEDIA_TYPE_NAME FROM MEDIA_TYPE_MASTER ORDER BY "
                                    "MEDIA_TYPE_NAME NULLS FIRST, MEDIA_TYPE_ID";
// A count takes any key and shows, once left, the number it reads as ("12
// rooms" shows 12, an empty box 0); a text without a number counts 0.
constexpr unsigned kCount = FieldFlag::NoNumberIsZero;

const ui::FieldRow kHostelTypeFields[] = {
    {K::Text, "txtTypeName", "Type Name :", "HOSTEL_TYPE_NAME", S::UpperTrim, L::UpperTrim, 100, 0,
     R::NotEmpty, "Please Enter Hostel Type Name"},
};
// An enrolment keeps the hostel's id: a hostel still named there stays.
const ui::FieldRow kHostelFields[] = {
    {K::EditableList, "cboHostelType", "Hostel Type :", "HOSTEL_TYPE_ID", S::Key, L::None, 0, 0, R::Chosen,
     "Please Enter Hostel Type", kSys1005, kWarning, kHostelTypes, "HOSTEL_TYPE_ID", "HOSTEL_TYPE_NAME"},
    {K::Text, "txtHostelName", "Hostel Name :", "HOSTEL_NAME", S::UpperTrim, L::UpperTrim, 100, 0,
     R::NotEmpty, "Please Enter Hostel Name"},
    {K::Text, "txtRooms", "Total Rooms :", "ROOM_NO", S::Real, L::NumberText, 12, kCount},
    {K::Text, "txtBed", "Total Beds :", "BED_CAPACITY", S::Real, L::NumberText, 12, kCount},
    {K::Text, "txtTable", "Total Tables :", "TABLE_NO", S::Real, L::NumberText, 12, kCount},
    {K::Text, "txtChair", "Total Chairs :", "CHAIR_NO", S::Real, L::NumberText, 12, kCount},
    {K::Text, "txtFan", "Total Fans :", "FAN_NO", S::Real, L::NumberText, 12, kCount},
    {K::Text, "txtTubelights", "Total Tubelights :", "TUBELIGHT_NO", S::Real, L::NumberText, 12, kCount},
    {K::Text, "txtAC", "Total A/C :", "AC_NO", S::Real, L::NumberText, 12, kCount},
};
const ui::FieldRow kMediaTypeFields[] = {
    {K::Text, "txtTypeName", "Media Type :", "MEDIA_TYPE_NAME", S::UpperTrim, L::UpperTrim, 100, 0,
     R::NotEmpty, "Please Enter Media Type Name"},
};
const ui::FieldRow kMediaManagerFields[] = {
    {K::EditableList, "cboMediaType", "Media Type :", "MEDIA_TYPE_ID", S::Key, L::None, 0, 0, R::Chosen,
     "Please Select Media Type", kSys1005, kWarning, kMediaTypes, "MEDIA_TYPE_ID", "MEDIA_TYPE_NAME"},
    {K::Text, "txtMediaCode", "Media Code :", "MEDIA_CODE", S::UpperTrim, L::UpperTrim, 50},
    {K::Text, "txtMediaName", "Media Name :", "MEDIA_NAME", S::UpperTrim, L::UpperTrim, 44, 0, R::NotEmpty,
     "Please Enter Media Name"},
    {K::Text, "txtContact1", "Contact Person 1 :", "CONTACT_PERSON1", S::UpperTrim, L::UpperTrim, 44, 0,
     R::NotEmpty, "Please Enter Contact Person Name"},
    {K::Text, "txtPhone1", "Phone 1 :", "PHONE1", S::Trim, L::Trim, 50},
    {K::Text, "txtMobile1", "Mobile 1 :", "MOBILE1", S::Trim, L::Trim, 50},
    {K::Text, "txtAddress1", "Address 1 :", "ADDRESS1", S::Trim, L::Trim, 255},
    {K::Text, "txtContact2", "Contact Person 2 :", "CONTACT_PERSON2", S::UpperTrim, L::UpperTrim, 44},
    {K::Text, "txtPhone2", "Phone 2 :", "PHONE2", S::Trim, L::Trim, 50},
    {K::Text, "txtMobile2", "Mobile 2 :", "MOBILE2", S::Trim, L::Trim, 50},
    {K::Text, "txtAddress2", "Address 2 :", "ADDRESS2", S::Trim, L::Trim, 255},
};
// With a type chosen, the first contact person is asked for before the media's name.
const ui::MasterCheck kMediaManagerChecks[] = {
    {QStringLiteral("cboMediaType"), R::Chosen, QStringLiteral("Please Select Media Type"),
     QLatin1String(kSys1005), kWarning},
    {QStringLiteral("txtContact1"), R::NotEmpty, QStringLiteral("Please Enter Contact Person Name"),
     QLatin1String(kSys1005), kWarning},
};

// window, caption, table, key, list, its text and order, rights module, delete
// question, fields, list flags, frames (entry, its caption, list, its
// caption), first field, message of an edit with nothing chosen, first checks.
const ui::MasterRow kToolsMasters[] = {
    {"frmHostelTypes", "Hostel Types...", "HOSTEL_TYPE_MASTER", "HOSTEL_TYPE_ID", "cboHostelType",
     "HOSTEL_TYPE_NAME", "HOSTEL_TYPE_NAME", "", "Are you sure to Delete this Hostel Type", kHostelTypeFields,
     0, "fraEntry", "Entry...", "fraexisting", "List..."},
    {"frmHostelMaster", "Hostel Master...", "HOSTEL_MASTER", "HOSTEL_ID", "cboHostel", "HOSTEL_NAME",
     "HOSTEL_NAME", "", "Are you sure to Delete this Hostel", kHostelFields, ListFlag::FocusColour,
     "fraentry", "General Details...", "fraexisting", "Search..."},
    {"frmMediaTypes", "Media Types...", "MEDIA_TYPE_MASTER", "MEDIA_TYPE_ID", "cboMediaType",
     "MEDIA_TYPE_NAME", "MEDIA_TYPE_NAME", "", "Are you sure to Delete this Media type", kMediaTypeFields,
     ListFlag::FocusColour, "fraEntry", "Entry...", "fraexisting", "List..."},
    {"frmMediaManager", "Media Managers...", "MEDIA_MANAGER", "MEDIA_ID", "cboMediaManager", "MEDIA_NAME",
     "MEDIA_NAME", "", "Are you sure to Delete this Media", kMediaManagerFields, ListFlag::FocusColour,
     "fraentry", "General Details...", "fraexisting", "Search...", "cboMediaType",
     "No work saved due to Improper selection of Media...", kMediaManagerChecks},
};

// What the four screens share: the "Actions..." toolbar with lower-case
// button names, no rights, failed saves and deletes logged to catcherr.txt;
// a failed save shows its description titled "Error Prompt=" with the error
// number; a refused delete "Shared Information Must not be Deleted" titled
// "SYS Error 1003". A duplicate never ends the program.
ui::MasterDefinition toolsMaster(const char* window) {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.module.clear();
    d.saveRights = ui::SaveRights::None;
    d.deleteIcon = MessageService::Icon::Question;
    d.duplicateEndsProgram = false;
    d.nullText = QStringLiteral(" ");
    return ui::definitionOf(kToolsMasters, window, d);
}

} // namespace

ui::MasterDefinition hostelTypeDefinition() {
    return toolsMaster("frmHostelTypes");
}

ui::MasterDefinition hostelDefinition() {
    return toolsMaster("frmHostelMaster");
}

ui::MasterDefinition mediaTypeDefinition() {
    return toolsMaster("frmMediaTypes");
}

ui::MasterDefinition mediaManagerDefinition() {
    return toolsMaster("frmMediaManager");
}

frmHostelTypes::frmHostelTypes(QWidget* parent) : MasterScreen(hostelTypeDefinition(), parent, Loaded{}) {}

frmHostelMaster::frmHostelMaster(QWidget* parent) : MasterScreen(hostelDefinition(), parent, Loaded{}) {}

frmMediaTypes::frmMediaTypes(QWidget* parent) : MasterScreen(mediaTypeDefinition(), parent, Loaded{}) {}

frmMediaManager::frmMediaManager(QWidget* parent)
    : MasterScreen(mediaManagerDefinition(), parent, Loaded{}) {}

} // namespace telvo::tools
