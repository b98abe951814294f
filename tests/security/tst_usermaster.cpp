/*
 * Checks user administration at two levels: UserAccounts called directly, and the frmSetupUser
 * screen driven through widgets looked up by object name. Every test makes its own TestDb before
 * it touches users or the session, because the code under test reads the logged-in user and the
 * current firm from the global session. Screen tests seed users and rights and log in before they
 * build the form. Results are mostly read back with plain SQL rather than through the code being
 * tested. Messages go to a ScriptedMessagesGuard, which records what was shown and supplies the
 * answers.
 */
#include "SecurityFixture.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/ui/Combo.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/EntryList.h"
#include "security/PasswordChange.h"
#include "security/RoleManager.h"
#include "security/UserAccounts.h"
#include "security/frmSetupUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace telvo;
using security::SaveUserResult;
using security::UserAccounts;
using security::UserEntry;

namespace {

// Leaves validUpto unset, so a save stores NULL in ID_VALID_UPTO unless the test fills it in. The
// fixed last access date differs from today, so a test can tell that the value came from the
// entry.
UserEntry entry(const QString& name, const QString& password, qint64 type = 5) {
    UserEntry e;
    e.userName = name;
    e.password = password;
    e.userTypeId = type;
    e.lastAccess = QDate(2024, 3, 4);
    e.status = QStringLiteral("Active");
    return e;
}

// Returns the column as stored, still enciphered. Equal bytes before and after a save show that
// the password was left alone; the readable text needs decipherPassword.
QByteArray storedPassword(qint64 id) {
    return db::SqlQuery::scalar("SELECT PASSWORD FROM USER_MASTER WHERE USER_ID = :id", {{":id", id}})
        .toByteArray();
}

// The administrator at work: user 1 with every right, firm 3.
void adminSession() {
    sectest::addUser(1, "ADMIN", 1, "admin");
    sectest::grantAll(1);
    sectest::logIn(1, "ADMIN");
    test::TestDb::addFirms({3});
    // A save stamps this firm into UNIVERSITY_ID; the screen tests look for the 3 in the saved
    // row.
    session().currentFirmId = 3;
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs a slot with the table of the same
// name plus _data, so the two must be renamed together. No slot relies on rows left by an earlier
// one.
class TestUserMaster : public QObject {
    Q_OBJECT
private slots:
    void addStoresNormalisedRow();
    void saveRefusals_data();
    void saveRefusals();
    void editKeepsOrReplacesPassword();
    void editOfDeletedUserAddsIt();
    void deleteTakesRightsAlong();
    void lastAccessPanel();
    void screenAddAndSave();
    void screenChoosingNeverShowsPassword();
    void screenFieldChecks_data();
    void screenFieldChecks();
    void screenChecksOnLeaving();
    void screenDuplicateName();
    void screenDelete_data();
    void screenDelete();
};

// Name and password are both trimmed and put in capitals on the way in: "  clerk " is stored as
// CLERK and " secret " as SECRET. The employee name is filled from the user name.
void TestUserMaster::addStoresNormalisedRow() {
    test::TestDb tdb;
    // This sets up the session without adding a row for user 4, which is why the table is still
    // empty and the first id below is 1.
    sectest::logIn(4, "BOSS");
    test::TestDb::addFirms({2});
    session().currentFirmId = 2;
    qint64 id = 0;
    UserEntry e = entry("  clerk ", " secret ");
    // No id as the second argument asks for a new user; the id that was given comes back through
    // the third.
    QCOMPARE(UserAccounts::save(e, std::nullopt, &id), SaveUserResult::Saved);
    QCOMPARE(id, 1); // the first user of an empty table
    db::SqlQuery q("SELECT * FROM USER_MASTER WHERE USER_ID = 1");
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.text("USERNAME"), QStringLiteral("CLERK"));
    QCOMPARE(q.text("EMPLOYEE_NAME"), QStringLiteral("CLERK"));
    // The firm and the creator are not part of the entry: 2 and 4 come from the session set up
    // above.
    QCOMPARE(q.integer("UNIVERSITY_ID"), 2);
    QCOMPARE(q.integer("CREATED_BY"), 4);
    QCOMPARE(q.date("CREATE_DATE"), QDate::currentDate());
    QCOMPARE(q.date("LAST_ACCESS_DATE"), QDate(2024, 3, 4));
    QVERIFY(q.isNull("ID_VALID_UPTO"));
    QCOMPARE(q.integer("GROUP_CODE"), 1);
    // Comparing with an optional also fails the test when the stored bytes cannot be deciphered at
    // all.
    QCOMPARE(security::decipherPassword(q.blob("PASSWORD")), std::optional<QString>("SECRET"));
    // The next user takes the largest id plus 1.
    sectest::addUser(9, "OTHER", 2);
    QCOMPARE(UserAccounts::save(entry("third", "x"), std::nullopt, &id), SaveUserResult::Saved);
    // Ids 1 and 9 are taken, so the result is 9 + 1 = 10; the gap from 2 to 8 is not filled.
    QCOMPARE(id, 10);
}

void TestUserMaster::saveRefusals_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    // The enum travels as an int, and saveRefusals casts the result of the save in the same way to
    // compare them.
    QTest::addColumn<int>("result");
    // Trimmed and in capitals, " Clerk" becomes CLERK, the name saveRefusals gives to user 1
    // beforehand.
    QTest::newRow("same letters, other case") << " Clerk"
                                              << "pw" << int(SaveUserResult::DuplicateName);
    QTest::newRow("empty name") << "   "
                                << "pw" << int(SaveUserResult::InvalidName);
    // An empty password is refused only for a new user; an edit takes it to mean that the old one
    // stays.
    QTest::newRow("empty password") << "new"
                                    << "" << int(SaveUserResult::InvalidPassword);
    QTest::newRow("blank password") << "new"
                                    << "   " << int(SaveUserResult::InvalidPassword);
    // Thirteen letters, already in capitals and without blanks, so only the length can be the
    // reason for the refusal.
    QTest::newRow("name too long") << "ABCDEFGHIJKLM"
                                   << "pw" << int(SaveUserResult::InvalidName);
}

