#include "masters/AddressMasters.h"

#include "masters/SingleNameMasters.h"

#include <QComboBox>

namespace telvo::masters {

namespace {

ui::MasterField textField(const char* name, const char* label, const char* column, ui::Store store,
                          ui::Leave leave) {
    ui::MasterField f;
    f.name = QLatin1String(name);
    f.label = QLatin1String(label);
    f.column = QLatin1String(column);
    f.store = store;
    f.leave = leave;
    return f;
}

ui::MasterField sysCheck(ui::MasterField f, ui::Rule rule, const char* message) {
    f.rule = rule;
    f.message = QLatin1String(message);
    f.title = QStringLiteral("SYS Error 1005");
    f.icon = MessageService::Icon::Warning;
    return f;
}

ui::MasterDefinition cityDefinition() {
    ui::MasterDefinition d;
    d.windowName = QStringLiteral("frmCityMaster");
    d.caption = QStringLiteral("City Master...");
    d.table = QStringLiteral("CITY_MASTER");
    d.keyColumn = QStringLiteral("CITY_ID");
    d.listName = QStringLiteral("cboCity");
    d.listSql = QStringLiteral("SELECT CITY_ID, CITY_NAME FROM CITY_MASTER ORDER BY CITY_NAME");
    d.listText = QStringLiteral("CITY_NAME");
    d.listKey = QStringLiteral("CITY_ID");
    d.module = QStringLiteral("CITY MASTER");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this City");

    ui::MasterField name =
        textField("txtCityName", "City Name :", "CITY_NAME", ui::Store::UpperTrim, ui::Leave::ProperCase);
    name.maxLength = 100;
    name.rule = ui::Rule::NotEmpty;
    name.message = QStringLiteral("Please Enter City Name");
    name.title = QStringLiteral("City Master");
    name.icon = MessageService::Icon::Warning;

    ui::MasterField state;
    state.kind = ui::MasterField::Kind::List;
    state.name = QStringLiteral("cboState");
    state.label = QStringLiteral("State :");
    state.column = QStringLiteral("STATE_ID");
    state.store = ui::Store::Key;
    state.sql = QStringLiteral("SELECT STATE_ID, STATE_NAME FROM STATE_MASTER ORDER BY STATE_NAME");
    state.textColumn = QStringLiteral("STATE_NAME");
    state.keyColumn = QStringLiteral("STATE_ID");
    state.refillAfterLookup = true;
    state.onF2 = [](QWidget* owner) {
        frmStateMaster states(owner);
        states.exec();
    };
    d.fields << name << state;
    return d;
}

ui::MasterDefinition areaDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmAreaMaster");
    d.caption = QStringLiteral("Area Master...");
    d.entryFrame = QStringLiteral("fraEntry");
    d.table = QStringLiteral("AREA_MASTER");
    d.keyColumn = QStringLiteral("AREA_ID");
    d.listName = QStringLiteral("cboArea");
    d.existingCaption = QStringLiteral("List of Areas...");
    d.listSql = QStringLiteral("SELECT AREA_ID, AREA_NAME FROM AREA_MASTER");
    d.listText = QStringLiteral("AREA_NAME");
    d.listKey = QStringLiteral("AREA_ID");
    d.listFirst = true;
    d.listFocusColour = true;
    d.module = QStringLiteral("AREA MASTER");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this AREA");

    ui::MasterField name =
        sysCheck(textField("txtAreaName", "Name :", "AREA_NAME", ui::Store::UpperTrim, ui::Leave::UpperTrim),
                 ui::Rule::NotEmpty, "Please Enter AREA Name");
    name.maxLength = 100;
    ui::MasterField detail =
        textField("txtDetail", "Detail :", "AREA_DETAIL", ui::Store::Trim, ui::Leave::Trim);
    detail.maxLength = 255;
    ui::MasterField distance = textField("txtDistance", "Distance (In Kms) :", "AREA_DISTANCE",
                                         ui::Store::Real, ui::Leave::NumberText);
    distance.numericKeys = true;
    // The charge is kept in paise.
    ui::MasterField charge =
        textField("txtCharge", "Charge (In Rs) :", "AREA_CHARGE1", ui::Store::Hundredths, ui::Leave::Trim);
    charge.numericKeys = true;
    d.fields << name << detail << distance << charge;
    return d;
}

ui::MasterDefinition houseDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmHouseMaster");
    d.caption = QStringLiteral("House Master...");
    d.entryFrame = QStringLiteral("fraentry");
    d.entryCaption = QStringLiteral("General Details...");
    d.table = QStringLiteral("HOUSE_MASTER");
    d.keyColumn = QStringLiteral("HOUSE_ID");
    d.listName = QStringLiteral("cboHostel");
    d.existingCaption = QStringLiteral("Search...");
    d.listSql = QStringLiteral("SELECT HOUSE_ID, HOUSE_NAME FROM HOUSE_MASTER ORDER BY HOUSE_NAME");
    d.listText = QStringLiteral("HOUSE_NAME");
    d.listKey = QStringLiteral("HOUSE_ID");
    d.listFocusColour = true;
    d.module.clear(); // no rights are asked by this screen
    d.saveRights = ui::SaveRights::None;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this House");
    d.saveFailure.title = QStringLiteral("Error Prompt= ");
    d.duplicateEndsProgram = true;
    d.nullText = QStringLiteral(" ");

