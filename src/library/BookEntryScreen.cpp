/*
 * Runs a purchase bill entry screen that two thin subclasses at the end reuse for the library and
 * the specimen series. The mode decides what the buttons and keys do: Idle shows nothing, Showing
 * holds a loaded bill read-only, and Adding and Editing unlock the fields. The grid cells are the
 * working copy of the title lines: recalc derives the amounts from them, gatheredBill turns them
 * into a BookBill, and BookBillWriter stores it. Nothing reaches the database before save or
 * onDelete, so cancelling only has to empty the widgets. Pick lists answer later through signals,
 * and m_pickRow remembers the row that asked.
 */
#include "library/BookEntryScreen.h"

#include "library/BookBillWriter.h"
#include "library/CloseScreen.h"
#include "library/PickList.h"
#include "library/ScreenWidgets.h"
#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/FigureBox.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"
#include "platform/ui/MasterAdd.h"
#include "platform/ui/ScreenRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace telvo::library {

namespace {

// The order matters: the Medium editor falls back to the first entry when a cell holds neither of
// these.
const QStringList kMediums{QStringLiteral("ENGLISH"), QStringLiteral("HINDI")};

// Cell editors of the detail grid: number columns take digits and the full
// stop, the Medium column is a choice of "ENGLISH" and "HINDI", and Enter in
// an editor both ends the edit and acts as Enter on the grid. A rate past the
// amount bound, or a quantity or rate whose line passes it, stays in its box
// to be mended.
class DetailDelegate : public ui::CheckedCellDelegate {
public:
    // The screen is the delegate's parent as well as its target, so m_screen outlives the
    // delegate.
    DetailDelegate(BookEntryScreen* screen) : ui::CheckedCellDelegate(screen), m_screen(screen) {
        // The copies are whole, the rate to the paisa; each shows so once taken.
        setFigureColumns({BookEntryScreen::ColQty}, 0);
        setFigureColumns({BookEntryScreen::ColRate}, Money::kPlaces);
    }

    // Returns the message that keeps the editor open, or an empty string to accept the entry. A
    // rate is tested alone first, so one that is too large by itself gets the plain bound message
    // and not the one about its line.
    QString refusal(QWidget* editor, const QModelIndex& index) const override {
        if (qobject_cast<QComboBox*>(editor))
            return {};
        if (index.column() == BookEntryScreen::ColRate && !typedWithinAmountBound(ui::cellEditorText(editor)))
            return amountBoundMessage();
        return lineRefusal(editor, index);
    }

protected:
    // Pages takes the same characters as Qty and Rate but is not registered as a figure column, so
    // its text is not reformatted. The pattern accepts "1 200" and "12.5" and refuses letters, a
    // minus sign and spaces after the point.
    QWidget* makeEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
        const int c = index.column();
        if (c == BookEntryScreen::ColMedium) {
            auto* box = new QComboBox(parent);
            box->addItems(kMediums);
            return box;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->setMaxLength(255);
            if (c == BookEntryScreen::ColQty || c == BookEntryScreen::ColRate ||
                c == BookEntryScreen::ColPages)
                edit->setValidator(new QRegularExpressionValidator(
                    QRegularExpression(QStringLiteral("[0-9 ]*\\.?[0-9]*")), edit));
        }
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // A blank or unknown Medium has no match (-1) and opens on ENGLISH, so committing the
            // editor untouched writes ENGLISH into the cell.
            const int i = box->findText(index.data().toString());
            box->setCurrentIndex(i < 0 ? 0 : i);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void takeCell(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, ui::comboText(box));
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    // A quantity or rate that makes its line's amount pass the program's
    // bound is refused where it is typed, naming the line (the writer refuses
    // such a line too); empty when the cell takes it.
    static QString lineRefusal(QWidget* editor, const QModelIndex& index) {
        const int c = index.column();
        auto* box = qobject_cast<QLineEdit*>(editor);
        if (!box || (c != BookEntryScreen::ColQty && c != BookEntryScreen::ColRate))
            return {};
        // The model still holds the old value of the cell being edited, so that one column is read
        // from the editor and the other from the grid. With 3 in Qty and 250 being typed as the
        // rate, the product tested is 3 × 250 = 750.
        const auto cell = [&](int column) {
            return column == c ? box->text() : index.siblingAtColumn(column).data().toString();
        };
        // The product is the last operand of the && chain, so it is worked out only after both
        // figures have passed their own bound. A quantity that does not read as a whole number
        // counts as 0, which lets the rate be entered before the quantity.
        const QString qty = cell(BookEntryScreen::ColQty), rate = cell(BookEntryScreen::ColRate);
        // Both within the bound, their product fits 64 bits.
        const bool within = typedWithinAmountBound(qty) && typedWithinAmountBound(rate) &&
                            Money::leading(rate) * ui::wholeNumber(qty).value_or(0) <= kLargestAmount;
        if (within)
            return {};
        return QStringLiteral("Line %1: %2 books at %3 come to more than %4 rupees.")
            .arg(index.siblingAtColumn(BookEntryScreen::ColNo).data().toString(), ui::leadingNumberText(qty),
                 ui::leadingNumberText(rate), largestAmountText());
    }

protected:
    // Enter is consumed here, so the editor's default handling never sees it. A refused value
    // keeps the editor open and the cursor in place.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = qobject_cast<QWidget*>(object);
                if (refusedAtOnce(editor))
                    return true;
                // The commit must come before the close, or the typed text would be lost with the
                // editor. NoHint stops the view from choosing the next cell itself, since
                // enterInGrid decides that.
                emit const_cast<DetailDelegate*>(this)->commitData(editor);
                emit const_cast<DetailDelegate*>(this)->closeEditor(editor, QAbstractItemDelegate::NoHint);
                // Deferred to the next turn of the event loop, so the editor has finished closing
                // before the grid moves or a pick list opens. With m_screen as context, the call
                // is dropped if the screen is destroyed first.
                QTimer::singleShot(0, m_screen, [s = m_screen] { s->enterInGrid(); });
                return true;
            }
        }
        return ui::CheckedCellDelegate::eventFilter(object, event);
    }

