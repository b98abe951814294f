/*
 * Builds, reloads and stores the monthly salary sheet of one recruitment type and firm. fillNew
 * works out rows from the employee master, the muster and the advances, while reload reads back
 * what MONTHLY_DETAIL holds; both list the employees they found in sheet.loaded. save and
 * saveAddition share write, which recalculates the rows, copies them into a temporary work table
 * and, in one transaction, lets set-based statements check, delete and insert from that table. A
 * save writes MONTHLY_DETAIL rows and, for the same employees, a salary and a cash posting. The
 * column list, amounts() and setAmounts() share one order on which storing and reloading depend.
 */
#include "hr/payroll/PayrollStore.h"

#include "accounts/PostingWriter.h"
#include "hr/PayMonth.h"
#include "hr/muster/MusterFigures.h"
#include "platform/db/BoundValue.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace telvo::hr {

namespace {

// The work table of a save: the grid's rows (SHOWN 1, numbered by SEQ in
// grid order) and the loaded employees deleted from the grid (SHOWN 0).
const char* const kWorkTable = "SALARY_WORK";
// The position in this list ties a column to a field: index 16 is HBA_REC here and
// advanceRecovered in both amounts() and setAmounts(). A new column has to go into all three at
// the same place, otherwise figures land in the wrong columns with no error from the database, as
// they are all of one type.
const QStringList kAmountColumns{
    QStringLiteral("BASIC_PAY"),     QStringLiteral("HRA"),           QStringLiteral("CA"),
    QStringLiteral("REWARD"),        QStringLiteral("OTHER_PAY"),     QStringLiteral("Other_adv"),
    QStringLiteral("Total"),         QStringLiteral("BASIC_PAY_NEW"), QStringLiteral("HRA_NEW"),
    QStringLiteral("CA_NEW"),        QStringLiteral("REWARD_NEW"),    QStringLiteral("OTHER_PAY_NEW"),
    QStringLiteral("OTHER_ADV_NEW"), QStringLiteral("TOTAL_NEW"),     QStringLiteral("I_TAX"),
    QStringLiteral("EPF_CON"),       QStringLiteral("HBA_REC"),       QStringLiteral("PENALTY"),
    QStringLiteral("DEDUCTION"),     QStringLiteral("Gross"),         QStringLiteral("GROSS_NEW")};

QList<Money> amounts(const SalaryRow& r) {
    return {r.basic,
            r.hra,
            r.ca,
            r.reward,
            r.otPay,
            r.otAdvance,
            r.total,
            r.basicNew,
            r.hraNew,
            r.caNew,
            r.rewardNew,
            r.otPayNew,
            r.otAdvanceNew,
            r.totalNew,
            r.incomeTax,
            r.providentFund,
            r.advanceRecovered,
            r.penalty,
            r.deduction,
            r.gross,
            r.grossNew};
}

// The reverse of amounts(), in the same order. The loop runs over the given list, so that list may
// hold at most the 21 entries of the array; a longer one would write past its end.
void setAmounts(SalaryRow& r, const QList<Money>& a) {
    Money* fields[] = {&r.basic,
                       &r.hra,
                       &r.ca,
                       &r.reward,
                       &r.otPay,
                       &r.otAdvance,
                       &r.total,
                       &r.basicNew,
                       &r.hraNew,
                       &r.caNew,
                       &r.rewardNew,
                       &r.otPayNew,
                       &r.otAdvanceNew,
                       &r.totalNew,
                       &r.incomeTax,
                       &r.providentFund,
                       &r.advanceRecovered,
                       &r.penalty,
                       &r.deduction,
                       &r.gross,
                       &r.grossNew};
    for (int i = 0; i < a.size(); ++i)
        *fields[i] = a.at(i);
}

// Leaves exactly the given sheet in the work table, which the later statements of write join
// instead of taking one round trip per employee. It has to run on the connection and in the
// transaction that use the table afterwards.
void fillWorkTable(db::Db& db, const SalarySheet& sheet) {
    QStringList cols{QStringLiteral("SEQ INTEGER NOT NULL"), QStringLiteral("SHOWN INTEGER NOT NULL"),
                     QStringLiteral("SNO INTEGER NOT NULL"), QStringLiteral("NAME VARCHAR(100)"),
                     QStringLiteral("MONTH_DAYS INTEGER"),   QStringLiteral("PRESENT BIGINT"),
                     QStringLiteral("REMARK VARCHAR(255)")};
    for (const QString& c : kAmountColumns)
        cols << c + QStringLiteral(" BIGINT");
    // A temporary table outlives a save on the same connection, so it is created when missing and
    // otherwise reused. The emptying below is what keeps the rows of an earlier save or attempt
    // out of this one.
    if (db::SqlQuery::scalar(db, db.dialect().tempTableCount(),
                             {{QStringLiteral(":name"), QString::fromLatin1(kWorkTable)}})
            .toInt() == 0)
        db.exec(db.dialect().createTempTable() +
                QStringLiteral(" %1 (%2)").arg(QLatin1String(kWorkTable), cols.join(QStringLiteral(", "))));
    db.exec(db.dialect().emptyTable(QString::fromLatin1(kWorkTable)));

    // The grid's rows in grid order, then the loaded employees deleted from
    // it, as one JSON array of arrays of texts (exact: no number passes
    // through a double) read by one statement, whatever the staff's size.
    QJsonArray all;
    // Employees still in the grid; whoever is in sheet.loaded but not here was deleted by the
    // user.
    QSet<qint64> shown;
    // Builds one work row; the order of the seven leading cells must match the column definitions
    // above and the INSERT below. A null r stands for an employee deleted from the grid: just the
    // SNO matters then, the rest being zeros and empty texts. Amounts travel as whole paise, so
    // 1250.50 rupees becomes the text 125050.
    auto line = [&](int seq, const SalaryRow* r, qint64 sno) {
        QJsonArray a{QString::number(seq),
                     QString::number(r ? 1 : 0),
                     QString::number(sno),
                     r ? r->name.trimmed() : QString(),
                     QString::number(r ? r->monthDays : 0),
                     QString::number(r ? r->present.units() : 0),
                     r ? r->remark.trimmed() : QString()};
        const QList<Money> m = r ? amounts(*r) : QList<Money>();
        for (int k = 0; k < kAmountColumns.size(); ++k)
            a.append(QString::number(k < m.size() ? m.at(k).paise() : 0));
        all.append(a);
    };
    // SEQ starts at 1 and has no gaps, and write computes the MONTHLY_ID and TRANS_ID of a row
    // from it. Skipping or repeating a value would leave holes or duplicate numbers.
    for (int i = 0; i < sheet.rows.size(); ++i) {
        line(i + 1, &sheet.rows.at(i), sheet.rows.at(i).sno);
        shown.insert(sheet.rows.at(i).sno);
    }
    // Deleted employees need a row too: the removal statements in write find whom to clear through
    // this table. With SHOWN 0 they are left out of the checks and of the inserts.
    for (qint64 s : sheet.loaded)
        if (!shown.contains(s))
            line(0, nullptr, s);
    const db::Dialect& d = db.dialect();
    QStringList cells;
    // Cells 3 and 6 are NAME and REMARK and are read as text; the other leading cells and the
    // amounts are read as whole numbers.
    for (int i = 0; i < 7 + kAmountColumns.size(); ++i)
        cells << d.jsonCell(i, i == 3 || i == 6 ? QStringLiteral("TEXT") : QStringLiteral("BIGINT"));
    db::SqlQuery::run(
        db,
        QStringLiteral(
            "INSERT INTO %1 (SEQ, SHOWN, SNO, NAME, MONTH_DAYS, PRESENT, REMARK, %2) SELECT %3 FROM %4")
            .arg(QLatin1String(kWorkTable), kAmountColumns.join(QStringLiteral(", ")),
                 cells.join(QStringLiteral(", ")), d.jsonRows(QStringLiteral(":rows"))),
        {{QStringLiteral(":rows"), QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact))}});
}

