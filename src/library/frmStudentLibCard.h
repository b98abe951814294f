#pragma once
#include "platform/report/ReportQuery.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;

namespace telvo::report {
class Report;
}

namespace telvo::library {

class MemberSearchPanel;

// The card rows of the marked members (the ids bound), in firm and name order;
// the logo (cut to LOGO_LEN1) and the photo of the first picture row (cut to
// PHOTO_LEN1) are read apart from the rows, each once.
report::ReportQuery libraryCardQuery(const QList<qint64>& semIds);
// The cards laid out on the report "rptLibraryCard". Throws db::DbError.
std::unique_ptr<report::Report> libraryCards(const QList<qint64>& semIds);

// The screens that print one sheet item per marked enrolment: the library
// cards and the library no-dues slips. Enrolments are found with the shared
// member search, marked by a click (or all with "Select All"), and "&Print"
// lays out the marked ones. The two are one class with their differences as data.
struct MarkedPrintKind {
    QString windowName, caption;
    int use = 0;         // MemberSearchPanel::Use of the list
    QString noneMessage; // shown when Print finds nothing marked
    std::function<std::unique_ptr<report::Report>(const QList<qint64>&)> build;
};

class MarkedPrintScreen : public QWidget {
    Q_OBJECT
public:
    MarkedPrintScreen(MarkedPrintKind kind, QWidget* parent = nullptr);

    MemberSearchPanel* search() const { return m_search; }
    // A click on a row: its mark "*" set or cleared.
    void toggleRow(int row);
    void selectAll(bool on);
    // The marked SEM_IDs in grid order.
    QList<qint64> marked() const;
    // Lays out the marked rows; nothing marked says so and gives nothing.
    std::unique_ptr<report::Report> build();
    void print();

    // Tests take the built report here instead of the report window.
    using Shower = std::function<void(report::Report&)>;
    static void setShower(Shower s);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    MarkedPrintKind m_kind;
    MemberSearchPanel* m_search;
    QCheckBox* m_all;
};

// "Library Card Printing...": one library card per marked membership, several to a sheet.
class frmStudentLibCard : public MarkedPrintScreen {
    Q_OBJECT
public:
    explicit frmStudentLibCard(QWidget* parent = nullptr);
};

// "Library No Dues Printing...": the no-dues slips of the marked enrolments the library has cleared.
class frmStudentLibNodues : public MarkedPrintScreen {
    Q_OBJECT
public:
    explicit frmStudentLibNodues(QWidget* parent = nullptr);
};

} // namespace telvo::library
