#include "accounts/frmLedgerMaster.h"

#include "accounts/ChartIds.h"
#include "accounts/ChartOfAccounts.h"
#include "accounts/ScreenHelpers.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/MasterScreen.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace telvo::accounts {

namespace {
const QString kModule = QStringLiteral("LEDGER MASTER");
const QString kTitle = QStringLiteral("Ledger Master");

void warn(const QString& text) {
    messages().show(text, kTitle, MessageService::Icon::Warning);
}

QLineEdit* textBox(QWidget* parent, const QString& name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

frmLedgerMaster::frmLedgerMaster(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLedgerMaster"));
    setWindowTitle(QStringLiteral("Ledger Master..."));

    m_existing = new QGroupBox(QStringLiteral("Existing Entries"), this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    m_ledgers = new ui::EntryList(m_existing);
    m_ledgers->setObjectName(QStringLiteral("cboLedger"));
    m_ledgers->setSorted(true);
    (new QVBoxLayout(m_existing))->addWidget(m_ledgers);

    m_entry = new QGroupBox(QStringLiteral("Entry"), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    m_name = textBox(m_entry, QStringLiteral("txtLedgerName"), 150);
    m_group = new ui::EntryList(m_entry);
    m_group->setObjectName(QStringLiteral("CboUnderGroup"));
    m_group->setSorted(true);
    m_opening = textBox(m_entry, QStringLiteral("TxtOpeningBal"), 20);
    makeNumberBox(m_opening);
    m_dr = new QRadioButton(QStringLiteral("Dr."), m_entry);
    m_dr->setObjectName(QStringLiteral("OptDr"));
    m_cr = new QRadioButton(QStringLiteral("Cr."), m_entry);
    m_cr->setObjectName(QStringLiteral("OptCr"));
    auto* side = new QHBoxLayout;
    side->addWidget(m_dr);
    side->addWidget(m_cr);
    side->addStretch();
    m_address = textBox(m_entry, QStringLiteral("txtAddress"), 255);
    m_itNo = textBox(m_entry, QStringLiteral("txtIncomeTaxNo"), 50);
    m_stNo = textBox(m_entry, QStringLiteral("txtServiceTaxNo"), 50);
    auto* form = new QFormLayout(m_entry);
    form->addRow(QStringLiteral("Ledger :"), m_name);
    form->addRow(QStringLiteral("Under Group :"), m_group);
    form->addRow(QStringLiteral("Opening Balance  :"), m_opening);
    form->addRow(QString(), side);
    form->addRow(QStringLiteral("Address :"), m_address);
    form->addRow(QStringLiteral("IT No :"), m_itNo);
    form->addRow(QStringLiteral("ST No :"), m_stNo);

    auto* toolbar = new QGroupBox(QStringLiteral("Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("fraToolbar"));
    auto* buttons = new QHBoxLayout(toolbar);
    m_add = makeButton(toolbar, QStringLiteral("cmdadd"), QStringLiteral("&Add"));
    m_edit = makeButton(toolbar, QStringLiteral("cmdedit"), QStringLiteral("&Edit"));
    m_delete = makeButton(toolbar, QStringLiteral("cmddelete"), QStringLiteral("&Delete"));
    m_close = makeButton(toolbar, QStringLiteral("cmdclose"), QStringLiteral("&Close"));
    for (QPushButton* b : {m_add, m_edit, m_delete, m_close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(m_existing, 1);
    top->addWidget(m_entry, 2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(toolbar);

    connect(m_add, &QPushButton::clicked, this, &frmLedgerMaster::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &frmLedgerMaster::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &frmLedgerMaster::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &frmLedgerMaster::clickClose);
    connect(m_ledgers, &ui::EntryList::chosen, this, [this](qint64 id) { showLedger(id); });
    for (QLineEdit* e : {m_name, m_address, m_itNo, m_stNo})
        connect(e, &QLineEdit::editingFinished, this, [e] { e->setText(e->text().trimmed()); });
    ui::setFieldValidation(m_name, [this] {
        if (!m_name->text().trimmed().isEmpty())
            return true;
        warn(QStringLiteral("Please Enter Ledger Name"));
        return false;
    });
    ui::installEntryBehaviour(this);

    onLoad();
    fillLedgers();
    // The groups are read once, when the screen opens.
    try {
        for (const NamedId& g : AccountGroups().all())
            m_group->addEntry(g.name, g.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    m_cr->setChecked(true);
}

void frmLedgerMaster::fillLedgers() {
    m_ledgers->clear();
    try {
        for (const NamedId& l : Ledgers().all())
            m_ledgers->addEntry(l.name, l.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

// The side of the opening balance keeps the last one shown or chosen.
void frmLedgerMaster::clearFields() {
    for (QLineEdit* e : {m_name, m_opening, m_address, m_itNo, m_stNo})
        e->clear();
    m_group->setText(QString());
}

void frmLedgerMaster::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

void frmLedgerMaster::onLoad() {
    m_mode = Mode::Browse;
    clearFields();
    setEntering(false);
    if (isVisible())
        m_add->setFocus();
}

void frmLedgerMaster::onAdd() {
    clearFields();
    m_mode = Mode::New;
    setEntering(true);
    m_name->setFocus();
}

bool frmLedgerMaster::chooseLedger(int ledgerId) {
    return m_ledgers->choose(ledgerId);
}

void frmLedgerMaster::showLedger(qint64 id) {
    ui::setButtonsEnabled(this, true);
    m_name->setText(m_ledgers->text());
    try {
        const auto r = Ledgers().load(int(id));
        if (!r) {
            // Deleted at another workstation: the list is read again.
            messages().show(QStringLiteral("This ledger no longer exists."), kTitle,
                            MessageService::Icon::Warning);
            fillLedgers();
            onLoad();
            return;
        }
        m_opening->setText(ui::hundredthsText(r->opening.paise()));
        m_address->setText(r->address);
        m_itNo->setText(r->itNo);
        m_stNo->setText(r->stNo);
        (r->openingIsDebit ? m_dr : m_cr)->setChecked(true);
        if (m_group->row(r->groupId) >= 0)
            m_group->choose(r->groupId);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void frmLedgerMaster::clickAdd() {
    if (isEntering())
        onSave();
    else
        onAdd();
}

void frmLedgerMaster::clickEdit() {
    const auto id = m_ledgers->chosenKey();
    if (!id || ledger::isProtected(int(*id)))
        return;
    m_mode = Mode::Edit;
    setEntering(true);
    m_name->setFocus();
}

bool frmLedgerMaster::onSave() {
    if (!askRight(kModule, 1))
        return false;
    if (m_mode == Mode::Edit && !askRight(kModule, 2))
        return false;
    if (m_name->text().trimmed().isEmpty()) {
        warn(QStringLiteral("Please Enter Ledger Name"));
        m_name->setFocus();
        return false;
    }
    const auto groupId = m_group->chosenKey();
    if (!groupId) {
        warn(QStringLiteral("Please Select Under Ledger"));
        m_group->setFocus();
        return false;
    }
    if (!ui::validateForm(m_entry))
        return false;
    LedgerRecord r;
    r.id = m_mode == Mode::Edit ? int(m_ledgers->chosenKey().value_or(0)) : 0;
    r.name = m_name->text();
    r.groupId = int(*groupId);
    r.opening = Money::fromPaise(ui::leadingHundredths(m_opening->text()));
    r.openingIsDebit = m_dr->isChecked();
    r.address = m_address->text();
    r.itNo = m_itNo->text();
    r.stNo = m_stNo->text();
    try {
        Ledgers().saveLedger(r, m_mode == Mode::New);
    } catch (const db::DbError& e) {
        reportSaveFailure(e);
        return false;
    }
    fillLedgers();
    onLoad();
    return true;
}

void frmLedgerMaster::clickDelete() {
    if (!askRight(kModule, 4))
        return;
    const auto id = m_ledgers->chosenKey();
    if (!id || ledger::isProtected(int(*id)))
        return;
    if (messages().show(QStringLiteral("Are you sure to Delete this Ledger"), QStringLiteral("Delete Prompt"),
                        MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    try {
        Ledgers().remove(int(*id));
    } catch (const db::DbError& e) {
        reportDeleteFailure(e);
        return;
    }
    clearFields();
    fillLedgers();
    onLoad();
}

void frmLedgerMaster::clickClose() {
    if (isEntering())
        onLoad();
    else
        close();
}

void frmLedgerMaster::closeEvent(QCloseEvent* e) {
    // Accepted as it comes: the dialog's own close handling would ask reject(),
    // which is this screen's Close and would close again from inside the close.
    e->accept();
}

void frmLedgerMaster::reject() {
    clickClose();
}

} // namespace telvo::accounts
