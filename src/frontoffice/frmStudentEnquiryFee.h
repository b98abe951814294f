#pragma once
#include "frontoffice/Edition.h"

#include <QWidget>

class QCheckBox;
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

// "Form/Prospectus Fee Receipt...": the form-fee receipt of an enquiry chosen
// in the list, school edition (frmStudentEnquiryFeeSch) and college edition
// (frmStudentEnquiryFee) as one screen. The enquiry shows read-only; only the
// receipt's date, amount and remark are typed, after Edit.
class frmStudentEnquiryFee : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentEnquiryFee(const Edition& edition, QWidget* parent = nullptr);

    void onLoad();
    void fillGridOnLoad();
    void search(); // "Search": receipts when "Fees Paid" is ticked, else enquiries without one
    void fillFromCombo(int row);
    void clickAdd(); // Save with the rights while editing; nothing while browsing
    void clickEdit();
    void clickDelete();
    void clickClose();
    bool onSave();
    bool onDelete();
    qint64 chosenReceiptNo() const { return m_chosenReceiptNo; }

private:
    void buildUi();
    qint64 currentKey() const;
    void setEditing(bool editing);

    Edition m_ed;
    qint64 m_chosenReceiptNo = 0;
    qint64 m_shownId = 0;
    QGroupBox* m_entry = nullptr;
    EnquiryListPanel* m_existing = nullptr;
    QLineEdit *m_formNo = nullptr, *m_paid = nullptr, *m_name = nullptr, *m_address = nullptr,
              *m_phone = nullptr, *m_phone2 = nullptr, *m_qualification = nullptr, *m_father = nullptr,
              *m_knowBy = nullptr, *m_category = nullptr, *m_receipt = nullptr, *m_amount = nullptr,
              *m_remark = nullptr, *m_search = nullptr;
    QComboBox *m_purpose = nullptr, *m_employment = nullptr, *m_course = nullptr;
    ui::DateEdit *m_enquiryDate = nullptr, *m_receiptDate = nullptr;
    QLabel* m_courseLabel = nullptr;
    QCheckBox* m_paidOnly = nullptr;
    QTableWidget* m_grid = nullptr;
    QPushButton *m_add = nullptr, *m_edit = nullptr, *m_delete = nullptr, *m_close = nullptr;
};

} // namespace telvo::frontoffice
