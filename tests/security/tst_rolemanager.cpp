/*
 * Tests the rights a user holds on each module, first through UserRights, which lists the modules,
 * fills in a user's stored rights and saves them to ROLE_MANAGER, then through FrmRoleManager, the
 * screen that edits the same rights in a grid. Database tests open a TestDb and add their users
 * before anything else. Screen tests then log in user 1, show the rights of user 2, type into the
 * grid or call saveChanges(), and read the outcome back from the table as well as from the
 * widgets.
 */
#include "SecurityFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/Integrity.h"
#include "fixtures/TestDb.h"
#include "security/UserAccounts.h"
#include "platform/core/MessageService.h"
#include "platform/ui/Combo.h"
#include "platform/ui/FieldBehaviour.h"
#include "platform/ui/Grid.h"
#include "security/FrmRoleManager.h"
#include "security/RoleManager.h"
#include "security/UserRights.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using security::FrmRoleManager;
using security::UserRights;

namespace {

// Gives -1 when no row carries the name. Callers hand the result straight to item() or
// setCurrentCell(), so the grid must already be filled and the name must be one of the listed
// modules.
int rowOf(QTableWidget* grid, const QString& module) {
    for (int r = 0; r < grid->rowCount(); ++r)
        if (ui::gridText(grid, r, FrmRoleManager::ColName) == module)
            return r;
    return -1;
}

// The column name is put into the text with arg() because a bound parameter can stand only for a
// value; pass fixed column names here. The user and the module name are bound.
QString stored(qint64 user, const QString& module, const QString& column) {
    return db::SqlQuery::scalar(
               QStringLiteral("SELECT R.%1 FROM ROLE_MANAGER R INNER JOIN SUB_MENU_MASTER S ON "
                              "S.SUB_MENU_ID = R.SUB_MENU_ID WHERE R.USER_ID = :u AND "
                              "S.SUB_MENU_NAME = :m")
                   .arg(column),
               {{":u", user}, {":m", module}})
        .toString();
}

// The administrator (user 1, every right) and a clerk (user 2) to give rights to.
void twoUsers() {
    // The clerk gets no ROLE_MANAGER rows here. A test that needs one adds it with setRights()
    // before the form reads the rights.
    sectest::addUser(1, "ADMIN", 1);
    sectest::grantAll(1);
    sectest::addUser(2, "CLERK", 5);
    sectest::logIn(1, "ADMIN");
}

// Picks the clerk by user id, not by position in the list, and then fills the grid as the show
// button would leave it. The user must have been added before the form is built.
void showClerk(FrmRoleManager& f) {
    auto* cbo = f.findChild<QComboBox*>("cboUser");
    ui::selectComboItem(cbo, 2);
    f.showRights();
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds a slot from the one of the same
// name ending in _data. Database tests hold their own TestDb as a local, so they do not lean on
// rows from an earlier slot.
class TestRoleManager : public QObject {
    Q_OBJECT
private slots:
    void normalise_data();
    void normalise();
    void listAndFill();
    void saveNumbersAndNormalises();
    void saveOfNothingRefused();
    void concurrentSavesAllSucceed();
    void screenShowsStoredRights();
    void typedCellLeftByArrow();
    void typedCellNotLeftIsSavedAsLeaving_data();
    void typedCellNotLeftIsSavedAsLeaving();
    void editingOnlyInRightColumns();
    void screenSaveRefusals_data();
    void screenSaveRefusals();
};

void TestRoleManager::normalise_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("value");
    QTest::newRow("Y") << "Y"
                       << "Y";
    QTest::newRow("y") << "y"
                       << "Y";
    QTest::newRow("blanks around y") << " y "
                                     << "Y";
    QTest::newRow("N") << "N"
                       << "N";
    QTest::newRow("empty") << ""
                           << "N";
    // The whole text is compared, not its first letter: "yes" begins with a y and still gives "N".
    QTest::newRow("yes") << "yes"
                         << "N";
    QTest::newRow("other") << "x"
                           << "N";
}

void TestRoleManager::normalise() {
    QFETCH(QString, typed);
    QFETCH(QString, value);
    QCOMPARE(security::normaliseRight(typed), value);
}

void TestRoleManager::listAndFill() {
    test::TestDb tdb;
    twoUsers();
    sectest::setRights(2, "FEES COLLECTION", "Y");
    // A typed null QVariant stores a row whose rights are Null, which is a different case from
    // having no row at all. Both must be shown as "N".
    sectest::setRights(2, "USER MASTER", QVariant(QMetaType::fromType<QString>()));
    auto modules = UserRights::listModules();
    // The same 152 is expected of SUB_MENU_MASTER in TestSeed, so a module added to the delivered
    // rows changes both tests. The cast is there because QCOMPARE wants both sides of one type.
    QCOMPARE(modules.size(), size_t(152));
    // Wherever the group changes, the rest of the list is searched for the group just left. With
    // groups A A B B A the change is seen at i = 2 and the stray A is found at j = 4.
    for (size_t i = 1; i < modules.size(); ++i) // grouped: a group's rows stand together
        if (modules[i].menuName != modules[i - 1].menuName)
            for (size_t j = i + 1; j < modules.size(); ++j)
                QVERIFY(modules[j].menuName != modules[i - 1].menuName);
    UserRights::fillUserRights(2, modules);
    for (const auto& m : modules) {
        const QString expected = m.subMenuName == "FEES COLLECTION" ? "Y" : "N"; // a Null shows "N"
        for (const QString& v : m.rights)
            QCOMPARE(v, expected);
    }
}

void TestRoleManager::saveNumbersAndNormalises() {
    test::TestDb tdb;
    sectest::addUser(2, "CLERK", 5);
    sectest::addUser(3, "OTHER", 5);
    auto modules = UserRights::listModules();
    // A save stores just the modules it is handed, so three are enough to check the numbering row
    // by row.
    modules.resize(3);
    // Mixed case, a leading blank, a stray letter and an empty text for one module. The checks
    // below expect ADD, EDIT and LOAD as "Y", DELETE and SEARCH as "N", so the save normalises by
    // itself and does not rely on the screen having done it.
    modules[0].rights = {"y", " Y", "x", "", "N", "Y"};
    QCOMPARE(UserRights::save(2, modules), security::SaveRightsResult::Saved);
    db::SqlQuery q("SELECT ROLE_ID, SUB_MENU_ID, ADD_STATUS, EDIT_STATUS, DELETE_STATUS, SEARCH_STATUS, "
                   "PRINT_STATUS, LOAD_STATUS FROM ROLE_MANAGER ORDER BY ROLE_ID");
    q.exec();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(q.next());
        QCOMPARE(q.integer("ROLE_ID"), i + 1); // the first save into an empty table numbers from 1
        QCOMPARE(q.integer("SUB_MENU_ID"), modules[size_t(i)].subMenuId);
    }
    QVERIFY(!q.next());
    QCOMPARE(stored(2, modules[0].subMenuName, "ADD_STATUS"), QStringLiteral("Y"));
    QCOMPARE(stored(2, modules[0].subMenuName, "EDIT_STATUS"), QStringLiteral("Y"));
    QCOMPARE(stored(2, modules[0].subMenuName, "DELETE_STATUS"), QStringLiteral("N"));
    QCOMPARE(stored(2, modules[0].subMenuName, "SEARCH_STATUS"), QStringLiteral("N"));
    QCOMPARE(stored(2, modules[0].subMenuName, "LOAD_STATUS"), QStringLiteral("Y"));
    // Another user's save continues after the largest id; saving user 2 again replaces its rows.
    QCOMPARE(UserRights::save(3, modules), security::SaveRightsResult::Saved);
    // User 2 holds ids 1 to 3, so the three rows of user 3 take 4 to 6.
    QCOMPARE(sectest::count("SELECT MIN(ROLE_ID) FROM ROLE_MANAGER WHERE USER_ID = 3"), 4);
    // One module fewer than before: if the save only updated or added rows, the third row of user
    // 2 would remain and the count would be 3.
    modules.resize(2);
    QCOMPARE(UserRights::save(2, modules), security::SaveRightsResult::Saved);
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = 2"), 2);
    // The ids 1 to 3 given up by user 2 are not used again. The largest id is 6, held by user 3,
    // so the two new rows take 7 and 8.
    QCOMPARE(sectest::count("SELECT MIN(ROLE_ID) FROM ROLE_MANAGER WHERE USER_ID = 2"), 7);
}

