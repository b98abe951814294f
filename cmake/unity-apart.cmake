# The sources compiled on their own in the unity build (TELVO_UNITY). Each
# defines, in its file's anonymous namespace, a name that another source of its
# area defines too, and the line says which. A helper two sources share lives
# once in a header of its area or of the platform instead, and a name of
# another meaning is made the file's own; a new source that clashes fails to
# compile in the unity build, and either its name is made its own or it goes
# here with its reason.
set(TELVO_UNITY_APART
  # kCaption, kTitle: each log-in screen's own caption; textOrNull: a copy
  # PasswordChange.cpp has too. Both kept while the log-in code is being changed.
  src/security/FrmUserException.cpp
  src/security/RoleManager.cpp
  src/security/frmSetupUser.cpp
  # textBox: the voucher screen's own copy of the ledger screen's, kept while
  # the voucher screen's amount boxes are being changed.
  src/accounts/frmVoucher.cpp
)
