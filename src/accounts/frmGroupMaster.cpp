#include "accounts/frmGroupMaster.h"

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
#include <QVBoxLayout>

namespace telvo::accounts {

namespace {
const QString kModule = QStringLiteral("GROUP MASTER");
const QString kTitle = QStringLiteral("Group Master");

void warn(const QString& text) {
    messages().show(text, kTitle, MessageService::Icon::Warning);
}
} // namespace

frmGroupMaster::frmGroupMaster(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmGroupMaster"));
    setWindowTitle(QStringLiteral("Group Master..."));

    m_existing = new QGroupBox(QStringLiteral("Existing Entries"), this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    m_groups = new ui::EntryList(m_existing);
    m_groups->setObjectName(QStringLiteral("cboGroup"));
    (new QVBoxLayout(m_existing))->addWidget(m_groups);

    m_entry = new QGroupBox(QStringLiteral("Entry"), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    m_name = new QLineEdit(m_entry);
    m_name->setObjectName(QStringLiteral("txtGroupName"));
    m_name->setMaxLength(150);
    m_under = new ui::EntryList(m_entry);
    m_under->setObjectName(QStringLiteral("CboUnderGroup"));
    m_under->setSorted(true);
    auto* form = new QFormLayout(m_entry);
    form->addRow(QStringLiteral("Group :"), m_name);
    form->addRow(QStringLiteral("Under Group :"), m_under);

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

    connect(m_add, &QPushButton::clicked, this, &frmGroupMaster::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &frmGroupMaster::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &frmGroupMaster::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &frmGroupMaster::clickClose);
    connect(m_groups, &ui::EntryList::chosen, this, [this](qint64 id) { showGroup(id); });
    connect(m_name, &QLineEdit::editingFinished, this, [this] { m_name->setText(m_name->text().trimmed()); });
    ui::setFieldValidation(m_name, [this] {
        if (!m_name->text().trimmed().isEmpty())
            return true;
        warn(QStringLiteral("Please Enter Group Name"));
        return false;
    });
    ui::installEntryBehaviour(this);

    onLoad();
    fillGroups();
    // The parents offered are read once, when the screen opens.
    try {
        for (const NamedId& e : AccountGroups().underGroupEntries())
            m_under->addEntry(e.name, e.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void frmGroupMaster::fillGroups() {
    m_groups->clear();
    try {
        for (const NamedId& g : AccountGroups().all())
            m_groups->addEntry(g.name, g.id);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void frmGroupMaster::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

void frmGroupMaster::onLoad() {
    m_mode = Mode::Browse;
    m_name->clear();
    m_under->setText(QString());
    setEntering(false);
    if (isVisible())
        m_add->setFocus();
}

void frmGroupMaster::onAdd() {
    m_name->clear();
    m_under->setText(QString());
    m_mode = Mode::New;
    setEntering(true);
    m_name->setFocus();
}

bool frmGroupMaster::chooseGroup(int groupId) {
    return m_groups->choose(groupId);
}

void frmGroupMaster::showGroup(qint64 id) {
    ui::setButtonsEnabled(this, true);
    m_name->setText(m_groups->text());
    try {
        // A parent that no entry stands for leaves the list as it was.
        if (const auto under = AccountGroups().underGroupOf(int(id)); under && m_under->row(*under) >= 0)
            m_under->choose(*under);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

void frmGroupMaster::clickAdd() {
    if (isEntering())
        onSave();
    else
        onAdd();
}

void frmGroupMaster::clickEdit() {
    const auto id = m_groups->chosenKey();
    if (!id)
        return;
    if (group::isMain(int(*id))) {
        warn(QStringLiteral("Can't Modify & Delete Main Group"));
        return;
    }
    m_mode = Mode::Edit;
    setEntering(true);
    m_name->setFocus();
}

bool frmGroupMaster::onSave() {
    if (!askRight(kModule, 1))
        return false;
    if (m_mode == Mode::Edit && !askRight(kModule, 2))
        return false;
    const auto parent = m_under->chosenKey();
    if (!parent) {
        warn(QStringLiteral("Please Select Under Group"));
        m_under->setFocus();
        return false;
    }
    if (!ui::validateForm(m_entry))
        return false;
    try {
        const std::optional<int> id =
            m_mode == Mode::Edit ? std::optional<int>(int(m_groups->chosenKey().value_or(0))) : std::nullopt;
        AccountGroups().save(id, m_name->text(), int(*parent), m_under->text());
    } catch (const db::DbError& e) {
        reportSaveFailure(e);
        return false;
    }
    fillGroups();
    onLoad();
    return true;
}

void frmGroupMaster::clickDelete() {
    if (!askRight(kModule, 4))
        return;
    const auto id = m_groups->chosenKey();
    if (!id)
        return;
    if (group::isMain(int(*id))) {
        warn(QStringLiteral("Can't Modify & Delete Main Group"));
        return;
    }
    if (messages().show(QStringLiteral("Are you sure to Delete this Group"), QStringLiteral("Delete Prompt"),
                        MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    try {
        AccountGroups().remove(int(*id));
    } catch (const db::DbError& e) {
        reportDeleteFailure(e);
        return;
    }
    fillGroups();
    onLoad();
}

void frmGroupMaster::clickClose() {
    if (isEntering())
        onLoad();
    else
        close();
}

void frmGroupMaster::closeEvent(QCloseEvent* e) {
    // Accepted as it comes: the dialog's own close handling would ask reject(),
    // which is this screen's Close and would close again from inside the close.
    e->accept();
}

void frmGroupMaster::reject() {
    clickClose();
}

} // namespace telvo::accounts
