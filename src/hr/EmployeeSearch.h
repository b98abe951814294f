#pragma once
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QLineEdit;
class QTableWidget;

namespace telvo::db {
class Db;
}

namespace telvo::hr {

// One employee as the search lists it.
struct EmployeeHit {
    qint64 sno = 0;
    qint64 empId = 0;
    QString name, fatherName, designation, department;
    bool active = false;
};

// What a search keeps to.
struct EmployeeSearchOptions {
    std::optional<int> firmId; // the firm's employees only (FirmScopeMode 1)
    bool activeOnly = true;    // STATUS "Yes" only: the current staff
};

// Finds employees whose name, father's name, designation or department holds
// the typed text (without regard to case), or whose number is the typed
// number; an empty text lists every employee the options allow. Sorted by
// name. Throws db::DbError.
QList<EmployeeHit> findEmployees(db::Db& db, const QString& text, const EmployeeSearchOptions& options);

// The staff search: a modal dialog over the screen that opens it. Typing
// narrows the list at once; OK (the button, Enter, a double-click) hands the
// chosen employee's SNO back to the caller, Cancel or Esc hands nothing.
//
//   if (auto sno = hr::frmEmployeeSearch::pick(this, {session().currentFirmId, true}))
//       showEmployee(*sno);
class frmEmployeeSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmEmployeeSearch(EmployeeSearchOptions options, QWidget* parent = nullptr);

    static std::optional<qint64> pick(QWidget* parent, EmployeeSearchOptions options);

    // Lists the employees for the text (the search box's text changes call it).
    void search(const QString& text);
    // The SNO of the selected row.
    std::optional<qint64> selected() const;
    void ok();

    QLineEdit* searchBox() const { return m_text; }
    QTableWidget* grid() const { return m_grid; }
    std::optional<qint64> chosen() const { return m_chosen; }

private:
    EmployeeSearchOptions m_options;
    QLineEdit* m_text = nullptr;
    QTableWidget* m_grid = nullptr;
    std::optional<qint64> m_chosen;
};

} // namespace telvo::hr
