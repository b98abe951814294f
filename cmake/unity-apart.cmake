# The sources compiled on their own in the unity build (TELVO_UNITY): each
# defines, in its file's anonymous namespace, a name that another source of its
# area defines too (a caption constant, a binding helper, a column enum), so
# the two cannot share a unit. A new source that clashes so fails to compile in
# the unity build; it goes here, or its name is made its own.
set(TELVO_UNITY_APART
  src/accounts/PostingWriter.cpp
  src/accounts/frmVoucher.cpp
  src/fees/collection/frmStudentFeesRefund.cpp
  src/frontoffice/frmStudentEnquiryFee.cpp
  src/frontoffice/frmStudentFollowUp.cpp
  src/hr/HrReports.cpp
  src/hr/muster/frmMusterSettings.cpp
  src/hr/payroll/PaymentsStore.cpp
  src/hr/payroll/PayrollStore.cpp
  src/inventory/frmItemOpening.cpp
  src/inventory/frmPurchaseEntry.cpp
  src/inventory/frmStockPurchaseOrder.cpp
  src/inventory/frmSupplierMaster.cpp
  src/library/BookEntryScreen.cpp
  src/library/StaffMembership.cpp
  src/library/StudentLoanWriter.cpp
  src/library/frmNoDues.cpp
  src/library/frmStaffLibReg.cpp
  src/library/frmStudentBookIssue.cpp
  src/masters/frmSemester.cpp
  src/security/FrmUserException.cpp
  src/security/RoleManager.cpp
  src/security/frmSetupUser.cpp
  src/students/StudentReports.cpp
  src/students/frmStudentNew.cpp
  src/students/frmStudentReAdmissionSchool.cpp
  src/students/frmStudentSchool.cpp
  src/students/frmStudentSemSchool.cpp
  src/students/frmStudentTC.cpp
  src/transport/frmVehicleSchedule.cpp
)
