#pragma once

class QLineEdit;

namespace telvo::ui {

// A figure box: only digits, ".", ":" and blanks can be typed, and whenever it
// takes the focus it selects its figure, so what is typed replaces it (a
// number box, installNumberBox). Every line edit given the field behaviour
// (installEntryBehaviour) whose validator takes digits but no letters selects
// its figure on focus the same way, whoever set the validator.
void makeFigureBox(QLineEdit* box);

// A box that only shows a value: it takes neither typing nor the focus and is
// drawn on the window's colour, so it does not look like a field to type in.
void showReadOnly(QLineEdit* box);

// A box that, once left, shows the number its text reads as ("12 rooms" shows
// 12, an emptied box 0); what it takes while typing is the caller's.
void showNumberWhenLeft(QLineEdit* box);

} // namespace telvo::ui
