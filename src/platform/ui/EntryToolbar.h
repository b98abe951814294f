#pragma once
#include <QAbstractButton>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace telvo::ui {

// The toolbar of an entry screen: the buttons cmdadd, cmdedit, cmddelete and
// cmdclose, found on the form by objectName without regard to case (some
// screens name them cmdAdd ...). While a record is being added or edited the
// captions read "&Save" and "&Cancel", otherwise "&Add" and "&Close".

// The named button of the form (case-insensitive objectName), or nullptr.
QAbstractButton* findButton(QWidget* form, const QString& name);

// Enables or disables all four buttons (SetButtonsEnabled, a screen's EnButtons).
void setButtonsEnabled(QWidget* form, bool enabled);
// Add and Close enabled as `flag`, Edit and Delete as its opposite
// (SetToolbarState, a screen's EnAddClose). Screens pass true while entering.
void setToolbarState(QWidget* form, bool flag);
// "&Save"/"&Cancel" while entering, "&Add"/"&Close" otherwise.
void setEntryCaptions(QWidget* form, bool entering);
// True while the Add button reads "&Save" (a record is being added or edited).
bool isEntering(QWidget* form);

// Empties the text of every text box and editable list of the form (ClearForm);
// controls without a text of their own (labels, buttons, drop-down lists,
// date pickers) are passed over.
void clearForm(QWidget* form);

// A ready-made toolbar: a frame holding the four buttons with their names and
// idle captions in a row. Screens may also lay out buttons of their own with
// the same names; the functions above work on either.
class EntryToolbar : public QWidget {
    Q_OBJECT
public:
    // With a `title` the buttons stand in a frame of that title (most entry
    // screens title it "Actions...").
    explicit EntryToolbar(QWidget* parent = nullptr, Qt::Orientation orientation = Qt::Horizontal,
                          const QString& title = QString());
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* closeButton() const { return m_close; }

private:
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_close;
};

// Wires the toolbar's buttons to the form's Add, Edit, Delete and Close, and
// lets Esc press Close (Cancel while a record is typed) wherever the focus is
// on the form.
void connectEscape(QWidget* form, std::function<void()> close);
template <class Form>
void connectToolbar(Form* form, EntryToolbar* bar, void (Form::*add)(), void (Form::*edit)(),
                    void (Form::*del)(), void (Form::*close)()) {
    QObject::connect(bar->addButton(), &QPushButton::clicked, form, add);
    QObject::connect(bar->editButton(), &QPushButton::clicked, form, edit);
    QObject::connect(bar->deleteButton(), &QPushButton::clicked, form, del);
    QObject::connect(bar->closeButton(), &QPushButton::clicked, form, close);
    connectEscape(form, [form, close] { (form->*close)(); });
}

} // namespace telvo::ui
