/*
 * Drives the fee set-up screens as a user would, filling fields and grids and pressing buttons,
 * then checks the tables, the messages and the rights that were asked. Each test builds its own
 * TestDb and message guard first, and the screens that depend on a firm and year also need the
 * session set before they are built. Amounts are typed in rupees and stored in paise, so expected
 * table values are a hundred times the typed ones. What one screen stores is read back through
 * FeeStructureReader or plain SQL, so a test covers the path from cell to table and back.
 */
#include "SetupFixture.h"
#include "accounts/ScreenHelpers.h"
#include "fees/setup/FeeStructureReader.h"
#include "fees/setup/FeeStructures.h"
#include "fees/setup/SetupMasters.h"
#include "fees/setup/SetupScreens.h"
#include "fees/setup/frmFeeMenu.h"
#include "fees/setup/frmFeeStructure.h"
#include "fees/setup/frmFeesHeads.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Rights.h"
#include "platform/core/Session.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MasterScreen.h"
#include "platform/ui/ScreenRegistry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <set>

using namespace telvo;
using namespace telvo::fees;
using db::SqlQuery;

namespace {

const QString kYear = QStringLiteral("2024-2025");

// Stands in for the real rights check: it records each question in order and grants it unless the
// exact pair of name and action number is in refused. Refusing {"FEE HEADS", 2} therefore leaves
// {"FEE HEADS", 5} granted. The installed function keeps a pointer to this object, so the object
// must stay alive and in place while rights are asked.
struct Rights {
    std::vector<std::pair<QString, int>> asked;
    std::set<std::pair<QString, int>> refused;
    void install() {
        rights::install([this](const QString& m, int a) {
            asked.emplace_back(m, a);
            return !refused.count({m, a});
        });
    }
};

int count(const QString& sql) {
    return SqlQuery::scalar(sql).toInt();
}

// findText gives -1 for a text that is not in the list, and setting index -1 clears the selection.
// A misspelt text thus shows up later as nothing chosen, not as a failure here.
void chooseText(QComboBox* c, const QString& text) {
    c->setCurrentIndex(c->findText(text));
}

// The session of the structure screens: firm 1 in 2024-2025.
void openSession() {
    // The firm decides which sections the class list shows, and the year is the one the monthly
    // screen starts on, so this must run before a screen is constructed.
    session().currentFirmId = 1;
    session().financialYearText = kYear;
    session().institutionKind = QStringLiteral("SCHOOL");
    session().currentUserId = QStringLiteral("1");
}

} // namespace

