#pragma once
#include "platform/core/MessageService.h"

#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QWidget;

namespace telvo::db {
class DbError;
}

namespace telvo::accounts {

// Amount and day boxes: only digits, "." and ":" (and blanks) can be typed;
// leaving the box shows the plain form of its leading number ("" gives "0",
// "0012.50" gives "12.5", "12:30" gives "12").
void makeNumberBox(QLineEdit* box);

// Shows a modeless screen that has one instance: the first call creates it
// with `create` and shows it as a child of the main window; while it is open,
// later calls bring it forward unchanged. Returns the screen.
QWidget* showSingle(const QString& windowName, const std::function<QWidget*()>& create);
// The open instance of a screen shown by showSingle, or nullptr.
QWidget* openInstance(const QString& windowName);

// A button with its name and caption.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption);

} // namespace telvo::accounts
