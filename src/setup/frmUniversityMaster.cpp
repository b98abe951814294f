#include "setup/frmUniversityMaster.h"
#include "platform/db/FailureText.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/WorkingFirm.h"
#include "setup/FirmStore.h"
#include "setup/Logo.h"
#include "setup/ScreenParts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::setup {

const QString frmUniversityMaster::kModule = QStringLiteral("FIRM MASTER");

namespace {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(255);
    return e;
}

QPlainTextEdit* multiLine(QWidget* parent, const char* name) {
    auto* e = new QPlainTextEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setTabChangesFocus(true);
    e->setFixedHeight(54);
    return e;
}

} // namespace

frmUniversityMaster::frmUniversityMaster(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmUniversityMaster"));
    buildUi();
    if (session().institutionKind == QLatin1String("SCHOOL") || session().institutionKind.isEmpty()) {
        setWindowTitle(QStringLiteral("Board Master..."));
        m_lblID->setText(QStringLiteral("Board ID :"));
        m_lblName->setText(QStringLiteral("Board Name :"));
    }
    adjustSize();
    ui::centerForm(this);
    fillLists();
    onLoad();
}

void frmUniversityMaster::buildUi() {
    setWindowTitle(QStringLiteral("University Master..."));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);

    m_entry = makeFrame(this, QStringLiteral("fraentry"), QString(), kFrameColour);
    auto* grid = new QGridLayout(m_entry);
    int row = 0;
    auto addRow = [&](QLabel* label, QWidget* field) {
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(field, row, 1);
        ++row;
    };
    auto label = [this](const QString& text, const char* name = nullptr) {
        auto* l = new QLabel(text, m_entry);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };
    m_lblID = label(QStringLiteral("University Code :"), "lblID");
    m_lblName = label(QStringLiteral("University Name :"), "lblName");
    m_code = lineEdit(m_entry, "txtUniversityCode");
    m_name = lineEdit(m_entry, "txtUniversityName");
    m_address1 = multiLine(m_entry, "txtAddress1");
    m_prefix1 = lineEdit(m_entry, "txtPrefix1");
    m_prefix2 = lineEdit(m_entry, "txtPrefix2");
    m_firmCode = lineEdit(m_entry, "txtFirmCode");
    m_firmName = lineEdit(m_entry, "txtFirmName");
    m_heading = lineEdit(m_entry, "txtHeading");
    m_phone = lineEdit(m_entry, "txtFirmPhone");
    m_address2 = multiLine(m_entry, "txtAddress2");
    m_bank = new QComboBox(m_entry);
    m_bank->setObjectName(QStringLiteral("cboBank"));
    addRow(m_lblID, m_code);
    addRow(m_lblName, m_name);
    addRow(label(QStringLiteral("Address :")), m_address1);
    addRow(label(QStringLiteral("Enrollment No Pfx :")), m_prefix1);
    addRow(label(QStringLiteral("Receipt No Pfx :")), m_prefix2);
    addRow(label(QStringLiteral("Firm Code :")), m_firmCode);
    addRow(label(QStringLiteral("Firm Name :")), m_firmName);
    addRow(label(QStringLiteral("Fee Heading :")), m_heading);
    addRow(label(QStringLiteral("Firm Phone :")), m_phone);
    addRow(label(QStringLiteral("Address :")), m_address2);
    addRow(label(QStringLiteral("Default Bank for Accounts :")), m_bank);
    top->addWidget(m_entry, 1);

    auto* right = new QVBoxLayout;
    top->addLayout(right, 1);
    m_search = makeFrame(this, QStringLiteral("fraexisting"), QStringLiteral("Search..."), kFrameColour);
    auto* searchLayout = new QVBoxLayout(m_search);
    m_list = new ui::EntryList(m_search);
    m_list->setObjectName(QStringLiteral("cboUniversity"));
    searchLayout->addWidget(m_list);
    right->addWidget(m_search, 1);

    m_photo = makeFrame(this, QStringLiteral("fraPhoto"), QStringLiteral("Photo..."), kFrameColour);
    auto* photoLayout = new QVBoxLayout(m_photo);
    auto* photoButton = makeButton(m_photo, QStringLiteral("cmdPhoto"), QStringLiteral("Click to Add Photo"));
    m_image = new QLabel(m_photo);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFixedSize(160, 120);
    m_image->setFrameShape(QFrame::Box);
    photoLayout->addWidget(photoButton);
    photoLayout->addWidget(m_image, 0, Qt::AlignCenter);
    right->addWidget(m_photo);

    auto* toolbar =
        makeFrame(this, QStringLiteral("fratoolbar"), QStringLiteral("Actions..."), kToolbarColour);
    auto* tl = new QHBoxLayout(toolbar);
    m_add = makeButton(toolbar, QStringLiteral("cmdadd"), QStringLiteral("&Add"));
    m_edit = makeButton(toolbar, QStringLiteral("cmdedit"), QStringLiteral("&Edit"));
    m_delete = makeButton(toolbar, QStringLiteral("cmddelete"), QStringLiteral("&Delete"));
    m_close = makeButton(toolbar, QStringLiteral("cmdclose"), QStringLiteral("&Close"));
    for (QPushButton* b : {m_add, m_edit, m_delete, m_close})
        tl->addWidget(b);
    outer->addWidget(toolbar);

    // Tab order: the fields from top to bottom, then the buttons.
    QWidget* order[] = {m_code,     m_name,     m_address1, m_prefix1, m_prefix2,
                        m_firmCode, m_firmName, m_heading,  m_phone,   m_address2,
                        m_bank,     m_add,      m_edit,     m_delete,  m_close};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    EnterMovesOn::install(m_entry);
    // The list of existing firms turns pink with the focus; the fields keep their colours.
    ui::installFieldBehaviour(m_list->editLine());
    ui::installFieldBehaviour(m_list->listView());
    // Enter in the list moves to the next firm and shows it.
    m_list->listView()->installEventFilter(this);

    ui::setFieldValidation(m_bank, [this] { return checkBank(); });
    connect(m_prefix2, &QLineEdit::editingFinished, this,
            [this] { m_prefix2->setText(m_prefix2->text().trimmed()); });

    connect(m_list, &ui::EntryList::chosen, this, [this](qint64 key) { showEntry(key); });
    // Typing over the list leaves nothing chosen: Edit and Delete have nothing to act on.
    connect(m_list, &ui::EntryList::typedOver, this, [this] {
        if (m_state == State::Idle)
            ui::setToolbarState(this, true);
    });
    connect(m_add, &QPushButton::clicked, this, &frmUniversityMaster::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &frmUniversityMaster::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &frmUniversityMaster::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &frmUniversityMaster::clickClose);
    connect(photoButton, &QPushButton::clicked, this, &frmUniversityMaster::pickPicture);
}

