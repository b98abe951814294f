/*
 * Runs the requisition entry window for a student or a staff member, together with the search
 * dialog that finds the employee or the stored requisition to work on. A RequisitionSubject
 * chooses the fields, the queries and the pickers, so one class serves both kinds. Control passes
 * from a picker to an id, from the id to the database, and from there into the fields; m_id,
 * m_subjectId and m_mode then decide which buttons work. Saving goes through m_writer, and a
 * successful save or delete returns the window to its empty view. Ids must be set before setMode
 * runs, because it derives the state of Edit and Delete from m_id.
 */
#include "requisitions/frmRequisition.h"
#include "platform/db/BoundValue.h"
#include "platform/db/FailureText.h"

#include "platform/core/Dates.h"
#include "platform/core/EditionCaptions.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenRegistry.h"
#include "students/StudentSearch.h"
#include "students/frmStudentSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::requisitions {

using Icon = MessageService::Icon;
using Answer = MessageService::Answer;

namespace {

// The object name matters as well as the caption: showDues looks up its close button by that name.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Holds the one subject picker shared by all requisition windows. It starts empty, which onAdd
// takes as a request for defaultSubjectPicker; being a local static, it is created on first use.
frmRequisition::SubjectPicker& subjectPicker() {
    static frmRequisition::SubjectPicker p;
    return p;
}
// The same arrangement for picking a stored requisition; while it is empty, onLoadRequisition
// falls back to defaultRequisitionPicker.
frmRequisition::RequisitionPicker& requisitionPicker() {
    static frmRequisition::RequisitionPicker p;
    return p;
}

// Runs the dialog modally and reads its outcome from result() instead of the return code of
// exec(), since pick() stores a row before it accepts. A dialog closed without a pick therefore
// gives nullopt. With subject true the caller gets the row's subjectId, otherwise its key.
std::optional<qint64> runSearch(frmRequisitionSearch& dialog, bool subject) {
    dialog.exec();
    const auto r = dialog.result();
    if (!r)
        return std::nullopt;
    return subject ? r->subjectId : r->key;
}

// The program's pickers. A student is picked in the students area's search of
// current students; an employee in the staff search; a stored requisition in
// this area's requisition searches.
std::optional<qint64> defaultSubjectPicker(const RequisitionSubject& s, QWidget* owner) {
    // The subject column is what tells the two kinds apart, here and in the constructor, where the
    // same test sets m_student. A change to that column name must be made in each of these tests.
    if (s.subjectColumn == QLatin1String("SEM_ID")) {
        const auto picked =
            students::frmStudentSearch::choose(owner, students::StudentSearchPolicy::admission());
        if (!picked)
            return std::nullopt;
        return picked->semId; // 0 after a pick in an empty list
    }
    // The temporary unique_ptr lives until the end of the full expression, so the dialog exists
    // for the whole of runSearch and is destroyed after the id has been read.
    return runSearch(*frmRequisitionSearch::staff(owner), true);
}

// Hands back the key of the chosen row, not its subject, because showRequisition loads by
// requisition id and finds the subject from the record itself.
std::optional<qint64> defaultRequisitionPicker(const RequisitionSubject& s, QWidget* owner) {
    if (s.subjectColumn == QLatin1String("SEM_ID"))
        return runSearch(*frmRequisitionSearch::studentRequisitions(owner), false);
    return runSearch(*frmRequisitionSearch::staffRequisitions(owner), false);
}

} // namespace

// ---------------------------------------------------------------------------

