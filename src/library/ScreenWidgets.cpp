/*
 * Makes named buttons and length-limited text boxes; a Qt parent owns and deletes the widget, and
 * with a null parent the caller must.
 */
#include "library/ScreenWidgets.h"

#include <QLineEdit>
#include <QPushButton>

namespace telvo::library {

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit* box(const char* name, QWidget* parent, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace telvo::library
