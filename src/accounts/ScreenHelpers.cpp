/*
 * Gives text boxes their number behaviour, builds named buttons and keeps modeless screens to one
 * instance per window name. showSingle asks openInstance first and creates a screen only when that
 * returns nullptr.
 */
#include "accounts/ScreenHelpers.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/TypedText.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/ScreenRegistry.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <map>

namespace telvo::accounts {

void makeNumberBox(QLineEdit* box) {
    ui::makeFigureBox(box);
    ui::showFormOnceLeft(box, ui::leadingNumberText);
}

namespace {
// Holds guarded pointers: once a screen is destroyed its entry stays but reads as null, so the
// next showSingle creates the screen again and overwrites the entry.
std::map<QString, QPointer<QWidget>>& instances() {
    static std::map<QString, QPointer<QWidget>> open;
    return open;
}
} // namespace

QWidget* openInstance(const QString& windowName) {
    const auto it = instances().find(windowName);
    return it == instances().end() ? nullptr : it->second.data();
}

QWidget* showSingle(const QString& windowName, const std::function<QWidget*()>& create) {
    if (QWidget* open = openInstance(windowName)) {
        ui::bringForward(open);
        return open;
    }
    QWidget* screen = create();
    // Recorded before it is shown, so a request for the same name during showing finds this
    // screen.
    instances()[windowName] = screen;
    ui::showChild(screen);
    screen->setFocus();
    return screen;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace telvo::accounts
