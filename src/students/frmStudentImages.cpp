/*
 * Shows six pictures of one student and stores newly chosen ones for that student. Load puts the
 * searched student's keys in m_student and FillFromCombo shows the details and pictures; Edit
 * unlocks the entry frame, chooseFile collects checked files in m_chosen, and the Add button,
 * captioned Save while editing, hands them to ImageStore. OnLoad is the common reset after a save,
 * a cancel or an empty pick, and clears the keys and the chosen files together so that files never
 * pass from one student to the next. Slots are numbered from 1 to 6, the arrays behind them from
 * 0.
 */
#include "students/frmStudentImages.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Pictures.h"
#include "students/frmStudentSearch.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace telvo::students {

namespace {
const QString kImagesModule = QStringLiteral("STUDENT IMAGES");
// Indexed by slot minus one, and used both on the buttons and as the title of the file dialog:
// slot 3 reads "Student Sign 1".
const char* const kCaptions[6] = {"Student Image 1", "Student Image 2", "Student Sign 1",
                                  "Student Sign 2",  "Father's Sign 1", "Father's Sign 2"};
} // namespace

frmStudentImages::frmStudentImages(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStudentImages"));
    setWindowTitle(QStringLiteral("Student Images..."));

    auto* toolbar = new QGroupBox(QStringLiteral("Actions..."), this);
    toolbar->setObjectName(QStringLiteral("fratoolbar"));
    auto* tb = new QHBoxLayout(toolbar);
    // Buttons appear in the toolbar in the order of the calls below. Their object names matter,
    // since the shared toolbar helpers are given only the screen itself and not the buttons.
    auto button = [toolbar, tb](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), toolbar);
        b->setObjectName(QLatin1String(name));
        tb->addWidget(b);
        return b;
    };
    m_load = button("cmdLoad", "&Load");
    m_add = button("cmdadd", "&Add");
    m_edit = button("cmdedit", "&Edit");
    m_delete = button("cmddelete", "&Delete");
    m_close = button("cmdclose", "&Close");
    tb->addStretch(1);
    connect(m_load, &QPushButton::clicked, this, &frmStudentImages::cmdLoadClick);
    connect(m_add, &QPushButton::clicked, this, &frmStudentImages::cmdaddClick);
    connect(m_edit, &QPushButton::clicked, this, &frmStudentImages::cmdeditClick);
    connect(m_delete, &QPushButton::clicked, this, &frmStudentImages::cmddeleteClick);
    connect(m_close, &QPushButton::clicked, this, &frmStudentImages::OnClose);

    m_entry = new QGroupBox(QStringLiteral("Scan..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    auto* g = new QGridLayout(m_entry);
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(m_entry);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    auto combo = [this](const char* name) {
        auto* c = new QComboBox(m_entry);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    m_name = line("txtStudentName");
    m_course = combo("cboCourse");
    m_session = combo("cboSession");
    m_address = line("txtaddress1");
    m_phone = line("txtphone");
    m_mail = line("txtMailID");
    m_city = combo("cboCity");
    auto* lblCourse = new QLabel(QStringLiteral("Course :"), m_entry);
    lblCourse->setObjectName(QStringLiteral("lblCourse"));
    if (session().institutionKind.compare(QLatin1String("SCHOOL"), Qt::CaseInsensitive) == 0)
        lblCourse->setText(QStringLiteral("Class :"));
    g->addWidget(new QLabel(QStringLiteral("Name :"), m_entry), 0, 0);
    g->addWidget(m_name, 0, 1, 1, 3);
    g->addWidget(lblCourse, 1, 0);
    g->addWidget(m_course, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Session :"), m_entry), 1, 2);
    g->addWidget(m_session, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Add :"), m_entry), 2, 0);
    g->addWidget(m_address, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Phone :"), m_entry), 3, 0);
    g->addWidget(m_phone, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("City :"), m_entry), 3, 2);
    g->addWidget(m_city, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Mail ID :"), m_entry), 4, 0);
    g->addWidget(m_mail, 4, 1, 1, 3);

    auto* frame = new QGroupBox(QStringLiteral("Images..."), m_entry);
    frame->setObjectName(QStringLiteral("Frame2"));
    auto* fg = new QGridLayout(frame);
    // Each picture takes two grid rows, the box above and its button below, three pictures across.
    // For i = 4 the box lands in row (4 / 3) * 2 = 2, column 4 % 3 = 1, and its button in row 3.
    for (int i = 0; i < 6; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(kCaptions[i]), frame);
        b->setObjectName(QStringLiteral("cmdImage%1").arg(i + 1));
        m_boxes[i] = new QLabel(frame);
        m_boxes[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        m_boxes[i]->setFixedSize(130, 130);
        m_boxes[i]->setFrameShape(QFrame::Box);
        m_boxes[i]->setAlignment(Qt::AlignCenter);
        fg->addWidget(m_boxes[i], (i / 3) * 2, i % 3);
        fg->addWidget(b, (i / 3) * 2 + 1, i % 3);
        // The lambda needs its own copy of the number, because i has moved on by the time the
        // button is clicked.
        const int slot = i + 1;
        connect(b, &QPushButton::clicked, this, [this, slot] {
            const QString path = QFileDialog::getOpenFileName(this, QString::fromUtf8(kCaptions[slot - 1]),
                                                              QString(), ui::pictureFileFilter());
            // The path is empty when the user cancels the file dialog, and the slot then keeps
            // what it had.
            if (!path.isEmpty())
                chooseFile(slot, path);
        });
    }
    g->addWidget(frame, 5, 0, 1, 4);

    auto* v = new QVBoxLayout(this);
    v->addWidget(toolbar);
    v->addWidget(m_entry, 1);
    ui::installEntryBehaviour(m_entry);
    // Setting the text from code does not emit editingFinished, so these corrections do not call
    // themselves again.
    connect(m_name, &QLineEdit::editingFinished, this,
            [this] { m_name->setText(m_name->text().trimmed().toUpper()); });
    connect(m_phone, &QLineEdit::editingFinished, this,
            [this] { m_phone->setText(m_phone->text().trimmed()); });
    connect(m_mail, &QLineEdit::editingFinished, this, [this] { m_mail->setText(m_mail->text().trimmed()); });

    ui::centerForm(this);
    // The reset touches the toolbar buttons, the combos and all six boxes, so it has to wait until
    // they are created.
    OnLoad();
    for (int i = 0; i < 6; ++i)
        showPicture(i + 1, {});
    // The key is the second sort field in these three lists, which gives entries of equal name a
    // fixed order.
    ui::fillCombo(
        m_course,
        QStringLiteral(
            "SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER ORDER BY COURSE_NAME NULLS FIRST, COURSE_ID"),
        {}, QStringLiteral("COURSE_NAME"), QStringLiteral("COURSE_ID"));
    ui::fillCombo(m_session,
                  QStringLiteral("SELECT SESSION_ID, SESSION_NAME FROM SESSION_MASTER ORDER BY SESSION_NAME "
                                 "NULLS FIRST, SESSION_ID"),
                  {}, QStringLiteral("SESSION_NAME"), QStringLiteral("SESSION_ID"));
    ui::fillCombo(
        m_city,
        QStringLiteral("SELECT CITY_ID, CITY_NAME FROM CITY_MASTER ORDER BY CITY_NAME NULLS FIRST, CITY_ID"),
        {}, QStringLiteral("CITY_NAME"), QStringLiteral("CITY_ID"));
}

// The caption of the Add button is the only record of the editing state. Changing that caption,
// here or in the shared helper that sets it, changes what Add, Close and Escape do.
bool frmStudentImages::isEditing() const {
    return m_add->text() == QLatin1String("&Save");
}

// Disabling the entry frame also disables the fields and picture buttons inside it. Load is locked
// while editing, so the student cannot change under files already chosen.
void frmStudentImages::setEditing(bool editing) {
    ui::setEntryCaptions(this, editing);
    m_entry->setEnabled(editing);
    m_load->setEnabled(!editing);
    ui::setToolbarState(this, true);
}

// Returns to the state without a student. The keys and the chosen files are dropped here, so a
// later save without a new Load stores nothing.
void frmStudentImages::OnLoad() {
    ui::clearForm(this);
    for (QComboBox* c : {m_course, m_session, m_city})
        c->setCurrentIndex(-1);
    m_student = {};
    m_chosen.clear();
    setEditing(false);
    // Nothing is shown after a reset, so no picture of the last student stays either.
    for (int i = 0; i < 6; ++i)
        showPicture(i + 1, {});
    // The constructor also comes through here, before the window is shown, and focus is only moved
    // once it is visible.
    if (isVisible())
        m_add->setFocus();
}

void frmStudentImages::OnEdit() {
    setEditing(true);
    m_course->setFocus();
}

// Reads the details and the pictures in two separate steps, so a failure of the first still lets
// the pictures load. Errors in either step go to the log without a message box.
void frmStudentImages::FillFromCombo() {
    ui::setButtonsEnabled(this, true);
    const qint64 student = m_student.studentId;
    try {
        db::SqlQuery q(
            QStringLiteral("SELECT COURSE_ID, SESSION_ID, STUDENT_NAME, PERMANENT_ADD, PHONE1, CITY_ID "
                           "FROM STUDENT_MASTER WHERE STUDENT_ID = :s"));
        q.bind(QStringLiteral(":s"), db::bigint(student)).exec();
        if (q.next()) {
            ui::selectComboItem(m_course, q.integer(QStringLiteral("COURSE_ID")));
            ui::selectComboItem(m_session, q.integer(QStringLiteral("SESSION_ID")));
            m_name->setText(q.text(QStringLiteral("STUDENT_NAME")));
            m_address->setText(q.text(QStringLiteral("PERMANENT_ADD")));
            m_phone->setText(q.text(QStringLiteral("PHONE1")));
            ui::selectComboItem(m_city, q.integer(QStringLiteral("CITY_ID")));
        }
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), windowTitle());
    }
    // Every box shows this student's picture or the placeholder, never an earlier one.
    std::optional<StudentImages> images;
    try {
        images = ImageStore().load(student);
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), windowTitle());
    }
    // When the load failed, each slot gets empty bytes and so falls back to the placeholder. Slot
    // i + 1 shows pictures[i].
    for (int i = 0; i < 6; ++i)
        showPicture(i + 1, images ? images->pictures[i] : QByteArray());
}

// Decodes stored bytes for the size of the box before showing them. The 4 pixel allowance is the
// same one showDecoded takes off, and the two should be changed together.
void frmStudentImages::showPicture(int slot, const QByteArray& bytes) {
    showDecoded(slot, decodeForBox(bytes, ui::boxPixels(m_boxes[slot - 1], QSize(4, 4))));
}

// Records the image for shownPicture and draws it. Text and pixmap replace each other in a label,
// so each branch clears the one it does not use. A null image is recorded as well, which is how an
// empty slot is recognised.
void frmStudentImages::showDecoded(int slot, const QImage& img) {
    QLabel* box = m_boxes[slot - 1];
    m_shown[slot - 1] = img;
    if (img.isNull()) {
        box->setPixmap(QPixmap());
        box->setText(QStringLiteral("No Image"));
        return;
    }
    box->setText(QString());
    // The box is 130 by 130, leaving 126 by 126 for the picture; one of 600 by 300 is drawn at 126
    // by 63, its proportions kept.
    box->setPixmap(QPixmap::fromImage(img).scaled(box->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation));
}

// The slot must lie between 1 and 6; it is not checked here.
QImage frmStudentImages::shownPicture(int slot) const {
    return m_shown[slot - 1];
}

// A file that fails the check leaves both the box and an earlier choice for the slot as they were.
// A good one is only held in memory until OnSave.
bool frmStudentImages::chooseFile(int slot, const QString& path) {
    PictureFile file = checkPictureFile(path);
    if (file.status != PictureFile::Status::Ok) {
        messages().show(file.message, QString(), MessageService::Icon::None, MessageService::Buttons::Ok);
        return false;
    }
    // Choosing again for the same slot replaces the first choice. Only the bytes are moved out, so
    // file.image can still be used below.
    m_chosen[slot] = std::move(file.bytes);
    showDecoded(slot, file.image); // decoded once, as it was checked
    return true;
}

// Hands over just the slots for which a file was chosen in this edit; an untouched slot has no
// entry in the map. Success ends in a full reset, so the student must be loaded again to see the
// stored pictures.
void frmStudentImages::OnSave() {
    // With no student loaded there is no key to store under, and the screen stays in editing.
    if (m_student.studentId <= 0)
        return;
    try {
        ImageStore().save(m_student.studentId, m_chosen);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
        return; // still editing, with the chosen files
    }
    OnLoad();
}

// While editing, the first use cancels and discards the chosen files; only the next one closes the
// window.
void frmStudentImages::OnClose() {
    if (isEditing()) {
        OnLoad();
        return;
    }
    close();
}

// Only a positive semId leads to a fill. When the search is closed without a pick the old keys are
// still in place, so the same student is read again.
void frmStudentImages::cmdLoadClick() {
    if (!rights::allowed(kImagesModule, rights::Open, rights::kAsLastNamed))
        return;
    // Noted before the pick overwrites m_student, because a pick from an empty list carries no
    // keys and the old ones would be lost.
    const bool wasShowing = m_student.studentId > 0;
    // The search hands its pick back; closing it without one keeps the student shown.
    if (const auto pick = frmStudentSearch::choose(nullptr))
        m_student = *pick;
    if (m_student.semId > 0)
        FillFromCombo();
    else if (wasShowing)
        OnLoad(); // a pick on an empty list: nothing stays on view
}

void frmStudentImages::cmdaddClick() {
    if (!isEditing())
        return; // Add starts nothing: editing starts from Edit
    // The rights check gets the record as name, hyphen and course, for instance "ASHA-BCA". Add
    // and Edit must both be granted, and Edit is not asked once Add is refused.
    const QString named = m_name->text().trimmed() + QLatin1Char('-') + ui::comboText(m_course);
    if (!rights::allowed(kImagesModule, rights::Add, named) ||
        !rights::allowed(kImagesModule, rights::Edit, named))
        return;
    OnSave();
}

// No right is asked at this point; cmdaddClick asks when the pictures are about to be stored.
void frmStudentImages::cmdeditClick() {
    OnEdit();
}

void frmStudentImages::cmddeleteClick() {
    // Pictures go only with their student.
    rights::allowed(kImagesModule, rights::Delete,
                    m_name->text().trimmed() + QLatin1Char('-') + ui::comboText(m_course));
}

// Escape goes through the Close button and so follows OnClose: it cancels an edit first and closes
// the window only when nothing is being edited.
void frmStudentImages::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        m_close->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::students
