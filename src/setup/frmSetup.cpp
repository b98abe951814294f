/*
 * Shows the one general details record and writes it back. The constructor builds the widgets,
 * puts the screen in idle and fills it from the database; Edit then enables the entry frame, and a
 * save that succeeds returns to idle. Text boxes, check boxes and database columns are matched by
 * position alone, so the two name tables, the widget lists and the column order have to agree. The
 * path of a chosen picture is kept in m_picture, and the picture's bytes are fetched only when
 * saving.
 */
#include "setup/frmSetup.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/Db.h"
#include "platform/ui/FieldBehaviour.h"
#include "setup/GeneralDetails.h"
#include "setup/Logo.h"
#include "setup/ScreenParts.h"
#include "setup/SetupFlags.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::setup {

const QString frmSetup::kModule = QStringLiteral("GENERAL DETAILS");

namespace {

using Icon = MessageService::Icon;
using Buttons = MessageService::Buttons;

// One text box: the object name it is found by, and the caption beside it.
struct TextBox {
    const char* name;
    const char* label;
};
// In the order of the SETUP text columns.
const TextBox kTextBoxes[12] = {{"txtAuthority", "Organization :"},
                                {"txtCity", "City :"},
                                {"txtAddress1", "Address1 :"},
                                {"txtAddress2", "Address2 :"},
                                {"txtTelephone1", "Tele :"},
                                {"txtTelephone2", "Tele :"},
                                {"txtFAX", "Fax :"},
                                {"txtEMail", "E Mail :"},
                                {"txtLicence", "Licence No :"},
                                {"txtPANNo", "PAN No :"},
                                {"txtRemark1", "Remark1 :"},
                                {"txtRemark2", "Remark2 :"}};

// One numbering flag: the check box's object name and its caption.
struct FlagBox {
    const char* name;
    const char* caption;
};
// In the order of the flag columns.
const FlagBox kFlagBoxes[12] = {{"chkEnquiryForm", "Enquiry Form Number"},
                                {"chkEnquiryReceipt", "Enquiry Receipt Voucher"},
                                {"chkRegForm", "Registration Form Number"},
                                {"chkRollNo", "Student Roll Number"},
                                {"chkTC", "Student TC Number"},
                                {"chkFeeReceipt", "Fee Receipt Number"},
                                {"chkLibMembership", "Library Membership"},
                                {"chkBookBank", "Book Bank Number"},
                                {"chkEmployee", "Employee Code"},
                                {"chkVendor", "Vendor Code"},
                                {"chkACvoucher", "Account Vouchers"},
                                {"chkInvVoucher", "Inventory Vouchers"}};

} // namespace

// The order matters: onLoad() and readRow() use widgets that buildUi() creates, and the form is
// centered only after adjustSize() has given it its final size.
frmSetup::frmSetup(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Setup..."));
    buildUi();
    adjustSize();
    ui::centerForm(this);
    onLoad();
    readRow();
}