frmRequisitionSearch::frmRequisitionSearch(const QString& windowName, const QStringList& headings,
                                           Finder finder, bool withSections, QWidget* parent)
    : QDialog(parent), m_finder(std::move(finder)) {
    setObjectName(windowName);
    setWindowTitle(QStringLiteral("Search..."));
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Type Few Characters to Search..."), this));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtSearch"));
    // The text box and the list send their key presses through eventFilter, which handles Down and
    // Enter before the widgets see them.
    m_text->installEventFilter(this);
    top->addWidget(m_text, 1);
    auto* find = button(this, QStringLiteral("cmdSearch"), QStringLiteral("&Search"));
    auto* close = button(this, QStringLiteral("cmdClose"), QStringLiteral("&X"));
    top->addWidget(find);
    top->addWidget(close);
    root->addLayout(top);
    // The section line is built for student requisitions alone. In the other dialogs there is no
    // checkbox, which is why search() tests the pointer before using it.
    if (withSections) {
        auto* line = new QHBoxLayout;
        m_chkSection = new QCheckBox(ui::sectionWord(), this);
        m_chkSection->setObjectName(QStringLiteral("chkSemester"));
        m_sections = new QComboBox(this);
        m_sections->setObjectName(QStringLiteral("cboSearchSem"));
        m_sections->setMinimumWidth(260);
        // Every section of every firm, as class-section; a section of another
        // firm then simply finds nothing.
        try {
            // The section id travels as the item's data, and search() reads it back from there. If
            // the query fails, the error is reported and the dialog still opens, with the sections
            // read so far.
            for (const students::SectionEntry& e : students::searchSections(db::Db::main()))
                m_sections->addItem(e.text, db::bigint(e.semesterId));
        } catch (const db::DbError& e) {
            handleError(e.toAppError(windowTitle()));
        }
        // Adding items to an empty combo box selects the first one. Clearing the index makes the
        // user choose, so that ticking the checkbox alone cannot filter by an arbitrary section.
        m_sections->setCurrentIndex(-1);
        line->addWidget(m_chkSection);
        line->addWidget(m_sections);
        line->addStretch(1);
        root->addLayout(line);
    }
    m_list = new QTableWidget(0, headings.size(), this);
    m_list->setObjectName(QStringLiteral("vsCombo"));
    m_list->setHorizontalHeaderLabels(headings);
    ui::makeListGrid(m_list);
    m_list->installEventFilter(this);
    root->addWidget(m_list);
    connect(find, &QPushButton::clicked, this, [this] { search(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this] { pick(); });
    resize(760, 420);
    // The first search runs with empty text and no section, so the dialog opens already filled. It
    // must come last, because it uses the text box, the checkbox and the list built above.
    search();
}

std::unique_ptr<frmRequisitionSearch> frmRequisitionSearch::studentRequisitions(QWidget* parent) {
    // The institution kind changes two column headings and nothing else; the finder and the number
    // of columns stay the same.
    const bool school = session().institutionKind == QLatin1String("SCHOOL");
    return std::make_unique<frmRequisitionSearch>(
        QStringLiteral("frmStudentReqSearch"),
        QStringList{QStringLiteral("REQ NO"), QStringLiteral("STUDENT NAME"), QStringLiteral("REG NO"),
                    school ? QStringLiteral("CLASS") : QStringLiteral("COURSE"),
                    school ? QStringLiteral("SEC") : QStringLiteral("SEM/YR")},
        [](const QString& b, qint64 section) {
            return searchStudentRequisitions(db::Db::main(), b, section);
        },
        true, parent);
}

std::unique_ptr<frmRequisitionSearch> frmRequisitionSearch::staff(QWidget* parent) {
    // The finder signature carries a section for every dialog. Staff have none, so the lambda
    // leaves that argument unnamed and passes on the text only.
    auto dialog = std::make_unique<frmRequisitionSearch>(
        QStringLiteral("frmStaffSearch"),
        QStringList{QStringLiteral("EMP ID"), QStringLiteral("STAFF NAME"), QStringLiteral("DESIGNATION"),
                    QStringLiteral("GROUP"), QStringLiteral("REC TYPE")},
        [](const QString& b, qint64) { return searchStaff(db::Db::main(), b); }, false, parent);
    // Replaces the general "Search..." title that the constructor has set.
    dialog->setWindowTitle(QStringLiteral("Staff Search..."));
    return dialog;
}

std::unique_ptr<frmRequisitionSearch> frmRequisitionSearch::staffRequisitions(QWidget* parent) {
    return std::make_unique<frmRequisitionSearch>(
        QStringLiteral("frmStaffReqSearch"),
        QStringList{QStringLiteral("REQ NO"), QStringLiteral("STAFF NAME"), QStringLiteral("DESIGNATION"),
                    QStringLiteral("EMP ID")},
        [](const QString& b, qint64) { return searchStaffRequisitions(db::Db::main(), b); }, false, parent);
}

