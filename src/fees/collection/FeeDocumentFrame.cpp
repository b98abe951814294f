/*
 * Drives the entry window shared by fee documents, from finding a student to saving, changing or
 * deleting a document. The constructor builds the widgets the texts ask for, and start() then
 * wires them, brings the window to its idle state and fills the lists. From idle, onAdd begins a
 * new document, while choosing a student and then a voucher loads a stored one for clickEdit or
 * clickDelete. m_newDocument and m_loadedId tell these cases apart, and onLoad resets both.
 * Reading and writing go through calls such as readPick, readDocument and saveDocument; refusals
 * come back to showRefusal, which puts the focus on the field concerned.
 */
#include "fees/collection/FeeDocumentFrame.h"

#include "fees/collection/ReceiptNumbers.h"
#include "fees/collection/StudentFinder.h"
#include "platform/core/Dates.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"
#include "platform/ui/ColumnWidths.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryToolbar.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/Named.h"
#include "platform/ui/PickList.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace telvo::fees {

using ui::named;

namespace {

// Clears just the edit flag, so the cell can still be selected. The id, number and name cells are
// made this way because gatherCommon reads the ledger id back from the grid. The table owns the
// item once setItem has taken it.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

// Zero is shown as a blank cell, which cellAmount reads back as zero, so loading a document and
// saving it again keeps the amount.
QString rupees(Money m) {
    return m.isZero() ? QString() : plainAmount(m);
}

} // namespace

// Tells an empty cell from an unreadable one: blank text or spaces give zero, while text that
// cannot be parsed gives no value. recalcTotals counts the latter as zero, and gatherCommon
// refuses it.
std::optional<Money> cellAmount(const QString& text) {
    if (text.trimmed().isEmpty())
        return Money{};
    return Money::parseAmount(text);
}

FeeDocumentFrame::FeeDocumentFrame(FeeDocumentTexts texts, QWidget* parent)
    : QWidget(parent), m_texts(std::move(texts)) {
    // The texts are stored before this point because buildUi reads them to decide which optional
    // widgets exist.
    setObjectName(m_texts.windowName);
    // close() destroys the window, so whoever keeps a pointer to it needs one that notices, such
    // as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    buildUi();
}

