#pragma once
#include "frontoffice/EnquiryScreen.h"

class QCheckBox;

namespace telvo::ui {
class DateEdit;
}

namespace telvo::frontoffice {

// "Form/Prospectus Fee Receipt...": the form-fee receipt of an enquiry chosen
// in the list, school edition (frmStudentEnquiryFeeSch) and college edition
// (frmStudentEnquiryFee) as one screen. The enquiry shows read-only; only the
// receipt's date, amount and remark are typed, after Edit.
class frmStudentEnquiryFee : public EnquiryScreen {
    Q_OBJECT
public:
    explicit frmStudentEnquiryFee(const Edition& edition, QWidget* parent = nullptr);

    void onLoad() override;
    void fillFromCombo(int row) override;
    void clickAdd() override; // Save with the rights while editing; nothing while browsing
    void clickEdit() override;
    bool onSave();
    bool onDelete() override;
    qint64 chosenReceiptNo() const { return m_chosenReceiptNo; }

private:
    void buildUi();
    // "Search": receipts when "Fees Paid" is ticked, else enquiries without one.
    SearchMode searchMode() const override;
    QString moduleDetail() const override;

    qint64 m_chosenReceiptNo = 0;
    QLineEdit *m_paid = nullptr, *m_category = nullptr, *m_receipt = nullptr, *m_amount = nullptr;
    ui::DateEdit *m_enquiryDate = nullptr, *m_receiptDate = nullptr;
    QCheckBox* m_paidOnly = nullptr;
};

} // namespace telvo::frontoffice
