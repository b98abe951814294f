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

// The card rows of the marked members (the ids bound), in firm and name order.
report::ReportQuery libraryCardQuery(const QList<qint64>& semIds);

// "Library Card Printing...": members are found with the shared member
// search, marked by a click (or all with "Select All"), and "&Print" shows
// one library card per marked membership, several to a sheet.
class frmStudentLibCard : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentLibCard(QWidget* parent = nullptr);

    MemberSearchPanel* search() const { return m_search; }
    // A click on a row: its mark "*" set or cleared.
    void toggleRow(int row);
    void selectAll(bool on);
    // The marked SEM_IDs in grid order.
    QList<qint64> marked() const;
    // Builds the cards of the marked rows; nothing marked says so and gives nothing.
    std::unique_ptr<report::Report> buildCards();
    void print();

    // Tests take the built cards here instead of the report window.
    using Shower = std::function<void(report::Report&)>;
    static void setShower(Shower s);

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    MemberSearchPanel* m_search;
    QCheckBox* m_all;
};

} // namespace telvo::library
