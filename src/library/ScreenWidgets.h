#pragma once
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace telvo::library {

// A button and a text box of a library screen, named as its window names them
// (tests find them by that name); the box takes at most `maxLength`
// characters, its column's width.
QPushButton* button(const char* name, const QString& caption, QWidget* parent);
QLineEdit* box(const char* name, QWidget* parent, int maxLength);

} // namespace telvo::library
