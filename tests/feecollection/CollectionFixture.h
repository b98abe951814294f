/*
 * Fills a fresh test database through the constructor, then offers static helpers that add rows,
 * build a receipt input and read back results. The helpers share no object state: they work
 * through the global session and the database, so a fixture object must be alive while they are
 * used. The session's year ties them together, since structure rows are stamped with it, receipt
 * dates are counted from its start and dues are asked for by its name. A test typically builds the
 * fixture, stores documents, then compares julyDues or looks for entries in receiptFaults.
 */
#pragma once
#include "fees/collection/DuesCalculator.h"
#include "fees/collection/Receipt.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"

#include <QtTest>

namespace telvo::test {

// A small school for the fee collection tests: two firms (the seeded firm 1
// with prefix "ORG" and firm 2 without a prefix), a class and section in each,
// one current student in each, and a monthly structure for July of three fee
// heads: 300, 100 and 300 rupees.
struct CollectionFixture {
    // As a member it is constructed before the constructor body runs, so the inserts there already
    // have a database, and it lasts as long as the fixture.
    TestDb t;
    // Ledger ids of the three heads. The fixture inserts no ledger rows for them, so they have to
    // be in the database already; julyReceipt only makes lines for heads that readFeeHeads
    // returns.
    static constexpr qint64 kHeadA = 4, kHeadB = 5, kHeadC = 6;
    // Enrolment ids (SEM_ID in STUDENT_SEM_DETAILS), which receipts and dues refer to. They are
    // not section ids (SEMESTER_ID), although the two happen to be equal for the fixture's
    // students.
    static constexpr qint64 kSem = 1, kSemFirm2 = 2;
    static constexpr qint64 kHolder = 101, kHolderFirm2 = 102;

    CollectionFixture() {
        // Has to come before the structure calls below, which store the session's year text in
        // their rows.
        useYear(QStringLiteral("2024-2025"), QDate(2024, 7, 1), QDate(2025, 6, 30));
        session().currentUserId = QStringLiteral("1");
        run("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, UNIVERSITY_PFX1, "
            "FIRM_NAME, FIRM_CODE) VALUES (2, 'SEC', 'SECOND BOARD', NULL, 'SECOND SCHOOL', '2')");
        run("INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES "
            "(1, 'CLASS V', 'V', 1), (2, 'CLASS IX', 'IX', 2)");
        run("INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) VALUES "
            "(1, 1, 'A', 'V-A'), (2, 2, 'B', 'IX-B')");
        run("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES (1, '2024-25', "
            "'2024-2025')");
        // One row for each of the two holder ids that the students below carry in their own
        // ALL_TRANSECTION column.
        run("INSERT INTO ALL_TRANS (ALL_TRANSECTION, ALL_TRANSECTION_DSC) VALUES (101, 'Student'), (102, "
            "'Student')");
        addStudent(1, kSem, 1, 1, kHolder, "ASHA VERMA", "R-1", "OLD");
        addStudent(2, kSemFirm2, 2, 2, kHolderFirm2, "RAVI KUMAR", "R-2", "OLD");
        // Amounts are in paise, so 30000 is 300 rupees. The first class is charged 700 rupees for
        // July in all, the second only 500 on head A.
        structure(1, 1, 1, kHeadA, "JULY", 30000);
        structure(2, 1, 1, kHeadB, "JULY", 10000);
        structure(3, 1, 1, kHeadC, "JULY", 30000);
        structure(4, 2, 2, kHeadA, "JULY", 50000);
    }

    // Changes the global session only. Structure rows stored earlier keep their old year text, so
    // a test that switches the year needs new structure rows before it can expect dues in it.
    static void useYear(const QString& name, const QDate& from, const QDate& to) {
        session().financialYearText = name;
        session().financialYearStart = from;
        session().financialYearEnd = to;
    }

