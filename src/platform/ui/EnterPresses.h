#pragma once

class QAbstractButton;

namespace telvo::ui {

// A button that Enter (or the keypad's Enter) presses while it has the focus,
// as a click, Space or its Alt key does: the second Enter of a line entry
// whose last box sends the focus on to its Ins. Qt's buttons take Enter only
// as the default button of a dialog; a screen's buttons that the program's
// keys press with Enter are made so here, and nowhere else. Enter held down
// presses once; a disabled or hidden button takes no focus and no Enter.
void pressOnEnter(QAbstractButton* button);
// Whether pressOnEnter made `button` so.
bool pressesOnEnter(const QAbstractButton* button);

} // namespace telvo::ui