void TestUserMaster::saveRefusals() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(int, result);
    test::TestDb tdb;
    sectest::addUser(1, "CLERK", 5);
    QCOMPARE(int(UserAccounts::save(entry(name, password), std::nullopt)), result);
    // Only the CLERK added above may be there; a refused save must not leave a row behind.
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_MASTER"), 1);
}

void TestUserMaster::editKeepsOrReplacesPassword() {
    test::TestDb tdb;
    sectest::addUser(1, "ADMIN", 1);
    sectest::addUser(2, "CLERK", 5, "old");
    const QByteArray before = storedPassword(2);
    // Keeping its own name is no duplicate; an empty password box keeps the password.
    UserEntry e = entry("clerk", "", 7);
    e.validUpto = QDate(2030, 1, 31);
    QCOMPARE(UserAccounts::save(e, 2), SaveUserResult::Saved);
    QCOMPARE(storedPassword(2), before);
    // The type went from 5 to 7, so the row was really written while the password stayed as it
    // was.
    QCOMPARE(sectest::count("SELECT USER_TYPE_ID FROM USER_MASTER WHERE USER_ID = 2"), 7);
    QCOMPARE(db::SqlQuery::scalar("SELECT ID_VALID_UPTO FROM USER_MASTER WHERE USER_ID = 2").toDate(),
             QDate(2030, 1, 31));
    // Renaming onto another user's name is refused and changes nothing.
    QCOMPARE(UserAccounts::save(entry("admin", ""), 2), SaveUserResult::DuplicateName);
    QCOMPARE(db::SqlQuery::scalar("SELECT USERNAME FROM USER_MASTER WHERE USER_ID = 2").toString(),
             QStringLiteral("CLERK"));
    // A typed password replaces the stored one.
    QCOMPARE(UserAccounts::save(entry("clerk", "new one"), 2), SaveUserResult::Saved);
    // Only the outer blanks are trimmed; the one inside "new one" stays.
    QCOMPARE(security::decipherPassword(storedPassword(2)), std::optional<QString>("NEW ONE"));
}

// Saving under an id that no longer exists falls back to adding. The user does not get the old id
// 3 back but the next free one, 4 + 1 = 5, so a caller has to use the id returned.
void TestUserMaster::editOfDeletedUserAddsIt() {
    test::TestDb tdb;
    sectest::addUser(4, "KEEP", 5);
    qint64 id = 0;
    QCOMPARE(UserAccounts::save(entry("gone", "pw"), 3, &id), SaveUserResult::Saved);
    QCOMPARE(id, 5);
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_MASTER WHERE USERNAME = 'GONE'"), 1);
}

