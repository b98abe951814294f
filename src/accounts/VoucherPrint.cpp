/*
 * Puts together the print of a manual voucher and shows it. voucherReport joins a layout, the
 * query bound to one voucher and the logos; showVoucherReport then displays the result or hands it
 * to a hook.
 */
#include "accounts/VoucherPrint.h"

#include "platform/core/Settings.h"
#include "platform/db/BoundValue.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace telvo::accounts {

// Gives one row for each posting row without a debit, so it fits kinds whose lines credit. Lines
// of 200 and 300 with a counter debiting 500 marked "BANK" give two rows, both with "BANK" as
// PAID_BY. The joins are inner: a row whose ledger, group or firm record is missing drops out of
// the print.
QString voucherPrintSql(const VoucherKind& kind) {
    QString firm =
        QStringLiteral("u.FIRM_NAME, u.FIRM_ADDRESS1, u.FIRM_ADDRESS2, u.FIRM_PHONE1, u.FIRM_PHONE2, ");
    if (kind.hasSanction)
        firm = QStringLiteral("u.UNIVERSITY_NAME, u.UNIVERSITY_ADDRESS, ") + firm;
    return QStringLiteral("SELECT g.GROUP_NAME, l.LEDGER_NAME, l.FEES_AMT1, l.FEES_AMT2, l.SHOW_PRESC, "
                          "l.REG_FEE1, l.REG_FEE2, l.REG_FEE3, l.AC_NO, l.ADDRESS, l.IT_NO, l.ST_NO, ") +
           firm +
           // The side the voucher is paid from: BANK_CASH of its counter row (the
           // row of the bank or cash ledger, on the debit side), the printed
           // row's own when the voucher has no other row. A line's BANK_CASH
           // follows the line's ledger, not the paying one.
           QStringLiteral("COALESCE((SELECT MAX(c.BANK_CASH) FROM TRANSECTION_MASTER c WHERE "
                          "c.ALL_TRANSECTION = t.ALL_TRANSECTION AND c.NARRATION2 = t.NARRATION2 AND "
                          "c.DEBIT <> 0), t.BANK_CASH) AS PAID_BY, ") +
           QStringLiteral("t.* FROM TRANSECTION_MASTER t JOIN LEDGER_MASTER l ON l.LEDGER_ID = t.LEDGER_ID "
                          "JOIN GROUP_MASTER g ON g.GROUP_ID = l.GROUP_ID JOIN UNIVERSITY_MASTER u ON "
                          "u.UNIVERSITY_ID = t.UNIVERSITY_ID WHERE t.NARRATION2 = :kind AND t.DEBIT = 0 AND "
                          "t.ALL_TRANSECTION = :holder ORDER BY t.TRANS_ID");
}

// The second logo follows the same flag as the university name and address in the query.
QList<report::PictureQuery> voucherLogos(const VoucherKind& kind) {
    QList<report::PictureQuery> out{report::firmLogo(QStringLiteral("PHOTO1"), report::PictureLength::Whole)};
    if (kind.hasSanction)
        out << report::firmLogo(QStringLiteral("PHOTO2"), report::PictureLength::Whole,
                                QStringLiteral("PHOTO2"));
    return out;
}

// "ABC" and "rptCashPayment" give Report/ABC/rptCashPayment.xml under the data directory. Initials
// such as "A/B", empty initials or a file that does not exist give an empty string, which
// voucherReport takes as the sign to load the kind's own layout.
QString firmLayoutPath(const QString& initials, const QString& layoutName) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    if (!plain.match(initials).hasMatch() || !plain.match(layoutName).hasMatch())
        return {};
    const QString path =
        QDir(dataDir()).filePath(QStringLiteral("Report/%1/%2.xml").arg(initials, layoutName));
    return QFileInfo::exists(path) ? path : QString();
}

// Without a firm layout the kind must have a printLayout, which receipt, journal and contra leave
// empty.
report::Report voucherReport(const VoucherKind& kind, qint64 holder, const QString& firmLayout) {
    report::Report r(firmLayout.isEmpty() ? report::ReportLayout::load(kind.printLayout)
                                          : report::ReportLayout::fromFile(firmLayout));
    r.setQuery(voucherPrintSql(kind), {{QStringLiteral(":kind"), kind.postingKind},
                                       {QStringLiteral(":holder"), db::bigint(holder)}});
    r.setPictures(voucherLogos(kind));
    return r;
}

namespace {
// Returned by reference so that the setter can replace it; it starts empty.
VoucherShowHook& showHook() {
    static VoucherShowHook h;
    return h;
}
} // namespace

void setVoucherShowHook(VoucherShowHook hook) {
    showHook() = std::move(hook);
}

// A hook replaces the normal display instead of running before it; setting an empty hook brings
// the display back.
void showVoucherReport(report::Report& r, QWidget* parent) {
    if (showHook())
        showHook()(r, parent);
    else
        report::showReport(r, parent);
}

} // namespace telvo::accounts
