/*
 * Runs the due-fee screens and the card builder against a fixture database and checks what the
 * report windows then show. A test presses OK on a DueFeeScreen, or calls FeeCardBuilder directly;
 * the run fills the FEE_CARD table, and the test reads that table back through the windows' own
 * query. The figures are held against the counter's DuesCalculator, the raw card rows or known
 * amounts, in paise. A run replaces what the previous one left in the card, so rows must be read
 * after the run they belong to and before the next.
 */
#include "FeeCardFixture.h"
#include "ScreenHelpers.h"
#include "feecards/DueFeeScreen.h"
#include "feecards/DueReports.h"
#include "fees/collection/DuesCalculator.h"
#include "platform/core/MessageService.h"
#include "platform/report/ReportView.h"
#include "platform/report/RowSet.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QtTest>

using namespace telvo;
using namespace telvo::feecards;
using test::chooseSectionA;
using test::FeeCardFixture;
using test::pick;
using test::tick;

namespace {

// Runs the window's own SQL a second time, so a test can check cells by column name without
// picking them out of the laid-out page.
report::RowSet windowRows(DueReportWindow::Kind kind) {
    const report::ReportQuery q = DueReportWindow::query(kind, QString());
    return report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds);
}

// A null cell comes back as 0 here, so a test that must tell null from 0 has to look at the
// QVariant itself.
qint64 at(const report::RowSet& rows, int r, const QString& column) {
    return rows.at(r, rows.columnIndex(column)).toLongLong();
}

// Closes the report windows a test left open.
void closeWindows() {
    // topLevelWidgets() returns a list by value, so closing windows inside the loop does not
    // disturb the iteration.
    for (auto kind : {DueReportWindow::Kind::DueAson, DueReportWindow::Kind::LedgerMonthly})
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == DueReportWindow::windowName(kind))
                w->close();
    // A widget that deletes itself on close does so by a deferred delete, which would otherwise
    // wait for an event loop. Delivering those events now keeps a closed window out of the next
    // test's search by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Writes nothing unless TELVO_REPORT_OUT names a folder, so an ordinary run leaves no files. The
// folder is created on demand, and a null window is accepted.
void writePdf(DueReportWindow* w, const QString& name) {
    const QString out = qEnvironmentVariable("TELVO_REPORT_OUT");
    if (!out.isEmpty() && w) {
        QDir().mkpath(out);
        w->viewer()->savePdf(out + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    }
}

// Hidden windows are passed over, because a closed one can stay among the top-level widgets until
// it is deleted. Returns null when no window of the kind is on view, so callers check before using
// it.
DueReportWindow* openWindow(DueReportWindow::Kind kind) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == DueReportWindow::windowName(kind) && w->isVisible())
            return qobject_cast<DueReportWindow*>(w);
    return nullptr;
}

} // namespace

