#pragma once
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace telvo::library {

// Marks a library copy on the shelf as damaged, repairable or permanently
// ("Damage Book Entry"). Only copies on the shelf in the library and in the
// book bank are offered; a copy lent or damaged meanwhile by another
// workstation is refused at the moment of writing.
class frmDamageBookP : public QWidget {
    Q_OBJECT
public:
    explicit frmDamageBookP(QWidget* parent = nullptr);

    void fillBooks();
    // The two buttons; false when refused, answered No or the copy has gone.
    bool damage(bool permanent);
    QComboBox* books() const { return m_books; }

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QComboBox* m_books;
    QLineEdit* m_remark;
};

// Lists the copies damaged as repairable and puts a repaired one back on the
// shelf ("Library - Book Repair ").
class frmBookRepair : public QWidget {
    Q_OBJECT
public:
    explicit frmBookRepair(QWidget* parent = nullptr);

    void fillGrid();
    void pickRow(int row);
    // "&Repair": false when nothing is picked, answered No or the copy has changed.
    bool repair();
    QTableWidget* grid() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QTableWidget* m_grid;
    int m_picked = -1;
};

} // namespace telvo::library
