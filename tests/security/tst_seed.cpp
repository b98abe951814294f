/*
 * Tests a newly made database: the delivered module and user type rows, and prepareNewDatabase(),
 * which makes or keeps the cipher key, stores the first user with an enciphered password and gives
 * that user every right. The password comes from the settings or, when none is set, from two
 * questions answered here by ScriptedMessagesGuard. Settings and answers must therefore be in
 * place before the call, after which the tests read the tables and the key check.
 */
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "security/FirstUser.h"
#include "security/KeyCheck.h"
#include "security/PasswordCipher.h"

#include <QSettings>
#include <QtTest>

using namespace telvo;

namespace {
QVariant scalar(const QString& sql, const QVariantMap& binds = {}) {
    return db::SqlQuery::scalar(sql, binds);
}
} // namespace

class TestSeed : public QObject {
    Q_OBJECT
private slots:
    void deliveredRows();
    void firstUserFromSettings_data();
    void firstUserFromSettings();
    void firstUserAskedTwice();
    void firstUserCancelledWritesNothing();
    void existingKeyKeptAndSecondCallChangesNothing();
    void userNamesUnique();
};

void TestSeed::deliveredRows() {
    test::TestDb tdb;
    QCOMPARE(scalar("SELECT COUNT(*) FROM SUB_MENU_MASTER").toInt(), 152);
    // Together with the count above this proves that no name stands twice. Rights are looked up by
    // module name, so a repeated name would make the lookup ambiguous.
    QCOMPARE(scalar("SELECT COUNT(DISTINCT SUB_MENU_NAME) FROM SUB_MENU_MASTER").toInt(), 152);
    // Every module stands under a group.
    QCOMPARE(
        scalar("SELECT COUNT(*) FROM SUB_MENU_MASTER S INNER JOIN MENU_MASTER M ON M.MENU_ID = S.MENU_ID")
            .toInt(),
        152);
    // Names are spelled exactly as the screens ask for them, odd spellings included.
    for (const char* name :
         {"BOK BANK RETURN", "SPECIMEN ACESSION MASTER", "STUDENT RE ADMISSION", "RECRUITEMENT TYPE MASTER",
          "STAFF BOOK ISSUE REPORT(LIBRARY)", "USER MASTER", "USER RIGHTS", "USER EXCEPTIONS",
          "ENQUIRY FORM/PROSPECTUS FEE", "STUDENT I-CARD"})
        QVERIFY2(
            scalar("SELECT COUNT(*) FROM SUB_MENU_MASTER WHERE SUB_MENU_NAME = :n", {{":n", name}}).toInt() ==
                1,
            name);
    QCOMPARE(scalar("SELECT COUNT(*) FROM USER_TYPE_MASTER WHERE USER_TYPE_ID BETWEEN 1 AND 12").toInt(), 12);
    // Twelve rows with ids from 1 to 12 and twelve rows in all: no user type lies outside that
    // range.
    QCOMPARE(scalar("SELECT COUNT(*) FROM USER_TYPE_MASTER").toInt(), 12);
    QCOMPARE(scalar("SELECT COUNT(*) FROM USER_MASTER").toInt(),
             0); // the first user comes with the installation
}

void TestSeed::firstUserFromSettings_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("expectedName");
    // An empty user name in the settings falls back to "ADMIN".
    QTest::newRow("short") << "abcd"
                           << ""
                           << "ADMIN";
    // Twelve characters, blanks included, is still accepted; firstUserAskedTwice() has thirteen
    // refused.
    QTest::newRow("twelve characters") << "Pass Word 12"
                                       << ""
                                       << "ADMIN";
    // Outer blanks are dropped and letters made capital for both: " chief " becomes "CHIEF" and
    // the password is enciphered as "MIXED".
    QTest::newRow("own name") << "  mixed  "
                              << " chief "
                              << "CHIEF";
}

