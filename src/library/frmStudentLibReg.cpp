/*
 * Configures the shared student membership screen for the library by passing its names and search
 * use.
 */
#include "library/frmStudentLibReg.h"

namespace telvo::library {

frmStudentLibReg::frmStudentLibReg(QWidget* parent)
    : StudentMembershipScreen({QStringLiteral("frmStudentLibReg"), QStringLiteral("Library Membership..."),
                               QStringLiteral("STUDENT LIBRARY MEMBERSHIP"),
                               MemberSearchPanel::Use::Membership, true, false},
                              parent) {
    // Runs once the base is fully constructed.
    finishOpening();
}

} // namespace telvo::library
