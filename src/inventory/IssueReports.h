#pragma once
#include "inventory/IssueSlips.h"
#include "platform/report/ReportQuery.h"
#include "platform/report/RowSet.h"

#include <QDate>
#include <QList>
#include <optional>

namespace telvo::inventory {

// The issue receipts and the consumption reports. Keys and dates are bound;
// the items, units, staff, departments and students are outer-joined so that
// no line of a slip disappears, and an item's unit is its issue unit.
struct IssueReports {
    // The receipt rows of one slip, or of every slip of its kind (a reprint of
    // all). The staff and student slips share the design dsrIssue: the student
    // rows carry its column names (NAME, GATE_PASS_CODE, GATE_PASS_DATE ...).
    static report::ReportQuery receiptRows(SlipKind kind, std::optional<qint64> slipId);
    static QString receiptDesign(SlipKind kind);

    // The five consumption reports.
    enum class Consumption { Staff, Department, Tabular, Others, Itemwise };
    // The issues dated within the period; unless `everyone`, only those of the
    // chosen staff members, departments or items (one bound value per key).
    static report::ReportQuery consumptionRows(Consumption kind, const QDate& from, const QDate& to,
                                               bool everyone, const QList<qint64>& keys);
    // " PERIOD FROM 01/APR/2026 TO 30/APR/2026".
    static QString periodText(const QDate& from, const QDate& to);
    // The tabular report: one row per staff member and item with the quantity
    // issued in each month of the period (M1 ... M12, the twelfth taking every
    // later month) and their total; the month heads as texts txtM1 ... txtM12.
    static report::RowSet monthlyTable(const report::RowSet& issues, const QDate& from);
    static QStringList monthHeads(const QDate& from, const QDate& to);
};

} // namespace telvo::inventory
