#pragma once
#include "fees/collection/ReceiptBrowser.h"

#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::fees {

// What a fee document screen shows and asks in its own words.
struct FeeDocumentTexts {
    QString windowName;       // the screen's window name (objectName)
    QString caption;          // the window title while no student is picked
    QString title;            // the title of its messages
    QString module;           // the rights module of its toolbar
    QString numberLabel;      // "Receipt No :", "Refund No :", "Rec No :"
    QString manualLabel;      // "Manual Rec No :"; empty: no manual number box
    QString dateLabel;        // "Rec Date :", "Ref Date :"
    QString monthLabel;       // "For Month :", "Month :"
    QString studentFrameName; // the frame of the class and student boxes
    QString reasonFrameText;  // "Why do you want to Delete this Receipt !!!"; empty: no reason asked
    QString deleteQuestion;   // "Delete this VOUCHER???"
    bool payment = true;      // payment mode, cheque fields and the bank frame
    bool sidePanel = false;   // the screen lays out a panel beside the heads grid
    bool numberFixedOnEdit = false;
    bool numberFollowsPick = true; // the pick proposes the number of the student's firm
    bool printButton = false;      // a "&Print" button reprints the loaded document
};

// The frame every fee document screen shares (the fee receipt, the refund and
// the exemption): the entry toolbar and its modes, the student pick by class
// prefix and name ("No such Student..."), the heads grid with its total, the
// "Existing Entries..." finder with the student's documents, and the reason
// and bank panels. A screen derives from it and gives its own texts, numbers,
// loading, saving and cancel-or-delete through the hooks below.
class FeeDocumentFrame : public QWidget {
    Q_OBJECT
public:
    // The screen's procedures, also driven by tests.
    void onLoad();         // idle
    void onAdd();          // a new document
    void clickAdd();       // Add, or Save (with the rights) while entering
    void clickEdit();      // edit the loaded document
    void clickDelete();    // rights, then the reason frame or the question
    void clickClose();     // Close, or Cancel while entering
    void bankOk();         // the bank frame's Ok
    void deleteOk();       // the reason frame's Ok
    void searchStudent();  // Enter in the student box
    void pickStudent();    // Enter in the pick list
    void searchExisting(); // the "Existing Entries..." search
    void fillVouchers();   // the documents of the student under vsCombo's current row
    void fillFromCombo();  // load the document under vsFeeVoucher's current row
    virtual void recalcTotals();

    bool newDocumentMode() const { return m_newDocument; }
    qint64 loadedId() const { return m_loadedId; }
    const FeeDocumentTexts& texts() const { return m_texts; }

protected:
    FeeDocumentFrame(FeeDocumentTexts texts, QWidget* parent);
    // Fills the lists and enters idle; the derived screen calls it last in its constructor.
    void start();

    // ---- hooks of the document ----
    virtual qint64 proposeNumber() = 0; // the number Add proposes
    // What the pick of an enrolment shows; nullopt when its details cannot be read.
    struct PickShown {
        QString studentName;
        QString caption;
        qint64 proposedNumber = 0; // used when numberFollowsPick
    };
    virtual std::optional<PickShown> readPick(qint64 semId) = 0;
    virtual std::vector<ReceiptBrowser::Listed> listDocuments(qint64 semId) = 0;
    virtual std::optional<ReceiptBrowser::Loaded> readDocument(qint64 id) = 0;
    virtual void saveDocument() = 0;
    // The cancellation or delete of the loaded document (the question answered Yes).
    virtual void removeDocument(qint64 id, const QString& reason) = 0;
    virtual void printDocument(qint64) {}
    // The screen's own parts beside the frame's.
    virtual void clearExtra() {}
    virtual void beginExtra() {}
    virtual void showExtra(const ReceiptBrowser::Loaded&) {}

    // ---- helpers for the screens ----
    void fillHeadsGrid(const std::vector<FeeHead>& heads);
    // The frame's fields into `in`; false (after a message) when a cell holds no amount.
    bool gatherCommon(ReceiptInput& in);
    // Shows a refusal of the writer and puts the focus where it points.
    void showRefusal(const CollectionRefusal& r);
    // A field of the screen's own a refusal points to (the receipt's notes grid).
    virtual QWidget* refusalField(CollectionRefusal::Focus) const { return nullptr; }
    // The end every save shares: `write` (the writer's save of `in`, new or a
    // change) run, its refusal shown where it points, a database failure
    // reported; once saved, the document's bank becomes the session's and the
    // screen goes idle. The saved document, or nullopt when nothing was saved.
    std::optional<SavedReceipt> writeDocument(const std::function<SavedReceipt()>& write);
    bool checkDocumentDate();
    bool eventFilter(QObject* watched, QEvent* event) override;
    QGridLayout* entryLayout() const { return m_entryLayout; }
    int headsRow() const { return m_headsRow; } // the grid row of the heads grid in entryLayout

    // Toolbar and frames.
    QPushButton *m_add, *m_edit, *m_delete, *m_close, *m_print = nullptr;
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
    QLineEdit *m_txtVoucher, *m_txtMannualRec = nullptr, *m_txtCheque = nullptr, *m_txtRemark,
                             *m_txtTotalGrid;
    ui::DateEdit *m_dtpAdmissionDate, *m_dtpChDate = nullptr, *m_dtpClearing = nullptr;
    QDateEdit* m_dtpMonth;
    QRadioButton *m_optCash = nullptr, *m_optBank = nullptr;
    QCheckBox* m_chkClear = nullptr;
    QTableWidget* m_vsCertificates;

    bool m_newDocument = false;
    qint64 m_loadedId = 0;
    qint64 m_proposedNumber = 0; // the number the box was given (Add or the pick)

private:
    // Save (or the bank frame's Ok): the cell being typed finished first.
    void save();
    void buildUi();
    void wireEvents();
    void setEntering(bool entering);
    void clearGrids();

    FeeDocumentTexts m_texts;
    QGridLayout* m_entryLayout = nullptr;
    int m_headsRow = 0;
};

// An amount cell: empty counts as 0; anything else must be an amount.
std::optional<Money> cellAmount(const QString& text);

} // namespace telvo::fees