private:
    BookEntryScreen* m_screen;
};

QLineEdit* lineEdit(const char* name, QWidget* parent, int maxLength = 255) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

// buildUi has to run first because the other calls write into its widgets. The body reads m_kind
// and not kind, which has already been moved from.
BookEntryScreen::BookEntryScreen(BookEntryKind kind, QWidget* parent)
    : QWidget(parent), m_kind(std::move(kind)) {
    setObjectName(m_kind.windowName);
    setWindowTitle(m_kind.caption);
    buildUi();
    onLoad();
    fillBillList();
    fillLedgers();
}

void BookEntryScreen::buildUi() {
    auto* root = new QVBoxLayout(this);

    m_master = new QGroupBox(this);
    m_master->setObjectName(QStringLiteral("fraEntryMaster"));
    auto* mg = new QGridLayout(m_master);
    m_billNo = lineEdit("txtBillNo", m_master);
    m_billDate = new ui::DateEdit(QDate::currentDate(), m_master);
    m_billDate->setObjectName(QStringLiteral("dtpBillDate"));
    m_vendor = new QComboBox(m_master);
    m_vendor->setObjectName(QStringLiteral("CboVender"));
    // The box is editable so that a part of a name can be typed as a search text for searchVendor.
    // NoInsert keeps that text from becoming a list entry of its own.
    m_vendor->setEditable(true);
    m_vendor->setInsertPolicy(QComboBox::NoInsert);
    m_vendor->setMinimumWidth(260);
    m_orderNo = lineEdit("txtOrderNo", m_master);
    m_orderDate = new ui::DateEdit(m_master);
    m_orderDate->setObjectName(QStringLiteral("dtpOrderDate"));
    m_orderDate->setAllowEmpty(true);
    m_orderDate->clearDate();
    m_remark = lineEdit("txtRemark", m_master);
    // Hidden, but not unused: showBill puts the voucher number here and onDelete reads it back for
    // its confirmation.
    m_voucher = lineEdit("txtBookBillID", m_master);
    m_voucher->setReadOnly(true);
    m_voucher->hide();
    mg->addWidget(new QLabel(QStringLiteral("Bill No :"), m_master), 0, 0);
    mg->addWidget(m_billNo, 0, 1);
    mg->addWidget(new QLabel(QStringLiteral("Bill Date :"), m_master), 0, 2);
    mg->addWidget(m_billDate, 0, 3);
    mg->addWidget(new QLabel(QStringLiteral("Vendor :"), m_master), 0, 4);
    mg->addWidget(m_vendor, 0, 5);
    mg->addWidget(new QLabel(QStringLiteral("Ord No :"), m_master), 1, 0);
    mg->addWidget(m_orderNo, 1, 1);
    mg->addWidget(new QLabel(QStringLiteral("Ord Date :"), m_master), 1, 2);
    mg->addWidget(m_orderDate, 1, 3);
    mg->addWidget(new QLabel(QStringLiteral("Remark :"), m_master), 1, 4);
    mg->addWidget(m_remark, 1, 5);
    root->addWidget(m_master);

    m_detail = new QGroupBox(this);
    m_detail->setObjectName(QStringLiteral("fraEntryDetail"));
    auto* dl = new QVBoxLayout(m_detail);
    m_grid = new QTableWidget(m_detail);
    m_grid->setObjectName(QStringLiteral("vsFlexDetail"));
    // A view does not take ownership of its delegate; the screen, passed as parent, deletes it.
    m_grid->setItemDelegate(new DetailDelegate(this));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Enter is not among the triggers, so on a cell that is not being edited it reaches the event
    // filter and acts as navigation.
    m_grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::EditKeyPressed);
    m_grid->installEventFilter(this);
    m_grid->verticalHeader()->hide();
    dl->addWidget(m_grid, 1);
    auto* pay = new QHBoxLayout;
    m_ledger = new QComboBox(m_detail);
    m_ledger->setObjectName(QStringLiteral("CmbLedger"));
    m_ledger->setMinimumWidth(200);
    m_cheque = lineEdit("txtCheque", m_detail, 60);
    m_amountPaid = lineEdit("TxtAmount", m_detail, 15);
    m_billAmount = lineEdit("txtBillAmount", m_detail, 15);
    ui::installFilterKey(m_billAmount);
    for (QLineEdit* amount : {m_amountPaid, m_billAmount}) {
        amount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*\\.?[0-9]*")), amount));
        ui::refuseAmountPastBound(amount);
        ui::showFigureOnceLeft(amount, Money::kPlaces);
    }
    pay->addWidget(new QLabel(QStringLiteral("Payment By:"), m_detail));
    pay->addWidget(m_ledger);
    pay->addWidget(new QLabel(QStringLiteral("Cheque No :"), m_detail));
    pay->addWidget(m_cheque);
    pay->addWidget(new QLabel(QStringLiteral("Amount Paid:"), m_detail));
    pay->addWidget(m_amountPaid);
    pay->addWidget(new QLabel(QStringLiteral("Bill Amount :"), m_detail));
    pay->addWidget(m_billAmount);
    dl->addLayout(pay);
    root->addWidget(m_detail, 1);

    auto* bottom = new QHBoxLayout;
    m_toolbar = new QGroupBox(this);
    m_toolbar->setObjectName(QStringLiteral("fraToolBar"));
    auto* tl = new QHBoxLayout(m_toolbar);
    m_add = button("cmdAdd", QStringLiteral("&Add"), m_toolbar);
    m_edit = button("cmdEdit", QStringLiteral("&Edit"), m_toolbar);
    m_delete = button("cmdDelete", QStringLiteral("&Delete"), m_toolbar);
    m_close = button("cmdClose", QStringLiteral("&Close"), m_toolbar);
    m_last = new QLabel(m_toolbar);
    m_last->setObjectName(QStringLiteral("lblLast"));
    tl->addWidget(m_add);
    tl->addWidget(m_edit);
    tl->addWidget(m_delete);
    tl->addWidget(m_close);
    tl->addWidget(m_last);
    bottom->addWidget(m_toolbar);
    auto* hint = new QLabel(QStringLiteral("Press F5 for Bill No List"), this);
    hint->setObjectName(QStringLiteral("Label6"));
    bottom->addWidget(hint);
    m_existing = new QGroupBox(m_kind.existingCaption, this);
    m_existing->setObjectName(QStringLiteral("fraExisting"));
    auto* el = new QHBoxLayout(m_existing);
    m_bills = new QComboBox(m_existing);
    m_bills->setObjectName(QStringLiteral("cboExisting"));
    m_bills->setMinimumWidth(220);
    el->addWidget(m_bills);
    m_existing->hide();
    bottom->addWidget(m_existing);
    bottom->addStretch();
    root->addLayout(bottom);

    // The pick lists stand over the grid while a choice is being made.
    m_subjects = new PickList(QStringLiteral("lstSubject"), this);
    m_authors = new PickList(QStringLiteral("lstAuthor"), this);
    m_publications = new PickList(QStringLiteral("lstPublication"), this);
    m_vendors = new PickList(QStringLiteral("lstVendor"), this);
    for (PickList* p : {m_subjects, m_authors, m_publications, m_vendors})
        p->setGeometry(420, 120, 320, 220);
    // A pick writes into the row remembered in m_pickRow, not into whichever row is current when
    // the signal arrives. The dismissed handlers below only move the cursor on and leave the cell
    // as typed; for a subject that happens in the specimen series alone.
    connect(m_subjects, &PickList::picked, this,
            [this](const QString& t, qint64 k) { pickedForGrid(ColSubject, t, k); });
    connect(m_authors, &PickList::picked, this,
            [this](const QString& t, qint64 k) { pickedForGrid(ColAuthor, t, k); });
    connect(m_publications, &PickList::picked, this,
            [this](const QString& t, qint64 k) { pickedForGrid(ColPublication, t, k); });
    connect(m_authors, &PickList::dismissed, this, [this] { setCurrent(m_pickRow, ColPublication); });
    connect(m_publications, &PickList::dismissed, this, [this] { setCurrent(m_pickRow, ColRate); });
    connect(m_subjects, &PickList::dismissed, this, [this] {
        if (m_kind.series.specimen)
            setCurrent(m_pickRow, ColQty);
    });
    // The box is refilled with just the picked supplier and that entry is selected, so its text
    // and key agree as vendorChosen requires. The full list comes back when showBill or the refill
    // given to MasterAdd runs.
    connect(m_vendors, &PickList::picked, this, [this](const QString&, qint64 key) {
        ui::fillCombo(
            m_vendor, QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER WHERE VENDOR_ID = :v"),
            {{QStringLiteral(":v"), key}}, QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
        ui::selectComboItem(m_vendor, key);
        m_remark->setFocus();
    });

    // One button serves as Add and Save; setEntering changes its caption to match the mode tested
    // here.
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (m_mode == Mode::Adding || m_mode == Mode::Editing)
            save();
        else
            onAdd();
    });
    connect(m_edit, &QPushButton::clicked, this, [this] { onEdit(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { onDelete(); });
    connect(m_close, &QPushButton::clicked, this, [this] { onClose(); });
    // activated fires only on a choice by the user, so the setCurrentIndex(-1) in fillBillList
    // does not load a bill.
    connect(m_bills, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            showBill(m_bills->itemData(i).toLongLong());
    });
    // The Amount column is derived, so a change to it must not start another calculation.
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int, int c) {
        if (c != ColAmount)
            recalc();
    });
    // Arriving at Medium in a last row that is already complete, Medium included, opens the next
    // entry row. The recalculation follows because recalc refreshes the amount of the current row
    // only, and that row has just changed.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        if (column == ColMedium && row >= 0 && lastRowComplete(true) && row == m_grid->rowCount() - 1)
            appendRow();
        recalc();
    });
    m_vendor->installEventFilter(this);
    // The first callback reloads every supplier and leaves none selected; the second opens the
    // supplier master screen.
    m_vendorAdd = new ui::MasterAdd(
        m_vendor, QStringLiteral("VENDOR_MASTER"),
        [this] {
            ui::fillCombo(m_vendor,
                          QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY "
                                         "VENDOR_NAME NULLS FIRST, VENDOR_ID"),
                          {}, QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
            m_vendor->setCurrentIndex(-1);
        },
        [this] { ui::ScreenRegistry::instance().open(QStringLiteral("frmSupplierMaster"), window()); });
    m_bills->installEventFilter(this);
    connect(m_billNo, &QLineEdit::editingFinished, this,
            [this] { m_billNo->setText(m_billNo->text().trimmed()); });
    connect(m_orderNo, &QLineEdit::editingFinished, this,
            [this] { m_orderNo->setText(m_orderNo->text().trimmed()); });
    ui::showFormOnceLeft(m_billAmount, ui::leadingNumberText);
    // These checks return true to accept the field. A bill number made of spaces alone counts as
    // empty.
    ui::setFieldValidation(m_billNo, [this] {
        if (!m_billNo->text().trimmed().isEmpty())
            return true;
        messages().show(QStringLiteral("Please enter bill No"), QStringLiteral("Error Prompt"),
                        MessageService::Icon::Critical);
        return false;
    });
    ui::setFieldValidation(m_vendor, [this] {
        if (vendorChosen())
            return true;
        messages().show(QStringLiteral("Please Select Supplier..."), QStringLiteral("Error Prompt"),
                        MessageService::Icon::Critical);
        return false;
    });
    ui::setFieldValidation(m_billAmount, [this] {
        // An amount past the bound (kept as typed) is refused before it is read.
        if (!typedWithinAmountBound(m_billAmount->text())) {
            messages().show(amountBoundMessage(), QString(), MessageService::Icon::Warning);
            return false;
        }
        // The least amount accepted is one whole rupee: 0.99 is refused and 1.00 passes.
        if (Money::leading(m_billAmount->text()) >= Money::fromRupees(1))
            return true;
        messages().show(QStringLiteral("Please Enter Valid Amount"), QStringLiteral("Error Prompt"),
                        MessageService::Icon::Critical);
        return false;
    });
    ui::installEntryBehaviour(m_master);
    // The fields of the detail box are registered one by one, so the grid is left out and keeps
    // its own handling of Enter in eventFilter.
    for (QWidget* w : {static_cast<QWidget*>(m_ledger), static_cast<QWidget*>(m_cheque),
                       static_cast<QWidget*>(m_amountPaid), static_cast<QWidget*>(m_billAmount)})
        ui::installFieldBehaviour(w);
    resize(1100, 600);
}

