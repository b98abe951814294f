/*
 * Builds the supplier entry form and carries one supplier between its fields and the Suppliers
 * store. A definition struct gives the shared base dialog the table, columns and texts it works
 * with, and the overrides supply the steps that differ for a supplier. chooseRecord fills the
 * fields from a loaded record; onSave runs checkFields and then gathers the fields into a
 * SupplierRecord. A newly picked photo waits in m_newPhoto until the save, while m_picture and
 * m_pictureBytes only track what is on display. The constructor builds the widgets before it fills
 * their lists.
 */
#include "inventory/frmSupplierMaster.h"

#include "inventory/NameMasters.h"
#include "inventory/Refusal.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/Pictures.h"
#include "platform/ui/ScreenRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::inventory {

namespace {
const QString kSupplierModule = QStringLiteral("SUPPLIER MASTER");
const QString kSupplierCaption = QStringLiteral("Supplier Master...");

InventoryMasterDefinition supplierMasterDefinition() {
    InventoryMasterDefinition d;
    d.windowName = QStringLiteral("frmSupplierMaster");
    d.module = kSupplierModule;
    d.caption = kSupplierCaption;
    d.checkCaption = QStringLiteral("Name/Code wise");
    d.listName = QStringLiteral("cboSupplier");
    d.table = QStringLiteral("VENDOR_MASTER");
    d.keyColumn = QStringLiteral("VENDOR_ID");
    d.nameColumn = QStringLiteral("VENDOR_NAME");
    d.codeColumn = QStringLiteral("VENDOR_CODE");
    // In code order the code leads, but the supplier is still named: a bare
    // number (the ledger's) says nothing to the clerk.
    d.codeText = [](const QVariant& code, const QString& name) {
        // Code 57 with the name City Books reads "57  City Books" in the list.
        return code.toString() + QStringLiteral("  ") + name;
    };
    d.goneText = QStringLiteral("This supplier is no longer there: another workstation deleted it.");
    d.deleteWhat = QStringLiteral("Supplier");
    d.deleteFailureIsSysError = true;
    return d;
}
} // namespace

frmSupplierMaster::frmSupplierMaster(QWidget* parent)
    : InventoryMasterDialog(supplierMasterDefinition(), parent) {
    // Has to come first: the fills below write straight into m_group, m_station and m_status,
    // which are null until it has run.
    buildUi();
    // One filler serves both the first fill and MasterAdd, so the list keeps the same order after
    // a group is added. Nameless groups come first, and GROUP_ID settles the order of groups with
    // equal names.
    const auto fillGroups = [this] {
        ui::fillCombo(
            m_group,
            QStringLiteral(
                "SELECT GROUP_ID, GROUP_NAME FROM SUPPLIER_GROUP ORDER BY GROUP_NAME NULLS FIRST, GROUP_ID"),
            {}, QStringLiteral("GROUP_NAME"), QStringLiteral("GROUP_ID"));
    };
    fillGroups();
    // "+" beside the group list, or F2 in it, opens the supplier groups; a
    // group saved there is offered here at once, and the one added is chosen.
    auto* groupAdd = new ui::MasterAdd(m_group, QStringLiteral("SUPPLIER_GROUP"), fillGroups, [] {
        ui::openOnce<frmSupplierGroup>(QStringLiteral("frmSupplierGroup"));
    });
    groupAdd->addOnF2();
    connect(m_newGroup, &QPushButton::clicked, groupAdd, &ui::MasterAdd::add);
    ui::fillCombo(
        m_station,
        QStringLiteral("SELECT CITY_ID, CITY_NAME FROM CITY_MASTER ORDER BY CITY_NAME NULLS FIRST, CITY_ID"),
        {}, QStringLiteral("CITY_NAME"), QStringLiteral("CITY_ID"));
    // The order matters: chooseRecord selects the status by position, 0 for ACTIVE and 1 for
    // INACTIVE, while onSave compares the text "ACTIVE". A changed order or wording must be
    // followed in both.
    m_status->addItems({QStringLiteral("ACTIVE"), QStringLiteral("INACTIVE")});
    fillList();
    showEmpty();
}

