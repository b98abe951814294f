/*
 * Builds a year of payroll data inside one transaction, in the order the rows depend on each
 * other: firms and master rows, employees, musters, advances, then salary sheets with their
 * postings. Everything derives from the employee's number by remainders, so the same size gives
 * the same staff. Later stages take their input from memory instead of reading the tables back:
 * the staff list, the days paid per month and the advances given feed the salary calculation. Rows
 * collect in bulk inserts that are flushed stage by stage, the last ones just before the commit.
 */
#include "SchoolGenerator.h"

#include "BulkInsert.h"
#include "hr/payroll/SalaryCalculator.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <map>

namespace telvo::bench {

// Needs size.firms of at least 1, since employees are dealt out by division and remainder on it.
// The master rows use fixed ids, so the function is meant to run once on a database. The counts
// returned cover the rows added here, not what the tables held before.
GeneratedStaff generateStaff(db::Db& db, const StaffSize& size) {
    GeneratedStaff g;
    g.openMonth = QDate(size.year, 12, 1);
    // Day counts are stored as whole millionths, so half a day is 500000 and no floating point is
    // involved.
    constexpr qint64 kMillion = 1000000;
    // MAX over an empty table is NULL, which toLongLong turns into 0, so numbering built on it
    // starts at 1.
    auto scalar = [&](const QString& sql) { return db::SqlQuery::scalar(db, sql).toLongLong(); };
    db::Transaction tx(db);
    // Adds just the firms above the highest id present. A school of three firms already there
    // leaves nothing to do; an empty table gets 1 to size.firms. This counts on existing ids
    // running from 1 without gaps, because employees are assigned to every firm in that range.
    for (int f = int(scalar(QStringLiteral("SELECT MAX(UNIVERSITY_ID) FROM UNIVERSITY_MASTER"))) + 1;
         f <= size.firms; ++f)
        db::SqlQuery::run(db,
                          QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, "
                                         "UNIVERSITY_NAME, UNIVERSITY_PFX1, FIRM_NAME) VALUES (:id, :ini, "
                                         ":name, :pfx, :name2)"),
                          {{QStringLiteral(":id"), f},
                           {QStringLiteral(":ini"), QStringLiteral("F%1").arg(f)},
                           {QStringLiteral(":name"), QStringLiteral("SCHOOL %1").arg(f)},
                           {QStringLiteral(":pfx"), QStringLiteral("S%1/").arg(f)},
                           {QStringLiteral(":name2"), QStringLiteral("SCHOOL %1").arg(f)}});
    // The state comes before the city that refers to it. The ids are used as literals below: city
    // 90, designations, departments 1 to 3 and types 1 and 2. The HRA_PER values are repeated in
    // the hra array of the sheets, so change both together.
    for (const char* sql :
         {"INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (90, 'STAFF STATE')",
          "INSERT INTO CITY_MASTER (CITY_ID, CITY_NAME, STATE_ID) VALUES (90, 'STAFF CITY', 90)",
          "INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER'), (2, 'CLERK'), "
          "(3, 'PEON')",
          "INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES "
          "(1, 'ACADEMIC', 'ACADEMIC'), (2, 'OFFICE', 'OFFICE'), (3, 'STORES', 'STORES')",
          "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE, HRA_PER, CONV_PER) VALUES "
          "(1, 'PERMANENT', 1500, 500), (2, 'CONTRACT', 1000, 0)"})
        db::SqlQuery::run(db, QString::fromLatin1(sql));

