#pragma once
#include "platform/core/Figure.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace telvo::hr {

// One employee of the staff register EMPLOYEE_MASTER as the employee screen
// gathers it: keys of the chosen list entries, texts, amounts in paise and
// dates (a null QDate is an empty date).
struct EmployeeRecord {
    int firmId = 0; // UNIVERSITY_ID: the firm current at the save
    qint64 cityId = 0, ledgerId = 0, desigId = 0, groupId = 0;
    std::optional<qint64> recrId; // nothing: no recruitment type chosen (refused)
    QString name, fatherName, address, phone, payScale, quarterNo;
    QString groupName; // the department's name as shown at the save ("GROUP")
    QString sex, bankAccount, panGir, quarter, convence, uniform, remark;
    QString status; // "Yes" active, "No" inactive
    Money minScale, midScale, maxScale, basic, total;
    QDate birth, appointment, joining, retirement, nextIncrement;
};

// A stored employee: its numbers, its fields and its photo (the first
// PHOTO_LEN bytes of PHOTO; empty when it has none).
struct StoredEmployee {
    qint64 sno = 0;
    qint64 empId = 0;
    qint64 holder = 0; // ALL_TRANSECTION, the employee's account holder number
    EmployeeRecord record;
    QByteArray photo;
};

// The field rules of the employee screen, as plain functions.

// An amount box's text rewritten as the number it begins with ("1 200" gives
// "1200", "12:30" gives "12", "007.50" gives "7.5", "" gives "0").
QString amountText(const QString& typed);
// The pay-scale text: the three boxes' trimmed texts joined by "-", each as it
// stands ("1000--" while the other two are empty).
QString payScaleText(const QString& min, const QString& mid, const QString& max);
// The refusal of a total pay below basic pay and the recruitment type's HRA
// (a percent to two places), which would leave the salary sheet a negative
// allowance; an empty text when the total covers them.
QString totalPayRefusal(Money basic, Money total, Hundredths hraPercent);
// "Yes" when the status shown is exactly "Active", "No" for anything else.
QString statusValue(const QString& shown);
// "Active" for a stored "Yes", "Inactive" for anything else (also empty).
QString shownStatus(const QVariant& stored);

} // namespace telvo::hr
