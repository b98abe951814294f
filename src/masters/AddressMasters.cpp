/*
 * Describes five masters as constant tables: a field table lists the inputs of one screen, and
 * kMasters joins it to a database table, key, list and messages. definitionOf() picks the row by
 * window name and turns it into the definition a MasterScreen is constructed with. The city and
 * house masters then change their definition in code for behaviour their rows do not carry. The
 * session definition is only handed out, with no screen class here.
 */
#include "masters/AddressMasters.h"

#include "masters/SingleNameMasters.h"
#include "platform/ui/MasterTable.h"

namespace telvo::masters {

namespace {

using namespace ui::table;
using Icon = MessageService::Icon;

// cityDefinition() reaches cboState by its position, index 1, so a field inserted ahead of it
// means changing that index as well. STATE_ID ends the query's order to keep states of equal name
// in a fixed sequence.
const ui::FieldRow kCityFields[] = {
    {K::Text, "txtCityName", "City Name :", "CITY_NAME", S::UpperTrim, L::ProperCase, 100, 0, R::NotEmpty,
     "Please Enter City Name", "City Master"},
    {K::List, "cboState", "State :", "STATE_ID", S::Key, L::None, 0, 0, R::None, "", "", Icon::Warning,
     "SELECT STATE_ID, STATE_NAME FROM STATE_MASTER ORDER BY STATE_NAME NULLS FIRST, STATE_ID", "STATE_ID",
     "STATE_NAME"},
};
// A city needs its state before anything else is checked.
const ui::MasterCheck kCityChecks[] = {
    {QStringLiteral("cboState"), R::Chosen, QStringLiteral("Select State of this City"),
     QStringLiteral("City Master"), Icon::Critical},
};
// The charge is kept in paise.
const ui::FieldRow kAreaFields[] = {
    {K::Text, "txtAreaName", "Name :", "AREA_NAME", S::UpperTrim, L::UpperTrim, 100, 0, R::NotEmpty,
     "Please Enter AREA Name"},
    {K::Text, "txtDetail", "Detail :", "AREA_DETAIL", S::Trim, L::Trim, 255},
    {K::Text, "txtDistance", "Distance (In Kms) :", "AREA_DISTANCE", S::Real, L::NumberText, 0,
     FieldFlag::NumericKeys},
    {K::Text, "txtCharge", "Charge (In Rs) :", "AREA_CHARGE1", S::Hundredths, L::Trim, 0,
     FieldFlag::NumericKeys},
};
// Only the name carries a rule and a message; the capacity row names none.
const ui::FieldRow kHouseFields[] = {
    {K::Text, "txtHostelName", "House Name :", "HOUSE_NAME", S::UpperTrim, L::UpperTrim, 100, 0, R::NotEmpty,
     "Please Enter House Name"},
    {K::Text, "txtCapacity", "House Capacity :", "HOUSE_CAPACITY", S::Real, L::None, 44,
     FieldFlag::NoFocusBehaviour},
};
// Both lists leave their query empty and take their entries from the last value, split at the bar:
// "Yes|No" and "Active|Inactive". Their rules differ, NotEmpty for REQUIRED and Chosen for
// CLST_STATUS.
const ui::FieldRow kChecklistFields[] = {
    {K::Text, "txtSerial", "Sno :", "CLST_SNO", S::Integer, L::NumberText, 4, FieldFlag::NumericKeys},
    {K::Text, "txtDocument", "Document :", "CLST_NAME", S::UpperTrim, L::UpperTrim, 255, 0, R::NotEmpty,
     "Please Enter Document Name"},
    {K::EditableList, "cboMendatory", "Mendatory :", "REQUIRED", S::Trim, L::Trim, 50, 0, R::NotEmpty,
     "Can't be Blank...", kSys1005, Icon::Warning, "", "", "", "Yes|No"},
    {K::EditableList, "cboStatus", "Status :", "CLST_STATUS", S::Trim, L::None, 0, 0, R::Chosen,
     "Can't be Blank...", kSys1005, Icon::Warning, "", "", "", "Active|Inactive"},
};
// The financial year's name is stored, as the list shows it.
const ui::FieldRow kSessionFields[] = {
    {K::Text, "txtSessionName", "Session Name :", "SESSION_NAME", S::UpperTrim, L::ProperCase, 100, 0,
     R::NotEmpty, "Please Enter Session Name", "Session Master"},
    {K::List, "cboFyr", "Financial Year :", "SESSION_FYR", S::ListText, L::None, 0, 0, R::Chosen,
     "Select Financial Year", "", Icon::None,
     "SELECT FIN_YR_ID, FIN_YEAR FROM FIN_YEARS ORDER BY FIN_YEAR DESC NULLS LAST", "FIN_YR_ID", "FIN_YEAR"},
};

// window, caption, table, key, list, its text and order, rights module, delete
// question, fields, list flags, frames (entry, its caption, list, its
// caption), first field, message of an edit with nothing chosen, first checks.
const ui::MasterRow kMasters[] = {
    {"frmCityMaster", "City Master...", "CITY_MASTER", "CITY_ID", "cboCity", "CITY_NAME", "CITY_NAME",
     "CITY MASTER", "Are you sure to Delete this City", kCityFields, 0, "", "", "", "", "", "", kCityChecks},
    {"frmAreaMaster", "Area Master...", "AREA_MASTER", "AREA_ID", "cboArea", "AREA_NAME", "", "AREA MASTER",
     "Are you sure to Delete this AREA", kAreaFields, ListFlag::First | ListFlag::FocusColour, "fraEntry", "",
     "", "List of Areas..."},
    {"frmHouseMaster", "House Master...", "HOUSE_MASTER", "HOUSE_ID", "cboHostel", "HOUSE_NAME", "HOUSE_NAME",
     "", "Are you sure to Delete this House", kHouseFields, ListFlag::FocusColour, "fraentry",
     "General Details...", "", "Search..."},
    {"frmCheckList", "Checklist...", "CHECKLIST", "CLST_ID", "cboDocuments", "CLST_NAME", "CLST_NAME",
     "CHECK LIST", "Are you sure to Delete this Document", kChecklistFields, ListFlag::FocusColour,
     "fraEntry", "", "", "Documents..."},
    {"frmSessionMaster", "Session Master...", "SESSION_MASTER", "SESSION_ID", "cboSession", "SESSION_NAME",
     "SESSION_ID", "SESSION MASTER", "Are you sure to Delete this Session", kSessionFields,
     ListFlag::QueryOrder},
};

// definitionOf() returns a definition by value, so the changes made here touch this one screen and
// leave kMasters as it is.
ui::MasterDefinition cityDefinition() {
    ui::MasterDefinition d = ui::definitionOf(kMasters, "frmCityMaster", {});
    // F2 on the state list opens the state master; the list is read again when it returns.
    ui::MasterField& state = d.fields[1];
    // state is a reference into d.fields, so nothing may be added to or removed from that list
    // while it is in use.
    state.refillAfterLookup = true;
    // exec() blocks until the state master is closed, so a state added there is already saved when
    // the list is read again.
    state.onF2 = [](QWidget* owner) {
        frmStateMaster states(owner);
        states.exec();
    };
    return d;
}

// Starts from the actions family's shared settings, where the city and session masters start from
// an empty definition. The window name must match the first value of a kMasters row.
ui::MasterDefinition actionsMaster(const char* window) {
    return ui::definitionOf(kMasters, window, ui::actionsFamilyDefinition());
}

// Houses ask no rights; a duplicate-key failure of a save ends the program.
ui::MasterDefinition houseDefinition() {
    ui::MasterDefinition d = actionsMaster("frmHouseMaster");
    // Set after the row has been applied, so it replaces what the family definition brought. The
    // house row also has an empty rights module, so asking for rights again would need a module
    // name there too.
    d.saveRights = ui::SaveRights::None;
    d.saveFailure.title = QStringLiteral("Error Prompt= ");
    d.duplicateEndsProgram = true;
    d.nullText = QStringLiteral(" ");
    return d;
}

} // namespace

// Stands outside the unnamed namespace because the header declares it for use elsewhere; kMasters
// itself stays private to this code.
ui::MasterDefinition sessionDefinition() {
    return ui::definitionOf(kMasters, "frmSessionMaster", {});
}

// The Loaded tag selects the base constructor, and the body stays empty. The course and batch
// masters leave the tag out and call load() themselves.
frmCityMaster::frmCityMaster(QWidget* parent) : MasterScreen(cityDefinition(), parent, Loaded{}) {}
frmAreaMaster::frmAreaMaster(QWidget* parent)
    : MasterScreen(actionsMaster("frmAreaMaster"), parent, Loaded{}) {}
frmHouseMaster::frmHouseMaster(QWidget* parent) : MasterScreen(houseDefinition(), parent, Loaded{}) {}
frmCheckList::frmCheckList(QWidget* parent) : MasterScreen(actionsMaster("frmCheckList"), parent, Loaded{}) {}

} // namespace telvo::masters
