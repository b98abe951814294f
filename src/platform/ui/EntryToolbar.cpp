/*
 * Drives the buttons of an entry screen by looking them up by name on each call, so a screen that
 * lacks one of them is simply passed over. Whether a record is being entered is not stored
 * anywhere: setEntryCaptions() writes it into the Add button's caption and isEntering() reads it
 * back, so both must use the same text, ampersand included. Enabling is separate and leaves that
 * state alone.
 */
#include "platform/ui/EntryToolbar.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTextEdit>

namespace telvo::ui {

QAbstractButton* findButton(QWidget* form, const QString& name) {
    if (!form)
        return nullptr;
    // Qt's own search by name heeds case, so all buttons at any depth are fetched and compared
    // here; the first match is returned.
    const auto buttons = form->findChildren<QAbstractButton*>();
    for (QAbstractButton* b : buttons)
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

namespace {
void enable(QWidget* form, const char* name, bool on) {
    if (QAbstractButton* b = findButton(form, QLatin1String(name)))
        b->setEnabled(on);
}
} // namespace

void setButtonsEnabled(QWidget* form, bool enabled) {
    enable(form, "cmdadd", enabled);
    enable(form, "cmdedit", enabled);
    enable(form, "cmddelete", enabled);
    enable(form, "cmdclose", enabled);
}

void setToolbarState(QWidget* form, bool flag) {
    enable(form, "cmdadd", flag);
    enable(form, "cmdedit", !flag);
    enable(form, "cmddelete", !flag);
    enable(form, "cmdclose", flag);
}

void setEntryCaptions(QWidget* form, bool entering) {
    if (QAbstractButton* b = findButton(form, QStringLiteral("cmdadd")))
        b->setText(entering ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    if (QAbstractButton* b = findButton(form, QStringLiteral("cmdclose")))
        b->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
}

bool isEntering(QWidget* form) {
    const QAbstractButton* b = findButton(form, QStringLiteral("cmdadd"));
    return b && b->text() == QLatin1String("&Save");
}

void clearForm(QWidget* form) {
    if (!form)
        return;
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
        // The line edit inside a combo box or a date edit belongs to that control.
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            continue;
        // clear() sends textChanged but not textEdited, so handlers that listen for typing do not
        // run.
        e->clear();
    }
    for (QComboBox* c : form->findChildren<QComboBox*>())
        if (c->isEditable())
            c->setEditText(QString());
    for (QPlainTextEdit* e : form->findChildren<QPlainTextEdit*>())
        e->clear();
    for (QTextEdit* e : form->findChildren<QTextEdit*>())
        e->clear();
}

EntryToolbar::EntryToolbar(QWidget* parent, Qt::Orientation orientation, const QString& title)
    : QWidget(parent) {
    setObjectName(QStringLiteral("fratoolbar"));
    QWidget* holder = this;
    if (!title.isEmpty()) {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        holder = new QGroupBox(title, this);
        outer->addWidget(holder);
    }
    auto* box = new QBoxLayout(
        orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, holder);
    // Only the untitled toolbar drops its margins; inside a group box the layout keeps the style's
    // spacing from the frame.
    if (holder == this)
        box->setContentsMargins(0, 0, 0, 0);
    auto make = [&](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), holder);
        b->setObjectName(QLatin1String(name));
        // In a dialog a push button is an auto-default button unless told otherwise, and Enter
        // could then press it from another field.
        b->setAutoDefault(false);
        box->addWidget(b);
        return b;
    };
    m_add = make("cmdadd", "&Add");
    m_edit = make("cmdedit", "&Edit");
    m_delete = make("cmddelete", "&Delete");
    m_close = make("cmdclose", "&Close");
}

void connectEscape(QWidget* form, std::function<void()> close) {
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), form);
    // Esc counts only while the focus is on the form or a child of it, so several open forms can
    // each have their own. Call this once for a form, and not after connectToolbar(), which
    // already does: two equal shortcuts are ambiguous to Qt, and activated is then not sent.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, form, std::move(close));
}

} // namespace telvo::ui
