#pragma once
#include "fees/collection/Receipt.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace telvo::report {
class Report;
}
namespace telvo::ui {
class DateEdit;
}

namespace telvo::fees {

// The fee collection screen: finds a current student, proposes the month's
// dues per fee head, takes cash, a draft or a cheque with the notes counted,
// saves the receipt with its postings, prints it, and loads, changes or
// cancels a saved receipt. The work is done by the plain classes of this
// folder; the screen gathers the values and shows the results.
class frmStudentFees : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentFees(QWidget* parent = nullptr);

    // How a saved receipt is shown: by default in the report window, modally.
    // Tests replace it (a PDF, a failure).
    using PrintHook = std::function<void(report::Report&, QWidget*)>;
    static void setPrintHook(PrintHook hook);

    // The screen's procedures, also driven by tests.
    void onLoad();           // idle
    void onAdd();            // a new receipt
    void clickAdd();         // Add, or Save (with the rights) while entering
    void clickEdit();        // edit the loaded receipt
    void clickDelete();      // rights, then the reason frame
    void clickClose();       // Close, or Cancel while entering
    void bankOk();           // the bank frame's Ok
    void deleteOk();         // the reason frame's Ok: the cancellation
    void searchStudent();    // Enter in the student box
    void pickStudent();      // Enter in the pick list
    void fillInstallments(); // Enter in "For Month": the dues
    void searchExisting();   // the "Existing Entries..." search
    void fillVouchers();     // the receipts of the student under vsCombo's current row
    void fillFromCombo();    // load the receipt under vsFeeVoucher's current row
    void recalcTotals();

    bool newReceiptMode() const { return m_newReceipt; }
    qint64 lastSavedFeesId() const { return m_lastSaved; }

    // The receipt as the screen holds it; false (after a message) when a cell does not hold an amount.
    bool gatherReceipt(ReceiptInput& out);

private:
    void buildUi();
    void wireEvents();
    void clearGrids();
    void setEntering(bool entering);
    void fillHeadsGrid(const std::vector<FeeHead>& heads);
    void fillCurrencyGrid();
    void onSave();
    void printOut(qint64 feesId);
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool checkReceiptDate();

    // Toolbar and frames.
    QPushButton *m_add, *m_edit, *m_delete, *m_close;
    QGroupBox *m_existing, *m_entry, *m_studentFrame, *m_bankFrame, *m_deleteFrame;
    // Search of existing entries.
    QRadioButton *m_optName, *m_optRegNo, *m_optCourse, *m_optSession, *m_optEnrollment, *m_optCity;
    QLineEdit* m_txtSearch;
    QCheckBox* m_chkSemester;
    QComboBox* m_cboSearchSem;
    QPushButton* m_cmdSearch;
    QTableWidget *m_vsCombo, *m_vsFeeVoucher;
    // Entry.
    QComboBox *m_cboCourse, *m_cboRegNo, *m_cboBank, *m_cboReason;
    QListWidget* m_lstSearchName;
    QLineEdit *m_txtVoucher, *m_txtMannualRec, *m_txtCheque, *m_txtRemark, *m_txtTotalGrid,
        *m_txtTotalCurrency;
    ui::DateEdit *m_dtpAdmissionDate, *m_dtpChDate, *m_dtpClearing;
    QDateEdit* m_dtpMonth;
    QRadioButton *m_optCash, *m_optBank;
    QCheckBox* m_chkClear;
    QTableWidget *m_vsCertificates, *m_vsCurrency;
    QPushButton *m_cmdBankOk, *m_cmdOk;

    bool m_newReceipt = false;
    qint64 m_lastSaved = 0;
    qint64 m_loadedFeesId = 0;
    QString m_pickedName;
};

} // namespace telvo::fees
