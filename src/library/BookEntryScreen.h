#pragma once
#include "library/BillSeries.h"
#include "library/BookBill.h"

#include "library/PickList.h"
#include <QWidget>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
class MasterAdd;
} // namespace telvo::ui

namespace telvo::library {

// What tells the library and the specimen book entry apart, as data.
struct BookEntryKind {
    QString windowName;      // frmBookBillMaster / frmSpecimenBooks
    QString caption;         // "Book Bill Master" / "Specimen Books Entry..."
    QString existingCaption; // "Bill Numbers..." / "Voucher Numbers..."
    BillSeries series;
};

// The book bill entry shared by the library and the specimen screens: the bill
// header, the detail grid of title lines with its subject, author and
// publication pick lists, the supplier box with its pick list, the payment
// fields and the toolbar. The bill itself is saved and deleted by
// BookBillWriter; the screen gathers the values and shows the outcome.
class BookEntryScreen : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Idle, Showing, Adding, Editing };
    enum Column {
        ColNo,
        ColSubjectId,
        ColBookName,
        ColSubject,
        ColQty,
        ColAuthor,
        ColPublication,
        ColRate,
        ColAmount,
        ColEdition,
        ColVolume,
        ColPages,
        ColMedium,
        ColumnCount
    };

    BookEntryScreen(BookEntryKind kind, QWidget* parent = nullptr);

    // The procedures behind the toolbar.
    void onAdd();
    bool onEdit();
    bool save();     // "&Save": false when refused or failed (the typed bill stays)
    bool onDelete(); // asks twice; false when answered No, refused or failed
    void onClose();  // "&Close" closes, "&Cancel" goes back to idle
    // Shows the bill with the key, as a pick from the bill list does.
    bool showBill(qint64 billId);
    // F5: the bill list.
    void showBillList();

    // Grid operations the keys start.
    void enterInGrid();
    void deleteGridRow();
    void recalc();
    void appendRow();
    bool lastRowComplete(bool withMedium) const;

    // The supplier search (Enter in the supplier box) and its pick.
    bool searchVendor();

    Mode mode() const { return m_mode; }
    QString lastLabel() const;
    QTableWidget* grid() const { return m_grid; }
    const BookEntryKind& kind() const { return m_kind; }
    // The bill the grid and the header describe now.
    BookBill gatheredBill() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void onLoad();
    void clearEntries();
    void clearGrid();
    void fillBillList();
    void fillLedgers();
    void setEntering(bool entering);
    void setLastLabel();
    bool checkFields();
    void pickedForGrid(int column, const QString& text, qint64 key);
    void setCurrent(int row, int column);
    bool vendorChosen() const;

    BookEntryKind m_kind;
    Mode m_mode = Mode::Idle;
    std::optional<qint64> m_billId; // the bill shown or being edited
    int m_pickRow = -1;
    qint64 m_highestLine = 0; // the highest line number of the bill shown
    int m_pickColumn = -1;
    bool m_recalcing = false;

    QGroupBox* m_master = nullptr;
    QGroupBox* m_detail = nullptr;
    QGroupBox* m_toolbar = nullptr;
    QGroupBox* m_existing = nullptr;
    QLineEdit* m_billNo = nullptr;
    ui::DateEdit* m_billDate = nullptr;
    QComboBox* m_vendor = nullptr;
    ui::MasterAdd* m_vendorAdd = nullptr; // F2 in the supplier box
    QLineEdit* m_orderNo = nullptr;
    ui::DateEdit* m_orderDate = nullptr;
    QLineEdit* m_remark = nullptr;
    QComboBox* m_ledger = nullptr;
    QLineEdit* m_cheque = nullptr;
    QLineEdit* m_amountPaid = nullptr;
    QLineEdit* m_billAmount = nullptr;
    QLineEdit* m_voucher = nullptr;
    QLabel* m_last = nullptr;
    QComboBox* m_bills = nullptr;
    QTableWidget* m_grid = nullptr;
    PickList* m_subjects = nullptr;
    PickList* m_authors = nullptr;
    PickList* m_publications = nullptr;
    PickList* m_vendors = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_close = nullptr;
};

// The library book entry ("Book Bill Master"), in the installation's accession series.
class frmBookBillMaster : public BookEntryScreen {
    Q_OBJECT
public:
    explicit frmBookBillMaster(QWidget* parent = nullptr);
};

// The specimen book entry ("Specimen Books Entry..."), copies coded "S-n".
class frmSpecimenBooks : public BookEntryScreen {
    Q_OBJECT
public:
    explicit frmSpecimenBooks(QWidget* parent = nullptr);
};

} // namespace telvo::library