    // Employees: firm, type and department in turn; names in SNO order, so a
    // sheet's name order is its SNO order. One in fifty has left.
    struct Employee {
        qint64 sno;
        int firm, type, group;
        Money basic, total;
        bool active;
    };
    std::vector<Employee> staff;
    BulkInsert holders(db, QStringLiteral("ALL_TRANS"), {"ALL_TRANSECTION", "ALL_TRANSECTION_DSC"});
    BulkInsert employees(db, QStringLiteral("EMPLOYEE_MASTER"),
                         {"SNO", "UNIVERSITY_ID", "EMP_ID", "ALL_TRANSECTION", "DESIG_ID", "EMP_GROUP_ID",
                          "RECR_ID", "LEDGER_ID", "CITY_ID", "NAME", "FATHER_NAME", "ADDRESS", "BASIC_ACTUAL",
                          "TOTAL_ACTUAL", "STATUS", "BANK_ACCOUNT"});
    employees.after(holders);
    for (int i = 1; i <= size.employees; ++i) {
        // With three firms, employee 7 gets firm 1 + 7 % 3 = 2, type 1 + (7 / 3) % 2 = 1,
        // department 2 and a basic of 8000 + 250 * 7 = 9,750. The whole division makes the type
        // change once per round of firms, so that each firm receives both types.
        Employee e{i,
                   1 + i % size.firms,
                   1 + (i / size.firms) % 2,
                   1 + i % 3,
                   Money::fromRupees(8000 + 250 * (i % 40)),
                   Money(),
                   i % 50 != 0};
        // Set before the push_back, which copies the employee. The total lies 2,500 to 3,100 above
        // the basic; for employee 7 it is 12,250.
        e.total = e.basic + Money::fromRupees(2500 + 100 * (i % 7));
        staff.push_back(e);
        // The postings work out this number again as 2000000 + SNO, so the offset must stay the
        // same in both places.
        const qint64 holder = 2000000 + i;
        holders.add({holder, QStringLiteral("Employee")});
        // The number in the name is padded to five digits, which keeps name order equal to SNO
        // order up to 99,999 employees. Money goes in as paise: a basic of 9,750 is stored as
        // 975000.
        employees.add(
            {i, e.firm, i, holder, 1 + i % 3, e.group, e.type, 2, 90,
             QStringLiteral("EMPLOYEE %1").arg(i, 5, 10, QChar('0')), QStringLiteral("FATHER %1").arg(i),
             QStringLiteral("STAFF QUARTERS %1").arg(i), e.basic.paise(), e.total.paise(),
             e.active ? QStringLiteral("Yes") : QStringLiteral("No"), QStringLiteral("SB-%1").arg(i)});
    }
    holders.flush();
    employees.flush();
    g.employees = size.employees;

    // A year of musters: days present and Sundays worked from the codes, an
    // overtime row for one in four.
    QStringList musterCols{"UNIVERSITY_ID", "EMP_GROUP_ID", "SNO",        "RECR_ID",
                           "Muster_Month",  "Muster_Year",  "Total_Days", "Less_Days",
                           "User_Name",     "RepNo",        "Month_Days", "Sun_Days"};
    QStringList otCols = musterCols;
    // Both lists end in 31 day columns whatever the month, so each row below must supply 31 day
    // values after its twelve leading ones, in the same order.
    for (int d = 1; d <= 31; ++d) {
        musterCols << QStringLiteral("Day%1").arg(d);
        otCols << QStringLiteral("Day%1").arg(d);
    }
    BulkInsert muster(db, QStringLiteral("HR_MUSTER"), musterCols);
    BulkInsert overtime(db, QStringLiteral("HR_MUSTER_OT"), otCols);
    std::map<std::pair<int, qint64>, qint64> presentOf; // (month, sno) -> days paid, millionths
    for (int m = 1; m <= 12; ++m) {
        const QDate first(size.year, m, 1);
        const QString name = properMonth(m);
        for (const Employee& e : staff) {
            // Present days run from 18 to 24 and Sundays from 0 to 2. Their sum is at most 26, so
            // the codes fit even a February of 28 days.
            const int present = 18 + int(e.sno % 7), sundays = int(e.sno % 3);
            QVariantList row{e.firm,
                             e.group,
                             e.sno,
                             e.type,
                             name,
                             size.year,
                             present * kMillion,
                             0,
                             QStringLiteral("ADMIN"),
                             e.sno,
                             first.daysInMonth(),
                             sundays * 2 * kMillion};
            // The first matching test wins, so days past the month's end stay NULL. Employee 8 has
            // 19 present days and 2 Sundays: days 1 to 19 are P, 20 and 21 are SUN, and the rest
            // of the month is A. The SUN codes follow the present days and do not fall on calendar
            // Sundays.
            for (int d = 1; d <= 31; ++d)
                row << (d > first.daysInMonth()  ? QVariant()
                        : d <= present           ? QVariant(QStringLiteral("P"))
                        : d <= present + sundays ? QVariant(QStringLiteral("SUN"))
                                                 : QVariant(QStringLiteral("A")));
            muster.add(row);
            ++g.musters;
            // A Sunday worked counts as two days, in line with Sun_Days in the row above. Employee
            // 8 reaches 19 + 2 * 2 = 23 days, and the overtime below makes it 23.5, kept as
            // 23500000.
            qint64 days = (present + 2 * sundays) * kMillion;
            if (e.sno % 4 == 0) {
                QVariantList ot{e.firm,
                                e.group,
                                e.sno,
                                e.type,
                                name,
                                size.year,
                                kMillion / 2,
                                0,
                                QStringLiteral("ADMIN"),
                                e.sno,
                                first.daysInMonth(),
                                0};
                // The overtime sits on day 3 alone, a day that exists in every month. Its entry is
                // 4 in millionths, while the row's Total_Days is the half day that is added to the
                // days paid.
                for (int d = 1; d <= 31; ++d)
                    ot << (d == 3 ? QVariant(4 * kMillion) : QVariant());
                overtime.add(ot);
                days += kMillion / 2;
            }
            // The sheets take their days from this map, so it must hold the same sum that the
            // muster and overtime rows add up to.
            presentOf[{m, e.sno}] = days;
        }
    }
    muster.flush();
    overtime.flush();