// Fills the list from the finder and keeps the same rows in m_rows, index for index. pick() relies
// on that match to turn the current grid row into a result, so the grid must not be reordered on
// its own.
void frmRequisitionSearch::search() {
    // A section of 0 stands for no section filter; it is what the finder gets when the checkbox is
    // absent or unticked.
    qint64 section = 0;
    if (m_chkSection && m_chkSection->isChecked()) {
        if (m_sections->currentIndex() < 0) {
            // The list stays as it was.
            messages().show(QStringLiteral("Select Section/Sem..."), QString(), Icon::None,
                            MessageService::Buttons::Ok);
            return;
        }
        section = m_sections->currentData().toLongLong();
    }
    m_list->setRowCount(0);
    try {
        m_rows = m_finder(m_text->text(), section);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
        // The old rows must go too. The grid was emptied before the query, and rows left here
        // would be drawn again below as if they were the answer to the new search.
        m_rows.clear();
    }
    m_list->setRowCount(int(m_rows.size()));
    // The column loop stops at the shorter of the two sides, so a row with more texts than the
    // dialog has headings loses the surplus, and a shorter one leaves its last cells unset.
    for (int r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < m_rows[r].texts.size() && c < m_list->columnCount(); ++c)
            ui::setGridText(m_list, r, c, m_rows[r].texts[c]);
    // Making the first row current lets the user press Down and then Enter to take the first hit
    // without selecting it.
    if (!m_rows.isEmpty())
        m_list->setCurrentCell(0, 0);
}

void frmRequisitionSearch::pick() {
    const int r = m_list->currentRow();
    // A pick in an empty list hands back nothing.
    if (r < 0 || r >= m_rows.size())
        return;
    // The row has to be stored before accept() ends the modal loop, because runSearch reads it
    // straight afterwards.
    m_result = m_rows[r];
    accept();
}