// The bill amount is brought into line with the grid whenever the screen appears.
void BookEntryScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    recalc();
}

// The current index alone proves nothing in an editable box, because typing does not reset it.
// With "ABC" selected and the text changed to "ABCD", the index still points at "ABC", but the
// texts differ and the supplier counts as not chosen. The entry must also carry a key.
bool BookEntryScreen::vendorChosen() const {
    const int i = m_vendor->currentIndex();
    return i >= 0 && m_vendor->itemText(i) == ui::comboText(m_vendor) && m_vendor->itemData(i).isValid();
}

// Returns the screen to Idle. Dropping m_billId means that no later edit or delete can act on the
// bill shown before. Of the entries only the grid is emptied here; callers that leave an entry
// also run clearEntries.
void BookEntryScreen::onLoad() {
    setEntering(false);
    m_mode = Mode::Idle;
    m_billId.reset();
    for (PickList* p : {m_subjects, m_authors, m_publications, m_vendors})
        p->hide();
    setLastLabel();
    clearGrid();
}

// Edit and Delete are switched off in both cases, so showBill has to enable them after this call,
// not before. Enabling the toolbar also undoes the lock that showBillList puts on it.
void BookEntryScreen::setEntering(bool entering) {
    m_master->setEnabled(entering);
    m_detail->setEnabled(entering);
    m_add->setText(entering ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    m_close->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("&Close"));
    m_add->setEnabled(true);
    m_close->setEnabled(true);
    m_edit->setEnabled(false);
    m_delete->setEnabled(false);
    m_toolbar->setEnabled(true);
}

