/*
 * Runs the fee receipt screen on top of FeeDocumentFrame, whose virtual calls are answered here
 * with numbers, picks, lists and loaded receipts from the plain fee classes. Enter in the month
 * field fills the heads with dues, cell changes rework the totals, and Save gathers the cells into
 * a ReceiptInput, writes it and prints the stored receipt by its id. The grid of notes belongs to
 * this class: its hidden columns 0 and 1 carry the denomination id and face value, which the
 * totals and the gathering read back, so both fillers must keep the same column layout.
 */
#include "fees/collection/frmStudentFees.h"

#include "fees/collection/DuesCalculator.h"
#include "fees/collection/FeeCardLink.h"
#include "fees/collection/ReceiptCanceller.h"
#include "fees/collection/ReceiptNumbers.h"
#include "fees/collection/ReceiptPrint.h"
#include "fees/collection/ReceiptWriter.h"
#include "fees/collection/StudentFinder.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/Combo.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridCellEditing.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <algorithm>

namespace telvo::fees {

namespace {

// The static inside the function is built on first use, and setPrintHook and printOut both work on
// this one object through the reference.
frmStudentFees::PrintHook& printHookRef() {
    static frmStudentFees::PrintHook hook = [](report::Report& r, QWidget* parent) {
        report::showReport(r, parent);
    };
    return hook;
}

// Editing is switched off per item, so the id, face value and caption stay fixed while the
// quantity and numbers beside them can be typed.
QTableWidgetItem* fixedItem(const QString& text) {
    auto* it = new QTableWidgetItem(text);
    it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    return it;
}

// Why a typed count of notes is refused (empty: taken): digits alone (no
// sign, no point) making a whole number up to the writer's largest count,
// read whatever its length.
QString noteCountRefusal(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    // The sign and point flags are tested besides the status: "12" passes, while "+5" and "2.5"
    // are refused as not whole.
    const FigureReading r = readFigure(text, 0);
    if (r.status == FigureStatus::NoNumber || r.hasSign || r.hasPoint)
        return QStringLiteral("The quantity of notes is not a whole number.");
    // The largest count itself is taken; one note more gets the writer's own message.
    if (r.status == FigureStatus::TooLarge || r.units > ReceiptWriter::kMaxNoteQuantity)
        return ReceiptWriter::tooManyNotesMessage();
    return {};
}

// Zero becomes an empty cell, so a head with nothing due reads as blank.
QString rupees(Money m) {
    return m.isZero() ? QString() : plainAmount(m);
}

FeeDocumentTexts receiptTexts() {
    FeeDocumentTexts t;
    t.windowName = QStringLiteral("frmStudentFees");
    t.caption = kFeeCollectionCaption;
    t.title = kFeeCollectionTitle;
    t.module = kFeesCollectionModule;
    t.numberLabel = QStringLiteral("Receipt No :");
    t.manualLabel = QStringLiteral("Manual Rec No :");
    t.dateLabel = QStringLiteral("Rec Date :");
    t.monthLabel = QStringLiteral("For Month :");
    t.studentFrameName = QStringLiteral("fraStudent");
    t.reasonFrameText = QStringLiteral("Why do you want to Delete this Receipt !!!");
    t.deleteQuestion = QStringLiteral("Delete this VOUCHER???");
    t.payment = true;
    t.sidePanel = true;
    t.numberFixedOnEdit = true; // a changed receipt keeps its number
    t.numberFollowsPick = true;
    return t;
}

} // namespace

void frmStudentFees::setPrintHook(PrintHook hook) {
    // An empty hook brings the default back, because calling an empty std::function would throw.
    printHookRef() =
        hook ? std::move(hook)
             : PrintHook([](report::Report& r, QWidget* parent) { report::showReport(r, parent); });
}

frmStudentFees::frmStudentFees(QWidget* parent) : FeeDocumentFrame(receiptTexts(), parent) {
    // The notes counted, beside the heads.
    m_vsCurrency = new QTableWidget(0, 5, m_entry);
    m_vsCurrency->setObjectName(QStringLiteral("vsCurrency"));
    ui::setGridHeaders(m_vsCurrency,
                       {QString(), QString(), QStringLiteral("CURRENCY"), QStringLiteral("QTY"),
                        QStringLiteral("CURRENCY NUMBERS")},
                       {0, 0, 5, 5, 60});
    ui::stretchNameColumn(m_vsCurrency, 4);
    // Hidden columns still hold their items, so the id and face value travel with the row without
    // being seen.
    m_vsCurrency->setColumnHidden(0, true);
    m_vsCurrency->setColumnHidden(1, true);
    m_txtTotalCurrency = new QLineEdit(m_entry);
    m_txtTotalCurrency->setObjectName(QStringLiteral("txtTotalCurrency"));
    m_txtTotalCurrency->setReadOnly(true);
    entryLayout()->addWidget(m_vsCurrency, headsRow(), 2, 1, 2);
    entryLayout()->addWidget(m_txtTotalCurrency, headsRow() + 1, 3);
    // The count of notes takes digits and at most what the receipt writer
    // accepts, so the running total never passes what an amount can hold;
    // the notes' numbers take any text.
    auto* notes = new ui::GridCellEditing(m_vsCurrency, {3, 4});
    notes->setKeyFilter([](int column, QChar typed) { return column != 3 || typed.isDigit(); });
    notes->setFigureColumns({3}, 0); // a count of notes shows as the number it is

    // An empty answer accepts the text, so the notes' numbers in column 4 are never refused here.
    notes->setCellCheck([](int, int column, const QString& text) {
        return column == 3 ? noteCountRefusal(text) : QString();
    });
    // itemChanged also fires when code sets an item, which is why the methods that fill this grid
    // block its signals first.
    connect(m_vsCurrency, &QTableWidget::itemChanged, this, &frmStudentFees::recalcTotals);
    // Comes last, when the note grid and its total exist, because this class's overrides use them.
    // The base constructor could not do this work itself: a virtual call made there would not
    // reach the overrides.
    start();
}

bool frmStudentFees::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == m_dtpMonth) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // The dues are filled before the focus moves on, and returning true keeps Enter from
            // reaching the date field.
            fillInstallments();
            focusNextChild();
            return true;
        }
    }
    if (event->type() == QEvent::KeyRelease && watched == m_vsCombo &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F6) {
        // Column 0 of the current row holds the id handed to the fee card. With no current row
        // nothing opens, yet F6 still counts as handled.
        const int row = m_vsCombo->currentRow();
        if (row >= 0)
            openFeeCard(ui::gridText(m_vsCombo, row, 0).toLongLong(), window());
        return true;
    }
    return FeeDocumentFrame::eventFilter(watched, event);
}