    // Advances: one in five employees takes 3,000 at the start of each quarter.
    BulkInsert payments(db, QStringLiteral("PAYMENTS"),
                        {"Pay_ID", "SNO", "Month", "Month_ID", "Year", "MONTH_YEAR", "MY_DATE", "HBAAdv",
                         "othersadv", "hbaInt", "othersInt", "REMARK"});
    std::map<std::pair<int, qint64>, Money> advanced; // (month, sno) -> given that month
    qint64 payId = 0;
    // Gives advances in months 1, 4, 7 and 10. Those who have left are not skipped here, nor in
    // the musters; the sheets leave them out.
    for (int m = 1; m <= 12; m += 3)
        for (const Employee& e : staff)
            if (e.sno % 5 == 0) {
                const QDate d(size.year, m, 2);
                const Money amount = Money::fromRupees(3000);
                payments.add({++payId, e.sno, properMonth(m),
                              QStringLiteral("2-%1-%2-%3").arg(properMonth(m)).arg(size.year).arg(e.sno),
                              QString::number(size.year),
                              QStringLiteral("%1-%2").arg(properMonth(m)).arg(size.year), d, amount.paise(),
                              Money::fromRupees(500).paise(), 3 * kMillion, 0,
                              QStringLiteral("QUARTER ADVANCE")});
                // Carries the 3,000 of HBAAdv forward to the recoveries; the 500 in othersadv is
                // not part of it.
                advanced[{m, e.sno}] = amount;
                ++g.advances;
            }
    payments.flush();