void frmUniversityMaster::fillLists() {
    m_bank->clear();
    try {
        for (const KeyedText& b : FirmStore::bankLedgers(db::Db::main()))
            m_bank->addItem(b.text, b.key);
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), QString());
        messages().show(e.description(), QString(), Icon::None, Buttons::Ok);
    }
    m_bank->setCurrentIndex(-1);
    refillList();
}

void frmUniversityMaster::refillList() {
    m_list->clear();
    try {
        for (const KeyedText& f : FirmStore::listEntries(db::Db::main()))
            m_list->addEntry(f.text, f.key);
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), QString());
        messages().show(e.description(), QString(), Icon::None, Buttons::Ok);
    }
}

std::optional<qint64> frmUniversityMaster::chosenKey() const {
    return m_list->chosenKey();
}

void frmUniversityMaster::clearFields() {
    for (QLineEdit* e : {m_code, m_name, m_prefix1, m_prefix2, m_firmCode, m_firmName, m_heading, m_phone})
        e->clear();
    m_address1->clear();
    m_address2->clear();
    // The bank list only offers choices: it keeps its choice, as it has no empty entry.
    m_list->setText(QString());
}

void frmUniversityMaster::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    m_photo->setEnabled(entering);
    m_search->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

void frmUniversityMaster::onLoad() {
    clearFields();
    setEntering(false);
    m_state = State::Idle;
    m_picture.clear();
    m_image->setPixmap(QPixmap());
    m_image->setText(QString());
    if (isVisible())
        m_add->setFocus();
}

