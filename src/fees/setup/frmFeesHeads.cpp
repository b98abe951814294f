#include "fees/setup/frmFeesHeads.h"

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
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::fees {

using accounts::Ledgers;
using accounts::NamedId;

namespace {
const QString kModule = QStringLiteral("FEE HEADS");
const QString kTitle = QStringLiteral("Ledger Master");

void warn(const QString& text) {
    messages().show(text, kTitle, MessageService::Icon::Warning);
}

bool guarded(qint64 id) {
    return id == accounts::ledger::Cash || id == accounts::ledger::FormFee;
}
} // namespace

frmFeesHeads::frmFeesHeads(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFeesHeads"));
    setWindowTitle(QStringLiteral("Fees Heads..."));

    m_existing = new QGroupBox(QStringLiteral("Existing Entries"), this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    m_heads = new ui::EntryList(m_existing);
    m_heads->setObjectName(QStringLiteral("cboLedger"));
    (new QVBoxLayout(m_existing))->addWidget(m_heads);

    m_entry = new QGroupBox(QStringLiteral("Entry"), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    m_name = new QLineEdit(m_entry);
    m_name->setObjectName(QStringLiteral("txtLedgerName"));
    m_name->setMaxLength(150);
    m_group = new ui::EntryList(m_entry);
    m_group->setObjectName(QStringLiteral("CboUnderGroup"));
    m_group->setSorted(true);
    m_group->setMaximumHeight(90);
    m_type = new QComboBox(m_entry);
    m_type->setObjectName(QStringLiteral("cboType"));
    m_type->addItems(accounts::feeHeadTypes());
    auto* form = new QFormLayout(m_entry);
    form->addRow(QStringLiteral("Head :"), m_name);
    form->addRow(QStringLiteral("Under Group :"), m_group);
    form->addRow(QStringLiteral("Fee Head Type :"), m_type);

    auto* toolbar = new QGroupBox(QStringLiteral("Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("fraToolbar"));
    auto* buttons = new QHBoxLayout(toolbar);
    m_add = accounts::makeButton(toolbar, QStringLiteral("cmdAdd"), QStringLiteral("&Add"));
    auto* edit = accounts::makeButton(toolbar, QStringLiteral("cmdEdit"), QStringLiteral("&Edit"));
    auto* close = accounts::makeButton(toolbar, QStringLiteral("cmdClose"), QStringLiteral("&Close"));
    auto* del = accounts::makeButton(toolbar, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    for (QPushButton* b : {m_add, edit, close, del}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* top = new QHBoxLayout;
    top->addWidget(m_existing, 1);
    top->addWidget(m_entry, 2);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(toolbar);

    connect(m_add, &QPushButton::clicked, this, &frmFeesHeads::clickAdd);
    connect(edit, &QPushButton::clicked, this, &frmFeesHeads::clickEdit);
    connect(del, &QPushButton::clicked, this, &frmFeesHeads::clickDelete);
    connect(close, &QPushButton::clicked, this, &frmFeesHeads::clickClose);
    connect(m_heads, &ui::EntryList::chosen, this, [this](qint64 id) { showHead(id); });
    connect(m_name, &QLineEdit::editingFinished, this, [this] { m_name->setText(m_name->text().trimmed()); });
    ui::setFieldValidation(m_name, [this] {
        if (!m_name->text().trimmed().isEmpty())
            return true;
        warn(QStringLiteral("Please Enter Ledger Name"));
        return false;
    });
    ui::installEntryBehaviour(this);

    onLoad();
    fillHeads();
    try {
        for (const NamedId& g : accounts::AccountGroups().all())
            if (g.id == accounts::group::FeeHeads || g.id == accounts::group::OtherFeeHeads)
                m_group->addEntry(g.name, g.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void frmFeesHeads::fillHeads() {
    m_heads->clear();
    try {
        for (const NamedId& h : Ledgers().feeHeads())
            m_heads->addEntry(h.name, h.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

// The type list keeps its last choice.
void frmFeesHeads::clearFields() {
    m_name->clear();
    m_group->setText(QString());
}

void frmFeesHeads::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

void frmFeesHeads::onLoad() {
    m_mode = Mode::Browse;
    clearFields();
    setEntering(false);
    if (isVisible())
        m_add->setFocus();
}

void frmFeesHeads::onAdd() {
    clearFields();
    m_mode = Mode::New;
    setEntering(true);
    m_name->setFocus();
}

bool frmFeesHeads::chooseHead(int ledgerId) {
    return m_heads->choose(ledgerId);
}

void frmFeesHeads::showHead(qint64 id) {
    ui::setButtonsEnabled(this, true);
    m_name->setText(m_heads->text());
    try {
        const auto r = Ledgers().load(int(id));
        if (!r)
            return;
        if (m_group->row(r->groupId) >= 0)
            m_group->choose(r->groupId);
        const int type = m_type->findText(r->feeHeadType);
        m_type->setCurrentIndex(type >= 0 ? type : 0);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void frmFeesHeads::clickAdd() {
    if (isEntering())
        onSave();
    else
        onAdd();
}

void frmFeesHeads::clickEdit() {
    const auto id = m_heads->chosenKey();
    if (!id || guarded(*id))
        return;
    m_mode = Mode::Edit;
    setEntering(true);
    m_name->setFocus();
}

bool frmFeesHeads::onSave() {
    if (!accounts::askRight(kModule, 1))
        return false;
    if (m_mode == Mode::Edit && !accounts::askRight(kModule, 2))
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
    if (m_type->currentIndex() < 0) {
        warn(QStringLiteral("Please Select Type of Fee Head"));
        m_type->setFocus();
        return false;
    }
    if (!ui::validateForm(m_entry))
        return false;
    accounts::LedgerRecord r;
    r.id = m_mode == Mode::Edit ? int(m_heads->chosenKey().value_or(0)) : 0;
    r.name = m_name->text();
    r.groupId = int(*groupId);
    r.feeHeadType = m_type->currentText();
    try {
        Ledgers().saveFeeHead(r, m_mode == Mode::New);
    } catch (const db::DbError& e) {
        accounts::reportSaveFailure(e);
        return false;
    }
    fillHeads();
    onLoad();
    return true;
}

void frmFeesHeads::clickDelete() {
    if (!accounts::askRight(kModule, 4))
        return;
    const auto id = m_heads->chosenKey();
    if (!id || guarded(*id))
        return;
    if (messages().show(QStringLiteral("Are you sure to Delete this Ledger"), QStringLiteral("Delete Prompt"),
                        MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    try {
        Ledgers().remove(int(*id));
    } catch (const db::DbError& e) {
        accounts::reportDeleteFailure(e);
        return;
    }
    clearFields();
    fillHeads();
    onLoad();
}

void frmFeesHeads::clickClose() {
    if (isEntering())
        onLoad();
    else
        close();
}

void frmFeesHeads::closeEvent(QCloseEvent* e) {
    // Accepted as it comes: the dialog's own close handling would ask reject(),
    // which is this screen's Close and would close again from inside the close.
    e->accept();
}

void frmFeesHeads::reject() {
    clickClose();
}

} // namespace telvo::fees
