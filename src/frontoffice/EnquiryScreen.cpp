/*
 * Holds the common behaviour of two entry screens and leaves loading, adding, editing and the
 * delete itself to virtual methods of the derived screen. A derived screen creates its detail
 * fields, lays them out with the row helpers, then calls buildFrame and, last, connectFrame. After
 * that, toolbar clicks and list signals arrive here and are passed on to those virtual methods.
 * Rows reach the list through EnquiryReader, and database failures while reading them are reported
 * without leaving the screen.
 */
#include "frontoffice/EnquiryScreen.h"

#include "frontoffice/EnquiryListPanel.h"
#include "frontoffice/Rows.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"
#include "platform/ui/Combo.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace telvo::frontoffice {

// The body reads m_profile because the parameter has already been moved from. The entry group and
// its grid are made here so that the derived constructor can add fields at once. Closing the
// window deletes the object, so no pointer to it may be used after that.
EnquiryScreen::EnquiryScreen(const Edition& edition, Profile profile, QWidget* parent)
    : QWidget(parent), m_ed(edition), m_profile(std::move(profile)) {
    setObjectName(QLatin1String(m_ed.college ? m_profile.collegeWindow : m_profile.schoolWindow));
    setWindowTitle(m_profile.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    m_entry = new QGroupBox(QStringLiteral("Student Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    m_layout = new QGridLayout(m_entry);
}

// The length limit is set only where the user types: setText cuts text to the limit, so a screen
// that only shows details leaves it off and displays longer stored text whole.
QLineEdit* EnquiryScreen::detailLine(const char* name, int maxLength) {
    auto* e = new QLineEdit(m_entry);
    e->setObjectName(QLatin1String(name));
    if (m_profile.detailsShownOnly) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    } else {
        e->setMaxLength(maxLength);
    }
    return e;
}

QComboBox* EnquiryScreen::detailList(const char* name) {
    auto* c = new QComboBox(m_entry);
    c->setObjectName(QLatin1String(name));
    // Must come before the read-only branch, because a combo box has a line edit only while it is
    // editable.
    c->setEditable(true);
    if (m_profile.detailsShownOnly) {
        c->lineEdit()->setReadOnly(true);
        c->setFocusPolicy(Qt::NoFocus);
    } else {
        // Text typed and confirmed with Return stays in the field and is not added to the list.
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    return c;
}

QLabel* EnquiryScreen::caption(const QString& text, int row, int col, bool red) {
    auto* l = new QLabel(text, m_entry);
    if (red)
        l->setStyleSheet(QStringLiteral("color: red;"));
    m_layout->addWidget(l, row, col);
    return l;
}

// Advances the caller's row counter, so successive calls stack downwards without the caller
// counting.
void EnquiryScreen::addRow(const QString& text, QWidget* field, int& row, int span, bool red) {
    caption(text, row, 0, red);
    m_layout->addWidget(field, row, 1, 1, span);
    ++row;
}

// The fields must exist before this call. It uses four rows: starting at row 5, the address takes
// 5, both phones 6, the qualification 7 and the father's name 8, and the counter ends at 9.
void EnquiryScreen::addContactRows(int& row) {
    addRow(QStringLiteral("Permanent Add :"), m_address, row);
    caption(QStringLiteral("Phone :"), row, 0);
    m_layout->addWidget(m_phone, row, 1);
    caption(QStringLiteral("Phone :"), row, 2);
    m_layout->addWidget(m_phone2, row, 3);
    ++row;
    addRow(QStringLiteral("Qualification :"), m_qualification, row);
    addRow(QStringLiteral("Father/M's Name :"), m_father, row);
}

void EnquiryScreen::addPurposeRows(int& row) {
    caption(m_ed.purposeCaption, row, 0)->setObjectName(QStringLiteral("Label17"));
    m_layout->addWidget(m_purpose, row, 1, 1, 3);
    ++row;
    // A screen that leaves m_employment null gets no employment row, and the counter moves by one
    // instead of two.
    if (m_employment) {
        caption(QStringLiteral("Employment Dtl. :"), row, 0)->setObjectName(QStringLiteral("Label21"));
        m_layout->addWidget(m_employment, row, 1, 1, 3);
        ++row;
    }
}

// The session's institution kind takes precedence over the edition's caption. The row is not
// advanced, so columns 0 and 1 stay free for another field on the same line.
void EnquiryScreen::addCourseCells(int row, bool red) {
    const bool school = session().institutionKind == QLatin1String("SCHOOL");
    m_courseLabel = caption(school ? QStringLiteral("Class :") : m_ed.courseCaption, row, 2, red);
    m_courseLabel->setObjectName(QStringLiteral("lblCourse"));
    m_layout->addWidget(m_course, row, 3, 1, 3);
}

// Sets the button, search and grid pointers the other methods use, so it has to run before
// connectFrame and before anything that touches the list.
void EnquiryScreen::buildFrame(QWidget* listExtra, int height) {
    auto* bar = new ui::EntryToolbar(this, Qt::Horizontal, QStringLiteral("Actions..."));
    m_bar = bar;
    m_add = bar->addButton();
    m_edit = bar->editButton();
    m_delete = bar->deleteButton();
    m_close = bar->closeButton();
    m_existing = new EnquiryListPanel(this, listExtra);
    m_search = m_existing->searchBox();
    m_grid = m_existing->grid();

    auto* left = new QVBoxLayout;
    left->addWidget(m_entry, 1);
    left->addWidget(bar);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 3);
    main->addWidget(m_existing, 2);
    resize(1060, height);
    ui::installEntryBehaviour(this);
}

void EnquiryScreen::connectFrame() {
    // The cast holds because buildFrame stores an EntryToolbar in m_bar; the member is typed as a
    // plain widget.
    ui::connectToolbar(this, static_cast<ui::EntryToolbar*>(m_bar), &EnquiryScreen::clickAdd,
                       &EnquiryScreen::clickEdit, &EnquiryScreen::clickDelete, &EnquiryScreen::clickClose);
    connect(m_existing->searchButton(), &QPushButton::clicked, this, &EnquiryScreen::search);
    connect(m_existing, &EnquiryListPanel::rowChosen, this, &EnquiryScreen::fillFromCombo);
    connect(m_existing, &EnquiryListPanel::gridKeyReleased, this, &EnquiryScreen::gridKey);
}

// The key is ignored, so arrow keys load each row they reach. The row can be -1 when the grid has
// no current one, and fillFromCombo receives it unchanged.
void EnquiryScreen::gridKey(int row, int) {
    fillFromCombo(row);
}

// Fills only the shared fields; dates, sex, status and m_shownId are left to the caller. The
// course is selected by its key, not by its text.
void EnquiryScreen::showDetails(const Enquiry& e) {
    ui::selectComboItem(m_course, e.courseId);
    m_formNo->setText(QString::number(e.formNo));
    m_name->setText(e.name);
    m_father->setText(e.fatherName);
    m_address->setText(e.address);
    m_phone->setText(e.phone1);
    m_phone2->setText(e.phone2);
    m_qualification->setText(e.qualification);
    m_purpose->setCurrentText(e.purpose);
    if (m_employment)
        m_employment->setCurrentText(e.employment);
    m_knowBy->setText(e.knowBy);
    m_remark->setText(e.remark);
}

void EnquiryScreen::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    // Entry group and list are enabled in turn: while details are being entered, no click on a row
    // can load another enquiry over the typed text.
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    ui::setToolbarState(this, true);
}

void EnquiryScreen::fillGridOnLoad() {
    try {
        // If the query throws, showRows is not reached and the previous rows stay in the list.
        m_existing->showRows(EnquiryReader().recent(QDate::currentDate()));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(m_profile.caption));
    }
}

