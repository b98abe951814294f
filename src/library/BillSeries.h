#pragma once
#include <QString>

namespace telvo::library {

// The difference between the library book bills and the specimen book bills,
// as data: the tables and key columns each uses, how a copy's accession code is
// formed from its series number, and which series the numbers run in.
struct BillSeries {
    enum class CodeForm {
        NumberSuffix, // "26-S" (school series) or "1-C" (college series)
        PrefixNumber  // "S-1": the one series of specimen copies
    };

    QString billTable; // BOOK_BILL_MASTER
    QString billKey;   // BOOK_BILL_ID
    QString lineTable; // BOOK_MASTER
    QString lineKey;   // BOOK_ID: the line's number within its bill
    QString copyTable; // ACCESSION_MASTER
    QString copyKey;   // ACCESSION_NO: the accession number, over every copy of the table
    CodeForm codeForm = CodeForm::NumberSuffix;
    QString withdrawNo;      // the accession series ("1" school, "2" college); "" when the table has none
    QString codeSuffix;      // "-S" / "-C" for NumberSuffix
    bool firmOnBill = false; // the bill and its title lines carry the firm (specimen books)
    bool specimen = false;
    // How a staff loan names a copy of this series (EMPLOYEE_BOOK_ISSUE.ISSUE_TYPE).
    QString staffIssueType;

    // The library series of the installation's kind ("SCHOOL" or "COLLEGE").
    static BillSeries library(const QString& institutionKind);
    static BillSeries specimenBooks();

    // The accession code of a series number: "26-S", "1-C", "S-7".
    QString code(qint64 seriesNumber) const;
    // The condition keeping to the series ("WITHDRAW_NO = '1'"), or "" for the
    // specimen table, whose copies are all of one series.
    QString seriesCondition(const QString& alias = {}) const;
};

} // namespace telvo::library
