#include "platform/ui/FieldBehaviour.h"

#include "platform/ui/FieldCaptions.h"
#include "platform/ui/FigureBox.h"

#include "platform/core/AmountBound.h"
#include "platform/core/MessageService.h"
#include "platform/ui/Combo.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>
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

class FieldFilter : public QObject {
public:
    FieldFilter(QObject* parent, bool enterToTab) : QObject(parent), m_enterToTab(enterToTab) {}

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
            // A master's box that only shows keeps its grey; every other field is white.
            if (w->property("telvoShowsOnly").toBool())
                paint(w, w->palette().color(QPalette::Window));
            else
                paint(w, Qt::white);
            break;
        case QEvent::KeyPress: {
            if (!m_enterToTab)
                break;
            auto* k = static_cast<QKeyEvent*>(ev);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (enter && k->modifiers() == Qt::NoModifier && !isMultiLine(w)) {
                auto* combo = qobject_cast<QComboBox*>(w);
                if (combo && combo->view() && combo->view()->isVisible())
                    return false; // Enter chooses in an open list
                // Let an edit box take its value first (a combo box's completer, a spin box's fix-up).
                // A text it cannot read stays for the box to refuse as it is left: taking it
                // would put back the last value (a date box would run on its last date).
                if (auto* spin = qobject_cast<QAbstractSpinBox*>(w); spin && spin->hasAcceptableInput())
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

private:
    bool m_enterToTab;
};

// A box made a number box, or one whose validator takes a digit and refuses
// letters of either case: it holds a figure (an amount, a quantity, a code number).
bool holdsFigure(const QLineEdit* box) {
    if (box->property("numberBox").toBool())
        return true;
    const QValidator* v = box->validator();
    if (!v)
        return false;
    auto refused = [v](QString text) {
        int at = 0;
        return v->validate(text, at) == QValidator::Invalid;
    };
    return !refused(QStringLiteral("5")) && refused(QStringLiteral("a")) && refused(QStringLiteral("A"));
}

// Selects a figure box's text when it takes the focus, however it comes (the
// mouse, Tab, Enter, the program after Add, a window brought forward). The
// first click into the box after that, whether it gave the focus or came
// after the program gave it, would place the cursor and undo the selection:
// it is taken here and selects the figure; a later click places the cursor.
class NumberBoxFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        auto* box = qobject_cast<QLineEdit*>(obj);
        if (!box || !holdsFigure(box))
            return false;
        switch (ev->type()) {
        case QEvent::FocusIn:
            box->selectAll();
            box->setProperty("numberBoxClicked", true);
            break;
        case QEvent::MouseButtonPress:
            if (box->property("numberBoxClicked").toBool() &&
                static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton) {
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
    static FieldFilter* f = new FieldFilter(qApp, true);
    return f;
}

FieldFilter* colourFilter() {
    static FieldFilter* f = new FieldFilter(qApp, false);
    return f;
}

std::map<QWidget*, std::function<bool()>>& validations() {
    static std::map<QWidget*, std::function<bool()>> m;
    return m;
}

// The typed-text refusals of refuseTypedText, asked by a form's sweep after
// the field's own validation.
std::map<QWidget*, std::function<QString(const QString&)>>& typedRefusals() {
    static std::map<QWidget*, std::function<QString(const QString&)>> m;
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
        bool ok = true;
        const auto it = validations().find(w);
        if (it != validations().end() && it->second)
            ok = it->second();
        if (ok)
            if (auto* e = qobject_cast<QLineEdit*>(w); e && e->validator())
                ok = e->hasAcceptableInput();
        if (ok)
            if (const auto t = typedRefusals().find(w); t != typedRefusals().end())
                if (auto* e = qobject_cast<QLineEdit*>(w))
                    ok = typedTextTaken(e, t->second);
        // A date box holding a text that is no date (31-Feb) refuses too.
        if (ok)
            if (auto* d = qobject_cast<QAbstractSpinBox*>(w))
                ok = d->hasAcceptableInput();
        if (!ok) {
            w->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

NumberBoxFilter* numberBoxFilter() {
    static NumberBoxFilter* f = new NumberBoxFilter(qApp);
    return f;
}

} // namespace

void installNumberBox(QLineEdit* box) {
    box->setProperty("numberBox", true);
    if (box->maxLength() < kFigureBoxRoom)
        box->setMaxLength(kFigureBoxRoom);
    box->removeEventFilter(numberBoxFilter());
    box->installEventFilter(numberBoxFilter());
}

void makeFigureBox(QLineEdit* box) {
    static const QRegularExpression figure(QStringLiteral("[0-9.: ]*"));
    box->setValidator(new QRegularExpressionValidator(figure, box));
    installNumberBox(box);
}

void installFieldBehaviour(QWidget* field) {
    if (!field || field->property("telvoFieldBehaviour").toBool())
        return;
    field->setProperty("telvoFieldBehaviour", true);
    field->installEventFilter(sharedFilter());
    // A figure box among the fields selects its figure on focus, whoever made it
    // (asked as the focus comes, so a validator set later counts too).
    if (auto* box = qobject_cast<QLineEdit*>(field)) {
        box->removeEventFilter(numberBoxFilter());
        box->installEventFilter(numberBoxFilter());
    }
}

void showReadOnly(QLineEdit* box) {
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    // Drawn on the window's colour, as a box that takes no typing looks.
    QPalette p = box->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, p.color(group, QPalette::Window));
    box->setPalette(p);
}

void focusNextField(QWidget* w) {
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (w->isAncestorOf(n) || !(n->focusPolicy() & Qt::TabFocus) || !n->isEnabled() || !n->isVisible())
            continue;
        n->setFocus(Qt::TabFocusReason);
        return;
    }
}

void installFocusColour(QWidget* field) {
    if (!field || field->property("telvoFieldBehaviour").toBool())
        return;
    field->setProperty("telvoFieldBehaviour", true);
    field->installEventFilter(colourFilter());
}

void installEntryBehaviour(QWidget* form) {
    if (!form)
        return;
    // A refusal of a text too long for its column names this form's field.
    installFieldCaptionLookup();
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

namespace {

bool hasText(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w))
        return !ui::comboText(c).trimmed().isEmpty();
    if (auto* l = qobject_cast<QListWidget*>(w))
        return l->currentItem() != nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return !e->text().trimmed().isEmpty();
    return true;
}

// Watches the focus leave a field (and its own inner parts) and asks whether
// leaving is refused.
class LeaveFilter : public QObject {
public:
    LeaveFilter(QWidget* field, std::function<bool(QWidget*)> refused, std::function<void()> tell)
        : QObject(field), m_field(field), m_refused(std::move(refused)), m_tell(std::move(tell)) {}

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::FocusOut || m_busy)
            return false;
        const Qt::FocusReason why = static_cast<QFocusEvent*>(ev)->reason();
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason)
            return false;
        // The focus moves within the field itself (a list's own edit box, or
        // the drop-down its list opens, a window of its own).
        QWidget* now = QApplication::focusWidget();
        if (within(now))
            return false;
        // Judged on the field as it is left (before its own focus-lost handling
        // trims it), told once the focus has settled on the next widget.
        if (!m_field->isVisible() || !m_field->isEnabled() || !m_refused(now))
            return false;
        m_shownAtLeave = messagesShown();
        m_leftForButton = qobject_cast<QAbstractButton*>(now) != nullptr;
        QTimer::singleShot(0, this, [this] { refuse(); });
        return false;
    }

