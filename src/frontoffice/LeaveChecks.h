#pragma once
#include <QList>
#include <functional>

class QWidget;

namespace telvo::frontoffice {

// A field's check, run when the focus leaves the field for another control of
// the same screen while `active` says the screen is taking input, and again by
// the save's sweep (ui::validateForm). A refusal shows its own message and the
// focus goes back to the field. Leaving for one of `exempt` (the Save button,
// whose sweep checks anyway, and Cancel) does not check. The checks belong to
// `screen` and run only while it is whole.
void addFieldCheck(QWidget* screen, QWidget* field, std::function<bool()> check, std::function<bool()> active,
                   QList<QWidget*> exempt = {});

} // namespace telvo::frontoffice
