#pragma once
#include "frontoffice/Edition.h"

#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::frontoffice {

class EnquiryListPanel;

// "Enquiry Form...": the admission enquiries of the school edition
// (frmStudentEnquirySchool) and of the college edition (frmStudentEnquiry),
// one screen with the edition's differences as data. Left the entry fields
// and the toolbar, right the search and the enquiries of the last ten days.
class frmStudentEnquiry : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentEnquiry(const Edition& edition, QWidget* parent = nullptr);

    const Edition& edition() const { return m_ed; }
    bool isNewEnquiry() const { return m_isNew; }

    // The screen's procedures, also driven by tests.
    void onLoad();         // idle
    void fillGridOnLoad(); // the enquiries of the last ten days
    void search();         // "Search"
    void onAdd();
    void clickAdd(); // Add, or Save with the rights while entering
    void clickEdit();
    void clickDelete();
    void clickClose(); // Close, or Cancel while entering
    void fillFromCombo(int row);
    void gridKey(int row, int key); // a key released on the grid
    bool onSave();                  // true when saved
    bool onDelete();

private:
    void buildUi();
    void fillLists();
    qint64 currentKey() const;
    void setEntering(bool entering);

    Edition m_ed;
    bool m_isNew = false;
    qint64 m_shownId = 0; // the enquiry the fields show, as loaded from the grid
    QGroupBox* m_entry = nullptr;
    EnquiryListPanel* m_existing = nullptr;
    QLineEdit *m_formNo = nullptr, *m_fee = nullptr, *m_name = nullptr, *m_address = nullptr,
              *m_phone = nullptr, *m_phone2 = nullptr, *m_qualification = nullptr, *m_father = nullptr,
              *m_organization = nullptr, *m_income = nullptr, *m_occupation = nullptr, *m_knowBy = nullptr,
              *m_eStatus = nullptr, *m_remark = nullptr, *m_search = nullptr, *m_categoryText = nullptr;
    QComboBox *m_purpose = nullptr, *m_sex = nullptr, *m_session = nullptr, *m_course = nullptr,
              *m_status = nullptr, *m_employment = nullptr, *m_categoryList = nullptr;
    ui::DateEdit *m_date = nullptr, *m_birth = nullptr;
    QLabel* m_courseLabel = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr;
};

} // namespace telvo::frontoffice