    static void run(const char* sql, const QVariantMap& binds = {}) {
        db::SqlQuery::run(QString::fromUtf8(sql), binds);
    }
    // A NULL result converts to 0, so a SUM over no rows compares equal to 0 just as a COUNT does.
    static qint64 count(const QString& sql, const QVariantMap& binds = {}) {
        return db::SqlQuery::scalar(sql, binds).toLongLong();
    }

    // Stores a student and one enrolment of it. Here sem is the enrolment's own id while section
    // goes into SEMESTER_ID; both ids must be unused, and the course, section and holder should be
    // those of existing rows.
    static void addStudent(qint64 id, qint64 sem, qint64 course, qint64 section, qint64 holder,
                           const char* name, const char* regNo, const char* admit,
                           const char* status = "FRESH") {
        // The id is bound twice, also serving as REG_NO_NUM, so student 1 with number "R-1" can be
        // found by the bare number 1.
        run("INSERT INTO STUDENT_MASTER (STUDENT_ID, ALL_TRANSECTION, REG_NO, REG_NO_NUM, COURSE_ID, "
            "SEMESTER_ID, "
            "SESSION_ID, STUDENT_NAME, F_NAME, CITY_ID, STATE_ID, CAST_ID, STUDENT_STATUS) "
            "VALUES (:id, :h, :reg, :id, :c, :s, 1, :name, 'FATHER', 1, 1, 1, :status)",
            {{":id", id},
             {":h", holder},
             {":reg", QString::fromUtf8(regNo)},
             {":c", course},
             {":s", section},
             {":name", QString::fromUtf8(name)},
             {":status", QString::fromUtf8(status)}});
        // The enrolment repeats the number, class, section and status of the student row. A test
        // that changes one of these in a single table leaves the other copy as it was.
        run("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, ALL_TRANSECTION, REG_NO, REG_NO_NUM, "
            "COURSE_ID, "
            "SEMESTER_ID, SESSION_ID, CITY_ID, HOSTELAR, ADMIT_STATUS, STUDENT_STATUS) "
            "VALUES (:sem, :id, :h, :reg, :id, :c, :s, 1, 1, 'DAY-BOARDERS', :admit, :status)",
            {{":sem", sem},
             {":id", id},
             {":h", holder},
             {":reg", QString::fromUtf8(regNo)},
             {":c", course},
             {":s", section},
             {":admit", QString::fromUtf8(admit)},
             {":status", QString::fromUtf8(status)}});
    }

    // One structure row for a section, head and month of the current year, for everybody.
    static void structure(qint64 id, qint64 course, qint64 section, qint64 ledger, const char* month,
                          qint64 paise, const char* newStudents = "NO") {
        // The month is a column name, which cannot be bound as a value, so it is put into the
        // statement text and must be spelled as a month column of the table. The amount goes into
        // that column alone; the other months are left unset.
        db::SqlQuery::run(
            QStringLiteral("INSERT INTO COURSE_FEE_MONTHLY (M_STRUCT_ID, COURSE_ID, SEMESTER_ID, "
                           "FINANCIAL_YR, ADMIT_TYPE, LEDGER_ID, NEW_STUDENTS, %1) "
                           "VALUES (:id, :c, :s, :fy, 'DAY-BOARDERS', :l, :n, :amt)")
                .arg(QString::fromUtf8(month)),
            {{":id", id},
             {":c", course},
             {":s", section},
             {":fy", session().financialYearText},
             {":l", ledger},
             {":n", QString::fromUtf8(newStudents)},
             {":amt", paise}});
    }