void TestUserMaster::deleteTakesRightsAlong() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(1, "ADMIN", 1);
    sectest::addUser(2, "CLERK", 5);
    sectest::setRights(1, "FEES COLLECTION", "Y");
    sectest::setRights(2, "FEES COLLECTION", "Y");
    sectest::setRights(2, "USER MASTER", "Y");
    sectest::logIn(2, "CLERK");
    // User 2 has no right to STUDENT LIST, so the check fails and writes to USER_EXCEPTIONS. The
    // delete below has to leave that row in place.
    QVERIFY(!security::checkUserPrivilege("STUDENT LIST", 6, QStringLiteral("X"))); // leaves a log row
    UserAccounts::remove(2);
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_MASTER WHERE USER_ID = 2"), 0);
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = 2"), 0);
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = 1"), 1);
    // The log outlives the user: rights are removed with the account, but the record of refused
    // access stays.
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_EXCEPTIONS WHERE USER_ID = 2"), 1);
    // The next user gets id 2 again and none of the old rights.
    qint64 id = 0;
    QCOMPARE(UserAccounts::save(entry("newcomer", "pw"), std::nullopt, &id), SaveUserResult::Saved);
    // Only user 1 is left, so the largest id plus 1 is 2 once more. Rights left behind under id 2
    // would now belong to the newcomer, which is why remove has to clear ROLE_MANAGER.
    QCOMPARE(id, 2);
    sectest::logIn(2, "NEWCOMER");
    QVERIFY(
        !security::checkUserPrivilege("FEES COLLECTION", security::Open, QStringLiteral("FEES COLLECTION")));
}

void TestUserMaster::lastAccessPanel() {
    test::TestDb tdb;
    sectest::addUser(1, "ADMIN", 1);
    sectest::addUser(2, "CLERK", 5, "old");
    auto info = UserAccounts::lastAccess(2);
    // Before any password change the panel has no author to name and shows an asterisk; the date
    // comes from the row that addUser made.
    QCOMPARE(info.createdBy, QStringLiteral("Created By : *"));
    QCOMPARE(info.createdOn, QStringLiteral("Created On : 06-May-2024"));
    QCOMPARE(info.hddSerial, QStringLiteral("HDD Serial :  "));
    sectest::logIn(2, "CLERK");
    // The values are filled in by position. The panel later shows the second, third and fourth:
    // disk serial, IP address and host name.
    session().audit = {"MB", "HDD-9", "10.1.1.1", "deskhost", "1", "2", "X"};
    // The password change is what records the session's user and machine details; lastAccess then
    // reports them in place of the earlier values.
    QVERIFY(security::PasswordChange::change(2, "newpw"));
    info = UserAccounts::lastAccess(2);
    QCOMPARE(info.createdBy, QStringLiteral("Created By : CLERK"));
    // Only the start of the text is compared, up to the day and its dash, such as "Created On :
    // 06-".
    QVERIFY(
        info.createdOn.startsWith(QStringLiteral("Created On : ") + QDate::currentDate().toString("dd-")));
    QCOMPARE(info.hddSerial, QStringLiteral("HDD Serial : HDD-9"));
    QCOMPARE(info.ipAddress, QStringLiteral("IP Address : 10.1.1.1"));
    QCOMPARE(info.hostName, QStringLiteral("Host Name  : deskhost"));
}

