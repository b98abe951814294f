#pragma once
#include "tools/PhoneBook.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::tools {

// "Phone Book...": the address book. The list shows every contact (or the
// day's birthdays or anniversaries, or the names beginning with the typed
// text); "&New" and "&Properties" open the entry tabs, "&Save Details" saves
// and returns to the list, "&Delete" asks and deletes the chosen contact.
class frmPhoneBook : public QDialog {
    Q_OBJECT
public:
    explicit frmPhoneBook(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // The toolbar buttons and the list as the user uses them.
    void clickNew();
    void clickProperties();
    void clickDelete();
    void clickRefresh();
    bool clickSave();
    void clickCancel();
    void showBirthdays();
    void showAnniversaries();

    bool detailMode() const { return m_detail; }
    QTableWidget* list() const { return m_list; }
    QLineEdit* text(const QString& name) const;
    QPlainTextEdit* box(const QString& name) const;
    QComboBox* titleBox() const { return m_title; }
    ui::DateEdit* dateField(const QString& name) const;
    // Makes the list row of the contact the current row; false when it is not listed.
    bool selectContact(qint64 id);

protected:
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    QWidget* buildNameTab();
    QWidget* buildBusinessTab();
    QWidget* buildPersonalTab();
    QLineEdit* addLine(class QGridLayout* g, int row, int col, const QString& label, const QString& name);
    QPlainTextEdit* addBox(class QGridLayout* g, int row, int col, const QString& label, const QString& name);

    void fillGrid();
    void fillRows(const QList<ContactRow>& rows);
    void runSearch();
    void clearEntry();
    void showEntry(const Contact& c);
    Contact entry() const;
    void enterDetail(bool adding);
    void backToList();
    qint64 currentId() const;
    void reportDbError(const QString& text);

    PhoneBook m_book;
    QDate m_today;
    bool m_detail = false;
    bool m_adding = false;
    qint64 m_selected = 0;
    QGroupBox* m_tools = nullptr;
    QGroupBox* m_properties = nullptr;
    QGroupBox* m_addBook = nullptr;
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_list = nullptr;
    QLineEdit* m_search = nullptr;
    QRadioButton* m_optBday = nullptr;
    QRadioButton* m_optAnniversary = nullptr;
    ui::DateEdit* m_date = nullptr;
    QComboBox* m_title = nullptr;
    ui::DateEdit* m_bday = nullptr;
    ui::DateEdit* m_anniversary = nullptr;
    QMap<QString, QLineEdit*> m_lines;
    QMap<QString, QPlainTextEdit*> m_boxes;
};

} // namespace telvo::tools