void TestSeed::firstUserFromSettings() {
    QFETCH(QString, password);
    QFETCH(QString, userName);
    QFETCH(QString, expectedName);
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    // With the password in the settings nothing has to be asked, so no answers are scripted.
    settings().setValue("DefaultUserPassword", password);
    settings().setValue("DefaultUserName", userName);
    security::prepareNewDatabase(tdb.db());

    // A key was made and written to telvo.conf, where the next start finds it.
    const QString key = settings().value("PasswordCipherKey");
    QVERIFY(key.size() >= 32);
    QSettings conf(dataFile("telvo.conf"), QSettings::IniFormat);
    QCOMPARE(conf.value("PasswordCipherKey").toString(), key);
    // The file holds the key, so neither the group nor others may read it. An empty Permissions
    // value means that none of the masked bits is set.
    QCOMPARE(QFile(dataFile("telvo.conf")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());

    db::SqlQuery q("SELECT * FROM USER_MASTER");
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer("USER_ID"), 1);
    QCOMPARE(q.text("USERNAME"), expectedName);
    QCOMPARE(q.integer("USER_TYPE_ID"), 1);
    QCOMPARE(q.text("STATUS"), QStringLiteral("Active"));
    QVERIFY(q.isNull("ID_VALID_UPTO"));
    const QByteArray stored = q.blob("PASSWORD");
    QVERIFY(stored.size() == 16 || stored.size() == 24 || stored.size() == 32);
    // The search is for the trimmed capital form, because that is the text which gets enciphered;
    // looking for the password as typed could miss it.
    QVERIFY(!stored.contains(password.trimmed().toUpper().toUtf8()));
    QVERIFY(!q.next());

    // It deciphers under the key in telvo.conf, also in a fresh cipher.
    security::clsBlowfish fresh;
    // decryptByte() works in place, so it gets a copy and the stored bytes stay usable for
    // matchesLogin() below.
    QByteArray bytes = stored;
    fresh.setKeyBytes(key.toUtf8());
    QVERIFY(fresh.decryptByte(bytes));
    QCOMPARE(QString::fromUtf8(bytes), password.trimmed().toUpper());
    // The login is tried in small letters although capitals are stored, so a user may type the
    // password in either case.
    QVERIFY(security::PasswordCipher::instance().matchesLogin(stored, password.trimmed().toLower()));
    // The database keeps a check of its key (never the key itself), which
    // this key passes and another does not.
    const QByteArray check =
        scalar("SELECT CHECK_VALUE FROM TELVO_CHECKS WHERE CHECK_NAME = 'PasswordCipherKey'").toByteArray();
    QVERIFY(!check.isEmpty());
    QVERIFY(!check.contains(key.toUtf8()));
    QCOMPARE(security::checkInstallationKey(tdb.db()), security::KeyCheck::Matches);
    // One added character is enough to make another key. The check reads the setting at the time
    // of the call, so the right key is put back afterwards.
    settings().setValue("PasswordCipherKey", key + QStringLiteral("0"));
    QCOMPARE(security::checkInstallationKey(tdb.db()), security::KeyCheck::DoesNotMatch);
    settings().setValue("PasswordCipherKey", key);

    // Every right on every module.
    QCOMPARE(
        scalar(
            "SELECT COUNT(*) FROM ROLE_MANAGER WHERE USER_ID = 1 AND ADD_STATUS = 'Y' AND EDIT_STATUS = 'Y' "
            "AND SEARCH_STATUS = 'Y' AND DELETE_STATUS = 'Y' AND LOAD_STATUS = 'Y' AND PRINT_STATUS = 'Y'")
            .toInt(),
        152);
    // With the 152 rows counted above, 152 different ids mean one row for each module and none
    // twice.
    QCOMPARE(scalar("SELECT COUNT(DISTINCT SUB_MENU_ID) FROM ROLE_MANAGER").toInt(), 152);
    // The password appears in no message.
    for (const auto& s : msgs->shown)
        QVERIFY(!s.text.contains(password.trimmed(), Qt::CaseInsensitive));
}

void TestSeed::firstUserAskedTwice() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    // empty, too long, a mismatch, then a good pair
    msgs->textAnswers = {"   ", "thirteen char", "first", "other", "tiger", " tiger "};
    // A refused password is asked for again without a confirmation, so the answers are used as:
    // blanks refused, thirteen characters refused, "first" against "other" failing, then "tiger"
    // against " tiger ", which agree once trimmed.
    security::prepareNewDatabase(tdb.db());
    QVERIFY(msgs->sawText("Invalid Password"));
    QVERIFY(msgs->sawText("Validation Failed. Re enter your Password."));
    // Nothing left over shows that all six questions were asked and the loop stopped at the first
    // good pair.
    QVERIFY(msgs->textAnswers.isEmpty());
    const QByteArray stored =
        scalar("SELECT PASSWORD FROM USER_MASTER WHERE USERNAME = 'ADMIN'").toByteArray();
    QCOMPARE(security::decipherPassword(stored), std::optional<QString>("TIGER"));
}

void TestSeed::firstUserCancelledWritesNothing() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    msgs->textAnswers = {"tiger"}; // the confirmation is cancelled
    // Cancelling ends the preparation with an exception. Both tables must then be empty, so that a
    // later start does not find a user without rights.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, security::prepareNewDatabase(tdb.db()));
    QCOMPARE(scalar("SELECT COUNT(*) FROM USER_MASTER").toInt(), 0);
    QCOMPARE(scalar("SELECT COUNT(*) FROM ROLE_MANAGER").toInt(), 0);
}

void TestSeed::existingKeyKeptAndSecondCallChangesNothing() {
    test::TestDb tdb;
    ScriptedMessagesGuard msgs;
    // A key already in the settings is used as it stands, even one shorter than those made by the
    // program.
    settings().setValue("PasswordCipherKey", "given key");
    settings().setValue("DefaultUserPassword", "lion");
    security::prepareNewDatabase(tdb.db());
    QCOMPARE(settings().value("PasswordCipherKey"), QStringLiteral("given key"));
    const QByteArray before = scalar("SELECT PASSWORD FROM USER_MASTER WHERE USER_ID = 1").toByteArray();
    // A different password makes a rewrite visible: if the second call stored the user again, the
    // bytes compared below would change.
    settings().setValue("DefaultUserPassword", "other");
    security::prepareNewDatabase(tdb.db());
    QCOMPARE(scalar("SELECT COUNT(*) FROM USER_MASTER").toInt(), 1);
    QCOMPARE(scalar("SELECT PASSWORD FROM USER_MASTER WHERE USER_ID = 1").toByteArray(), before);
    // Still 152 and not 304: the second call adds no rights either.
    QCOMPARE(scalar("SELECT COUNT(*) FROM ROLE_MANAGER").toInt(), 152);
    QCOMPARE(security::decipherPassword(before), std::optional<QString>("LION"));
}

void TestSeed::userNamesUnique() {
    test::TestDb tdb;
    db::SqlQuery::run("INSERT INTO USER_MASTER (USER_ID, USERNAME) VALUES (5, 'CLERK')");
    // The ids 5 and 6 differ, so only the name can clash. A try block is used because the error
    // number has to be checked, and QFAIL ends the test if the insert goes through.
    try {
        db::SqlQuery::run("INSERT INTO USER_MASTER (USER_ID, USERNAME) VALUES (6, 'CLERK')");
        QFAIL("a second user of the same name was stored");
    } catch (const db::DbError& e) {
        QCOMPARE(e.number(), err::DuplicateKey);
    }
}

// No QApplication is created, only a QCoreApplication, so this test must stay free of widgets.
QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc"