// Creates the widgets and places them in three columns: the entry fields on the left, the photo
// above the action buttons in the middle, and the existing suppliers on the right.
void frmSupplierMaster::buildUi() {
    auto* top = new QGridLayout(this);
    m_entry = buildEntryFrame(QStringLiteral("General Details..."));
    auto* g = new QGridLayout(m_entry);
    // The length limit holds for setText as well as for typing: QLineEdit cuts longer text to it.
    auto line = [this](const char* name, int max) {
        auto* e = new QLineEdit(m_entry);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(max);
        return e;
    };
    auto box = [this](const char* name) {
        auto* e = new QPlainTextEdit(m_entry);
        e->setObjectName(QLatin1String(name));
        // Tab leaves the box for the next field; by default a QPlainTextEdit would take it as a
        // tab character in the text.
        e->setTabChangesFocus(true);
        e->setFixedHeight(46);
        return e;
    };
    auto list = [this](const char* name) {
        auto* c = new QComboBox(m_entry);
        c->setObjectName(QLatin1String(name));
        c->setMinimumContentsLength(20);
        return c;
    };
    m_name = line("txtSupplierName", 44);
    m_code = line("txtsupplier_code", 12);
    // The supplier ID is only shown (the ledger's id is given at the save).
    ui::showReadOnly(m_code);
    m_group = list("cboTypeSupplier");
    // The group list with its "+" (a new installation has no group yet).
    auto* groupRow = new QWidget(m_entry);
    groupRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // a row like the others
    auto* gl = new QHBoxLayout(groupRow);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->addWidget(m_group, 1);
    m_newGroup = new QPushButton(QStringLiteral("+"), groupRow);
    m_newGroup->setObjectName(QStringLiteral("cmdNewGroup"));
    m_newGroup->setToolTip(QStringLiteral("A new supplier group (F2 in the list)"));
    m_newGroup->setFixedWidth(28);
    m_newGroup->setFocusPolicy(Qt::NoFocus); // Enter and Tab go on to the next field
    gl->addWidget(m_newGroup);
    m_ad1 = box("txtAddress1");
    m_ad2 = box("txtAddress2");
    m_station = list("cboStation");
    m_tin = line("txtTin_no", 255);
    m_phone = line("txtphone", 255);
    m_detail = box("textsupplierdetail");
    m_status = list("cboStatus");
    int r = 0;
    // The order here is the order on the screen. The row number goes up only with the second
    // addWidget, so a label and its field share a row; "Type Supplier" lands in row 2. The first
    // pair spells out its type because the list takes its element type from it.
    for (auto [label, w] : {std::pair<const char*, QWidget*>{"Supplier Name :", m_name},
                            {"Supplier ID :", m_code},
                            {"Type Supplier :", groupRow},
                            {"Address 1 :", m_ad1},
                            {"Address 2 :", m_ad2},
                            {"Station :", m_station},
                            {"Tin No. :", m_tin},
                            {"Phone No :", m_phone},
                            {"Detail of Supplier :", m_detail},
                            {"Status :", m_status}}) {
        g->addWidget(new QLabel(QLatin1String(label), m_entry), r, 0);
        g->addWidget(w, r++, 1);
    }

    m_photo = new QGroupBox(QStringLiteral("Photo..."), this);
    m_photo->setObjectName(QStringLiteral("fraPhoto"));
    auto* p = new QVBoxLayout(m_photo);
    m_image = new QLabel(m_photo);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setFixedSize(150, 150);
    // The label stretches any pixmap to its fixed 150 by 150, which is why showPicture decodes
    // with BoxFit::Stretch.
    m_image->setScaledContents(true);
    m_photoButton = new QPushButton(QStringLiteral("Click to Add Photo"), m_photo);
    m_photoButton->setObjectName(QStringLiteral("cmdPhoto"));
    p->addWidget(m_image);
    p->addWidget(m_photoButton);

    buildSearchFrame();

    QGroupBox* bar = buildActionFrame();
    // The entry frame and the list of suppliers each span both rows; the photo takes the upper row
    // of the middle column and the buttons the lower.
    top->addWidget(m_entry, 0, 0, 2, 1);
    top->addWidget(m_photo, 0, 1);
    top->addWidget(bar, 1, 1);
    top->addWidget(m_existing, 0, 2, 2, 1);
    resize(1020, 560);
    ui::installEntryBehaviour(this);

    connect(m_photoButton, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QString(), QString(), ui::pictureFileFilter());
        // A cancelled dialog gives an empty path, and the photo then stays as it was.
        if (!path.isEmpty())
            takePhoto(path);
    });
}

// Index -1 leaves a list without a choice, so checkFields asks for one before a save. The picture
// is not touched here; emptied() clears that.
void frmSupplierMaster::clearEntry() {
    for (QLineEdit* e : {m_name, m_code, m_tin, m_phone})
        e->clear();
    for (QPlainTextEdit* e : {m_ad1, m_ad2, m_detail})
        e->clear();
    for (QComboBox* c : {m_group, m_station, m_status})
        c->setCurrentIndex(-1);
}

// Disabling a group box disables everything inside it, so the "+" button and the photo button
// follow without being named.
void frmSupplierMaster::entryShown(bool entering) {
    m_entry->setEnabled(entering);
    m_photo->setEnabled(entering);
}

void frmSupplierMaster::showPicture(const QByteArray& bytes) {
    // Choosing an entry in the list shows it again: the same bytes are not
    // decoded twice.
    if (!m_picture.isNull() && bytes == m_pictureBytes)
        return;
    // A stored picture that cannot be shown shows the placeholder, as none does.
    // The box stretches what it shows to its own shape.
    const QImage decoded = ui::decodeForBox(bytes, ui::boxPixels(m_image), ui::BoxFit::Stretch);
    // The placeholder makes m_picture non-null too, so bytes that cannot be decoded are not tried
    // again while they are the ones shown.
    showDecoded(decoded.isNull() ? ui::noImagePicture() : decoded);
    // Must follow showDecoded, which clears m_pictureBytes. Set before it, the bytes would be lost
    // and the comparison at the top could not recognise them.
    m_pictureBytes = bytes;
}

