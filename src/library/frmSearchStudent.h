#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace telvo::library {

// "Search Student...": the book bank vouchers of the working firm, newest
// first, narrowed by a typed beginning (of the name, registration number,
// class, section, voucher number or the date as dd-MMM-yyyy) and optionally
// one section. A double-click or Enter picks a voucher and closes; the pick
// is handed back as a value.
class frmSearchStudent : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchStudent(QWidget* parent = nullptr);

    // Fills the list; false when a section is asked for and none is chosen.
    bool search();
    // Picks the voucher of a grid row and closes (0 for the empty last row).
    void pick(int row);
    qint64 chosenVoucher() const { return m_chosen; }
    QTableWidget* grid() const { return m_grid; }
    QLineEdit* searchText() const { return m_text; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* m_text;
    QCheckBox* m_check;
    QComboBox* m_sections;
    QTableWidget* m_grid;
    qint64 m_chosen = 0;
};

} // namespace telvo::library
