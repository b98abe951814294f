/*
 * Checks the fields of an entry screen as the focus moves and once more before a save. Both ways
 * use the same table of checks and the same test, which can run silently or show its message. On a
 * focus move a refusal is put off to the event loop, while a pass hands over to the screen's own
 * callback; the save's sweep stops at the first refusal.
 */
#include "students/LeaveChecks.h"

#include "platform/core/MessageService.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FocusWatch.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

namespace telvo::students {

// The index is tested first because the later calls need a valid one. In an editable list the
// typed text can differ from the current entry, hence the comparison of the two.
bool entryChosen(const QComboBox* list) {
    // An entry added only to show a stored text is not one of the list's own.
    return list && list->currentIndex() >= 0 && list->itemText(list->currentIndex()) == ui::comboText(list) &&
           !list->itemData(list->currentIndex(), Qt::UserRole + 1).toBool();
}

LeaveChecks::LeaveChecks(QWidget* screen, QWidget* toolbar, std::vector<FieldCheck> checks)
    : QObject(screen), m_screen(screen), m_toolbar(toolbar), m_checks(std::move(checks)) {
    ui::watchFocus(screen, this, [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
}

bool LeaveChecks::passes(QWidget* field, bool showMessage) const {
    // The first check bearing the field's name decides, so a second one for the same field would
    // have no effect. A control that is neither a list nor a text box passes.
    for (const FieldCheck& c : m_checks) {
        if (field->objectName() != QLatin1String(c.field))
            continue;
        bool ok = true;
        if (auto* list = qobject_cast<QComboBox*>(field))
            ok = c.rule == FieldRule::EntryChosen ? entryChosen(list) : !ui::comboText(list).isEmpty();
        else if (auto* line = qobject_cast<QLineEdit*>(field))
            ok = c.rule == FieldRule::NotBlank ? !line->text().trimmed().isEmpty() : !line->text().isEmpty();
        else if (auto* text = qobject_cast<QPlainTextEdit*>(field))
            ok = c.rule == FieldRule::NotBlank ? !text->toPlainText().trimmed().isEmpty()
                                               : !text->toPlainText().isEmpty();
        if (!ok && showMessage)
            messages().show(QLatin1String(c.message), QStringLiteral("Student Master"),
                            MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return ok;
    }
    return true;
}

bool LeaveChecks::sweep(const std::function<void(int)>& showPage) const {
    for (const FieldCheck& c : m_checks) {
        auto* w = m_screen ? m_screen->findChild<QWidget*>(QLatin1String(c.field)) : nullptr;
        // isHidden() tells of a control hidden itself, not of one whose page is merely out of
        // view, so fields on other tab pages are still checked.
        if (!w || w->isHidden() || passes(w, false))
            continue;
        // The page comes first, since a control cannot take the focus while its page is out of
        // view.
        if (showPage)
            showPage(c.page);
        w->setFocus();
        passes(w, true);
        return false;
    }
    return true;
}

void LeaveChecks::focusChanged(QWidget* old, QWidget* now) {
    // Either side is null when the focus comes from or goes to no widget, and such a move checks
    // nothing.
    if (!m_screen || !old || !now || (active && !active()) || !m_screen->isAncestorOf(old) ||
        !m_screen->isAncestorOf(now))
        return;
    if (m_toolbar && m_toolbar->isAncestorOf(now))
        return;
    // The text box of an editable list stands for the list.
    QWidget* field = old;
    if (auto* list = qobject_cast<QComboBox*>(old->parentWidget()))
        field = list;
    if (field == now || field->isAncestorOf(now))
        return;
    if (!passes(field, false)) {
        // The message after the focus change has settled, then back to the field.
        QPointer<QWidget> target(field);
        // The check runs again at that time, so a field filled meanwhile shows no message. With
        // `this` as context the call is dropped if the checker is gone, and the guarded pointer
        // covers a deleted field.
        QTimer::singleShot(0, this, [this, target] {
            if (!target)
                return;
            passes(target, true);
            target->setFocus();
        });
        return;
    }
    if (onLeft)
        onLeft(field, now);
}

} // namespace telvo::students