// Runs once after construction; a second call would connect the buttons twice and append the
// reasons again.
void FeeDocumentFrame::start() {
    wireEvents();
    // Only the two captions change for a school. The object names, the queries and the search
    // kinds stay the same.
    if (session().institutionKind.compare(QStringLiteral("SCHOOL"), Qt::CaseInsensitive) == 0) {
        m_optCourse->setText(QStringLiteral("Class"));
        m_chkSemester->setText(QStringLiteral("Section"));
    }
    m_optName->setChecked(true);
    onLoad();
    // The first entry is a single space. deleteOk trims the text, so choosing it counts as giving
    // no reason.
    for (const char* r : {" ", "Wrong Amount Entered", "Fee entered in wrong Account",
                          "Invalid Receipt Number", "Invalid Entry/Technical Error"})
        m_cboReason->addItem(QString::fromLatin1(r));
    // Qt selects the first item added to an empty combo box, so the selection is taken back to
    // make the user choose.
    m_cboReason->setCurrentIndex(-1);
    // A failure in one of these reads is reported and skips the lists after it; the window itself
    // stays open.
    try {
        ui::fillCombo(m_cboBank,
                      QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID = 1 "
                                     "ORDER BY LEDGER_NAME, LEDGER_ID"),
                      {}, QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
        ui::fillCombo(m_cboCourse,
                      QStringLiteral("SELECT COURSE_ID, COURSE_NAME FROM COURSE_MASTER ORDER BY COURSE_NAME "
                                     "NULLS FIRST, COURSE_ID"),
                      {}, QStringLiteral("COURSE_NAME"), QStringLiteral("COURSE_ID"));
        // The section id travels as the item's data, and searchExisting reads it back as the key
        // of the chosen entry.
        m_cboSearchSem->clear();
        for (const auto& [text, id] : StudentFinder().classSections())
            m_cboSearchSem->addItem(text, db::bigint(id));
        m_cboSearchSem->setCurrentIndex(-1);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

// Creates and lays out the widgets. Apart from the two Ok buttons, the buttons and grids are
// connected in wireEvents, so filling or resetting anything here starts no action.
void FeeDocumentFrame::buildUi() {
    setWindowTitle(m_texts.caption);
    auto* root = new QVBoxLayout(this);

    auto* toolbar = named(new QGroupBox(QStringLiteral("Actions..."), this), "fratoolbar");
    auto* tb = new QHBoxLayout(toolbar);
    m_add = named(new QPushButton(QStringLiteral("&Add"), toolbar), "cmdadd");
    m_edit = named(new QPushButton(QStringLiteral("&Edit"), toolbar), "cmdedit");
    m_delete = named(new QPushButton(QStringLiteral("&Delete"), toolbar), "cmddelete");
    m_close = named(new QPushButton(QStringLiteral("&Close"), toolbar), "cmdclose");
    for (QPushButton* b : {m_add, m_edit, m_delete, m_close})
        tb->addWidget(b);
    // Without this flag m_print stays null, which is why its later uses test it first.
    if (m_texts.printButton) {
        m_print = named(new QPushButton(QStringLiteral("&Print"), toolbar), "cmdprint");
        tb->addWidget(m_print);
    }
    tb->addStretch();
    root->addWidget(toolbar);

    auto* body = new QHBoxLayout;
    root->addLayout(body, 1);

    // Existing entries: the student search, the students found, their documents.
    m_existing = named(new QGroupBox(QStringLiteral("Existing Entries..."), this), "fraexisting");
    auto* ex = new QVBoxLayout(m_existing);
    auto* by = named(new QGroupBox(QStringLiteral("Search By..."), m_existing), "fraSearchBy");
    auto* byL = new QGridLayout(by);
    m_optName = named(new QRadioButton(QStringLiteral("Name"), by), "optName");
    m_optRegNo = named(new QRadioButton(QStringLiteral("ID"), by), "optRegNo");
    m_optCourse = named(new QRadioButton(QStringLiteral("Course"), by), "optCourse");
    m_optSession = named(new QRadioButton(QStringLiteral("Session"), by), "optSession");
    m_optEnrollment = named(new QRadioButton(QStringLiteral("Enroll"), by), "optEnrollment");
    m_optCity = named(new QRadioButton(QStringLiteral("City"), by), "optCity");
    // Counts the search buttons into rows of three: the fifth, at c = 4, lands in row 1, column 1.
    // The six buttons fill rows 0 and 1, and the search box follows in row 2.
    int c = 0;
    for (QRadioButton* o : {m_optName, m_optRegNo, m_optCourse, m_optSession, m_optEnrollment, m_optCity})
        byL->addWidget(o, c / 3, c % 3), ++c;
    m_txtSearch = named(new QLineEdit(by), "txtSearch");
    m_cmdSearch = named(new QPushButton(QStringLiteral("Search"), by), "cmdSearch");
    m_chkSemester = named(new QCheckBox(QStringLiteral("Semester"), by), "chkSemester");
    m_cboSearchSem = named(new QComboBox(by), "cboSearchSem");
    byL->addWidget(m_txtSearch, 2, 0, 1, 2);
    byL->addWidget(m_cmdSearch, 2, 2);
    byL->addWidget(m_chkSemester, 3, 0);
    byL->addWidget(m_cboSearchSem, 3, 1, 1, 2);
    ex->addWidget(by);
    m_vsCombo = named(new QTableWidget(0, 4, m_existing), "vsCombo");
    ui::makeListGrid(m_vsCombo);
    ui::setGridHeaders(m_vsCombo,
                       {QString(), QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral(".")},
                       {0, 15, 65, 0});
    // The hidden columns carry ids: column 0 the enrolment, which fillVouchers reads, and column 3
    // the student.
    m_vsCombo->setColumnHidden(0, true);
    m_vsCombo->setColumnHidden(3, true);
    ex->addWidget(m_vsCombo, 2);
    if (m_texts.sidePanel)
        ex->addWidget(
            new QLabel(QStringLiteral("Select a Student and press \"F6\" for FEE DETAILS"), m_existing));
    m_vsFeeVoucher = named(new QTableWidget(0, 4, m_existing), "vsFeeVoucher");
    ui::makeListGrid(m_vsFeeVoucher);
    ui::setGridHeaders(m_vsFeeVoucher,
                       {QString(), QStringLiteral("SN"), QStringLiteral("VOUCHER"), QStringLiteral("DATE")},
                       {0, 2, 32, 20});
    // Column 0 holds the document id that fillFromCombo loads by.
    m_vsFeeVoucher->setColumnHidden(0, true);
    ex->addWidget(m_vsFeeVoucher, 1);
    body->addWidget(m_existing, 2);

    // The document.
    m_entry = named(new QGroupBox(QStringLiteral("Fees Details..."), this), "fraentry");
    auto* en = new QGridLayout(m_entry);
    m_entryLayout = en;
    m_studentFrame = named(new QGroupBox(m_entry), m_texts.studentFrameName);
    auto* st = new QHBoxLayout(m_studentFrame);
    m_cboCourse = named(new QComboBox(m_studentFrame), "cboCourse");
    m_cboCourse->setEditable(true);
    m_cboRegNo = named(new QComboBox(m_studentFrame), "cboRegNo");
    m_cboRegNo->setEditable(true);
    st->addWidget(m_cboCourse, 1);
    st->addWidget(m_cboRegNo, 2);
    en->addWidget(m_studentFrame, 0, 0, 1, 4);
    m_lstSearchName = named(new QListWidget(m_entry), "lstSearchName");
    en->addWidget(m_lstSearchName, 1, 0, 1, 4);

    auto label = [this](const QString& t) { return new QLabel(t, m_entry); };
    m_txtVoucher = named(new QLineEdit(m_entry), "txtVoucher");
    // Digits only; a number longer than a document number has is refused as
    // typed, never cut to fit.
    m_txtVoucher->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), m_txtVoucher));
    ui::refuseTypedText(m_txtVoucher, [this](const QString& t) {
        return ReceiptNumbers::typedTooLong(t) ? QStringLiteral("%1 can have at most %2 digits.")
                                                     .arg(ui::figureBoxName(m_txtVoucher))
                                                     .arg(ReceiptNumbers::kMostDigits)
                                               : QString();
    });
    m_dtpAdmissionDate = named(new ui::DateEdit(m_entry), "dtpAdmissionDate");
    m_dtpMonth = named(new QDateEdit(m_entry), "dtpMonth");
    // Fixes the month names to English whatever the language of the system.
    m_dtpMonth->setLocale(QLocale(QLocale::English));
    // Just the month is shown and gatherCommon takes just the month, so the day and year behind it
    // carry no meaning.
    m_dtpMonth->setDisplayFormat(QStringLiteral("MMMM"));
    m_txtRemark = named(new QLineEdit(m_entry), "txtRemark");
    ui::limitToColumn(m_txtRemark, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEE_REMARK"));
    // The running grid row. Rows 0 and 1 are taken by the student frame and the list of matches,
    // and the r++ in the last widget of a row moves on to the next.
    int r = 2;
    en->addWidget(label(m_texts.numberLabel), r, 0);
    en->addWidget(m_txtVoucher, r, 1);
    // The field exists only when it has a label; otherwise gatherCommon hands on an empty manual
    // number.
    if (!m_texts.manualLabel.isEmpty()) {
        m_txtMannualRec = named(new QLineEdit(m_entry), "txtMannualRec");
        ui::limitToColumn(m_txtMannualRec, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEE_VNO_MANNUAL"));
        en->addWidget(label(m_texts.manualLabel), r, 2);
        en->addWidget(m_txtMannualRec, r, 3);
    }
    ++r;
    en->addWidget(label(m_texts.dateLabel), r, 0);
    en->addWidget(m_dtpAdmissionDate, r, 1);
    en->addWidget(label(m_texts.monthLabel), r, 2);
    en->addWidget(m_dtpMonth, r++, 3);
    // The payment widgets are created together or not at all, so a test of one of them, such as
    // m_optCash or m_txtCheque, answers for the whole block.
    if (m_texts.payment) {
        m_optCash = named(new QRadioButton(QStringLiteral("Cash/DD"), m_entry), "optCash");
        m_optBank = named(new QRadioButton(QStringLiteral("Cheque"), m_entry), "optBank");
        auto* modes = new QButtonGroup(this);
        modes->addButton(m_optCash);
        modes->addButton(m_optBank);
        m_txtCheque = named(new QLineEdit(m_entry), "txtCheque");
        ui::limitToColumn(m_txtCheque, QStringLiteral("STUDENT_FEES"), QStringLiteral("CHEQUE_NO"));
        m_dtpChDate = named(new ui::DateEdit(m_entry), "dtpChDate");
        m_chkClear = named(new QCheckBox(QStringLiteral("Cheque Clear"), m_entry), "chkClear");
        m_dtpClearing = named(new ui::DateEdit(m_entry), "dtpClearing");
        // A cheque may not have cleared yet, so this date may be blank and is passed on as a null
        // date.
        m_dtpClearing->setAllowEmpty(true);
        en->addWidget(label(QStringLiteral("Mode :")), r, 0);
        en->addWidget(m_optCash, r, 1);
        en->addWidget(m_optBank, r++, 2);
        en->addWidget(label(QStringLiteral("DD/Chq No :")), r, 0);
        en->addWidget(m_txtCheque, r, 1);
        en->addWidget(label(QStringLiteral("Dated :")), r, 2);
        en->addWidget(m_dtpChDate, r++, 3);
        en->addWidget(m_chkClear, r, 0);
        en->addWidget(label(QStringLiteral("Clearing Date :")), r, 2);
        en->addWidget(m_dtpClearing, r++, 3);
    }
    en->addWidget(label(QStringLiteral("Remark :")), r, 0);
    en->addWidget(m_txtRemark, r++, 1, 1, 3);

    m_vsCertificates = named(new QTableWidget(0, 4, m_entry), "vsCertificates");
    ui::setGridHeaders(
        m_vsCertificates,
        {QString(), QStringLiteral("NO"), QStringLiteral("FEE HEAD"), QStringLiteral("AMOUNT")},
        {0, 0, 60, 0});
    ui::fitAmountColumns(m_vsCertificates, {3});
    ui::stretchNameColumn(m_vsCertificates, 2);
    m_vsCertificates->setColumnHidden(0, true);
    // Kept because the stretch set below must go to the heads grid, whose row depends on which
    // optional rows came before it.
    m_headsRow = r;
    // With a side panel the grid spans two of the four columns and leaves columns 2 and 3 of this
    // row free.
    en->addWidget(m_vsCertificates, r++, 0, 1, m_texts.sidePanel ? 2 : 4);
    m_txtTotalGrid = named(new QLineEdit(m_entry), "txtTotalGrid");
    m_txtTotalGrid->setReadOnly(true);
    en->addWidget(m_txtTotalGrid, r, 1);
    en->setRowStretch(m_headsRow, 1);
    body->addWidget(m_entry, 3);

    // The frame lies outside m_entry and stays hidden until a save is refused for want of a bank.
    m_bankFrame = named(new QGroupBox(this), "fraBank");
    auto* bk = new QHBoxLayout(m_bankFrame);
    bk->addWidget(new QLabel(QStringLiteral("Select Bank for Cheque Transection..."), m_bankFrame));
    m_cboBank = named(new QComboBox(m_bankFrame), "cboBank");
    auto* bankOkButton = named(new QPushButton(QStringLiteral("&Ok"), m_bankFrame), "cmdBankOk");
    connect(bankOkButton, &QPushButton::clicked, this, &FeeDocumentFrame::bankOk);
    bk->addWidget(m_cboBank, 1);
    bk->addWidget(bankOkButton);
    root->addWidget(m_bankFrame);

    // It lies outside m_entry because a loaded document can be deleted while m_entry is disabled,
    // and Qt disables the children of a disabled widget with it.
    m_deleteFrame = named(new QGroupBox(this), "fraDelete");
    auto* dl = new QHBoxLayout(m_deleteFrame);
    dl->addWidget(new QLabel(m_texts.reasonFrameText, m_deleteFrame));
    m_cboReason = named(new QComboBox(m_deleteFrame), "cboReason");
    auto* okButton = named(new QPushButton(QStringLiteral("&Ok"), m_deleteFrame), "cmdOk");
    connect(okButton, &QPushButton::clicked, this, &FeeDocumentFrame::deleteOk);
    dl->addWidget(m_cboReason, 1);
    dl->addWidget(okButton);
    root->addWidget(m_deleteFrame);
}

void FeeDocumentFrame::wireEvents() {
    ui::installEntryBehaviour(this);
    for (QWidget* w : {static_cast<QWidget*>(m_cboRegNo), static_cast<QWidget*>(m_lstSearchName),
                       static_cast<QWidget*>(m_dtpMonth), static_cast<QWidget*>(m_vsCombo),
                       static_cast<QWidget*>(m_dtpAdmissionDate)})
        w->installEventFilter(this);
    // While the combo box is editable the keys go to its inner edit box, so that needs the filter
    // as well.
    if (m_cboRegNo->lineEdit())
        m_cboRegNo->lineEdit()->installEventFilter(this);
    connect(m_add, &QPushButton::clicked, this, &FeeDocumentFrame::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &FeeDocumentFrame::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &FeeDocumentFrame::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &FeeDocumentFrame::clickClose);
    if (m_print)
        connect(m_print, &QPushButton::clicked, this, [this] {
            // Printing works on a stored document; while a new one is being entered m_loadedId is
            // 0 and nothing happens.
            if (m_loadedId > 0)
                printDocument(m_loadedId);
        });
    connect(m_cmdSearch, &QPushButton::clicked, this, &FeeDocumentFrame::searchExisting);
    // The first link of a chain: selecting a student lists the documents, and selecting a document
    // further down loads it.
    connect(m_vsCombo, &QTableWidget::itemSelectionChanged, this, &FeeDocumentFrame::fillVouchers);
    ui::pickOnDoubleClick(m_lstSearchName, [this] { pickStudent(); });
    connect(m_vsFeeVoucher, &QTableWidget::itemSelectionChanged, this, &FeeDocumentFrame::fillFromCombo);
    // Qt sends itemChanged for changes made by code too, so the methods that fill this grid block
    // its signals and set the total themselves where they need it.
    connect(m_vsCertificates, &QTableWidget::itemChanged, this, &FeeDocumentFrame::recalcTotals);
    {
        // The amount cells of every fee document take the number keys of every
        // amount field; a thousands comma would make an amount the save
        // refuses, so it never reaches the cell.
        auto* editing = new ui::GridCellEditing(m_vsCertificates, {3});
        editing->setAmountColumns({3});
        editing->setFigureColumns({3}, Hundredths::kPlaces);
        editing->setKeyFilter([](int column, QChar typed) {
            return typed != QLatin1Char(',') && ui::GridCellEditing::numberCellKey(column, typed);
        });
        // Qt asks the filter installed last first, so Enter on the grid reaches this window before
        // any filter installed on it earlier.
        m_vsCertificates->installEventFilter(this);
    }
    // The bank is demanded only while its frame is open. A hidden frame passes, so a cash document
    // is never held up by an empty bank list.
    ui::setFieldValidation(m_cboBank, [this] {
        if (m_bankFrame->isHidden() || !ui::comboText(m_cboBank).trimmed().isEmpty())
            return true;
        messages().show(QStringLiteral("Select Proper Bank!!!"), m_texts.title,
                        MessageService::Icon::Critical);
        return false;
    });
}

// Returning true swallows the key, so that Enter does its work here and is not also handled by the
// widget. The focus checks at the end return nothing, and the event goes on its normal way.
bool FeeDocumentFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Qt reports the main Enter key and the one on the number pad as different keys.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (watched == m_cboRegNo || watched == m_cboRegNo->lineEdit())) {
            searchStudent();
            return true;
        }
        if (enter && watched == m_lstSearchName) {
            pickStudent();
            return true;
        }
        // Enter in the heads grid (not in a cell's edit box) walks down its
        // rows in the same column; past the last row the focus moves on.
        if (enter && watched == m_vsCertificates) {
            // In a grid of five rows, Enter in row 3 goes to row 4, and in row 4 it leaves the
            // grid. Without a current cell the row is -1 and the walk starts at row 0, with max()
            // lifting a column of -1 to 0. An empty grid passes the focus on at once.
            const int row = m_vsCertificates->currentRow();
            if (row + 1 < m_vsCertificates->rowCount())
                m_vsCertificates->setCurrentCell(row + 1, std::max(0, m_vsCertificates->currentColumn()));
            else
                ui::focusNextField(m_vsCertificates);
            return true;
        }
    }
    // Leaving the list without a choice closes it; the student box keeps what was typed.
    if (event->type() == QEvent::FocusOut && watched == m_lstSearchName)
        m_lstSearchName->hide();
    // Leaving the date box checks the year for a new document alone, so a stored document opened
    // for change is not questioned here. The disabled entry frame of the idle state is left out
    // too.
    if (event->type() == QEvent::FocusOut && watched == m_dtpAdmissionDate && m_entry->isEnabled() &&
        m_newDocument)
        checkDocumentDate();
    return QWidget::eventFilter(watched, event);
}