void frmSetup::buildUi() {
    auto* outer = new QVBoxLayout(this);
    m_entry = makeFrame(this, QStringLiteral("fraentry"), QString(), kFrameColour);
    auto* grid = new QGridLayout(m_entry);
    // The position in m_texts is the link to the database: readRow() and onSave() take box i for
    // text column i. Moving an entry of kTextBoxes would therefore store its text in another
    // column.
    for (int i = 0; i < 12; ++i) {
        auto* e = new QLineEdit(m_entry);
        e->setObjectName(QLatin1String(kTextBoxes[i].name));
        e->setMaxLength(255);
        m_texts << e;
    }
    // Left column: name, address 1, telephone 1, fax, licence; right column:
    // city, address 2, telephone 2, e-mail, PAN; the remarks across the width.
    const int left[] = {0, 2, 4, 6, 8};
    // Both arrays hold indexes into kTextBoxes, so the layout can differ from the column order
    // without disturbing it. Row 1, for example, gets left[1] = 2 (txtAddress1) and right[1] = 3
    // (txtAddress2).
    const int right[] = {1, 3, 5, 7, 9};
    for (int r = 0; r < 5; ++r) {
        grid->addWidget(new QLabel(QLatin1String(kTextBoxes[left[r]].label), m_entry), r, 0);
        grid->addWidget(m_texts[left[r]], r, 1);
        grid->addWidget(new QLabel(QLatin1String(kTextBoxes[right[r]].label), m_entry), r, 2);
        grid->addWidget(m_texts[right[r]], r, 3);
    }
    // Entries 10 and 11, the remarks, go to grid rows 5 and 6, below the five paired rows; each
    // box spans the three columns beside its label.
    for (int r = 0; r < 2; ++r) {
        grid->addWidget(new QLabel(QLatin1String(kTextBoxes[10 + r].label), m_entry), 5 + r, 0);
        grid->addWidget(m_texts[10 + r], 5 + r, 1, 1, 3);
    }
    // The group is a child of m_entry, so enabling or disabling that frame covers the check boxes
    // together with the text boxes.
    auto* flags = new QGroupBox(m_entry);
    flags->setObjectName(QStringLiteral("Frame1"));
    auto* fl = new QGridLayout(flags);
    for (int i = 0; i < 12; ++i) {
        auto* c = new QCheckBox(QLatin1String(kFlagBoxes[i].caption), flags);
        c->setObjectName(QLatin1String(kFlagBoxes[i].name));
        // The boxes run down and then across: index 4 (chkTC) goes to row 4 % 3 = 1 and column 4 /
        // 3 = 1. The notes below start at row 3 for this reason.
        fl->addWidget(c, i % 3, i / 3); // four columns of three
        m_flags << c;
    }
    auto* note1 = new QLabel(
        QStringLiteral("Receipt Nos./Codes/IDs will start from 1 for each organization for selected options"),
        flags);
    auto* note2 = new QLabel(
        QStringLiteral(
            "Receipt No./Code/ID Numbers will be incremental for all organization for un selected options"),
        flags);
    fl->addWidget(note1, 3, 0, 1, 4);
    fl->addWidget(note2, 4, 0, 1, 4);
    grid->addWidget(flags, 7, 0, 1, 4);

    auto* middle = new QHBoxLayout;
    middle->addWidget(m_entry, 1);
    // This frame belongs to the dialog and not to m_entry, so the logo button stays usable in idle
    // too.
    auto* photo =
        makeFrame(this, QStringLiteral("fraPhoto"), QStringLiteral("Mono of Institute..."), kFrameColour);
    auto* pl = new QVBoxLayout(photo);
    m_image = new QLabel(photo);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setFixedSize(160, 120);
    m_image->setFrameShape(QFrame::Box);
    auto* photoButton =
        makeButton(photo, QStringLiteral("cmdPhoto"), QStringLiteral("Click to Change Logo..."));
    auto* note = new QLabel(
        QStringLiteral("This Logo will be used in your reports. Do not use very small or fade image."),
        photo);
    note->setWordWrap(true);
    pl->addWidget(m_image, 0, Qt::AlignCenter);
    pl->addWidget(photoButton);
    pl->addWidget(note);
    pl->addStretch();
    middle->addWidget(photo);
    outer->addLayout(middle);

    auto* toolbar =
        makeFrame(this, QStringLiteral("fratoolbar"), QStringLiteral("Actions..."), kToolbarColour);
    auto* tl = new QHBoxLayout(toolbar);
    m_save = makeButton(toolbar, QStringLiteral("cmdadd"), QStringLiteral("&Save"));
    m_edit = makeButton(toolbar, QStringLiteral("cmdedit"), QStringLiteral("&Edit"));
    m_close = makeButton(toolbar, QStringLiteral("cmdclose"), QStringLiteral("&Close"));
    tl->addWidget(m_save);
    tl->addWidget(m_edit);
    tl->addWidget(m_close);
    outer->addWidget(toolbar);

    // Tab order: the text boxes in column order, then the check boxes.
    QList<QWidget*> order;
    for (QLineEdit* e : m_texts)
        order << e;
    for (QCheckBox* c : m_flags)
        order << c;
    // Each call links one neighbouring pair, so 24 widgets need 23 calls; the twelfth leads from
    // txtRemark2 to chkEnquiryForm.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The text boxes turn pink with the focus.
    for (QLineEdit* e : m_texts)
        PinkOnFocus::install(e);

    connect(m_save, &QPushButton::clicked, this, &frmSetup::clickSave);
    connect(m_edit, &QPushButton::clicked, this, &frmSetup::clickEdit);
    connect(m_close, &QPushButton::clicked, this, &frmSetup::clickClose);
    connect(photoButton, &QPushButton::clicked, this, &frmSetup::pickPicture);
}

