/*
 * Supplies form parts: functions that build a coloured frame and a button, event filters attached
 * to fields through install(), and a wait cursor that lasts as long as its object. One filter
 * turns Return and Enter into a move to the next widget, the other recolours a field as focus
 * comes and goes.
 */
#include "setup/ScreenParts.h"

#include "platform/ui/FieldBehaviour.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace telvo::setup {

QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& caption, const QColor& colour) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, colour);
    box->setPalette(p);
    // Without this a child widget does not paint its palette's Window colour.
    box->setAutoFillBackground(true);
    return box;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // In a dialog a push button is auto-default, so Enter could click it.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void EnterMovesOn::install(QWidget* form) {
    auto* filter = new EnterMovesOn(form);
    // Reaches nested fields too, but only those that exist now; install after the form is built.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w))
            w->installEventFilter(filter);
}

bool EnterMovesOn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // A line edit inside an editable combo belongs to the combo.
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        w = w->parentWidget();
    if (QWidget* next = w ? w->nextInFocusChain() : nullptr) {
        // The focus chain is a ring: from A, with B disabled, focus goes to C; with no other
        // candidate the walk ends back at w.
        while (next != w && (next->focusPolicy() == Qt::NoFocus || !next->isEnabled() || !next->isVisible()))
            next = next->nextInFocusChain();
        next->setFocus(Qt::TabFocusReason);
    }
    // Swallowed even when focus stays put, so the key does not reach the field.
    return true;
}

void PinkOnFocus::install(QWidget* field) {
    field->installEventFilter(new PinkOnFocus(field));
}

bool PinkOnFocus::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        auto* w = static_cast<QWidget*>(watched);
        QPalette p = w->palette();
        p.setColor(QPalette::Base, event->type() == QEvent::FocusIn ? ui::kFocusColour : QColor(Qt::white));
        w->setPalette(p);
    }
    // The field must still handle the focus change itself.
    return false;
}

BusyCursor::BusyCursor() {
    // Qt stacks override cursors, so nested instances each undo their own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}
BusyCursor::~BusyCursor() {
    QApplication::restoreOverrideCursor();
}

} // namespace telvo::setup