private:
    bool within(QWidget* w) const {
        for (; w; w = w->parentWidget())
            if (w == m_field)
                return true;
        return false;
    }
    void refuse(int waited = 0) {
        // The field was left by a press of the mouse elsewhere: the refusal
        // waits for the click to end, so that the control clicked, when it
        // checks the field itself (Ins, Save), speaks first and alone: one
        // message for one refusal, and the click is not lost to the message.
        if (QGuiApplication::mouseButtons() != Qt::NoButton && waited < 250) {
            QTimer::singleShot(20, this, [this, waited] { refuse(waited + 1); });
            return;
        }
        QWidget* now = QApplication::focusWidget();
        if (m_busy || !m_field->isVisible() || !m_field->isEnabled() ||
            !m_field->window()->isActiveWindow() || within(now))
            return;
        // The button that took the focus has said something meanwhile (the Ins
        // or Save clicked refusing this very field): that was the message.
        if (m_leftForButton && messagesShown() != m_shownAtLeave)
            return;
        m_busy = true;
        m_tell();
        m_field->setFocus(Qt::OtherFocusReason);
        m_busy = false;
    }

    QWidget* m_field;
    std::function<bool(QWidget*)> m_refused;
    std::function<void()> m_tell;
    bool m_busy = false;
    quint64 m_shownAtLeave = 0;
    bool m_leftForButton = false;
};

} // namespace

