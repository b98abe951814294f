#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::fees {

// "Student Type Master...": the student types, only ever added (a type's name
// is what enrolments and fee structures carry, so it never changes).
class frmStudentType : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmStudentType(QWidget* parent = nullptr);
};

// "Late Fee Penalty Schedule...": the current firm's ranges of days with their
// penalties; each firm sees only its own rows.
class frmLateFee : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmLateFee(QWidget* parent = nullptr);

protected:
    bool checkBeforeSave() override;
};

// "Payment Modes...": a list of banks with their particulars.
class frmBankMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmBankMaster(QWidget* parent = nullptr);
};

} // namespace telvo::fees
