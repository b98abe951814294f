#pragma once
#include "frontoffice/EnquiryScreen.h"

namespace telvo::ui {
class DateEdit;
}

namespace telvo::frontoffice {

// "Enquiry Form...": the admission enquiries of the school edition
// (frmStudentEnquirySchool) and of the college edition (frmStudentEnquiry),
// one screen with the edition's differences as data. Left the entry fields
// and the toolbar, right the search and the enquiries of the last ten days.
class frmStudentEnquiry : public EnquiryScreen {
    Q_OBJECT
public:
    explicit frmStudentEnquiry(const Edition& edition, QWidget* parent = nullptr);

    bool isNewEnquiry() const { return m_isNew; }

    // The screen's procedures, also driven by tests.
    void onLoad() override;
    void onAdd();
    void clickAdd() override; // Add, or Save with the rights while entering
    void clickEdit() override;
    void fillFromCombo(int row) override;
    void gridKey(int row, int key) override; // a key released on the grid
    bool onSave();                           // true when saved
    bool onDelete() override;

private:
    void buildUi();
    void fillLists();
    QString moduleDetail() const override;

    bool m_isNew = false;
    QLineEdit *m_fee = nullptr, *m_organization = nullptr, *m_income = nullptr, *m_occupation = nullptr,
              *m_eStatus = nullptr, *m_categoryText = nullptr;
    QComboBox *m_sex = nullptr, *m_session = nullptr, *m_status = nullptr, *m_categoryList = nullptr;
    ui::DateEdit *m_date = nullptr, *m_birth = nullptr;
};

} // namespace telvo::frontoffice