// When the read fails, the error is handed on and the label shows 0, the same figure as for a
// series without copies. Nothing is thrown, so the constructor can finish.
void BookEntryScreen::setLastLabel() {
    qint64 last = 0;
    try {
        last = BookBillWriter(m_kind.series).lastSeriesNumber();
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
    }
    m_last->setText(QStringLiteral("Last Accession No. = %1").arg(last));
}

QString BookEntryScreen::lastLabel() const {
    return m_last->text();
}

void BookEntryScreen::clearGrid() {
    // Emptying and refilling would otherwise emit cellChanged and run recalc on a half-built grid.
    // Only the widget's own signals are blocked; its model still tells the view what to redraw.
    const QSignalBlocker block(m_grid);
    m_grid->clear();
    m_grid->setColumnCount(ColumnCount);
    m_grid->setRowCount(1);
    ui::setGridHeaders(m_grid,
                       {QStringLiteral("No"), QString(), QStringLiteral("Book Name"),
                        QStringLiteral("Subject"), QStringLiteral("Qty"), QStringLiteral("Author"),
                        QStringLiteral("Publication"), QStringLiteral("Rate"), QStringLiteral("Amount"),
                        QStringLiteral("Edition"), QStringLiteral("Vol/Part"), QStringLiteral("Pages"),
                        QStringLiteral("Medium")},
                       {1, 0, 24, 9, 3, 7, 2, 1, 3, 0, 0, 0, 0});
    m_grid->setColumnWidth(ColSubjectId, 24);
    m_grid->setColumnWidth(ColBookName, 230);
    m_grid->setColumnWidth(ColAuthor, 130);
    m_grid->setColumnWidth(ColPublication, 130);
    m_grid->setColumnWidth(ColSubject, 120);
    for (int c = 0; c < ColumnCount; ++c)
        ui::setGridText(m_grid, 0, c, QString());
    // The code fills these three columns itself: the line number from appendRow, the subject key
    // from a pick and the amount from recalc. Typing over a line number would break the match
    // between a grid row and its stored title line.
    for (int c : {int(ColNo), int(ColSubjectId), int(ColAmount)})
        if (QTableWidgetItem* it = m_grid->item(0, c))
            it->setFlags(it->flags() & ~Qt::ItemIsEditable);
}

void BookEntryScreen::clearEntries() {
    m_voucher->clear();
    m_billAmount->clear();
    m_amountPaid->clear();
    m_cheque->clear();
    m_ledger->setCurrentIndex(-1);
    m_billNo->clear();
    m_orderNo->clear();
    m_billDate->setDate(QDate::currentDate());
    // A bill always has a date, so that box starts at today, while an order date is optional and
    // starts empty.
    m_orderDate->clearDate();
    clearGrid();
}

// Table and column names cannot be bound as SQL parameters, so the series supplies them as text.
// COALESCE keeps a missing number from making the whole label NULL: voucher 12 without a bill
// number is listed as "12/". The highest key comes first, and no bill is preselected.
void BookEntryScreen::fillBillList() {
    ui::fillCombo(
        m_bills,
        QStringLiteral(
            "SELECT %1 AS BILL_KEY, COALESCE(VOUCHER_NO, '') || '/' || COALESCE(BILL_NO, '') AS V_BILL "
            "FROM %2 ORDER BY %1 DESC")
            .arg(m_kind.series.billKey, m_kind.series.billTable),
        {}, QStringLiteral("V_BILL"), QStringLiteral("BILL_KEY"));
    m_bills->setCurrentIndex(-1);
}

