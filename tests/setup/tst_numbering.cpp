/*
 * Checks that the next number of a document series is one above the highest in use, counted within
 * one firm or across all firms, and for enquiry forms within one year. One small school is filled
 * once and shared by the cases, which read it through a proposal, a taking inside a transaction,
 * or both. Cases that go by series first set the per-firm switch in the session, whereas the
 * generic form gets it as an argument. No transaction is committed, so each case finds the school
 * as it was filled, in whatever order they run.
 */
#include "fixtures/TestDb.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "setup/Numbering.h"

#include <QtTest>

using namespace telvo;
using namespace telvo::db;
using setup::Series;

// Lets a Series be a QTest data column and be fetched with QFETCH. The macro has to stand outside
// any namespace, hence the full name.
Q_DECLARE_METATYPE(telvo::setup::Series)

namespace {

// Minimal forms of the numbered tables, filled with two firms' documents:
// firm 1's students have forms up to 7 and registration numbers up to 57,
// firm 2's up to 75 and 300; enquiries of 2024-2025 run to 3 in firm 1 and 9
// in firm 2 (firm 1 also has form 40 in 2023-2024); receipts run to 12 in
// firm 1 and 5 in firm 2. Firm 3 has nothing.
void fillSchool(Db& d) {
    // Plain CREATE TABLE, so the database must not hold these tables yet. Students have no firm
    // column and receipts neither: a student's firm is that of the course, a receipt's that of its
    // enquiry.
    const QStringList ddl = {
        QStringLiteral("CREATE TABLE COURSE_MASTER (COURSE_ID INTEGER PRIMARY KEY, UNIVERSITY_ID INTEGER)"),
        QStringLiteral("CREATE TABLE STUDENT_MASTER (STUDENT_ID INTEGER PRIMARY KEY, COURSE_ID INTEGER, "
                       "FORM_NO BIGINT, REG_NO_NUM BIGINT)"),
        QStringLiteral("CREATE TABLE STUDENT_ENQUIRY (ENQUIRY_ID INTEGER PRIMARY KEY, UNIVERSITY_ID INTEGER, "
                       "FORM_NO BIGINT, REMARK2 VARCHAR(20))"),
        QStringLiteral(
            "CREATE TABLE STUDENT_ENQUIRY_FEE (ENQ_FEE_ID INTEGER PRIMARY KEY, ENQUIRY_ID INTEGER, "
            "FEE_VNO BIGINT)"),
    };
    for (const QString& s : ddl)
        d.exec(s);
    SqlQuery::run(d, QStringLiteral("INSERT INTO COURSE_MASTER VALUES (10, 1), (11, 1), (20, 2)"));
    // Values go by column order: id, course, form, registration number. Firm 1's highest form (7)
    // and highest registration number (57) sit on different students in different courses, so a
    // per-firm number is right only if both courses of the firm are counted.
    SqlQuery::run(d, QStringLiteral("INSERT INTO STUDENT_MASTER VALUES (1, 10, 3, 57), (2, 11, 7, 12), "
                                    "(3, 20, 75, 300), (4, 20, 40, 2)"));
    SqlQuery::run(d, QStringLiteral("INSERT INTO STUDENT_ENQUIRY VALUES (1, 1, 3, '2024-2025'), "
                                    "(2, 2, 9, '2024-2025'), (3, 1, 40, '2023-2024')"));
    SqlQuery::run(d,
                  QStringLiteral("INSERT INTO STUDENT_ENQUIRY_FEE VALUES (1, 1, 12), (2, 2, 5), (3, 3, 2)"));
}

void setFlag(Series s, bool perFirm) {
    auto& f = session().numberingFlags;
    // The session outlives a test row, so all flags go back to their defaults first; otherwise a
    // flag set by an earlier row would still be on for another series.
    f = NumberingFlags{};
    switch (s) {
    case Series::EnquiryForm:
        f.enquiryFormPerFirm = perFirm;
        break;
    case Series::EnquiryReceipt:
        f.enquiryReceiptPerFirm = perFirm;
        break;
    case Series::RegistrationForm:
        f.registrationFormPerFirm = perFirm;
        break;
    case Series::RollNumber:
        f.rollNumberPerFirm = perFirm;
        break;
    }
}

} // namespace

class TestNumbering : public QObject {
    Q_OBJECT
    // One filled school for the read-only cases (each takes its number in a
    // transaction that is rolled back).
    std::unique_ptr<test::TestDb> m_school;

private slots:
    void initTestCase() {
        m_school = std::make_unique<test::TestDb>(false);
        fillSchool(m_school->db());
    }
    void cleanupTestCase() { m_school.reset(); }

