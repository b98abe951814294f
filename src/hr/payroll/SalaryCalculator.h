#pragma once
#include "platform/core/Money.h"

#include <QString>

namespace telvo::hr {

// One employee's row of a salary sheet (the 27 columns of the pay generation
// grid, the serial number aside). Amounts in Money; the days paid in
// millionths of a day, as the muster keeps them.
struct SalaryRow {
    qint64 sno = 0;
    QString name;
    // Full month.
    Money basic, hra, ca, reward, otPay, otAdvance, total;
    int monthDays = 0;  // DAYS: the days the month's pay is spread over
    qint64 present = 0; // PRESENT: days paid, millionths
    // Earned for the days paid.
    Money basicNew, hraNew, caNew, rewardNew, otPayNew, otAdvanceNew, totalNew;
    // Deductions and the pay.
    Money incomeTax, providentFund, advanceRecovered, penalty, deduction, gross, grossNew;
    QString remark;
};

// The salary arithmetic of a sheet, exact: every amount is whole paise and
// every rounding is RoundHalfUp to whole rupees (halves to the larger), a
// product formed before its division.
namespace salary {

// RoundHalfUp(numerator / denominator) paise to whole rupees, as paise;
// denominator above 0.
Money roundRupees(__int128 numeratorPaise, __int128 denominator);

// The days of a month typed for the sheet, rounded halves to even (28.5 gives
// 28, 29.5 gives 30); nullopt-like -1 below 28.
int monthDaysFromText(const QString& typed);

// A new sheet's row: full-month basic, HRA (percent in hundredths of a per
// cent, as RECRUITMENT_MASTER keeps it) and CA from the employee's total pay,
// the days paid from the muster and the whole outstanding advance deducted.
SalaryRow newRow(qint64 sno, const QString& name, Money basicActual, Money totalActual, qint64 hraHundredths,
                 int monthDays, qint64 presentMillionths, Money outstandingAdvance);

// Refresh Totals: the earned amounts, the totals, the provident fund (12 % of
// the earned basic) and the pay worked out again from the row's cells; the
// full-month basic, HRA, CA, DAYS and PRESENT only read. `monthDays` is the
// sheet's month days (taken at Ok).
void recalculate(SalaryRow& row, int monthDays);

// The refusals of a row's figures, each naming the figure by its heading and
// the employee: an addition to the pay (REWARD, OT PAY, OT ADV) below zero,
// PRESENT outside 0 to the month days, an amount past the program's bound.
QString belowZeroRefusal(const QString& heading, const QString& name);
QString presentRefusal(const QString& name, int monthDays);
QString pastBoundRefusal(const QString& heading, const QString& name);

// Why a row cannot be worked out and saved as typed (empty: it can): checked
// before recalculate, so the arithmetic never meets an amount past the bound.
QString typedRefusal(const SalaryRow& row, int monthDays);
// Why a worked-out row cannot be saved (empty: it can): a total, deduction or
// pay past the bound.
QString workedRefusal(const SalaryRow& row);

} // namespace salary

} // namespace telvo::hr
