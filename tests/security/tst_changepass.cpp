/*
 * Drives the change-password dialog through its named line edits and checks the message shown, the
 * dialog's result and the password left in USER_MASTER. Each test opens its database first, stores
 * the users, logs one in and only then builds the dialog, which shows the session's user name as
 * soon as it is constructed. Messages go to a scripted guard, so the tests can read what the user
 * would have been told.
 */
#include "SecurityFixture.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "security/frmChangePass.h"

#include <QLineEdit>
#include <QtTest>

using namespace telvo;

// Qt Test runs save once for each row of save_data, pairing them by the _data suffix. There is no
// cleanup between tests, so session values last until another test sets them; that is why each
// logs in for itself.
class TestChangePass : public QObject {
    Q_OBJECT
private slots:
    void save_data();
    void save();
    void stampAndNextLogIn();
    void confirmationCheckedOnLeaving();
};

// The clerk is stored with "tiger", which deciphers as "TIGER", so that is what a refused change
// must leave behind. The old password has to be typed exactly so, while a new one is trimmed and
// kept in upper case.
void TestChangePass::save_data() {
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<QString>("newTyped");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<bool>("garbageStored");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("nowStored"); // the password afterwards
    const QString invalid = QStringLiteral("Invalid Password");
    const QString mismatch = QStringLiteral("Validation Failed. Re enter your Password.");
    QTest::newRow("good") << "TIGER"
                          << "lion"
                          << "lion" << false << "Password Changed Successfully"
                          << "LION";
    // Both entries trim to "lion", so they agree although the typed texts differ.
    QTest::newRow("blanks around new ones") << "TIGER"
                                            << " lion"
                                            << "lion  " << false << "Password Changed Successfully"
                                            << "LION";
    QTest::newRow("old in lower case") << "tiger"
                                       << "lion"
                                       << "lion" << false << invalid << "TIGER";
    QTest::newRow("old with a blank") << "TIGER "
                                      << "lion"
                                      << "lion" << false << invalid << "TIGER";
    QTest::newRow("old wrong") << "TIGRE"
                               << "lion"
                               << "lion" << false << invalid << "TIGER";
    QTest::newRow("old empty") << ""
                               << "lion"
                               << "lion" << false << invalid << "TIGER";
    // Two blanks trim to nothing, and this is refused as an invalid password, not as a mismatch,
    // since both entries agree.
    QTest::newRow("new empty") << "TIGER"
                               << "  "
                               << "  " << false << invalid << "TIGER";
    // The two entries are compared with their case, even though either would be stored as "LION".
    QTest::newRow("differ in case") << "TIGER"
                                    << "lion"
                                    << "LION" << false << mismatch << "TIGER";
    // The last column is not used in this row: save compares the stored bytes instead.
    QTest::newRow("stored does not decipher") << "TIGER"
                                              << "lion"
                                              << "lion" << true << invalid << "";
}

void TestChangePass::save() {
    QFETCH(QString, oldTyped);
    QFETCH(QString, newTyped);
    QFETCH(QString, confirm);
    QFETCH(bool, garbageStored);
    QFETCH(QString, message);
    QFETCH(QString, nowStored);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(1, "ADMIN", 1);
    sectest::addUser(4, "CLERK", 5, "tiger");
    if (garbageStored)
        db::SqlQuery::run("UPDATE USER_MASTER SET PASSWORD = :p WHERE USER_ID = 4",
                          {{":p", QByteArray(24, 'z')}});
    // Kept as raw bytes, because the garbage row has no deciphered text to compare.
    const QByteArray before =
        db::SqlQuery::scalar("SELECT PASSWORD FROM USER_MASTER WHERE USER_ID = 4").toByteArray();
    sectest::logIn(4, "CLERK");
    security::frmChangePass f;
    QCOMPARE(f.findChild<QLineEdit*>("txtUserName")->text(), QStringLiteral("CLERK"));
    f.findChild<QLineEdit*>("txtPassword")->setText(oldTyped);
    f.findChild<QLineEdit*>("txtPasswordNew")->setText(newTyped);
    f.findChild<QLineEdit*>("txtPasswordConfirm")->setText(confirm);
    // The expected outcome follows from the message column: only the success text means a true
    // return, an empty title and an accepted dialog.
    const bool changed = message == QLatin1String("Password Changed Successfully");
    QCOMPARE(f.onSave(), changed);
    QCOMPARE(msgs->shown.size(), size_t(1));
    QCOMPARE(msgs->last()->text, message);
    QCOMPARE(msgs->last()->title, changed ? QString() : QStringLiteral("Change Password..."));
    QCOMPARE(f.result(), changed ? int(QDialog::Accepted) : int(QDialog::Rejected));
    const QByteArray after =
        db::SqlQuery::scalar("SELECT PASSWORD FROM USER_MASTER WHERE USER_ID = 4").toByteArray();
    // A refused save must leave undecipherable bytes exactly as they were; otherwise the
    // deciphered text is compared.
    if (garbageStored)
        QCOMPARE(after, before);
    else
        QCOMPARE(security::decipherPassword(after), std::optional<QString>(nowStored));
    // A mismatch empties both new fields, so the user has to type the pair again.
    if (message.startsWith("Validation")) {
        QVERIFY(f.findChild<QLineEdit*>("txtPasswordNew")->text().isEmpty());
        QVERIFY(f.findChild<QLineEdit*>("txtPasswordConfirm")->text().isEmpty());
    }
}

