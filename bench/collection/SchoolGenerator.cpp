/*
 * Fills an empty school database with a repeatable year of fee data and describes one that is
 * already filled. generateSchool works in one transaction from parents to children: firms, classes
 * and sections, students, then receipts with their lines, notes and ledger postings, and last
 * refunds and exemptions. Ids are counted up in memory rather than read back, so later tables can
 * name earlier rows without a query. On PostgreSQL the indexes of the largest tables are dropped
 * before the rows go in and rebuilt before the commit. describeSchool reports the same figures for
 * a kept school by counting its tables.
 */
#include "SchoolGenerator.h"

#include "BulkInsert.h"
#include "platform/db/RowReader.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QDir>
#include <QRandomGenerator>
#include <map>
#include <memory>

namespace telvo::bench {

namespace {
// The year every generated school runs in.
GeneratedSchool schoolYear() {
    GeneratedSchool g;
    g.financialYear = QStringLiteral("2024-2025");
    g.yearStart = QDate(2024, 7, 1);
    g.yearEnd = QDate(2025, 6, 30);
    return g;
}
} // namespace

// Fills the same fields as generateSchool without writing anything. Receipts, lines and postings
// are counted in the database, but the number of students is taken from `size`, so the caller has
// to pass the size the school was generated with.
GeneratedSchool describeSchool(db::Db& db, const SchoolSize& size) {
    GeneratedSchool g = schoolYear();
    g.students = size.students;
    auto count = [&](const char* table) {
        return db::SqlQuery::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toLongLong();
    };
    g.receipts = count("STUDENT_FEES");
    g.lines = count("STUDENT_FEES_DTL");
    g.postings = count("TRANSECTION_MASTER");
    return g;
}

// The variable, when set, has to hold a whole number: qEnvironmentVariableIntValue gives 0 for
// text it cannot parse, not the 50000 used when it is unset. Fields not assigned here keep the
// defaults of SchoolSize.
SchoolSize tenfoldSchool() {
    SchoolSize big;
    big.students = qEnvironmentVariableIsSet("TELVO_BENCH_BIG_STUDENTS")
                       ? qEnvironmentVariableIntValue("TELVO_BENCH_BIG_STUDENTS")
                       : 50000;
    big.refunds = 1500;
    big.exemptions = 3000;
    return big;
}

// An empty result means that no cache directory is set and the school is not to be kept. Otherwise
// the label becomes part of the file name, so "big" gives school_big.db in that directory; neither
// the directory nor the file is created here.
QString keptSchoolFile(const QString& label) {
    const QString dir = qEnvironmentVariable("TELVO_BENCH_SCHOOL_CACHE");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("school_%1.db").arg(label));
}

namespace {

// PostgreSQL: the secondary indexes of the tables filled in bulk, taken off
// while the rows go in and built again once, in the same transaction (keeping
// every index up to date row by row is most of a large school's loading time).
// Primary keys stay. SQLite fills its indexes as it goes.
class IndexesLaterOn {
public:
    IndexesLaterOn(db::Db& db, const QStringList& tables) : m_db(db) {
        if (!db.dialect().isPostgres())
            return;
        QStringList names;
        // PostgreSQL folds unquoted names to lower case, and the catalogue is compared with the
        // folded form. The names are joined with commas and split again in the query, so no table
        // name may contain a comma.
        for (const QString& t : tables)
            names << t.toLower();
        // Indexes that share their name with a constraint are left out, because PostgreSQL refuses
        // to drop an index that a primary key or unique constraint rests on. The definitions are
        // all collected before the first drop, so the catalogue is not being read while it
        // changes.
        db::forEachRow(
            db,
            QStringLiteral("SELECT i.indexname, i.indexdef FROM pg_indexes i "
                           "WHERE i.schemaname = current_schema() "
                           "AND i.tablename = ANY (string_to_array(:tables, ',')) "
                           "AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conname = i.indexname) "
                           "ORDER BY i.indexname"),
            {{QStringLiteral(":tables"), names.join(QLatin1Char(','))}},
            [&](const db::RowCursor& r) { m_indexes.emplace_back(r.text(0), r.text(1)); });
        for (const auto& [name, def] : m_indexes)
            db.exec(QStringLiteral("DROP INDEX \"%1\"").arg(name));
    }
    // Builds the indexes again.
    void restore() {
        for (const auto& [name, def] : m_indexes)
            m_db.exec(def);
        m_indexes.clear();
    }

private:
    db::Db& m_db;
    std::vector<std::pair<QString, QString>> m_indexes;
};

} // namespace

