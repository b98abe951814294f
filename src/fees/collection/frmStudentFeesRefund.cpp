/*
 * Serves both the refund and the exemption screen with one class, told apart by the policy and
 * texts given to its constructor. The overrides create short-lived number, browser and writer
 * objects from that policy, so each screen works on its own kind of voucher. Save runs from
 * gatherVoucher through writeDocument to the writer, then tells of a changed number and, for a
 * refund, offers the slip. The policy is held by reference and must outlive the screen.
 */
#include "fees/collection/frmStudentFeesRefund.h"

#include "fees/collection/FeeRefundPrint.h"
#include "fees/collection/FeeVoucherBrowser.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportLayout.h"
#include "platform/ui/NumberTaken.h"

#include <QLineEdit>

namespace telvo::fees {

namespace {

frmStudentFeesRefund::PrintHook& refundPrintHookRef() {
    static frmStudentFeesRefund::PrintHook hook = [](report::Report& r) {
        // An outcome of NotPrinted is turned into an exception, so printSlip has a single path for
        // failures, whatever hook is set.
        if (report::printDirect(r) == report::PrintOutcome::NotPrinted)
            throw report::ReportError(QStringLiteral("no printer is available"));
    };
    return hook;
}

FeeDocumentTexts refundTexts() {
    FeeDocumentTexts t;
    t.windowName = QStringLiteral("frmStudentFeesRefund");
    t.caption = refundPolicy().caption;
    t.title = refundPolicy().title;
    t.module = refundPolicy().module;
    t.numberLabel = QStringLiteral("Refund No :");
    t.manualLabel = QStringLiteral("Manual Ref No :");
    t.dateLabel = QStringLiteral("Ref Date :");
    t.monthLabel = QStringLiteral("For Month :");
    t.studentFrameName = QStringLiteral("Frame2");
    t.reasonFrameText = QStringLiteral("Why do you want to Delete this Refund !!!");
    t.deleteQuestion = QStringLiteral("Delete this Refund???");
    t.payment = true;
    t.numberFollowsPick = false; // the proposal of Add stays
    t.printButton = true;
    return t;
}

// Sets no manual number label and no reason text, and switches payment off; removeDocument
// likewise ignores the reason for an exemption.
FeeDocumentTexts exemptionTexts() {
    FeeDocumentTexts t;
    t.windowName = QStringLiteral("frmStudentFeesExempt");
    t.caption = exemptionPolicy().caption;
    t.title = exemptionPolicy().title;
    t.module = exemptionPolicy().module;
    t.numberLabel = QStringLiteral("Rec No :");
    t.dateLabel = QStringLiteral("Rec Date :");
    t.monthLabel = QStringLiteral("Month :");
    t.studentFrameName = QStringLiteral("Frame2");
    t.deleteQuestion = QStringLiteral("Delete this VOUCHER???");
    t.payment = false;
    t.numberFollowsPick = true; // the student's firm's next number
    return t;
}

} // namespace

void frmStudentFeesRefund::setPrintHook(PrintHook hook) {
    // An empty hook restores direct printing, including the throw when nothing was printed.
    refundPrintHookRef() = hook ? std::move(hook) : PrintHook([](report::Report& r) {
        if (report::printDirect(r) == report::PrintOutcome::NotPrinted)
            throw report::ReportError(QStringLiteral("no printer is available"));
    });
}

frmStudentFeesRefund::frmStudentFeesRefund(QWidget* parent)
    : frmStudentFeesRefund(refundPolicy(), refundTexts(), parent) {}

frmStudentFeesRefund::frmStudentFeesRefund(const FeeVoucherPolicy& policy, FeeDocumentTexts texts,
                                           QWidget* parent)
    : FeeDocumentFrame(std::move(texts), parent), m_policy(policy) {
    // Runs for both screens once m_policy is bound. For an exemption the object is still a
    // frmStudentFeesRefund at this point, so an override added to frmStudentFeesExempt would not
    // be reached from here; differences belong in the policy.
    start();
}

frmStudentFeesExempt::frmStudentFeesExempt(QWidget* parent)
    : frmStudentFeesRefund(exemptionPolicy(), exemptionTexts(), parent) {}

qint64 frmStudentFeesRefund::proposeNumber() {
    return FeeVoucherNumbers(m_policy).proposeAnyFirm(session().financialYearText);
}

std::optional<FeeDocumentFrame::PickShown> frmStudentFeesRefund::readPick(qint64 semId) {
    const auto p = FeeVoucherBrowser(m_policy).pick(semId, session().financialYearText);
    // No pick is passed on as nullopt, which keeps the dereferences below valid.
    if (!p)
        return std::nullopt;
    return PickShown{p->facts.studentName, p->caption, p->proposedNumber};
}

std::vector<ReceiptBrowser::Listed> frmStudentFeesRefund::listDocuments(qint64 semId) {
    return FeeVoucherBrowser(m_policy).list(semId);
}

std::optional<ReceiptBrowser::Loaded> frmStudentFeesRefund::readDocument(qint64 id) {
    return FeeVoucherBrowser(m_policy).load(id);
}

bool frmStudentFeesRefund::gatherVoucher(FeeVoucherInput& in) {
    in = FeeVoucherInput{};
    if (!gatherCommon(in))
        return false;
    // A new voucher carries the number shown on the screen, which lets the save report when
    // another was given; a changed voucher sends 0.
    in.proposedNumber = newDocumentMode() ? m_proposedNumber : 0;
    return true;
}

void frmStudentFeesRefund::saveDocument() {
    FeeVoucherInput in;
    if (!gatherVoucher(in))
        return;
    // The mode is read inside the callback, so a new voucher and a changed one share the same path
    // through writeDocument.
    const auto saved = writeDocument([&] {
        FeeVoucherWriter w(m_policy);
        return newDocumentMode() ? w.saveNew(in) : w.saveChange(loadedId(), in);
    });
    if (!saved)
        return;
    // Recorded before the messages and the print, so neither can affect which voucher counts as
    // last saved.
    m_lastSaved = saved->feesId;
    // The number shown, taken on another workstation before the save: the
    // voucher has the series' next, and the clerk is told which.
    if (saved->gaveWay > 0) {
        // If 41 was shown but already taken and the voucher got 42, gaveWay is 41 and number is
        // 42, and the message names both.
        const QString number = m_policy.documentName + QStringLiteral(" No");
        messages().show(
            ui::numberTakenMessage(number, QStringLiteral("voucher"), m_policy.documentName.toLower(),
                                   QString::number(saved->gaveWay), QString::number(saved->number)),
            m_policy.title, MessageService::Icon::Information);
    }
    // The policy is tested first, so the print question never appears for an exemption.
    if (m_policy.refund && messages().show(QStringLiteral("Do you want to print Refund..."),
                                           QStringLiteral("Fee Collection"), MessageService::Icon::Question,
                                           MessageService::Buttons::YesNo) == MessageService::Answer::Yes)
        printSlip(saved->feesId, QString::number(saved->number));
}

bool frmStudentFeesRefund::printSlip(qint64 id, const QString& savedText) {
    // Filled by whichever handler runs; each failure then ends in the same message and a false
    // result.
    QString why;
    try {
        report::Report r = feeRefundReport(id);
        refundPrintHookRef()(r);
        // Reached only when neither building the report nor the hook has thrown.
        return true;
    } catch (const report::ReportError& e) {
        why = e.message();
    } catch (const db::DbError& e) {
        why = e.description();
    } catch (const std::exception& e) {
        why = QString::fromUtf8(e.what());
    }
    // The refund is stored either way; the user is told and can reprint it once loaded.
    messages().show(
        savedText.isEmpty()
            ? QStringLiteral("The slip could not be printed: %1").arg(why)
            : QStringLiteral("Refund %1 saved; the slip could not be printed: %2").arg(savedText, why),
        m_policy.title, MessageService::Icon::Critical);
    return false;
}

void frmStudentFeesRefund::removeDocument(qint64 id, const QString& reason) {
    FeeVoucherWriter w(m_policy);
    // A refund is cancelled with its reason, while an exemption is removed and the reason is
    // dropped. Exceptions go on to the caller.
    if (m_policy.refund)
        w.cancel(id, reason);
    else
        w.remove(id);
}

} // namespace telvo::fees
