/*
 * Exercises the no-dues clearance from the writer up through the search panel, the screens, the
 * printed slips and the period report, all against one small seeded school. Clearances go in
 * through NoDuesWriter or the screen and are read back from NO_DUES, where each department has its
 * own numbered group of date, due, fine and remark columns. Loans and memberships matter because
 * an open loan blocks the library's clearance, and a library clearance is what puts a student on a
 * slip. Every test opens its own TestDb and must do so before seed(), which writes to the current
 * main database.
 */
#include "CirculationFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/PrintPictures.h"
#include "fixtures/Shots.h"
#include "fixtures/TestDb.h"
#include "library/CirculationReportScreens.h"
#include "library/CirculationReports.h"
#include "library/MemberSearchPanel.h"
#include "library/MembershipWriter.h"
#include "library/NoDuesSlip.h"
#include "library/NoDuesWriter.h"
#include "library/StudentLoanWriter.h"
#include "library/frmNoDues.h"
#include "library/frmStudentLibCard.h"
#include "platform/core/MessageService.h"
#include "platform/report/Report.h"
#include "platform/report/RowSet.h"
#include "platform/ui/Grid.h"

#include "platform/ui/DateEdit.h"
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::library;
using namespace telvo::test::circulation;

namespace {
// The date is fixed at 20 March 2025, and the stored-date check and the report periods further
// down depend on it. The fine is passed as typed text because parsing it is part of what the
// writer is tested for.
Clearance clearance(Department d, const QString& fine = {}, const QString& remark = {}) {
    Clearance c;
    c.department = d;
    c.date = QDate(2025, 3, 20);
    c.fineText = fine;
    c.remark = remark;
    return c;
}
// Counts what the slip query returns without laying out a report, so the choice of rows can be
// checked apart from printing.
int slipRows(const QList<qint64>& ids) {
    const report::ReportQuery q = noDuesSlipQuery(ids);
    return report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds).rowCount();
}
// Enrolment 3 is left without a membership on purpose: the duplicate-number test and the
// save/delete race both start from that. Members 1 and 2 hold the numbers L-1 and L-2.
void seed() {
    seedSchool();
    addStudent(1, QStringLiteral("ASHA"));
    addStudent(2, QStringLiteral("BINA"));
    addStudent(3, QStringLiteral("CHARU"));
    addMember(1, 1);
    addMember(2, 2);
    addCopy(40);
}
} // namespace