// Qt Test runs the private slots as tests, calling initTestCase once before them. A slot ending in
// _data supplies the rows for the test of the same name, which runs once per row.
class TestSetupScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Code that would end the program throws instead, carrying the exit code, so the ending
        // surfaces in the test that caused it.
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
    }

    // Each button of the menu asks the right to open its screen; a refusal
    // keeps the menu open, a grant closes it and opens the screen once.
    void feeMenu() {
        test::TestDb t;
        openSession();
        ScriptedMessagesGuard msgs;
        Rights rights;
        rights.install();
        // The refusal must be in place before the menu asks. It covers action 5 on this one screen
        // name, so the structure screen further down is still granted.
        rights.refused.insert({QStringLiteral("FEE HEADS"), 5});
        frmFeeMenu menu;
        QVERIFY(!menu.openScreen(QStringLiteral("frmFeesHeads")));
        // A dialog's result stays 0 until it is accepted or given another result, so 0 here means
        // the refusal did not close the menu.
        QCOMPARE(menu.result(), 0);
        QVERIFY(!accounts::openInstance(QStringLiteral("frmFeesHeads")));
        QVERIFY(menu.openScreen(QStringLiteral("frmFeeStructure")));
        QCOMPARE(menu.result(), int(QDialog::Accepted));
        QWidget* open = accounts::openInstance(QStringLiteral("frmFeeStructure"));
        QVERIFY(qobject_cast<frmFeeStructure*>(open));
        // The first menu has already been accepted, so a new one is needed to ask for the same
        // screen again.
        frmFeeMenu again;
        QVERIFY(again.openScreen(QStringLiteral("frmFeeStructure")));
        // The same pointer as before shows that the second request found the open screen and did
        // not build another.
        QCOMPARE(accounts::openInstance(QStringLiteral("frmFeeStructure")), open);
        // The structure right appears twice: it is asked on each request, even when the screen is
        // already open. The comparison also fixes the order of the questions and rules out extra
        // ones.
        const std::vector<std::pair<QString, int>> expected{{QStringLiteral("FEE HEADS"), 5},
                                                            {QStringLiteral("FEES STRUCTURE (MONTHLY)"), 5},
                                                            {QStringLiteral("FEES STRUCTURE (MONTHLY)"), 5}};
        QCOMPARE(rights.asked, expected);
        // The screen is not a local of this test, so leaving the function would not destroy it. It
        // goes only after the last comparison that uses the pointer.
        delete open;

        registerSetupScreens();
        // The names are looked up after registerSetupScreens has run, since that call is what is
        // being tested.
        for (const char* name : {"frmFeeMenu", "frmStudentType", "frmBankMaster"})
            QVERIFY(ui::ScreenRegistry::instance().has(QString::fromLatin1(name)));
    }

    // A structure entered on the monthly screen for a class, section, year and
    // student type is read back by the reader: the "YES" head for a new
    // student only, the "NO" heads for new and old alike.
    void monthlyScreenToReader() {
        test::TestDb t;
        addClasses();
        openSession();
        ScriptedMessagesGuard msgs;
        frmFeeStructure s;
        QCOMPARE(s.yearList()->currentText(), kYear);
        // Sections 10, 11 and 20 belong to classes of firm 1. Section 30 belongs to firm 2 and
        // must not be listed, hence 3 rows and not 4.
        QCOMPARE(s.classList()->rowCount(), 3); // the firm's sections
        QCOMPARE(ui::gridText(s.classList(), 0, 2), QStringLiteral("CLASS I - A"));

        // Nothing chosen yet: Add is refused and nothing is stored.
        QVERIFY(!s.onAdd());
        QVERIFY(!s.isEntering());

        // Student type and class row are both part of the structure's key, and the reader below
        // has to ask with the same pair, section 11 and "HOSTELLERS", to find the amounts.
        chooseText(s.typeList(), QStringLiteral("HOSTELLERS"));
        QVERIFY(s.chooseClassRow(s.classRowOf(11)));
        QTableWidget* g = s.grid();
        // The number of heads is counted from the ledger table, so the test holds when the set of
        // seeded heads changes. Rows 0 to heads - 1 are heads and row heads is the totals line,
        // which is why the grid has one row more.
        const int heads =
            count(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE GROUP_ID IN (26, 27)"));
        QCOMPARE(g->rowCount(), heads + 1);
        QCOMPARE(ui::gridText(g, heads, 1), QStringLiteral("Totals"));
        QVERIFY(s.onAdd());
        // Rows are looked up by ledger id because the grid's order is not the order of the ids.
        const int tuition = s.rowOfHead(4), admission = s.rowOfHead(5);
        for (int m = 1; m <= 12; ++m)
            ui::setGridText(g, tuition, frmFeeStructure::columnOfMonth(m), QStringLiteral("1500.50"));
        ui::setGridText(g, admission, frmFeeStructure::columnOfMonth(8), QStringLiteral("500"));
        // Column 14 holds the flag that limits a head to new students. It is what makes the reader
        // answer 500 for the new student and nothing for the old one below.
        ui::setGridText(g, admission, 14, QStringLiteral("YES"));
        ui::setGridText(g, admission, 16, QStringLiteral("99999")); // the shown total is not stored
        // In July only tuition has an amount, so the totals row equals that one cell. It also
        // shows that typing updates the totals at once and that 1500.50 is displayed without its
        // last zero.
        QCOMPARE(ui::gridText(g, heads, frmFeeStructure::columnOfMonth(7)), QStringLiteral("1500.5"));
        QVERIFY(s.onSave());
        QVERIFY(!s.isEntering());
        // A successful save ends entry and empties the grid, so row numbers found earlier no
        // longer hold and are looked up again below.
        QCOMPARE(g->rowCount(), 0);

        // Heads left blank are stored too, as rows of 0, so the row count equals the number of
        // heads and not the two that were filled in.
        QCOMPARE(count(QStringLiteral(
                     "SELECT COUNT(*) FROM COURSE_FEE_MONTHLY WHERE COURSE_ID = 1 AND SEMESTER_ID = 11")),
                 heads);
        // The total is worked out from the months: 500 rupees in August alone gives 50000 paise.
        // Storing the typed 99999 would have given 9999900.
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT TOTAL_HEAD FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 5"))
                .toLongLong(),
            50000LL);
        FeeStructureReader r;
        // The two enrolments differ in status alone, so a difference between their dues can come
        // only from the head's flag.
        const FeeEnrolment fresh{11, QStringLiteral("HOSTELLERS"), QStringLiteral("NEW")};
        const FeeEnrolment old{11, QStringLiteral("HOSTELLERS"), QStringLiteral("OLD")};
        QCOMPARE(r.due(fresh, 5, 8, kYear), Money::fromRupees(500));
        QCOMPARE(r.due(old, 5, 8, kYear), Money());
        QCOMPARE(r.due(fresh, 4, 3, kYear), Money::fromPaise(150050));
        QCOMPARE(r.due(old, 4, 3, kYear), Money::fromPaise(150050));
        // Twelve months of 150050 paise make 1800600. The admission fee is left out because this
        // student is old.
        QCOMPARE(r.yearTotal(old, kYear), Money::fromPaise(12 * 150050));

        // Shown again: the stored heads with their amounts, blanks for 0.
        QVERIFY(s.chooseClassRow(s.classRowOf(11)));
        QCOMPARE(ui::gridText(g, s.rowOfHead(5), frmFeeStructure::columnOfMonth(8)), QStringLiteral("500"));
        // September was stored as 0 and comes back as an empty cell, not as "0".
        QCOMPARE(ui::gridText(g, s.rowOfHead(5), frmFeeStructure::columnOfMonth(9)), QString());
        QCOMPARE(ui::gridText(g, s.rowOfHead(5), 14), QStringLiteral("YES"));

        // Cancel drops the edits.
        QVERIFY(s.onAdd());
        ui::setGridText(g, s.rowOfHead(5), frmFeeStructure::columnOfMonth(8), QStringLiteral("700"));
        // During entry Close acts as a cancel: it ends entry without saving, so the reader still
        // finds 500 and not the 700 just typed.
        s.clickClose();
        QVERIFY(!s.isEntering());
        QCOMPARE(r.due(fresh, 5, 8, kYear), Money::fromRupees(500));
    }

    // The annual screen: stored heads first, the other group-26 heads numbered
    // from 1 again at "0"; a line removed is left out of the saved structure.
    void annualScreen() {
        test::TestDb t;
        addClasses();
        openSession();
        ScriptedMessagesGuard msgs;
        // The student type is not chosen on the screen in this test, so the key has to name the
        // type the screen starts on. Only then are heads 4 and 8 shown as stored.
        AnnualFeeStructure().save(
            {1, 10, kYear, QStringLiteral("DAY-BOARDERS")},
            {{4, {}, Money::fromRupees(12000), false}, {8, {}, Money::fromRupees(800), false}});
        frmFeeStructureAnnual s;
        QCOMPARE(s.classList()->horizontalHeaderItem(3)->text(), QStringLiteral("SEC"));
        QVERIFY(!s.onAdd());
        QVERIFY(s.chooseClassRow(s.classRowOf(10)));
        QTableWidget* g = s.grid();
        const int group26 = count(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE GROUP_ID = 26"));
        // Unlike the monthly grid, this one has no totals row, so the row count is exactly the
        // number of group-26 heads.
        QCOMPARE(g->rowCount(), group26);
        // Stored heads come in name order: EXAMINATION FEE (head 8) stands before head 4, although
        // 4 was saved first.
        QCOMPARE(ui::gridText(g, 0, 2), QStringLiteral("EXAMINATION FEE"));
        // The two stored heads are numbered 1 and 2 in rows 0 and 1. Row 2 is the first head not
        // yet stored, and its number starts at 1 again.
        QCOMPARE(ui::gridText(g, 1, 1), QStringLiteral("2"));
        QCOMPARE(ui::gridText(g, 2, 1), QStringLiteral("1"));
        QCOMPARE(ui::gridText(g, 2, 3), QStringLiteral("0"));
        QVERIFY(s.onAdd());
        // The "/-" written after a rupee amount is accepted and dropped, so the cell is stored as
        // 15000 rupees, which is 1500000 paise.
        ui::setGridText(g, s.rowOfHead(4), 3, QStringLiteral("15000/-"));
        // removeCurrentLine works on the grid's current row, so the cell must be made current
        // first.
        g->setCurrentCell(s.rowOfHead(8), 3);
        s.removeCurrentLine();
        QVERIFY(s.onSave());
        // Heads standing at "0" are saved as rows too. Only the removed line is missing, which
        // gives group26 - 1.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_STRUCT")), group26 - 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_STRUCT WHERE LEDGER_ID = 8")), 0);
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT TUTION_FEE FROM COURSE_FEE_STRUCT WHERE LEDGER_ID = 4"))
                .toLongLong(),
            1500000LL);
    }

    // An amount cell that does not hold a number, or holds a negative one, is
    // refused by name with the cell focused; nothing of the structure is saved.
    void amountCellsRefused_data() {
        // The monthly message names the month as well as the head, because a head has twelve
        // amounts there. The annual one names the head alone.
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters, monthly")
            << true << "abc"
            << "The amount of TUITION FEE (AUG) must be a number: \"abc\" is not.";
        QTest::newRow("negative, monthly") << true << "-5"
                                           << "The amount of TUITION FEE (AUG) cannot be negative.";
        QTest::newRow("letters, annual") << false << "abc"
                                         << "The amount of TUITION FEE must be a number: \"abc\" is not.";
    }
    void amountCellsRefused() {
        QFETCH(bool, monthly);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        test::TestDb t;
        addClasses();
        openSession();
        ScriptedMessagesGuard msgs;
        // The lambda is generic because the two screens are separate types with the same calls. A
        // failing QVERIFY returns from the lambda only, so the table counts after it still run.
        auto refused = [&](auto& s, int classRow, int col) {
            s.show();
            QVERIFY(s.chooseClassRow(classRow));
            QVERIFY(s.onAdd());
            QTableWidget* g = s.grid();
            const int row = s.rowOfHead(4);
            // The head must be in the grid before its row is used, both for typing and for the
            // focus check below.
            QVERIFY(row >= 0);
            ui::setGridText(g, row, col, typed);
            QVERIFY(!s.onSave());
            // The refused save leaves the screen in entry, so the bad cell can be corrected
            // without losing the rest.
            QVERIFY(s.isEntering());
            // last() is checked before it is followed, so a missing message fails the test and
            // does not crash it.
            QVERIFY(msgs->last());
            QCOMPARE(msgs->last()->text, message);
            QCOMPARE(g->currentRow(), row);
            QCOMPARE(g->currentColumn(), col);
        };
        if (monthly) {
            frmFeeStructure s;
            // columnOfMonth(8) is the August column, which is why the expected monthly messages
            // say (AUG).
            refused(s, s.classRowOf(11), frmFeeStructure::columnOfMonth(8));
        } else {
            frmFeeStructureAnnual s;
            refused(s, s.classRowOf(10), 3);
        }
        // The rest of the grid was acceptable, so empty tables show that one bad cell stops the
        // whole structure and not just its own row.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_MONTHLY")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_STRUCT")), 0);
    }

    // Fee heads: a new head is stored upper case with its group and type,
    // opening 0 "Dr"; ledger 35 is never changed; the edit right is asked
    // when a head is changed.
    void feeHeads() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        Rights rights;
        rights.install();
        frmFeesHeads s;
        s.clickAdd();
        s.findChild<QLineEdit*>(QStringLiteral("txtLedgerName"))
            ->setText(QStringLiteral("  smart class fee "));
        // The Add button has two roles: the first click starts entry, and a click during entry
        // tries to save. This one is refused because no group has been chosen yet.
        s.clickAdd();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Select Under Ledger"));
        QVERIFY(s.findChild<ui::EntryList*>(QStringLiteral("CboUnderGroup"))->choose(27));
        // The type is chosen by position, and index 1 is stored in SHOW_PRESC as
        // "DISCOUNT/CONCESSION HEAD".
        s.findChild<QComboBox*>(QStringLiteral("cboType"))->setCurrentIndex(1);
        QVERIFY(s.onSave());
        // The new head gets ledger id 36. The blanks around the typed name are cut off before it
        // is turned to upper case.
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT LEDGER_NAME FROM LEDGER_MASTER WHERE LEDGER_ID = 36"))
                .toString(),
            QStringLiteral("SMART CLASS FEE"));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT SHOW_PRESC FROM LEDGER_MASTER WHERE LEDGER_ID = 36"))
                     .toString(),
                 QStringLiteral("DISCOUNT/CONCESSION HEAD"));
        QCOMPARE(SqlQuery::scalar(
                     QStringLiteral("SELECT LEDGER_OPENING_TYPE FROM LEDGER_MASTER WHERE LEDGER_ID = 36"))
                     .toString(),
                 QStringLiteral("Dr"));
        QVERIFY(s.headList()->row(36) >= 0);

        QVERIFY(s.chooseHead(35));
        // For ledger 35 the Edit button itself does nothing, so entry does not begin.
        s.clickEdit();
        QVERIFY(!s.isEntering());

        // Action 2 is asked when the change is saved, not when Edit is clicked. Entry therefore
        // starts despite the refusal, onSave fails, the screen stays in entry and the stored name
        // is unchanged.
        rights.refused.insert({QStringLiteral("FEE HEADS"), 2});
        QVERIFY(s.chooseHead(36));
        s.clickEdit();
        QVERIFY(s.isEntering());
        s.findChild<QLineEdit*>(QStringLiteral("txtLedgerName"))->setText(QStringLiteral("SMART CLASS"));
        QVERIFY(!s.onSave());
        QVERIFY(s.isEntering());
        QCOMPARE(
            SqlQuery::scalar(QStringLiteral("SELECT LEDGER_NAME FROM LEDGER_MASTER WHERE LEDGER_ID = 36"))
                .toString(),
            QStringLiteral("SMART CLASS FEE"));
    }

    // A fee head made before the structures were saved: the structures wrote
    // a row of 0 for it, which is no use of it, so Delete takes those rows
    // along with the head. A structure that asks a fee of it (or an annual row
    // with an instalment) is a use: the delete is refused and nothing goes.
    void feeHeadDelete_data() {
        QTest::addColumn<QString>("use");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("rows of 0 only") << "" << true;
        QTest::newRow("a monthly fee") << "monthly" << false;
        QTest::newRow("an annual fee") << "annual" << false;
        QTest::newRow("an annual instalment") << "instalment" << false;
    }
    void feeHeadDelete() {
        QFETCH(QString, use);
        QFETCH(bool, deleted);
        test::TestDb t;
        addClasses();
        openSession();
        ScriptedMessagesGuard msgs;
        Rights rights;
        rights.install();
        frmFeesHeads s;
        s.clickAdd();
        s.findChild<QLineEdit*>(QStringLiteral("txtLedgerName"))->setText(QStringLiteral("smart class fee"));
        QVERIFY(s.findChild<ui::EntryList*>(QStringLiteral("CboUnderGroup"))->choose(26));
        QVERIFY(s.onSave());
        // The head just saved has id 36, the same number the SQL texts below use, so the two must
        // be changed together.
        const int head = 36;
        // Both structures saved as their screens save them: every head shown, 0 where nothing is asked.
        const StructureKey key{1, 10, kYear, QStringLiteral("DAY-BOARDERS")};
        // The months are indexed from 0, so months[6] is July and months[7], used for the other
        // head, is August.
        MonthlyHeadLine tuition{4, {}, {}, QStringLiteral("NO"), QStringLiteral("NO"), {}, false};
        tuition.amounts.months[6] = Money::fromRupees(1500);
        // The flag is "YES" even when the amounts are 0, so the case that deletes also shows that
        // a flag alone does not count as a use.
        MonthlyHeadLine mine{head, {}, {}, QStringLiteral("YES"), QStringLiteral("NO"), {}, false};
        if (use == QLatin1String("monthly"))
            mine.amounts.months[7] = Money::fromRupees(200);
        MonthlyFeeStructure().save(key, {tuition, mine});
        AnnualFeeStructure().save(
            key, {{4, {}, Money::fromRupees(12000), false},
                  {head, {}, Money::fromRupees(use == QLatin1String("annual") ? 300 : 0), false}});
        // The instalment is written straight to the table, as the lines saved above give no value
        // for it. The row then has an annual amount of 0 and SEM1 at 50000, so a check of the
        // amount alone would miss the use.
        if (use == QLatin1String("instalment"))
            SqlQuery::run(QStringLiteral("UPDATE COURSE_FEE_STRUCT SET SEM1 = 50000 WHERE LEDGER_ID = 36"));
        const QString rowsOfHead =
            QStringLiteral("SELECT (SELECT COUNT(*) FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 36) + (SELECT "
                           "COUNT(*) FROM COURSE_FEE_STRUCT WHERE LEDGER_ID = 36)");
        // One row in each table is the starting point. Without it, a count of 0 after the delete
        // would prove nothing.
        QCOMPARE(count(rowsOfHead), 2);

        QVERIFY(s.chooseHead(head));
        // The delete asks for confirmation, so the answer has to be queued before the click.
        msgs->answers = {MessageService::Answer::Yes};
        s.clickDelete();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LEDGER_MASTER WHERE LEDGER_ID = 36")),
                 deleted ? 0 : 1);
        // The rows of 0 go together with the head or stay together with it: the sum is 0 after a
        // delete and still 2 after a refusal, not 1.
        QCOMPARE(count(rowsOfHead), deleted ? 0 : 2);
        if (!deleted)
            QCOMPARE(msgs->last()->text, QStringLiteral("Shared Information Must not be Deleted"));
        // The other heads' rows stay whatever happens.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_MONTHLY WHERE LEDGER_ID = 4")), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM COURSE_FEE_STRUCT WHERE LEDGER_ID = 4")), 1);
    }

    // Student types are only added, with the add right; their name is stored
    // upper case; Edit and Delete change nothing.
    void studentTypes() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        Rights rights;
        rights.install();
        frmStudentType s;
        s.clickAdd();
        s.textField(QStringLiteral("txtCityName"))->setText(QStringLiteral("   "));
        // A name of blanks counts as empty. The refused click leaves the screen in entry, so the
        // next name can be typed and saved without starting again.
        s.clickAdd();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Enter Type of Student"));
        s.textField(QStringLiteral("txtCityName"))->setText(QStringLiteral("  day scholars "));
        s.clickAdd();
        // The table already has two types, so the new one takes id 3. The final count of 3
        // confirms that the later clicks added and removed nothing.
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT TYPE_NAME FROM STUDENT_TYPE WHERE TYPE_ID = 3"))
                     .toString(),
                 QStringLiteral("DAY SCHOLARS"));
        // Action 1 is the add right, and it must be the last question asked up to this point.
        QCOMPARE(rights.asked.back(), std::make_pair(QStringLiteral("STUDENT TYPE MASTER"), 1));
        QVERIFY(s.chooseEntry(3));
        s.findChild<QPushButton*>(QStringLiteral("cmdedit"))->click();
        s.findChild<QPushButton*>(QStringLiteral("cmddelete"))->click();
        QCOMPARE(s.state(), ui::MasterScreen::State::Idle);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM STUDENT_TYPE")), 3);
    }

    // The late-fee schedule: each firm sees its own rows; keys run over all
    // firms; the number boxes keep their leading numbers.
    void lateFees() {
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        Rights rights;
        rights.install();
        // A second firm (a row naming a firm that is not there is refused).
        SqlQuery::run(
            QStringLiteral("INSERT INTO UNIVERSITY_MASTER (UNIVERSITY_ID, UNIVERSITY_INI, UNIVERSITY_NAME, "
                           "FIRM_NAME) VALUES (2, 'SEC', 'SECOND BOARD', 'SECOND SCHOOL')"));
        session().currentFirmId = 2;
        {
            frmLateFee s;
            s.clickAdd();
            s.textField(QStringLiteral("txtRange"))->setText(QStringLiteral("first week"));
            // The boxes take text but the columns hold numbers: "007" is stored as 7, and a
            // penalty of "150.5" rupees as 15050 paise.
            s.textField(QStringLiteral("txtFrom"))->setText(QStringLiteral("007"));
            s.textField(QStringLiteral("txtTo"))->setText(QStringLiteral("3"));
            s.textField(QStringLiteral("txtPenalty"))->setText(QStringLiteral("150.5"));
            s.clickAdd();
            QCOMPARE(s.existingList()->count(), 1);
        }
        session().currentFirmId = 1;
        frmLateFee s;
        // The table already holds firm 2's row, yet the list is empty because it shows the
        // session's firm only.
        QCOMPARE(s.existingList()->count(), 0);
        s.clickAdd();
        s.clickAdd();
        QCOMPARE(msgs->last()->text, QStringLiteral("Please Enter Range"));
        QCOMPARE(msgs->last()->title, QStringLiteral("SYS Error 1005"));
        // Only the range is filled in this time. The boxes left alone are stored as 0, as the
        // second expected row shows.
        s.textField(QStringLiteral("txtRange"))->setText(QStringLiteral("second week"));
        s.clickAdd();
        SqlQuery q(QStringLiteral("SELECT * FROM LATE_FEE_SCHEDULE ORDER BY LATE_FEE_ID"));
        q.exec();
        const struct {
            int id, firm;
            const char* range;
            int min, max;
            qint64 penalty;
        } expected[] = {{1, 2, "FIRST WEEK", 7, 3, 15050}, {2, 1, "SECOND WEEK", 0, 0, 0}};
        // The query orders by id, so its rows line up with the array. The second row has id 2
        // although it is firm 1's first.
        for (const auto& e : expected) {
            QVERIFY(q.next());
            QCOMPARE(q.integer(QStringLiteral("LATE_FEE_ID")), qint64(e.id));
            QCOMPARE(q.integer(QStringLiteral("UNIVERSITY_ID")), qint64(e.firm));
            QCOMPARE(q.text(QStringLiteral("DAY_RANGE")), QString::fromLatin1(e.range));
            QCOMPARE(q.integer(QStringLiteral("MIN_DAY")), qint64(e.min));
            QCOMPARE(q.integer(QStringLiteral("MAX_DAY")), qint64(e.max));
            QCOMPARE(q.integer(QStringLiteral("PENALTY_AMT")), e.penalty);
        }
        // No third row may follow: the click without a range must have stored nothing.
        QVERIFY(!q.next());
    }

    void bankCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("saved");
        QTest::newRow("two characters") << "SB" << false;
        // This code is four characters long but only one once trimmed, so the length has to be
        // measured after the blanks are removed.
        QTest::newRow("blanks and one letter") << "   S" << false;
        QTest::newRow("three in lower case") << "sbi" << true;
    }
    // The bank code needs at least 3 characters; banks are stored upper case,
    // an empty opening balance as 0.
    void bankCodes() {
        QFETCH(QString, code);
        QFETCH(bool, saved);
        test::TestDb t;
        ScriptedMessagesGuard msgs;
        frmBankMaster s;
        s.clickAdd();
        s.textField(QStringLiteral("txtBankID"))->setText(code);
        s.textField(QStringLiteral("txtBank"))->setText(QStringLiteral("state bank"));
        s.textField(QStringLiteral("txtAccount"))->setText(QStringLiteral(" 0012345 "));
        s.clickAdd();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM BANK_MASTER")), saved ? 1 : 0);
        // A refused bank leaves no row to read, so the test ends after checking the message.
        if (!saved) {
            QCOMPARE(msgs->last()->text, QStringLiteral("Enter Atleast 3 Characters"));
            return;
        }
        SqlQuery q(QStringLiteral("SELECT * FROM BANK_MASTER"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.integer(QStringLiteral("BNO")), 1);
        QCOMPARE(q.text(QStringLiteral("BANK_ID")), QStringLiteral("SBI"));
        QCOMPARE(q.text(QStringLiteral("Bank_Name")), QStringLiteral("STATE BANK"));
        // The account number is kept as text: the outer blanks go, but the leading zeros stay.
        QCOMPARE(q.text(QStringLiteral("Account_No")), QStringLiteral("0012345"));
        QCOMPARE(q.integer(QStringLiteral("OPENING")), 0);
    }
};

// Widgets need a QApplication, which this macro creates. The include after it brings in the
// generated code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestSetupScreens)
#include "tst_setupscreens.moc"