// Returns true when the date lies in the session's financial year, both end days included. For a
// year from 1 April to 31 March, both of those dates pass and the next 1 April is refused.
bool FeeDocumentFrame::checkDocumentDate() {
    // A text that is no date is the date box's own to say ("31-02-2026 is not
    // a date."); it is no date beyond the year.
    if (m_dtpAdmissionDate->hasImpossibleText())
        return false;
    const QDate d = m_dtpAdmissionDate->date();
    if (d >= session().financialYearStart && d <= session().financialYearEnd)
        return true;
    messages().show(QStringLiteral("Date Beyond Financial Year."), QStringLiteral("Invalid Range..."),
                    MessageService::Icon::Critical);
    m_dtpAdmissionDate->setFocus();
    return false;
}

// Empties the heads grid and whatever clearExtra covers. The total box is left alone, and onLoad
// clears it separately.
void FeeDocumentFrame::clearGrids() {
    const QSignalBlocker b(m_vsCertificates);
    m_vsCertificates->setRowCount(0);
    clearExtra();
}

// Printing is switched off on both changes of state, as fillFromCombo turns it on once a stored
// document is loaded.
void FeeDocumentFrame::setEntering(bool entering) {
    ui::setEntryCaptions(this, entering);
    ui::setToolbarState(this, true);
    if (m_print)
        m_print->setEnabled(false);
}

