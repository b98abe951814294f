#pragma once
#include "platform/core/Figure.h"

#include <QString>

namespace telvo::hr {

// One employee's row of a salary sheet (the 27 columns of the pay generation
// grid, the serial number aside). Amounts in Money; the days paid to the
// millionth of a day, as the muster keeps them.
struct SalaryRow {
    qint64 sno = 0;
    QString name;
    // Full month.
    Money basic, hra, ca, reward, otPay, otAdvance, total;
    int monthDays = 0;  // DAYS: the days the month's pay is spread over
    Millionths present; // PRESENT: days paid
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

// RoundHalfUp(pay x percent / 100) to whole rupees: the HRA of a basic pay,
// the provident fund of the basic earned.
Money percentOfPay(Money pay, Hundredths percent);

// The days of a month typed for the sheet, rounded halves to even (28.5 gives
// 28, 29.5 gives 30); nullopt-like -1 below 28.
int monthDaysFromText(const QString& typed);

// A new sheet's row: full-month basic, HRA (a percent to two places, as
// RECRUITMENT_MASTER keeps it) and CA from the employee's total pay, the
// days paid from the muster and the whole outstanding advance deducted.
SalaryRow newRow(qint64 sno, const QString& name, Money basicActual, Money totalActual, Hundredths hraPercent,
                 int monthDays, Millionths present, Money outstandingAdvance);

// The days paid from the muster's three figures: the days counted
// and the Sunday figure of the codes row plus the overtime row's days, added
// as they stand. A sum beyond 64 bits (a muster no month of work gives) is
// held at the largest figure, which PRESENT then refuses.
Millionths daysPaid(Millionths totalDays, Millionths sunDays, Millionths overtimeDays);

// Refresh Totals: the earned amounts, the totals, the provident fund (12 % of
// the earned basic) and the pay worked out again from the row's cells; the
// full-month basic, HRA, CA, DAYS and PRESENT only read. `monthDays` is the
// sheet's month days (taken at Ok). Days paid past kMostDaysPaid either way
// earn nothing here: typedRefusal refuses such a row.
void recalculate(SalaryRow& row, int monthDays);

// The most days a row pays: PRESENT is the muster's days (the days counted,
// the Sunday figure and the overtime days), a fraction or above the month's
// days as the muster gives them, and 1000 lies far beyond any month of work
// (31 days of 24 hours, each a Sunday worked with 24 hours of overtime, give
// 217). A figure past it is a slip of typing, not a month; with it the
// earned amounts stay far inside 64 bits.
constexpr qint64 kMostDaysPaid = 1000;

// The refusals of a row's figures, each naming the figure by its heading and
// the employee: an addition to the pay (REWARD, OT PAY, OT ADV) below zero,
// PRESENT below zero or past the most days, an amount past the program's bound.
QString belowZeroRefusal(const QString& heading, const QString& name);
QString pastBoundRefusal(const QString& heading, const QString& name);
// The days paid, from the muster or typed: refused below zero and past
// kMostDaysPaid, never for passing the month's days.
QString presentRefusal(const QString& name, Millionths present);
// PRESENT as typed into its cell: refused when it is not a number, below zero
// or past kMostDaysPaid (judged on the text, whatever its length).
QString typedPresentRefusal(const QString& name, const QString& text);

// Why a row cannot be worked out and saved as typed (empty: it can): checked
// before recalculate, so the arithmetic never meets an amount past the bound.
QString typedRefusal(const SalaryRow& row);
// Why a worked-out row cannot be saved (empty: it can): a total, deduction or
// pay past the bound.
QString workedRefusal(const SalaryRow& row);

} // namespace salary

} // namespace telvo::hr
