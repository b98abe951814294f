#pragma once
#include "library/AccessionRegister.h"

#include "library/PickList.h"
#include <QWidget>

class QTableWidget;

namespace telvo::library {

// The accession register screen shared by the library and the specimen
// copies: the grid of copies, edited in place in the columns the descriptor
// allows; a right click saves the current copy after a question, "Save All
// Changes" saves every copy in one transaction and closes (a failure keeps the
// screen open with the typed edits), "Undo All Changes" reloads. A double click
// on SUBJECT, AUTHOR or PUBLICATION opens a pick list whose pick is written to
// the copy's title line at once.
class AccessionRegisterScreen : public QWidget {
    Q_OBJECT
public:
    enum Column {
        ColNo,
        ColCode,
        ColBlank,
        ColSubject,
        ColAuthor,
        ColTitle,
        ColEdition,
        ColPublication,
        ColPages,
        ColVolume,
        ColSource,
        ColPrice,
        ColOrderNo,
        ColOrderDate,
        ColBill,
        ColBillDate,
        ColRemark,
        ColIsbn,
        ColRack
    };

    AccessionRegisterScreen(RegisterDescriptor d, QWidget* parent = nullptr);

    void fillExisting();
    bool saveSingle(int row); // asks first; false when answered No or failed
    bool saveAll();           // true after a save; the screen then closes
    bool openPick(int row, int column);
    bool isEditable(int column) const;
    QTableWidget* grid() const { return m_grid; }
    PickList* pickList() const { return m_pick; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    RegisterRow rowAt(int r) const;
    void applyPick(const QString& text, qint64 key);
    void closeScreen();

    AccessionRegister m_register;
    QTableWidget* m_grid = nullptr;
    PickList* m_pick = nullptr;
    int m_pickRow = -1;
    int m_pickColumn = -1;
};

class frmAccessionMaster : public AccessionRegisterScreen {
    Q_OBJECT
public:
    explicit frmAccessionMaster(QWidget* parent = nullptr);
};

class frmAccessionMasterSpecimen : public AccessionRegisterScreen {
    Q_OBJECT
public:
    explicit frmAccessionMasterSpecimen(QWidget* parent = nullptr);
};

} // namespace telvo::library