void frmUniversityMaster::onAdd() {
    clearFields();
    setEntering(true);
    m_code->setFocus();
    m_editing = false;
    m_state = State::Adding;
    try {
        m_code->setText(FirmStore::proposedCode(db::Db::main()));
    } catch (const db::DbError& e) {
        messages().show(e.description(), QStringLiteral("Error Prompt= %1").arg(e.number()), Icon::Critical);
    }
    m_image->setPixmap(QPixmap());
    m_image->setText(QString());
}

void frmUniversityMaster::onEdit() {
    setEntering(true);
    m_editing = true;
    m_state = State::Editing;
}

void frmUniversityMaster::cboClick() {
    // Firm 1 is shown as a click on it in the list would show it.
    try {
        if (FirmStore::read(db::Db::main(), 1))
            showEntry(1);
    } catch (const db::DbError& e) {
        messages().show(e.description(), QStringLiteral("Error Prompt= %1").arg(e.number()), Icon::Critical);
    }
}

bool frmUniversityMaster::chooseEntry(qint64 id) {
    if (m_state != State::Idle)
        return false;
    return m_list->choose(id);
}

void frmUniversityMaster::activate() {
    if (m_state == State::Idle && m_list->count() > 0)
        m_list->chooseRow(0);
}

void frmUniversityMaster::showEntry(qint64 id) {
    ui::setButtonsEnabled(this, true);
    std::optional<FirmRow> row;
    try {
        row = FirmStore::read(db::Db::main(), id);
    } catch (const db::DbError& e) {
        messages().show(e.description(), QStringLiteral("Error Prompt= %1").arg(e.number()), Icon::Critical);
        return;
    }
    if (!row)
        return;
    const FirmFields& f = row->fields;
    m_code->setText(f.universityCode);
    m_name->setText(f.universityName);
    m_address1->setPlainText(f.address1);
    m_prefix1->setText(f.prefix1);
    m_prefix2->setText(f.prefix2);
    m_firmCode->setText(f.firmCode);
    m_firmName->setText(f.firmName);
    m_phone->setText(f.firmPhone);
    m_address2->setPlainText(f.address2);
    m_heading->setText(f.heading);
    if (row->groupId)
        ui::selectComboItem(m_bank, *row->groupId);
    showLogo(m_image, storedLogo(row->photo, row->photoLength, logoRoom(m_image)));
}

bool frmUniversityMaster::checkBank() {
    if (ui::comboHasSelection(m_bank))
        return true;
    messages().show(
        QStringLiteral("Please Select Default Bank\n\nYou may Update or Change the name of Bank(s) from "
                       "Ledger Master."),
        QString(), Icon::None, Buttons::Ok);
    m_bank->setFocus();
    return false;
}

void frmUniversityMaster::clickAdd() {
    if (m_state == State::Idle)
        onAdd();
    else
        save();
}

void frmUniversityMaster::clickEdit() {
    onEdit();
}

void frmUniversityMaster::startFirstFirm() {
    m_firstFirm = true;
    onAdd();
}

