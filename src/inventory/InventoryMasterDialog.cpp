/*
 * Runs the shared cycle of an inventory master screen: choose a stored record, add, edit, save,
 * delete, cancel and close, with the differences supplied by m_def and the virtual hooks. Control
 * turns on m_state and m_shown: clicks test them, change them and call showState, which brings the
 * buttons and the entry into line. The search and action frames must be built before a list fill
 * or a state change, since those use their widgets unchecked. A successful save or delete ends in
 * fillList and then showEmpty, which returns the screen to Idle.
 */
#include "inventory/InventoryMasterDialog.h"

#include "inventory/Refusal.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/MasterAdd.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::inventory {

InventoryMasterDialog::InventoryMasterDialog(InventoryMasterDefinition definition, QWidget* parent)
    : QDialog(parent), m_def(std::move(definition)) {
    setObjectName(m_def.windowName);
    setWindowTitle(m_def.caption);
}

QGroupBox* InventoryMasterDialog::buildEntryFrame(const QString& caption) {
    auto* entry = new QGroupBox(caption, this);
    entry->setObjectName(QStringLiteral("fraentry"));
    return entry;
}

QGroupBox* InventoryMasterDialog::buildSearchFrame() {
    m_existing = new QGroupBox(QStringLiteral("Search..."), this);
    m_existing->setObjectName(QStringLiteral("fraexisting"));
    auto* s = new QVBoxLayout(m_existing);
    m_byName = new QCheckBox(m_def.checkCaption, m_existing);
    m_byName->setObjectName(QStringLiteral("chkName"));
    m_list = new ui::EntryList(m_existing);
    m_list->setObjectName(m_def.listName);
    m_list->setFocusColour(true);
    s->addWidget(m_byName);
    s->addWidget(m_list);
    connect(m_list, &ui::EntryList::chosen, this, [this](qint64 key) { chooseRecord(key); });
    // The signal is clicked, not toggled, so setting the box from code with setChecked does not
    // read the list again; such code has to call fillList itself.
    connect(m_byName, &QCheckBox::clicked, this, [this] { fillList(); });
    return m_existing;
}

