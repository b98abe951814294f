#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <QVariantMap>

namespace telvo::setup {

// Document numbers whose series the general details' numbering flags scope:
// with the flag set ("Y") a series starts from 1 in each firm, otherwise one
// series runs over all firms. Each number is the largest in its scope plus 1
// (1 when the scope holds none).
//
// The next*() functions must run inside the saving transaction
// (telvo::db::Transaction): they take the write lock through
// telvo::db::NumberAllocator, so two workstations never get the same number.
// The propose*() functions read the same rule without a lock, for a number
// shown in a field before the save (the save may still take it again).
//
// The flags are read from session().numberingFlags, which start-up and the
// general details screen fill.

enum class Series {
    EnquiryForm,      // STUDENT_ENQUIRY.FORM_NO, per financial year (REMARK2); flag ENQUIRY_FORM
    EnquiryReceipt,   // STUDENT_ENQUIRY_FEE.FEE_VNO, firm through its enquiry; flag ENQUIRY_RECEIPT
    RegistrationForm, // STUDENT_MASTER.FORM_NO, firm through the student's class; flag REGISTRATION_FORM
    RollNumber        // STUDENT_MASTER.REG_NO_NUM, firm through the student's class; flag ROLL_NUMBER
};

// True when the session's flag of the series says "per firm".
bool seriesPerFirm(Series s);

// The next number of a series for the given firm (inside the saving transaction).
// `finYear` is the financial year's name (FinancialYearText) for the enquiry
// form series and ignored by the others.
qint64 nextNumber(db::Db& db, Series s, int firmId, const QString& finYear = {});
// The same rule read without a lock, for a proposal shown before saving.
qint64 proposeNumber(db::Db& db, Series s, int firmId, const QString& finYear = {});

// Named forms of the four series.
inline qint64 nextEnquiryFormNumber(db::Db& db, int firmId, const QString& finYear) {
    return nextNumber(db, Series::EnquiryForm, firmId, finYear);
}
inline qint64 nextEnquiryReceiptNumber(db::Db& db, int firmId) {
    return nextNumber(db, Series::EnquiryReceipt, firmId);
}
inline qint64 nextRegistrationFormNumber(db::Db& db, int firmId) {
    return nextNumber(db, Series::RegistrationForm, firmId);
}
inline qint64 nextRollNumber(db::Db& db, int firmId) {
    return nextNumber(db, Series::RollNumber, firmId);
}

// The generic form, for a series kept in `table`.`column` whose rows carry
// their firm in `firmColumn`: per firm when `perFirm`, else over all rows.
// `extraWhere` (fixed in code, with its values in `extraBinds`) narrows the
// scope further, e.g. "FIN_YEAR = :year". Inside the saving transaction.
qint64 nextNumberIn(db::Db& db, const QString& table, const QString& column, const QString& firmColumn,
                    bool perFirm, int firmId, const QString& extraWhere = {},
                    const QVariantMap& extraBinds = {});
qint64 proposeNumberIn(db::Db& db, const QString& table, const QString& column, const QString& firmColumn,
                       bool perFirm, int firmId, const QString& extraWhere = {},
                       const QVariantMap& extraBinds = {});

} // namespace telvo::setup