// Workstations saving rights at once, for one user and for several, all
// succeed; each user ends with one save's rows, keys never repeat, and a user
// deleted meanwhile is refused without rows.
void TestRoleManager::concurrentSavesAllSucceed() {
    test::TestDb tdb;
    sectest::addUser(2, "CLERK", 5);
    sectest::addUser(3, "OTHER", 5);
    sectest::addUser(4, "GONE", 5);
    auto modules = UserRights::listModules();
    modules.resize(25);
    // Six workers of ten rounds make the 60 successes expected below. The parity of worker plus
    // round picks the user: worker 0 saves user 2 in round 0 and user 3 in round 1, while worker 1
    // does the opposite, so saves for the same user and for different users can meet.
    const auto out = test::runConcurrently(tdb, 6, 10, [&](db::Db& conn, int w, int round) {
        // The lambda captures the module list by reference and the workers share it, so each call
        // changes a copy of its own.
        auto mine = modules;
        for (auto& m : mine)
            m.rights[0] = (w + round) % 2 ? QStringLiteral("Y") : QStringLiteral("N");
        if (UserRights::save(2 + (w + round) % 2, mine, conn) != security::SaveRightsResult::Saved)
            throw std::runtime_error("not saved");
    });
    QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
             qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
    QCOMPARE(out.succeeded, 60);
    for (int user : {2, 3}) {
        // Exactly 25, the length of one save. Rows left from two saves running into each other
        // would make the count larger.
        QCOMPARE(sectest::count("SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = :u", {{":u", user}}), 25);
        QCOMPARE(sectest::count("SELECT COUNT(DISTINCT ADD_STATUS) FROM ROLE_MANAGER WHERE USER_ID = :u",
                                {{":u", user}}),
                 1);
    }
    expectSound(test::integrity::duplicateNumbers(tdb.db(), QStringLiteral("ROLE_MANAGER"), QStringLiteral("ROLE_ID")));

    // The parity above picks only users 2 and 3, so user 4 has never had a save when it is
    // removed.
    security::UserAccounts::remove(4);
    QCOMPARE(UserRights::save(4, modules), security::SaveRightsResult::UserGone);
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = 4"), 0);
}