void BookEntryScreen::fillLedgers() {
    ui::fillCombo(m_ledger,
                  QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME FROM LEDGER_MASTER WHERE GROUP_ID = 1 OR "
                                 "GROUP_ID = 5 ORDER BY LEDGER_NAME, LEDGER_ID"),
                  {}, QStringLiteral("LEDGER_NAME"), QStringLiteral("LEDGER_ID"));
    m_ledger->setCurrentIndex(-1);
}

// Ignored during entry, so picking another bill cannot overwrite unsaved work. The toolbar stays
// locked while the list is open; showBill and onLoad unlock it through setEntering.
void BookEntryScreen::showBillList() {
    if (m_mode == Mode::Adding || m_mode == Mode::Editing)
        return;
    m_existing->show();
    m_toolbar->setEnabled(false);
    m_bills->setFocus();
}

// Returns true only when the bill is on screen and the mode is Showing, which onEdit relies on.
// The bill is loaded before any widget is touched, so a database error leaves the previous
// contents standing. A bill that is no longer on file also refreshes the list, which still named
// it.
bool BookEntryScreen::showBill(qint64 billId) {
    BookBill b;
    try {
        b = BookBillWriter(m_kind.series).load(billId);
    } catch (const BillRefused& e) {
        messages().show(e.message(), QString(), MessageService::Icon::Information);
        fillBillList();
        onLoad();
        return false;
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        return false;
    }
    // An earlier pick may have narrowed the box to a single supplier, so the whole list is loaded
    // before this bill's supplier is selected.
    ui::fillCombo(
        m_vendor,
        QStringLiteral(
            "SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER ORDER BY VENDOR_NAME NULLS FIRST, VENDOR_ID"),
        {}, QStringLiteral("VENDOR_NAME"), QStringLiteral("VENDOR_ID"));
    m_vendor->setCurrentIndex(-1);
    ui::selectComboItem(m_vendor, b.vendorId);
    m_voucher->setText(QString::number(b.voucherNo));
    m_billDate->setDate(b.billDate);
    m_amountPaid->setText(b.amountPaid.toString());
    m_remark->setText(b.remark);
    m_billNo->setText(b.billNo);
    m_orderNo->setText(b.orderNo);
    if (b.orderDate.isValid())
        m_orderDate->setDate(b.orderDate);
    else
        m_orderDate->clearDate();
    // The ledger and cheque number are not part of the loaded bill; they come from the payment
    // entry with the same voucher number. Both are cleared first, so a bill without such an entry
    // does not show the payment of the one before. If several match, the lowest TRANS_ID is used.
    m_ledger->setCurrentIndex(-1);
    m_cheque->clear();
    try {
        db::SqlQuery p(
            QStringLiteral("SELECT LEDGER_ID, CHEQUE_NO FROM TRANSECTION_MASTER WHERE VOUCHER_NO = :v AND "
                           "NARRATION2 = 'Library Bill Paid' ORDER BY TRANS_ID"));
        p.bind(QStringLiteral(":v"), b.voucherNo).exec();
        if (p.next()) {
            ui::selectComboItem(m_ledger, p.integer(QStringLiteral("LEDGER_ID")));
            m_cheque->setText(p.text(QStringLiteral("CHEQUE_NO")));
        }
    } catch (const db::DbError&) {
        // The payment fields stay empty; the bill itself is shown.
    }
    {
        const QSignalBlocker block(m_grid);
        clearGrid();
        // clearGrid leaves one blank entry row, which would otherwise stand above the stored
        // lines. Its headers stay.
        m_grid->setRowCount(0);
        for (const BookLine& l : b.lines) {
            const int r = m_grid->rowCount();
            m_grid->insertRow(r);
            // The cells are taken by column index, so their order must follow the grid's columns.
            // A new column needs its value added here at the same place, or the loop below reads
            // past the end of the list.
            const QStringList cells{QString::number(l.lineNo),
                                    QString::number(l.subjectId),
                                    l.bookName,
                                    l.subjectName,
                                    QString::number(l.quantity),
                                    l.author,
                                    l.publication,
                                    l.rate.toString(),
                                    l.amount().toString(),
                                    l.edition,
                                    l.volume,
                                    l.pages,
                                    l.medium};
            for (int c = 0; c < ColumnCount; ++c)
                ui::setGridText(m_grid, r, c, cells[c]);
            for (int c : {int(ColNo), int(ColSubjectId), int(ColAmount)})
                m_grid->item(r, c)->setFlags(m_grid->item(r, c)->flags() & ~Qt::ItemIsEditable);
        }
    }
    m_highestLine = 0;
    for (const BookLine& l : b.lines)
        m_highestLine = std::max(m_highestLine, l.lineNo);
    // A shown bill shows its amount.
    m_billAmount->setText(b.total().toString());
    m_billId = billId;
    // The fields stay locked until onEdit, and the two buttons enabled below are the ways on from
    // here.
    setEntering(false);
    m_mode = Mode::Showing;
    m_edit->setEnabled(true);
    m_delete->setEnabled(true);
    m_toolbar->setEnabled(true);
    m_existing->hide();
    return true;
}

// The fields are enabled before the focus is set, because a disabled widget cannot take it.
// clearGrid has left one blank row, which only needs its number; m_highestLine goes back to 0 so
// that numbering starts afresh.
void BookEntryScreen::onAdd() {
    clearEntries();
    m_highestLine = 0;
    setEntering(true);
    m_billId.reset();
    m_mode = Mode::Adding;
    ui::setGridText(m_grid, 0, ColNo, QStringLiteral("1"));
    m_existing->hide();
    m_billNo->setFocus();
}