// Shows an image whatever its source. The remembered bytes are dropped first, so that bytes of an
// earlier picture are never taken for those of this one; a caller that has stored bytes sets them
// afterwards.
void frmSupplierMaster::showDecoded(const QImage& picture) {
    m_pictureBytes.clear();
    m_picture = picture;
    m_image->setPixmap(QPixmap::fromImage(m_picture));
}

// Dropping m_newPhoto keeps a picture picked for one entry from being saved with another. A null
// m_picture also makes the next showPicture decode, even when its bytes equal the last ones.
void frmSupplierMaster::emptied() {
    m_newPhoto.reset();
    m_picture = QImage();
    m_pictureBytes.clear();
    m_image->clear();
}

// The lambda loads the record into r while showChosen decides whether it can be shown. The fields
// are written, and r is read, only after showChosen has returned true; on false the entry's fields
// are left alone here.
bool frmSupplierMaster::chooseRecord(qint64 vendorId) {
    std::optional<SupplierRecord> r;
    if (!showChosen(vendorId, [&] { return (r = Suppliers().load(vendorId)).has_value(); }))
        return false;
    m_name->setText(r->name);
    m_code->setText(QString::number(r->id));
    m_ad1->setPlainText(r->address1);
    m_ad2->setPlainText(r->address2);
    m_phone->setText(r->phone);
    m_tin->setText(r->tin);
    m_detail->setPlainText(r->detail);
    // These positions are those of the addItems call in the constructor.
    m_status->setCurrentIndex(r->active ? 0 : 1);
    // Both lists start from no choice, so the station and group of the supplier shown before
    // cannot linger when no item is selected for the new key.
    m_station->setCurrentIndex(-1);
    m_group->setCurrentIndex(-1);
    ui::selectComboItem(m_station, r->cityId);
    ui::selectComboItem(m_group, r->groupId);
    showPicture(r->storedPhoto);
    return true;
}

// Checks the file before taking anything from it. A refused file brings its message and false, and
// both the picture on display and an earlier pick stay. An accepted one is shown at once but is
// stored only with the next save.
bool frmSupplierMaster::takePhoto(const QString& path) {
    ui::PictureFile file = ui::checkPictureFile(path);
    if (file.status != ui::PictureFile::Status::Ok) {
        messages().show(file.message, QApplication::applicationName(), MessageService::Icon::Information);
        return false;
    }
    m_newPhoto = std::move(file.bytes);
    showDecoded(file.image); // decoded once, as it was checked
    return true;
}

// Forgets a photo picked earlier, which would otherwise be saved with the new supplier.
void frmSupplierMaster::addOpened() {
    m_newPhoto.reset();
    m_image->clear();
    // The supplier's ID is its ledger's, given as it is saved: nothing is
    // shown until then (a proposal would often differ from what is stored).
    m_code->clear();
    m_name->setFocus();
}

// From here m_newPhoto holds a value only if a file is picked during this edit. The stored picture
// stays on display.
void frmSupplierMaster::editOpened() {
    m_newPhoto.reset();
    m_name->setFocus();
}

// Stops at the first field that fails, shows one message and puts the focus there. A name of
// blanks counts as empty, because it is trimmed for the test.
bool frmSupplierMaster::checkFields() {
    // Everything the save needs is asked for before anything is written: a
    // supplier without a name would make a nameless ledger.
    if (m_name->text().trimmed().isEmpty()) {
        messages().show(QStringLiteral("Please Enter Supplier Name"), QStringLiteral("SYS Error 1005"),
                        MessageService::Icon::Warning);
        m_name->setFocus();
        return false;
    }
    // Group, station and status are asked for in their order on the form, so the focus moves down
    // it.
    for (QComboBox* c : {m_group, m_station, m_status}) {
        if (!ui::comboHasSelection(c)) {
            messages().show(QStringLiteral(" Choice is Must "), QStringLiteral("SYS Error 1002"),
                            MessageService::Icon::Warning);
            c->setFocus();
            return false;
        }
    }
    return true;
}

// Returns false without writing when a field is missing; otherwise the result is that of
// saveRecord.
bool frmSupplierMaster::onSave() {
    if (!checkFields())
        return false;
    SupplierRecord r;
    r.name = m_name->text();
    r.address1 = m_ad1->toPlainText();
    r.address2 = m_ad2->toPlainText();
    r.phone = m_phone->text();
    r.tin = m_tin->text();
    r.detail = m_detail->toPlainText();
    r.cityId = ui::comboKey(m_station);
    r.groupId = ui::comboKey(m_group);
    r.groupText = ui::comboText(m_group);
    r.active = ui::comboText(m_status) == QLatin1String("ACTIVE");
    // Empty unless a file was picked for this entry, so the record itself tells a new photo from
    // none picked.
    r.photo = m_newPhoto;
    return saveRecord(
        [&] { return Suppliers().save(m_state == State::Editing ? m_shown : std::nullopt, r); });
}

void frmSupplierMaster::removeRecord(qint64 vendorId) {
    Suppliers().remove(vendorId);
}

} // namespace telvo::inventory
