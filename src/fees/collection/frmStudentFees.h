#pragma once
#include "fees/collection/FeeDocumentFrame.h"

#include <functional>

namespace telvo::report {
class Report;
}

namespace telvo::fees {

// The fee collection screen: finds a current student, proposes the month's
// dues per fee head, takes cash, a draft or a cheque with the notes counted,
// saves the receipt with its postings, prints it, and loads, changes or
// cancels a saved receipt. The frame it shares with the refund and exemption
// screens does the toolbar, the pick and the finder; the plain classes of this
// folder do the work.
class frmStudentFees : public FeeDocumentFrame {
    Q_OBJECT
public:
    explicit frmStudentFees(QWidget* parent = nullptr);

    // How a saved receipt is shown: by default in the report window, modally.
    // Tests replace it (a PDF, a failure).
    using PrintHook = std::function<void(report::Report&, QWidget*)>;
    static void setPrintHook(PrintHook hook);

    void fillInstallments(); // Enter in "For Month": the dues
    void recalcTotals() override;

    bool newReceiptMode() const { return newDocumentMode(); }
    qint64 lastSavedFeesId() const { return m_lastSaved; }

    // The receipt as the screen holds it; false (after a message) when a cell does not hold an amount.
    bool gatherReceipt(ReceiptInput& out);

protected:
    qint64 proposeNumber() override;
    std::optional<PickShown> readPick(qint64 semId) override;
    std::vector<ReceiptBrowser::Listed> listDocuments(qint64 semId) override;
    std::optional<ReceiptBrowser::Loaded> readDocument(qint64 id) override;
    void saveDocument() override;
    QWidget* refusalField(CollectionRefusal::Focus focus) const override;
    void removeDocument(qint64 id, const QString& reason) override;
    void clearExtra() override;
    void beginExtra() override;
    void showExtra(const ReceiptBrowser::Loaded& r) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printOut(qint64 feesId);

    QTableWidget* m_vsCurrency;
    QLineEdit* m_txtTotalCurrency;
    qint64 m_lastSaved = 0;
};

} // namespace telvo::fees