bool BookEntryScreen::onEdit() {
    if (m_mode != Mode::Showing || !m_billId)
        return false;
    setEntering(true);
    m_mode = Mode::Editing;
    // The user needs a blank row to add a book. A last row still lacking its subject, title,
    // author or publication serves as the entry row itself, and no other is added.
    if (m_grid->rowCount() == 0 || lastRowComplete(false))
        appendRow();
    m_billNo->setFocus();
    return true;
}

// During entry the button reads Cancel: the first press discards the entries without asking and
// keeps the screen open. Only outside entry does it close the screen. A stored bill is untouched
// by this, as edits live in the widgets until save.
void BookEntryScreen::onClose() {
    if (m_mode == Mode::Adding || m_mode == Mode::Editing) {
        clearEntries();
        onLoad();
        return;
    }
    closeScreen(this);
}

// Reads every grid row, so save must take off the unused entry row beforehand. A key is set only
// while editing; without one the writer stores a new bill. Numbers that cannot be read become 0,
// and a vendorId of 0 means that no supplier is chosen. The Amount cells are not read, since a
// line's amount follows from its rate and quantity.
BookBill BookEntryScreen::gatheredBill() const {
    BookBill b;
    if (m_mode == Mode::Editing)
        b.billId = m_billId;
    b.billNo = m_billNo->text().trimmed();
    b.billDate = m_billDate->date();
    b.vendorId = vendorChosen() ? m_vendor->currentData().toLongLong() : 0;
    b.remark = m_remark->text();
    b.orderNo = m_orderNo->text();
    b.orderDate = m_orderDate->dateOrNull();
    b.amountPaid = Money::leading(m_amountPaid->text());
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        BookLine l;
        l.lineNo = ui::wholeNumber(ui::gridText(m_grid, r, ColNo)).value_or(0);
        l.subjectId = ui::wholeNumber(ui::gridText(m_grid, r, ColSubjectId)).value_or(0);
        l.subjectName = ui::gridText(m_grid, r, ColSubject);
        l.bookName = ui::gridText(m_grid, r, ColBookName);
        l.quantity = ui::wholeNumber(ui::gridText(m_grid, r, ColQty)).value_or(0);
        l.author = ui::gridText(m_grid, r, ColAuthor);
        l.publication = ui::gridText(m_grid, r, ColPublication);
        l.rate = Money::leading(ui::gridText(m_grid, r, ColRate));
        l.edition = ui::gridText(m_grid, r, ColEdition);
        l.volume = ui::gridText(m_grid, r, ColVolume);
        l.pages = ui::gridText(m_grid, r, ColPages);
        l.medium = ui::gridText(m_grid, r, ColMedium);
        b.lines << l;
    }
    return b;
}

// recalc comes first, so the bill amount that the form checks test is the total of the present
// rows. A ledger is demanded only when something was paid; a blank or zero amount needs none.
bool BookEntryScreen::checkFields() {
    recalc();
    if (!ui::validateForm(this))
        return false;
    if (!vendorChosen()) {
        messages().show(QStringLiteral("Please Select the Vender Name"), QString(),
                        MessageService::Icon::None);
        m_vendor->setFocus();
        return false;
    }
    if (Money::leading(m_amountPaid->text()) > Money() && m_ledger->currentIndex() < 0) {
        messages().show(QStringLiteral("Please Select the Ledger A/c"), QString(),
                        MessageService::Icon::None);
        m_ledger->setFocus();
        return false;
    }
    return true;
}