QGroupBox* InventoryMasterDialog::buildActionFrame() {
    auto* bar = new QGroupBox(QStringLiteral("Actions..."), this);
    bar->setObjectName(QStringLiteral("fratoolbar"));
    auto* b = new QVBoxLayout(bar);
    m_add = new QPushButton(QStringLiteral("&Add"), bar);
    m_add->setObjectName(QStringLiteral("cmdadd"));
    m_edit = new QPushButton(QStringLiteral("&Edit"), bar);
    m_edit->setObjectName(QStringLiteral("cmdedit"));
    m_delete = new QPushButton(QStringLiteral("&Delete"), bar);
    m_delete->setObjectName(QStringLiteral("cmddelete"));
    m_close = new QPushButton(QStringLiteral("&Close"), bar);
    m_close->setObjectName(QStringLiteral("cmdclose"));
    // Push buttons in a QDialog are auto-default, so without this Enter pressed in an entry field
    // could click one of them.
    for (QPushButton* p : {m_add, m_edit, m_delete, m_close}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    b->addStretch();
    connect(m_add, &QPushButton::clicked, this, &InventoryMasterDialog::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &InventoryMasterDialog::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &InventoryMasterDialog::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &InventoryMasterDialog::clickClose);
    return bar;
}

void InventoryMasterDialog::fillList() {
    fillList(m_byName->isChecked());
}

// Identifiers cannot be bound, so the definition's table and column names become part of the
// statement. The key as last sort column gives rows with equal names or codes a fixed order. The
// list is cleared first, so a failed read leaves it empty or holding just the rows read before the
// failure.
void InventoryMasterDialog::fillList(bool byName) {
    m_list->clear();
    try {
        db::SqlQuery q(QStringLiteral("SELECT %1, %2, %3 FROM %4 ORDER BY %5 NULLS FIRST, %1")
                           .arg(m_def.keyColumn, m_def.nameColumn, m_def.codeColumn, m_def.table,
                                byName ? m_def.nameColumn : m_def.codeColumn));
        q.exec();
        while (q.next())
            m_list->addEntry(byName ? q.value(1).toString()
                                    : m_def.codeText(q.value(2), q.value(1).toString()),
                             q.value(0).toLongLong());
    } catch (const db::DbError& e) {
        reportInPlace(e, m_def.caption);
    }
}

// One button serves as Add and Save, another as Close and Cancel, so captions must follow m_state.
// Disabling the search frame while entering keeps the user from choosing another record over a
// half-typed one. Edit and Delete also need a record in m_shown.
void InventoryMasterDialog::showState() {
    const bool entering = m_state != State::Idle;
    m_add->setText(entering ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    m_close->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    m_add->setEnabled(true);
    m_close->setEnabled(true);
    m_edit->setEnabled(!entering && m_shown.has_value());
    m_delete->setEnabled(!entering && m_shown.has_value());
    m_existing->setEnabled(!entering);
    entryShown(entering);
}

// m_state and m_shown are reset before showState, which reads both; in the other order Edit and
// Delete would stay enabled for a record no longer shown.
void InventoryMasterDialog::showEmpty() {
    clearEntry();
    m_list->setText(QString());
    m_state = State::Idle;
    m_shown.reset();
    emptied();
    showState();
    if (isVisible())
        m_add->setFocus();
}

// m_shown takes the key only after load has succeeded, so a database failure leaves Edit and
// Delete acting on the earlier record. When the record is gone, the list is read again to drop its
// stale row.
bool InventoryMasterDialog::showChosen(qint64 key, const std::function<bool()>& load) {
    if (m_state != State::Idle)
        return false;
    try {
        if (!load()) {
            messages().show(m_def.goneText, QApplication::applicationName(),
                            MessageService::Icon::Information);
            fillList();
            if (m_def.emptyWhenGone)
                showEmpty();
            return false;
        }
    } catch (const db::DbError& e) {
        reportInPlace(e, m_def.caption);
        return false;
    }
    // The key may come from code rather than from a click in the list; then the list is moved to
    // match.
    if (m_list->chosenKey() != key)
        m_list->choose(key);
    m_shown = key;
    showState();
    return true;
}

// The first click opens a new record and the next one saves, whether the entry is an addition or
// an edit. Nothing here leaves the entering state after onSave: that happens through showEmpty, so
// a save that fails keeps the entry open.
void InventoryMasterDialog::clickAdd() {
    if (m_state == State::Idle) {
        if (!m_def.adds)
            return;
        clearEntry();
        m_list->setText(QString());
        m_state = State::Adding;
        m_shown.reset();
        showState();
        addOpened();
        return;
    }
    if (!rights::allowed(m_def.module, rights::Add))
        return;
    // Saving an edit takes both rights: a user with Edit but without Add is already stopped by the
    // check above.
    if (m_state == State::Editing && !rights::allowed(m_def.module, rights::Edit))
        return;
    onSave();
}

void InventoryMasterDialog::clickEdit() {
    if (m_state != State::Idle || !m_shown)
        return;
    m_state = State::Editing;
    showState();
    editOpened();
}

// When the write fails, neither list nor state is touched, so the typed values remain for
// correction and another Save.
bool InventoryMasterDialog::saveEntry(const std::function<void()>& write) {
    if (!writeReported(m_def.caption, write))
        return false;
    fillList();
    showEmpty();
    return true;
}

// The key has to come from write, because saveEntry has emptied the screen and reset m_shown by
// the time the notice goes out.
bool InventoryMasterDialog::saveRecord(const std::function<qint64()>& write) {
    qint64 saved = 0;
    if (!saveEntry([&] { saved = write(); }))
        return false;
    ui::MasterNotices::entrySaved(m_def.table, saved);
    return true;
}

void InventoryMasterDialog::clickDelete() {
    if (m_state != State::Idle || !m_shown)
        return;
    if (!rights::allowed(m_def.module, rights::Delete))
        return;
    onDelete();
}

// Relies on clickDelete having checked that m_shown holds a record, since it is dereferenced here.
// A Refusal reads the list again and empties the screen; a database failure leaves the record
// shown.
bool InventoryMasterDialog::onDelete() {
    if (messages().show(QStringLiteral("Are you sure to Delete this ") + m_def.deleteWhat,
                        QStringLiteral("Delete Prompt"), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        removeRecord(*m_shown);
    } catch (const Refusal& x) {
        showRefusal(x);
        fillList();
        showEmpty();
        return false;
    } catch (const db::DbError& e) {
        const QString text =
            db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted"));
        if (m_def.deleteFailureIsSysError) {
            appendErrorLog(e.number(), e.description(), m_def.caption);
            messages().show(text, QStringLiteral("SYS Error 1003"), MessageService::Icon::Critical);
        } else {
            reportInPlace(e, m_def.caption, text);
        }
        return false;
    }
    // Comes before showEmpty, which resets m_shown, so an override can still see which record is
    // being let go.
    dropShown();
    fillList();
    showEmpty();
    return true;
}

// Cancelling an addition also calls dropShown, with m_shown empty, so overrides must cope with
// having no record. The base reject is named explicitly because the override below leads back here
// and would recurse without end.
void InventoryMasterDialog::clickClose() {
    if (m_state != State::Idle) {
        dropShown();
        showEmpty();
        return;
    }
    if (isModal())
        QDialog::reject();
    else
        close(); // a modeless screen is closed and let go
}

// Escape arrives here, so the first press during an entry cancels it and the next one closes the
// screen.
void InventoryMasterDialog::reject() {
    clickClose();
}

// QDialog's own handler is not called: it would go through reject, which during an entry cancels
// instead of closing. The result is therefore set by hand.
void InventoryMasterDialog::closeEvent(QCloseEvent* event) {
    // The window's own close box closes the screen in any state; nothing typed is saved.
    m_state = State::Idle;
    setResult(QDialog::Rejected);
    event->accept();
}

} // namespace telvo::inventory
