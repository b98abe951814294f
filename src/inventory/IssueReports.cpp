/*
 * Composes the SQL and binds for issue receipts and consumption reports, and pivots staff issues
 * into a table by month. Shared column and join fragments are spliced into each statement so that
 * the different slip tables yield matching columns. Quantities, rates and percentages are stored
 * as whole ten-thousandths and are divided in the SQL for printing, while the pivot adds up the
 * undivided units. Callers run the returned query themselves; monthlyTable then works on the rows
 * it produced, and monthHeads supplies the headings for the same months.
 */
#include "inventory/IssueReports.h"
#include "inventory/StockDocuments.h"

#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportLayout.h"

#include <QLocale>
#include <algorithm>
#include <map>

namespace telvo::inventory {

namespace {

// The line columns every receipt prints, quantities and rates as numbers.
const char* const kLineColumns =
    "d.ISSUED / 10000.0 AS ISSUED, d.RATE / 10000.0 AS RATE, d.PER_UNIT / 10000.0 AS PER_UNIT, "
    "d.FREE_ISSUED / 10000.0 AS FREE_ISSUED, d.PRE_ISSUED / 10000.0 AS PRE_ISSUED, "
    "d.VAT_PER / 10000.0 AS VAT_PER, d.AMOUNT, d.VAT_AMOUNT, COALESCE(NULLIF(d.UNIT, ''), u.UNIT_CODE) AS "
    "UNIT_CODE, "
    "u.UNIT_NAME, i.ITEM_CODE / 10000.0 AS ITEM_CODE, COALESCE(i.ITEM_NAME, '(item ' || d.ITEM_ID || ')') AS "
    "ITEM_NAME";
// The first column has no alias marker because bill puts the alias in front of the whole text.
// GP_ST and GP_VAT are divided as stored ten-thousandths; the total, discount and net come out as
// stored.
const char* const kBillColumns = "GP_TOTAL, %1.GP_DISC, %1.GP_ST / 10000.0 AS GP_ST, %1.GP_VAT / 10000.0 AS "
                                 "GP_VAT, %1.GP_NET, %1.REMARK, %1.PERSON, %1.UNIVERSITY_ID, %1.USER_ID";
// Items and their issue unit, outer-joined.
const char* const kItemJoins =
    " LEFT JOIN ITEM_MASTER i ON i.ITEM_ID = d.ITEM_ID LEFT JOIN ITEM_UNIT u ON u.UNIT_ID = i.ISSUE_UNIT_ID";

// For the alias g the result starts "g.GP_TOTAL, g.GP_DISC, g.GP_ST / 10000.0". One arg call is
// enough, since it replaces every %1.
QString bill(const char* alias) {
    return QStringLiteral("%1.").arg(QLatin1String(alias)) +
           QLatin1String(kBillColumns).arg(QLatin1String(alias));
}

// The others' part of the item-wise union, and the report of issues to others.
QString otherPart(const QString& from, const QString& to) {
    // The arguments are names of bind placeholders, not dates, so the text can be used in a
    // statement that holds a second period. Dividing by 10000.0 rather than 10000 keeps the
    // fraction: 25000 stored units come out as 2.5. The item and unit joins are outer, so a line
    // whose item is no longer in the master is still reported.
    return QStringLiteral(
               "SELECT i.ITEM_CODE / 10000.0 AS ITEM_CODE, i.ITEM_NAME, u.UNIT_NAME, COALESCE(NULLIF(d.UNIT, "
               "''), "
               "u.UNIT_CODE) AS UNIT_CODE, o.SLIP_NO, o.GATE_PASS_O_CODE, o.GATE_PASS_O_DATE, o.ISSUE_TO, "
               "o.INSTITUTE, o.DEPARTMENT, o.DESIGNATION, o.ADDRESS, o.PHONE, d.ISSUED / 10000.0 AS ISSUED, "
               "d.FREE_ISSUED / 10000.0 AS FREE_ISSUED, d.RATE / 10000.0 AS RATE, d.VAT_PER / 10000.0 AS "
               "VAT_PER, d.AMOUNT, d.VAT_AMOUNT FROM GATE_PASS_O o INNER JOIN GATE_PASS_O_DETAIL d ON "
               "d.GATE_PASS_O_ID = o.GATE_PASS_O_ID%1 WHERE o.GATE_PASS_O_DATE BETWEEN %2 AND %3")
        .arg(QLatin1String(kItemJoins), from, to);
}
// A UNION matches columns by position and takes its names from the first SELECT, so these nineteen
// columns must stay in the order of otherPart. The employee's name thus lands in ISSUE_TO, the
// blank in INSTITUTE, the group in DEPARTMENT. A column added to one part needs a counterpart at
// the same place in the other.
QString staffPartAsOthers(const QString& from, const QString& to) {
    return QStringLiteral(
               "SELECT i.ITEM_CODE / 10000.0 AS ITEM_CODE, i.ITEM_NAME, u.UNIT_NAME, COALESCE(NULLIF(d.UNIT, "
               "''), "
               "u.UNIT_CODE) AS UNIT_CODE, g.SLIP_NO, g.GATE_PASS_CODE, g.GATE_PASS_DATE, e.NAME, ' ', "
               "grp.EMP_GROUP_NAME, des.DESIG_NAME, e.ADDRESS, e.PHONE_NO, d.ISSUED / 10000.0, "
               "d.FREE_ISSUED / 10000.0, d.RATE / 10000.0, d.VAT_PER / 10000.0, d.AMOUNT, d.VAT_AMOUNT FROM "
               "GATE_PASS g INNER JOIN GATE_PASS_DETAIL d ON d.GATE_PASS_ID = g.GATE_PASS_ID%1 LEFT JOIN "
               "EMPLOYEE_MASTER e ON e.SNO = g.SNO LEFT JOIN EMPLOYEE_GROUP_MASTER grp ON grp.EMP_GROUP_ID = "
               "e.EMP_GROUP_ID LEFT JOIN DESIGNATION_MASTER des ON des.DESIG_ID = e.DESIG_ID WHERE "
               "g.GATE_PASS_DATE BETWEEN %2 AND %3")
        .arg(QLatin1String(kItemJoins), from, to);
}
} // namespace

// Student receipts use the staff design as well, which is why their query must deliver the staff
// column names.
QString IssueReports::receiptDesign(SlipKind kind) {
    return kind == SlipKind::Others ? QStringLiteral("dsrIssueOther") : QStringLiteral("dsrIssue");
}

// Each case sets the full SELECT but keeps the slip condition and the order apart, because the
// condition is optional and has to stand before ORDER BY.
report::ReportQuery IssueReports::receiptRows(SlipKind kind, std::optional<qint64> slipId) {
    report::ReportQuery q;
    q.title = QStringLiteral("ISSUE SLIP");
    QString where, order;
    switch (kind) {
    case SlipKind::Staff:
        // The two captions are selected as constant columns, so one design can label staff and
        // student slips differently. Employee and group are outer-joined: a slip whose employee is
        // missing still prints, without a name.
        q.sql = QStringLiteral("SELECT e.NAME, grp.EMP_GROUP_NAME AS RECIPIENT_DETAIL, 'Requested By :' AS "
                               "PERSON_CAPTION, 'Truck No :' AS TRUCK_CAPTION, g.GATE_PASS_ID, "
                               "g.SLIP_NO, g.GATE_PASS_CODE, g.GATE_PASS_DATE, g.TRUCK_NO, g.CS_NO, %1, %2 "
                               "FROM GATE_PASS g INNER JOIN GATE_PASS_DETAIL d ON d.GATE_PASS_ID = "
                               "g.GATE_PASS_ID%3 LEFT JOIN EMPLOYEE_MASTER e ON e.SNO = g.SNO LEFT JOIN "
                               "EMPLOYEE_GROUP_MASTER grp ON grp.EMP_GROUP_ID = e.EMP_GROUP_ID")
                    .arg(bill("g"), QLatin1String(kLineColumns), QLatin1String(kItemJoins));
        where = QStringLiteral(" WHERE g.GATE_PASS_ID = :slip");
        // Ordering by slip and then by line key keeps the lines of a slip together and in a steady
        // sequence when all slips are printed.
        order = QStringLiteral(" ORDER BY g.SLIP_NO NULLS FIRST, d.GP_DETAIL_ID");
        break;
    // COALESCE on the semester matters because joining text with a NULL gives NULL in standard
    // SQL, which would lose the course name too.
    case SlipKind::Student:
        // The student's rows under the staff receipt's column names: who
        // referred the issue in the place of who requested it, and no truck.
        q.sql =
            QStringLiteral(
                "SELECT st.STUDENT_NAME AS NAME, c.COURSE_NAME || ' ' || COALESCE(sm.SEMESTER_NAME, '') AS "
                "RECIPIENT_DETAIL, 'Referred By :' AS PERSON_CAPTION, '' AS TRUCK_CAPTION, "
                "s.GATE_PASS_ID_S AS GATE_PASS_ID, s.SLIP_NO_S AS SLIP_NO, "
                "s.GATE_PASS_CODE_S AS GATE_PASS_CODE, s.GATE_PASS_DATE_S AS GATE_PASS_DATE, '' AS "
                "TRUCK_NO, '' AS CS_NO, %1, %2 FROM GATE_PASS_S s INNER JOIN GATE_PASS_DETAIL_S d ON "
                "d.GATE_PASS_ID_S = s.GATE_PASS_ID_S%3 LEFT JOIN STUDENT_SEM_DETAILS sd ON sd.SEM_ID = "
                "s.SEM_ID LEFT JOIN STUDENT_MASTER st ON st.STUDENT_ID = sd.STUDENT_ID LEFT JOIN "
                "COURSE_MASTER c ON c.COURSE_ID = sd.COURSE_ID LEFT JOIN SEMESTER_MASTER sm ON "
                "sm.SEMESTER_ID = sd.SEMESTER_ID")
                .arg(bill("s"), QLatin1String(kLineColumns), QLatin1String(kItemJoins));
        where = QStringLiteral(" WHERE s.GATE_PASS_ID_S = :slip");
        order = QStringLiteral(" ORDER BY s.SLIP_NO_S NULLS FIRST, d.GP_DETAIL_ID_S");
        break;
    case SlipKind::Others:
        // This receipt has its own design and keeps the GATE_PASS_O column names. The recipient's
        // details come from the slip itself, so no employee tables are joined.
        q.sql = QStringLiteral("SELECT o.GATE_PASS_O_ID, o.SLIP_NO, o.GATE_PASS_O_CODE, o.GATE_PASS_O_DATE, "
                               "o.ISSUE_TO, o.TRUCK_NO, o.CS_NO, o.INSTITUTE, o.DEPARTMENT, o.DESIGNATION, "
                               "o.ADDRESS, o.PHONE, o.SANCTIONED_BY, %1, %2 FROM GATE_PASS_O o INNER JOIN "
                               "GATE_PASS_O_DETAIL d ON d.GATE_PASS_O_ID = o.GATE_PASS_O_ID%3")
                    .arg(bill("o"), QLatin1String(kLineColumns), QLatin1String(kItemJoins));
        where = QStringLiteral(" WHERE o.GATE_PASS_O_ID = :slip");
        order = QStringLiteral(" ORDER BY o.SLIP_NO NULLS FIRST, d.GP_DETAIL_O_ID");
        break;
    }
    // Without a slip the condition is left out and nothing is bound, so the statement never
    // carries a :slip value it has no placeholder for.
    if (slipId) {
        q.sql += where;
        q.binds[QStringLiteral(":slip")] = db::bigint(*slipId);
    }
    q.sql += order;
    return q;
}

// The English locale keeps month names the same whatever language the workstation uses. 1 to 30
// April 2024 gives " PERIOD FROM 01/APR/2024 TO 30/APR/2024".
QString IssueReports::periodText(const QDate& from, const QDate& to) {
    const QLocale en(QLocale::English);
    return QStringLiteral(" PERIOD FROM %1 TO %2")
        .arg(en.toString(from, QStringLiteral("dd/MMM/yyyy")).toUpper(),
             en.toString(to, QStringLiteral("dd/MMM/yyyy")).toUpper());
}

// For everyone, the ticked keys are dropped here, so each andKeyIn call below gets an empty list.
// The period includes both end dates, as BETWEEN does.
report::ReportQuery IssueReports::consumptionRows(Consumption kind, const QDate& from, const QDate& to,
                                                  bool everyone, const QList<qint64>& keys) {
    report::ReportQuery q;
    q.binds[QStringLiteral(":from")] = from;
    q.binds[QStringLiteral(":to")] = to;
    const QList<qint64> chosen = everyone ? QList<qint64>{} : keys;
    // The issued quantity is selected twice: ISSUED as a number for printing, and ISSUED_UNITS
    // undivided for monthlyTable, which finds it by that name.
    const QString staff = QStringLiteral(
        "SELECT i.ITEM_NAME, COALESCE(NULLIF(d.UNIT, ''), u.UNIT_CODE) AS UNIT_CODE, i.ITEM_RT / 10000.0 AS "
        "ITEM_RT, g.SNO, "
        "e.NAME, grp.EMP_GROUP_NAME, g.GATE_PASS_CODE, g.GATE_PASS_DATE, d.ISSUED / 10000.0 AS ISSUED, "
        "d.ISSUED AS ISSUED_UNITS, d.FREE_ISSUED / 10000.0 AS FREE_ISSUED, d.RATE / 10000.0 AS RATE, "
        "d.VAT_PER / 10000.0 AS VAT_PER, d.AMOUNT, d.VAT_AMOUNT FROM GATE_PASS g INNER JOIN "
        "GATE_PASS_DETAIL d ON d.GATE_PASS_ID = g.GATE_PASS_ID%1 LEFT JOIN EMPLOYEE_MASTER e ON e.SNO = "
        "g.SNO "
        "LEFT JOIN EMPLOYEE_GROUP_MASTER grp ON grp.EMP_GROUP_ID = e.EMP_GROUP_ID WHERE g.GATE_PASS_DATE "
        "BETWEEN :from AND :to");
    switch (kind) {
    // The tabular report uses the same rows as the staff report. Its lines appear in the order
    // their first row is met, so sorting by name here also sorts the finished table.
    case Consumption::Staff:
    case Consumption::Tabular:
        q.sql = staff.arg(QLatin1String(kItemJoins)) +
                report::andKeyIn(QStringLiteral("g.SNO"), QStringLiteral("k"), chosen, q.binds);
        q.sql += QStringLiteral(" ORDER BY e.NAME NULLS FIRST, g.GATE_PASS_DATE NULLS FIRST, d.GP_DETAIL_ID");
        break;
    case Consumption::Department:
        // The group is read from the employee's master record, not from the slip, so old slips
        // count under the department the employee belongs to now.
        q.sql = staff.arg(QLatin1String(kItemJoins)) +
                report::andKeyIn(QStringLiteral("e.EMP_GROUP_ID"), QStringLiteral("k"), chosen, q.binds);
        q.sql += QStringLiteral(
            " ORDER BY grp.EMP_GROUP_NAME NULLS FIRST, g.GATE_PASS_DATE NULLS FIRST, d.GP_DETAIL_ID");
        break;
    case Consumption::Others:
        q.sql = otherPart(QStringLiteral(":from"), QStringLiteral(":to")) +
                report::andKeyIn(QStringLiteral("d.ITEM_ID"), QStringLiteral("k"), chosen, q.binds);
        break;
    // Both halves share one bind map, so the second uses :from2, :to2 and the key prefix s to keep
    // its entries apart from the first half's. UNION ALL keeps lines that agree in every column; a
    // plain UNION would merge two equal issues on one slip and understate the consumption.
    case Consumption::Itemwise:
        q.binds[QStringLiteral(":from2")] = from;
        q.binds[QStringLiteral(":to2")] = to;
        q.sql = otherPart(QStringLiteral(":from"), QStringLiteral(":to")) +
                report::andKeyIn(QStringLiteral("d.ITEM_ID"), QStringLiteral("k"), chosen, q.binds) +
                QStringLiteral(" UNION ALL ") +
                staffPartAsOthers(QStringLiteral(":from2"), QStringLiteral(":to2")) +
                report::andKeyIn(QStringLiteral("d.ITEM_ID"), QStringLiteral("s"), chosen, q.binds);
        break;
    }
    return q;
}

// Steps from the first of the month, so the last month counts even when the period ends early in
// it. 15 April to 10 June 2024 gives APR-24, MAY-24, JUN-24; stepping from the 15th would miss
// June. It stops at twelve, the number of month columns.
QStringList IssueReports::monthHeads(const QDate& from, const QDate& to) {
    QStringList heads;
    const QLocale en(QLocale::English);
    QDate m(from.year(), from.month(), 1);
    for (int i = 0; i < 12 && m <= to; ++i, m = m.addMonths(1))
        heads << en.toString(m, QStringLiteral("MMM-yy")).toUpper();
    return heads;
}

// Pivots one row per issue line into one line per staff member and item, with twelve months and a
// total. It needs the columns of the staff query in consumptionRows, and dates within twelve
// calendar months of the month of from.
report::RowSet IssueReports::monthlyTable(const report::RowSet& issues, const QDate& from) {
    struct Cell {
        int firstRow = 0; // the row whose name, item and unit the line prints
        // Whole ten-thousandths, so adding many issues stays exact where doubles would gather
        // rounding errors.
        qint64 months[12] = {};
    };
    // Keyed by staff member and item, in the order first met (the rows come by name).
    std::map<std::pair<QString, QString>, int> index;
    // The map finds a line by its key and the vector keeps the order of output. The map stores
    // positions rather than pointers, because the vector moves its cells as it grows.
    std::vector<Cell> cells;
    const int cName = issues.columnIndex(QStringLiteral("NAME"));
    const int cItem = issues.columnIndex(QStringLiteral("ITEM_NAME"));
    const int cUnit = issues.columnIndex(QStringLiteral("UNIT_CODE"));
    const int cDate = issues.columnIndex(QStringLiteral("GATE_PASS_DATE"));
    const int cQty = issues.columnIndex(QStringLiteral("ISSUED_UNITS"));
    for (int r = 0; r < issues.rowCount(); ++r) {
        // The current size is the position the new cell will take, so the push_back has to follow
        // directly. For a pair already met, try_emplace leaves the stored position alone.
        auto [it, fresh] = index.try_emplace({issues.at(r, cName).toString(), issues.at(r, cItem).toString()},
                                             int(cells.size()));
        if (fresh)
            cells.push_back(Cell{r, {}});
        const QDate d = db::toDate(issues.at(r, cDate));
        // With a period from 15 April 2024, an issue of 3 January 2025 gives 12 + 1 - 4 = 9, the
        // column M10. The clamp keeps the index inside the array whatever the date; later months
        // would all be added to M12.
        const int month = std::clamp((d.year() - from.year()) * 12 + d.month() - from.month(), 0, 11);
        cells[size_t(it->second)].months[month] += issues.at(r, cQty).toLongLong();
    }
    // The order here must match the order in which the loop below hands over its values: three
    // copied, twelve months, then the total, sixteen per line.
    QStringList cols{QStringLiteral("NAME"), QStringLiteral("ITEM_NAME"), QStringLiteral("UNIT_CODE")};
    for (int m = 1; m <= 12; ++m)
        cols << QStringLiteral("M%1").arg(m);
    cols << QStringLiteral("TOTAL");
    // The name, item and unit copied from the read; the months and the total
    // worked out here. With no rows the columns still come, so the headings print.
    report::RowSetBuilder out(issues, cols);
    for (const Cell& c : cells) {
        for (const int column : {cName, cItem, cUnit})
            out.copy(c.firstRow, column);
        // The total is summed in units and divided once: 25000 and 12500 units print as 2.5 and
        // 1.25 with a total of 3.75. Months without an issue print as zero.
        qint64 total = 0;
        for (const qint64 units : c.months) {
            out.append(double(units) / TenThousandths::kScale);
            total += units;
        }
        out.append(double(total) / TenThousandths::kScale);
    }
    return out.take();
}

} // namespace telvo::inventory