// Holds what the sheet names in the saving transaction, so that a master
// deleted meanwhile either waits for the save and is then refused as in use,
// or has gone first and the save is refused: the employees of the grid (the
// work table's shown rows, one statement however many), the recruitment
// type, the firm, and the salary and cash ledgers and groups of the
// postings. Tables in name order, as every hold.
void holdMasters(db::Db& db, const SheetKey& key) {
    using db::MasterHold;
    const auto noun = [](const char* table) { return MasterHold::nounOf(QLatin1String(table)); };
    // The employees are picked from the work table, so fillWorkTable must have run before this.
    MasterHold::holdAll(db, QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("SNO"),
                        QStringLiteral("SELECT SNO FROM %1 WHERE SHOWN = 1").arg(QLatin1String(kWorkTable)),
                        {}, noun("EMPLOYEE_MASTER"));
    MasterHold::hold(db, QStringLiteral("GROUP_MASTER"), QStringLiteral("GROUP_ID"),
                     QVariantList{accounts::group::Salary, accounts::group::Cash}, noun("GROUP_MASTER"));
    MasterHold::hold(db, QStringLiteral("LEDGER_MASTER"), QStringLiteral("LEDGER_ID"),
                     QVariantList{accounts::ledger::Salary, accounts::ledger::Cash}, noun("LEDGER_MASTER"));
    MasterHold::hold(db, QStringLiteral("RECRUITMENT_MASTER"), QStringLiteral("RECR_ID"),
                     db::bigint(key.recrId), noun("RECRUITMENT_MASTER"));
    MasterHold::hold(db, QStringLiteral("UNIVERSITY_MASTER"), QStringLiteral("UNIVERSITY_ID"), key.firmId,
                     noun("UNIVERSITY_MASTER"));
}

