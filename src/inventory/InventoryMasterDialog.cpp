#include "inventory/InventoryMasterDialog.h"

#include "platform/core/MessageService.h"
#include "platform/ui/MasterScreen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::inventory {

InventoryMasterDialog::InventoryMasterDialog(const QString& module, QWidget* parent)
    : QDialog(parent), m_module(module) {}

QGroupBox* InventoryMasterDialog::buildSearchFrame(const QString& checkCaption, const QString& listName) {
    m_existing = new QGroupBox(QStringLiteral("Search..."), this);
    m_existing->setObjectName(QStringLiteral("fraexisting"));
    auto* s = new QVBoxLayout(m_existing);
    m_byName = new QCheckBox(checkCaption, m_existing);
    m_byName->setObjectName(QStringLiteral("chkName"));
    m_list = new ui::EntryList(m_existing);
    m_list->setObjectName(listName);
    m_list->setFocusColour(true);
    s->addWidget(m_byName);
    s->addWidget(m_list);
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
    for (QPushButton* p : {m_add, m_edit, m_delete, m_close}) {
        p->setAutoDefault(false);
        b->addWidget(p);
    }
    b->addStretch();
    connect(m_add, &QPushButton::clicked, this, [this] { clickAdd(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { clickEdit(); });
    connect(m_delete, &QPushButton::clicked, this, &InventoryMasterDialog::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &InventoryMasterDialog::clickClose);
    return bar;
}

bool InventoryMasterDialog::confirmDelete(const QString& what) {
    return messages().show(QStringLiteral("Are you sure to Delete this ") + what,
                           QStringLiteral("Delete Prompt"), MessageService::Icon::None,
                           MessageService::Buttons::YesNo) == MessageService::Answer::Yes;
}

void InventoryMasterDialog::clickDelete() {
    if (!canDelete())
        return;
    if (!ui::MasterScreen::checkRight(m_module, 4))
        return;
    onDelete();
}

void InventoryMasterDialog::clickClose() {
    if (entering()) {
        cancelEntry();
        return;
    }
    if (isModal())
        QDialog::reject();
    else
        close(); // a modeless screen is closed and let go
}

void InventoryMasterDialog::reject() {
    clickClose();
}

void InventoryMasterDialog::closeEvent(QCloseEvent* event) {
    // The window's own close box closes the screen in any state; nothing typed is saved.
    forgetEntry();
    setResult(QDialog::Rejected);
    event->accept();
}

} // namespace telvo::inventory
