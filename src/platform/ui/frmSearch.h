#pragma once
#include <QDialog>
#include <QVariantMap>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::ui {

// The pick list: a modal list of the rows of a query whose first two columns
// are a code and a name. Typing the beginning of a code or a name selects the
// first row that begins so; OK (the button, Enter, a double-click) hands the
// row's code and name back as a value; Cancel or closing hands back nothing.
//
//   if (const auto pick = ui::frmSearch::loadMe("SELECT CODE, NAME FROM ... WHERE UNIVERSITY_ID = :f",
//                                               {{"f", session().currentFirmId}}))
//       use(pick->code, pick->name);
struct SearchPick {
    QString code; // the first column of the chosen row, as the list shows it
    QString name; // the second
};

class frmSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmSearch(QWidget* parent = nullptr);

    // LoadMe: lists the rows of `sql` run with the bound values `binds` and
    // shows the dialog modally. A query that fails is reported through the
    // error handler and nothing is shown. Gives back the row chosen (a row
    // whose code is "" counts as none), nothing when cancelled.
    static std::optional<SearchPick> loadMe(const QString& sql, const QVariantMap& binds = {},
                                            QWidget* parent = nullptr);

    // Fills the list (the code and name of each row, NULL as ""), selects the
    // first row; throws DbError when the query fails.
    void load(const QString& sql, const QVariantMap& binds = {});
    // The type-ahead for a search text.
    void typeAhead(const QString& text);
    void ok();
    void cancel();
    // What OK handed back; nothing before OK, after Cancel or on an empty list.
    const std::optional<SearchPick>& picked() const { return m_picked; }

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
    std::optional<SearchPick> m_picked;
};

} // namespace telvo::ui
