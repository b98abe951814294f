#pragma once
#include <QWidget>

namespace telvo::library {

// Closes a screen together with the main window's frame that holds it.
void closeScreen(QWidget* screen);

} // namespace telvo::library
