#include "requisitions/Screens.h"

#include "platform/ui/MasterTable.h"
#include "platform/ui/ScreenRegistry.h"
#include "requisitions/frmRequisition.h"

namespace telvo::requisitions {

namespace {

using namespace ui::table;

// The nature: picked from the list or typed, kept as typed (trimmed).
const ui::FieldRow kRequisitionFields[] = {
    {K::Text, "txtTypeName", "Type of Requisition :", "REQ_NAME", S::UpperTrim, L::UpperTrim, 100, 0,
     R::NotEmpty, "Please Enter Requisition Name"},
    {K::EditableList, "cboDetail", "Nature of Requisition :", "REQ_TYPE", S::ListText, L::Trim, 50, 0,
     R::None, "", "", kWarning, "", "", "", "STUDENT|STAFF|BOTH"},
};

// window, caption, table, key, list, its text and order, rights module, delete
// question, fields, list flags, frames (entry, its caption, list, its
// caption), first field. A head with requisitions filed under it stays.
const ui::MasterRow kRequisitionMasters[] = {
    {"frmRequisitionMaster", "Requisition Master...", "REQUISITION_MASTER", "REQ_ID", "cboRequisition",
     "REQ_NAME", "", "REQUISITION MASTER", "Are you sure to Delete this REQUISITION TYPE", kRequisitionFields,
     ListFlag::FocusColour, "", "Entry...", "fraexisting", "List...", "txtTypeName"},
};

} // namespace

ui::MasterDefinition requisitionMasterDefinition() {
    return ui::definitionOf(kRequisitionMasters, "frmRequisitionMaster", ui::actionsFamilyDefinition());
}

frmRequisitionMaster::frmRequisitionMaster(QWidget* parent)
    : MasterScreen(requisitionMasterDefinition(), parent, Loaded{}) {}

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