void TestUserMaster::screenAddAndSave() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    adminSession();
    security::frmSetupUser f;
    f.show();
    f.onAdd();
    QVERIFY(f.adding());
    // The same two buttons serve both states: while adding, cmdadd saves and cmdclose cancels. The
    // list of existing users is disabled meanwhile, so no other user can be chosen over a
    // half-typed entry.
    QCOMPARE(f.findChild<QPushButton*>("cmdadd")->text(), QStringLiteral("&Save"));
    QCOMPARE(f.findChild<QPushButton*>("cmdclose")->text(), QStringLiteral("&Cancel"));
    QVERIFY(!f.findChild<QGroupBox*>("fraexisting")->isEnabled());
    QCOMPARE(f.findChild<ui::DateEdit*>("dtpValidUpto")->date(), QDate::currentDate().addMonths(6));
    QVERIFY(f.findChild<QCheckBox*>("chkValidUpto")->isChecked());
    QCOMPARE(f.findChild<QComboBox*>("cboStatus")->currentText(), QStringLiteral("Active"));
    f.findChild<QLineEdit*>("txtUserName")->setText(" mohan ");
    f.findChild<QLineEdit*>("txtPassword")->setText("tiger");
    // Selects by key, the user type id 8, not by position in the list.
    ui::selectComboItem(f.findChild<QComboBox*>("cboUserType"), 8);
    // The date box still holds a date six months ahead; the cleared tick alone makes the save
    // store NULL.
    f.findChild<QCheckBox*>("chkValidUpto")->setChecked(false);
    QVERIFY(f.onSave());
    QVERIFY(msgs->shown.empty());
    db::SqlQuery q("SELECT * FROM USER_MASTER WHERE USERNAME = 'MOHAN'");
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer("USER_ID"), 2);
    QCOMPARE(q.integer("USER_TYPE_ID"), 8);
    QCOMPARE(q.integer("UNIVERSITY_ID"), 3);
    QVERIFY(q.isNull("ID_VALID_UPTO"));
    // Back to idle with the new user listed.
    QCOMPARE(f.findChild<QPushButton*>("cmdadd")->text(), QStringLiteral("&Add"));
    // The asterisk is what the name box shows while the screen is idle, not a user's name.
    QCOMPARE(f.findChild<QLineEdit*>("txtUserName")->text(), QStringLiteral("*"));
    auto* list = f.findChild<ui::EntryList*>("cboUsers");
    QCOMPARE(list->count(), 2);
    // Looks the user up by id: 2 is the key MOHAN was given, and a row of 0 or more means the list
    // holds it.
    QVERIFY(list->row(2) >= 0);
}

void TestUserMaster::screenChoosingNeverShowsPassword() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    adminSession();
    sectest::addUser(2, "CLERK", 5, "secret");
    // Sets a status and a date that differ from what the screen offers for a new user, so the
    // checks below can only pass if the row was loaded.
    db::SqlQuery::run("UPDATE USER_MASTER SET ID_VALID_UPTO = :d, STATUS = 'Inactive' WHERE USER_ID = 2",
                      {{":d", QDate(2031, 2, 3)}});
    security::frmSetupUser f;
    f.show();
    f.findChild<ui::EntryList*>("cboUsers")->choose(2);
    QCOMPARE(f.findChild<QLineEdit*>("txtUserName")->text(), QStringLiteral("CLERK"));
    // The box stays empty because the save reads an empty box as "keep the password", and so the
    // old one never needs to be shown.
    QVERIFY(f.findChild<QLineEdit*>("txtPassword")->text().isEmpty());
    QCOMPARE(f.findChild<QComboBox*>("cboStatus")->currentText(), QStringLiteral("Inactive"));
    QCOMPARE(ui::comboKey(f.findChild<QComboBox*>("cboUserType")), 5);
    QCOMPARE(f.findChild<ui::DateEdit*>("dtpLastAccessOn")->date(), QDate(2024, 6, 7));
    QCOMPARE(f.findChild<ui::DateEdit*>("dtpValidUpto")->date(), QDate(2031, 2, 3));
    QVERIFY(f.findChild<QCheckBox*>("chkValidUpto")->isChecked());
    // Choosing a user only displays the values; the fields stay locked until onEdit.
    QVERIFY(!f.findChild<QGroupBox*>("fraentry")->isEnabled());
    for (const char* b : {"cmdadd", "cmdedit", "cmddelete", "cmdclose"})
        QVERIFY2(f.findChild<QPushButton*>(b)->isEnabled(), b);
    // Editing without typing a password keeps it; the save stamps the session's firm.
    const QByteArray before = storedPassword(2);
    f.onEdit();
    // This state decides whether onSave adds a user or updates the chosen one.
    QVERIFY(!f.adding());
    QVERIFY(f.onSave());
    QCOMPARE(storedPassword(2), before);
    QCOMPARE(sectest::count("SELECT UNIVERSITY_ID FROM USER_MASTER WHERE USER_ID = 2"), 3);
    // Last Access of a user who never changed the password.
    f.findChild<ui::EntryList*>("cboUsers")->choose(2);
    f.onEdit();
    f.showLastAccess();
    QCOMPARE(f.findChild<QLabel*>("Label5")->text(), QStringLiteral("Created By : *"));
    // A child widget counts as visible only while its window is shown, so this check depends on
    // the show() above.
    QVERIFY(f.findChild<QGroupBox*>("Frame1")->isVisible());
}