void TestRoleManager::saveOfNothingRefused() {
    test::TestDb tdb;
    sectest::addUser(2, "CLERK", 5);
    sectest::setRights(2, "FEES COLLECTION", "Y");
    // A save replaces the user's rows, so an empty list taken at its word would wipe them. It is
    // refused, and the row stored before must still be there.
    QCOMPARE(UserRights::save(2, {}), security::SaveRightsResult::NothingListed);
    QCOMPARE(stored(2, "FEES COLLECTION", "LOAD_STATUS"), QStringLiteral("Y"));
}

void TestRoleManager::screenShowsStoredRights() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    twoUsers();
    sectest::setRights(2, "FEES COLLECTION", "Y");
    FrmRoleManager f;
    f.show();
    showClerk(f);
    auto* grid = f.findChild<QTableWidget*>("MSFlexGrid1");
    QCOMPARE(grid->rowCount(), 152);
    QCOMPARE(ui::gridText(grid, 0, FrmRoleManager::ColSno), QStringLiteral("1"));
    // Showing the rights locks the user list, which keeps the rows in the grid tied to the user
    // they were read for.
    QVERIFY(!f.findChild<QComboBox*>("cboUser")->isEnabled());
    QCOMPARE(f.windowTitle(), QStringLiteral("Role Manager..."));
    QVERIFY(f.findChild<QLabel*>("lblUserType")->text().startsWith("User Type : "));
    const int fc = rowOf(grid, "FEES COLLECTION"), um = rowOf(grid, "USER MASTER");
    // One module has a stored row of "Y" and the other has no row, so the loop checks both the
    // stored value and the "N" that stands in for a missing one.
    for (int c = FrmRoleManager::ColFirstRight; c <= FrmRoleManager::ColLastRight; ++c) {
        QCOMPARE(ui::gridText(grid, fc, c), QStringLiteral("Y"));
        QCOMPARE(grid->item(fc, c)->background().color(), ui::kFocusColour);
        QCOMPARE(ui::gridText(grid, um, c), QStringLiteral("N"));
    }
    QVERIFY(msgs->shown.empty());
}