GeneratedSchool generateSchool(db::Db& db, const SchoolSize& size) {
    GeneratedSchool g = schoolYear();
    // The fixed seed makes two runs of the same size write the same rows. The draws come from one
    // sequence, so adding, removing or reordering a draw changes the values after it, and with
    // them the comparability with schools generated earlier.
    QRandomGenerator rnd(20240701);
    db::Transaction tx(db);
    IndexesLaterOn indexes(db, {"ALL_TRANS", "STUDENT_MASTER", "STUDENT_SEM_DETAILS", "STUDENT_FEES",
                                "STUDENT_FEES_DTL", "FEES_CURRENCY", "TRANSECTION_MASTER"});

    for (int f = 2; f <= size.firms; ++f)
        db::SqlQuery::run(
            db,
            QStringLiteral(
                "INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, "
                "UNIVERSITY_PFX1, FIRM_NAME, FIRM_CODE) VALUES (:id, :ini, :name, :pfx, :name2, :code)"),
            {{QStringLiteral(":id"), f},
             {QStringLiteral(":ini"), QStringLiteral("F%1").arg(f)},
             {QStringLiteral(":name"), QStringLiteral("SCHOOL %1").arg(f)},
             {QStringLiteral(":pfx"), QStringLiteral("S%1/").arg(f)},
             {QStringLiteral(":name2"), QStringLiteral("SCHOOL %1").arg(f)},
             {QStringLiteral(":code"), QString::number(f)}});
    // Firm 1 is updated, not inserted, so its row has to be there before the generator starts. The
    // prefixes S1/, S2/ and so on match the receipt number text built further down.
    db::SqlQuery::run(
        db, QStringLiteral("UPDATE UNIVERSITY_MASTER SET UNIVERSITY_PFX1 = 'S1/' WHERE UNIVERSITY_ID = 1"));
    db::SqlQuery::run(db, QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) "
                                         "VALUES (1, '2024-25', '2024-2025')"));

    // Classes, sections and their monthly structure: tuition by class, computer
    // and transport fees every month, an admission fee in July for new students.
    struct Section {
        int id, course, firm;
        qint64 tuition;
    };
    std::vector<Section> sections;
    BulkInsert courses(db, QStringLiteral("COURSE_MASTER"),
                       {"COURSE_ID", "COURSE_NAME", "COURSE_CODE", "UNIVERSITY_ID"});
    BulkInsert secs(db, QStringLiteral("SEMESTER_MASTER"),
                    {"SEMESTER_ID", "COURSE_ID", "SEMESTER_NAME", "SEMESTER_CODE"});
    BulkInsert fees(db, QStringLiteral("COURSE_FEE_MONTHLY"),
                    {"M_STRUCT_ID", "COURSE_ID", "SEMESTER_ID", "FINANCIAL_YR", "ADMIT_TYPE", "LEDGER_ID",
                     "NEW_STUDENTS", "JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
                     "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"});
    // On PostgreSQL a buffer may fill and go out at any add(). Chaining fees to secs to courses
    // makes sure that a section never arrives before its class, nor a fee structure before its
    // section.
    secs.after(courses);
    fees.after(secs);
    int courseId = 0, sectionId = 0, structId = 0;
    for (int f = 1; f <= size.firms; ++f)
        for (int c = 1; c <= size.classesPerFirm; ++c) {
            ++courseId;
            courses.add({courseId, QStringLiteral("CLASS %1").arg(c), QString::number(c), f});
            for (int s = 0; s < size.sectionsPerClass; ++s) {
                ++sectionId;
                // Tuition rises with the class: class 1 gives (1000 + 100) * 100 = 110000 and
                // class 3 gives 130000. The receipts charge this same figure, which is why it is
                // kept in the section.
                const qint64 tuition = (1000 + 100 * c) * 100;
                sections.push_back({sectionId, courseId, f, tuition});
                secs.add({sectionId, courseId, QString(QChar('A' + s)),
                          QStringLiteral("%1-%2").arg(c).arg(QChar('A' + s))});
                // Writes one structure row: seven leading values, then twelve amounts in the order
                // of the month columns. With onlyMonth 0 each month gets the amount; with 7 only
                // JULY does and the others hold 0.
                auto monthly = [&](int ledger, const char* forNew, qint64 each, int onlyMonth) {
                    QVariantList row{++structId,
                                     courseId,
                                     sectionId,
                                     g.financialYear,
                                     QStringLiteral("DAY-BOARDERS"),
                                     ledger,
                                     QString::fromLatin1(forNew)};
                    for (int m = 1; m <= 12; ++m)
                        row << (onlyMonth == 0 || onlyMonth == m ? each : 0);
                    fees.add(row);
                };
                // These ledgers and amounts are repeated in the heads of the receipts below.
                // Changing one side alone would make the fees collected differ from the fees due.
                monthly(4, "NO", tuition, 0);
                monthly(11, "NO", 20000, 0);
                monthly(27, "NO", 50000, 0);
                monthly(5, "YES", 500000, 7);
            }
        }
    // Sends what is still waiting, as students name these classes and sections. On SQLite the rows
    // are already in and the calls do nothing.
    courses.flush();
    secs.flush();
    fees.flush();

    // Students: one current enrolment each, spread over the sections.
    BulkInsert holders(db, QStringLiteral("ALL_TRANS"), {"ALL_TRANSECTION", "ALL_TRANSECTION_DSC"});
    BulkInsert masters(db, QStringLiteral("STUDENT_MASTER"),
                       {"STUDENT_ID", "ALL_TRANSECTION", "REG_NO", "REG_NO_NUM", "COURSE_ID", "SEMESTER_ID",
                        "SESSION_ID", "STUDENT_NAME", "F_NAME", "CITY_ID", "STATE_ID", "CAST_ID",
                        "STUDENT_STATUS"});
    BulkInsert enrolments(db, QStringLiteral("STUDENT_SEM_DETAILS"),
                          {"SEM_ID", "STUDENT_ID", "ALL_TRANSECTION", "REG_NO", "REG_NO_NUM", "COURSE_ID",
                           "SEMESTER_ID", "SESSION_ID", "CITY_ID", "HOSTELAR", "ADMIT_STATUS",
                           "STUDENT_STATUS"});
    masters.after(holders);
    enrolments.after(masters);
    // Both vectors are indexed by student id, which starts at 1, so slot 0 stays unused.
    std::vector<int> sectionOf(size_t(size.students) + 1);
    std::vector<bool> isNew(size_t(size.students) + 1);
    for (int s = 1; s <= size.students; ++s) {
        // Deals students out in turn, which needs at least one section, as the remainder by zero
        // is undefined. With 30 sections, student 1 gets index 1 (section id 2) and student 30
        // gets index 0 (section id 1).
        const Section& sec = sections[size_t(s) % sections.size()];
        sectionOf[size_t(s)] = int(size_t(s) % sections.size());
        // Every tenth student is new, and this flag decides both the enrolment's NEW or OLD and
        // the admission fee on the July receipt.
        isNew[size_t(s)] = s % 10 == 0;
        // Student 7 has holder 1007. The ledger postings work out the same 1000 + s again instead
        // of looking it up, so the two have to change together.
        const qint64 holder = 1000 + s;
        const QString reg = QStringLiteral("R-%1").arg(s);
        holders.add({holder, QStringLiteral("Student")});
        masters.add({s, holder, reg, s, sec.course, sec.id, 1,
                     QStringLiteral("STUDENT %1").arg(s, 5, 10, QChar('0')),
                     QStringLiteral("FATHER %1").arg(s), 1 + s % 2, 1, 1, QStringLiteral("FRESH")});
        // SEM_ID takes the student's own number, since each student has just one enrolment.
        // Receipts, refunds and exemptions rely on this when they write s as SEM_ID.
        enrolments.add(
            {s, s, holder, reg, s, sec.course, sec.id, 1, 1 + s % 2, QStringLiteral("DAY-BOARDERS"),
             isNew[size_t(s)] ? QStringLiteral("NEW") : QStringLiteral("OLD"), QStringLiteral("FRESH")});
    }
    holders.flush();
    masters.flush();
    enrolments.flush();

    // A receipt per student and month, in date order, numbered per firm.
    const QStringList stamp{"USER_ID", "MB_No",  "HDD_SNO", "L_IP_ADD",
                            "L_Host",  "L_Port", "R_H_IP",  "RECORD_INFO"};
    // These eight values are appended to rows whose column lists end in `stamp`. They are matched
    // by position alone, so both lists need the same length and order.
    const QVariantList stampValues{QStringLiteral("1"),         QStringLiteral("MB"),
                                   QStringLiteral("HDD"),       QStringLiteral("127.0.0.1"),
                                   QStringLiteral("BENCH"),     QStringLiteral("0"),
                                   QStringLiteral("127.0.0.1"), QStringLiteral("X")};
    BulkInsert headers(db, QStringLiteral("STUDENT_FEES"),
                       QStringList{"FEES_ID",         "SEM_ID",         "FEE_VNO",         "FEE_VNO_TXT",
                                   "FEE_VNO_MANNUAL", "LEDGER_ID",      "Month",           "M_MONTH",
                                   "M_YEAR",          "MONTH_YEAR",     "COLLECTION_DATE", "MY_DATE",
                                   "FEES_TOTAL",      "CURRENCY_TOTAL", "FEE_MONTH",       "PAY_MODE",
                                   "CHEQUE_NO",       "CHEQUE_DATE",    "CLEARED",         "FEE_REMARK",
                                   "VNO_STATUS",      "REASON_DELETE",  "RECEIPT_STATUS",  "STUDENT_ID",
                                   "UNIVERSITY_ID",   "FIN_YEAR"} +
                           stamp);
    BulkInsert lines(db, QStringLiteral("STUDENT_FEES_DTL"),
                     QStringList{"FEES_DTL_ID", "FEES_ID", "SEM_ID", "LEDGER_ID", "Month", "M_MONTH",
                                 "M_YEAR", "MONTH_YEAR", "COLLECTION_DATE", "MY_DATE", "FEES_COLLECTED",
                                 "FEE_MONTH", "STUDENT_ID"} +
                         stamp);
    BulkInsert notes(db, QStringLiteral("FEES_CURRENCY"),
                     QStringList{"CURRENCY_ID", "FEES_ID", "SEM_ID", "DENOMINATION_ID", "COLLECTION_DATE",
                                 "CURRENCY_QTY", "CURRENCY_VALUE", "CURRENCY_NO"} +
                         stamp);
    lines.after(headers);
    notes.after(headers);
    // No parent is named here: the holders that these rows point to in ALL_TRANSECTION were
    // flushed in full before the first receipt.
    BulkInsert posts(
        db, QStringLiteral("TRANSECTION_MASTER"),
        QStringList{"TRANS_ID",          "UNIVERSITY_ID", "ALL_TRANSECTION", "VOUCHER_TYPE_ID", "VOUCHER_NO",
                    "VOUCHER_NO_TXT",    "VOUCHER_ID",    "BANK_CASH",       "LEDGER_ID",       "SUB_ID",
                    "VENDER_VOUCHER_NO", "PARTY_NAME",    "GROUP_ID",        "Month",           "MONTH_YEAR",
                    "VOUCHER_DATE",      "CHEQUE_NO",     "DEBIT",           "CREDIT",          "NARRATION1",
                    "NARRATION2"} +
            stamp);
    // Receipt numbers run separately in each firm, from 1 and without gaps, while the ids below
    // run across all firms. Firms count from 1, hence the extra slot.
    std::vector<qint64> firmNumber(size_t(size.firms) + 1, 0);
    qint64 feesId = 0, lineId = 0, noteId = 0, transId = 0;
    // Months follow the financial year, not the calendar: i = 0 is July 2024, i = 6 is January
    // 2025 and i = 11 is June 2025.
    for (int i = 0; i < 12; ++i) {
        const QDate monthStart = g.yearStart.addMonths(i);
        const int month = monthStart.month();
        for (int s = 1; s <= size.students; ++s) {
            const Section& sec = sections[size_t(sectionOf[size_t(s)])];
            // The draw gives 0 to 9, so the date lies between the 5th and the 14th and never
            // leaves the month. Within a month the numbers follow the students, so a higher number
            // may carry an earlier date.
            const QDate date = monthStart.addDays(4 + int(rnd.bounded(10)));
            const QString monthYear =
                properMonth(date.month()) + QLatin1Char('-') + QString::number(date.year());
            // For class 3 the heads are 130000 + 20000 + 50000 = 200000. A new student's July
            // receipt adds 500000 and comes to 700000.
            std::vector<std::pair<int, qint64>> heads{{4, sec.tuition}, {11, 20000}, {27, 50000}};
            if (month == 7 && isNew[size_t(s)])
                heads.push_back({5, 500000});
            qint64 total = 0;
            for (const auto& h : heads)
                total += h.second;
            const qint64 number = ++firmNumber[size_t(sec.firm)];
            ++feesId;
            const QString numberText = QStringLiteral("S%1/%2").arg(sec.firm).arg(number);
            // Values meet their columns by position: 26 here and then the stamp. feesId at the end
            // of the Month text keeps that text different for each receipt, as in July-2024-1.
            headers.add(QVariantList{feesId,
                                     s,
                                     number,
                                     numberText,
                                     QString(),
                                     1,
                                     monthYear + QLatin1Char('-') + QString::number(feesId),
                                     properMonth(date.month()),
                                     QString::number(date.year()),
                                     monthYear,
                                     date,
                                     date,
                                     total,
                                     total,
                                     properMonth(month),
                                     QStringLiteral("Cash"),
                                     QString(),
                                     date,
                                     QStringLiteral("No"),
                                     QString(),
                                     QStringLiteral("Active"),
                                     QString(),
                                     QString(),
                                     s,
                                     sec.firm,
                                     g.financialYear} +
                        stampValues);
            for (const auto& h : heads) {
                ++lineId;
                // The line's fee month is in capitals (JULY) while its receipt has July, so a
                // comparison between the two tables has to allow for case.
                lines.add(QVariantList{lineId, feesId, s, h.first,
                                       monthYear + QLatin1Char('-') + QString::number(feesId),
                                       properMonth(date.month()), QString::number(date.year()), monthYear,
                                       date, date, h.second, properMonth(month).toUpper(), s} +
                          stampValues);
                ++transId;
                // Each head is posted with its amount as DEBIT under its own ledger. The voucher
                // text, such as ST-12, recurs in every firm, so only together with the firm does
                // it name one receipt.
                posts.add(QVariantList{transId,
                                       sec.firm,
                                       1000 + s,
                                       sec.firm,
                                       number,
                                       QStringLiteral("ST-%1").arg(number),
                                       2,
                                       QStringLiteral("CASH"),
                                       h.first,
                                       h.first,
                                       QStringLiteral("ST-%1").arg(number),
                                       QStringLiteral("STUDENT %1").arg(s),
                                       26,
                                       monthYear + QLatin1Char('-') + QString::number(transId),
                                       monthYear,
                                       date,
                                       QString(),
                                       h.second,
                                       0,
                                       QString(),
                                       QStringLiteral("Fee Collection")} +
                          stampValues);
            }
            ++transId;
            // Closes the voucher with the receipt's total as CREDIT on ledger 1, so its debits and
            // credits are equal: 130000 + 20000 + 50000 against 200000. A receipt thus has one
            // posting more than it has lines.
            posts.add(QVariantList{transId,
                                   sec.firm,
                                   1000 + s,
                                   sec.firm,
                                   number,
                                   QStringLiteral("ST-%1").arg(number),
                                   2,
                                   QStringLiteral("CASH"),
                                   1,
                                   1,
                                   QStringLiteral("ST-%1").arg(number),
                                   QStringLiteral("STUDENT %1").arg(s),
                                   5,
                                   monthYear + QLatin1Char('-') + QString::number(transId),
                                   monthYear,
                                   date,
                                   QString(),
                                   0,
                                   total,
                                   QString(),
                                   QStringLiteral("Fee Collection")} +
                      stampValues);
            ++noteId;
            // Rounds up to whole notes of 50000. A total of 180000 gives (180000 + 49999) / 50000
            // = 4 notes worth 200000, so the value may exceed the total; a total of 200000 gives
            // exactly 4.
            notes.add(QVariantList{noteId, feesId, s, 11, date, (total + 49999) / 50000,
                                   (total + 49999) / 50000 * 50000, QStringLiteral("NOTES")} +
                      stampValues);
            g.lines += qint64(heads.size());
            g.postings += qint64(heads.size()) + 1;
        }
    }
    // The last partial buffers go out here. Refund and exemption rows are not added to the
    // figures, which matches describeSchool, as it counts only the receipt and posting tables.
    headers.flush();
    lines.flush();
    notes.flush();
    posts.flush();
    g.receipts = feesId;

    // Refunds of part of the tuition and exemptions of a month's tuition.
    BulkInsert refunds(db, QStringLiteral("STUDENT_FEES_REFUND"),
                       {"REFUND_ID", "SEM_ID", "FEE_VNO", "FEE_VNO_TXT", "COLLECTION_DATE", "MY_DATE",
                        "FEES_TOTAL", "FEE_MONTH", "PAY_MODE", "VNO_STATUS", "USER_ID"});
    BulkInsert refundLines(db, QStringLiteral("STUDENT_FEES_REFUND_DTL"),
                           {"REFUND_DTL_ID", "REFUND_ID", "SEM_ID", "LEDGER_ID", "FEE_MONTH",
                            "FEES_COLLECTED", "COLLECTION_DATE"});
    refundLines.after(refunds);
    for (int r = 1; r <= size.refunds; ++r) {
        // bounded() leaves out its upper limit, so s runs from 1 to the number of students, and
        // there has to be at least one. A student may be drawn more than once and then has several
        // refunds.
        const int s = 1 + int(rnd.bounded(size.students));
        const int m = 1 + int(rnd.bounded(12));
        // Falls on the 21st of a drawn month: a draw of 3 gives 21 October 2024. It is drawn apart
        // from the fee month m, so a refund may be dated before the month it concerns.
        const QDate d = g.yearStart.addMonths(int(rnd.bounded(12))).addDays(20);
        refunds.add({r, s, r, QStringLiteral("R-%1").arg(r), d, d, 50000, properMonth(m),
                     QStringLiteral("Cash"), QStringLiteral("Active"), QStringLiteral("1")});
        // The refund and its single line share the number r. The 50000 stays below the lowest
        // tuition, 110000 in class 1, so it is only ever a part of it.
        refundLines.add({r, r, s, 4, properMonth(m).toUpper(), 50000, d});
    }
    refunds.flush();
    refundLines.flush();
    BulkInsert exempts(
        db, QStringLiteral("STUDENT_FEES_EXEMPT"),
        {"EXEMPT_ID", "SEM_ID", "FEE_VNO", "COLLECTION_DATE", "FEES_TOTAL", "FEE_MONTH", "VNO_STATUS"});
    BulkInsert exemptLines(
        db, QStringLiteral("STUDENT_FEES_EXEMPT_DTL"),
        {"EXEMPT_DTL_ID", "EXEMPT_ID", "SEM_ID", "LEDGER_ID", "FEE_MONTH", "FEES_COLLECTED"});
    exemptLines.after(exempts);
    for (int e = 1; e <= size.exemptions; ++e) {
        const int s = 1 + int(rnd.bounded(size.students));
        const int m = 1 + int(rnd.bounded(12));
        // All exemptions carry the same date, 31 July 2024, whatever month they are for; only the
        // student and the fee month are drawn.
        exempts.add({e, s, e, g.yearStart.addDays(30), 30000, properMonth(m), QStringLiteral("Active")});
        exemptLines.add({e, e, s, 4, properMonth(m).toUpper(), 30000});
    }
    exempts.flush();
    exemptLines.flush();
    // Comes after the last flush, so each index is built once over the finished rows, and before
    // the commit, so other connections never see the tables without their indexes.
    indexes.restore();
    tx.commit();
    g.students = size.students;
    return g;
}

} // namespace telvo::bench
