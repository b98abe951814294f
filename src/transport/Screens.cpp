#include "transport/Screens.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/ScreenRegistry.h"
#include "transport/Transport.h"
#include "transport/frmStudentVehicleOption.h"
#include "transport/frmVehicleAssign.h"
#include "transport/frmVehicleSchedule.h"
#include "transport/rptVehicleOptions.h"

#include <QComboBox>

namespace telvo::transport {

void fillFirmSections(QComboBox* combo, const QString& caption) {
    try {
        ui::fillCombo(
            combo,
            QStringLiteral("SELECT COURSE_MASTER.COURSE_NAME || ' -- ' || SEMESTER_MASTER.SEMESTER_NAME AS "
                           "CLASS_SEM, SEMESTER_MASTER.SEMESTER_ID FROM COURSE_MASTER INNER JOIN "
                           "SEMESTER_MASTER ON COURSE_MASTER.COURSE_ID = SEMESTER_MASTER.COURSE_ID WHERE "
                           "COURSE_MASTER.UNIVERSITY_ID = :firm ORDER BY COURSE_MASTER.COURSE_NAME, "
                           "SEMESTER_MASTER.SEMESTER_NAME"),
            {{QStringLiteral(":firm"), session().currentFirmId}}, QStringLiteral("CLASS_SEM"),
            QStringLiteral("SEMESTER_ID"));
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), caption);
    }
    combo->setCurrentIndex(-1);
}

namespace {

ui::MasterField text(const QString& name, const QString& label, const QString& column, ui::Store store,
                     ui::Leave leave, int maxLength) {
    ui::MasterField f;
    f.name = name;
    f.label = label;
    f.column = column;
    f.store = store;
    f.leave = leave;
    f.maxLength = maxLength;
    return f;
}

ui::MasterField required(ui::MasterField f, const QString& message, const QString& title) {
    f.rule = ui::Rule::NotEmpty;
    f.message = message;
    f.title = title;
    f.icon = MessageService::Icon::Warning;
    return f;
}

} // namespace

ui::MasterDefinition vehicleTypesDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmVehicleTypes");
    d.caption = QStringLiteral("Vehicle Types...");
    d.table = QStringLiteral("VEHICLE_TYPE_MASTER");
    d.keyColumn = QStringLiteral("VEHICLE_TYPE_ID");
    d.listName = QStringLiteral("cboVehicleType");
    d.listSql = QStringLiteral("SELECT VEHICLE_TYPE_ID, VEHICLE_TYPE_NAME FROM VEHICLE_TYPE_MASTER");
    d.listText = QStringLiteral("VEHICLE_TYPE_NAME");
    d.listKey = QStringLiteral("VEHICLE_TYPE_ID");
    d.listSorted = false;
    d.listFocusColour = true;
    d.existingFrame = QStringLiteral("fraexisting");
    d.existingCaption = QStringLiteral("List...");
    d.entryCaption = QStringLiteral("Entry...");
    d.module = QStringLiteral("VEHICLE TYPE");
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this VEHICLE TYPE");
    d.fields << required(text(QStringLiteral("txtTypeName"), QStringLiteral("Type Name :"),
                              QStringLiteral("VEHICLE_TYPE_NAME"), ui::Store::UpperTrim, ui::Leave::UpperTrim,
                              100),
                         QStringLiteral("Please Enter Vehicle Type Name"), QStringLiteral("SYS Error 1005"));
    d.fields << text(QStringLiteral("txtDetail"), QStringLiteral("Detail :"),
                     QStringLiteral("VEHICLE_TYPE_DTL"), ui::Store::Trim, ui::Leave::Trim, 255);
    d.firstField = QStringLiteral("txtTypeName");
    return d;
}

