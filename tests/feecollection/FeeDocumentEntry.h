#pragma once
// Begins a fee document on its screen as the clerk does, for the tests that
// type into its grids: Add, the fixture's student ASHA VERMA found and picked,
// July 2024 as the month, a date in the year and, on the receipt, the dues.
#include "fees/collection/FeeDocumentFrame.h"
#include "fees/collection/frmStudentFees.h"
#include "fixtures/Controls.h"

#include <QtWidgets>

namespace telvo::test {

inline void beginFeeDocument(fees::FeeDocumentFrame& f) {
    f.clickAdd();
    child<QComboBox>(&f, "cboRegNo")->setEditText(QStringLiteral("ash"));
    f.searchStudent();
    f.pickStudent();
    child<QDateEdit>(&f, "dtpMonth")->setDate(QDate(2024, 7, 1));
    child<QDateEdit>(&f, "dtpAdmissionDate")->setDate(QDate(2024, 7, 10));
    if (auto* receipt = qobject_cast<fees::frmStudentFees*>(&f))
        receipt->fillInstallments();
}

} // namespace telvo::test