class TestDueFees : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function, including one that returned early from a failed
    // check, so a window left by one test is not taken for the next one's.
    void cleanup() { closeWindows(); }

    // The selective run of July and August: the due-as-on window's balance of
    // each student and month equals the counter's dues of those months, summed
    // over the heads; months not ticked are 0. The window shows the title it
    // was given and is loaded again by the next run.
    void selectiveEqualsCounter() {
        FeeCardFixture f;
        ScriptedMessagesGuard msgs;
        // The edition's captions: classes and sections in the school edition, courses and semesters in the
        // college's.
        for (const auto& [kind, captions] :
             {std::pair{QStringLiteral("SCHOOL"), QStringList{"Class :", "Sec :"}},
              std::pair{QStringLiteral("COLLEGE"), QStringList{"Course :", "Sem :"}}}) {
            // The kind has to be set before the screen is built, as the captions are looked up
            // straight after construction.
            session().institutionKind = kind;
            DueFeeScreen edition(DueFeeScreen::Kind::Selective);
            QStringList labels;
            for (const QLabel* l : edition.findChildren<QLabel*>())
                labels << l->text();
            for (const QString& c : captions)
                QVERIFY2(labels.contains(c), qPrintable(kind + QLatin1Char(' ') + c));
        }
        // The loop ends on COLLEGE; the rest of the test expects the school edition.
        session().institutionKind = QStringLiteral("SCHOOL");
        DueFeeScreen s(DueFeeScreen::Kind::Selective);
        // OK is pressed after each single choice, which pins the order of the checks: course,
        // semester, then months.
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->text, QStringLiteral("Select Course..."));
        auto* course = s.findChild<QComboBox*>(QStringLiteral("cboCourse"));
        pick(course, QStringLiteral("CLASS V"));
        // Qt emits activated() only for a user's choice, not when code changes the index, so the
        // signal is sent by hand to let the screen react to the course.
        emit course->activated(course->currentIndex());
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->text, QStringLiteral("Select Semester..."));
        pick(s.findChild<QComboBox*>(QStringLiteral("cboSemester")), QStringLiteral("A"));
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->text,
                 QStringLiteral("You have not select any Month(s). Please select atleast One..."));
        QCOMPARE(msgs->last()->title, QStringLiteral("Invalid Month"));
        auto* heads = s.findChild<QListWidget*>(QStringLiteral("lstLedger"));
        // The selective screen starts with every head ticked, so the test ticks none and the dues
        // cover all of them.
        for (int i = 0; i < heads->count(); ++i)
            QCOMPARE(heads->item(i)->checkState(), Qt::Checked);
        auto* months = s.findChild<QListWidget*>(QStringLiteral("lstMonths"));
        tick(months, QStringLiteral("AUGUST"));
        tick(months, QStringLiteral("JULY"));
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->text, QStringLiteral("Due Fees Report Generated"));
        QCOMPARE(msgs->last()->title, QStringLiteral("Fee Ledger"));
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblCtr"))->text(), QStringLiteral("05"));

        DueReportWindow* w = openWindow(DueReportWindow::Kind::DueAson);
        QVERIFY(w);
        QCOMPARE(w->title(), QStringLiteral("DUE FEES REPORT FOR (CLASS V, A)"));
        QVERIFY(w->shownTexts()
                    .join(QLatin1Char('|'))
                    .contains(QStringLiteral("DUE FEES REPORT FOR (CLASS V, A)")));
        writePdf(w, QStringLiteral("rptDueAson"));

        const report::RowSet rows = windowRows(DueReportWindow::Kind::DueAson);
        QCOMPARE(rows.rowCount(), 4);
        fees::DuesCalculator counter;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const qint64 sem = at(rows, r, QStringLiteral("SEM_ID"));
            for (int month = 1; month <= 12; ++month) {
                const QString m = feeMonths().at(month - 1);
                // Balance is due less paid plus refunded less exempted. BINA's July tuition:
                // 100050 - 100050 + 25000 - 0 = 25000, so a refund makes the money owed again.
                const qint64 balance = at(rows, r, m + QStringLiteral("_DUE")) - at(rows, r, m) +
                                       at(rows, r, m + QStringLiteral("_REFUND")) -
                                       at(rows, r, m + QStringLiteral("_EXEMPT"));
                qint64 expected = 0;
                // The run had only July and August ticked, so the other ten months must balance to
                // 0 even where the counter would find dues.
                if (month == 7 || month == 8)
                    for (const fees::MonthDue& d : counter.duesFor(sem, month, session().financialYearText))
                        expected += d.due().paise();
                // The message names the enrolment and month, since a bare comparison inside two
                // loops would not tell which cell differed.
                QVERIFY2(
                    balance == expected,
                    qPrintable(
                        QStringLiteral("sem %1 %2: %3 != %4").arg(sem).arg(m).arg(balance).arg(expected)));
            }
        }

        // A run with another month reloads the open window.
        const int shown = w->shownRows();
        // July and August stay ticked. The added month changes amounts and not the number of rows,
        // so March's due is what proves the new run was read.
        tick(months, QStringLiteral("MARCH"));
        s.cmdOk_Click();
        // The same pointer means the open window was reused and no second one was put beside it.
        QCOMPARE(openWindow(DueReportWindow::Kind::DueAson), w);
        QCOMPARE(w->shownRows(), shown);
        QCOMPARE(windowRows(DueReportWindow::Kind::DueAson).rowCount(), 4);
        QCOMPARE(at(windowRows(DueReportWindow::Kind::DueAson), 0, QStringLiteral("MARCH_DUE")), 100050);

        // A failed query keeps the rows on view and the title.
        FeeCardFixture::run("DELETE FROM FEE_CARD");
        // With the rows deleted and the table renamed, the reload has nothing to read, so the rows
        // still counted can only be those loaded earlier.
        db::Db::main().exec(QStringLiteral("ALTER TABLE FEE_CARD RENAME TO FEE_CARD_GONE"));
        w->reload(QStringLiteral("OTHER"));
        QCOMPARE(w->shownRows(), shown);
        QCOMPARE(w->title(), QStringLiteral("DUE FEES REPORT FOR (CLASS V, A)"));
        // Gives the table its name back, so that statements on FEE_CARD work again.
        db::Db::main().exec(QStringLiteral("ALTER TABLE FEE_CARD_GONE RENAME TO FEE_CARD"));
    }

    // Both windows against the card they read, summed here row by row: two
    // enrolments of one name (told apart by registration number), an
    // enrolment with nothing paid, and a run whose cells are all 0 (April
    // only), which still lists every enrolment with sums of 0, never empty.
    void windowsSumTheCard() {
        FeeCardFixture f;
        // Shares a name with enrolment 2 but has the lower registration number, so 7 must come
        // before 2 below; sorting by name and enrolment alone would put it after.
        FeeCardFixture::addStudent(7, FeeCardFixture::kSectionA, "BINA ROY", "R-0", QStringLiteral("OLD"));
        FeeCardFixture::addStudent(8, FeeCardFixture::kSectionA, "GITA NIL", "R-8", QStringLiteral("NEW"));
        // The month is stored in lower case on purpose: the amount must still land in the JULY
        // column, which is checked further down.
        f.line("STUDENT_FEES_DTL", 7, FeeCardFixture::kTuition, "july", 33300);
        // One paisa paid and seven refunded, under a head other than July's, show that small
        // amounts and a refund above the payment come through the sum over heads unchanged.
        f.line("STUDENT_FEES_DTL", 7, FeeCardFixture::kAdmission, "MARCH", 1);
        f.line("STUDENT_FEES_REFUND_DTL", 7, FeeCardFixture::kAdmission, "MARCH", 7);
        // Bit n-1 stands for month n: 0x0FFF is all twelve months, and 1 << 3 is month 4, April.
        const QList<quint16> runs{0x0FFF, quint16(1 << 3)};
        for (quint16 months : runs) {
            FeeCardRequest r = FeeCardFixture::sectionCard();
            r.months = months;
            // Both masks must give the same 12: the months decide which cells are filled, not
            // which enrolments are listed.
            QCOMPARE(FeeCardBuilder().build(r), 12);
            // Keyed by enrolment and head. It is read again for each mask because build() has just
            // rewritten the card.
            const auto card = FeeCardFixture::card();
            const QStringList& cols = FeeCardBuilder::columns();

            // Due-as-on: one record per enrolment, by name, registration number, enrolment.
            const report::RowSet due = windowRows(DueReportWindow::Kind::DueAson);
            QCOMPARE(due.rowCount(), 6);
            QStringList order;
            for (int i = 0; i < due.rowCount(); ++i)
                order << QString::number(at(due, i, QStringLiteral("SEM_ID")));
            QCOMPARE(order, QStringList({"1", "7", "2", "3", "4", "8"}));
            for (int i = 0; i < due.rowCount(); ++i) {
                const qint64 sem = at(due, i, QStringLiteral("SEM_ID"));
                QCOMPARE(
                    due.at(i, due.columnIndex(QStringLiteral("REG_NO"))).toString(),
                    card.value({sem, FeeCardFixture::kTuition}).value(QStringLiteral("REG_NO")).toString());
                // The amount columns are taken to begin at index 21, here and in the ledger loop
                // below. A change to the order of FeeCardBuilder::columns() has to be followed in
                // both places.
                for (int c = 21; c < cols.size(); ++c) {
                    qint64 sum = 0;
                    // A head with no card row adds 0. Enrolment 7's March payment, for instance,
                    // is 0 for tuition plus 1 for admission.
                    for (qint64 head : {FeeCardFixture::kTuition, FeeCardFixture::kAdmission})
                        sum += card.value({sem, head}).value(cols.at(c)).toLongLong();
                    const QVariant shown = due.at(i, due.columnIndex(cols.at(c)));
                    // The null test is separate because toLongLong() turns null into 0, which
                    // would hide an empty cell in the April run, where every sum is 0.
                    QVERIFY2(!shown.isNull() && shown.toLongLong() == sum,
                             qPrintable(QStringLiteral("sem %1 %2").arg(sem).arg(cols.at(c))));
                }
            }
            // These amounts lie in July and March, so only the run of all months carries them. Row
            // 1 is enrolment 7 by the order checked above.
            if (months == 0x0FFF) {
                QCOMPARE(at(due, 1, QStringLiteral("JULY")), 33300);
                QCOMPARE(at(due, 1, QStringLiteral("MARCH")), 1);
                QCOMPARE(at(due, 1, QStringLiteral("MARCH_REFUND")), 7);
            }

            // The monthly ledger: one record per enrolment and head, each the card's row.
            const report::RowSet ledger = windowRows(DueReportWindow::Kind::LedgerMonthly);
            QCOMPARE(ledger.rowCount(), card.size());
            for (int i = 0; i < ledger.rowCount(); ++i) {
                const QVariantMap row = card.value(
                    {at(ledger, i, QStringLiteral("SEM_ID")), at(ledger, i, QStringLiteral("LEDGER_ID"))});
                // An unknown key yields an empty map, whose values all read as 0. Without this
                // check a ledger row absent from the card could pass the amount comparison
                // whenever its own cells were 0.
                QVERIFY(!row.isEmpty());
                QCOMPARE(ledger.at(i, ledger.columnIndex(QStringLiteral("LEDGER_NAME"))).toString(),
                         row.value(QStringLiteral("LEDGER_NAME")).toString());
                for (int c = 21; c < cols.size(); ++c)
                    QCOMPARE(at(ledger, i, cols.at(c)), row.value(cols.at(c)).toLongLong());
            }
        }
    }

    // The monthly run: the heads the user picks, one record per student and
    // head; the heads are checked before the months.
    void monthlyLedger() {
        FeeCardFixture f;
        ScriptedMessagesGuard msgs;
        DueFeeScreen s(DueFeeScreen::Kind::Monthly);
        chooseSectionA(s);
        // Unlike the selective screen, this one starts with no head ticked, so the first OK stops
        // at the heads although the months are missing too.
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->title, QStringLiteral("Invalid Fee Head"));
        tick(s.findChild<QListWidget*>(QStringLiteral("lstLedger")), QStringLiteral("TUITION FEE"));
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->title, QStringLiteral("Invalid Month"));
        tick(s.findChild<QListWidget*>(QStringLiteral("lstMonths")), QStringLiteral("JULY"));
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->text, QStringLiteral("Monthly Due Fees Report Generated"));
        const report::RowSet rows = windowRows(DueReportWindow::Kind::LedgerMonthly);
        // Four enrolments with one ticked head make four records; a second head would add a record
        // for each enrolment instead of being summed in.
        QCOMPARE(rows.rowCount(), 4);
        for (int r = 0; r < rows.rowCount(); ++r) {
            QCOMPARE(at(rows, r, QStringLiteral("LEDGER_ID")), FeeCardFixture::kTuition);
            QCOMPARE(at(rows, r, QStringLiteral("JULY_DUE")), 100050);
            // August has payments in the fixture, yet the month was not ticked, so its paid column
            // must read 0.
            QCOMPARE(at(rows, r, QStringLiteral("AUGUST")), 0);
        }
        DueReportWindow* w = openWindow(DueReportWindow::Kind::LedgerMonthly);
        QVERIFY(w);
        QCOMPARE(w->shownRows(), 4);
        QVERIFY(w->shownTexts().join(QLatin1Char('|')).contains(QStringLiteral("Class CLASS V - A")));
        writePdf(w, QStringLiteral("rptFeesLedgerMonthly"));
    }

    // A former student of an earlier session appears on the former screen for
    // that session only, owing by the structure of the log-in year.
    void formerStudents() {
        FeeCardFixture f;
        // An UPGRADED enrolment placed in the earlier session: it must turn up under 2023-24 and
        // be gone when 2024-25 is picked.
        FeeCardFixture::addStudent(7, FeeCardFixture::kSectionA, "GOPAL OLD", "R-7", QStringLiteral("OLD"),
                                   "UPGRADED", 1);
        f.line("STUDENT_FEES_DTL", 7, FeeCardFixture::kTuition, "JULY", 40000);
        ScriptedMessagesGuard msgs;
        DueFeeScreen s(DueFeeScreen::Kind::Former);
        chooseSectionA(s);
        s.cmdOk_Click();
        // The session is asked for before the months, which are still unticked at this point.
        QCOMPARE(msgs->last()->text, QStringLiteral("Select Session..."));
        pick(s.findChild<QComboBox*>(QStringLiteral("cboSession")), QStringLiteral("2023-24"));
        tick(s.findChild<QListWidget*>(QStringLiteral("lstMonths")), QStringLiteral("JULY"));
        s.cmdOk_Click();
        report::RowSet rows = windowRows(DueReportWindow::Kind::DueAson);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(at(rows, 0, QStringLiteral("SEM_ID")), 7);
        // Paid 40000 against a due of 100050 leaves 60050 owing for July.
        QCOMPARE(at(rows, 0, QStringLiteral("JULY")), 40000);
        QCOMPARE(at(rows, 0, QStringLiteral("JULY_DUE")), 100050); // tuition; admission is for new students
        // July remains ticked, so only the session differs between the two runs. The single row
        // afterwards also shows that enrolment 7 was cleared from the card.
        pick(s.findChild<QComboBox*>(QStringLiteral("cboSession")), QStringLiteral("2024-25"));
        s.cmdOk_Click();
        rows = windowRows(DueReportWindow::Kind::DueAson);
        QCOMPARE(rows.rowCount(), 1);
        QCOMPARE(at(rows, 0, QStringLiteral("SEM_ID")), FeeCardFixture::kTcSem);
    }

    // The income estimate: every current enrolment of the firm's classes of
    // every session ("FAIL" and "COURSE COMPLETED" included; the six ended
    // statuses and NULL left out; another firm's class left out), owing what
    // the chosen admission type's structure asks, whatever its own type; paid
    // and due only; two runs give the same rows.
    void income() {
        FeeCardFixture f;
        // Sets up a second firm with its own class and section, so that enrolment 30 differs from
        // the counted ones by firm and not by status.
        FeeCardFixture::run("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, "
                            "FIRM_NAME, FIRM_CODE) VALUES (2, 'SEC', 'SECOND', 'SECOND SCHOOL', '2')");
        FeeCardFixture::run(
            "INSERT INTO COURSE_MASTER (COURSE_ID, COURSE_NAME, COURSE_CODE, UNIVERSITY_ID) VALUES "
            "(2, 'CLASS IX', 'IX', 2)");
        FeeCardFixture::run(
            "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) "
            "VALUES (3, 2, 'A', 'IX-A')");
        // Tests three things at once: FAIL counts as current, an earlier session is included, and
        // a hosteller is charged by the admission type chosen on the screen.
        FeeCardFixture::addStudent(10, FeeCardFixture::kSectionA, "FAILED ONE", "R-10", QStringLiteral("OLD"),
                                   "FAIL", 1, QStringLiteral("HOSTELLERS"));
        FeeCardFixture::addStudent(11, FeeCardFixture::kSectionA, "DONE ONE", "R-11", QStringLiteral("OLD"),
                                   "COURSE COMPLETED");
        // The six ended statuses take enrolments 12 to 17 and the one without a status takes 18;
        // none of them may appear in the result.
        int sem = 12;
        for (const QString& st : formerStudentStatuses())
            FeeCardFixture::addStudent(sem++, FeeCardFixture::kSectionA, "GONE", "R-G", QStringLiteral("OLD"),
                                       qPrintable(st));
        FeeCardFixture::addStudent(sem++, FeeCardFixture::kSectionA, "NO STATUS", "R-N",
                                   QStringLiteral("OLD"), "");
        // addStudent() was given an empty text for the status, so NULL has to be set afterwards;
        // the registration number R-N finds the row.
        FeeCardFixture::run("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = NULL WHERE REG_NO = 'R-N'");
        FeeCardFixture::addStudent(30, 3, "OTHER FIRM", "R-30", QStringLiteral("OLD"));
        // Moves the enrolment to the second firm's class, to which section 3 belongs.
        FeeCardFixture::run("UPDATE STUDENT_SEM_DETAILS SET COURSE_ID = 2 WHERE SEM_ID = 30");

        ScriptedMessagesGuard msgs;
        DueFeeScreen s(DueFeeScreen::Kind::Income);
        QCOMPARE(s.objectName(), QStringLiteral("frmIncome"));
        // No class, section or head is chosen first: this screen goes straight to the check of the
        // months.
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->title, QStringLiteral("Invalid Month"));
        tick(s.findChild<QListWidget*>(QStringLiteral("lstMonths")), QStringLiteral("JULY"));
        s.cmdOk_Click();
        QCOMPARE(msgs->last()->text, QStringLiteral("Due Fees Report Generated"));
        QCOMPARE(s.findChild<QLabel*>(QStringLiteral("lblCtr"))->text(), QStringLiteral("7"));
        const report::RowSet first = windowRows(DueReportWindow::Kind::DueAson);
        QStringList sems;
        for (int r = 0; r < first.rowCount(); ++r)
            sems << QString::number(at(first, r, QStringLiteral("SEM_ID")));
        // The numbers are sorted as text, so 10 and 11 stand before 2 in the expected list. The
        // order of the window's own rows is not tested here.
        sems.sort();
        // Enrolments 1-4 and 6 (current), 10 (FAIL) and 11 (COURSE COMPLETED).
        QCOMPARE(sems, QStringList({"1", "10", "11", "2", "3", "4", "6"}));
        for (int r = 0; r < first.rowCount(); ++r) {
            QCOMPARE(at(first, r, QStringLiteral("JULY_REFUND")), 0);
            QCOMPARE(at(first, r, QStringLiteral("JULY_EXEMPT")), 0);
            QCOMPARE(at(first, r, QStringLiteral("AUGUST")), 0);
            if (at(first, r, QStringLiteral("SEM_ID")) == 10) // a hosteller owes the day-boarders' structure
                QCOMPARE(at(first, r, QStringLiteral("JULY_DUE")), 100050);
        }
        // Repeats the run with nothing changed on the screen. Rows added to the old ones would
        // raise the count, and amounts added twice would show in the cell comparison.
        s.cmdOk_Click();
        const report::RowSet second = windowRows(DueReportWindow::Kind::DueAson);
        QCOMPARE(second.rowCount(), first.rowCount());
        for (int r = 0; r < first.rowCount(); ++r)
            for (int c = 0; c < first.columnCount(); ++c)
                QCOMPARE(second.at(r, c), first.at(r, c));
    }
};

// Supplies main() with an application object, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestDueFees)
#include "tst_duefees.moc"