// A date parameter in a select list: PostgreSQL is told its type.
QString dateParam(db::Db& db, const QString& name) {
    return db.dialect().isPostgres() ? QStringLiteral("CAST(%1 AS DATE)").arg(name) : name;
}

} // namespace

QString SheetKey::monthYear() const {
    // Uses the posting writer's own wording of the month, so that sheet rows and postings are
    // found by the same text.
    return accounts::PostingWriter::monthYearText(date);
}

PayrollStore::PayrollStore(db::Db& db) : m_db(db) {}

// Goes by the type and firm the employees have in EMPLOYEE_MASTER now; the type recorded in the
// month's row is not looked at.
bool PayrollStore::sheetStored(const SheetKey& key) {
    return db::SqlQuery::scalar(
               m_db,
               QStringLiteral("SELECT COUNT(*) FROM MONTHLY_DETAIL D INNER JOIN EMPLOYEE_MASTER E "
                              "ON E.SNO = D.SNO WHERE D.MONTH_YEAR = :my AND E.RECR_ID = :r AND "
                              "E.UNIVERSITY_ID = :firm"),
               {{QStringLiteral(":my"), key.monthYear()},
                {QStringLiteral(":r"), db::bigint(key.recrId)},
                {QStringLiteral(":firm"), key.firmId}})
               .toInt() > 0;
}

Hundredths PayrollStore::hraPercent(qint64 recrId) {
    return Hundredths::fromVariant(db::SqlQuery::scalar(
        m_db, QStringLiteral("SELECT HRA_PER FROM RECRUITMENT_MASTER WHERE RECR_ID = :r"),
        {{QStringLiteral(":r"), db::bigint(recrId)}}));
}