// Fills the widgets from the stored record. A database error is shown and ends here, so the screen
// still opens; when the read itself fails, no box has been changed yet.
void frmSetup::readRow() {
    try {
        const GeneralDetails g = readGeneralDetails(db::Db::main());
        // value(i) gives an empty string when the list is shorter than twelve, where an index
        // would be out of range.
        for (int i = 0; i < 12; ++i)
            m_texts[i]->setText(g.texts.value(i));
        // kFlagColumns[i].flag is a pointer to a member of the flags structure, so one loop
        // reaches twelve separately named members. onSave() uses the same table the other way
        // round.
        for (int i = 0; i < 12; ++i)
            m_flags[i]->setChecked(g.flags.*(kFlagColumns[i].flag));
        showLogo(m_image, storedLogo(g.photo, g.photoLength, logoRoom(m_image)));
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
    }
}

// Enters idle. The contents of the boxes are left alone, which lets the constructor, a finished
// save and Cancel share it. During construction the dialog is not visible yet, so the focus is set
// only on later calls.
void frmSetup::onLoad() {
    m_close->setText(QStringLiteral("&Close"));
    m_entry->setEnabled(false);
    m_editing = false;
    if (isVisible())
        m_edit->setFocus();
}

// Enters editing. The caption "Cancel" and m_editing change together, because clickClose() decides
// by m_editing what the button does.
void frmSetup::onEdit() {
    m_close->setText(QStringLiteral("&Cancel"));
    m_entry->setEnabled(true);
    m_editing = true;
}

void frmSetup::clickEdit() {
    onEdit();
    // This has to follow onEdit(): a widget in a disabled frame does not take the focus.
    m_texts.first()->setFocus();
}

void frmSetup::clickSave() {
    // Both rights are needed, and the add right is asked first; a user without it is not asked
    // about the edit right.
    if (!rights::allowed(kModule, rights::Add) || !rights::allowed(kModule, rights::Edit))
        return;
    onSave();
    // GetSetup: the flags act at once in this session.
    loadNumberingFlags(db::Db::main());
}

// Checks the form, gathers the values and writes them in one call. Each failure returns false
// before onLoad(), so the screen keeps its state and what was typed, and the user can correct it
// and save again.
bool frmSetup::onSave() {
    if (!ui::validateForm(m_entry))
        return false;
    QStringList texts;
    for (QLineEdit* e : m_texts)
        texts << e->text();
    NumberingFlags flags;
    for (int i = 0; i < 12; ++i)
        flags.*(kFlagColumns[i].flag) = m_flags[i]->isChecked();
    // The picture is dealt with before the database is touched, so a file that cannot be read ends
    // the save with nothing written. The optional starts unset and goes on to saveGeneralDetails()
    // as logoToSave() leaves it.
    std::optional<QByteArray> logo;
    if (QString reason; !logoToSave(m_picture, logo, reason)) {
        handleErrorInPlace(
            AppError{err::FileAccess, QStringLiteral("Path/File access error: %1").arg(reason), QString()},
            windowTitle());
        return false;
    }
    try {
        saveGeneralDetails(db::Db::main(), texts, flags, logo);
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), windowTitle());
        return false;
    }
    onLoad();
    return true;
}

void frmSetup::clickClose() {
    if (m_editing) {
        onLoad(); // back to idle; the boxes keep what they show
        return;
    }
    // The base class is named on purpose: a plain reject() would come back here through the
    // override and never end.
    QDialog::reject();
}

// Qt calls this for Escape and for closing the window, so both act like the button: the first one
// during editing only cancels the edit, and the dialog closes from idle.
void frmSetup::reject() {
    clickClose();
}

bool frmSetup::choosePicture(const QString& path) {
    return takePicture(path, m_picture, m_image);
}

// A cancelled file dialog returns an empty path, which is passed on like any other.
void frmSetup::pickPicture() {
    choosePicture(QFileDialog::getOpenFileName(this, QStringLiteral("Open"), QString(),
                                               QStringLiteral("Pictures (*.bmp *.ico *.jpg)")));
}

} // namespace telvo::setup
