#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::inventory {

// The four single-name masters of the stores, each a configuration of the
// shared master screen: units of measure (code and name), supplier groups,
// stock groups (with their free "System" text) and item tags. Names are stored
// trimmed and in upper case; a row that items or suppliers still name is not
// deleted ("Shared Information Must not be Deleted").
class frmUnitMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmUnitMaster(QWidget* parent = nullptr);
    // The code check made when the code field is left while adding: a code
    // already stored is only warned about ("Take care! ..."); the save goes on.
    // True when the warning was shown.
    bool warnRepeatedCode();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class frmSupplierGroup : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmSupplierGroup(QWidget* parent = nullptr);
};

class frmGroupsMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmGroupsMaster(QWidget* parent = nullptr);
};

class frmTagMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmTagMaster(QWidget* parent = nullptr);
};

} // namespace telvo::inventory