// Brings the window back to idle. It runs at start, after a successful save or delete, and when
// Close abandons an entry, so whatever one document leaves behind has to be reset here.
void FeeDocumentFrame::onLoad() {
    ui::clearForm(this);
    clearGrids();
    setWindowTitle(m_texts.caption);
    m_lstSearchName->clear();
    m_lstSearchName->hide();
    if (m_optCash)
        m_optCash->setChecked(true);
    if (m_chkClear)
        m_chkClear->setChecked(false);
    setEntering(false);
    m_entry->setEnabled(false);
    m_studentFrame->setEnabled(true);
    m_existing->setEnabled(true);
    m_deleteFrame->hide();
    m_bankFrame->hide();
    m_cboRegNo->clear();
    // Making the box read-only destroys its inner edit box, and the filter on it goes too; onAdd
    // puts both back.
    m_cboRegNo->setEditable(false);
    const QDate today = QDate::currentDate();
    m_dtpAdmissionDate->setDate(today);
    m_dtpMonth->setDate(today);
    if (m_dtpChDate)
        m_dtpChDate->setDate(today);
    if (m_dtpClearing)
        m_dtpClearing->clearDate();
    m_txtTotalGrid->clear();
    // With no loaded id, the edit, delete and print actions return without doing anything.
    m_loadedId = 0;
    m_proposedNumber = 0;
    m_newDocument = false;
    m_txtVoucher->setReadOnly(false);
    // After a save, change or delete the chosen student's documents are listed afresh.
    if (m_vsCombo->currentRow() >= 0)
        fillVouchers();
    // At start the window is not shown yet, so the focus is left alone; afterwards it returns to
    // Add, ready for the next document.
    if (isVisible())
        m_add->setFocus();
}

