# The sources compiled on their own in the unity build (TELVO_UNITY). Each
# defines, in its file's anonymous namespace, a name that another source of its
# area defines too with its own meaning, and the line says which. A helper two
# sources share lives once in a header of its area or of the platform instead;
# a new source that clashes fails to compile in the unity build, and either its
# name is made its own or it goes here with its reason.
set(TELVO_UNITY_APART
  # kCaption, kTitle: each log-in screen's own caption; textOrNull: a copy
  # PasswordChange.cpp has too. Both kept while the log-in code is being changed.
  src/security/FrmUserException.cpp
  src/security/RoleManager.cpp
  src/security/frmSetupUser.cpp
  # textBox: the voucher screen's own copy of the ledger screen's, kept while
  # the voucher screen's amount boxes are being changed.
  src/accounts/frmVoucher.cpp
  # kModule, kTitle: the admission screen's own rights module and caption.
  src/students/frmStudentSchool.cpp
  # printHookRef: the refund screen's print hook, of another type than the fee
  # screen's.
  src/fees/collection/frmStudentFeesRefund.cpp
  # kModule, kCaption: the opening-stock screen's own, beside the item screen's.
  src/inventory/frmItemOpening.cpp
  # Column: each stock grid's own column numbers.
  src/inventory/frmPurchaseEntry.cpp
  src/inventory/frmStockPurchaseOrder.cpp
  # Col, kCaption: the vehicle schedule grid's columns and its screen's caption.
  src/transport/frmVehicleSchedule.cpp
)