// Returning true swallows the key. Without that, Enter could also reach the dialog's default
// button handling. Everything not handled here goes on to QDialog.
bool frmRequisitionSearch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Down in the text box moves into the list, so a search and a pick can be done from the
        // keyboard.
        if (watched == m_text && k->key() == Qt::Key_Down) {
            m_list->setFocus();
            return true;
        }
        if (watched == m_text && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Enter moves on as Tab does (to Search); it does not search by itself.
            focusNextChild();
            return true;
        }
        if (watched == m_list && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            pick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

void frmRequisition::setPickers(SubjectPicker subject, RequisitionPicker requisition) {
    // Both pickers are replaced together, for every requisition window. Passing an empty function
    // brings the matching default picker back, since the callers test for emptiness at each use.
    subjectPicker() = std::move(subject);
    requisitionPicker() = std::move(requisition);
}

// Builds the whole window for one kind of subject, then loads the heads and enters the empty view.
// The two kinds differ in the subject fields, in what the cmdFee button does and in whether the
// dues panel exists.
frmRequisition::frmRequisition(const RequisitionSubject& subject, QWidget* parent)
    : QWidget(parent), m_subject(subject), m_writer(subject),
      m_student(subject.subjectColumn == QLatin1String("SEM_ID")) {
    setObjectName(subject.windowName);
    setWindowTitle(subject.caption);
    // Closing the window deletes it, so it has to be created with new and must not be touched
    // after close().
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    m_entry = new QGroupBox(
        m_student ? QStringLiteral("Student Details...") : QStringLiteral("Staff Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraentry"));
    auto* form = new QFormLayout(m_entry);
    // The order of these entries is a contract with showSubject: entry i receives the query column
    // F followed by i. For staff, the fourth entry, cboRecruitment, is index 3 and shows F3.
    // Adding or moving an entry means changing the query and the special date and salary indexes
    // too.
    const QList<QPair<QString, QString>> shown =
        m_student
            ? QList<QPair<QString, QString>>{{QStringLiteral("txtStudentName"),
                                              QStringLiteral("Student Name :")},
                                             {QStringLiteral("txtRegNo"),
                                              QStringLiteral("Registration No :")},
                                             {QStringLiteral("cboCourse"), ui::classCaption()},
                                             {QStringLiteral("cboSemester"), ui::sectionCaption()},
                                             {QStringLiteral("cboSession"), QStringLiteral("Session :")},
                                             {QStringLiteral("dtpAdmissionDate"),
                                              QStringLiteral("Admission Date :")}}
            : QList<QPair<QString, QString>>{
                  {QStringLiteral("txtStaffName"), QStringLiteral("Staff Name :")},
                  {QStringLiteral("txtEmpId"), QStringLiteral("Emp ID :")},
                  {QStringLiteral("cboDesignation"), QStringLiteral("Designation :")},
                  {QStringLiteral("cboRecruitment"), QStringLiteral("Recruitment Type :")},
                  {QStringLiteral("dtpAdmissionDate"), QStringLiteral("Join Date :")},
                  {QStringLiteral("txtPhone"), QStringLiteral("Phone :")},
                  {QStringLiteral("txtSalary"), QStringLiteral("Salary :")}};
    for (const auto& [name, label] : shown) {
        auto* e = new QLineEdit(m_entry);
        e->setObjectName(name);
        // These fields show data of the student or employee and are not edited here, so they are
        // read-only and are also left out of the tab order.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        form->addRow(label, e);
        m_subjectFields << e;
    }
    m_date = new ui::DateEdit(m_entry);
    m_date->setObjectName(QStringLiteral("dtpRequisition"));
    form->addRow(QStringLiteral("Requisition Date :"), m_date);
    m_formNo = new QLineEdit(m_entry);
    m_formNo->setObjectName(QStringLiteral("txtFormNo"));
    m_formNo->setMaxLength(100);
    // The trimming happens when the field is left, and onSave then takes the text as it stands.
    connect(m_formNo, &QLineEdit::editingFinished, this,
            [this] { m_formNo->setText(m_formNo->text().trimmed()); });
    form->addRow(QStringLiteral("Requisition Form No :"), m_formNo);
    m_head = new QComboBox(m_entry);
    m_head->setObjectName(QStringLiteral("cboReason"));
    m_head->setEditable(true);
    m_head->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Application for :"), m_head);
    m_detail = new QPlainTextEdit(m_entry);
    m_detail->setObjectName(QStringLiteral("txtDetail"));
    m_detail->setMaximumHeight(70);
    // Cuts the description at 4000 characters, as QPlainTextEdit has no maximum length of its own.
    // setPlainText fires textChanged again: a paste of 4100 characters is cut to 4000, and the
    // second pass finds 4000, which is not above the limit, so it ends there.
    connect(m_detail, &QPlainTextEdit::textChanged, this, [this] {
        if (m_detail->toPlainText().size() > 4000)
            m_detail->setPlainText(m_detail->toPlainText().left(4000));
    });
    form->addRow(QStringLiteral("Description :"), m_detail);
    m_status = new QComboBox(m_entry);
    m_status->setObjectName(QStringLiteral("cboStatus"));
    // The three words are suggestions. Any other text can be typed, up to the 50 characters set on
    // the line edit.
    m_status->setEditable(true);
    m_status->setInsertPolicy(QComboBox::NoInsert);
    m_status->addItems({QStringLiteral("Approved"), QStringLiteral("Rejected"), QStringLiteral("Pending")});
    m_status->lineEdit()->setMaxLength(50);
    form->addRow(QStringLiteral("Status :"), m_status);
    m_checkedBy = new QLineEdit(m_entry);
    m_checkedBy->setObjectName(QStringLiteral("txtCheckedBy"));
    m_checkedBy->setReadOnly(true);
    m_checkedBy->setFocusPolicy(Qt::NoFocus);
    form->addRow(QStringLiteral("Checked By :"), m_checkedBy);
    m_remark = new QLineEdit(m_entry);
    m_remark->setObjectName(QStringLiteral("txtRemark"));
    m_remark->setMaxLength(255);
    connect(m_remark, &QLineEdit::editingFinished, this,
            [this] { m_remark->setText(m_remark->text().trimmed()); });
    form->addRow(QStringLiteral("Remark :"), m_remark);
    // The button sits inside the entry frame, which setMode enables only during entry, so neither
    // the fees report nor the dues panel can be opened from the plain view.
    if (m_student) {
        auto* fee = button(m_entry, QStringLiteral("cmdFee"), QStringLiteral("Fees Status"));
        connect(fee, &QPushButton::clicked, this,
                [this] { ui::ScreenRegistry::instance().open(QStringLiteral("rptFeesPaid"), window()); });
        form->addRow(QString(), fee);
    } else {
        auto* dues = button(m_entry, QStringLiteral("cmdFee"), QStringLiteral("Due Status..."));
        connect(dues, &QPushButton::clicked, this, [this] { showDues(); });
        form->addRow(QString(), dues);
    }
    root->addWidget(m_entry);

    if (!m_student) {
        // The panel is a child of the window and not of m_entry, so it stays usable while the
        // entry frame is disabled. It is in no layout either; showDues gives it its position each
        // time.
        m_dues = new QGroupBox(this);
        m_dues->setObjectName(QStringLiteral("fraDues"));
        auto* v = new QVBoxLayout(m_dues);
        m_dueLabel = new QLabel(QStringLiteral("Advance Dues"), m_dues);
        m_dueLabel->setObjectName(QStringLiteral("lblDue"));
        m_dueGrid = new QTableWidget(0, 2, m_dues);
        m_dueGrid->setObjectName(QStringLiteral("msfDues"));
        m_dueGrid->setHorizontalHeaderLabels({QStringLiteral("MONTH"), QStringLiteral("ABSENT")});
        ui::makeListGrid(m_dueGrid);
        auto* hide = button(m_dues, QStringLiteral("cmdHide"), QStringLiteral("Cl&ose"));
        connect(hide, &QPushButton::clicked, this, [this] { hideDues(); });
        v->addWidget(m_dueLabel);
        v->addWidget(new QLabel(QStringLiteral("Attendance Status"), m_dues));
        v->addWidget(m_dueGrid);
        v->addWidget(hide, 0, Qt::AlignRight);
        // The panel lies over the entry frame while it is open.
        m_dues->setAutoFillBackground(true);
        m_dues->hide();
    }

    auto* bar = new QGroupBox(QStringLiteral("Actions..."), this);
    bar->setObjectName(QStringLiteral("fratoolbar"));
    m_toolbar = bar;
    auto* row = new QHBoxLayout(bar);
    m_add = button(bar, QStringLiteral("cmdadd"), QStringLiteral("&Add"));
    m_edit = button(bar, QStringLiteral("cmdedit"), QStringLiteral("&Edit"));
    m_delete = button(bar, QStringLiteral("cmddelete"), QStringLiteral("&Delete"));
    m_load = button(bar, QStringLiteral("cmdLoad"), QStringLiteral("&Load"));
    m_close = button(bar, QStringLiteral("cmdclose"), QStringLiteral("&Close"));
    for (QPushButton* b : {m_add, m_edit, m_delete, m_load, m_close})
        row->addWidget(b);
    // One button serves two purposes: in the view it starts a new requisition, during entry it
    // saves. The mode is looked up at each click, so the connection never has to change.
    connect(m_add, &QPushButton::clicked, this, [this] { isEntering() ? (void)onSave() : (void)onAdd(); });
    connect(m_edit, &QPushButton::clicked, this, [this] { onEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_load, &QPushButton::clicked, this, [this] { onLoadRequisition(); });
    connect(m_close, &QPushButton::clicked, this, [this] { onClose(); });
    root->addWidget(bar);
    ui::installEntryBehaviour(this);
    // The heads are read once, when the window is built; onLoad clears the choice but does not
    // read the list again.
    fillHeads();
    onLoad();
}

void frmRequisition::fillHeads() {
    ui::fillCombo(m_head, m_writer.headsSql(), {}, QStringLiteral("REQ_NAME"), QStringLiteral("REQ_ID"));
    // Leaves no head selected and no text in the box, so a head is stored only after the user has
    // chosen one.
    m_head->setCurrentIndex(-1);
    m_head->setEditText(QString());
}

// Sets every button from the mode and m_id, so m_id must already hold its new value. In the view,
// an id of 12 enables Edit and Delete, while 0 leaves them off.
void frmRequisition::setMode(Mode m) {
    m_mode = m;
    const bool entering = m != Mode::View;
    ui::setEntryCaptions(this, entering);
    m_entry->setEnabled(entering);
    // Add and Close stay enabled in both modes because during entry they save and cancel.
    m_add->setEnabled(true);
    m_close->setEnabled(true);
    m_load->setEnabled(!entering);
    m_edit->setEnabled(!entering && m_id > 0);
    m_delete->setEnabled(!entering && m_id > 0);
}

// Empties what is shown but leaves m_id, m_subjectId and m_mode alone; callers set those
// themselves. The requisition date falls back to today, which is what a new requisition starts
// with.
void frmRequisition::clearFields() {
    for (QLineEdit* e : m_subjectFields)
        e->clear();
    m_formNo->clear();
    m_detail->clear();
    m_remark->clear();
    m_checkedBy->clear();
    m_head->setCurrentIndex(-1);
    m_head->setEditText(QString());
    m_status->setCurrentIndex(-1);
    m_status->setEditText(QString());
    m_date->showStoredDate(QDate::currentDate());
    // The window can be reset while the dues panel is open, for instance by onClose during entry.
    // The toolbar was disabled by showDues and would stay dead if it were not enabled here.
    if (m_dues) {
        m_dues->hide();
        m_toolbar->setEnabled(true);
    }
}

// Returns to the empty view. The ids are zeroed before setMode so that Edit and Delete go off with
// the record.
void frmRequisition::onLoad() {
    clearFields();
    m_id = 0;
    m_subjectId = 0;
    setMode(Mode::View);
    // The constructor also calls this, before the window is shown, and there the focus is left
    // alone.
    if (isVisible())
        m_add->setFocus();
}

// Fills the read-only fields from one query whose columns are named F0, F1 and so on. The lookup
// tables are left joined, so a subject without a course or designation is still found, with that
// field blank. Returns false when the id has no row, leaving the fields untouched; a database
// error passes to the caller, which must catch it.
bool frmRequisition::showSubject(qint64 subjectId) {
    const QString sql =
        m_student
            ? QStringLiteral(
                  "SELECT s.STUDENT_NAME AS F0, d.REG_NO AS F1, c.COURSE_NAME AS F2, m.SEMESTER_NAME AS F3, "
                  "n.SESSION_NAME AS F4, s.FORM_DATE AS F5 FROM STUDENT_SEM_DETAILS d JOIN STUDENT_MASTER "
                  "s ON s.STUDENT_ID = d.STUDENT_ID LEFT JOIN COURSE_MASTER c ON c.COURSE_ID = "
                  "d.COURSE_ID LEFT JOIN SEMESTER_MASTER m ON m.SEMESTER_ID = d.SEMESTER_ID LEFT JOIN "
                  "SESSION_MASTER n ON n.SESSION_ID = d.SESSION_ID WHERE d.SEM_ID = :id")
            : QStringLiteral(
                  "SELECT e.NAME AS F0, e.EMP_ID AS F1, g.DESIG_NAME AS F2, t.RECRUITEMENT_TYPE AS F3, "
                  "e.DATE_OF_JOIN AS F4, e.PHONE_NO AS F5, e.TOTAL_ACTUAL AS F6 FROM EMPLOYEE_MASTER e LEFT "
                  "JOIN DESIGNATION_MASTER g ON g.DESIG_ID "
                  "= e.DESIG_ID LEFT JOIN RECRUITMENT_MASTER t ON t.RECR_ID = e.RECR_ID WHERE e.SNO = :id");
    db::SqlQuery q(sql);
    q.bind(QStringLiteral(":id"), db::bigint(subjectId)).exec();
    if (!q.next())
        return false;
    for (int i = 0; i < m_subjectFields.size(); ++i) {
        const QVariant v = q.value(QStringLiteral("F%1").arg(i));
        if (m_student && i == 5) // the admission date; none shows 01-Jan-2001
            m_subjectFields[i]->setText(formatDate(
                q.date(QStringLiteral("F5")).isValid() ? q.date(QStringLiteral("F5")) : QDate(2001, 1, 1)));
        else if (!m_student && i == 4) // the join date, shown for reference
            m_subjectFields[i]->setText(q.date(QStringLiteral("F4")).isValid()
                                            ? formatDate(q.date(QStringLiteral("F4")))
                                            : QString());
        else if (!m_student && i == 6) // the salary, in rupees
            m_subjectFields[i]->setText(v.isNull() ? QString() : Money::fromVariant(v).toFixedText());
        else
            m_subjectFields[i]->setText(v.isNull() ? QString() : v.toString());
    }
    return true;
}

// Starts a new requisition by picking its subject first. Nothing is written here, and the rights
// are asked for in onSave.
bool frmRequisition::onAdd() {
    const auto picker = subjectPicker() ? subjectPicker() : SubjectPicker(defaultSubjectPicker);
    const std::optional<qint64> picked = picker(m_subject, this);
    // Covers both a cancelled pick and the 0 that the student search can hand back. It comes
    // before clearFields, so a record already on display survives a cancelled Add.
    if (!picked || *picked <= 0)
        return false; // closed without a pick: the screen stays as it was
    try {
        clearFields();
        if (!showSubject(*picked)) {
            messages().show(QStringLiteral("The chosen record is no longer there."), m_subject.caption,
                            Icon::Warning);
            onLoad();
            return false;
        }
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), m_subject.caption);
        onLoad();
        return false;
    }
    // An id of 0 marks the requisition as not yet stored.
    m_id = 0;
    m_subjectId = *picked;
    setMode(Mode::Add);
    // Must follow clearFields, which empties this field.
    m_checkedBy->setText(session().currentUserName);
    m_date->setFocus();
    return true;
}