// The order is fixed: close open cell editors, check the fields, take off the unused entry row,
// gather, check the lines, write. Each failure after the row may have gone calls appendRow, so the
// user gets an entry row back. The mode and the entries are kept then, and the bill can be mended
// and saved again.
bool BookEntryScreen::save() {
    if (m_mode != Mode::Adding && m_mode != Mode::Editing)
        return false;
    // A cell still being typed counts, or is refused before anything is checked or written.
    if (!ui::commitOpenCellEditors(this))
        return false;
    if (!checkFields())
        return false;
    // The entry line the grid usually ends with is not a title line while it
    // names no book and carries no amount. Once it has a book name, a quantity
    // or a rate it is a title line like the others and is checked as they are:
    // dropping it would leave its amount in the bill with no book or copy behind it.
    const int last = m_grid->rowCount() - 1;
    if (last >= 0) {
        // The row number does not count as use, and neither does a subject, author or publication
        // alone: a last row with only these is removed.
        bool used = false;
        for (int c : {int(ColBookName), int(ColQty), int(ColRate)})
            used = used || !ui::gridText(m_grid, last, c).trimmed().isEmpty();
        if (!used)
            m_grid->removeRow(last);
    }
    BookBill b = gatheredBill();
    // A title line without its subject or title would be lost from every list and report.
    for (int r = 0; r < b.lines.size(); ++r) {
        const BookLine& l = b.lines[r];
        // A subject typed but never picked has no key in the hidden column, reads as 0 and is
        // refused here.
        if (l.subjectId <= 0 || l.bookName.trimmed().isEmpty()) {
            messages().show(
                QStringLiteral("Please enter the Book Name and pick the Subject of line %1").arg(l.lineNo),
                QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
            appendRow();
            // The index r is still the grid row, because the lines were gathered in row order and
            // appendRow only adds below them.
            setCurrent(r, l.subjectId <= 0 ? ColSubject : ColBookName);
            return false;
        }
    }
    try {
        BookBillWriter(m_kind.series).save(b, session().currentFirmId);
    } catch (const BillRefused& e) {
        messages().show(e.message(), QStringLiteral("Error Prompt"), MessageService::Icon::Critical);
        appendRow();
        return false;
    } catch (const db::DbError& e) {
        handleError(e.toAppError());
        appendRow();
        return false;
    }
    // Run after the write, so the label reads the series number that the new copies have reached.
    // fillBillList then brings the saved bill into the list.
    onLoad();
    clearEntries();
    fillBillList();
    return true;
}

// Works only on a bill being shown, and only after two confirmations. A refusal or an error
// returns before anything is cleared, so the bill stays on screen.
bool BookEntryScreen::onDelete() {
    if (m_mode != Mode::Showing || !m_billId)
        return false;
    if (messages().show(QStringLiteral("Do you want to delete This Voucher?"),
                        QStringLiteral("Confirm Prompt"), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    // Has the same form as the entries in the bill list, for example "12/A7" for voucher 12 and
    // bill number A7.
    const QString shown = QStringLiteral("%1/%2").arg(m_voucher->text(), m_billNo->text());
    if (messages().show(QStringLiteral("Voucher No '%1' will be Deleted Permanently. Proceed !!!").arg(shown),
                        QStringLiteral("Confirm Prompt"), MessageService::Icon::Question,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return false;
    try {
        BookBillWriter(m_kind.series).remove(*m_billId);
    } catch (const BillRefused& e) {
        messages().show(e.message(), QString(), MessageService::Icon::Critical);
        return false;
    } catch (const db::DbError& e) {
        messages().show(e.description(), QString(), MessageService::Icon::Critical);
        return false;
    }
    fillBillList();
    clearEntries();
    onLoad();
    return true;
}

// Quantity and rate are not looked at, so a true result does not mean that the line has an amount.
// An empty grid counts as not complete.
bool BookEntryScreen::lastRowComplete(bool withMedium) const {
    const int r = m_grid->rowCount() - 1;
    if (r < 0)
        return false;
    QList<int> cols{ColSubjectId, ColBookName, ColSubject, ColAuthor, ColPublication};
    if (withMedium)
        cols << ColMedium;
    for (int c : cols)
        if (ui::gridText(m_grid, r, c).trimmed().isEmpty())
            return false;
    return true;
}

void BookEntryScreen::appendRow() {
    const QSignalBlocker block(m_grid);
    const int r = m_grid->rowCount();
    // Never the number of a stored line taken off the grid: a new line is a new title line.
    qint64 above = m_highestLine;
    for (int i = 0; i < r; ++i)
        above = std::max(above, ui::wholeNumber(ui::gridText(m_grid, i, ColNo)).value_or(0));
    // A freshly inserted row has no items and item() would return null, so the texts are set first
    // and the flags last.
    m_grid->insertRow(r);
    for (int c = 0; c < ColumnCount; ++c)
        ui::setGridText(m_grid, r, c, QString());
    ui::setGridText(m_grid, r, ColNo, QString::number(above + 1));
    for (int c : {int(ColNo), int(ColSubjectId), int(ColAmount)})
        m_grid->item(r, c)->setFlags(m_grid->item(r, c)->flags() & ~Qt::ItemIsEditable);
}

// Works out the amount of the current row only and then adds up the Amount cells of every row.
// With 3 books at 250.00 in the current row and 100.00 in another, the row shows 750.00 and the
// bill 850.00. The total replaces whatever the bill amount box held. The flag and the signal
// blocker keep these writes from starting the calculation again.
void BookEntryScreen::recalc() {
    if (m_recalcing)
        return;
    m_recalcing = true;
    {
        const QSignalBlocker block(m_grid);
        const int r = m_grid->currentRow();
        if (r >= 0 && r < m_grid->rowCount()) {
            const qint64 qty = ui::wholeNumber(ui::gridText(m_grid, r, ColQty)).value_or(0);
            const Money rate = Money::leading(ui::gridText(m_grid, r, ColRate));
            ui::setGridText(m_grid, r, ColAmount, (rate * qty).toString());
        }
        Money total;
        for (int i = 0; i < m_grid->rowCount(); ++i)
            total += Money::leading(ui::gridText(m_grid, i, ColAmount));
        // A grid without rows leaves the box blank instead of showing a zero.
        m_billAmount->setText(m_grid->rowCount() ? total.toString() : QString());
    }
    m_recalcing = false;
}

// A remembered row may have been deleted in the meantime, so a row outside the grid is ignored.
void BookEntryScreen::setCurrent(int row, int column) {
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setFocus();
    m_grid->setCurrentCell(row, column);
}

// Once the last row has its subject, title, author and publication, Enter in whichever cell adds a
// row and leaves the cursor where it is. Until then it opens the pick list in the three columns
// backed by a master, stays put in Medium, and otherwise moves one column right, for example from
// Qty to Author.
void BookEntryScreen::enterInGrid() {
    if (lastRowComplete(false)) {
        appendRow();
        return;
    }
    const int row = m_grid->currentRow();
    const int col = m_grid->currentColumn();
    if (row < 0)
        return;
    const QString typed = ui::gridText(m_grid, row, col);
    switch (col) {
    case ColSubject:
        // The choice comes back later through the picked signal, when the current cell may be
        // another one, so the row is noted before the search. The typed text is the search
        // pattern, and only subjects of the English medium are offered. When search returns false,
        // the cursor stays in this cell.
        m_pickRow = row;
        if (!m_subjects->search(
                QStringLiteral("SELECT SUBJECT_ID, SUBJECT_NAME FROM SUBJECT_MASTER WHERE "
                               "UPPER(MEDIUM) = 'ENGLISH' AND ") +
                    db::Dialect::ciLike(QStringLiteral("SUBJECT_NAME"), QStringLiteral(":p")) +
                    QStringLiteral(" ORDER BY SUBJECT_NAME NULLS FIRST, SUBJECT_ID"),
                typed, QStringLiteral("SUBJECT_NAME"), QStringLiteral("SUBJECT_ID"),
                QStringLiteral("No such Subject. Please Check...")))
            setCurrent(row, ColSubject);
        return;
    case ColAuthor:
        m_pickRow = row;
        if (!m_authors->search(QStringLiteral("SELECT AUTHOR_ID, AUTHOR_NAME FROM AUTHOR_MASTER WHERE ") +
                                   db::Dialect::ciLike(QStringLiteral("AUTHOR_NAME"), QStringLiteral(":p")) +
                                   QStringLiteral(" ORDER BY AUTHOR_NAME NULLS FIRST, AUTHOR_ID"),
                               typed, QStringLiteral("AUTHOR_NAME"), QStringLiteral("AUTHOR_ID"),
                               QStringLiteral("No such Author. Please Check...")))
            setCurrent(row, ColAuthor);
        return;
    case ColPublication:
        m_pickRow = row;
        if (!m_publications->search(
                QStringLiteral("SELECT PUB_ID, PUB_NAME FROM PUBLICATION_MASTER WHERE ") +
                    db::Dialect::ciLike(QStringLiteral("PUB_NAME"), QStringLiteral(":p")) +
                    QStringLiteral(" ORDER BY PUB_NAME NULLS FIRST, PUB_ID"),
                typed, QStringLiteral("PUB_NAME"), QStringLiteral("PUB_ID"),
                QStringLiteral("No such Publication. Please Check...")))
            setCurrent(row, ColPublication);
        return;
    case ColMedium:
        return;
    default:
        setCurrent(row, std::min(col + 1, int(ColumnCount) - 1));
    }
}

// A subject writes two cells, the visible name and the hidden key, because gatheredBill takes the
// key from the grid and save refuses a line without it. Signals are blocked while they are
// written; setCurrent then moves on from Subject to Qty, from Author to Publication and from
// Publication to Rate.
void BookEntryScreen::pickedForGrid(int column, const QString& text, qint64 key) {
    if (m_pickRow < 0 || m_pickRow >= m_grid->rowCount())
        return;
    {
        const QSignalBlocker block(m_grid);
        if (column == ColSubject)
            ui::setGridText(m_grid, m_pickRow, ColSubjectId, QString::number(key));
        ui::setGridText(m_grid, m_pickRow, column, text);
    }
    const int next = column == ColSubject ? ColQty : column == ColAuthor ? ColPublication : ColRate;
    setCurrent(m_pickRow, next);
}

void BookEntryScreen::deleteGridRow() {
    const int r = m_grid->currentRow();
    if (r < 0)
        return;
    if (messages().show(QStringLiteral("Do you want to delete this book entry"),
                        QStringLiteral("Confermation"), MessageService::Icon::None,
                        MessageService::Buttons::YesNo) != MessageService::Answer::Yes)
        return;
    m_grid->removeRow(r);
    // Removing a row does not emit cellChanged, so the total has to be refreshed by hand.
    recalc();
}

// The result arrives through the picked signal of m_vendors, whose handler fills and selects the
// supplier.
bool BookEntryScreen::searchVendor() {
    return m_vendors->search(QStringLiteral("SELECT VENDOR_ID, VENDOR_NAME FROM VENDOR_MASTER WHERE ") +
                                 db::Dialect::ciLike(QStringLiteral("VENDOR_NAME"), QStringLiteral(":p")) +
                                 QStringLiteral(" ORDER BY VENDOR_NAME NULLS FIRST, VENDOR_ID"),
                             ui::comboText(m_vendor), QStringLiteral("VENDOR_NAME"),
                             QStringLiteral("VENDOR_ID"), QStringLiteral("No such Vendor. Please Check..."));
}

// Returning true consumes a key, and false lets the widget act on it as well. In the grid, Delete
// removes the whole row, not the text of a cell.
bool BookEntryScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == m_grid) {
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterInGrid();
            return true;
        case Qt::Key_Delete:
            deleteGridRow();
            return true;
        case Qt::Key_Down:
            // The row is added before the grid handles the key, and false is returned, so the same
            // key press moves the cursor down into the new row.
            if (m_grid->currentRow() == m_grid->rowCount() - 1 && lastRowComplete(true))
                appendRow();
            return false;
        default:
            return false;
        }
    }
    if (watched == m_vendor) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            searchVendor();
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            // The supplier master opens beside this screen; the supplier saved
            // there is listed and chosen.
            m_vendorAdd->add();
            return true;
        }
    }
    if (watched == m_bills && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
        // Enter on a listed bill loads it and goes straight on to editing, while choosing it with
        // the mouse only shows it. If nothing valid is selected or the load fails, the screen
        // returns to Idle and the list is hidden.
        const int i = m_bills->currentIndex();
        if (i >= 0 && ui::comboText(m_bills) == m_bills->itemText(i) &&
            showBill(m_bills->itemData(i).toLongLong()))
            onEdit();
        else {
            onLoad();
            m_existing->hide();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void BookEntryScreen::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F5) {
        showBillList();
        return;
    }
    // Escape closes the screen only outside entry. While a bill is being typed it goes to the base
    // class, so a stray press does not discard the entry through onClose.
    if (e->key() == Qt::Key_Escape && m_mode != Mode::Adding && m_mode != Mode::Editing) {
        onClose();
        return;
    }
    QWidget::keyPressEvent(e);
}

// The series depends on the session's kind of institution, read once when the screen is created.
frmBookBillMaster::frmBookBillMaster(QWidget* parent)
    : BookEntryScreen(BookEntryKind{QStringLiteral("frmBookBillMaster"), QStringLiteral("Book Bill Master"),
                                    QStringLiteral("Bill Numbers..."),
                                    BillSeries::library(session().institutionKind)},
                      parent) {}

// Differs from the library screen only in its names, its captions and its fixed series; all
// behaviour is inherited.
frmSpecimenBooks::frmSpecimenBooks(QWidget* parent)
    : BookEntryScreen(BookEntryKind{QStringLiteral("frmSpecimenBooks"),
                                    QStringLiteral("Specimen Books Entry..."),
                                    QStringLiteral("Voucher Numbers..."), BillSeries::specimenBooks()},
                      parent) {}

} // namespace telvo::library