void TestRoleManager::typedCellLeftByArrow() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    twoUsers();
    FrmRoleManager f;
    f.show();
    // Qt gives keyboard focus only within the active window, and the edit box must take focus from
    // the grid while typing.
    QApplication::setActiveWindow(&f);
    showClerk(f);
    auto* grid = f.findChild<QTableWidget*>("MSFlexGrid1");
    auto* box = f.findChild<QLineEdit*>("txtPosition");
    const int r = rowOf(grid, "USER MASTER");
    grid->setFocus();
    grid->setCurrentCell(r, FrmRoleManager::ColLastRight);
    // The key goes to the grid, not to the box: the first letter opens txtPosition over the cell
    // and becomes its text. Without Shift it arrives as a small "y" and is made "Y" only when the
    // cell is left.
    QTest::keyClick(grid, Qt::Key_Y, Qt::NoModifier);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), QStringLiteral("y"));
    // Down inside the box ends the edit: the text is normalised into the cell, the box hides and
    // the current cell moves one row down, ready for the next letter.
    QTest::keyClick(box, Qt::Key_Down);
    QVERIFY(!box->isVisible());
    QCOMPARE(grid->currentRow(), r + 1);
    QCOMPARE(ui::gridText(grid, r, FrmRoleManager::ColLastRight), QStringLiteral("Y"));
    QCOMPARE(grid->item(r, FrmRoleManager::ColLastRight)->background().color(), ui::kFocusColour);
    // Any other text becomes "N" on white when the cell is left.
    QTest::keyClick(grid, Qt::Key_Q, Qt::NoModifier);
    QTest::keyClick(box, Qt::Key_Up);
    QCOMPARE(ui::gridText(grid, r + 1, FrmRoleManager::ColLastRight), QStringLiteral("N"));
    QCOMPARE(grid->item(r + 1, FrmRoleManager::ColLastRight)->background().color(), QColor(Qt::white));
    QCOMPARE(grid->currentRow(), r);
    QVERIFY(f.saveChanges());
    QCOMPARE(stored(2, "USER MASTER", "LOAD_STATUS"), QStringLiteral("Y"));
    // The privilege check works on the logged-in user, so the clerk must log in to see the saved
    // right. Only LOAD was set to "Y", hence opening is allowed and adding is refused.
    sectest::logIn(2, "CLERK");
    QVERIFY(security::checkUserPrivilege("USER MASTER", security::Open, QStringLiteral("USER MASTER")));
    QVERIFY(!security::checkUserPrivilege("USER MASTER", security::Add, QStringLiteral("USER MASTER"), true));
}

void TestRoleManager::typedCellNotLeftIsSavedAsLeaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("y") << "y"
                       << "Y";
    QTest::newRow("n") << "n"
                       << "N";
    QTest::newRow("other") << "k"
                           << "N";
    // Two letters that would each count alone are not "Y" together, so this row fails if only the
    // first letter is looked at.
    QTest::newRow("yy") << "yy"
                        << "N";
}

