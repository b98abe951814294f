#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::requisitions {

// "Requisition Master...": the heads under which requisitions are filed, each
// with its nature ("STUDENT", "STAFF", "BOTH" or a typed text). A head with
// requisitions filed under it is not deleted.
class frmRequisitionMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmRequisitionMaster(QWidget* parent = nullptr);
};

// Registers the screens of this area with the screen registry, by window name.
void registerScreens();

// The requisition heads master (frmRequisitionMaster).
ui::MasterDefinition requisitionMasterDefinition();

} // namespace telvo::requisitions
