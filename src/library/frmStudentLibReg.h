#pragma once
#include "library/StudentMembershipScreen.h"

namespace telvo::library {

// "Library Membership...": gives a student enrolment its library membership,
// changes it (a save always stores "Active") or deletes it. The enrolment is
// chosen in the shared member search grid.
class frmStudentLibReg : public StudentMembershipScreen {
    Q_OBJECT
public:
    explicit frmStudentLibReg(QWidget* parent = nullptr);
};

} // namespace telvo::library