// Edits the record already on display, so the fields are not read again; without a stored id there
// is nothing to edit.
void frmRequisition::onEdit() {
    if (m_id <= 0)
        return;
    setMode(Mode::Edit);
    m_date->setFocus();
}

// Checks the rights, gathers the fields into a Requisition and hands it to m_writer. Returns true
// only when the save went through, after which the window is empty again.
bool frmRequisition::onSave() {
    if (!isEntering())
        return false;
    const QString named = m_subjectFields.first()->text().trimmed();
    // The Add right is asked for on every save, and an edit needs the Edit right on top of it. A
    // refusal leaves the entry open with its fields intact.
    if (!rights::allowed(m_subject.module, rights::Add, named))
        return false;
    if (m_mode == Mode::Edit && !rights::allowed(m_subject.module, rights::Edit, named))
        return false;
    Requisition r;
    r.id = m_mode == Mode::Edit ? m_id : 0;
    r.subjectId = m_subjectId;
    // The index alone is not enough, since in an editable combo box it can still point at the last
    // chosen item while other text is being typed. With "Leave" chosen and then shortened to
    // "Lea", the index still says "Leave", the comparison fails and no head is taken.
    const int index = m_head->currentIndex();
    // Only a head chosen from the list counts; a typed text that is none is blank.
    if (index >= 0 && m_head->itemText(index) == ui::comboText(m_head)) {
        r.headId = int(m_head->itemData(index).toLongLong());
        r.headName = m_head->itemText(index);
    }
    r.formNo = m_formNo->text();
    r.date = m_date->dateOrNull();
    r.description = m_detail->toPlainText();
    r.status = ui::comboText(m_status);
    r.checkedBy = m_checkedBy->text();
    r.remark = m_remark->text();
    try {
        m_writer.save(r);
    } catch (const RequisitionRefused& e) {
        messages().show(e.message(), e.title(), Icon::Warning);
        // When the record itself is gone there is nothing left to correct, so the window is
        // emptied. After any other refusal the entry stays as typed and can be saved again.
        if (e.isGone())
            onLoad();
        return false;
    } catch (const db::DbError& e) {
        // Rolled back; the screen keeps what was typed.
        handleErrorInPlace(e.toAppError(), m_subject.caption);
        return false;
    }
    onLoad();
    return true;
}