void frmStudentFees::clearExtra() {
    const QSignalBlocker b(m_vsCurrency);
    m_vsCurrency->setRowCount(0);
    // Cleared by hand, since the blocked signals start no recalculation.
    m_txtTotalCurrency->clear();
}

void frmStudentFees::beginExtra() {
    const QSignalBlocker b(m_vsCurrency);
    m_vsCurrency->setRowCount(0);
    // One row per denomination, with the count and numbers left empty for typing.
    for (const auto& d : ReceiptBrowser().allDenominations()) {
        const int row = m_vsCurrency->rowCount();
        m_vsCurrency->insertRow(row);
        m_vsCurrency->setItem(row, 0, fixedItem(QString::number(d.denominationId)));
        m_vsCurrency->setItem(row, 1, fixedItem(plainAmount(d.faceValue)));
        m_vsCurrency->setItem(row, 2, fixedItem(d.caption));
        m_vsCurrency->setItem(row, 3, new QTableWidgetItem);
        m_vsCurrency->setItem(row, 4, new QTableWidgetItem);
    }
}

void frmStudentFees::showExtra(const ReceiptBrowser::Loaded& r) {
    {
        // The inner block ends the blocking before the total is set. The total comes from the
        // loaded receipt and is not added up from the rows.
        const QSignalBlocker b(m_vsCurrency);
        m_vsCurrency->setRowCount(0);
        for (const auto& c : r.currency) {
            const int row = m_vsCurrency->rowCount();
            m_vsCurrency->insertRow(row);
            m_vsCurrency->setItem(row, 0, fixedItem(QString::number(c.denominationId)));
            m_vsCurrency->setItem(row, 1, fixedItem(plainAmount(c.faceValue)));
            m_vsCurrency->setItem(row, 2, fixedItem(c.caption));
            // A row without its own flag shows an empty quantity, which gatherReceipt reads back
            // as 0.
            m_vsCurrency->setItem(row, 3,
                                  new QTableWidgetItem(c.own ? QString::number(c.quantity) : QString()));
            m_vsCurrency->setItem(row, 4, new QTableWidgetItem(c.numbers));
        }
    }
    m_txtTotalCurrency->setText(plainAmount(r.currencyTotal));
}

qint64 frmStudentFees::proposeNumber() {
    return ReceiptNumbers().proposeAnyFirm(session().financialYearText);
}

std::optional<FeeDocumentFrame::PickShown> frmStudentFees::readPick(qint64 semId) {
    const auto p = StudentFinder().pick(semId, session().financialYearText);
    // A missing pick is passed on as nullopt; otherwise just the name, caption and proposed number
    // go to the frame.
    if (!p)
        return std::nullopt;
    return PickShown{p->facts.studentName, p->caption, p->proposedNumber};
}

std::vector<ReceiptBrowser::Listed> frmStudentFees::listDocuments(qint64 semId) {
    return ReceiptBrowser().list(semId);
}

std::optional<ReceiptBrowser::Loaded> frmStudentFees::readDocument(qint64 id) {
    return ReceiptBrowser().load(id);
}