ui::MasterDefinition driverMasterDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmDriverMaster");
    d.caption = QStringLiteral("Driver Master...");
    d.table = QStringLiteral("DRIVER_MASTER");
    d.keyColumn = QStringLiteral("DRIVER_ID");
    d.listName = QStringLiteral("cboDriver");
    d.listSql = QStringLiteral("SELECT DRIVER_ID, DRIVER_NAME FROM DRIVER_MASTER");
    d.listText = QStringLiteral("DRIVER_NAME");
    d.listKey = QStringLiteral("DRIVER_ID");
    d.listSorted = true;
    d.listFocusColour = true;
    d.existingFrame = QStringLiteral("fraSearch");
    d.existingCaption = QStringLiteral("Search...");
    d.entryFrame = QStringLiteral("fraGeneral");
    d.entryCaption = QStringLiteral("General Details...");
    d.module = QStringLiteral("DRIVER MASTER");
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Driver");
    d.nullText = QStringLiteral(" ");
    d.photo = {QStringLiteral("Photo"), QStringLiteral("Photo_Len")};
    const QString title = QStringLiteral("SYS Error 1005");
    using S = ui::Store;
    using L = ui::Leave;
    d.fields << required(text(QStringLiteral("txtDriverName"), QStringLiteral("Driver Name :"),
                              QStringLiteral("DRIVER_NAME"), S::UpperTrim, L::UpperTrim, 100),
                         QStringLiteral("Please Enter Driver Name"), title);
    d.fields << required(text(QStringLiteral("TxtFather"), QStringLiteral("Father's Name :"),
                              QStringLiteral("DRIVER_FATHER_NAME"), S::Trim, L::None, 100),
                         QStringLiteral("Please Enter Father's Name"), title);
    d.fields << text(QStringLiteral("txtMother"), QStringLiteral("Mother's Name :"),
                     QStringLiteral("DRIVER_MOTHER_NAME"), S::Trim, L::Trim, 100);
    d.fields << required(text(QStringLiteral("txtaddress"), QStringLiteral("Address :"),
                              QStringLiteral("DRIVER_ADDRESS1"), S::UpperTrim, L::UpperTrim, 255),
                         QStringLiteral("Please Enter Address"), title);
    d.fields << text(QStringLiteral("txtAddress2"), QStringLiteral("Address :"),
                     QStringLiteral("DRIVER_ADDRESS2"), S::UpperTrim, L::UpperTrim, 255);
    d.fields << text(QStringLiteral("txtphone"), QStringLiteral("Phone Number :"),
                     QStringLiteral("DRIVER_PHONE1"), S::Trim, L::Trim, 50);
    d.fields << text(QStringLiteral("txtPhone2"), QStringLiteral("Phone Number :"),
                     QStringLiteral("DRIVER_PHONE2"), S::Trim, L::Trim, 50);
    d.fields << text(QStringLiteral("txtIntroducer"), QStringLiteral("Introducer :"),
                     QStringLiteral("INTRODUCER"), S::Trim, L::Trim, 100);
    d.fields << text(QStringLiteral("txtIntroducerDtl"), QStringLiteral("Introducer Dtl :"),
                     QStringLiteral("INTRODUCER_DTL"), S::Trim, L::Trim, 255);
    d.fields << text(QStringLiteral("txtExperience"), QStringLiteral("Prev. Experience :"),
                     QStringLiteral("PREVIOUS_EXPERIENCE"), S::Trim, L::Trim, 255);
    d.fields << text(QStringLiteral("txtOrganization"), QStringLiteral("Prev. Organization :"),
                     QStringLiteral("PREVIOUS_ORGANIZATION"), S::Trim, L::Trim, 255);
    d.fields << text(QStringLiteral("txtReason"), QStringLiteral("Reason to Leave :"),
                     QStringLiteral("REASON_TO_LEAVE"), S::Trim, L::Trim, 255);
    d.firstField = QStringLiteral("txtDriverName");
    return d;
}

