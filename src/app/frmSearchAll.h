#pragma once
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::app {

// The global student search of the status bar: one typed text looked up in the
// current enrolments of every firm. A view only: it hands nothing back.
class frmSearchAll : public QWidget {
    Q_OBJECT
public:
    explicit frmSearchAll(QWidget* parent = nullptr);
    // Runs the search for the text in the box and fills the list (FillSearch).
    void fillSearch();
    QTableWidget* list() const { return m_list; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QLineEdit* m_text;
    QPushButton* m_search;
    QPushButton* m_close;
    QTableWidget* m_list;
};

} // namespace telvo::app
