#pragma once
#include "platform/ui/MasterDefinition.h"

#include <QLineEdit>

namespace telvo::exams {

// The code field of the paper and exam masters: a typed code is shown as its
// number once the field is left ("007" becomes "7", "12.50" "12.5"), but an
// empty field stays empty, so that its "Please Enter ... Code" check still
// refuses it (a number field would have turned it into 0).
void tidyCodeOnLeave(QLineEdit* field);
// The same tidying, done before a save checks the fields.
void tidyCode(QLineEdit* field);

// The field makers the paper and exam masters share.
// A number field of 15 characters that keeps only number keys and shows its number once left.
ui::MasterField numberField(const char* name, const char* label, const char* column, ui::Store store);
// `f` refused by `rule` with `message` (warning icon, title "SYS Error 1005").
ui::MasterField checked(ui::MasterField f, ui::Rule rule, const char* message);
// The code: a number that must be typed, tidied by tidyCode (not by the number rule).
ui::MasterField codeField(const char* label, const char* column, const char* message);
// The name: upper case and trimmed, 150 characters, that must be typed.
ui::MasterField nameField(const char* label, const char* column, const char* message);

} // namespace telvo::exams
