#pragma once
#include <QDialog>
#include <QVariantMap>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::ui {

// The pick list: a modal list of the rows of a query whose first two columns
// are a code and a name. Typing the beginning of a code or a name selects the
// first row that begins so; OK (the button, Enter, a double-click) hands the
// row's code and name back in session().searchResultCode / searchResultName,
// Cancel or closing leaves both "".
//
//   if (ui::frmSearch::loadMe("SELECT SETTING_ID, SETTING_NAME FROM MUSTER_SETTINGS WHERE UNIVERSITY_ID =
//   :f",
//                             {{"f", session().currentFirmId}}))
//       use(session().searchResultCode, session().searchResultName);
class frmSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmSearch(QWidget* parent = nullptr);

    // LoadMe: empties both results, lists the rows of `sql` run with the bound
    // values `binds`, and shows the dialog modally. A query that fails is
    // reported through the error handler and nothing is shown. Returns true
    // when a row was chosen.
    static bool loadMe(const QString& sql, const QVariantMap& binds = {}, QWidget* parent = nullptr);

    // Fills the list (the code and name of each row, NULL as ""), selects the
    // first row; throws DbError when the query fails.
    void load(const QString& sql, const QVariantMap& binds = {});
    // The type-ahead for a search text.
    void typeAhead(const QString& text);
    void ok();
    void cancel();

    QLineEdit* searchBox() const { return m_search; }
    QTableWidget* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void reject() override { cancel(); }

private:
    // Down/Up in the list: every cell back to white, then the row below
    // (above) the current one, or the current one at the end, highlighted.
    void highlightNeighbour(int step);

    QLineEdit* m_search;
    QTableWidget* m_grid;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

} // namespace telvo::ui
