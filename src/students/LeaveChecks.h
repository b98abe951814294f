#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QComboBox;
class QWidget;

namespace telvo::students {

// What a field must hold to be left.
enum class FieldRule {
    EntryChosen, // a list with an entry chosen (a typed text that is no chosen entry fails)
    NotEmpty,    // any text, blanks count
    NotBlank,    // some text besides blanks
};

// One field's check: the control name, the tab page that holds it and the
// message of a refusal.
struct FieldCheck {
    const char* field;
    int page;
    FieldRule rule;
    const char* message;
};

// True when an entry of the list is chosen and the list shows its text.
bool entryChosen(const QComboBox* list);

// The field checks of the student entry screens. A field is checked when the
// focus leaves it for another control of the screen (a move to the toolbar
// checks nothing, so Cancel always works) and all fields are checked in their
// order by the save. A refusal shows its message with the exclamation icon and
// the title "Student Master", and the focus goes back to the field.
class LeaveChecks : public QObject {
    Q_OBJECT
public:
    LeaveChecks(QWidget* screen, QWidget* toolbar, std::vector<FieldCheck> checks);

    // True when the field passes its check (or has none); shows the refusal when told.
    bool passes(QWidget* field, bool showMessage) const;
    // The save's sweep: the first field refused is shown (its page through
    // `showPage`), takes the focus and shows its message. True when all pass.
    bool sweep(const std::function<void(int page)>& showPage) const;

    // Checks run only while this answers true (the screen is entering).
    std::function<bool()> active;
    // Called when a field was left and passed, with the field and the control
    // the focus went to: the screen's leaving steps.
    std::function<void(QWidget* left, QWidget* now)> onLeft;

private:
    void focusChanged(QWidget* old, QWidget* now);
    QPointer<QWidget> m_screen;
    QPointer<QWidget> m_toolbar;
    std::vector<FieldCheck> m_checks;
};

} // namespace telvo::students