// Lays one row per head in the order given, and fillFromCombo relies on that order to match
// amounts to rows. Column 0 keeps the ledger id for the save, column 1 counts from 1, and column 3
// is the one cell that can be edited.
void FeeDocumentFrame::fillHeadsGrid(const std::vector<FeeHead>& heads) {
    const QSignalBlocker b(m_vsCertificates);
    m_vsCertificates->setRowCount(0);
    for (const FeeHead& h : heads) {
        const int row = m_vsCertificates->rowCount();
        m_vsCertificates->insertRow(row);
        m_vsCertificates->setItem(row, 0, fixedItem(QString::number(h.ledgerId)));
        m_vsCertificates->setItem(row, 1, fixedItem(QString::number(row + 1)));
        m_vsCertificates->setItem(row, 2, fixedItem(h.name));
        auto* amt = new QTableWidgetItem;
        // Rows whose isFeeHead() is false are set off by colour alone; their amounts are read and
        // totalled like the others.
        amt->setBackground(h.isFeeHead() ? QColor(Qt::white) : ui::kFocusColour);
        m_vsCertificates->setItem(row, 3, amt);
    }
    if (m_vsCertificates->rowCount() > 0)
        m_vsCertificates->setCurrentCell(0, 3);
}

void FeeDocumentFrame::onAdd() {
    ui::clearForm(this);
    clearGrids();
    setWindowTitle(m_texts.caption);
    m_studentFrame->setEnabled(true);
    m_cboRegNo->clear();
    m_cboRegNo->setEditable(true);
    // setEditable(true) has just created a new edit box that carries no filter. Without this line
    // Enter would no longer search for the student. Installing a filter that is already there does
    // not double it.
    if (m_cboRegNo->lineEdit())
        m_cboRegNo->lineEdit()->installEventFilter(this);
    m_cboCourse->setCurrentIndex(-1);
    try {
        // The offered number is kept beside the text box, so it stays known when the user types
        // another number over it.
        m_proposedNumber = proposeNumber();
        m_txtVoucher->setText(QString::number(m_proposedNumber));
        fillHeadsGrid(readFeeHeads(db::Db::main()));
        beginExtra();
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    setEntering(true);
    m_entry->setEnabled(true);
    m_existing->setEnabled(false);
    m_cboCourse->setFocus();
    // Marks the entry as new: clickAdd then asks for the Add right alone, and leaving the date box
    // checks the financial year.
    m_newDocument = true;
    m_loadedId = 0;
}

// One button serves two steps. When idle it starts a new document; while entering, the same press
// saves. The entry state, not the caption, is asked here to decide which.
void FeeDocumentFrame::clickAdd() {
    if (!ui::isEntering(this)) {
        onAdd();
        return;
    }
    // Names the document in the rights check as student text, dash and number, for instance
    // STUDENT-125.
    const QString named = ui::comboText(m_cboRegNo).trimmed() + QLatin1Char('-') + m_txtVoucher->text();
    if (!rights::allowed(m_texts.module, rights::Add, named))
        return;
    // Saving a changed document needs the Edit right on top of the Add right asked above.
    if (!m_newDocument && !rights::allowed(m_texts.module, rights::Edit, named))
        return;
    save();
}

// Reached from clickAdd and again from bankOk, so the checks below are repeated after a bank has
// been chosen.
void FeeDocumentFrame::save() {
    // A figure still being typed in a grid cell (Alt+S keeps the focus there)
    // is taken, and the totals with it, before the save reads the grids; one
    // the cell refuses stops the save with its message, nothing written.
    if (!ui::commitOpenCellEditors(this))
        return;
    // A date that is no date is said as such, never as a date out of the year.
    if (m_dtpAdmissionDate->hasImpossibleText()) {
        messages().show(QStringLiteral("%1 is not a date.").arg(m_dtpAdmissionDate->text().trimmed()),
                        QStringLiteral("Date"), MessageService::Icon::Warning);
        m_dtpAdmissionDate->setFocus();
        return;
    }
    saveDocument();
}

// Runs the given write and turns its exceptions into messages. On a refusal or a database error it
// returns nothing and leaves the screen as typed, so the user can correct the entry and save
// again. On success the screen is already reset, so the caller must work from the returned receipt
// and not from the fields or m_loadedId.
std::optional<SavedReceipt> FeeDocumentFrame::writeDocument(const std::function<SavedReceipt()>& write) {
    SavedReceipt saved;
    try {
        saved = write();
    } catch (const CollectionRefusal& r) {
        showRefusal(r);
        return std::nullopt;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
        return std::nullopt;
    }
    // Saved: the screen goes idle whatever the print does, so the same
    // document can never be saved a second time.
    onLoad();
    return saved;
}

// Opens the loaded document for change. The student frame is locked, so the document stays with
// its student, and m_loadedId is kept to say which document is being changed.
void FeeDocumentFrame::clickEdit() {
    if (m_loadedId <= 0)
        return;
    setEntering(true);
    m_entry->setEnabled(true);
    m_existing->setEnabled(false);
    m_studentFrame->setEnabled(false);
    // Whether the number may change depends on the kind of document; onLoad lifts the lock again.
    m_txtVoucher->setReadOnly(m_texts.numberFixedOnEdit);
    m_newDocument = false;
    m_dtpMonth->setFocus();
}

// A kind of document without a reason text goes straight to deleteOk. The others show the reason
// frame first, and its Ok button carries on.
void FeeDocumentFrame::clickDelete() {
    if (m_loadedId <= 0)
        return;
    if (!rights::allowed(m_texts.module, rights::Delete,
                         ui::comboText(m_cboRegNo).trimmed() + QLatin1Char('-') + m_txtVoucher->text()))
        return;
    if (m_texts.reasonFrameText.isEmpty()) {
        deleteOk();
        return;
    }
    m_deleteFrame->show();
    m_cboReason->setFocus();
}

// While entering, Close acts as cancel: what was typed is dropped and the window stays. A second
// press then closes it.
void FeeDocumentFrame::clickClose() {
    if (ui::isEntering(this))
        onLoad();
    else
        close();
}

// Takes the refused save up again once a bank is chosen. The choice is not passed on; gatherCommon
// reads it from the list when the mode is cheque.
void FeeDocumentFrame::bankOk() {
    if (!ui::comboHasSelection(m_cboBank))
        return;
    // Done before the frame is hidden, so that a cell refusing its figure leaves the bank question
    // open. The same call in save() then finds no editor left to close.
    if (!ui::commitOpenCellEditors(this))
        return;
    m_bankFrame->hide();
    save();
}

// Goes in a fixed order: reason, question, removal. Each step can stop the delete, and the window
// is reset only after the removal has succeeded.
void FeeDocumentFrame::deleteOk() {
    const bool askReason = !m_texts.reasonFrameText.isEmpty();
    if (askReason && ui::comboText(m_cboReason).trimmed().isEmpty()) {
        messages().show(QStringLiteral("Reason Not Cleared. Select Proper Reason!!!"), QString(),
                        MessageService::Icon::Critical);
        m_cboReason->setFocus();
        return;
    }
    // Hidden before the question, so a No leaves the document loaded with the frame closed, and
    // Delete can be pressed again.
    m_deleteFrame->hide();
    if (messages().show(m_texts.deleteQuestion, QStringLiteral("Delete Prompt"), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    try {
        removeDocument(m_loadedId, askReason ? ui::comboText(m_cboReason) : QString());
    } catch (const CollectionRefusal& r) {
        messages().show(r.message(), r.title(), MessageService::Icon::Critical);
        return;
    } catch (const db::DbError& e) {
        // Each database error is logged first. Then one with its own user message is shown with
        // its description, InvalidProperty is shown to nobody, and the rest get the fixed text or
        // a connection message.
        appendErrorLog(e.number(), e.description(), windowTitle());
        if (!db::DbError::userMessage(e.number()).isEmpty()) // busy, disk full, read-only: said as it is
            messages().show(e.description(), QStringLiteral("Error Prompt=%1").arg(e.number()),
                            MessageService::Icon::Critical);
        else if (e.number() != err::InvalidProperty)
            messages().show(
                db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")),
                QStringLiteral("Error Prompt=%1").arg(e.number()), MessageService::Icon::Critical);
        return;
    }
    onLoad();
}

// Looks up students by the course text and the typed text and offers the matches in a list below.
// Nothing is chosen yet; pickStudent does that on Enter or a double click.
void FeeDocumentFrame::searchStudent() {
    const QString typed = ui::comboText(m_cboRegNo);
    std::vector<StudentFinder::Match> found;
    try {
        found = StudentFinder().search(ui::comboText(m_cboCourse), typed);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
        return;
    }
    m_lstSearchName->clear();
    if (found.empty()) {
        m_lstSearchName->hide();
        messages().show(QStringLiteral("No such Student..."), m_texts.title);
        m_cboRegNo->setFocus();
        return;
    }
    for (const auto& m : found) {
        auto* it = new QListWidgetItem(m.listText, m_lstSearchName);
        // The enrolment id rides along with the text, since names may repeat and the pick has to
        // be exact.
        it->setData(Qt::UserRole, db::bigint(m.semId));
    }
    // The first match is made current, so with a single match one more Enter takes it.
    m_lstSearchName->setCurrentRow(0);
    // The list is shown before it gets the focus, because a hidden widget cannot take it and the
    // keys would stay in the student box.
    m_lstSearchName->show();
    m_lstSearchName->setFocus();
}

// Takes the current match as the student of the document. The old pick is cleared before the read,
// so a failed read leaves the student empty and not a mix of two students.
void FeeDocumentFrame::pickStudent() {
    auto* it = m_lstSearchName->currentItem();
    if (!it)
        return;
    const qint64 semId = it->data(Qt::UserRole).toLongLong();
    // Nothing of an earlier pick stays: no student, no caption, no number of its firm.
    m_cboRegNo->clear();
    setWindowTitle(m_texts.caption);
    // For these documents the number belongs to the picked student, so the old one is withdrawn
    // here and a new one is set after the read.
    if (m_texts.numberFollowsPick) {
        m_txtVoucher->clear();
        m_proposedNumber = 0;
    }
    m_lstSearchName->hide();
    std::optional<PickShown> p;
    try {
        p = readPick(semId);
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    // Covers both a student that was not found and a read that failed and has been reported.
    if (!p)
        return;
    // The box holds this one entry, and its data is the enrolment id that gatherCommon reads as
    // the key.
    m_cboRegNo->addItem(p->studentName, db::bigint(semId));
    m_cboRegNo->setCurrentIndex(0);
    setWindowTitle(p->caption);
    if (m_texts.numberFollowsPick) {
        m_proposedNumber = p->proposedNumber;
        m_txtVoucher->setText(QString::number(p->proposedNumber));
    }
    m_dtpMonth->setFocus();
}

// Adds up the amount column for rows that carry a ledger id. Cells of 100, blank and 50.50 give
// 150.50. An unreadable amount counts as zero, so the total can follow the typing; gatherCommon is
// what stops such an amount from being saved.
void FeeDocumentFrame::recalcTotals() {
    Money heads;
    for (int row = 0; row < m_vsCertificates->rowCount(); ++row)
        if (!ui::gridText(m_vsCertificates, row, 0).isEmpty())
            heads += cellAmount(ui::gridText(m_vsCertificates, row, 3)).value_or(Money{});
    m_txtTotalGrid->setText(plainAmount(heads));
}

// Copies the fields into the input for a save and checks the amounts alone. The lines are
// appended, so the input must arrive with none. On false the user has been told and the focus is
// on the bad cell, but the input is half filled and must not be used.
bool FeeDocumentFrame::gatherCommon(ReceiptInput& in) {
    in.semId = ui::comboKey(m_cboRegNo);
    in.partyName = ui::comboText(m_cboRegNo).trimmed();
    in.numberText = m_txtVoucher->text();
    in.manualNumber = m_txtMannualRec ? m_txtMannualRec->text() : QString();
    in.receiptDate = m_dtpAdmissionDate->date();
    in.feeMonth = m_dtpMonth->date().month();
    // A document without payment widgets counts as cash.
    in.mode = m_optBank && m_optBank->isChecked() ? PayMode::Cheque : PayMode::CashOrDraft;
    // The bank chosen in the screen's own list is the counter ledger.
    in.bankLedgerId = in.mode == PayMode::Cheque ? ui::comboKey(m_cboBank) : 0;
    // The cheque details are copied in whatever mode is chosen; the mode itself says whether the
    // document is paid by cheque.
    if (m_txtCheque) {
        in.chequeNo = m_txtCheque->text();
        in.chequeDate = m_dtpChDate->date();
        in.cleared = m_chkClear->isChecked();
        in.clearDate = m_dtpClearing->dateOrNull();
    }
    in.remark = m_txtRemark->text();
    in.reason = ui::comboText(m_cboReason);
    for (int row = 0; row < m_vsCertificates->rowCount(); ++row) {
        const auto amount = cellAmount(ui::gridText(m_vsCertificates, row, 3));
        if (!amount) {
            messages().show(QStringLiteral("The amount of %1 is not a valid amount.")
                                .arg(ui::gridText(m_vsCertificates, row, 2)),
                            m_texts.title, MessageService::Icon::Critical);
            m_vsCertificates->setCurrentCell(row, 3);
            m_vsCertificates->setFocus();
            return false;
        }
        // Each row of the grid gives a line, blank ones included with zero, so the lines match the
        // rows one to one.
        in.lines.push_back({ui::gridText(m_vsCertificates, row, 0).toLongLong(), *amount});
    }
    return true;
}

void FeeDocumentFrame::showRefusal(const CollectionRefusal& r) {
    using F = CollectionRefusal::Focus;
    // A bank refusal without a message is a request, not an error: the bank frame opens, and its
    // Ok button repeats the save.
    if (r.focus() == F::Bank && r.message().isEmpty()) {
        m_bankFrame->show();
        m_cboBank->setFocus();
        return;
    }
    messages().show(r.message(), r.title(),
                    r.critical() ? MessageService::Icon::Critical : MessageService::Icon::Information);
    // The message comes first and the focus after it, so the cursor ends in the field to correct.
    // Fields not known here are asked of refusalField, which may have none to give.
    switch (r.focus()) {
    case F::ReceiptDate:
        m_dtpAdmissionDate->setFocus();
        break;
    case F::ReceiptNumber:
        m_txtVoucher->setFocus();
        break;
    case F::Student:
        m_cboRegNo->setFocus();
        break;
    case F::Heads:
        m_vsCertificates->setFocus();
        break;
    default:
        if (QWidget* w = refusalField(r.focus()))
            w->setFocus();
        break;
    }
}

// Fills the student grid from the chosen kind of search and, if ticked, a section. A failed read
// is reported, and the grid keeps the rows added before it.
void FeeDocumentFrame::searchExisting() {
    // A ticked box without a section is stopped here, as it would otherwise search with a key that
    // stands for no choice.
    if (m_chkSemester->isChecked() && !ui::comboHasSelection(m_cboSearchSem)) {
        messages().show(QStringLiteral("Select Class"), m_texts.title);
        return;
    }
    using By = StudentFinder::By;
    // Name is the fallback when none of the other buttons is checked.
    const By by = m_optRegNo->isChecked()        ? By::RegNo
                  : m_optCourse->isChecked()     ? By::Course
                  : m_optSession->isChecked()    ? By::Session
                  : m_optEnrollment->isChecked() ? By::Enrollment
                  : m_optCity->isChecked()       ? By::City
                                                 : By::Name;
    // Without the block, clearing a selected row would run fillVouchers in the middle of the fill.
    const QSignalBlocker b(m_vsCombo);
    m_vsCombo->setRowCount(0);
    try {
        for (const auto& row : StudentFinder().existing(
                 by, m_txtSearch->text(), m_chkSemester->isChecked() ? ui::comboKey(m_cboSearchSem) : 0)) {
            const int r = m_vsCombo->rowCount();
            m_vsCombo->insertRow(r);
            ui::setGridText(m_vsCombo, r, 0, QString::number(row.semId));
            ui::setGridText(m_vsCombo, r, 1, row.regNo);
            ui::setGridText(m_vsCombo, r, 2, row.name);
            ui::setGridText(m_vsCombo, r, 3, QString::number(row.studentId));
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

// Lists the documents of the student in the current row. The actions are reset first, because they
// belonged to the document selected before.
void FeeDocumentFrame::fillVouchers() {
    ui::setToolbarState(this, true);
    if (m_print)
        m_print->setEnabled(false);
    const int row = m_vsCombo->currentRow();
    // Without a current row the id becomes 0, which leaves the list empty.
    const qint64 semId = row >= 0 ? ui::gridText(m_vsCombo, row, 0).toLongLong() : 0;
    // Emptying the list would otherwise report a changed selection and start fillFromCombo while
    // the rows are being replaced.
    const QSignalBlocker b(m_vsFeeVoucher);
    m_vsFeeVoucher->setRowCount(0);
    if (semId <= 0)
        return;
    try {
        for (const auto& l : listDocuments(semId)) {
            const int r = m_vsFeeVoucher->rowCount();
            m_vsFeeVoucher->insertRow(r);
            ui::setGridText(m_vsFeeVoucher, r, 0, QString::number(l.feesId));
            ui::setGridText(m_vsFeeVoucher, r, 1, QString::number(l.serial));
            ui::setGridText(m_vsFeeVoucher, r, 2, l.numberShown);
            ui::setGridText(m_vsFeeVoucher, r, 3, formatDate(l.date));
        }
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
}

// Loads the document of the selected voucher row into the fields for viewing. m_entry is not
// enabled here; clickEdit does that.
void FeeDocumentFrame::fillFromCombo() {
    const int row = m_vsFeeVoucher->currentRow();
    const qint64 id = row >= 0 ? ui::gridText(m_vsFeeVoucher, row, 0).toLongLong() : 0;
    std::optional<ReceiptBrowser::Loaded> r;
    try {
        r = id > 0 ? readDocument(id) : std::nullopt;
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    // No row, no id, no document found and a failed read all end here. Clearing m_loadedId keeps
    // Edit and Delete from acting on a document chosen earlier.
    if (!r) {
        ui::setToolbarState(this, true);
        clearGrids();
        m_loadedId = 0;
        return;
    }
    m_cboRegNo->clear();
    // Shaped like the entry pickStudent adds, so a save reads the enrolment in the same way for
    // new and stored documents.
    m_cboRegNo->addItem(r->studentName, db::bigint(r->semId));
    m_cboRegNo->setCurrentIndex(0);
    ui::setButtonsEnabled(this, true);
    if (m_print)
        m_print->setEnabled(true);
    ui::selectComboItem(m_cboCourse, r->courseId);
    m_loadedId = r->feesId;
    // Day 1 exists in every month, so the date is always valid; a day such as 31 would fail for
    // February. The current year is just filler, as the box shows the month alone.
    m_dtpMonth->setDate(QDate(QDate::currentDate().year(), r->feeMonth, 1));
    m_dtpAdmissionDate->setDate(r->receiptDate);
    m_txtVoucher->setText(r->numberShown);
    if (m_txtMannualRec)
        m_txtMannualRec->setText(r->manualNumber);
    if (m_optCash) {
        (r->mode == PayMode::CashOrDraft ? m_optCash : m_optBank)->setChecked(true);
        m_txtCheque->setText(r->chequeNo);
        m_dtpChDate->setDate(r->chequeDate);
        m_chkClear->setChecked(r->cleared);
        // A cheque not yet cleared has no valid date, so the box is emptied to keep the date of
        // the document shown before from staying.
        if (r->clearDate.isValid())
            m_dtpClearing->setDate(r->clearDate);
        else
            m_dtpClearing->clearDate();
    }
    m_txtRemark->setText(r->remark);
    std::vector<FeeHead> heads;
    for (const auto& h : r->heads)
        heads.push_back(h.head);
    fillHeadsGrid(heads);
    {
        // The block inside fillHeadsGrid has ended by now. Without this one, each setText would
        // run recalcTotals over the whole grid.
        const QSignalBlocker b(m_vsCertificates);
        for (int i = 0; i < int(r->heads.size()); ++i)
            m_vsCertificates->item(i, 3)->setText(rupees(r->heads[size_t(i)].amount));
    }
    showExtra(*r);
    // The total comes from the document as read. It has to be set here because the blocked signals
    // kept recalcTotals from running.
    m_txtTotalGrid->setText(plainAmount(r->total));
}

} // namespace telvo::fees
