#include "platform/ui/EnterPresses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace telvo::ui {

namespace {

const char* const kEnterPresses = "telvoEnterPresses";

// One filter for every such button: Enter clicks the button it reaches.
class EnterPressFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        // Enter alone (the keypad's carries its keypad flag); with Ctrl or
        // Alt it stays the screen's.
        if ((k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* b = qobject_cast<QAbstractButton*>(obj);
        if (!b || !b->isEnabled() || !b->isVisible())
            return false;
        if (!k->isAutoRepeat())
            b->click();
        return true;
    }
};

EnterPressFilter* enterPressFilter() {
    static EnterPressFilter* f = new EnterPressFilter(qApp);
    return f;
}

} // namespace

void pressOnEnter(QAbstractButton* button) {
    if (!button || pressesOnEnter(button))
        return;
    button->setProperty(kEnterPresses, true);
    button->installEventFilter(enterPressFilter());
}

bool pressesOnEnter(const QAbstractButton* button) {
    return button && button->property(kEnterPresses).toBool();
}

} // namespace telvo::ui