// Loads the requisition and then its subject, and shows both or neither: if either is missing or a
// query fails, the window goes back to the empty view. The subject id comes from the record, so
// callers need only the requisition id.
bool frmRequisition::showRequisition(qint64 id) {
    std::optional<Requisition> r;
    try {
        r = m_writer.load(id);
        clearFields();
        if (!r || !showSubject(r->subjectId)) {
            messages().show(RequisitionRefused::gone().message(), m_subject.caption, Icon::Warning);
            onLoad();
            return false;
        }
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), m_subject.caption);
        onLoad();
        return false;
    }
    // Set only after both reads have succeeded, so the id never names a record that could not be
    // shown.
    m_id = id;
    m_subjectId = r->subjectId;
    // Without a head, the box keeps the blank state that clearFields gave it.
    if (r->headId > 0)
        ui::selectComboItem(m_head, r->headId);
    m_date->showStoredDate(r->date); // none stored: an empty box, saved empty
    m_formNo->setText(r->formNo);
    m_detail->setPlainText(r->description);
    // Set as text and not as a list choice, because a stored status may be a typed one that is not
    // among the three suggestions.
    m_status->setEditText(r->status);
    m_checkedBy->setText(r->checkedBy);
    m_remark->setText(r->remark);
    // Comes after m_id is set; this is what switches Edit and Delete on for the loaded record.
    setMode(Mode::View);
    return true;
}

