#pragma once
#include "accounts/VoucherKind.h"
#include "accounts/VoucherWriter.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace telvo::ui {
class DateEdit;
class EntryList;
class MasterAdd;
class PickList;
} // namespace telvo::ui

namespace telvo::accounts {

// The one frame of the manual voucher screens frmVoucherPayment,
// frmVoucherCash, frmVoucherReceipt, frmVoucherJournal and frmVoucherContra:
// the list of stored vouchers of its kind ("List of Voucher..."), the entry
// frame with the line entry and the line grid, and the toolbar. The kind
// descriptor says what differs (header fields, counter ledger, line sides,
// Add guard, number prefix, print). Saving and deleting go through the one
// voucher writer.
class frmVoucher : public QWidget {
    Q_OBJECT
public:
    explicit frmVoucher(const VoucherKind& kind, QWidget* parent = nullptr);

    // Grid columns.
    enum Column { ColName, ColLedger, ColGroup, ColBalance, ColSide, ColDebit, ColCredit, ColumnCount };

    const VoucherKind& kind() const { return m_kind; }

    // The toolbar's procedures.
    void onLoad();   // view mode, nothing chosen
    bool onAdd();    // false when the Add guard closed the screen
    void onEdit();   // edit the voucher shown
    bool onSave();   // true when stored
    bool onDelete(); // true when deleted
    void onClose();  // Cancel while entering, else closes the screen
    void onPrint();
    void clickAdd(); // Add, or Save while entering

    // Shows a stored voucher as a click on its list entry does.
    bool showVoucher(qint64 holder);
    // Ins: the line of the entry row (ledger chosen in cboItemCode, amount).
    bool insertLine();
    // Chooses a ledger in the ledger box by its id (as the pick list does).
    void chooseLedger(int ledgerId);
    // Removes a grid line (the Delete key after its question).
    void deleteLine(int row);
    // Counts the totals again from the grid's cells.
    void recount();
    void fillList();

    bool isEntering() const { return m_mode != Mode::View; }
    qint64 shownHolder() const { return m_holder; }
    // The grid's line rows as typed (rows with a ledger id).
    QVector<VoucherGridRow> gridRows() const;
    int lineCount() const;

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    enum class Mode { View, Add, Edit };
    void build();
    void setMode(Mode m);
    void clearGrid();
    void clearEntryFields();
    void fillLedgerBox();
    void appendLine(int ledgerId, const QString& name, int groupId, const QString& balance,
                    const QString& side, Money debit, Money credit);
    void searchLedger();
    void openLedgerMaster();
    // The two-sided vouchers: the open amount box gets the difference of
    // the totals ("0.00" when they agree) as the side or ledger box is left.
    void offerBalancingAmount();
    void showRefusal(const VoucherRefused& r);
    void afterGone();
    QString amountText(Money m) const;

    const VoucherKind& m_kind;
    VoucherWriter m_writer;
    Mode m_mode = Mode::View;
    qint64 m_holder = 0; // the stored voucher shown or being edited (0: none)
    bool m_reloadLedgers = false;

    QGroupBox* m_entry = nullptr;
    QGroupBox* m_existing = nullptr;
    ui::EntryList* m_list = nullptr;
    ui::DateEdit* m_date = nullptr;
    QComboBox* m_side = nullptr;
    QComboBox* m_ledger = nullptr;
    ui::PickList* m_pick = nullptr;
    ui::MasterAdd* m_ledgerAdd = nullptr; // "+", F2 and Ins of an unknown ledger: the new ledger chosen
    QLineEdit* m_debitBox = nullptr;
    QLineEdit* m_amountBox = nullptr;
    QPushButton* m_insert = nullptr;
    QToolButton* m_new = nullptr;
    QTableWidget* m_grid = nullptr;
    QComboBox* m_bank = nullptr;
    QComboBox* m_sanction = nullptr;
    QLineEdit* m_party = nullptr;
    QLineEdit* m_cheque = nullptr;
    QLineEdit* m_narration = nullptr;
    QLabel* m_debitTotal = nullptr;
    QLabel* m_creditTotal = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_print = nullptr;
};

// The reprint screens rptPaymentVoucher ("Payment Voucher...") and
// rptCashPaymentVoucher ("Cash Payment Voucher..."): the stored vouchers of
// the kind in cboVno and "Show Report".
class rptVoucherReprint : public QWidget {
    Q_OBJECT
public:
    rptVoucherReprint(const VoucherKind& kind, const QString& windowName, const QString& caption,
                      QWidget* parent = nullptr);
    void fillList();
    bool getReport(); // true when the voucher was shown
    QComboBox* voucherList() const { return m_list; }

private:
    const VoucherKind& m_kind;
    QComboBox* m_list = nullptr;
};

} // namespace telvo::accounts
