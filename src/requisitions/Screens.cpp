#include "requisitions/Screens.h"

#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"
#include "requisitions/frmRequisition.h"

namespace telvo::requisitions {

ui::MasterDefinition requisitionMasterDefinition() {
    ui::MasterDefinition d = ui::actionsFamilyDefinition();
    d.windowName = QStringLiteral("frmRequisitionMaster");
    d.caption = QStringLiteral("Requisition Master...");
    d.table = QStringLiteral("REQUISITION_MASTER");
    d.keyColumn = QStringLiteral("REQ_ID");
    d.listName = QStringLiteral("cboRequisition");
    d.listSql = QStringLiteral("SELECT REQ_ID, REQ_NAME FROM REQUISITION_MASTER");
    d.listText = QStringLiteral("REQ_NAME");
    d.listKey = QStringLiteral("REQ_ID");
    d.listSorted = true;
    d.listFocusColour = true;
    d.existingFrame = QStringLiteral("fraexisting");
    d.existingCaption = QStringLiteral("List...");
    d.entryCaption = QStringLiteral("Entry...");
    d.module = QStringLiteral("REQUISITION MASTER");
    d.saveRights = ui::SaveRights::AddAndEditIfEditing;
    d.deleteQuestion = QStringLiteral("Are you sure to Delete this REQUISITION TYPE");
    // A head with requisitions filed under it stays.

    ui::MasterField name;
    name.name = QStringLiteral("txtTypeName");
    name.label = QStringLiteral("Type of Requisition :");
    name.column = QStringLiteral("REQ_NAME");
    name.store = ui::Store::UpperTrim;
    name.leave = ui::Leave::UpperTrim;
    name.maxLength = 100;
    name.rule = ui::Rule::NotEmpty;
    name.message = QStringLiteral("Please Enter Requisition Name");
    name.title = QStringLiteral("SYS Error 1005");
    name.icon = MessageService::Icon::Warning;
    d.fields << name;

    // The nature: picked from the list or typed, kept as typed (trimmed).
    ui::MasterField nature;
    nature.kind = ui::MasterField::Kind::EditableList;
    nature.name = QStringLiteral("cboDetail");
    nature.label = QStringLiteral("Nature of Requisition :");
    nature.column = QStringLiteral("REQ_TYPE");
    nature.store = ui::Store::ListText;
    nature.leave = ui::Leave::Trim;
    nature.maxLength = 50;
    nature.items = {QStringLiteral("STUDENT"), QStringLiteral("STAFF"), QStringLiteral("BOTH")};
    d.fields << nature;
    d.firstField = QStringLiteral("txtTypeName");
    return d;
}

frmRequisitionMaster::frmRequisitionMaster(QWidget* parent)
    : MasterScreen(requisitionMasterDefinition(), parent) {
    load();
}

void registerScreens() {
    ui::ScreenRegistry::instance().add(
        QStringLiteral("frmRequisitionMaster"),
        ui::openerOf<frmRequisitionMaster>(QStringLiteral("frmRequisitionMaster")));
    for (const RequisitionSubject* s : {&RequisitionSubject::student(), &RequisitionSubject::staff()}) {
        const QString name = s->windowName;
        ui::ScreenRegistry::instance().add(name, [s, name](QWidget*) {
            ui::openOnce(name, [s] { return static_cast<QWidget*>(new frmRequisition(*s)); });
        });
    }
}

} // namespace telvo::requisitions
