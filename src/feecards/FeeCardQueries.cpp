/*
 * Composes the SELECT texts of the two cards from shared column fragments and returns each with
 * its bind values and the logo query, without running anything. The caller first fills FEE_CARD
 * through FeeCardBuilder::build() and then runs the text on the same connection, because the table
 * is temporary and private to it. The fragments stand in the order the layouts take their columns,
 * so a column added or moved here shifts those after it.
 */
#include "feecards/FeeCardQueries.h"

#include "feecards/FeeCardBuilder.h"
#include "fees/setup/FeeStructureReader.h"

#include <QStringList>

namespace telvo::feecards {

namespace {

// With "_DUE" this gives "FEE_CARD.JANUARY_DUE, ... FEE_CARD.DECEMBER_DUE"; an empty suffix gives
// the plain month columns. No comma trails, so callers add their own separators.
QString monthList(const QString& suffix) {
    QStringList out;
    for (const QString& m : feeMonths())
        out << QStringLiteral("FEE_CARD.") + m + suffix;
    return out.join(QStringLiteral(", "));
}

// Ends in a comma, unlike kFirm, because a month list follows it directly in both queries.
const QString kCard = QStringLiteral(
    "FEE_CARD.REG_NO, FEE_CARD.REG_NO_NUM, FEE_CARD.STUDENT_NAME, FEE_CARD.F_NAME, FEE_CARD.M_NAME, "
    "FEE_CARD.COURSE_NAME, FEE_CARD.SEMESTER_NAME, FEE_CARD.LEDGER_NAME, ");
const QString kFirm = QStringLiteral(
    "UNIVERSITY_MASTER.FIRM_NAME, UNIVERSITY_MASTER.FIRM_CODE, UNIVERSITY_MASTER.FIRM_REGISTRATION, "
    "UNIVERSITY_MASTER.FIRM_ADDRESS1, UNIVERSITY_MASTER.FIRM_ADDRESS2, UNIVERSITY_MASTER.FIRM_PHONE1, "
    "UNIVERSITY_MASTER.FIRM_PHONE2, UNIVERSITY_MASTER.UNIVERSITY_ID");
// The firm's logo, read once for the cards rather than on each of their lines.
report::PictureQuery cardLogo() {
    return report::firmLogo(QStringLiteral("PHOTO1"), report::PictureLength::Whole);
}

// SEM_ID keeps two enrolments under one registration number apart, and LEDGER_ID settles heads of
// equal name. NULLS FIRST is spelled out because SQLite and PostgreSQL place nulls differently by
// default.
const QString kOrder = QStringLiteral(
    " ORDER BY FEE_CARD.STUDENT_NAME NULLS FIRST, FEE_CARD.REG_NO NULLS "
    "FIRST, FEE_CARD.SEM_ID NULLS FIRST, FEE_CARD.LEDGER_NAME NULLS FIRST, FEE_CARD.LEDGER_ID NULLS FIRST");

} // namespace

report::ReportQuery paidCardQuery() {
    // The columns add up as 8 + 12 paid months + 8 of the firm + 12 refund months = 40.
    return {QStringLiteral("SELECT ") + kCard + monthList(QString()) + QStringLiteral(", ") + kFirm +
                QStringLiteral(", ") + monthList(QStringLiteral("_REFUND")) +
                QStringLiteral(" FROM FEE_CARD JOIN UNIVERSITY_MASTER ON FEE_CARD.UNIVERSITY_ID = "
                               "UNIVERSITY_MASTER.UNIVERSITY_ID") +
                kOrder,
            {},
            {},
            {cardLogo()}};
}

// Every condition on COURSE_FEE_MONTHLY belongs in the ON clause; in a WHERE it would drop the
// rows without a match. The due amounts come from FEE_CARD, not from the joined structure.
report::ReportQuery dueCardQuery(const QString& financialYear, const QString& studentType) {
    return {
        QStringLiteral("SELECT ") + kCard + monthList(QString()) +
            QStringLiteral(", FEE_CARD.ADMIT_STATUS, FEE_CARD.STUDENT_STATUS, ") + kFirm +
            QStringLiteral(", COURSE_FEE_MONTHLY.FINANCIAL_YR, ") + monthList(QStringLiteral("_DUE")) +
            QStringLiteral(", COURSE_FEE_MONTHLY.NEW_STUDENTS, COURSE_FEE_MONTHLY.LATE_FEE, "
                           "COURSE_FEE_MONTHLY.BROTHER_SIS, ") +
            monthList(QStringLiteral("_REFUND")) + QStringLiteral(", ") +
            monthList(QStringLiteral("_EXEMPT")) +
            // The structure only adds its flags: a student whose type has no
            // structure still has a card with the firm's heading and every
            // receipt, refund and exemption line (the dues are then 0).
            QStringLiteral(" FROM FEE_CARD JOIN UNIVERSITY_MASTER ON FEE_CARD.UNIVERSITY_ID = "
                           "UNIVERSITY_MASTER.UNIVERSITY_ID LEFT JOIN COURSE_FEE_MONTHLY ON "
                           "FEE_CARD.LEDGER_ID = COURSE_FEE_MONTHLY.LEDGER_ID AND FEE_CARD.COURSE_ID = "
                           "COURSE_FEE_MONTHLY.COURSE_ID AND FEE_CARD.SEMESTER_ID = "
                           "COURSE_FEE_MONTHLY.SEMESTER_ID AND UPPER(TRIM(COURSE_FEE_MONTHLY.FINANCIAL_YR)) "
                           "= UPPER(TRIM(:fy)) AND UPPER(TRIM(COURSE_FEE_MONTHLY.ADMIT_TYPE)) = "
                           "UPPER(TRIM(:type))") +
            QStringLiteral(" AND ") +
            fees::FeeStructureReader::oneRowPerKey(QStringLiteral("COURSE_FEE_MONTHLY")) + kOrder,
        {{QStringLiteral(":fy"), financialYear}, {QStringLiteral(":type"), studentType}},
        {},
        {cardLogo()}};
}

} // namespace telvo::feecards