    // The stored sheets of every month but the last, per firm and type in
    // name order, each with its two postings per employee.
    BulkInsert sheets(db, QStringLiteral("MONTHLY_DETAIL"),
                      {"MONTHLY_ID", "SNO",        "MY_DATE",       "Month",         "M_MONTH",
                       "RECR_ID",    "M_MONTH_ID", "M_YEAR",        "MONTH_YEAR",    "BASIC_PAY",
                       "HRA",        "CA",         "REWARD",        "OTHER_PAY",     "Other_adv",
                       "Total",      "Absent",     "ABSENT_NEW",    "BASIC_PAY_NEW", "HRA_NEW",
                       "CA_NEW",     "REWARD_NEW", "OTHER_PAY_NEW", "OTHER_ADV_NEW", "TOTAL_NEW",
                       "I_TAX",      "EPF_CON",    "HBA_REC",       "PENALTY",       "DEDUCTION",
                       "Gross",      "GROSS_NEW",  "REMARK1",       "REMARK2"});
    BulkInsert posts(db, QStringLiteral("TRANSECTION_MASTER"),
                     {"TRANS_ID",   "ALL_TRANSECTION", "VOUCHER_ID", "VOUCHER_TYPE_ID", "UNIVERSITY_ID",
                      "VOUCHER_NO", "VOUCHER_NO_TXT",  "Month",      "MONTH_YEAR",      "VOUCHER_DATE",
                      "LEDGER_ID",  "GROUP_ID",        "SUB_ID",     "CHEQUE_NO",       "VENDER_VOUCHER_NO",
                      "BANK_CASH",  "PARTY_NAME",      "DEBIT",      "CREDIT",          "NARRATION1",
                      "NARRATION2"});
    // Numbering continues after the highest stored id, so sheets and postings already in the
    // database, such as the school's receipts, are not collided with.
    qint64 monthlyId = scalar(QStringLiteral("SELECT MAX(MONTHLY_ID) FROM MONTHLY_DETAIL"));
    qint64 transId = scalar(QStringLiteral("SELECT MAX(TRANS_ID) FROM TRANSECTION_MASTER"));
    std::map<qint64, Money> owed; // sno -> advances less recoveries
    const QString kind = QStringLiteral("Salary Paid to Staff");
    for (int m = 1; m <= 12; ++m) {
        // Advances are added before the month's sheets are worked out, so recovery begins in the
        // month of the advance. The count test keeps the lookup from creating empty entries in the
        // map.
        for (const Employee& e : staff)
            if (advanced.count({m, e.sno}))
                owed[e.sno] += advanced[{m, e.sno}];
        if (m == 12)
            break;
        // The 28th exists in every month, so the date is valid for February too.
        const QDate date(size.year, m, 28);
        const QString monthYear = QStringLiteral("%1-%2").arg(properMonth(m)).arg(size.year);
        // Indexed by type, with slot 0 unused because types start at 1. The values are in
        // hundredths: 1500 stands for 15.00.
        const qint64 hra[] = {0, 1500, 1000};
        for (int firm = 1; firm <= size.firms; ++firm)
            for (int type = 1; type <= 2; ++type) {
                // Read before the first row raises monthlyId, so a sheet's voucher number is the
                // MONTHLY_ID of its first row, and all its postings share it. With the default
                // size and an empty table, the first sheet has 96 rows and number 1, and the next
                // gets 97.
                const qint64 voucher = monthlyId + 1;
                for (const Employee& e : staff) {
                    if (e.firm != firm || e.type != type || !e.active)
                        continue;
                    // A fifth of what is owed comes back each month, at least 1,000.
                    Money recover = owed[e.sno];
                    // Up to 1,000 owed is taken whole, so the balance never goes below zero.
                    // Dividing by 100 and multiplying again drops odd paise. For 3,000 owed a
                    // fifth is 600, so the minimum of 1,000 applies; after three months the debt
                    // is cleared, just before the next advance.
                    if (recover > Money::fromRupees(1000))
                        recover = std::max(Money::fromRupees(1000),
                                           Money::fromPaise(recover.paise() / 5 / 100 * 100));
                    hr::SalaryRow r = hr::salary::newRow(
                        e.sno, QString(), e.basic, e.total, Hundredths::fromUnits(hra[type]),
                        date.daysInMonth(), Millionths::fromUnits(presentOf[{m, e.sno}]), recover);
                    owed[e.sno] -= recover;
                    // Values are matched to the column list by position. Against what the names
                    // suggest, Absent receives the days of the month and ABSENT_NEW the days paid
                    // in millionths. The zeros are the rewards, other pay, tax and penalty, which
                    // these staff do not have.
                    sheets.add({++monthlyId,
                                e.sno,
                                date,
                                monthYear + QStringLiteral("-%1").arg(e.sno),
                                properMonth(m),
                                type,
                                m,
                                QString::number(size.year),
                                monthYear,
                                r.basic.paise(),
                                r.hra.paise(),
                                r.ca.paise(),
                                0,
                                0,
                                0,
                                r.total.paise(),
                                r.monthDays,
                                r.present.units(),
                                r.basicNew.paise(),
                                r.hraNew.paise(),
                                r.caNew.paise(),
                                0,
                                0,
                                0,
                                r.totalNew.paise(),
                                0,
                                r.providentFund.paise(),
                                r.advanceRecovered.paise(),
                                0,
                                r.deduction.paise(),
                                r.gross.paise(),
                                r.grossNew.paise(),
                                QString(),
                                QStringLiteral("PENDING")});
                    ++g.sheetRows;
                    const QString vtxt = QStringLiteral("SAL-%1").arg(voucher);
                    const QString party = QStringLiteral("EMPLOYEE %1").arg(e.sno, 5, 10, QChar('0'));
                    // Side 0 credits ledger 9 and side 1 debits ledger 1 with the same new gross,
                    // so each employee's pair balances. The sheet's number goes into VOUCHER_NO
                    // and its text forms, while VOUCHER_ID is the constant 6.
                    for (int side = 0; side < 2; ++side) {
                        posts.add({++transId,
                                   2000000 + e.sno,
                                   6,
                                   firm,
                                   firm,
                                   voucher,
                                   vtxt,
                                   monthYear + QStringLiteral("-%1").arg(e.sno),
                                   monthYear,
                                   date,
                                   side == 0 ? 9 : 1,
                                   side == 0 ? 9 : 5,
                                   side == 0 ? 9 : 1,
                                   QString(),
                                   vtxt,
                                   QStringLiteral("CASH"),
                                   party,
                                   side == 0 ? 0 : r.grossNew.paise(),
                                   side == 0 ? r.grossNew.paise() : 0,
                                   kind,
                                   kind});
                        ++g.postings;
                    }
                }
            }
    }
    // Rows still waiting in the two batches must be sent before the commit, or they would not be
    // part of the transaction.
    sheets.flush();
    posts.flush();
    tx.commit();
    return g;
}

} // namespace telvo::bench
