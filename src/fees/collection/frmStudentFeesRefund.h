#pragma once
#include "fees/collection/FeeDocumentFrame.h"
#include "fees/collection/FeeVoucher.h"

#include <functional>

namespace telvo::report {
class Report;
}

namespace telvo::fees {

// The fee refund screen: money paid back to a student per fee head, with
// postings and a printed slip; cancelled with a reason. Its twin, the fee
// exemption screen, is the same class with the exemption's policy.
class frmStudentFeesRefund : public FeeDocumentFrame {
    Q_OBJECT
public:
    explicit frmStudentFeesRefund(QWidget* parent = nullptr);

    // How the slip is printed: by default straight to the printer. Tests
    // replace it (a PDF, a failure); a failure throws with its reason.
    using PrintHook = std::function<void(report::Report&)>;
    static void setPrintHook(PrintHook hook);

    qint64 lastSavedId() const { return m_lastSaved; }
    // The voucher as the screen holds it; false (after a message) when a cell holds no amount.
    bool gatherVoucher(FeeVoucherInput& out);
    // Prints the slip of a refund; false after telling why it could not.
    bool printSlip(qint64 id, const QString& savedText = {});

protected:
    frmStudentFeesRefund(const FeeVoucherPolicy& policy, FeeDocumentTexts texts, QWidget* parent);
    qint64 proposeNumber() override;
    std::optional<PickShown> readPick(qint64 semId) override;
    std::vector<ReceiptBrowser::Listed> listDocuments(qint64 semId) override;
    std::optional<ReceiptBrowser::Loaded> readDocument(qint64 id) override;
    void saveDocument() override;
    void removeDocument(qint64 id, const QString& reason) override;
    void printDocument(qint64 id) override { printSlip(id); }

private:
    const FeeVoucherPolicy& m_policy;
    qint64 m_lastSaved = 0;
};

// The fee exemption screen: a fee waived per head and month, without postings;
// deleted for good.
class frmStudentFeesExempt : public frmStudentFeesRefund {
    Q_OBJECT
public:
    explicit frmStudentFeesExempt(QWidget* parent = nullptr);
};

} // namespace telvo::fees