// The Search right is checked before the picker opens, so a user without it does not see the list.
bool frmRequisition::onLoadRequisition() {
    if (!rights::allowed(m_subject.module, rights::Search, m_subjectFields.first()->text().trimmed()))
        return false;
    const auto picker =
        requisitionPicker() ? requisitionPicker() : RequisitionPicker(defaultRequisitionPicker);
    const std::optional<qint64> picked = picker(m_subject, this);
    if (!picked || *picked <= 0)
        return false; // nothing picked: what is shown stays
    return showRequisition(*picked);
}

// Deletes the record on display after the right, the state and the user's answer have been
// checked, in that order. During entry it does nothing.
bool frmRequisition::onDelete() {
    if (!rights::allowed(m_subject.module, rights::Delete, m_subjectFields.first()->text().trimmed()))
        return false;
    if (m_id <= 0 || isEntering())
        return false;
    if (messages().show(m_subject.deleteQuestion, QStringLiteral("Delete Prompt"), Icon::None,
                        MessageService::Buttons::YesNo) != Answer::Yes)
        return false;
    try {
        m_writer.remove(m_id);
    } catch (const RequisitionRefused& e) {
        // Unlike in onSave, every refusal empties the window here, whether or not the record is
        // gone.
        messages().show(e.message(), e.title(), Icon::Warning);
        onLoad();
        return false;
    } catch (const db::DbError& e) {
        // The error's own number and description go to the log, while the user gets a fixed
        // sentence or a connection message. The record stays on display, as it has not been
        // deleted.
        appendErrorLog(e.number(), e.description(), m_subject.caption);
        messages().show(
            db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")),
            QStringLiteral("Error Prompt=%1").arg(e.number()), Icon::Critical);
        return false;
    }
    onLoad();
    return true;
}

