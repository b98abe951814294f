/*
 * Turns the name of a database table into the phrase a message uses for one of its rows, by way of
 * one fixed list held in the program. The list stores each phrase with its article, and the other
 * forms are cut from that stored phrase, so a wording is changed in one place. Table and column
 * names are upper-cased before they are looked at, so their case does not matter. An unknown table
 * is no error: it gets a general phrase. Columns are judged by how their names are spelled,
 * without a list.
 */
#include "platform/db/TableWords.h"

#include <QHash>

namespace telvo::db {

namespace {

// Every table a declared reference names (as the referring or the referred
// table), and the other tables a save can find a number or name taken in.
const QHash<QString, QString>& words() {
    // Keys must be in capitals, since the lookups upper-case what they are given and QHash
    // compares exactly: a key typed Area_Master would not be found. Each phrase must be an
    // article, one space and the noun, because noun() cuts at the first space. The article follows
    // the sound, so it is written out by hand: "a user" but "an exam". Two tables may share a
    // phrase, as SETUP and UNIVERSITY_MASTER do, so a phrase cannot be turned back into its table.
    static const QHash<QString, QString> w = {
        {"ACCESSION_MASTER", "a library book copy"},
        {"ACCESSION_MASTER_S", "a specimen book copy"},
        {"ALL_TRANS", "an account holder"},
        {"AREA_MASTER", "an area"},
        {"AUTHOR_MASTER", "an author"},
        {"BANK_MASTER", "a bank"},
        {"BATCH_MASTER", "a batch"},
        {"BOOK_BANK_ISSUE", "a book bank issue"},
        {"BOOK_BANK_ISSUE_DTL", "a line of a book bank issue"},
        {"BOOK_BILL_MASTER", "a library book bill"},
        {"BOOK_MASTER", "a book title of a bill"},
        {"BREAKAGE_DETAIL", "a line of a stock write-off"},
        {"BREAKAGE_MASTER", "a stock write-off"},
        {"CAST_MASTER", "a caste"},
        {"CENTER_MASTER", "a centre"},
        {"CHECKLIST", "an admission document"},
        {"CITY_MASTER", "a city"},
        {"COURSE_CATEGORY_MASTER", "a class category"},
        {"COURSE_FEE_MONTHLY", "a monthly fee structure"},
        {"COURSE_FEE_STRUCT", "a fee structure"},
        {"COURSE_MASTER", "a class"},
        {"DAILY_DIARY", "a diary entry"},
        {"DENOMINATIONS", "a currency denomination"},
        {"DESIGNATION_MASTER", "a designation"},
        {"DRIVER_MASTER", "a driver"},
        {"EMPLOYEE_BOOK_ISSUE", "a book issue to staff"},
        {"EMPLOYEE_GROUP_MASTER", "an employee group"},
        {"EMPLOYEE_LIB_REG", "a staff library membership"},
        {"EMPLOYEE_MASTER", "an employee"},
        {"EXAM_MASTER", "an exam"},
        {"FEES_CURRENCY", "a cash count of a fee receipt"},
        {"FEES_LEDGER", "a student's fee ledger entry"},
        {"FIN_YEARS", "a financial year"},
        {"GATE_PASS", "an issue slip to staff"},
        {"GATE_PASS_DETAIL", "a line of an issue slip to staff"},
        {"GATE_PASS_DETAIL_S", "a line of an issue slip to students"},
        {"GATE_PASS_O", "an issue slip to others"},
        {"GATE_PASS_O_DETAIL", "a line of an issue slip to others"},
        {"GATE_PASS_S", "an issue slip to students"},
        {"GROUP_MASTER", "an account group"},
        {"HOSTEL_MASTER", "a hostel"},
        {"HOSTEL_TYPE_MASTER", "a hostel type"},
        {"HOUSE_MASTER", "a house"},
        {"HR_MUSTER", "a muster entry"},
        {"HR_MUSTER_OT", "an overtime muster entry"},
        {"ITEM_MASTER", "an item"},
        {"ITEM_OPENING", "an item's opening stock"},
        {"ITEM_UNIT", "an item unit"},
        {"LANGUAGE_MASTER", "a language"},
        {"LATE_FEE_SCHEDULE", "a late fee schedule"},
        {"LEDGER_MASTER", "a ledger"},
        {"MARKSHEET", "a marksheet"},
        {"MEDIA_MANAGER", "a media contact"},
        {"MEDIA_TYPE_MASTER", "a media type"},
        {"MENU_MASTER", "a menu"},
        {"MONTHLY_DETAIL", "a salary slip"},
        {"MUSTER_SETTING", "a muster code"},
        {"NATIONALITY_MASTER", "a nationality"},
        {"NO_DUES", "a no-dues record"},
        {"ORDER_DETAIL", "a line of a purchase order"},
        {"ORDER_MASTER", "a purchase order"},
        {"PAPER_MASTER", "a paper"},
        {"PAYMENTS", "a salary payment"},
        {"PHONE_BOOK", "a phone book entry"},
        {"PUBLICATION_MASTER", "a publisher"},
        {"RECRUITMENT_MASTER", "a recruitment type"},
        {"RELIGION_MASTER", "a religion"},
        {"REQUISITION_MASTER", "a requisition head"},
        {"RETURN", "a return from staff"},
        {"RETURN_DETAIL", "a line of a return from staff"},
        {"ROLE_MANAGER", "a user's permission"},
        {"SANCTION_MASTER", "a sanctioning officer"},
        {"SEMESTER_MASTER", "a section"},
        {"SESSION_MASTER", "a session"},
        {"SETUP", "a firm"},
        {"SPECIMAN_BOOK_BILL_MASTER", "a specimen book bill"},
        {"SPECIMAN_BOOK_MASTER", "a specimen book title"},
        {"STAFF_REQUISITION", "a staff requisition"},
        {"STATE_MASTER", "a state"},
        {"STN_DETAIL", "a line of a purchase entry"},
        {"STN_MASTER", "a purchase entry"},
        {"STOCKGROUPMASTER", "a stock group"},
        {"STORE_MASTER", "a store"},
        {"STUDENT_ATTENDENCE", "a student's attendance"},
        {"STUDENT_BOOK_ISSUE", "a book issue to a student"},
        {"STUDENT_BUS", "a student's bus record"},
        {"STUDENT_DOCS", "a student's document"},
        {"STUDENT_ENQUIRY", "an enquiry"},
        {"STUDENT_ENQUIRY_FEE", "an enquiry receipt"},
        {"STUDENT_ENQUIRY_FOLLOW", "an enquiry follow-up"},
        {"STUDENT_EXPENCES", "a student's expense"},
        {"STUDENT_FEES", "a fee receipt"},
        {"STUDENT_FEES_DTL", "a line of a fee receipt"},
        {"STUDENT_FEES_EXEMPT", "a fee exemption"},
        {"STUDENT_FEES_EXEMPT_DTL", "a line of a fee exemption"},
        {"STUDENT_FEES_REFUND", "a fee refund"},
        {"STUDENT_FEES_REFUND_DTL", "a line of a fee refund"},
        {"STUDENT_FEE_CHART", "a student's instalment plan"},
        {"STUDENT_IMG", "a student's photograph"},
        {"STUDENT_LIB_REG", "a student's library membership"},
        {"STUDENT_MARKS", "a student's marks"},
        {"STUDENT_MASTER", "a student"},
        {"STUDENT_PAPERS", "a student's paper"},
        {"STUDENT_REQUISITION", "a student requisition"},
        {"STUDENT_SEM_DETAILS", "a student's enrolment"},
        {"STUDENT_TC", "a transfer certificate"},
        {"STUDENT_TYPE", "a student type"},
        {"SUBJECT_MASTER", "a subject"},
        {"SUB_MENU_MASTER", "a menu item"},
        {"SUPPLIER_GROUP", "a supplier group"},
        {"TAG_MASTER", "a tag"},
        {"TRANSECTION_MASTER", "a voucher line"},
        {"UNIVERSITY_MASTER", "a firm"},
        {"USER_EXCEPTIONS", "a user's exception"},
        {"USER_MASTER", "a user"},
        {"USER_TYPE_MASTER", "a user type"},
        {"VEHICLE_MASTER", "a vehicle"},
        {"VEHICLE_SCHEDULE", "a vehicle schedule"},
        {"VEHICLE_STUDENT", "a student's vehicle"},
        {"VEHICLE_TYPE_MASTER", "a vehicle type"},
        {"VENDOR_MASTER", "a supplier"},
        {"VOUCHER_TYPE_MASTER", "a voucher type"},
        {"VRETURN", "a return to a supplier"},
        {"VRETURN_DETAIL", "a line of a return to a supplier"},
    };
    // Built on the first call and const from then on, so callers can keep to the reference and
    // read it without a lock.
    return w;
}

} // namespace

// Tells a listed table from one that of() would answer with its general phrase.
bool TableWords::has(const QString& table) {
    return words().contains(table.toUpper());
}

// The default has the shape of the listed phrases, one word, a space and a noun, so the other
// forms work on it too: an unknown table gives "another record", then "record" from noun() and
// "the record" from the().
QString TableWords::of(const QString& table) {
    return words().value(table.toUpper(), QStringLiteral("another record"));
}

QString TableWords::noun(const QString& table) {
    const QString w = of(table);
    // "an employee" has its first space at 2, so the text from 3 on is "employee". Later spaces
    // stay: "a line of a fee receipt" gives "line of a fee receipt". A phrase without a space
    // would come back whole, as indexOf gives -1 and the cut then starts at 0.
    return w.mid(w.indexOf(QLatin1Char(' ')) + 1);
}

// Just the leading article changes, one inside the phrase stays: STN_DETAIL gives "the line of a
// purchase entry".
QString TableWords::the(const QString& table) {
    return QStringLiteral("the ") + noun(table);
}

// Works from the spelling alone, so it also answers for columns of tables the list does not hold.
// The order of the tests decides when a name fits more than one.
QString TableWords::column(const QString& column) {
    const QString c = column.toUpper();
    // Tested before CODE, so the ending wins: CODE_NAME is a "name", while NAME_CODE falls through
    // to the next test and is a "code".
    if (c.endsWith(QLatin1String("NAME")) || c.endsWith(QLatin1String("TYPE")))
        return QStringLiteral("name");
    // CODE counts anywhere in the name, not just at its end: CODE_NO is a "code".
    if (c.contains(QLatin1String("CODE")))
        return QStringLiteral("code");
    // Whatever fits neither test ends here, an empty name included.
    return QStringLiteral("number");
}

QString capitalised(const QString& text) {
    // The rest of the text stays as written, so capitals further on are kept; an empty text comes
    // back empty.
    return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1);
}

} // namespace telvo::db
