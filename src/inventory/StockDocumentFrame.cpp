/*
 * Gives stock document screens their common frame: an entry area, a list of stored documents and a
 * row of buttons, driven by one mode that is Browse, Adding or Editing. A derived screen builds
 * its fields with the helpers here, calls finishLayout and supplies the steps for loading, saving,
 * deleting and printing. m_loaded holds the key of the document on show, and setMode derives the
 * state of the buttons from it, so it has to be up to date before setMode runs. Further helpers
 * manage the grid of lines, refuse figures that are too large and report database errors.
 */
#include "inventory/StockDocumentFrame.h"

#include "inventory/LineAmount.h"
#include "inventory/Refusal.h"
#include "inventory/TypeAheadPick.h"
#include "inventory/frmItemMaster.h"
#include "inventory/frmSupplierMaster.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/FailureText.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EnterPresses.h"
#include "platform/ui/EntryList.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/FocusWatch.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/ScreenRegistry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace telvo::inventory {

// Creates the three group boxes but no layout for the dialog itself; finishLayout adds that once
// the derived screen has filled the entry area.
StockDocumentFrame::StockDocumentFrame(const QString& windowName, const QString& caption,
                                       const QString& existingCaption, QWidget* parent)
    : QDialog(parent), m_caption(caption) {
    setObjectName(windowName);
    setWindowTitle(caption);
    m_entry = new QGroupBox(QStringLiteral("Details..."), this);
    m_entry->setObjectName(QStringLiteral("fraEntry"));
    m_existing = new QGroupBox(existingCaption, this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    auto* e = new QVBoxLayout(m_existing);
    m_documents = new ui::EntryList(m_existing);
    m_documents->setObjectName(QStringLiteral("cboChallanID"));
    m_documents->setFocusColour(true);
    e->addWidget(m_documents);
    m_toolbar = new QGroupBox(QStringLiteral("Actions..."), this);
    m_toolbar->setObjectName(QStringLiteral("fratoolbar"));
    auto* b = new QHBoxLayout(m_toolbar);
    // Auto-default is switched off so that Enter in an entry field does not press a button of the
    // dialog.
    auto button = [&](const char* name, const char* text) {
        auto* p = new QPushButton(QLatin1String(text), m_toolbar);
        p->setObjectName(QLatin1String(name));
        p->setAutoDefault(false);
        b->addWidget(p);
        return p;
    };
    // The object names are also used elsewhere: the focus check in OtherRecipient lets the user
    // leave a blank name for cmdclose, cmdedit or cmddelete.
    m_print = button("cmdPrint", "&Print");
    m_edit = button("cmdedit", "&Edit");
    m_delete = button("cmddelete", "&Delete");
    m_add = button("cmdadd", "&Add");
    m_close = button("cmdclose", "&Close");
    b->addStretch();
    connect(m_add, &QPushButton::clicked, this, &StockDocumentFrame::clickAdd);
    connect(m_edit, &QPushButton::clicked, this, &StockDocumentFrame::clickEdit);
    connect(m_delete, &QPushButton::clicked, this, &StockDocumentFrame::clickDelete);
    connect(m_close, &QPushButton::clicked, this, &StockDocumentFrame::clickClose);
    connect(m_print, &QPushButton::clicked, this, &StockDocumentFrame::clickPrint);
    connect(m_documents, &ui::EntryList::chosen, this, [this](qint64 key) { chooseDocument(key); });
    // The edit line and the list view are separate widgets that can each have the focus, so both
    // are watched for F5.
    m_documents->editLine()->installEventFilter(this);
    m_documents->listView()->installEventFilter(this);
    ui::watchFocus(this, [this](QWidget* old, QWidget* now) { leavingDocuments(old, now); });
}

bool StockDocumentFrame::eventFilter(QObject* watched, QEvent* event) {
    // Deletes the current line when the grid itself receives the Delete key during entry.
    // Returning true stops the key there. Until setLinesGrid has run, m_lines is null and matches
    // no watched object.
    if (watched == m_lines && event->type() == QEvent::KeyPress && m_mode != Mode::Browse &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteLine(m_lines->currentRow());
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 &&
        (watched == m_documents->editLine() || watched == m_documents->listView())) {
        // F5 in the list prints the document chosen there.
        if (const std::optional<qint64> key = m_documents->chosenKey())
            printFromList(*key);
        else
            messages().show(QStringLiteral("No CHALLAN Selected for Printing"),
                            QApplication::applicationName(), MessageService::Icon::None);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Makes the user settle on a document before going from the list to another widget of the window.
// Nothing is asked during entry, with an empty list, when the focus leaves the window, or on the
// way to Add or Close, which need no document.
void StockDocumentFrame::leavingDocuments(QWidget* old, QWidget* now) {
    auto inList = [this](const QWidget* w) {
        return w && (w == m_documents || m_documents->isAncestorOf(w));
    };
    if (!inList(old) || !now || inList(now) || now->window() != window() || m_mode != Mode::Browse ||
        m_documents->count() == 0 || now == m_add || now == m_close)
        return;
    // Both tests are needed: a chosen key with the text wiped out does not count as a selection.
    if (m_documents->chosenKey() && !m_documents->text().trimmed().isEmpty())
        return;
    messages().show(QStringLiteral("Invalid Selection..."), QStringLiteral("SYS Error 1002"),
                    MessageService::Icon::Warning);
    m_documents->editLine()->setFocus(Qt::OtherFocusReason);
}

// Call after the derived screen has created its fields, because findChildren sees just the
// type-aheads that exist by then. They take the keys after installEntryBehaviour so that their
// handling of Enter comes before the general one.
void StockDocumentFrame::finishLayout() {
    auto* g = new QGridLayout(this);
    g->addWidget(m_entry, 0, 0);
    g->addWidget(m_existing, 0, 1);
    g->addWidget(m_toolbar, 1, 0, 1, 2);
    g->setColumnStretch(0, 4);
    g->setColumnStretch(1, 1);
    resize(1240, 660);
    ui::installEntryBehaviour(this);
    // Enter in a type-ahead list searches; elsewhere it moves to the next field.
    for (TypeAheadPick* pick : findChildren<TypeAheadPick*>())
        pick->takeKeysFirst();
}

// Switches the whole screen between browsing and entry. While entering, the document list is
// disabled, so the document being edited cannot be exchanged for another. Edit and Delete depend
// on m_loaded, which callers must therefore set or reset first.
void StockDocumentFrame::setMode(Mode m) {
    m_mode = m;
    const bool entering = m != Mode::Browse;
    m_add->setText(entering ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    m_close->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    m_entry->setEnabled(entering);
    m_existing->setEnabled(!entering);
    m_edit->setEnabled(!entering && m_loaded.has_value());
    m_delete->setEnabled(!entering && m_loaded.has_value());
    m_add->setEnabled(true);
    m_close->setEnabled(true);
    m_print->setEnabled(true);
}

// Returns to an empty Browse state without saving; Cancel uses it too. The focus is set only on a
// visible window.
void StockDocumentFrame::onLoad() {
    clearEntry();
    m_loaded.reset();
    m_documents->setText(QString());
    setMode(Mode::Browse);
    if (isVisible())
        m_add->setFocus();
}

void StockDocumentFrame::reloadAndBrowse() {
    fillDocuments();
    onLoad();
}

// Returns true only when the document was loaded whole and is now on show. A call during entry is
// refused before anything is cleared, so typed data stays.
bool StockDocumentFrame::chooseDocument(qint64 key) {
    if (m_mode != Mode::Browse)
        return false;
    // Every field is cleared first; a document that cannot be loaded whole shows nothing.
    clearEntry();
    m_loaded.reset();
    if (!loadDocument(key)) {
        clearEntry();
        setMode(Mode::Browse);
        return false;
    }
    // When the call did not come from the list, the list is brought into line with the document
    // shown.
    if (m_documents->chosenKey() != key)
        m_documents->choose(key);
    // Set before setMode, which enables Edit and Delete by it.
    m_loaded = key;
    setMode(Mode::Browse);
    return true;
}

// One button serves as Add and as Save. In Browse it opens an empty entry; otherwise it finishes
// open cells, checks the typed figures, settles the totals and saves, in that order. A step that
// fails ends the save with the mode and the entered data unchanged.
void StockDocumentFrame::clickAdd() {
    if (m_mode == Mode::Browse) {
        if (!canAdd())
            return;
        clearEntry();
        m_loaded.reset();
        m_documents->setText(QString());
        setMode(Mode::Adding);
        entryOpened();
        return;
    }
    // A cell still being typed is taken, or refused before anything is worked out or written.
    if (!ui::commitOpenCellEditors(this))
        return;
    // A box holding a figure it refuses (Save clicked without leaving it) is
    // refused here, before any figure is worked out of it.
    if (!typedFiguresTaken())
        return;
    settleFigures();
    // The key goes along only when editing; nullopt tells saveDocument that the document is new.
    if (saveDocument(m_mode == Mode::Editing ? m_loaded : std::nullopt))
        reloadAndBrowse();
}

void StockDocumentFrame::clickEdit() {
    if (m_mode != Mode::Browse || !m_loaded)
        return;
    // The mode changes first, because the entry group is disabled while browsing and a disabled
    // field cannot take the focus that entryOpened gives it. entryOpened also reads the mode.
    setMode(Mode::Editing);
    entryOpened();
}

void StockDocumentFrame::clickDelete() {
    if (m_mode != Mode::Browse || !m_loaded)
        return;
    if (deleteDocument(*m_loaded))
        reloadAndBrowse();
}

// During entry this is Cancel: the input is dropped and the screen goes back to Browse with no
// document shown, even if one was being edited.
void StockDocumentFrame::clickClose() {
    if (m_mode != Mode::Browse) {
        onLoad();
        return;
    }
    if (isModal())
        QDialog::reject();
    else
        close(); // a modeless screen is closed and let go
}

// Does not pass the event to QDialog::closeEvent, which would call reject. During entry that would
// merely cancel the entry and leave the window open.
void StockDocumentFrame::closeEvent(QCloseEvent* event) {
    // The window's own close box closes the screen in any mode; nothing entered is saved.
    m_mode = Mode::Browse;
    setResult(QDialog::Rejected);
    event->accept();
}

// QDialog calls this for Escape, so Escape acts like the Cancel or Close button.
void StockDocumentFrame::reject() {
    clickClose();
}

// Works in every mode and goes by m_loaded. During editing it passes the key of the stored
// document; while adding there is no key, so the message appears.
void StockDocumentFrame::clickPrint() {
    if (!m_loaded) {
        messages().show(noDocumentToPrint(), QApplication::applicationName(), MessageService::Icon::None);
        return;
    }
    printDocument(*m_loaded);
}

QLineEdit* StockDocumentFrame::entryLine(const char* name, int maxLength) {
    auto* e = new QLineEdit(m_entry);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

QComboBox* StockDocumentFrame::entryCombo(const char* name, int minimumChars) {
    auto* c = new QComboBox(m_entry);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    // Typed text must not become a list entry, since it would have no key.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumContentsLength(minimumChars);
    return c;
}

QPushButton* StockDocumentFrame::smallButton(const char* name, const QString& text, const QString& tip) {
    auto* b = new QPushButton(text, m_entry);
    b->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    b->setFixedWidth(28);
    b->setAutoDefault(false);
    return b;
}

QPushButton* StockDocumentFrame::insertButton() {
    auto* b = new QPushButton(QStringLiteral("&Ins"), m_entry);
    b->setObjectName(QStringLiteral("cmdInsert"));
    b->setToolTip(QStringLiteral("Click to add record in Data Grid"));
    b->setAutoDefault(false);
    // The last box of the line sends the focus on to Ins; a second Enter presses it.
    ui::pressOnEnter(b);
    return b;
}

QLabel* StockDocumentFrame::entryLabel(const QString& text) {
    return new QLabel(text, m_entry);
}

// Also sets m_date, which entryOpened relies on. The row takes columns 0 to 2 of grid row 0.
ui::DateEdit* StockDocumentFrame::dateRow(QGridLayout* g) {
    m_date = new ui::DateEdit(QDate::currentDate(), m_entry);
    m_date->setObjectName(QStringLiteral("DTPicker1"));
    g->addWidget(entryLabel(QStringLiteral("Date :")), 0, 0);
    g->addWidget(m_date, 0, 1, 1, 2);
    return m_date;
}

// Adding starts with today's date, while Editing keeps the date that was loaded. A screen that
// never called dateRow has no m_date, and nothing happens here.
void StockDocumentFrame::entryOpened() {
    if (!m_date)
        return;
    if (m_mode == Mode::Adding)
        m_date->showStoredDate(QDate::currentDate());
    m_date->setFocus();
}

// Creates the widgets without placing them; the caller adds them to its layout. The stock label is
// also kept in m_stockFigure so that stockText can read it.
StockDocumentFrame::ItemChoice StockDocumentFrame::itemChoice() {
    ItemChoice c;
    c.add = smallButton("cmdNew", QStringLiteral("+"), QStringLiteral("Add new Item"));
    c.list = entryCombo("cboItem", 26);
    c.stock = m_stockFigure = stockFigureLabel();
    return c;
}

TypeAheadPick* StockDocumentFrame::itemTypeAhead(QComboBox* item, std::function<void(qint64)> picked) {
    TypeAheadPick* ahead = TypeAheadPick::items(item, this, QStringLiteral("lstItem"), {420, 200, 380, 240});
    ahead->list()->setStyleSheet(QStringLiteral("background: rgb(255,255,192)"));
    ahead->onPicked = std::move(picked);
    return ahead;
}

// Selects the item in the combo, refilling it first if the item is not there yet, then shows its
// rate and stock. An item without a rate leaves the rate box as it was. If reading the rate fails,
// the error is reported and the stock figure is not updated either.
void StockDocumentFrame::showPickedItem(qint64 itemId, QComboBox* item, const std::function<void()>& refill,
                                        QListWidget* pick, QLineEdit* rate, QLabel* stock,
                                        const std::function<TenThousandths()>& figure) {
    if (item->findData(db::bigint(itemId)) < 0)
        refill();
    ui::selectComboItem(item, itemId);
    pick->hide();
    try {
        const QVariant r =
            db::SqlQuery::scalar(QStringLiteral("SELECT ITEM_RT FROM ITEM_MASTER WHERE ITEM_ID = :i"),
                                 {{QStringLiteral(":i"), db::bigint(itemId)}});
        if (!r.isNull())
            rate->setText(TenThousandths::fromVariant(r).toString());
        stock->setText(figure().toString());
    } catch (const db::DbError& e) {
        reportInPlace(e, m_caption);
    }
}

// The left join keeps an item that has no issue unit; its unit code is then empty. nullopt means
// there is no such item, while a database error passes on to the caller as an exception.
std::optional<StockDocumentFrame::LineItem> StockDocumentFrame::lineItem(qint64 itemId) {
    db::SqlQuery q(QStringLiteral("SELECT i.ITEM_NAME, i.ITEM_CODE_TXT, u.UNIT_CODE FROM ITEM_MASTER i LEFT "
                                  "JOIN ITEM_UNIT u ON u.UNIT_ID = i.ISSUE_UNIT_ID WHERE i.ITEM_ID = :i"));
    q.bind(QStringLiteral(":i"), db::bigint(itemId)).exec();
    if (!q.next())
        return std::nullopt;
    return LineItem{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

QLabel* StockDocumentFrame::stockFigureLabel() {
    auto* l = new QLabel(QStringLiteral("Qty"), m_entry);
    l->setObjectName(QStringLiteral("lblQty"));
    l->setStyleSheet(QStringLiteral("color: rgb(255,0,0); font-weight: bold"));
    return l;
}

// Starts with no rows and hides the key column, which stays readable for lineCount and linesSumOf.
// All column numbers passed in must be below `columns`.
QTableWidget* StockDocumentFrame::makeLinesGrid(int columns, int numberColumn, int keyColumn, int nameColumn,
                                                MessageService::Icon questionIcon) {
    auto* grid = new QTableWidget(0, columns, m_entry);
    grid->setObjectName(QStringLiteral("vsFlexDetails"));
    grid->setColumnHidden(keyColumn, true);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    setLinesGrid(grid, numberColumn, keyColumn, questionIcon);
    return grid;
}

// Registers the grid that the line helpers work on, together with its number and key columns. The
// event filter is what brings the Delete key to eventFilter.
void StockDocumentFrame::setLinesGrid(QTableWidget* grid, int numberColumn, int keyColumn,
                                      MessageService::Icon questionIcon) {
    m_lines = grid;
    m_numberColumn = numberColumn;
    m_keyColumn = keyColumn;
    m_questionIcon = questionIcon;
    grid->installEventFilter(this);
}

QString StockDocumentFrame::stockText() const {
    return m_stockFigure ? m_stockFigure->text() : QString();
}

// Returns the zero-based row, while the number shown counts from 1: with two lines present, the
// new row is 2 and shows "3". The caller fills in the key; until then lineCount does not count the
// row.
int StockDocumentFrame::appendLine() {
    const int r = m_lines->rowCount();
    m_lines->setRowCount(r + 1);
    ui::setGridText(m_lines, r, m_numberColumn, QString::number(r + 1));
    return r;
}

// Counts the rows with a key, not all rows: three rows of which one has an empty key give 2.
// Without a grid the result is 0.
int StockDocumentFrame::lineCount() const {
    int n = 0;
    for (int r = 0; m_lines && r < m_lines->rowCount(); ++r)
        if (!ui::gridText(m_lines, r, m_keyColumn).isEmpty())
            ++n;
    return n;
}

// Returns true only if the line was removed. currentRow is -1 when no cell is current, and the
// range test turns that away. An open cell that cannot be committed, or any answer but Yes, leaves
// the lines alone.
bool StockDocumentFrame::deleteLine(int row) {
    if (!m_lines || row < 0 || row >= m_lines->rowCount())
        return false;
    // The cell being typed is finished before the lines move up.
    if (!ui::commitOpenCellEditors(this))
        return false;
    if (messages().show(QStringLiteral("Do you want to delete this Entry.."), QStringLiteral("Confermation"),
                        m_questionIcon, MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    // Runs while the row is still in the grid; linesChanged runs after the removal and the
    // renumbering.
    lineRemoving();
    m_lines->removeRow(row);
    // Closes the gap in the numbers: removing the second of three lines leaves 1 and 3, which
    // become 1 and 2.
    for (int r = 0; r < m_lines->rowCount(); ++r)
        ui::setGridText(m_lines, r, m_numberColumn, QString::number(r + 1));
    linesChanged();
    return true;
}

// Stops at the first figure that is too large, names the line in the message and puts the focus in
// that box. Null entries are skipped, so a screen may pass a box it does not have.
bool StockDocumentFrame::lineFiguresFit(const QString& line, std::initializer_list<QLineEdit*> boxes,
                                        const QString& title) {
    for (QLineEdit* box : boxes)
        if (box && numberTooLarge(box->text(), TenThousandths::kPlaces)) {
            messages().show(numberRefusal(box->text(),
                                          QStringLiteral("A figure of the line of %1").arg(line.trimmed()),
                                          true, TenThousandths::kPlaces),
                            title, MessageService::Icon::Warning);
            box->setFocus();
            return false;
        }
    return true;
}

// An empty result means the text is accepted. The other refusal functions here follow the same
// convention, and their callers test for it.
QString StockDocumentFrame::figureTooLargeRefusal(const QString& text, const QString& what) {
    if (!numberTooLarge(text, TenThousandths::kPlaces))
        return {};
    return numberRefusal(text, what, true, TenThousandths::kPlaces);
}

void StockDocumentFrame::refuseFigureTooLarge(QLineEdit* box, const QString& what) {
    // `what` is captured by copy, because the check runs on later input, after this call and its
    // argument are gone.
    ui::refuseTypedText(box, [what](const QString& t) { return figureTooLargeRefusal(t, what); });
}

QString StockDocumentFrame::billAmountRefusal(const QString& text, const QString& what) {
    return typedWithinAmountBound(text) ? QString() : billPastBoundMessage(what);
}

void StockDocumentFrame::refuseBillAmountPastBound(QLineEdit* box, const QString& what) {
    ui::refuseTypedText(box, [what](const QString& t) { return billAmountRefusal(t, what); });
}

void StockDocumentFrame::refuseQuantityPastBound(QLineEdit* box, const QString& what) {
    if (!box)
        return;
    // Room for a quantity too long: kept as typed and refused, never cut to fit.
    if (box->maxLength() < ui::kFigureBoxRoom)
        box->setMaxLength(ui::kFigureBoxRoom);
    ui::refuseTypedText(box, [what](const QString& t) { return quantityRefusal(t, what); });
}

void StockDocumentFrame::showFigureWhenLeft(QLineEdit* box, int places) {
    ui::showFormOnceLeft(box,
                         [places](const QString& text) { return ui::numberShownWhenLeft(text, places); });
}

// Picks the check by column: VAT is tested as a plain figure, the rate is not refused here, and
// any other column counts as a quantity. The message for a quantity uses the column heading, or a
// general name if the heading has no item.
QString StockDocumentFrame::figureCellRefusal(const QTableWidget* grid, int column, const QString& text,
                                              int rateColumn, int vatColumn, const QString& vatName) {
    if (column == vatColumn)
        return figureTooLargeRefusal(text, vatName);
    if (column == rateColumn)
        return {};
    const QTableWidgetItem* heading = grid->horizontalHeaderItem(column);
    return quantityRefusal(text, heading ? heading->text() : QStringLiteral("The quantity"));
}

// Checks the amounts before the percentages and stops at the first box that is refused, so the
// user meets one message at a time.
bool StockDocumentFrame::billBoxesTaken(const NamedBoxes& amounts, const NamedBoxes& percentages) {
    for (const auto& [box, what] : amounts)
        if (!ui::typedTextTaken(box, [what = what](const QString& t) { return billAmountRefusal(t, what); }))
            return false;
    for (const auto& [box, what] : percentages)
        if (!ui::typedTextTaken(box,
                                [what = what](const QString& t) { return figureTooLargeRefusal(t, what); }))
            return false;
    return true;
}

// Tests the boxes without a message or a change of focus. Amounts are measured to the places of
// Hundredths and percentages to those of TenThousandths; null boxes are skipped.
bool StockDocumentFrame::billBoxesReadable(std::initializer_list<QLineEdit*> amounts,
                                           std::initializer_list<QLineEdit*> percentages) {
    for (const QLineEdit* e : amounts)
        if (e && numberTooLarge(e->text(), Hundredths::kPlaces))
            return false;
    for (const QLineEdit* e : percentages)
        if (e && numberTooLarge(e->text(), TenThousandths::kPlaces))
            return false;
    return true;
}

// Takes a refusal text that was already worked out: empty means the line passes, anything else is
// shown and the focus goes to onRefusal if one is given.
bool StockDocumentFrame::lineWithinBound(const QString& refusal, const QString& title, QWidget* onRefusal) {
    if (refusal.isEmpty())
        return true;
    messages().show(refusal, title, MessageService::Icon::Warning);
    if (onRefusal)
        onRefusal->setFocus();
    return false;
}

// Needs a selected item with visible text and, if a quantity is passed, one above zero; a quantity
// of 0 therefore asks the question, while nullopt skips that test. The answer only decides where
// the focus goes: Yes to the item, No to onNo. The result is false either way.
bool StockDocumentFrame::lineItemChosen(QComboBox* item, std::optional<TenThousandths> quantity,
                                        QWidget* onNo) {
    if (ui::comboHasSelection(item) && !ui::comboText(item).trimmed().isEmpty() &&
        (!quantity || *quantity > TenThousandths()))
        return true;
    if (messages().show(QStringLiteral("Invalid Selection!! Do you want to Correct???"),
                        QStringLiteral("Item not Selected"), m_questionIcon,
                        MessageService::Buttons::YesNo) == MessageService::Answer::Yes)
        item->setFocus();
    else if (onNo)
        onNo->setFocus();
    return false;
}

bool StockDocumentFrame::askNewItem() {
    return messages().show(QStringLiteral("Do you want to Add New"), QStringLiteral("Item not Available"),
                           m_questionIcon, MessageService::Buttons::YesNo) == MessageService::Answer::Yes;
}

// The form is opened from a function, so it is not created until the user asks for it. A value
// other than Items leads to the supplier master. The names match those in registerScreens.
ui::MasterAdd* StockDocumentFrame::masterAdd(QComboBox* list, MasterOf of, std::function<void()> refill) {
    if (of == MasterOf::Items)
        return new ui::MasterAdd(list, QStringLiteral("ITEM_MASTER"), std::move(refill),
                                 [] { ui::openOnce<frmItemMaster>(QStringLiteral("frmItemMaster")); });
    return new ui::MasterAdd(list, QStringLiteral("VENDOR_MASTER"), std::move(refill),
                             [] { ui::openOnce<frmSupplierMaster>(QStringLiteral("frmSupplierMaster")); });
}

bool StockDocumentFrame::askMoreItems(const QString& title) {
    return messages().show(QStringLiteral("Do you want to add more Items???"), title, m_questionIcon,
                           MessageService::Buttons::YesNo) == MessageService::Answer::Yes;
}

// Empty while browsing even if a document is shown, so a result here means that document is being
// changed.
std::optional<qint64> StockDocumentFrame::editedKey() const {
    return m_mode == Mode::Editing ? m_loaded : std::nullopt;
}

std::optional<EditedDocument> StockDocumentFrame::edited(StockKind kind) const {
    if (const std::optional<qint64> key = editedKey())
        return EditedDocument{kind, *key};
    return std::nullopt;
}

// Adds up one column over the lines of an item, as the same item may stand on several: 2.5 and
// 1.25 give 3.75. An empty key reads as 0, so rows without an item are left out for any real item
// number.
TenThousandths StockDocumentFrame::linesSumOf(qint64 itemId, int column) const {
    TenThousandths sum;
    for (int r = 0; m_lines && r < m_lines->rowCount(); ++r)
        if (ui::gridText(m_lines, r, m_keyColumn).toLongLong() == itemId)
            sum += TenThousandths::leading(ui::gridText(m_lines, r, column));
    return sum;
}

bool StockDocumentFrame::firmScoped() {
    return session().firmScopeMode == 1;
}

// Pass the same flag that decided whether the statement contains :firm, so that values and
// placeholders agree.
QVariantMap StockDocumentFrame::firmBinds(bool scoped) {
    return scoped ? QVariantMap{{QStringLiteral(":firm"), session().currentFirmId}} : QVariantMap{};
}

// The statement must select the key first and the text to show second. If reading fails midway,
// the error is reported and the entries added so far stay in the list.
void StockDocumentFrame::fillDocumentsFrom(const QString& sql, const QVariantMap& binds) {
    m_documents->clear();
    try {
        db::SqlQuery r(sql);
        for (auto it = binds.begin(); it != binds.end(); ++it)
            r.bind(it.key(), it.value());
        r.exec();
        while (r.next())
            m_documents->addEntry(r.value(1).toString(), r.value(0).toLongLong());
    } catch (const db::DbError& e) {
        reportInPlace(e, m_caption);
    }
}

// Tells two failures apart. A database error is reported and the list is left alone; when read
// returns false the document is gone, so goneText is shown and the list is read again to drop it.
bool StockDocumentFrame::readDocument(const std::function<bool()>& read, const QString& goneText) {
    try {
        if (read())
            return true;
    } catch (const db::DbError& e) {
        reportInPlace(e, m_caption);
        return false;
    }
    messages().show(goneText, m_caption, MessageService::Icon::Information);
    fillDocuments();
    return false;
}

// Returns true only after remove has run without an exception; the caller then reloads the screen,
// as clickDelete does.
bool StockDocumentFrame::removeDocument(const QString& prompt, const std::function<void()>& remove) {
    if (messages().show(prompt, QStringLiteral("Delete Prompt"), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        remove();
    } catch (const Refusal& r) {
        showRefusal(r);
        reloadAndBrowse();
        return false;
    } catch (const db::DbError& e) {
        // The real error goes to the log, while the user sees the fixed text or a connection
        // message. The document stays on show.
        appendErrorLog(e.number(), e.description(), m_caption);
        messages().show(
            db::fixedTextOrConnection(e, QStringLiteral("Shared Information Must not be Deleted")),
            QStringLiteral("SYS Error 1003"), MessageService::Icon::Critical);
        return false;
    }
    return true;
}

// The report is built inside the try block, so a failed query or layout counts as not printed,
// just like a failed print. The details go to the log and the user sees failText. Errors without a
// database number are logged with 0.
bool StockDocumentFrame::printStraight(const std::function<report::Report()>& build,
                                       const QString& failText) {
    bool printed = false;
    try {
        report::Report r = build();
        printed = report::printDirect(r) != report::PrintOutcome::NotPrinted;
    } catch (const db::DbError& e) {
        appendErrorLog(e.number(), e.description(), m_caption);
    } catch (const std::exception& e) {
        appendErrorLog(0, QString::fromLocal8Bit(e.what()), m_caption);
    }
    if (!printed)
        messages().show(failText, m_caption, MessageService::Icon::Warning);
    return printed;
}

bool StockDocumentFrame::printRows(const QString& layout, const report::ReportQuery& rows,
                                   const QString& failText) {
    return printStraight(
        [&] {
            report::Report r(report::ReportLayout::load(layout));
            r.setQuery(rows.sql, rows.binds);
            r.setText(QStringLiteral("txtFirmName"), session().firmName);
            return r;
        },
        failText);
}

} // namespace telvo::inventory