class TestNoDues : public QObject {
    Q_OBJECT

private slots:
    // A first clearance writes only its department's four columns; a second
    // one of the same department updates them. Fines are the typed text's
    // leading number; a remark of blanks is stored empty.
    void clearancesWriteTheirColumns() {
        test::TestDb t;
        seed();
        NoDuesWriter w;
        QVERIFY(!w.hasRow(1));
        QCOMPARE(w.clear(1, clearance(Department::Stand, QStringLiteral("25 Rs"), QStringLiteral("   "))),
                 NoDuesWriter::Result::Generated);
        // Stand uses group 4, the library group 1, and Lab and Sports groups 3 and 5.
        db::SqlQuery q(QStringLiteral("SELECT * FROM NO_DUES"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.date(QStringLiteral("DATE4")), QDate(2025, 3, 20));
        QCOMPARE(q.text(QStringLiteral("DUE4")), QStringLiteral("Stand"));
        // "25 Rs" is read as 25 rupees and stored in paise: 25 * 100 = 2500.
        QCOMPARE(q.integer(QStringLiteral("FINE4")), 2500);
        QCOMPARE(q.text(QStringLiteral("REMARK4")), QString());
        // Comparing with QString() passes for NULL as well as for an empty text, so the NULL check
        // has to be made separately.
        QVERIFY(!q.isNull(QStringLiteral("REMARK4")));
        QCOMPARE(q.integer(QStringLiteral("STUDENT_ID")), 1001);
        for (int n : {1, 2, 3, 5})
            QVERIFY(q.isNull(QStringLiteral("DATE%1").arg(n)) && q.isNull(QStringLiteral("DUE%1").arg(n)) &&
                    q.isNull(QStringLiteral("FINE%1").arg(n)) && q.isNull(QStringLiteral("REMARK%1").arg(n)));
        // An update replaces the whole group: the empty fine text turns 2500 into 0, and " ok " is
        // stored trimmed.
        QCOMPARE(w.clear(1, clearance(Department::Stand, QString(), QStringLiteral(" ok "))),
                 NoDuesWriter::Result::Updated);
        QCOMPARE(value(QStringLiteral("SELECT FINE4 FROM NO_DUES")).toLongLong(), 0);
        QCOMPARE(value(QStringLiteral("SELECT REMARK4 FROM NO_DUES")).toString(), QStringLiteral("ok"));
        QCOMPARE(rows(QStringLiteral("NO_DUES")), 1);
        // No enrolment 99 is seeded, so this ends in a database error and not in a NoDuesRefused.
        QVERIFY_THROWS_EXCEPTION(db::DbError, w.clear(99, clearance(Department::Lab)));
    }

    // The library is refused while a book is out and nothing is written;
    // after the return it clears and the slip shows it; an Accounts-only
    // clearance gives no slip.
    void libraryWaitsForTheBooks() {
        test::TestDb t;
        seed();
        // The days are left at their default, which must be at least 1 because issue() refuses
        // anything shorter.
        StudentLoan l;
        l.member = 1;
        l.accessionNo = 40;
        l.issued = QDate(2025, 3, 1);
        const qint64 loan = StudentLoanWriter().issue(l);
        NoDuesWriter w;
        // Written as try and catch because the wording of the refusal is checked too, not just its
        // type.
        try {
            w.clear(1, clearance(Department::Library));
            QFAIL("cleared with a book out");
        } catch (const NoDuesRefused& e) {
            QCOMPARE(e.message(), QStringLiteral("Student is Having Books. No Dues can't be Generated..."));
        }
        QCOMPARE(rows(QStringLiteral("NO_DUES")), 0);
        // The return has to come before the next clearance, since only an open loan blocks the
        // library.
        StudentLoanWriter().giveBack(loan, QDate(2025, 3, 10), Money());
        w.clear(1, clearance(Department::Library, QStringLiteral("12.50")));
        QCOMPARE(value(QStringLiteral("SELECT FINE1 FROM NO_DUES")).toLongLong(), 1250);
        w.clear(2, clearance(Department::Accounts));
        QCOMPARE(slipRows({1}), 1);
        QCOMPARE(slipRows({2}), 0);
        // Enrolment 2 has only an Accounts clearance and 3 has no row at all, so of the three ids
        // just enrolment 1 yields a slip.
        QCOMPARE(slipRows({2, 1, 3}), 1);
        const QByteArray logo = test::picturePng(Qt::darkGreen);
        run(QStringLiteral("UPDATE UNIVERSITY_MASTER SET PHOTO1 = :p, PHOTO_LEN1 = :n"),
            {{QStringLiteral(":p"), logo}, {QStringLiteral(":n"), int(logo.size())}});
        auto slips = noDuesSlips({1, 2});
        QVERIFY(slips->document());
        // The slip's logo is read apart from its rows, and printed.
        QVERIFY(test::pictureCells(slips->rows()).isEmpty());
        // Two ids were asked for but only enrolment 1 qualifies, so one slip carries one logo.
        QCOMPARE(test::picturesIn(*slips->document()), 1);
    }

    // The membership correction: a number text another enrolment uses is a
    // duplicate unless that membership is "UPGRADED".
    void duplicateMembershipNumber() {
        test::TestDb t;
        seed();
        // The number text is the one seed() gave enrolment 2, so saving it for enrolment 3
        // collides.
        Membership m;
        m.prefix = QStringLiteral("L");
        m.number = 2;
        m.numberText = QStringLiteral("L-2");
        try {
            MembershipWriter().replace(3, m, QStringLiteral("L-2"));
            QFAIL("duplicate accepted");
        } catch (const MembershipRefused& e) {
            QCOMPARE(e.message(), QStringLiteral("Duplicate Registration Number!!!"));
        }
        QVERIFY(!MembershipWriter().read(3));
        MembershipWriter().replace(2, m, QStringLiteral("L-2")); // its own row is no duplicate
        // Retiring the row by SQL releases its number: the same call that was refused above is now
        // accepted for enrolment 3.
        run(QStringLiteral("UPDATE STUDENT_LIB_REG SET REG_STATUS = 'UPGRADED' WHERE SEM_ID = 2"));
        MembershipWriter().replace(3, m, QStringLiteral("L-2"));
        QCOMPARE(MembershipWriter().read(3)->numberText, QStringLiteral("L-2"));
    }

    // The list keeps current enrolments: "FAIL" listed, "TC" and a NULL status not.
    void listedStatuses() {
        test::TestDb t;
        seed();
        run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'FAIL' WHERE SEM_ID = 1"));
        run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC' WHERE SEM_ID = 2"));
        run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = NULL WHERE SEM_ID = 3"));
        // Gives the one listed student a NO_DUES row before the panel is filled, so the colour
        // check below covers a student cleared by Lab alone.
        NoDuesWriter().clear(1, clearance(Department::Lab));
        MemberSearchPanel p(MemberSearchPanel::Use::NoDues);
        p.fillOnLoad();
        QCOMPARE(p.enrolmentRows(), 1);
        QCOMPARE(p.semIdAt(0), 1);
        // A cell with no background set would report black, the colour of a default QBrush, so
        // white here was set by the panel. A Lab clearance does not tint the row.
        QCOMPARE(p.grid()->item(0, 1)->background().color(), QColor(Qt::white));
    }

    // The screen: a Stand clearance from the chosen row, the messages, the slip.
    void screenClears() {
        test::TestDb t;
        seed();
        grantRights(QStringLiteral("LIBRARY NO DUES"), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        int slips = 0;
        // Replaces the showing of slips with a counter. The hook belongs to the class and refers
        // to the local variable slips, so it is reset at the end of the test, before that variable
        // goes away.
        frmNoDues::setShower([&](report::Report&) { ++slips; });
        frmNoDues s;
        s.show();
        // No student has been chosen yet, so the call returns false and gives the message.
        QVERIFY(!s.issueNoDues());
        QVERIFY(msgs->sawText(QStringLiteral("Invalid No Dues Generation")));
        // The order follows a user's: choose the row, enter edit mode, press the department, then
        // type the fine.
        s.FillFromCombo(0);
        s.OnEdit();
        s.chooseDepartment(Department::Stand);
        s.findChild<QLineEdit*>(QStringLiteral("txtNoDuesFine"))->setText(QStringLiteral("25 Rs"));
        // Even with No as the scripted answer the clearance is saved and the slip is shown once.
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(s.issueNoDues());
        QVERIFY(msgs->sawText(QStringLiteral("'No Dues' Generated for Stand")));
        QCOMPARE(slips, 1);
        QCOMPARE(value(QStringLiteral("SELECT FINE4 FROM NO_DUES")).toLongLong(), 2500);
        // The library check with a book out lists it and clears nothing.
        addLoan(5, 1, 40, QDate(2025, 3, 1), 7);
        // The student is chosen again after the loan is added, and pressing the library then lists
        // that one open loan.
        s.FillFromCombo(0);
        s.OnEdit();
        s.chooseDepartment(Department::Library);
        QCOMPARE(s.pendingGrid()->rowCount(), 1);
        // Runs only when TELVO_SHOTS names a directory; the form is grabbed at 1000 by 640 or
        // larger if its size hint asks for more.
        if (const QString dir = qEnvironmentVariable("TELVO_SHOTS"); !dir.isEmpty()) { // for checking by eye
            s.resize(s.sizeHint().expandedTo(QSize(1000, 640)));
            s.grab().save(dir + QStringLiteral("/frmNoDues.png"));
        }
        msgs->answers = {MessageService::Answer::No};
        QVERIFY(!s.issueNoDues());
        QVERIFY(msgs->sawText(QStringLiteral("Student is Having Books. No Dues can't be Generated...")));
        // The Stand clearance already made a row for this student, so the library's own date
        // column is checked instead of the row count.
        QVERIFY(value(QStringLiteral("SELECT DATE1 FROM NO_DUES")).isNull());
        frmNoDues::setShower({});
    }

    // Pressing a department (the library with a book out, or with none, or
    // another department) leaves the office details where they were: no row
    // moves or shrinks, none overlaps the next.
    void layoutStaysWhateverIsPressed_data() {
        // The department travels as an int and is cast back to the enum when it is pressed.
        QTest::addColumn<int>("department");
        QTest::addColumn<bool>("bookOut");
        QTest::newRow("library, a book out") << int(Department::Library) << true;
        QTest::newRow("library, nothing out") << int(Department::Library) << false;
        QTest::newRow("accounts") << int(Department::Accounts) << false;
    }
    void layoutStaysWhateverIsPressed() {
        QFETCH(int, department);
        QFETCH(bool, bookOut);
        test::TestDb t;
        seed();
        if (bookOut)
            addLoan(5, 1, 40, QDate(2025, 3, 1), 7);
        grantRights(QStringLiteral("LIBRARY NO DUES"), QStringLiteral("YYYYYY"));
        ScriptedMessagesGuard msgs;
        frmNoDues s;
        s.resize(1000, 640);
        s.show();
        // Geometry is dependable only once the window is on screen and its layouts have run.
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.FillFromCombo(0);
        s.OnEdit();
        auto* office = s.findChild<QWidget*>(QStringLiteral("fraOffice"));
        QVERIFY(office);
        // Listed from top to bottom; the overlap check compares neighbours and relies on this
        // order.
        const QStringList rows = {"txtFormNo", "dtpTC", "txtCourseAmt", "txtEnrollmentNo", "cboStatus"};
        // Events are processed first so that a pending relayout is done before the rectangles are
        // read. Without that, the second reading could return the old positions and match for the
        // wrong reason.
        const auto geometries = [&] {
            QCoreApplication::processEvents();
            QList<QRect> out;
            for (const QString& name : rows)
                out << s.findChild<QWidget*>(name)->geometry();
            return out;
        };
        const QList<QRect> before = geometries();
        // QRect::bottom() is top + height - 1, so rows that just touch still pass: a row at 0 with
        // height 20 has bottom 19, and the next may start at 20 but not at 19.
        for (int i = 0; i + 1 < before.size(); ++i)
            QVERIFY(before[i].bottom() < before[i + 1].top());
        // The "-out" part keeps the pictures of the two library rows from overwriting each other.
        const QByteArray shot = "frmNoDues-" + QByteArray::number(department) + (bookOut ? "-out" : "");
        test::screenShot(s, shot + "-before", s.size());
        s.chooseDepartment(Department(department));
        test::screenShot(s, shot + "-after", s.size());
        // Confirms that the press did open one of the two panels; unchanged positions would prove
        // nothing if it had done nothing.
        QVERIFY(s.findChild<QWidget*>(QStringLiteral("fraFineLibrary"))->isVisible() ||
                s.findChild<QWidget*>(QStringLiteral("fraShow"))->isVisible());
        QCOMPARE(geometries(), before);
        // The frame must also keep at least the height its contents need, so it is not squeezed to
        // make room for a panel.
        QVERIFY(office->height() >= office->minimumSizeHint().height());
    }

    // Slips of marked rows: only the library's clearances, in firm and name
    // order; nothing marked says so and lays out nothing.
    void slipsOfMarkedRows() {
        test::TestDb t;
        seed();
        run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC' WHERE SEM_ID = 3"));
        // BINA and CHARU are cleared by the library and ASHA by Accounts only, so three rows can
        // be marked but two slips result.
        NoDuesWriter().clear(2, clearance(Department::Library, QStringLiteral("5")));
        NoDuesWriter().clear(3, clearance(Department::Library));
        NoDuesWriter().clear(1, clearance(Department::Accounts));
        ScriptedMessagesGuard msgs;
        frmStudentLibNodues s;
        QCOMPARE(s.search()->enrolmentRows(), 3); // a TC enrolment gets its slip too
        // With nothing marked build() returns null, which is why the later result is tested before
        // it is used.
        QVERIFY(!s.build());
        QVERIFY(msgs->sawText(QStringLiteral("Select at least one student")));
        s.selectAll(true);
        const report::ReportQuery q = noDuesSlipQuery(s.marked());
        const report::RowSet rowsSet = report::RowSet::fromQuery(t.db(), q.sql, q.binds);
        QCOMPARE(rowsSet.rowCount(), 2);
        QCOMPARE(rowsSet.at(0, rowsSet.columnIndex(QStringLiteral("STUDENT_NAME"))).toString(),
                 QStringLiteral("BINA"));
        QCOMPARE(rowsSet.at(1, rowsSet.columnIndex(QStringLiteral("STUDENT_NAME"))).toString(),
                 QStringLiteral("CHARU"));
        std::unique_ptr<report::Report> slips = s.build();
        QVERIFY(slips);
        const QString pdf = t.dataDir() + QStringLiteral("/slips.pdf");
        slips->writePdf(pdf);
        // A rough check that pages were really written, not a check of their content.
        QVERIFY(QFileInfo(pdf).size() > 1000);
        // QFile::copy() does not replace an existing file, so a PDF kept from an earlier run stays
        // until it is removed.
        if (!qEnvironmentVariableIsEmpty("TELVO_KEEP_SLIPS"))
            QFile::copy(pdf, qEnvironmentVariable("TELVO_KEEP_SLIPS"));

        // The no-dues report: library clearances of the period, of the firm.
        namespace cr = telvo::library::circulationReports;
        // The period includes both ends: a single day equal to the clearance date finds both rows,
        // while a period starting the day after finds none.
        const report::ReportQuery r = cr::noDuesQuery(QDate(2025, 3, 20), QDate(2025, 3, 20), {});
        QCOMPARE(report::RowSet::fromQuery(t.db(), r.sql, r.binds).rowCount(), 2);
        const report::ReportQuery none = cr::noDuesQuery(QDate(2025, 3, 21), QDate(2025, 3, 31), {});
        QCOMPARE(report::RowSet::fromQuery(t.db(), none.sql, none.binds).rowCount(), 0);
        rptNoDues screen;
        // Only the start date is set; the screen's own end date must fall on or after 20 March
        // 2025 for both rows to show.
        screen.from()->setDate(QDate(2025, 3, 1));
        screen.GetReport();
        QCOMPARE(screen.shownRows(), 2);
    }

    // PostgreSQL and SQLite alike: Lab and Sports cleared for one enrolment at
    // once land in one row holding both; a membership save racing a delete of
    // the same membership leaves one row or none.
    void workstationsAtOnce() {
        test::TestDb t;
        seed();
        const test::ConcurrentOutcome out =
            test::runConcurrently(t, 2, 5, [](db::Db& conn, int worker, int round) {
                // Each worker writes through the connection it is given. Rounds 0 to 4 reach
                // enrolments 1, 2, 3, 1, 2, so both departments clear every enrolment and compete
                // to create its row.
                NoDuesWriter(conn).clear(1 + round % 3,
                                         clearance(worker == 0 ? Department::Lab : Department::Sports));
            });
        QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
        QCOMPARE(rows(QStringLiteral("NO_DUES")), 3);
        // Both dates present in all three rows means neither department's write wiped out the
        // other's.
        QCOMPARE(rows(QStringLiteral("NO_DUES"), QStringLiteral("DATE3 IS NOT NULL AND DATE5 IS NOT NULL")),
                 3);
        QCOMPARE(telvo::test::integrity::duplicateNumbers(t.db(), QStringLiteral("NO_DUES"),
                                                          QStringLiteral("DUE_ID")),
                 QStringList());

        const test::ConcurrentOutcome race =
            test::runConcurrently(t, 2, 8, [](db::Db& conn, int worker, int) {
                if (worker == 0) {
                    Membership m;
                    m.prefix = QStringLiteral("L");
                    m.number = 9;
                    m.numberText = QStringLiteral("L-9");
                    // L-9 belongs to no seeded member, so no save is refused as a duplicate and
                    // any failure comes from the race itself.
                    MembershipWriter(conn).replace(3, m, QStringLiteral("L-9"));
                } else {
                    MembershipWriter(conn).remove(3);
                }
            });
        QVERIFY2(race.failures.isEmpty(), qPrintable(race.failures.join(QLatin1Char('\n'))));
        // Whichever worker finishes last decides between one row and none; two rows would mean
        // that saves and deletes had interleaved.
        QVERIFY(rows(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("SEM_ID = 3")) <= 1);
    }
};

QTEST_MAIN(TestNoDues)
#include "tst_nodues.moc"
