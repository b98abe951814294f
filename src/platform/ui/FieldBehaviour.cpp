#include "platform/ui/FieldBehaviour.h"

#include "platform/core/Session.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>
#include <map>

namespace telvo::ui {

namespace {

bool isMultiLine(QWidget* w) {
    return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w);
}

bool isInputField(QWidget* w) {
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || isMultiLine(w))
        return true;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        // The line edit inside a combo box or spin box is served through its owner.
        return !qobject_cast<QComboBox*>(e->parentWidget()) &&
               !qobject_cast<QAbstractSpinBox*>(e->parentWidget());
    return false;
}

void paint(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    // A drop-down list without an edit box draws its face with the button colour.
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && !combo->isEditable())
        p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

// The next widget after `w` in the tab order that takes the focus by Tab,
// passing over `w`'s own inner parts.
void focusNextField(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (w->isAncestorOf(n) || !(n->focusPolicy() & Qt::TabFocus) || !n->isEnabled() || !n->isVisible())
            continue;
        n->setFocus(Qt::TabFocusReason);
        return;
    }
}

class FieldFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w)
            return false;
        switch (ev->type()) {
        case QEvent::FocusIn:
            paint(w, kFocusColour);
            break;
        case QEvent::FocusOut:
            paint(w, Qt::white);
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(ev);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (enter && k->modifiers() == Qt::NoModifier && !isMultiLine(w)) {
                auto* combo = qobject_cast<QComboBox*>(w);
                if (combo && combo->view() && combo->view()->isVisible())
                    return false; // Enter chooses in an open list
                // Let an edit box take its value first (a combo box's completer, a spin box's fix-up).
                if (auto* spin = qobject_cast<QAbstractSpinBox*>(w))
                    spin->interpretText();
                // A date box would take Tab to its next section (day, month,
                // year): Enter leaves it for the next field at once.
                if (qobject_cast<QDateTimeEdit*>(w)) {
                    focusNextField(w);
                    return true;
                }
                // As the Tab key would: the widget passes the focus on in the tab order.
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(w, &tab);
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
};

// Selects a number box's text when it takes the focus. The click that gives
// the focus would place the cursor and undo the selection: it is taken here.
class NumberBoxFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        auto* box = qobject_cast<QLineEdit*>(obj);
        if (!box)
            return false;
        switch (ev->type()) {
        case QEvent::FocusIn:
            box->selectAll();
            box->setProperty("numberBoxClicked",
                             static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason);
            break;
        case QEvent::MouseButtonPress:
            if (box->property("numberBoxClicked").toBool()) {
                box->setProperty("numberBoxClicked", false);
                box->selectAll();
                return true;
            }
            break;
        case QEvent::KeyPress:
        case QEvent::FocusOut:
            box->setProperty("numberBoxClicked", false);
            break;
        default:
            break;
        }
        return false;
    }
};

FieldFilter* sharedFilter() {
    static FieldFilter* f = new FieldFilter(qApp);
    return f;
}

std::map<QWidget*, std::function<bool()>>& validations() {
    static std::map<QWidget*, std::function<bool()>> m;
    return m;
}

QWidget* owningField(QWidget* w) {
    // Focus inside a combo box's or spin box's own line edit counts as the box's.
    if (w && w->parentWidget() &&
        (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

bool sweep(QWidget* form, bool skipCombos) {
    bool anyFocused = false;
    // The tab order from the form's first focusable child, once round.
    QList<QWidget*> order;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w))
            continue;
        QWidget* field = owningField(w);
        if (!order.contains(field))
            order << field;
    }
    for (QWidget* w : order) {
        if (skipCombos && qobject_cast<QComboBox*>(w))
            continue;
        if (!w->isEnabled() || !w->isVisible() || w->focusPolicy() == Qt::NoFocus)
            continue;
        w->setFocus(Qt::OtherFocusReason);
        anyFocused = true;
        bool ok = true;
        const auto it = validations().find(w);
        if (it != validations().end() && it->second)
            ok = it->second();
        if (ok)
            if (auto* e = qobject_cast<QLineEdit*>(w); e && e->validator())
                ok = e->hasAcceptableInput();
        // A date box holding a text that is no date (31-Feb) refuses too.
        if (ok)
            if (auto* d = qobject_cast<QAbstractSpinBox*>(w))
                ok = d->hasAcceptableInput();
        if (!ok) {
            session().validationFailed = true;
            w->setFocus(Qt::OtherFocusReason);
            return false;
        }
        session().validationFailed = false;
    }
    if (anyFocused)
        session().validationFailed = false;
    return !session().validationFailed;
}

NumberBoxFilter* numberBoxFilter() {
    static NumberBoxFilter* f = new NumberBoxFilter(qApp);
    return f;
}

} // namespace

void installNumberBox(QLineEdit* box) {
    box->removeEventFilter(numberBoxFilter());
    box->installEventFilter(numberBoxFilter());
}

void installFieldBehaviour(QWidget* field) {
    if (!field || field->property("telvoFieldBehaviour").toBool())
        return;
    field->setProperty("telvoFieldBehaviour", true);
    field->installEventFilter(sharedFilter());
}

void installEntryBehaviour(QWidget* form) {
    if (!form)
        return;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (isInputField(w))
            installFieldBehaviour(w);
}

int filterKey(int code) {
    return code >= 109 ? 0 : code;
}

namespace {
class KeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress)
            return false;
        const QString t = static_cast<QKeyEvent*>(ev)->text();
        return !t.isEmpty() && filterKey(t.at(0).unicode()) == 0;
    }
};
} // namespace

void installFilterKey(QWidget* field) {
    if (!field)
        return;
    field->installEventFilter(new KeyFilter(field));
    if (auto* box = qobject_cast<QLineEdit*>(field))
        installNumberBox(box);
}

void setFieldValidation(QWidget* field, std::function<bool()> validate) {
    if (!field)
        return;
    if (!validations().count(field))
        QObject::connect(field, &QObject::destroyed, [field] { validations().erase(field); });
    validations()[field] = std::move(validate);
}

bool validateForm(QWidget* form) {
    return form ? sweep(form, false) : true;
}

bool validateFormNoCombos(QWidget* form) {
    return form ? sweep(form, true) : true;
}

void centerForm(QWidget* form) {
    if (!form)
        return;
    QWidget* frame = form;
    QRect area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) {
        frame = sub;
        if (sub->mdiArea())
            area = sub->mdiArea()->viewport()->rect();
    } else if (form->parentWidget() && !form->isWindow()) {
        area = form->parentWidget()->rect();
    } else if (QWidget* main = form->parentWidget() ? form->parentWidget()->window() : nullptr) {
        area = main->geometry();
    } else if (form->screen()) {
        area = form->screen()->availableGeometry();
    }
    if (area.isEmpty() || frame->isMinimized() || frame->isMaximized() || frame->isFullScreen())
        return;
    // Centred, and never with its top-left corner outside the area: a window
    // larger than the area starts at its top-left, its title bar reachable.
    frame->move(area.x() + std::max(0, (area.width() - frame->width()) / 2),
                area.y() + std::max(0, (area.height() - frame->height()) / 2));
}

} // namespace telvo::ui
