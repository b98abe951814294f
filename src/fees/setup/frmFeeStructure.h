#pragma once
#include "fees/setup/FeeStructures.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace telvo::fees {

// What the two fee structure screens share: the year and student type lists,
// the list of the firm's classes and sections, the entry grid of one
// structure, and the browsing and entering states. A structure is shown when
// a class row is chosen, and saved whole for the class row, year and type
// chosen; Add is refused until a class row has been shown, so nothing is ever
// stored or deleted for a class that was not chosen.
class FeeStructureScreen : public QDialog {
    Q_OBJECT
public:
    void clickAdd();   // Add, or Save while entering
    void clickClose(); // Close, or Cancel while entering
    void onLoad();
    bool onAdd();
    bool onSave();
    // Chooses a row of the class list as a click does (shows its structure).
    bool chooseClassRow(int row);
    // The row of the class list of a section; -1 when it is not listed.
    int classRowOf(int sectionId) const;
    void showData();

    bool isEntering() const { return m_entering; }
    QTableWidget* classList() const { return m_classes; }
    QTableWidget* grid() const { return m_grid; }
    QComboBox* yearList() const { return m_year; }
    QComboBox* typeList() const { return m_type; }
    // The key of the chosen class row with the chosen year and type.
    std::optional<StructureKey> key() const;

protected:
    FeeStructureScreen(const QString& windowName, const QString& yearLabel, const QString& typeLabel,
                       QWidget* parent);
    // Finishes building: fills the lists and enters browsing.
    void load();
    virtual void setUpClassList() = 0;
    virtual void fillClassRow(int row, const ClassSection& c) = 0;
    virtual void clearGrid() = 0;
    virtual void fillGrid(const StructureKey& key) = 0;
    virtual void saveGrid(const StructureKey& key) = 0;
    virtual void focusGrid() = 0;
    // The grid's rows stored and its columns holding amounts, and the column
    // naming each row's fee head, for the amount check before a save.
    virtual int storedRows() const { return m_grid->rowCount(); }
    virtual QList<int> amountColumns() const = 0;
    virtual int headColumn() const = 0;
    // Every amount cell holds a number that is not negative (empty reads 0):
    // otherwise a plain message names the head and what was typed, the cell
    // takes the focus, and nothing is saved.
    bool checkAmounts();
    void fillClassList();
    // A key released on the class list shows the row reached.
    bool eventFilter(QObject* watched, QEvent* event) override;

    QComboBox* m_type = nullptr;
    QComboBox* m_year = nullptr;
    QTableWidget* m_classes = nullptr;
    QTableWidget* m_grid = nullptr;
    QGroupBox* m_existing = nullptr;
    QGroupBox* m_entry = nullptr;
    QPushButton* m_add = nullptr;
    bool m_entering = false;
    bool m_shown = false; // the grid holds the structure of a chosen class row
    QVector<ClassSection> m_sections;
};

// "Fees Structure..." (monthly): for a class and section, a financial year and
// a student type, each fee head's amount in each month (July to June), whether
// it is charged to new students only, and the late-fee mark.
class frmFeeStructure : public FeeStructureScreen {
    Q_OBJECT
public:
    explicit frmFeeStructure(QWidget* parent = nullptr);
    // The grid's column of a calendar month (1 = January): July is column 2.
    static int columnOfMonth(int calendarMonth);
    // The grid row of a head; -1 when it is not shown.
    int rowOfHead(int ledgerId) const;

protected:
    void setUpClassList() override;
    void fillClassRow(int row, const ClassSection& c) override;
    void clearGrid() override;
    void fillGrid(const StructureKey& key) override;
    void saveGrid(const StructureKey& key) override;
    void focusGrid() override;
    int storedRows() const override;
    QList<int> amountColumns() const override;
    int headColumn() const override;

private:
    void updateTotals();
    bool m_updating = false;
};

// "Fees Structure..." (annual): one amount per group-26 fee head for a class
// and section, a financial year and an admission type.
class frmFeeStructureAnnual : public FeeStructureScreen {
    Q_OBJECT
public:
    explicit frmFeeStructureAnnual(QWidget* parent = nullptr);
    int rowOfHead(int ledgerId) const;
    // The Delete key on the fee grid: removes the current line.
    void removeCurrentLine();

protected:
    void setUpClassList() override;
    void fillClassRow(int row, const ClassSection& c) override;
    void clearGrid() override;
    void fillGrid(const StructureKey& key) override;
    void saveGrid(const StructureKey& key) override;
    void focusGrid() override;
    QList<int> amountColumns() const override { return {3}; }
    int headColumn() const override { return 2; }
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace telvo::fees