void frmStudentFees::fillInstallments() {
    // A loaded receipt keeps its own amounts; fresh dues would overwrite them.
    if (!newDocumentMode())
        return;
    const qint64 semId = ui::comboKey(m_cboRegNo);
    try {
        // Only the month number is taken from the date, so 15 April gives 4; the year comes from
        // the session's financial year text.
        const auto dues =
            DuesCalculator().duesFor(semId, m_dtpMonth->date().month(), session().financialYearText);
        // The heads keep the order of the dues, so grid row n belongs to dues[n] when the amounts
        // are written below.
        std::vector<FeeHead> heads;
        for (const auto& d : dues)
            heads.push_back(d.head);
        fillHeadsGrid(heads);
        // Holds the grid's signals while the amounts go in, so the totals are worked out once, at
        // the end. Without a student the heads are listed but no amounts are written.
        const QSignalBlocker b(m_vsCertificates);
        if (semId > 0)
            for (int row = 0; row < int(dues.size()); ++row)
                m_vsCertificates->item(row, 3)->setText(rupees(dues[size_t(row)].due()));
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    }
    // Runs after a database error too, so the totals match whatever the grid then holds.
    recalcTotals();
}

void frmStudentFees::recalcTotals() {
    FeeDocumentFrame::recalcTotals();
    Money notes;
    try {
        // Face value times count, summed: 3 notes of 500 and 2 of 100 give 1700. An empty count
        // reads as 0, and so does a face value that cannot be parsed.
        for (int row = 0; row < m_vsCurrency->rowCount(); ++row)
            if (!ui::gridText(m_vsCurrency, row, 0).isEmpty())
                notes += Money::parseAmount(ui::gridText(m_vsCurrency, row, 1)).value_or(Money{}) *
                         ui::gridText(m_vsCurrency, row, 3).trimmed().toLongLong();
    } catch (const FigureOverflow&) {
        // Counts the cells never take (set by no typing): no total to show;
        // the writer refuses them at Save.
        m_txtTotalCurrency->clear();
        return;
    }
    m_txtTotalCurrency->setText(plainAmount(notes));
}

bool frmStudentFees::gatherReceipt(ReceiptInput& in) {
    in = ReceiptInput{};
    if (!gatherCommon(in))
        return false;
    for (int row = 0; row < m_vsCurrency->rowCount(); ++row) {
        const QString qty = ui::gridText(m_vsCurrency, row, 3).trimmed();
        // Starts as true because toLongLong sets it only for a non-empty cell; an empty one is
        // simply a count of 0.
        bool ok = true;
        const qint64 n = qty.isEmpty() ? 0 : qty.toLongLong(&ok);
        if (!ok) {
            messages().show(QStringLiteral("The quantity of %1 is not a whole number.")
                                .arg(ui::gridText(m_vsCurrency, row, 2)),
                            kFeeCollectionTitle, MessageService::Icon::Critical);
            m_vsCurrency->setCurrentCell(row, 3);
            m_vsCurrency->setFocus();
            return false;
        }
        // Rows with a count of 0 are passed on as well, so the input has one entry per grid row.
        in.currency.push_back({ui::gridText(m_vsCurrency, row, 0).toLongLong(),
                               Money::parseAmount(ui::gridText(m_vsCurrency, row, 1)).value_or(Money{}), n,
                               ui::gridText(m_vsCurrency, row, 4)});
    }
    return true;
}

void frmStudentFees::saveDocument() {
    ReceiptInput in;
    if (!gatherReceipt(in))
        return;
    // An empty result means nothing was stored, and neither the last id nor the print below is
    // touched.
    const auto saved = writeDocument([&] {
        ReceiptWriter w;
        return newDocumentMode() ? w.saveNew(in) : w.saveChange(loadedId(), in);
    });
    if (!saved)
        return;
    // Kept before printing, so the id stands even when the print fails; printOut deals with its
    // own errors.
    m_lastSaved = saved->feesId;
    printOut(saved->feesId);
}

QWidget* frmStudentFees::refusalField(CollectionRefusal::Focus focus) const {
    return focus == CollectionRefusal::Focus::Currency ? m_vsCurrency : nullptr;
}

void frmStudentFees::printOut(qint64 feesId) {
    try {
        report::Report r = feeReceiptReport(feesId);
        printHookRef()(r, this);
    } catch (const report::ReportError& e) {
        handleError(AppError{err::InvalidIndex + 1, e.message(), windowTitle()});
    } catch (const db::DbError& e) {
        handleError(e.toAppError(windowTitle()));
    } catch (const std::exception& e) {
        // The general handler stands last, as it would otherwise take any exception derived from
        // std::exception before the specific ones.
        handleError(AppError{1, QString::fromUtf8(e.what()), windowTitle()});
    }
}

void frmStudentFees::removeDocument(qint64 id, const QString& reason) {
    // Nothing is caught here: a failure to cancel reaches the caller.
    ReceiptCanceller().cancel(id, reason);
}

} // namespace telvo::fees
