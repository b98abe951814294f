#pragma once
#include "hr/payroll/SalaryCalculator.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <stdexcept>

namespace telvo::hr {

// A salary save or fill refused for a reason the user can mend.
class PayrollRefused : public std::runtime_error {
public:
    explicit PayrollRefused(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Which sheet: the firm, the recruitment type and the month (the date shown
// in the month picker, its day included).
struct SheetKey {
    int firmId = 0;
    qint64 recrId = 0;
    QDate date;
    // The days the month's pay is spread over, taken at Ok: the save works
    // every row out again with them (0: each row's own DAYS).
    int monthDays = 0;
    // "December-2026": the month key of MONTHLY_DETAIL and the postings.
    QString monthYear() const;
};

// A sheet as filled: its rows in name order, the employees it was loaded
// with (a save replaces exactly their rows and postings, also of those
// deleted from the grid since) and the employees left out because they are
// paid that month under another recruitment type.
struct SalarySheet {
    bool stored = false;
    QList<SalaryRow> rows;
    QList<qint64> loaded;
    QStringList paidElsewhere;
};

// What a save wrote.
struct SavedSheet {
    qint64 voucherNo = 0;    // the first MONTHLY_ID
    qint64 firstTransId = 0; // the first posting row
    int rows = 0;
};

// The salary sheets of MONTHLY_DETAIL and their postings.
class PayrollStore {
public:
    explicit PayrollStore(db::Db& db);

    // True when the firm has a stored sheet of the month for the type (the
    // employees' present type and firm decide).
    bool sheetStored(const SheetKey& key);
    // The type's HRA percent, to two places.
    Hundredths hraPercent(qint64 recrId);

    // A new sheet (or, with `missingOnly`, the rows of an addition: the
    // active employees without a row of the month) worked out from the
    // employees' pay, the muster and the outstanding advances in one
    // set-based read.
    SalarySheet fillNew(const SheetKey& key, int monthDays, bool missingOnly = false);
    // The stored sheet of the month, type and firm (active employees of the
    // type now), in name order, as stored; column 3 the present basic pay.
    SalarySheet reload(const SheetKey& key);

    // Replaces the stored rows and postings of the sheet's loaded employees
    // with the rows given, in one transaction under the sheet's lock; the
    // rows are worked out again first. Throws PayrollRefused or db::DbError.
    SavedSheet save(const SheetKey& key, const SalarySheet& sheet);
    // Adds the rows of an addition (each employee checked again to have no
    // row of the month) with their postings. Throws PayrollRefused or db::DbError.
    SavedSheet saveAddition(const SheetKey& key, const SalarySheet& sheet);

private:
    SavedSheet write(const SheetKey& key, const SalarySheet& sheet, bool addition);
    db::Db& m_db;
};

} // namespace telvo::hr