// Works in two steps: during entry it drops what was typed, without asking, and goes to the empty
// view; pressed again, it closes the window. A cancelled edit does not bring the stored record
// back on display.
void frmRequisition::onClose() {
    if (isEntering()) {
        onLoad();
        return;
    }
    close();
}

// Shows an employee's advances, recoveries and monthly absences over the entry frame. It does
// nothing for students, who have no panel, or while no subject is set. All queries run before the
// frames are switched, so a database error leaves the window usable.
void frmRequisition::showDues() {
    if (!m_dues || m_subjectId <= 0)
        return;
    try {
        const QVariantMap id{{QStringLiteral(":sno"), db::bigint(m_subjectId)}};
        const db::Dialect& d = db::Db::main().dialect();
        // A sum over no rows is null in SQL; COALESCE turns it into 0 for an employee who never
        // had an advance. The recovered amount below is read the same way.
        const Money advanced = Money::fromVariant(
            db::SqlQuery::scalar(QStringLiteral("SELECT COALESCE(%1, 0) FROM PAYMENTS WHERE SNO = :sno")
                                     .arg(d.sumPaise(QStringLiteral("HBAADV"))),
                                 id));
        const Money recovered = Money::fromVariant(
            db::SqlQuery::scalar(QStringLiteral("SELECT COALESCE(%1, 0) FROM MONTHLY_DETAIL WHERE SNO = :sno")
                                     .arg(d.sumPaise(QStringLiteral("HBA_REC"))),
                                 id));
        db::SqlQuery q(QStringLiteral("SELECT MONTH_YEAR, ABSENT, ABSENT_NEW FROM MONTHLY_DETAIL WHERE SNO = "
                                      ":sno ORDER BY MONTHLY_ID"));
        q.bind(QStringLiteral(":sno"), db::bigint(m_subjectId)).exec();
        // The grid keeps its rows while hidden, so without this a second opening would list the
        // months twice.
        m_dueGrid->setRowCount(0);
        while (q.next()) {
            const int r = m_dueGrid->rowCount();
            m_dueGrid->setRowCount(r + 1);
            const QVariant month = q.value(QStringLiteral("MONTH_YEAR"));
            ui::setGridText(m_dueGrid, r, 0, month.isNull() ? QStringLiteral("0") : month.toString());
            ui::setGridText(
                m_dueGrid, r, 1,
                absentDays(q.value(QStringLiteral("ABSENT")), q.value(QStringLiteral("ABSENT_NEW"))));
        }
        m_dueLabel->setText(advanceDuesText(advanced, recovered));
        // The panel stands alone: the entry and the toolbar wait until it is closed.
        m_entry->setEnabled(false);
        m_toolbar->setEnabled(false);
        // The panel and the entry frame share the same parent, so the frame's geometry can be used
        // as it is. Taking it at each opening follows any resizing in between.
        m_dues->setGeometry(m_entry->geometry());
        m_dues->show();
        m_dues->raise();
        // Found by the object name given in the constructor, so the two names must stay the same.
        // The focus has to move, since the button that opened the panel has just been disabled.
        m_dues->findChild<QPushButton*>(QStringLiteral("cmdHide"))->setFocus();
    } catch (const db::DbError& e) {
        handleErrorInPlace(e.toAppError(), m_subject.caption);
    }
}

void frmRequisition::hideDues() {
    if (!m_dues)
        return;
    m_dues->hide();
    // The entry frame can be enabled without asking for the mode, because the button that opens
    // the panel lies inside it and works only during entry.
    m_entry->setEnabled(true);
    m_toolbar->setEnabled(true);
}

// The event also arrives when the window loses activation, which is why isActiveWindow is tested.
// With no subject on display, Checked By stays empty.
void frmRequisition::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Checked By takes the current user's name on activation.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_subjectId > 0)
        m_checkedBy->setText(session().currentUserName);
}

// Escape does what the Close button does: it cancels an entry first and closes the window only
// from the view.
void frmRequisition::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        onClose();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace telvo::requisitions
