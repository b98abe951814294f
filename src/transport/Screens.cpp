/*
 * Defines the three master screens of the transport area (vehicle types, drivers, vehicles) and
 * registers these and the other transport screens by window name. A master screen starts as a row
 * of kTransportMasters with its field table; transportMaster() turns the row into a definition,
 * the driver and vehicle functions adjust that copy, and the constructor hands it to MasterScreen,
 * which builds the window. Only the vehicle master adds a control of its own afterwards, so its
 * constructor relies on the fields already being there. Apart from that, fillFirmSections()
 * supplies the section list that the section sheets use.
 */
#include "transport/Screens.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/MasterTable.h"
#include "platform/ui/ScreenRegistry.h"
#include "transport/Transport.h"
#include "transport/frmStudentVehicleOption.h"
#include "transport/frmVehicleAssign.h"
#include "transport/frmVehicleSchedule.h"
#include "transport/rptVehicleOptions.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

namespace telvo::transport {

// The shown text joins two names, so a course "SCIENCE" with a section "A" reads "SCIENCE -- A".
// The text column is found by its alias CLASS_SEM, so the alias in the SQL and the argument after
// the binds must change together. The section id ends the sort order so that entries with equal
// names keep a fixed order.
void fillFirmSections(QComboBox* combo, const QString& caption) {
    try {
        ui::fillCombo(
            combo,
            QStringLiteral(
                "SELECT COURSE_MASTER.COURSE_NAME || ' -- ' || SEMESTER_MASTER.SEMESTER_NAME AS "
                "CLASS_SEM, SEMESTER_MASTER.SEMESTER_ID FROM COURSE_MASTER INNER JOIN "
                "SEMESTER_MASTER ON COURSE_MASTER.COURSE_ID = SEMESTER_MASTER.COURSE_ID WHERE "
                "COURSE_MASTER.UNIVERSITY_ID = :firm ORDER BY COURSE_MASTER.COURSE_NAME NULLS FIRST, "
                "SEMESTER_MASTER.SEMESTER_NAME NULLS FIRST, SEMESTER_MASTER.SEMESTER_ID"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("CLASS_SEM"),
            QStringLiteral("SEMESTER_ID"));
    } catch (const db::DbError& e) {
        // The error ends here, so a screen that fills its list while it is being built still
        // opens.
        handleErrorInPlace(e.toAppError(), caption);
    }
    // Runs after a failed fill as well. SectionSheet::start() takes an index below zero as "no
    // class chosen", so leaving the first entry selected would let a sheet load for a section
    // nobody picked.
    combo->setCurrentIndex(-1);
}

namespace {

using namespace ui::table;

// The cells of a row are matched by position, so a new one cannot be slipped into the middle. A
// row with R::NotEmpty is followed by the message for that check; a row that stops early, like the
// second one here, leaves the remaining cells at their defaults.
const ui::FieldRow kVehicleTypeFields[] = {
    {K::Text, "txtTypeName", "Type Name :", "VEHICLE_TYPE_NAME", S::UpperTrim, L::UpperTrim, 100, 0,
     R::NotEmpty, "Please Enter Vehicle Type Name"},
    {K::Text, "txtDetail", "Detail :", "VEHICLE_TYPE_DTL", S::Trim, L::Trim, 255},
};
// Two captions occur twice here, "Address :" and "Phone Number :". The object name and the column
// tell such rows apart, so code that looks for a field must go by the name, as
// vehicleMasterDefinition() does for "cboIsOwned". Of the two address rows only the first must be
// filled in.
const ui::FieldRow kDriverFields[] = {
    {K::Text, "txtDriverName", "Driver Name :", "DRIVER_NAME", S::UpperTrim, L::UpperTrim, 100, 0,
     R::NotEmpty, "Please Enter Driver Name"},
    {K::Text, "TxtFather", "Father's Name :", "DRIVER_FATHER_NAME", S::Trim, L::None, 100, 0, R::NotEmpty,
     "Please Enter Father's Name"},
    {K::Text, "txtMother", "Mother's Name :", "DRIVER_MOTHER_NAME", S::Trim, L::Trim, 100},
    {K::Text, "txtaddress", "Address :", "DRIVER_ADDRESS1", S::UpperTrim, L::UpperTrim, 255, 0, R::NotEmpty,
     "Please Enter Address"},
    {K::Text, "txtAddress2", "Address :", "DRIVER_ADDRESS2", S::UpperTrim, L::UpperTrim, 255},
    {K::Text, "txtphone", "Phone Number :", "DRIVER_PHONE1", S::Trim, L::Trim, 50},
    {K::Text, "txtPhone2", "Phone Number :", "DRIVER_PHONE2", S::Trim, L::Trim, 50},
    {K::Text, "txtIntroducer", "Introducer :", "INTRODUCER", S::Trim, L::Trim, 100},
    {K::Text, "txtIntroducerDtl", "Introducer Dtl :", "INTRODUCER_DTL", S::Trim, L::Trim, 255},
    {K::Text, "txtExperience", "Prev. Experience :", "PREVIOUS_EXPERIENCE", S::Trim, L::Trim, 255},
    {K::Text, "txtOrganization", "Prev. Organization :", "PREVIOUS_ORGANIZATION", S::Trim, L::Trim, 255},
    {K::Text, "txtReason", "Reason to Leave :", "REASON_TO_LEAVE", S::Trim, L::Trim, 255},
};
// "about 5000" as the insurance amount is stored as 0.
const ui::FieldRow kVehicleFields[] = {
    {K::List, "cboVehicleType", "Vehicle Type :", "VEHICLE_TYPE_ID", S::Key, L::None, 0, 0, R::Chosen,
     "Please Select Vehicle Type", kSys1005, kWarning,
     "SELECT VEHICLE_TYPE_ID, VEHICLE_TYPE_NAME FROM VEHICLE_TYPE_MASTER ORDER BY VEHICLE_TYPE_NAME, "
     "VEHICLE_TYPE_ID",
     "VEHICLE_TYPE_ID", "VEHICLE_TYPE_NAME"},
    {K::Text, "txtModel", "Model Specification :", "MODEL_SPECIFICATION", S::Trim, L::Trim, 100},
    {K::Text, "txtVehicleNo", "Vehicle No :", "VEHICLE_NO", S::Trim, L::UpperTrim, 50, 0, R::NotEmpty,
     "Please Enter Vehicle Name"},
    {K::Text, "txtRegNo", "Registration No :", "REGISTRATION_NO", S::Trim, L::None, 50},
    {K::Text, "txtChassis", "Chassis No :", "CHASSIS_NO", S::Trim, L::Trim, 50},
    {K::Text, "txtEngine", "Engine No :", "ENGINE_NO", S::Trim, L::Trim, 50},
    {K::Text, "txtRoadPermit", "Road Permit No :", "ROAD_PERMIT_NO", S::Trim, L::Trim, 50},
    {K::Date, "dtpInsurence", "Insurance On :", "INSURANCE_DATE", S::Date, L::None},
    {K::Text, "txtAmount", "Insurence Amt :", "INSURANCE_AMT", S::Hundredths, L::Trim, 20,
     ui::FieldFlag::NoNumberIsZero},
    {K::Date, "dtpFitness", "Fitness Check On :", "FITNESS_DATE", S::Date, L::None},
    {K::Date, "dtpPUC", "PUC Date :", "PUC_REG_DATE", S::Date, L::None},
    {K::List, "cboIsOwned", "Is Owned :", "IS_OWNED", S::ListText, L::None, 0, 0, R::None, "", "", kWarning,
     "", "", "", "Yes|No"},
    {K::Date, "dtpHiredOn", "Hired On :", "HIRE_DATE", S::Date, L::None},
    {K::Text, "txtHiredFrom", "Hired From :", "COMPANY_NAME", S::Trim, L::Trim, 100},
};

// window, caption, table, key, list, its text and order, rights module, delete
// question, fields, list flags, frames (entry, its caption, list, its
// caption), first field.
const ui::MasterRow kTransportMasters[] = {
    {"frmVehicleTypes", "Vehicle Types...", "VEHICLE_TYPE_MASTER", "VEHICLE_TYPE_ID", "cboVehicleType",
     "VEHICLE_TYPE_NAME", "", "VEHICLE TYPE", "Are you sure to Delete this VEHICLE TYPE", kVehicleTypeFields,
     ListFlag::QueryOrder | ListFlag::FocusColour, "", "Entry...", "fraexisting", "List...", "txtTypeName"},
    {"frmDriverMaster", "Driver Master...", "DRIVER_MASTER", "DRIVER_ID", "cboDriver", "DRIVER_NAME", "",
     "DRIVER MASTER", "Are you sure to Delete this Driver", kDriverFields, ListFlag::FocusColour,
     "fraGeneral", "General Details...", "fraSearch", "Search...", "txtDriverName"},
    {"frmVehicleMaster", "Vehicle Master...", "VEHICLE_MASTER", "VEHICLE_ID", "cboVehicle", "VM", "",
     "VEHICLE MASTER", "Are you sure to Delete this Vehicle", kVehicleFields,
     ListFlag::QueryOrder | ListFlag::FocusColour, "fraGeneral", "General Details...", "fraSearch",
     "Search...", "cboVehicleType"},
};

// The window name is the key into kTransportMasters and has to match the first cell of a row
// there. The result is returned by value, so a caller can change it without touching the table or
// the other screens.
ui::MasterDefinition transportMaster(const char* window) {
    return ui::definitionOf(kTransportMasters, window, ui::actionsFamilyDefinition());
}

} // namespace

// Needs nothing beyond its table row, unlike the other two definitions.
ui::MasterDefinition vehicleTypesDefinition() {
    return transportMaster("frmVehicleTypes");
}

ui::MasterDefinition driverMasterDefinition() {
    ui::MasterDefinition d = transportMaster("frmDriverMaster");
    d.nullText = QStringLiteral(" ");
    // Of the three masters only this one sets a photo, given as a pair of column names.
    d.photo = {QStringLiteral("Photo"), QStringLiteral("Photo_Len")};
    return d;
}

// The list query names its text VM, the same name the table row gives as the list's text, so both
// must be changed together. COALESCE is needed because joining a null model would make the whole
// text null: number 101 without a model shows "101-", and with model "BUS" it shows "101-BUS". The
// firm in insertValues is read from the session when the function is called, not when the
// definition is made. The choice for a missing ownership is set by field name, so renaming
// "cboIsOwned" in the table alone would silently lose it.
ui::MasterDefinition vehicleMasterDefinition() {
    ui::MasterDefinition d = transportMaster("frmVehicleMaster");
    // Vehicles of every firm, by number: "number-model".
    d.listSql =
        QStringLiteral("SELECT VEHICLE_ID, VEHICLE_NO || '-' || COALESCE(MODEL_SPECIFICATION, '') AS VM "
                       "FROM VEHICLE_MASTER ORDER BY VEHICLE_NO, VEHICLE_ID");
    d.nullText = QStringLiteral(" ");
    // A new vehicle belongs to the firm that enters it; the assignment of
    // vehicles to students offers the firm's own.
    d.insertValues = [] { return QVariantMap{{QStringLiteral("UNIVERSITY_ID"), session().currentFirmId}}; };
    // A vehicle whose ownership was never given shows "No".
    for (ui::MasterField& f : d.fields)
        if (f.name == QLatin1String("cboIsOwned"))
            f.nullChoice = QStringLiteral("No");
    return d;
}

frmVehicleMaster::frmVehicleMaster(QWidget* parent)
    : MasterScreen(vehicleMasterDefinition(), parent, Loaded{}) {
    // "+" beside the vehicle type list, or F2 in it, opens the vehicle types
    // (a new installation has none); the type saved there is listed (the
    // master screen refills its lists) and chosen.
    QComboBox* types = comboField(QStringLiteral("cboVehicleType"));
    // The constructor of the base class has already placed the list, so its parent is the frame
    // whose layout must be changed. Without a list, a parent or a layout the screen stays usable,
    // just without the "+" button and F2.
    QWidget* frame = types ? types->parentWidget() : nullptr;
    if (!frame || !frame->layout())
        return;
    // This container takes the list's cell in the layout, so that the list and the button together
    // fill one field row.
    auto* row = new QWidget(frame);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // a row like the others
    auto* rl = new QHBoxLayout(row);
    rl->setContentsMargins(0, 0, 0, 0);
    // The swap has to come before the list is added to the new row: adding it there takes it out
    // of the frame's layout, and replaceWidget() would then find nothing to replace. The call
    // hands back the old layout item, which the caller owns, hence the delete; the list itself is
    // not deleted and moves into the row next.
    delete frame->layout()->replaceWidget(types, row);
    // The stretch of 1 gives the list all the width that the fixed button leaves.
    rl->addWidget(types, 1);
    auto* plus = new QPushButton(QStringLiteral("+"), row);
    plus->setObjectName(QStringLiteral("cmdNewType"));
    plus->setToolTip(QStringLiteral("A new vehicle type (F2 in the list)"));
    plus->setFixedWidth(28);
    plus->setFocusPolicy(Qt::NoFocus); // Enter and Tab go on to the next field
    rl->addWidget(plus);
    auto* add = new ui::MasterAdd(
        types, QStringLiteral("VEHICLE_TYPE_MASTER"), [] {},
        [] { ui::openOnce<frmVehicleTypes>(QStringLiteral("frmVehicleTypes")); });
    add->addOnF2();
    // The button and F2 end in the same helper, so the two ways of adding a type cannot drift
    // apart.
    connect(plus, &QPushButton::clicked, add, &ui::MasterAdd::add);
}

frmVehicleTypes::frmVehicleTypes(QWidget* parent)
    : MasterScreen(vehicleTypesDefinition(), parent, Loaded{}) {}

frmDriverMaster::frmDriverMaster(QWidget* parent)
    : MasterScreen(driverMasterDefinition(), parent, Loaded{}) {}

// Each name is given twice, once as the key in the registry and once to the opener, and the two
// must stay equal. The constructor of frmVehicleMaster opens the vehicle types under the same name
// as here.
void registerScreens() {
    // Held by reference, so the entries go into the shared registry and not into a copy.
    auto& r = ui::ScreenRegistry::instance();
    r.add(QStringLiteral("frmVehicleTypes"),
          ui::openerOf<frmVehicleTypes>(QStringLiteral("frmVehicleTypes")));
    r.add(QStringLiteral("frmDriverMaster"),
          ui::openerOf<frmDriverMaster>(QStringLiteral("frmDriverMaster")));
    r.add(QStringLiteral("frmVehicleMaster"),
          ui::openerOf<frmVehicleMaster>(QStringLiteral("frmVehicleMaster")));
    r.add(QStringLiteral("frmVehicleSchedule"),
          ui::openerOf<frmVehicleSchedule>(QStringLiteral("frmVehicleSchedule")));
    r.add(QStringLiteral("frmVehicleAssign"),
          ui::openerOf<frmVehicleAssign>(QStringLiteral("frmVehicleAssign")));
    r.add(QStringLiteral("frmStudentVehicleOption"),
          ui::openerOf<frmStudentVehicleOption>(QStringLiteral("frmStudentVehicleOption")));
    r.add(QStringLiteral("rptVehicleOptions"),
          ui::openerOf<rptVehicleOptions>(QStringLiteral("rptVehicleOptions")));
}

} // namespace telvo::transport
