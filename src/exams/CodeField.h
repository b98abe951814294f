#pragma once
#include <QLineEdit>

namespace telvo::exams {

// The code field of the paper and exam masters: a typed code is shown as its
// number once the field is left ("007" becomes "7", "12.50" "12.5"), but an
// empty field stays empty, so that its "Please Enter ... Code" check still
// refuses it (a number field would have turned it into 0).
void tidyCodeOnLeave(QLineEdit* field);
// The same tidying, done before a save checks the fields.
void tidyCode(QLineEdit* field);

} // namespace telvo::exams