bool frmUniversityMaster::save() {
    // The first firm of an installation is entered without rights: nobody has any yet.
    if (m_firstFirm && m_state == State::Adding &&
        db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM UNIVERSITY_MASTER")).toLongLong() == 0)
        return onSave();
    // Both rights are asked whether the firm is new or changed.
    if (!rights::allowed(kModule, rights::Add))
        return false;
    if (!rights::allowed(kModule, rights::Edit))
        return false;
    return onSave();
}

bool frmUniversityMaster::onSave() {
    if (FirmStore::isInvalidName(m_name->text())) {
        messages().show(QStringLiteral("Invalid Name"), QString(), Icon::None, Buttons::Ok);
        m_name->setFocus();
        return false;
    }
    BusyCursor busy;
    // The bank list is the only field with a rule of its own.
    if (!checkBank())
        return false;
    std::optional<qint64> editId;
    if (m_editing) {
        editId = m_list->chosenKey();
        if (!editId) {
            messages().show(QStringLiteral("No work saved due to Improper selection..."), QString(),
                            Icon::None, Buttons::Ok);
            return false;
        }
    }
    FirmFields f;
    f.universityCode = m_code->text();
    f.universityName = m_name->text();
    f.address1 = m_address1->toPlainText();
    f.prefix1 = m_prefix1->text();
    f.prefix2 = m_prefix2->text();
    f.firmCode = m_firmCode->text();
    f.firmName = m_firmName->text();
    f.heading = m_heading->text();
    f.firmPhone = m_phone->text();
    f.address2 = m_address2->toPlainText();
    f.bankLedgerId = ui::comboKey(m_bank);

    // The logo: the chosen file's bytes, read now; a file without bytes (or
    // without a picture) leaves the stored logo as it is.
    std::optional<QByteArray> logo;
    if (QString reason; !logoToSave(m_picture, logo, reason)) {
        reportSaveFailure(err::FileAccess, QStringLiteral("Path/File access error: %1").arg(reason));
        return false;
    }
    try {
        if (editId)
            FirmStore::update(db::Db::main(), *editId, f, logo);
        else
            editId = FirmStore::add(db::Db::main(), f, logo);
    } catch (const db::DbError& e) {
        reportSaveFailure(e.number(), e.description());
        return false;
    }
    ui::WorkingFirm::firmSaved(*editId);
    refillList();
    onLoad();
    return true;
}

void frmUniversityMaster::reportSaveFailure(qint32 number, const QString& description) {
    appendErrorLog(number, description, windowTitle());
    if (number == err::InvalidProperty)
        return;
    const QString title = QStringLiteral("Error Prompt= %1").arg(number);
    if (number == err::DuplicateKey) {
        messages().show(
            QStringLiteral("    Duplication Error generated by user. \n\nClosing program to prevent "
                           "system Breakdown.  "),
            title, Icon::Critical, Buttons::Ok);
        endProgram(1);
    }
    messages().show(description, title, Icon::Critical, Buttons::Ok);
}

void frmUniversityMaster::clickDelete() {
    if (!rights::allowed(kModule, rights::Delete))
        return;
    onDelete();
}

bool frmUniversityMaster::onDelete() {
    const std::optional<qint64> id = m_list->chosenKey();
    if (!id)
        return false; // nothing chosen: nothing to delete
    if (messages().show(QStringLiteral("Are you sure to Delete this Board/University"),
                        QStringLiteral("Delete Prompt"), Icon::None,
                        Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        FirmStore::remove(db::Db::main(), *id);
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), windowTitle());
        if (e.number() != err::InvalidProperty)
            messages().show(
                db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")),
                QStringLiteral("SYS Error 1003"), Icon::Critical, Buttons::Ok);
        return false;
    }
    clearFields();
    refillList();
    onLoad();
    return true;
}

void frmUniversityMaster::clickClose() {
    if (m_state != State::Idle) {
        clearFields();
        onLoad();
        return;
    }
    QDialog::reject();
}

void frmUniversityMaster::reject() {
    clickClose();
}

bool frmUniversityMaster::choosePicture(const QString& path) {
    // An empty file is taken; the save then says it is empty.
    return takePicture(path, m_picture, m_image);
}

void frmUniversityMaster::pickPicture() {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(),
                                                      QStringLiteral("Pictures (*.bmp *.ico *.jpg)"));
    choosePicture(path);
}

void frmUniversityMaster::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

bool frmUniversityMaster::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list->listView() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int next = m_list->chosenRow() + 1;
            if (next < m_list->count())
                m_list->chooseRow(next);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace telvo::setup