// Proposes rows for the active employees of the type and firm who have no MONTHLY_DETAIL row in
// the month, and writes nothing. An employee with such a row is left out whatever type it was
// stored under; if that was another type, the name goes to paidElsewhere so the user can be told.
SalarySheet PayrollStore::fillNew(const SheetKey& key, int monthDays, bool missingOnly) {
    const Hundredths hra = hraPercent(key.recrId);
    const QVariantMap binds{{QStringLiteral(":r"), db::bigint(key.recrId)},
                            {QStringLiteral(":firm"), key.firmId},
                            {QStringLiteral(":my"), key.monthYear()},
                            {QStringLiteral(":mm"), payMonthName(key.date.month())},
                            {QStringLiteral(":yy"), key.date.year()}};
    SalarySheet sheet;
    // Employees paid this month under another type are left out, by name.
    {
        db::SqlQuery q(
            m_db, QStringLiteral("SELECT DISTINCT E.NAME FROM EMPLOYEE_MASTER E INNER JOIN MONTHLY_DETAIL D "
                                 "ON D.SNO = E.SNO WHERE UPPER(E.STATUS) = 'YES' AND E.RECR_ID = :r AND "
                                 "E.UNIVERSITY_ID = :firm AND D.MONTH_YEAR = :my AND D.RECR_ID <> :r2 "
                                 "ORDER BY E.NAME NULLS FIRST"));
        q.bind(QStringLiteral(":r"), key.recrId)
            .bind(QStringLiteral(":r2"), key.recrId)
            .bind(QStringLiteral(":firm"), key.firmId)
            .bind(QStringLiteral(":my"), key.monthYear())
            .exec();
        while (q.next())
            sheet.paidElsewhere << q.value(0).toString();
    }
    // Narrows both sums below to the staff of this type and firm, so the advances and pay rows of
    // everybody else need not be added up.
    const QString typeStaff =
        QStringLiteral("SELECT SNO FROM EMPLOYEE_MASTER WHERE RECR_ID = :r AND UNIVERSITY_ID = :firm");
    // Advances and recoveries are summed per employee before they are joined. Joining the plain
    // tables would pair their rows: two advances and three paid months would give six rows and
    // inflate both sums. The left joins keep an employee who has no muster, no overtime or no
    // advance. Neither sum is limited to a month, as a balance needs the whole history.
    db::SqlQuery q(
        m_db,
        QStringLiteral(
            "SELECT E.SNO, E.NAME, E.BASIC_ACTUAL, E.TOTAL_ACTUAL, M.Total_Days, M.Sun_Days, O.Total_Days, "
            "P.ADVANCED, R.RECOVERED FROM EMPLOYEE_MASTER E "
            "LEFT JOIN HR_MUSTER M ON M.SNO = E.SNO AND M.Muster_Month = :mm AND M.Muster_Year = :yy "
            "LEFT JOIN HR_MUSTER_OT O ON O.SNO = E.SNO AND O.Muster_Month = :mm AND O.Muster_Year = :yy "
            "LEFT JOIN (SELECT SNO, %2 AS ADVANCED FROM PAYMENTS WHERE SNO IN (%1) GROUP BY SNO) P "
            "ON P.SNO = E.SNO "
            "LEFT JOIN (SELECT SNO, %3 AS RECOVERED FROM MONTHLY_DETAIL WHERE SNO IN (%1) GROUP BY "
            "SNO) R "
            "ON R.SNO = E.SNO "
            "WHERE UPPER(E.STATUS) = 'YES' AND E.RECR_ID = :r AND E.UNIVERSITY_ID = :firm "
            "AND NOT EXISTS (SELECT 1 FROM MONTHLY_DETAIL D WHERE D.SNO = E.SNO AND D.MONTH_YEAR = :my) "
            "ORDER BY E.NAME NULLS FIRST, E.SNO")
            .arg(typeStaff, m_db.dialect().sumPaise(QStringLiteral("HBAAdv")),
                 m_db.dialect().sumPaise(QStringLiteral("HBA_REC"))));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    while (q.next()) {
        // The paid days come from three muster figures in this order: the total days, the Sunday
        // days and the total of the overtime row.
        const Millionths present =
            salary::daysPaid(Millionths::fromVariant(q.value(4)), Millionths::fromVariant(q.value(5)),
                             Millionths::fromVariant(q.value(6)));
        // What is still owed on advances: 10000 rupees given and 6000 recovered so far leave 4000
        // for newRow to work with.
        const Money outstanding = Money::fromVariant(q.value(7)) - Money::fromVariant(q.value(8));
        sheet.rows << salary::newRow(q.value(0).toLongLong(), q.value(1).toString(),
                                     Money::fromVariant(q.value(2)), Money::fromVariant(q.value(3)), hra,
                                     monthDays, present, outstanding);
        sheet.loaded << q.value(0).toLongLong();
    }
    Q_UNUSED(missingOnly); // a new sheet and an addition list the same employees: those without a row
    return sheet;
}