void TestRoleManager::typedCellNotLeftIsSavedAsLeaving() {
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    twoUsers();
    // Every right starts as "Y", so a saved "N" can only come from the typed text, and EDIT_STATUS
    // shows that neighbouring cells are left alone.
    sectest::setRights(2, "FEES COLLECTION", "Y");
    FrmRoleManager f;
    f.show();
    QApplication::setActiveWindow(&f);
    showClerk(f);
    auto* grid = f.findChild<QTableWidget*>("MSFlexGrid1");
    auto* box = f.findChild<QLineEdit*>("txtPosition");
    grid->setFocus();
    grid->setCurrentCell(rowOf(grid, "FEES COLLECTION"), FrmRoleManager::ColFirstRight);
    // The first letter opens the box from the grid and the rest is typed into the box. For "yy"
    // that is one letter each; for "y" the second call sends nothing.
    QTest::keyClicks(grid, typed.left(1));
    QTest::keyClicks(box, typed.mid(1));
    QVERIFY(box->isVisible()); // still being typed into
    // The box is still open, so the save has to take its text into the cell before it reads the
    // grid. Otherwise the old "Y" would be stored for "n", "k" and "yy".
    QVERIFY(f.saveChanges());
    QCOMPARE(msgs->last()->text, QStringLiteral("User Rights Saved..."));
    QCOMPARE(stored(2, "FEES COLLECTION", "ADD_STATUS"), saved);
    QCOMPARE(stored(2, "FEES COLLECTION", "EDIT_STATUS"), QStringLiteral("Y"));
    // The clerk had one row before. The screen saves every listed module, so one save leaves 152.
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = 2"), 152);
    // After a save the grid is empty and the user stays locked.
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!f.findChild<QComboBox*>("cboUser")->isEnabled());
}

void TestRoleManager::editingOnlyInRightColumns() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    twoUsers();
    FrmRoleManager f;
    f.show();
    showClerk(f);
    auto* grid = f.findChild<QTableWidget*>("MSFlexGrid1");
    auto* box = f.findChild<QLineEdit*>("txtPosition");
    grid->setCurrentCell(3, FrmRoleManager::ColName);
    f.startCellEdit(32);
    QVERIFY(box->isHidden());
    // The same call as above on a column of rights, so the column alone decides whether the box
    // opens.
    grid->setCurrentCell(3, FrmRoleManager::ColFirstRight + 2);
    f.startCellEdit(32); // a double click
    QVERIFY(!box->isHidden());
    // Opened this way the box starts with the cell's present value, whereas a typed letter takes
    // its place.
    QCOMPARE(box->text(), QStringLiteral("N"));
}

void TestRoleManager::screenSaveRefusals_data() {
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing listed")
        << false << true << "No module is listed: press \"Show / Refresh\" first. Nothing was saved.";
    QTest::newRow("no right to save") << true << false << "You don't have priviledge to ADD in USER RIGHTS";
}

void TestRoleManager::screenSaveRefusals() {
    QFETCH(bool, shown);
    QFETCH(bool, right);
    QFETCH(QString, message);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(1, "BOSS", 1);
    sectest::addUser(2, "CLERK", 5);
    // The rights are set one by one instead of through twoUsers(), whose administrator holds them
    // all and could not be refused.
    sectest::setRights(1, "USER RIGHTS", right ? "Y" : "N");
    sectest::setRights(2, "FEES COLLECTION", "Y");
    sectest::logIn(1, "BOSS");
    FrmRoleManager f;
    f.show();
    // Without showClerk() a user is chosen but the grid stays empty, which is the "nothing listed"
    // case.
    if (shown)
        showClerk(f);
    else
        ui::selectComboItem(f.findChild<QComboBox*>("cboUser"), 2);
    QVERIFY(!f.saveChanges());
    QCOMPARE(msgs->last()->text, message);
    // A save that went through would leave 152 rows, and one that cleared the rows first would
    // leave none.
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = 2"), 1);
    QCOMPARE(stored(2, "FEES COLLECTION", "LOAD_STATUS"), QStringLiteral("Y"));
}

// The form needs a QApplication, which this macro creates. The moc file is included because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestRoleManager)
#include "tst_rolemanager.moc"