void EnquiryScreen::search() {
    try {
        m_existing->showRows(EnquiryReader().search(m_search->text(), searchMode()));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(m_profile.caption));
    }
}

qint64 EnquiryScreen::currentKey() const {
    return m_existing->currentKey();
}

// The name comes from the field on display, so the record must be loaded before a right is asked.
// Name "ASHA " with detail " 12" is passed as "ASHA-12".
bool EnquiryScreen::allowed(int action, const QString& detail) {
    return rights::allowed(m_profile.module, action,
                           m_name->text().trimmed() + QLatin1Char('-') + detail.trimmed());
}

void EnquiryScreen::clickDelete() {
    if (allowed(rights::Delete, moduleDetail()))
        onDelete();
}

void EnquiryScreen::clickClose() {
    // While entering, the button only returns the screen to idle through onLoad; a second click
    // then closes the window.
    if (ui::isEntering(this)) {
        onLoad();
        return;
    }
    close();
}

// Any answer but Yes returns before the database is touched. The actual delete is passed in as a
// function, so both screens share the question, the error handling and the reload.
bool EnquiryScreen::removeAfterQuestion(const QString& question, qint64 id,
                                        const std::function<void()>& remove) {
    if (messages().show(question, QStringLiteral("Delete Prompt"), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        // The list's empty last row names nothing: the delete fails as any
        // failed delete does, and nothing is deleted.
        if (id <= 0)
            throw db::DbError(db::kGenericDbError, QStringLiteral("No entry is chosen in the list."));
        remove();
    } catch (const Refusal& r) {
        messages().show(r.message(), r.title(), MessageService::Icon::Warning, MessageService::Buttons::Ok);
        return false;
    } catch (const db::DbError& err) {
        // The log gets the error's own number and description, while the user sees the fixed
        // sentence or the connection text, with the number in the title.
        const AppError a = err.toAppError(m_profile.caption);
        appendErrorLog(a.number, a.description, m_profile.caption);
        messages().show(
            db::fixedTextOrConnection(err, QStringLiteral("Shared Information Must not be Deleted")),
            QStringLiteral("Error Prompt=%1").arg(a.number), MessageService::Icon::Critical,
            MessageService::Buttons::Ok);
        return false;
    }
    // Reached only after a successful delete. A failed refill of the list is handled inside
    // fillGridOnLoad, so the result is still true.
    onLoad();
    fillGridOnLoad();
    return true;
}

// Call it only once the receipt is stored, since the message tells the user to print it again, not
// to enter it again.
void EnquiryScreen::tellUnprinted(const QString& numberText, const QString& title) {
    messages().show(QStringLiteral("The receipt %1 has been saved but could not be printed. Please print it "
                                   "from Front Office > Reports > Enquiry Receipt Print.")
                        .arg(numberText),
                    title, MessageService::Icon::Warning, MessageService::Buttons::Ok);
}

} // namespace telvo::frontoffice