    void perFirmAndAllFirms_data() {
        QTest::addColumn<Series>("series");
        QTest::addColumn<bool>("perFirm");
        QTest::addColumn<int>("firm");
        QTest::addColumn<QString>("year");
        // The expected values are written with LL because a QTest row must supply exactly the
        // column's type; a plain int would not match qint64.
        QTest::addColumn<qint64>("expected");
        const QString y = QStringLiteral("2024-2025");
        QTest::newRow("form per firm 1") << Series::RegistrationForm << true << 1 << y << 8LL;
        QTest::newRow("form per firm 2") << Series::RegistrationForm << true << 2 << y << 76LL;
        QTest::newRow("form per firm, firm without students")
            << Series::RegistrationForm << true << 3 << y << 1LL;
        // Across all firms the firm asked for no longer matters: firm 1 has forms up to 7, but
        // firm 2's 75 is the highest, so the next is 76.
        QTest::newRow("form all firms") << Series::RegistrationForm << false << 1 << y << 76LL;
        QTest::newRow("roll per firm 1") << Series::RollNumber << true << 1 << y << 58LL;
        QTest::newRow("roll per firm 2") << Series::RollNumber << true << 2 << y << 301LL;
        QTest::newRow("roll all firms") << Series::RollNumber << false << 1 << y << 301LL;
        QTest::newRow("enquiry per firm 1") << Series::EnquiryForm << true << 1 << y << 4LL;
        QTest::newRow("enquiry per firm 2") << Series::EnquiryForm << true << 2 << y << 10LL;
        QTest::newRow("enquiry all firms") << Series::EnquiryForm << false << 1 << y << 10LL;
        // The same firm as above gets 41 instead of 4, since only form 40 belongs to this year.
        QTest::newRow("enquiry earlier year")
            << Series::EnquiryForm << true << 1 << QStringLiteral("2023-2024") << 41LL;
        // No enquiry has this year yet, so the series starts again at 1 even with all firms
        // counted.
        QTest::newRow("enquiry new year")
            << Series::EnquiryForm << false << 2 << QStringLiteral("2025-2026") << 1LL;
        QTest::newRow("receipt per firm 1") << Series::EnquiryReceipt << true << 1 << y << 13LL;
        QTest::newRow("receipt per firm 2") << Series::EnquiryReceipt << true << 2 << y << 6LL;
        QTest::newRow("receipt per firm, firm without receipts")
            << Series::EnquiryReceipt << true << 3 << y << 1LL;
        QTest::newRow("receipt all firms") << Series::EnquiryReceipt << false << 2 << y << 13LL;
    }
    void perFirmAndAllFirms() {
        QFETCH(Series, series);
        QFETCH(bool, perFirm);
        QFETCH(int, firm);
        QFETCH(QString, year);
        QFETCH(qint64, expected);
        Db& d = m_school->db();
        setFlag(series, perFirm);
        // Confirms that the switch reached this series before any number is compared, so a wrong
        // number below is not down to a wrong flag.
        QCOMPARE(setup::seriesPerFirm(series), perFirm);
        // A proposal needs no transaction and takes nothing: the taking that follows still gets
        // the same number.
        QCOMPARE(setup::proposeNumber(d, series, firm, year), expected);
        Transaction tx(d);
        QCOMPARE(setup::nextNumber(d, series, firm, year), expected);
    }

    // A number is only taken inside the saving transaction; a number taken
    // and written moves the series on.
    void takenInsideTheSave() {
        Db& d = m_school->db();
        setFlag(Series::RollNumber, true);
        // Must come before the transaction below is opened, as the refusal depends on there being
        // none.
        QVERIFY_THROWS_EXCEPTION(DbError, setup::nextRollNumber(d, 1));
        Transaction tx(d);
        const qint64 n = setup::nextRollNumber(d, 1);
        QCOMPARE(n, 58LL);
        // Writes the taken number to a student of course 10, thus of firm 1. The row is visible
        // inside this transaction, so firm 1 moves from 58 to 59, while firm 2 stays at 301. It is
        // gone when the transaction ends uncommitted, which the other roll number rows rely on.
        SqlQuery::run(d, QStringLiteral("INSERT INTO STUDENT_MASTER VALUES (9, 10, 8, :n)"),
                      {{QStringLiteral(":n"), n}});
        QCOMPARE(setup::nextRollNumber(d, 1), 59LL);
        QCOMPARE(setup::nextRollNumber(d, 2), 301LL);
    }

    void genericForm_data() {
        QTest::addColumn<QString>("firmColumn");
        QTest::addColumn<bool>("perFirm");
        QTest::addColumn<int>("firm");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("refused");
        // No year is passed in this form, so form 40 of the earlier year counts too: firm 1 gets
        // 41 here, not the 4 it gets for 2024-2025. As 40 is also the highest of all firms, the
        // next row expects 41 as well.
        QTest::newRow("per firm") << QStringLiteral("UNIVERSITY_ID") << true << 1 << 41LL << false;
        QTest::newRow("all firms") << QStringLiteral("UNIVERSITY_ID") << false << 1 << 41LL << false;
        QTest::newRow("per firm 2") << QStringLiteral("UNIVERSITY_ID") << true << 2 << 10LL << false;
        QTest::newRow("unknown firm") << QStringLiteral("UNIVERSITY_ID") << true << 7 << 1LL << false;
        // This text would still read as a condition if it were put in front of a comparison, so it
        // has to be refused as a column name. The 0 is a filler that is not compared.
        QTest::newRow("column that is not a name")
            << QStringLiteral("UNIVERSITY_ID = 1 OR 1") << true << 1 << 0LL << true;
    }
    void genericForm() {
        QFETCH(QString, firmColumn);
        QFETCH(bool, perFirm);
        QFETCH(int, firm);
        QFETCH(qint64, expected);
        QFETCH(bool, refused);
        Db& d = m_school->db();
        // Opened before the refused case too, so that its DbError cannot come from a missing
        // transaction.
        Transaction tx(d);
        const auto take = [&] {
            return setup::nextNumberIn(d, QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("FORM_NO"),
                                       firmColumn, perFirm, firm);
        };
        if (refused) {
            QVERIFY_THROWS_EXCEPTION(DbError, take());
            return;
        }
        QCOMPARE(take(), expected);
        // Taking wrote no row, so a proposal in the same transaction still gives the same number.
        QCOMPARE(setup::proposeNumberIn(d, QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("FORM_NO"),
                                        firmColumn, perFirm, firm),
                 expected);
    }
};

QTEST_MAIN(TestNumbering)
#include "tst_numbering.moc"