ui::MasterDefinition vehicleMasterDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmVehicleMaster");
    d.caption = QStringLiteral("Vehicle Master...");
    d.table = QStringLiteral("VEHICLE_MASTER");
    d.keyColumn = QStringLiteral("VEHICLE_ID");
    d.listName = QStringLiteral("cboVehicle");
    // Vehicles of every firm, by number: "number-model".
    d.listSql =
        QStringLiteral("SELECT VEHICLE_ID, VEHICLE_NO || '-' || COALESCE(MODEL_SPECIFICATION, '') AS VM "
                       "FROM VEHICLE_MASTER ORDER BY VEHICLE_NO, VEHICLE_ID");
    d.listText = QStringLiteral("VM");
    d.listKey = QStringLiteral("VEHICLE_ID");
    d.listSorted = false;
    d.listFocusColour = true;
    d.existingFrame = QStringLiteral("fraSearch");
    d.existingCaption = QStringLiteral("Search...");
    d.entryFrame = QStringLiteral("fraGeneral");
    d.entryCaption = QStringLiteral("General Details...");
    d.module = QStringLiteral("VEHICLE MASTER");
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this Vehicle");
    d.nullText = QStringLiteral(" ");
    // A new vehicle belongs to the firm that enters it; the assignment of
    // vehicles to students offers the firm's own.
    d.insertValues = [] { return QVariantMap{{QStringLiteral("UNIVERSITY_ID"), session().currentFirmId}}; };
    using S = ui::Store;
    using L = ui::Leave;

    ui::MasterField type;
    type.kind = ui::MasterField::Kind::List;
    type.name = QStringLiteral("cboVehicleType");
    type.label = QStringLiteral("Vehicle Type :");
    type.column = QStringLiteral("VEHICLE_TYPE_ID");
    type.store = S::Key;
    type.sql = QStringLiteral(
        "SELECT VEHICLE_TYPE_ID, VEHICLE_TYPE_NAME FROM VEHICLE_TYPE_MASTER ORDER BY VEHICLE_TYPE_NAME");
    type.textColumn = QStringLiteral("VEHICLE_TYPE_NAME");
    type.keyColumn = QStringLiteral("VEHICLE_TYPE_ID");
    type.rule = ui::Rule::Chosen;
    type.message = QStringLiteral("Please Select Vehicle Type");
    type.title = QStringLiteral("SYS Error 1005");
    d.fields << type;
    d.fields << text(QStringLiteral("txtModel"), QStringLiteral("Model Specification :"),
                     QStringLiteral("MODEL_SPECIFICATION"), S::Trim, L::Trim, 100);
    d.fields << required(text(QStringLiteral("txtVehicleNo"), QStringLiteral("Vehicle No :"),
                              QStringLiteral("VEHICLE_NO"), S::Trim, L::UpperTrim, 50),
                         QStringLiteral("Please Enter Vehicle Name"), QStringLiteral("SYS Error 1005"));
    d.fields << text(QStringLiteral("txtRegNo"), QStringLiteral("Registration No :"),
                     QStringLiteral("REGISTRATION_NO"), S::Trim, L::None, 50);
    d.fields << text(QStringLiteral("txtChassis"), QStringLiteral("Chassis No :"),
                     QStringLiteral("CHASSIS_NO"), S::Trim, L::Trim, 50);
    d.fields << text(QStringLiteral("txtEngine"), QStringLiteral("Engine No :"), QStringLiteral("ENGINE_NO"),
                     S::Trim, L::Trim, 50);
    d.fields << text(QStringLiteral("txtRoadPermit"), QStringLiteral("Road Permit No :"),
                     QStringLiteral("ROAD_PERMIT_NO"), S::Trim, L::Trim, 50);
    auto date = [](const QString& name, const QString& label, const QString& column) {
        ui::MasterField f;
        f.kind = ui::MasterField::Kind::Date;
        f.name = name;
        f.label = label;
        f.column = column;
        f.store = ui::Store::Date;
        return f;
    };
    d.fields << date(QStringLiteral("dtpInsurence"), QStringLiteral("Insurance On :"),
                     QStringLiteral("INSURANCE_DATE"));
    ui::MasterField amount = text(QStringLiteral("txtAmount"), QStringLiteral("Insurence Amt :"),
                                  QStringLiteral("INSURANCE_AMT"), S::Hundredths, L::Trim, 20);
    amount.noNumberIsZero = true; // "about 5000" is stored as 0
    d.fields << amount;
    d.fields << date(QStringLiteral("dtpFitness"), QStringLiteral("Fitness Check On :"),
                     QStringLiteral("FITNESS_DATE"));
    d.fields << date(QStringLiteral("dtpPUC"), QStringLiteral("PUC Date :"), QStringLiteral("PUC_REG_DATE"));
    ui::MasterField owned;
    owned.kind = ui::MasterField::Kind::List;
    owned.name = QStringLiteral("cboIsOwned");
    owned.label = QStringLiteral("Is Owned :");
    owned.column = QStringLiteral("IS_OWNED");
    owned.store = S::ListText;
    owned.items = {QStringLiteral("Yes"), QStringLiteral("No")};
    d.fields << owned;
    d.fields << date(QStringLiteral("dtpHiredOn"), QStringLiteral("Hired On :"), QStringLiteral("HIRE_DATE"));
    d.fields << text(QStringLiteral("txtHiredFrom"), QStringLiteral("Hired From :"),
                     QStringLiteral("COMPANY_NAME"), S::Trim, L::Trim, 100);
    d.firstField = QStringLiteral("cboVehicleType");
    return d;
}

frmVehicleMaster::frmVehicleMaster(QWidget* parent) : MasterScreen(vehicleMasterDefinition(), parent) {
    load();
}

void frmVehicleMaster::afterShow(db::SqlQuery& row) {
    // A vehicle whose ownership was never given shows "No".
    if (row.value(QStringLiteral("IS_OWNED")).isNull())
        comboField(QStringLiteral("cboIsOwned"))->setCurrentIndex(1);
}

frmVehicleTypes::frmVehicleTypes(QWidget* parent) : MasterScreen(vehicleTypesDefinition(), parent) {
    load();
}

frmDriverMaster::frmDriverMaster(QWidget* parent) : MasterScreen(driverMasterDefinition(), parent) {
    load();
}

void registerScreens() {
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