// Each row has one bad field and good values in the others, so the message and the focus can be
// traced to that field. A type of 0 means that the test selects nothing in the combo box.
void TestUserMaster::screenFieldChecks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no name") << "  "
                             << "pw" << qint64(5) << "Invalid User Name"
                             << "User Master..."
                             << "txtUserName";
    QTest::newRow("blank password") << "RAM"
                                    << "   " << qint64(5) << "Invalid Password"
                                    << "User Master..."
                                    << "txtPassword";
    QTest::newRow("no type") << "RAM"
                             << "pw" << qint64(0) << "Select User Type"
                             << ""
                             << "cboUserType";
}

void TestUserMaster::screenFieldChecks() {
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(qint64, type);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    adminSession();
    security::frmSetupUser f;
    f.show();
    // focusWidget() returns null unless a window of the application is active, and the focus check
    // below would then dereference it.
    QApplication::setActiveWindow(&f);
    f.onAdd();
    f.findChild<QLineEdit*>("txtUserName")->setText(name);
    f.findChild<QLineEdit*>("txtPassword")->setText(password);
    if (type)
        ui::selectComboItem(f.findChild<QComboBox*>("cboUserType"), type);
    QVERIFY(!f.onSave());
    // Exactly one message: the checks stop at the first field that fails.
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->last()->text, message);
    QCOMPARE(msgs->last()->title, title);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_MASTER"), 1);
    QVERIFY(f.adding()); // still adding, the typed values kept
    // The text is compared as typed, blanks included; a refused save does not tidy up the box.
    QCOMPARE(f.findChild<QLineEdit*>("txtUserName")->text(), name);
}

// Each check also runs when its field is left for another field; the focus
// stays in the refused field. Leaving for Cancel checks nothing.
void TestUserMaster::screenChecksOnLeaving() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    adminSession();
    security::frmSetupUser f;
    f.show();
    QApplication::setActiveWindow(&f);
    // Focus changes reach the widgets only in an active window. Without this wait setFocus() might
    // not trigger the checks made on leaving a field.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.onAdd();
    auto* name = f.findChild<QLineEdit*>("txtUserName");
    auto* password = f.findChild<QLineEdit*>("txtPassword");
    auto* type = f.findChild<QComboBox*>("cboUserType");
    QCOMPARE(QApplication::focusWidget(), name);
    // The name is still empty here. The check runs within setFocus(), so the message is there and
    // the focus is back in the name box when the call returns.
    password->setFocus();
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->last()->text, QStringLiteral("Invalid User Name"));
    QCOMPARE(QApplication::focusWidget(), name);
    name->setText(QStringLiteral("RAM"));
    // With a valid name the focus may move on; the next line then leaves the empty password box
    // and triggers its check.
    password->setFocus();
    type->setFocus();
    QCOMPARE(msgs->last()->text, QStringLiteral("Invalid Password"));
    QCOMPARE(QApplication::focusWidget(), password);
    password->setText(QStringLiteral("pw"));
    type->setFocus();
    f.findChild<QComboBox*>("cboStatus")->setFocus();
    QCOMPARE(msgs->last()->text, QStringLiteral("Select User Type"));
    QCOMPARE(QApplication::focusWidget(), type);
    // Clears the earlier messages so that the last check sees only new ones. The user type is
    // still not selected, so leaving for any field but Cancel would be refused.
    msgs->shown.clear();
    f.findChild<QPushButton*>("cmdclose")->setFocus(); // Cancel: no check
    QVERIFY(msgs->shown.empty());
}

