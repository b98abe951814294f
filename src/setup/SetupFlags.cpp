#include "setup/SetupFlags.h"

#include "platform/db/SqlQuery.h"

namespace telvo::setup {

const FlagColumn kFlagColumns[12] = {
    {"ENQUIRY_FORM", &NumberingFlags::enquiryFormPerFirm},
    {"ENQUIRY_RECEIPT", &NumberingFlags::enquiryReceiptPerFirm},
    {"REGISTRATION_FORM", &NumberingFlags::registrationFormPerFirm},
    {"ROLL_NUMBER", &NumberingFlags::rollNumberPerFirm},
    {"TC_NUMBER", &NumberingFlags::tcNumberPerFirm},
    {"FEE_RECEIPT_NUMBER", &NumberingFlags::feeReceiptNumberPerFirm},
    {"LIBRARY_MEMBERSHIP", &NumberingFlags::libraryMembershipPerFirm},
    {"BOOK_BANK_VOUCHERS", &NumberingFlags::bookBankVouchersPerFirm},
    {"EMPLOYEE_CODE", &NumberingFlags::employeeCodePerFirm},
    {"SUPPLIER_CODE", &NumberingFlags::supplierCodePerFirm},
    {"ACCOUNT_VOUCHERS", &NumberingFlags::accountVouchersPerFirm},
    {"INVENTORY_VOUCHERS", &NumberingFlags::inventoryVouchersPerFirm},
};

NumberingFlags readNumberingFlags(db::Db& db, bool* found) {
    NumberingFlags flags;
    if (found)
        *found = false;
    QStringList cols;
    for (const FlagColumn& c : kFlagColumns)
        cols << QString::fromLatin1(c.column);
    try {
        db::SqlQuery q(
            db,
            QStringLiteral("SELECT %1 FROM SETUP ORDER BY SETUP_ID").arg(cols.join(QStringLiteral(", "))));
        q.exec();
        if (!q.next())
            return flags;
        if (found)
            *found = true;
        for (const FlagColumn& c : kFlagColumns)
            flags.*(c.flag) = q.text(QString::fromLatin1(c.column)) == QLatin1String("Y");
    } catch (const db::DbError&) {
        // No SETUP table: the same as no row.
    }
    return flags;
}

bool loadNumberingFlags(db::Db& db) {
    bool found = false;
    session().numberingFlags = readNumberingFlags(db, &found);
    return found;
}

} // namespace telvo::setup
