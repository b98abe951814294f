#pragma once
#include <QGroupBox>
#include <QList>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::frontoffice {

struct EnquiryListRow;

// "Existing Entries...": the search box, its Search button and the list of
// enquiries (hidden key, enquiry number, name, receipt number, date) that the
// enquiry and the form-fee receipt screens show on their right. Down in the
// search box moves to the list; a click on a row or a key released on the
// list is reported, the screen loads the row.
class EnquiryListPanel : public QGroupBox {
    Q_OBJECT
public:
    // `extra` (may be null) stands between the search box and its button.
    explicit EnquiryListPanel(QWidget* parent, QWidget* extra = nullptr);

    QLineEdit* searchBox() const { return m_search; }
    QPushButton* searchButton() const { return m_find; }
    QTableWidget* grid() const { return m_grid; }

    // The rows and always one empty row at the end.
    void showRows(const QList<EnquiryListRow>& rows);
    // The key of the current row, 0 on the empty row or with none.
    qint64 currentKey() const;

signals:
    void rowChosen(int row);
    void gridKeyReleased(int row, int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_search;
    QPushButton* m_find;
    QTableWidget* m_grid;
};

} // namespace telvo::frontoffice