// Reads the stored figures back without recalculating them, apart from the basic pay. A row
// appears if it was stored under this type and its employee is still active and still of this type
// and firm.
SalarySheet PayrollStore::reload(const SheetKey& key) {
    SalarySheet sheet;
    sheet.stored = true;
    // Six fixed columns come before the amounts, so amount k is read from column 6 + k; HBA_REC,
    // at index 16, is column 22.
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT D.SNO, E.NAME, E.BASIC_ACTUAL, D.Absent, D.ABSENT_NEW, D.REMARK1, %1 "
                             "FROM MONTHLY_DETAIL D INNER JOIN EMPLOYEE_MASTER E ON E.SNO = D.SNO "
                             "WHERE D.MONTH_YEAR = :my AND D.RECR_ID = :r AND E.RECR_ID = :r2 "
                             "AND UPPER(E.STATUS) = 'YES' AND E.UNIVERSITY_ID = :firm "
                             "ORDER BY E.NAME NULLS FIRST, E.SNO")
                  .arg(QStringLiteral("D.") + kAmountColumns.join(QStringLiteral(", D."))));
    q.bind(QStringLiteral(":my"), key.monthYear())
        .bind(QStringLiteral(":r"), key.recrId)
        .bind(QStringLiteral(":r2"), key.recrId)
        .bind(QStringLiteral(":firm"), key.firmId)
        .exec();
    while (q.next()) {
        SalaryRow r;
        r.sno = q.value(0).toLongLong();
        r.name = q.value(1).toString();
        // Absent holds the days of the month and ABSENT_NEW the days present, despite their names;
        // the INSERT in write fills them the same way.
        r.monthDays = q.value(3).toInt();
        r.present = Millionths::fromVariant(q.value(4));
        r.remark = q.value(5).toString();
        QList<Money> a;
        for (int k = 0; k < kAmountColumns.size(); ++k)
            a << Money::fromVariant(q.value(6 + k));
        setAmounts(r, a);
        // Has to follow setAmounts, which has just put the stored BASIC_PAY into the same field.
        r.basic = Money::fromVariant(q.value(2)); // the employee's basic pay now
        sheet.rows << r;
        // Remembering whom the sheet was loaded with lets a later save notice that a row was
        // deleted from the grid and remove that employee's stored pay.
        sheet.loaded << r.sno;
    }
    return sheet;
}

// Replaces: the month's stored rows and salary postings of the sheet's employees are removed
// before the new ones are written.
SavedSheet PayrollStore::save(const SheetKey& key, const SalarySheet& sheet) {
    return write(key, sheet, false);
}

// Adds beside what is stored and removes nothing, so an employee already paid in the month makes
// it fail.
SavedSheet PayrollStore::saveAddition(const SheetKey& key, const SalarySheet& sheet) {
    return write(key, sheet, true);
}