    ui::MasterField name = sysCheck(
        textField("txtHostelName", "House Name :", "HOUSE_NAME", ui::Store::UpperTrim, ui::Leave::UpperTrim),
        ui::Rule::NotEmpty, "Please Enter House Name");
    name.maxLength = 100;
    ui::MasterField capacity =
        textField("txtCapacity", "House Capacity :", "HOUSE_CAPACITY", ui::Store::Real, ui::Leave::None);
    capacity.maxLength = 44;
    capacity.focusBehaviour = false;
    d.fields << name << capacity;
    return d;
}

ui::MasterDefinition checklistDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmCheckList");
    d.caption = QStringLiteral("Checklist...");
    d.entryFrame = QStringLiteral("fraEntry");
    d.table = QStringLiteral("CHECKLIST");
    d.keyColumn = QStringLiteral("CLST_ID");
    d.listName = QStringLiteral("cboDocuments");
    d.existingCaption = QStringLiteral("Documents...");
    d.listSql = QStringLiteral("SELECT CLST_ID, CLST_NAME FROM CHECKLIST ORDER BY CLST_NAME");
    d.listText = QStringLiteral("CLST_NAME");
    d.listKey = QStringLiteral("CLST_ID");
    d.listFocusColour = true;
    d.module = QStringLiteral("CHECK LIST");
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Document");

    ui::MasterField serial =
        textField("txtSerial", "Sno :", "CLST_SNO", ui::Store::Integer, ui::Leave::NumberText);
    serial.numericKeys = true;
    serial.maxLength = 4;
    ui::MasterField document = sysCheck(
        textField("txtDocument", "Document :", "CLST_NAME", ui::Store::UpperTrim, ui::Leave::UpperTrim),
        ui::Rule::NotEmpty, "Please Enter Document Name");
    document.maxLength = 255;
    ui::MasterField required =
        sysCheck(textField("cboMendatory", "Mendatory :", "REQUIRED", ui::Store::Trim, ui::Leave::Trim),
                 ui::Rule::NotEmpty, "Can't be Blank...");
    required.kind = ui::MasterField::Kind::EditableList;
    required.items = QStringList{QStringLiteral("Yes"), QStringLiteral("No")};
    required.maxLength = 50;
    ui::MasterField status =
        sysCheck(textField("cboStatus", "Status :", "CLST_STATUS", ui::Store::Trim, ui::Leave::None),
                 ui::Rule::Chosen, "Can't be Blank...");
    status.kind = ui::MasterField::Kind::EditableList;
    status.items = QStringList{QStringLiteral("Active"), QStringLiteral("Inactive")};
    d.fields << serial << document << required << status;
    return d;
}

} // namespace

frmCityMaster::frmCityMaster(QWidget* parent) : MasterScreen(cityDefinition(), parent) {
    load();
}

bool frmCityMaster::checkBeforeSave() {
    QComboBox* state = comboField(QStringLiteral("cboState"));
    if (state && state->currentIndex() >= 0)
        return true;
    messages().show(QStringLiteral("Select State of this City"), QStringLiteral("City Master"),
                    MessageService::Icon::Critical);
    if (state && isVisible())
        state->setFocus(Qt::OtherFocusReason);
    return false;
}

frmAreaMaster::frmAreaMaster(QWidget* parent) : MasterScreen(areaDefinition(), parent) {
    load();
}
frmHouseMaster::frmHouseMaster(QWidget* parent) : MasterScreen(houseDefinition(), parent) {
    load();
}
frmCheckList::frmCheckList(QWidget* parent) : MasterScreen(checklistDefinition(), parent) {
    load();
}

} // namespace telvo::masters