    // A receipt for July in cash, dated in the session's year, paying the given
    // amounts on the three heads (every other head 0), with one 500 and two 100 notes.
    static fees::ReceiptInput julyReceipt(qint64 sem = kSem, qint64 a = 30000, qint64 b = 10000,
                                          qint64 c = 30000) {
        fees::ReceiptInput in;
        in.semId = sem;
        in.partyName = QStringLiteral("ASHA VERMA");
        // Nine days after the start: 10 July 2024 for the fixture's own year.
        in.receiptDate = session().financialYearStart.addDays(9);
        in.feeMonth = 7;
        in.chequeDate = in.receiptDate;
        in.remark = QStringLiteral("July fee");
        // Takes the heads from the database, so the receipt has a line for each one and not just
        // for the three that are paid.
        for (const fees::FeeHead& h : fees::readFeeHeads(db::Db::main())) {
            Money amt;
            if (h.ledgerId == kHeadA)
                amt = Money::fromPaise(a);
            else if (h.ledgerId == kHeadB)
                amt = Money::fromPaise(b);
            else if (h.ledgerId == kHeadC)
                amt = Money::fromPaise(c);
            in.lines.push_back({h.ledgerId, amt});
        }
        // One 500 and two 100 notes make 700 rupees, equal to the default lines of 300 + 100 +
        // 300. The notes stay the same when other amounts are passed in.
        in.currency = {{11, Money::fromRupees(500), 1, QStringLiteral("AB 123456")},
                       {9, Money::fromRupees(100), 2, QStringLiteral("CD 1, CD 2")}};
        return in;
    }

    // Every fault of the stored receipts: duplicate numbers, active receipts
    // without lines or whose total differs from their lines, lines or notes or
    // postings left on cancelled receipts, unbalanced postings.
    static QStringList receiptFaults(db::Db& d = db::Db::main()) {
        namespace ig = integrity;
        const ig::Lines lines{QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"),
                              QStringLiteral("STUDENT_FEES_DTL"), QStringLiteral("FEES_ID")};
        const ig::Lines notes{QStringLiteral("STUDENT_FEES"), QStringLiteral("FEES_ID"),
                              QStringLiteral("FEES_CURRENCY"), QStringLiteral("FEES_ID")};
        // In these conditions h stands for the receipt header and t, further down, for a posting.
        // UPPER makes a stored 'Inactive' match 'INACTIVE'.
        const QString active = QStringLiteral("UPPER(h.VNO_STATUS) = 'ACTIVE'");
        const QString cancelled = QStringLiteral("UPPER(h.VNO_STATUS) = 'INACTIVE'");
        QStringList out;
        // Numbers are compared within one firm and year, so both firms may have a receipt 1.
        // Postings carry no receipt id here: they are matched by narration, number, firm and date
        // together, and dropping one of these could tie a posting to another document.
        out << ig::duplicateNumbers(d, QStringLiteral("STUDENT_FEES"), QStringLiteral("FEE_VNO"),
                                    {QStringLiteral("UNIVERSITY_ID"), QStringLiteral("FIN_YEAR")})
            << ig::headersWithoutLines(d, lines, active)
            << ig::totalsDifferFromLines(d, lines, QStringLiteral("FEES_TOTAL"), QStringLiteral("FEES_COLLECTED"))
            << ig::totalsDifferFromLines(d, notes, QStringLiteral("CURRENCY_TOTAL"),
                                         QStringLiteral("CURRENCY_VALUE"), active)
            << ig::postingsOfCancelled(d, QStringLiteral("STUDENT_FEES"), cancelled,
                                       QStringLiteral("t.NARRATION2 = 'Fee Collection' AND t.VOUCHER_NO = h.FEE_VNO "
                                                      "AND t.UNIVERSITY_ID = h.UNIVERSITY_ID "
                                                      "AND t.VOUCHER_DATE = h.COLLECTION_DATE"))
            << ig::unbalancedPostings(d);
        // A cancelled receipt keeps no lines: its total is 0, so the check above covers them.
        return out;
    }

    // The dues of the three heads for July, in rupees.
    static QList<qint64> julyDues(qint64 sem = kSem) {
        QList<qint64> out;
        // Keeps the order in which duesFor lists the heads; the tests compare against A, B, C.
        // Dividing paise by 100 drops any part of a rupee, so 12550 would read as 125.
        for (const fees::MonthDue& d : fees::DuesCalculator().duesFor(sem, 7, session().financialYearText))
            if (d.head.ledgerId == kHeadA || d.head.ledgerId == kHeadB || d.head.ledgerId == kHeadC)
                out << d.due().paise() / 100;
        return out;
    }
};

} // namespace telvo::test