void TestChangePass::stampAndNextLogIn() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(4, "CLERK", 5, "tiger");
    // Has the same password and type as the clerk, so an update that picked its row by either of
    // these would change this one too.
    sectest::addUser(5, "OTHER", 5, "tiger");
    sectest::logIn(4, "CLERK");
    // The values stand in the order of the columns read back below, from MB_No to RECORD_INFO.
    session().audit = {"MB-1", "HDD-2", "10.0.0.4", "desk4", "4000", "10.0.0.1", "X"};
    security::frmChangePass f;
    f.findChild<QLineEdit*>("txtPassword")->setText("TIGER");
    f.findChild<QLineEdit*>("txtPasswordNew")->setText("Panther");
    f.findChild<QLineEdit*>("txtPasswordConfirm")->setText("Panther");
    QVERIFY(f.onSave());
    db::SqlQuery q("SELECT * FROM USER_MASTER WHERE USER_ID = 4");
    q.exec();
    QVERIFY(q.next());
    // addUser stored 6 May 2024, so today's date shows that the save wrote the column.
    QCOMPARE(q.date("CREATE_DATE"), QDate::currentDate());
    QCOMPARE(q.integer("CREATED_BY"), 4);
    QCOMPARE(q.integer("USER_ID1"), 4);
    const QStringList stamp = {q.text("MB_No"),  q.text("HDD_SNO"), q.text("L_IP_ADD"),   q.text("L_Host"),
                               q.text("L_Port"), q.text("R_H_IP"),  q.text("RECORD_INFO")};
    QCOMPARE(stamp, QStringList({"MB-1", "HDD-2", "10.0.0.4", "desk4", "4000", "10.0.0.1", "X"}));
    // Typed as "Panther" and matched as "panther": the log-in check ignores case, unlike the
    // dialog's old-password field.
    QVERIFY(security::PasswordCipher::instance().matchesLogin(q.blob("PASSWORD"), "panther"));
    // Only the logged-in user's row changed.
    const QByteArray other =
        db::SqlQuery::scalar("SELECT PASSWORD FROM USER_MASTER WHERE USER_ID = 5").toByteArray();
    QVERIFY(security::PasswordCipher::instance().matchesLogin(other, "tiger"));
}

// The save is never called here: leaving the confirmation field is enough to compare it with the
// new password.
void TestChangePass::confirmationCheckedOnLeaving() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    sectest::addUser(4, "CLERK", 5, "tiger");
    sectest::logIn(4, "CLERK");
    security::frmChangePass f;
    f.show();
    // Keyboard focus needs a shown, active window; without one, focusWidget could not report the
    // field checked at the end.
    QApplication::setActiveWindow(&f);
    auto* fresh = f.findChild<QLineEdit*>("txtPasswordNew");
    auto* confirm = f.findChild<QLineEdit*>("txtPasswordConfirm");
    fresh->setText("abc");
    confirm->setFocus();
    QTest::keyClicks(confirm, "abd");
    QTest::keyClick(confirm, Qt::Key_Return); // Enter moves on as Tab does
    QVERIFY(msgs->sawText("Validation Failed. Re enter your Password."));
    QVERIFY(fresh->text().isEmpty());
    QVERIFY(confirm->text().isEmpty());
    // Focus returns to the first of the two emptied fields instead of moving on.
    QCOMPARE(QApplication::focusWidget(), fresh);
}

// QTEST_MAIN creates the QApplication that the widgets need. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestChangePass)
#include "tst_changepass.moc"