void TestUserMaster::screenDuplicateName() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    adminSession();
    security::frmSetupUser f;
    f.show();
    f.onAdd();
    f.findChild<QLineEdit*>("txtUserName")->setText("admin");
    f.findChild<QLineEdit*>("txtPassword")->setText("pw");
    // With a type selected all field checks pass, and the save gets as far as the comparison of
    // names.
    ui::selectComboItem(f.findChild<QComboBox*>("cboUserType"), 2);
    QVERIFY(!f.onSave());
    QCOMPARE(msgs->last()->text, QStringLiteral("This USER Name is already assigned to someone..."));
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_MASTER"), 1);
}

void TestUserMaster::screenDelete_data() {
    QTest::addColumn<QString>("firstName");  // user 1, the first user
    QTest::addColumn<QString>("secondName"); // user 2
    QTest::addColumn<qint64>("chosen");
    QTest::addColumn<bool>("deleteRight");
    // The scripted reply to the question. Rows that are refused outright also say Yes, so the user
    // surviving there cannot be due to the answer.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("ADMIN never") << "ADMIN"
                                 << "CLERK" << qint64(1) << true << int(MessageService::Answer::Yes)
                                 << "'ADMIN' can not be deleted..." << false;
    // The first user is known by its key, not its name.
    QTest::newRow("first user renamed") << "PRINCIPAL"
                                        << "CLERK" << qint64(1) << true << int(MessageService::Answer::Yes)
                                        << "'ADMIN' can not be deleted..." << false;
    QTest::newRow("another user named ADMIN")
        << "PRINCIPAL"
        << "ADMIN" << qint64(2) << true << int(MessageService::Answer::Yes)
        << "Are you sure to Delete this USER" << true;
    // Chooses user 1, who could not be deleted anyway; the message shows that the right is checked
    // before the rule about the first user.
    QTest::newRow("no delete right") << "ADMIN"
                                     << "CLERK" << qint64(1) << false << int(MessageService::Answer::Yes)
                                     << "You don't have priviledge to DELETE in USER MASTER" << false;
    QTest::newRow("answered no") << "ADMIN"
                                 << "CLERK" << qint64(2) << true << int(MessageService::Answer::No)
                                 << "Are you sure to Delete this USER" << false;
    QTest::newRow("answered yes") << "ADMIN"
                                  << "CLERK" << qint64(2) << true << int(MessageService::Answer::Yes)
                                  << "Are you sure to Delete this USER" << true;
}

void TestUserMaster::screenDelete() {
    QFETCH(QString, firstName);
    QFETCH(QString, secondName);
    QFETCH(qint64, chosen);
    QFETCH(bool, deleteRight);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(bool, deleted);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(1, firstName, 1);
    sectest::addUser(2, secondName, 5);
    // The one who deletes is a third user, so neither of the two who can be chosen is the user
    // logged in.
    sectest::addUser(3, "BOSS", 1);
    sectest::setRights(3, "USER MASTER", deleteRight ? "Y" : "N");
    sectest::setRights(2, "FEES COLLECTION", "Y");
    sectest::logIn(3, "BOSS");
    msgs->answers = {MessageService::Answer(answer)};
    security::frmSetupUser f;
    f.show();
    const qint64 id = chosen;
    f.findChild<ui::EntryList*>("cboUsers")->choose(id);
    QCOMPARE(f.onDelete(), deleted);
    // Looks at the first message only, the refusal or the question; later ones are not checked.
    QCOMPARE(msgs->shown.front().text, message);
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_MASTER WHERE USER_ID = :id", {{":id", id}}),
             deleted ? 0 : 1);
    // Counts the rights of user 2 in every row. A delete succeeds only where user 2 is chosen, so
    // the right must still be there in all other cases.
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = 2"), deleted ? 0 : 1);
    // Three users less the deleted one: the list has to be refreshed by onDelete itself.
    if (deleted)
        QCOMPARE(f.findChild<ui::EntryList*>("cboUsers")->count(), 2);
    // The data layer refuses the first user too, whatever a caller asks.
    QVERIFY_THROWS_EXCEPTION(db::DbError, security::UserAccounts::remove(1));
    // The refusal comes as an exception, not as a return value, and the row must still be there
    // afterwards.
    QCOMPARE(sectest::count("SELECT COUNT(*) FROM USER_MASTER WHERE USER_ID = 1"), 1);
}

// Supplies main() with the application object that the widgets need. The moc file is included
// below because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestUserMaster)
#include "tst_usermaster.moc"
