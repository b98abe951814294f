/*
 * Drives a master screen through browsing, adding and editing, with m_mode deciding what the Add
 * and Close buttons do. The constructor builds the frames and the toolbar; a derived screen then
 * adds its fields and passes its callbacks to load(), which must run before the buttons are used
 * because their handlers call them. A chosen entry goes through show() into the fields, and a Save
 * goes from onSave() through the write callback to refill() and onLoad(). Database errors from
 * listing, showing, writing and deleting records are caught here and reported.
 */
#include "platform/ui/RecordListScreen.h"
#include "platform/db/FailureText.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/Rights.h"
#include "platform/db/DbError.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::ui {

namespace {
// Indexed by the `kind` worked out in the constructor, so the order must match the `press` table
// there.
const QStringList kCaptions{QStringLiteral("&Add"), QStringLiteral("&Edit"), QStringLiteral("&Delete"),
                            QStringLiteral("&Close")};
} // namespace

RecordListScreen::RecordListScreen(Frame frame, QWidget* parent) : QDialog(parent), m_def(std::move(frame)) {
    // The parameter has been moved from, so the settings are read from m_def.
    setObjectName(m_def.windowName);
    setWindowTitle(m_def.caption);

    m_existing = new QGroupBox(QStringLiteral("Existing Entries"), this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    m_list = new EntryList(m_existing);
    m_list->setObjectName(m_def.listName);
    m_list->setSorted(m_def.listSorted);
    (new QVBoxLayout(m_existing))->addWidget(m_list);

    m_entry = new QGroupBox(QStringLiteral("Entry"), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    m_form = new QFormLayout(m_entry);

    auto* toolbar = new QGroupBox(QStringLiteral("Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("fraToolbar"));
    auto* buttons = new QHBoxLayout(toolbar);
    // Each button is known by its name, whatever its place in the row.
    for (const QString& name : m_def.buttons) {
        const QString lower = name.toLower();
        // Case is ignored: "cmdEdit" gives 1, hence the Edit caption and clickEdit. A name that
        // matches none of the three gives 3 and becomes a Close button.
        const int kind = lower == QLatin1String("cmdadd")      ? 0
                         : lower == QLatin1String("cmdedit")   ? 1
                         : lower == QLatin1String("cmddelete") ? 2
                                                               : 3;
        auto* b = new QPushButton(kCaptions[kind], toolbar);
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a field
        // would then press one.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        void (RecordListScreen::*press[])() = {&RecordListScreen::clickAdd, &RecordListScreen::clickEdit,
                                               &RecordListScreen::clickDelete, &RecordListScreen::clickClose};
        connect(b, &QPushButton::clicked, this, press[kind]);
        if (kind == 0)
            m_add = b;
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_existing, 1);
    top->addWidget(m_entry, 2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(toolbar);
    connect(m_list, &EntryList::chosen, this, [this](qint64 id) { show(id); });
}

QLineEdit* RecordListScreen::nameField(const QString& name, int maxLength, const QString& emptyMessage) {
    m_nameMessage = emptyMessage;
    m_name = new QLineEdit(m_entry);
    m_name->setObjectName(name);
    m_name->setMaxLength(maxLength);
    connect(m_name, &QLineEdit::editingFinished, this, [this] { m_name->setText(m_name->text().trimmed()); });
    setFieldValidation(m_name, [this, emptyMessage] {
        if (!m_name->text().trimmed().isEmpty())
            return true;
        warn(emptyMessage);
        return false;
    });
    // A field passed to setFirstField() before this call keeps its place.
    if (!m_first)
        m_first = m_name;
    return m_name;
}

// A screen without a name box passes. Blanks alone count as empty.
bool RecordListScreen::requireName() {
    if (!m_name || !m_name->text().trimmed().isEmpty())
        return true;
    warn(m_nameMessage);
    m_name->setFocus();
    return false;
}

// Tests whether there is a key, not its value, so an entry with key 0 counts as chosen.
bool RecordListScreen::requireChoice(EntryList* list, const QString& message) {
    if (list->chosenKey())
        return true;
    warn(message);
    list->setFocus();
    return false;
}

void RecordListScreen::warn(const QString& text) const {
    messages().show(text, m_def.title, MessageService::Icon::Warning);
}

// The callbacks are stored first because onLoad() calls clear and refill() calls entries. Of the
// callbacks, just mayChange and check may be left empty; the others are called without a test.
void RecordListScreen::load(Records records) {
    m_records = std::move(records);
    installEntryBehaviour(this);
    onLoad();
    refill();
}

void RecordListScreen::refill() {
    m_list->clear();
    try {
        // The whole result is fetched before the first entry is added, so a failed read leaves the
        // list empty rather than half filled.
        for (const auto& [text, key] : m_records.entries())
            m_list->addEntry(text, key);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

// The entry frame and the list are enabled in turn. While an entry is edited the user cannot pick
// another one, which matters because onSave() asks the list again for the key to write.
void RecordListScreen::setEntering(bool entering) {
    setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    setToolbarState(this, true);
}

void RecordListScreen::onLoad() {
    m_mode = Mode::Browse;
    m_records.clear();
    setEntering(false);
    // load() comes here while the screen is still being constructed and not yet visible. m_add
    // stays null when no button is named cmdAdd.
    if (isVisible() && m_add)
        m_add->setFocus();
}

void RecordListScreen::onAdd() {
    m_records.clear();
    m_mode = Mode::New;
    setEntering(true);
    if (m_first)
        m_first->setFocus();
}

bool RecordListScreen::chooseEntry(qint64 id) {
    return m_list->choose(id);
}

// Fills the fields for a key and does not make the window visible. The name comes from the list's
// text, the rest from the record.
void RecordListScreen::show(qint64 id) {
    setButtonsEnabled(this, true);
    if (m_name)
        m_name->setText(m_list->text());
    try {
        m_records.show(id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void RecordListScreen::clickAdd() {
    if (isEntering())
        onSave();
    else
        onAdd();
}

void RecordListScreen::clickEdit() {
    const auto id = m_list->chosenKey();
    if (!id || (m_records.mayChange && !m_records.mayChange(*id)))
        return;
    // Unlike onAdd(), this clears nothing: the fields keep the values that show() put there, ready
    // to be changed.
    m_mode = Mode::Edit;
    setEntering(true);
    if (m_first)
        m_first->setFocus();
}

bool RecordListScreen::onSave() {
    if (!rights::allowed(m_def.module, rights::Add))
        return false;
    if (m_mode == Mode::Edit && !rights::allowed(m_def.module, rights::Edit))
        return false;
    // The screen's own check comes first, and when it refuses, the form's field checks are not
    // run.
    if ((m_records.check && !m_records.check()) || !validateForm(m_entry))
        return false;
    try {
        // A new entry is written with no key; editing the entry with key 17 passes 17.
        m_records.write(m_mode == Mode::Edit ? std::optional<qint64>(m_list->chosenKey().value_or(0))
                                             : std::nullopt);
    } catch (const db::DbError& e) {
        // A field's refusal (380) has said its own word.
        if (e.number() != err::InvalidProperty)
            messages().show(e.description(), QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
        // The mode and the fields are left as they are, so the user can correct the entry and save
        // again.
        return false;
    }
    refill();
    onLoad();
    return true;
}

void RecordListScreen::clickDelete() {
    if (!rights::allowed(m_def.module, rights::Delete))
        return;
    // The key is taken before the question, so the entry removed is the one that was chosen when
    // Delete was pressed.
    const auto id = m_list->chosenKey();
    if (!id || (m_records.mayChange && !m_records.mayChange(*id)))
        return;
    if (messages().show(m_def.deleteQuestion, QStringLiteral("Delete Prompt"), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    try {
        m_records.remove(*id);
    } catch (const db::DbError& e) {
        if (e.number() != err::InvalidProperty)
            messages().show(
                db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")),
                QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
        return;
    }
    refill();
    onLoad();
}

// Cancel drops what was typed without asking and leaves the screen open.
void RecordListScreen::clickClose() {
    if (isEntering())
        onLoad();
    else
        close();
}

void RecordListScreen::closeEvent(QCloseEvent* e) {
    // Accepted as it comes: the dialog's own close handling would ask reject(),
    // which is this screen's Close and would close again from inside the close,
    // leaving the screen (and its frame in the main window) open.
    e->accept();
}

// While an entry is being entered, the first Esc cancels it and a second one closes the screen.
void RecordListScreen::reject() {
    clickClose();
}

} // namespace telvo::ui
