#pragma once

class QComboBox;

namespace telvo::ui {

// Keeps every screen within a 1366x768 desktop whatever the data, and its
// fields readable. Installed once for the program (the main window does it):
// - a list box is as wide as its entries up to kComboChars characters and
//   never wider: a longer entry is cut short with "..." in the box (its
//   drop-down list still shows it whole), so a 255-character class name cannot
//   widen a window past the screen;
// - the text of a disabled field is dark grey instead of the faint default.
// Running it again does nothing more.
void installScreenFit();

// The widest a list box grows to, in characters.
inline constexpr int kComboChars = 40;

// Applies the list-box rule to one list box (the program-wide filter calls it
// when a list box is first shown).
void fitCombo(QComboBox* combo);

} // namespace telvo::ui
