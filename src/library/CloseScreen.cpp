/*
 * Closes the enclosing MDI frame when a screen has one, otherwise the screen itself.
 */
#include "library/CloseScreen.h"

#include <QMdiSubWindow>

namespace telvo::library {

void closeScreen(QWidget* screen) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        frame->close();
    else
        screen->close();
}

} // namespace telvo::library