// The common path of both saves. Rows are checked and recalculated first, outside the transaction;
// then follow locks, work table, holds, checks against the database, removal, and finally the
// inserts. A refusal is thrown as PayrollRefused, and those inside the transaction come before
// anything is removed from the stored sheet.
SavedSheet PayrollStore::write(const SheetKey& key, const SalarySheet& given, bool addition) {
    if (!key.date.isValid() || key.recrId <= 0 || key.firmId <= 0)
        throw PayrollRefused(QStringLiteral("Please press Ok to show a salary sheet first."));
    // Works on a copy, so the caller's sheet keeps its figures. What gets stored are the
    // recalculated amounts, not the ones passed in.
    SalarySheet sheet = given;
    for (SalaryRow& r : sheet.rows) {
        // The days of the key win over those of the row: a key with 31 makes a row with 30 be
        // worked out on 31, while a key with 0 leaves it at 30.
        const int days = key.monthDays > 0 ? key.monthDays : r.monthDays;
        QString why = salary::typedRefusal(r);
        // Typed values are checked before they are calculated with, and the results are checked
        // again afterwards, since acceptable input can still lead to a result that is refused.
        if (why.isEmpty()) {
            salary::recalculate(r, days);
            why = salary::workedRefusal(r);
        }
        if (!why.isEmpty())
            throw PayrollRefused(
                QStringLiteral("%1 The salary sheet of %2 was not saved.").arg(why, key.monthYear()));
    }
    // An empty addition has nothing to do. An empty ordinary sheet must go on, because the user
    // may have deleted all its rows and their stored pay still has to be removed.
    if (addition && sheet.rows.isEmpty())
        return {};
    const QString monthYear = key.monthYear();
    const QString kind = accounts::kind::Salary;
    // Names the lock after firm, type and month: firm 3 and type 2 give MONTHLY_DETAIL.3.2.
    // followed by the month text. Saves of one sheet wait for each other, while sheets of other
    // firms, types or months have locks of their own.
    const QString document =
        QStringLiteral("MONTHLY_DETAIL.%1.%2.%3").arg(key.firmId).arg(key.recrId).arg(monthYear);
    return db::withRetry(m_db, [&] {
        // The sheet's own lock first, then the masters it names, then the
        // series of both numbers (the one lock order).
        m_db.lockSeries({document});
        // Must come before holdMasters and the checks, which all read the shown rows from this
        // table.
        fillWorkTable(m_db, sheet);
        const QString work = QLatin1String(kWorkTable);
        holdMasters(m_db, key);
        m_db.lockSeries(
            {db::NumberAllocator::series(QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("MONTHLY_ID")),
             db::NumberAllocator::series(QStringLiteral("TRANSECTION_MASTER"), QStringLiteral("TRANS_ID"))});
        // The first employee of the grid that a check finds refuses the save, by name.
        auto refuseFirst = [&](const QString& sql, const QVariantMap& binds, const QString& message) {
            // Fills the work table's name into the one placeholder the statement still has. The
            // queries sort by SEQ, so the name reported is the one highest in the grid.
            db::SqlQuery q(m_db, sql.arg(work));
            for (auto it = binds.begin(); it != binds.end(); ++it)
                q.bind(it.key(), it.value());
            q.exec();
            if (q.next())
                throw PayrollRefused(message.arg(q.value(0).toString(), monthYear));
        };
        // Every employee needs his account holder.
        refuseFirst(
            QStringLiteral("SELECT W.NAME FROM %1 W LEFT JOIN EMPLOYEE_MASTER E ON E.SNO = W.SNO "
                           "LEFT JOIN ALL_TRANS A ON A.ALL_TRANSECTION = E.ALL_TRANSECTION "
                           "WHERE W.SHOWN = 1 AND A.ALL_TRANSECTION IS NULL ORDER BY W.SEQ NULLS FIRST"),
            {}, QStringLiteral("%1 has no account; the salary sheet of %2 was not saved."));
        // An employee is paid once a month: another workstation may have paid
        // him meanwhile (an addition: under any type; a sheet: under another).
        QVariantMap paidBinds{{QStringLiteral(":my"), monthYear}};
        // :r is bound just when the query below contains it; an addition's query has no type
        // condition.
        if (!addition)
            paidBinds.insert(QStringLiteral(":r"), db::bigint(key.recrId));
        // The first argument puts %1 back in its place, because refuseFirst fills in the table
        // name later; this call is meant to settle %2 alone. Both arguments have to go in by one
        // call, as a second arg() would take the restored %1 for its own.
        refuseFirst(
            QStringLiteral("SELECT W.NAME FROM %1 W INNER JOIN MONTHLY_DETAIL D ON D.SNO = W.SNO "
                           "AND D.MONTH_YEAR = :my%2 WHERE W.SHOWN = 1 ORDER BY W.SEQ NULLS FIRST")
                .arg(QStringLiteral("%1"), addition ? QString() : QStringLiteral(" AND D.RECR_ID <> :r")),
            paidBinds,
            addition ? QStringLiteral("%1 has been paid for %2 meanwhile; nothing was saved.")
                     : QStringLiteral("%1 is paid for %2 under another recruitment type; the salary "
                                      "sheet was not saved."));
        // The old state is cleared for shown and deleted employees alike, as neither subquery
        // looks at SHOWN. That is how a row taken out of the grid loses its pay row and its
        // postings. It has to happen before the inserts below, or the fresh rows would be removed
        // with the old ones.
        if (!addition) {
            accounts::PostingWriter(m_db).removeMonthKind(
                kind, monthYear, key.firmId,
                QStringLiteral(
                    "SELECT E.ALL_TRANSECTION FROM EMPLOYEE_MASTER E INNER JOIN %1 W ON W.SNO = E.SNO")
                    .arg(work),
                {});
            // Limited to the employees of the work table, so a row of the same sheet that another
            // workstation added after this one was loaded stays in place.
            db::SqlQuery::run(
                m_db,
                QStringLiteral("DELETE FROM MONTHLY_DETAIL WHERE MONTH_YEAR = :my AND RECR_ID = :r AND "
                               "SNO IN (SELECT SNO FROM %1)")
                    .arg(work),
                {{QStringLiteral(":my"), monthYear}, {QStringLiteral(":r"), db::bigint(key.recrId)}});
        }
        SavedSheet saved;
        saved.rows = int(sheet.rows.size());
        // With no rows left the save ends after the removal: no number is drawn, and the result
        // reports zero rows.
        if (sheet.rows.isEmpty())
            return saved;
        // The first of a run of consecutive numbers, one per row. The series lock taken above is
        // what keeps another save from numbering into the same run.
        saved.voucherNo =
            db::NumberAllocator::next(m_db, QStringLiteral("MONTHLY_DETAIL"), QStringLiteral("MONTHLY_ID"));
        // Target and source columns come from the same list, so the two sides of the INSERT cannot
        // drift apart.
        const QString amountList = kAmountColumns.join(QStringLiteral(", "));
        const QString amountSelect = QStringLiteral("W.") + kAmountColumns.join(QStringLiteral(", W."));
        // One statement stores the whole sheet. The base is one less than the first number because
        // SEQ starts at 1: with 501 as the first, three rows get 501, 502 and 503. The parameters
        // in the select list are cast, since a bare one there gives PostgreSQL no column from
        // which to infer its type.
        db::SqlQuery::run(
            m_db,
            QStringLiteral(
                "INSERT INTO MONTHLY_DETAIL (MONTHLY_ID, SNO, MY_DATE, Month, M_MONTH, RECR_ID, M_MONTH_ID, "
                "M_YEAR, MONTH_YEAR, Absent, ABSENT_NEW, REMARK1, REMARK2, %1) "
                "SELECT CAST(:base AS BIGINT) + W.SEQ, W.SNO, %4, CAST(:prefix AS TEXT) || CAST(W.SNO AS "
                "TEXT), "
                "CAST(:mname AS TEXT), CAST(:r AS INTEGER), CAST(:mid AS INTEGER), CAST(:year AS TEXT), "
                "CAST(:my AS TEXT), W.MONTH_DAYS, W.PRESENT, W.REMARK, 'PENDING', %2 FROM %3 W "
                "WHERE W.SHOWN = 1")
                .arg(amountList, amountSelect, work, dateParam(m_db, QStringLiteral(":date"))),
            {{QStringLiteral(":base"), db::bigint(saved.voucherNo - 1)},
             {QStringLiteral(":date"), key.date},
             {QStringLiteral(":prefix"), monthYear + QLatin1Char('-')},
             {QStringLiteral(":mname"), payMonthName(key.date.month())},
             {QStringLiteral(":r"), db::bigint(key.recrId)},
             {QStringLiteral(":mid"), key.date.month()},
             {QStringLiteral(":year"), QString::number(key.date.year())},
             {QStringLiteral(":my"), monthYear}});

        accounts::PostingWriter writer(m_db);
        // Asks for two numbers per row; the select below spreads them by SEQ. With 900 as the
        // first, the employee at SEQ 1 gets 900 for salary and 901 for cash, the one at SEQ 2 gets
        // 902 and 903.
        saved.firstTransId = writer.firstTransId(2 * saved.rows); // a salary and a cash row each
        // The generation's voucher number is the first MONTHLY_ID; the
        // addition's is that number followed by the date as ddMMyy.
        const qint64 voucherNo =
            addition ? saved.voucherNo * 1000000 + key.date.toString(QStringLiteral("ddMMyy")).toLongLong()
                     : saved.voucherNo;
        // The text shows the plain number in both cases. An addition starting at MONTHLY_ID 501
        // and dated 5 December 2026 posts voucher number 501051226 with the text SAL-501.
        const QString voucherText = QStringLiteral("SAL-%1").arg(saved.voucherNo);
        // Template for one side of the postings, used twice below. The arguments are the offset of
        // the TRANS_ID, the ledger, the group, the two amounts and the work table. The date is
        // swapped in by name beforehand, which leaves the numbered places to arg().
        const QString rowSelect =
            QStringLiteral(
                "SELECT E.ALL_TRANSECTION, CAST(:tbase AS BIGINT) + 2 * W.SEQ %1, CAST(:firm AS INTEGER), "
                "CAST(:firm2 AS INTEGER), 6, CAST(:vno AS BIGINT), CAST(:vtxt AS TEXT), CAST(:vtxt2 AS "
                "TEXT), "
                "CAST(:prefix AS TEXT) || CAST(W.SNO AS TEXT), CAST(:my AS TEXT), DATEPARAM, %2, %3, %2, "
                "'CASH', '', %4, "
                "%5, W.NAME, CAST(:kind AS TEXT), CAST(:kind2 AS TEXT) "
                "FROM %6 W INNER JOIN EMPLOYEE_MASTER E ON E.SNO = W.SNO WHERE W.SHOWN = 1")
                .replace(QStringLiteral("DATEPARAM"), dateParam(m_db, QStringLiteral(":date")));
        // Both sides carry GROSS_NEW but in opposite amount columns, with 0 in the other, so the
        // two rows of an employee balance. The offsets - 2 and - 1 place salary directly before
        // cash in the numbering; equal offsets would give both rows the same TRANS_ID.
        const QString select = rowSelect.arg(QStringLiteral("- 2"), QString::number(accounts::ledger::Salary),
                                             QString::number(accounts::group::Salary), QStringLiteral("0"),
                                             QStringLiteral("W.GROSS_NEW"), work) +
                               QStringLiteral(" UNION ALL ") +
                               rowSelect.arg(QStringLiteral("- 1"), QString::number(accounts::ledger::Cash),
                                             QString::number(accounts::group::Cash),
                                             QStringLiteral("W.GROSS_NEW"), QStringLiteral("0"), work);
        writer.writeSelected(select, {{QStringLiteral(":tbase"), db::bigint(saved.firstTransId)},
                                      {QStringLiteral(":firm"), key.firmId},
                                      {QStringLiteral(":firm2"), key.firmId},
                                      {QStringLiteral(":vno"), db::bigint(voucherNo)},
                                      {QStringLiteral(":vtxt"), voucherText},
                                      {QStringLiteral(":vtxt2"), voucherText},
                                      {QStringLiteral(":prefix"), monthYear + QLatin1Char('-')},
                                      {QStringLiteral(":my"), monthYear},
                                      {QStringLiteral(":date"), key.date},
                                      {QStringLiteral(":kind"), kind},
                                      {QStringLiteral(":kind2"), kind}});
        return saved;
    });
}

} // namespace telvo::hr
