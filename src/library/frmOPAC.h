#pragma once
#include "library/CatalogueSearch.h"

#include "library/PickList.h"
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::library {

// The public catalogue search ("Online Public Access Catalogue..."): ticked
// criteria find library copies, copies out on loan or damaged are marked, and
// a double click on a copy shows the students holding it.
class frmOPAC : public QWidget {
    Q_OBJECT
public:
    explicit frmOPAC(QWidget* parent = nullptr);

    CatalogueCriteria criteria() const;
    // "&Search": returns the number of copies found.
    int search();
    // The holders of the copy in the row; false when the copy is in the library.
    bool showHolders(int row);
    void hideHolders();
    // Enter in a criterion's entry: the pick list of stored values beginning so.
    bool lookup(CatalogueSearch::Lookup what);

    QTableWidget* results() const { return m_results; }
    QTableWidget* holdersGrid() const { return m_holders; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Criterion {
        QCheckBox* box;
        QLineEdit* entry;
        PickList* list;
        CatalogueSearch::Lookup lookup;
        QWidget* next;
    };
    void closeScreen();

    QList<Criterion> m_criteria;
    QCheckBox* m_dates = nullptr;
    QCheckBox* m_like = nullptr;
    ui::DateEdit* m_from = nullptr;
    ui::DateEdit* m_to = nullptr;
    QGroupBox* m_search = nullptr;
    QGroupBox* m_show = nullptr;
    QTableWidget* m_results = nullptr;
    QTableWidget* m_holders = nullptr;
};

} // namespace telvo::library
