/*
 * Fills in the table names, key columns and code rules that set the library and specimen series
 * apart, then uses them to form a copy's code and the SQL condition for its series.
 */
#include "library/BillSeries.h"

namespace telvo::library {

BillSeries BillSeries::library(const QString& institutionKind) {
    BillSeries s;
    s.billTable = QStringLiteral("BOOK_BILL_MASTER");
    s.billKey = QStringLiteral("BOOK_BILL_ID");
    s.lineTable = QStringLiteral("BOOK_MASTER");
    s.lineKey = QStringLiteral("BOOK_ID");
    s.copyTable = QStringLiteral("ACCESSION_MASTER");
    s.copyKey = QStringLiteral("ACCESSION_NO");
    s.codeForm = CodeForm::NumberSuffix;
    // The comparison is exact, so another kind, an empty one or "College" gets series 1 and "-S".
    const bool college = institutionKind == QLatin1String("COLLEGE");
    s.withdrawNo = college ? QStringLiteral("2") : QStringLiteral("1");
    s.codeSuffix = college ? QStringLiteral("-C") : QStringLiteral("-S");
    s.staffIssueType = QStringLiteral("Library Books");
    return s;
}

BillSeries BillSeries::specimenBooks() {
    BillSeries s;
    s.billTable = QStringLiteral("SPECIMAN_BOOK_BILL_MASTER");
    s.billKey = QStringLiteral("S_BOOK_BILL_ID");
    s.lineTable = QStringLiteral("SPECIMAN_BOOK_MASTER");
    s.lineKey = QStringLiteral("S_BOOK_ID");
    s.copyTable = QStringLiteral("ACCESSION_MASTER_S");
    s.copyKey = QStringLiteral("S_ACCESSION_NO");
    s.codeForm = CodeForm::PrefixNumber;
    s.firmOnBill = true;
    s.specimen = true;
    s.staffIssueType = QStringLiteral("Specimen Books");
    return s;
}

QString BillSeries::code(qint64 seriesNumber) const {
    // codeSuffix plays no part in this form; specimenBooks leaves it empty.
    if (codeForm == CodeForm::PrefixNumber)
        return QStringLiteral("S-%1").arg(seriesNumber);
    return QString::number(seriesNumber) + codeSuffix;
}

QString BillSeries::seriesCondition(const QString& alias) const {
    // Callers must expect an empty text here and leave out their AND.
    if (withdrawNo.isEmpty())
        return {};
    // Alias "A" and series 1 give "A.WITHDRAW_NO = '1'"; without an alias the dot goes too.
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // The series digit is fixed by the installation, never typed.
    return QStringLiteral("%1WITHDRAW_NO = '%2'").arg(prefix, withdrawNo);
}

} // namespace telvo::library