void refuseLeaving(QWidget* field, std::function<bool(QWidget* next)> refused, std::function<void()> tell) {
    if (!field)
        return;
    auto* filter = new LeaveFilter(field, std::move(refused), std::move(tell));
    field->installEventFilter(filter);
    for (QWidget* part : field->findChildren<QWidget*>())
        if (part->focusPolicy() != Qt::NoFocus)
            part->installEventFilter(filter);
}

void requireChoiceOnLeave(QWidget* field, std::function<bool()> chosen) {
    refuseLeaving(
        field, [field, chosen](QWidget*) { return !(chosen ? chosen() : hasText(field)); }, showChoiceIsMust);
}

void showChoiceIsMust() {
    messages().show(QStringLiteral(" Choice is Must "), QStringLiteral("SYS Error 1002"),
                    MessageService::Icon::Warning);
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

namespace {
void showAmountBound() {
    messages().show(amountBoundMessage(), QString(), MessageService::Icon::Warning);
}
} // namespace

void refuseAmountPastBound(QLineEdit* box) {
    if (!box)
        return;
    // Room for an amount too long: kept as typed and refused, never cut to fit.
    if (box->maxLength() < kFigureBoxRoom)
        box->setMaxLength(kFigureBoxRoom);
    box->setProperty("amountBox", true); // its bound speaks for a figure too long as well
    refuseLeaving(
        box, [box](QWidget*) { return !typedWithinAmountBound(box->text()); }, showAmountBound);
    // A save's sweep of the form stops at the box too (with the one message,
    // the focus left there), unless the screen gave the box a check of its own.
    if (!validations().count(box))
        setFieldValidation(box, [box] {
            if (typedWithinAmountBound(box->text()))
                return true;
            showAmountBound();
            return false;
        });
}

void refuseTypedText(QLineEdit* box, TextRefusal refusal) {
    if (!box || !refusal)
        return;
    if (!typedRefusals().count(box))
        QObject::connect(box, &QObject::destroyed, [box] { typedRefusals().erase(box); });
    typedRefusals()[box] = refusal;
    refuseLeaving(
        box, [box, refusal](QWidget*) { return !refusal(box->text()).isEmpty(); },
        [box, refusal] {
            if (const QString why = refusal(box->text()); !why.isEmpty())
                messages().show(why, QString(), MessageService::Icon::Warning);
        });
}

bool typedTextTaken(QLineEdit* box, const TextRefusal& refusal) {
    if (!box || !refusal)
        return true;
    const QString why = refusal(box->text());
    if (why.isEmpty())
        return true;
    messages().show(why, QString(), MessageService::Icon::Warning);
    if (box->isVisible())
        box->setFocus(Qt::OtherFocusReason);
    return false;
}

void installAmountBox(QLineEdit* box, bool withFilterKey) {
    if (!box)
        return;
    if (withFilterKey)
        installFilterKey(box);
    else
        installNumberBox(box);
    refuseAmountPastBound(box);
}

bool amountBoxesWithinBound(std::initializer_list<QLineEdit*> boxes) {
    for (QLineEdit* box : boxes)
        if (box && !typedWithinAmountBound(box->text())) {
            messages().show(amountBoundMessage(), QString(), MessageService::Icon::Warning);
            if (box->isVisible())
                box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    return true;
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
