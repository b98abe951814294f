/*
 * Tests the log-in checks, the choice of a financial year and the countdown of the log-in and year
 * windows with Qt Test. A test that needs data opens its own TestDb, fills USER_MASTER through
 * addUsers, calls LoginCheck or a window, and then reads the messages from a ScriptedMessagesGuard
 * and the result from session(). LoginCheck is one shared instance, so its refusal counts would
 * carry over from test to test if init did not set them back. The end of the program arrives as a
 * ProgramEnded exception, which ends() turns into a bool. TestDb has to be open before addUsers,
 * and addUsers has to run before a test reads PasswordCipherKey, because it sets that key.
 */
#include "app/Login.h"
#include "app/frmAuthority.h"
#include "app/frmFyr.h"
#include "app/mdiTelvo.h"
#include "fixtures/FuzzCorpus.h"
#include "fixtures/TestDb.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/core/Settings.h"
#include "platform/db/SqlQuery.h"
#include "security/KeyCheck.h"
#include "security/KeyOrigin.h"
#include "security/PasswordCipher.h"

#include <QFile>

#include <QtTest>
#include <QtWidgets>

using namespace telvo;
using app::LoginCheck;

namespace {
// Users of the log-in tests: (id, name, password or "" for none, status, valid up to).
void addUser(int id, const QString& name, const QVariant& password, const QString& status,
             const QDate& validUpTo) {
    // USER_TYPE_ID is 1 in every row, so the users differ just by name, password, status and last
    // valid day.
    db::SqlQuery q(
        QStringLiteral("INSERT INTO USER_MASTER (USER_ID, USERNAME, PASSWORD, USER_TYPE_ID, STATUS, "
                       "ID_VALID_UPTO) VALUES (:id, :n, :p, 1, :s, :v)"));
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("n"), name).bind(QStringLiteral("s"), status);
    // A null QVariant is bound as an empty QByteArray, which is how NOPASS comes to have no stored
    // password. Other values go in as raw bytes, so GARBLED can store something that was not made
    // by encipherPassword.
    if (password.isNull())
        q.bindBlob(QStringLiteral("p"), QByteArray());
    else
        q.bindBlob(QStringLiteral("p"), password.toByteArray());
    // The {} passed by most callers is an invalid QDate. It is bound as a null of type QDate and
    // means a user without a last valid day.
    if (validUpTo.isValid())
        q.bind(QStringLiteral("v"), validUpTo);
    else
        q.bindNull(QStringLiteral("v"), QMetaType::QDate);
    q.exec();
}

// Sets the cipher key first, because encipherPassword is given the plain text alone. Tests that
// change PasswordCipherKey afterwards rely on these passwords having been enciphered under this
// key.
void addUsers() {
    settings().setValue(QStringLiteral("PasswordCipherKey"), QStringLiteral("test key of the school"));
    // Read once, so that OLD (today minus one day) and LASTDAY (today) lie exactly on either side
    // of the limit.
    const QDate today = QDate::currentDate();
    addUser(101, QStringLiteral("CLERK"), security::encipherPassword(QStringLiteral("Secret1")),
            QStringLiteral("Active"), {});
    addUser(102, QStringLiteral("LEFT"), security::encipherPassword(QStringLiteral("x")),
            QStringLiteral("Inactive"), {});
    addUser(103, QStringLiteral("OLD"), security::encipherPassword(QStringLiteral("x")),
            QStringLiteral("Active"), today.addDays(-1));
    addUser(104, QStringLiteral("LASTDAY"), security::encipherPassword(QStringLiteral("x")),
            QStringLiteral("Active"), today);
    // These 16 bytes did not come from encipherPassword. The other users' passwords do open with
    // the key, so this one is expected to count as a wrong password and not as a wrong key.
    addUser(105, QStringLiteral("GARBLED"), QByteArray("0123456789abcdef"), QStringLiteral("Active"), {});
    addUser(106, QStringLiteral("NOPASS"), QVariant(), QStringLiteral("Active"), {});
    // The one user stored in small letters. It shows that the name check does not ignore the case
    // of the stored name.
    addUser(107, QStringLiteral("lower"), security::encipherPassword(QStringLiteral("x")),
            QStringLiteral("Active"), {});
}

// Runs f and tells whether it reached the end of the program. This works while the handler set by
// init is in force, and an exception of another type passes through to Qt Test.
bool ends(const std::function<void()>& f) {
    try {
        f();
        return false;
    } catch (const ProgramEnded&) {
        return true;
    }
}
} // namespace

// Qt Test calls init before and cleanup after each test function, and does so again for each row
// of a function with a _data partner. Every row therefore starts with fresh refusal counts.
class TestLogin : public QObject {
    Q_OBJECT
private slots:
    // Throwing instead of leaving the process lets a test look at the messages after the program
    // would have ended. Without the reset, one refusal left by an earlier test would make the next
    // one say 2 chances left where 3 is expected.
    void init() {
        setEndProgramHandler([](int code) { throw ProgramEnded{code}; });
        LoginCheck::instance().resetCounts();
    }
    // Takes the throwing handler away again, so that it is in force just while a test runs.
    void cleanup() { setEndProgramHandler({}); }

    // nameOk and passwordOk are separate columns because logIn runs both checks on each row, the
    // password check even after the name was refused. The two can disagree, as the rows with a
    // blank before the name and with the stored small letters show.
    void logIn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("nameOk");
        QTest::addColumn<bool>("passwordOk");
        QTest::newRow("good") << "CLERK"
                              << "SECRET1" << true << true;
        // The stored password is Secret1, yet SECRET1 and secret1 both open it, so the case of a
        // password does not count.
        QTest::newRow("password typed in small letters") << "CLERK"
                                                         << "secret1" << true << true;
        QTest::newRow("name typed in small letters") << "clerk"
                                                     << "Secret1" << true << true;
        QTest::newRow("wrong password") << "CLERK"
                                        << "SECRET2" << true << false;
        QTest::newRow("empty password") << "CLERK"
                                        << "" << true << false;
        // A blank after the password is part of it and makes it wrong; nothing is trimmed here.
        QTest::newRow("password with a blank after it") << "CLERK"
                                                        << "SECRET1 " << true << false;
        // The name check refuses the leading blank, while the password check still finds CLERK.
        QTest::newRow("blank before the name") << " CLERK"
                                               << "SECRET1" << false << true;
        QTest::newRow("no such user") << "NOBODY"
                                      << "SECRET1" << false << false;
        // The password of LEFT is right, but the password check refuses an inactive user as well.
        // The expired user below is treated the same way.
        QTest::newRow("inactive") << "LEFT"
                                  << "X" << false << false;
        QTest::newRow("expired yesterday") << "OLD"
                                           << "X" << false << false;
        // The last valid day itself still counts, so a limit of today lets the user in.
        QTest::newRow("valid until today") << "LASTDAY"
                                           << "X" << true << true;
        QTest::newRow("stored password does not decipher") << "GARBLED"
                                                           << "0123456789" << true << false;
        // An empty entry does not match a missing password, so a user without one cannot log in by
        // typing nothing.
        QTest::newRow("no stored password") << "NOPASS"
                                            << "" << true << false;
        QTest::newRow("stored name in small letters") << "LOWER"
                                                      << "X" << false << true;
    }
    void logIn() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, nameOk);
        QFETCH(bool, passwordOk);
        test::TestDb tdb;
        addUsers();
        ScriptedMessagesGuard msgs;
        QCOMPARE(LoginCheck::instance().checkUserName(name), nameOk);
        // A refused name has used up one chance, an accepted one none.
        QCOMPARE(LoginCheck::instance().refusedNames(), nameOk ? 0 : 1);
        if (!nameOk) {
            QCOMPARE(msgs->last()->text, QStringLiteral("Invalid User. Chances left = 3"));
            QCOMPARE(msgs->last()->title, QStringLiteral("Verification window"));
            QCOMPARE(msgs->last()->icon, MessageService::Icon::Warning);
            QVERIFY(session().currentUserId.isEmpty());
        }
        // Empties the session between the two halves, so that the user name compared below can
        // come from checkPassword alone.
        resetSession();
        QCOMPARE(LoginCheck::instance().checkPassword(name, password), passwordOk);
        // Refused passwords have a count of their own. A row that fails both checks, such as
        // NOBODY, therefore reads 3 chances left in both messages.
        QCOMPARE(LoginCheck::instance().refusedPasswords(), passwordOk ? 0 : 1);
        // Trimming and upper-casing let the rows " CLERK" and "LOWER" compare equal to the stored
        // CLERK and lower.
        if (passwordOk)
            QCOMPARE(session().currentUserName.toUpper(), name.trimmed().toUpper());
        else
            QCOMPARE(msgs->last()->text, QStringLiteral("Wrong Password. Chances left = 3"));
    }

    // The workstation's PasswordCipherKey against the database's: an older
    // database gets its check, and the name of the installation whose key it
    // is, at the first good log-in; another key, or none, is then asked for
    // the key of that installation, and without one given told in words
    // naming it and logged, never counted against the user; the right key
    // logs in again. Without a check, a key that opens none of the stored
    // passwords is told the same way.
    void cipherKeyOfTheWorkstation() {
        test::TestDb tdb;
        // Set before the first good log-in, since that is when the name of the installation is
        // written to the database.
        session().computerName = QStringLiteral("OLD-PC");
        addUsers();
        const QString key = settings().value(QStringLiteral("PasswordCipherKey"));
        // Counts the stored key checks: 0 before a good log-in, 1 after it. Run again later, it
        // shows that a refused log-in writes none.
        const auto checks = [] {
            return db::SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM TELVO_CHECKS WHERE CHECK_NAME = "
                                                       "'PasswordCipherKey'"))
                .toInt();
        };
        ScriptedMessagesGuard msgs;
        auto& login = LoginCheck::instance();
        QCOMPARE(checks(), 0);
        QVERIFY(login.checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")));
        QCOMPARE(checks(), 1);
        QCOMPARE(security::checkInstallationKey(db::Db::main()), security::KeyCheck::Matches);
        const QString origin = security::keyOrigin(db::Db::main());
        QCOMPARE(origin,
                 QStringLiteral("the installation on the computer OLD-PC (data folder %1)").arg(dataDir()));
        // The database keeps neither the key nor anything it opens with.
        db::SqlQuery all(QStringLiteral("SELECT CHECK_VALUE FROM TELVO_CHECKS"));
        // Goes through every row of TELVO_CHECKS, so that the words about the installation are
        // searched for the key as well as the check itself.
        all.exec();
        while (all.next())
            QVERIFY(!all.blob(QStringLiteral("CHECK_VALUE")).contains(key.toUtf8()));

        // One round with a different key and one with no key at all; both have to end in the same
        // messages.
        for (const QString& other : {QStringLiteral("another workstation's key"), QString()}) {
            settings().setValue(QStringLiteral("PasswordCipherKey"), other);
            // Emptied in each round, so that the two messages counted below, first the question
            // and then the mismatch, belong to this log-in alone.
            msgs->shown.clear();
            QVERIFY(!login.checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")));
            // Asked for the key, none given: told whose key it is.
            QCOMPARE(int(msgs->shown.size()), 2);
            QVERIFY(msgs->shown.front().text.contains(origin));
            QCOMPARE(msgs->last()->text, security::keyMismatchMessage(origin));
            QVERIFY(msgs->last()->text.contains(QStringLiteral("OLD-PC")));
            // The password typed was right and the key was at fault, so the user loses no chance
            // in either round.
            QCOMPARE(login.refusedPasswords(), 0);
        }
        QFile log(dataFile(QStringLiteral("catcherr.txt")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // Two rounds of the loop give two log entries. The log is read here, before the next
        // refused log-in further down.
        QCOMPARE(logged.count("PasswordCipherKey does not match the database's"), 2);
        QVERIFY(!logged.contains(key.toUtf8()));

        // A database made before the check, opened with another key.
        db::SqlQuery::run(QStringLiteral("DELETE FROM TELVO_CHECKS"));
        // The loop left an empty key behind, so a different one has to be set again. With
        // TELVO_CHECKS empty, the name of the installation is gone too and the message falls back
        // to its general words.
        settings().setValue(QStringLiteral("PasswordCipherKey"), QStringLiteral("another workstation's key"));
        QVERIFY(!login.checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")));
        QCOMPARE(msgs->last()->text,
                 security::keyMismatchMessage(QStringLiteral("the installation the database was made on")));
        // A refused log-in must not store a check, or the wrong key would be taken for the
        // database's from then on.
        QCOMPARE(checks(), 0);

        // With the right key back, the good log-in writes the check anew, and none of the refusals
        // above has cost the user a chance.
        settings().setValue(QStringLiteral("PasswordCipherKey"), key);
        QVERIFY(login.checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")));
        QCOMPARE(checks(), 1);
        QCOMPARE(login.refusedPasswords(), 0);
    }

    // A workstation without the database's key is asked for it at the
    // log-in, in words naming the installation whose key it is; a key that
    // is the database's is in force at once (no restart) and saved to
    // telvo.conf, so the next start has it; one that is not is told so and
    // asked again, three times at most; none given leaves the workstation's
    // key as it was. Never counted against the user's chances.
    void theDatabasesKeyIsAskedForAndTakenAtOnce_data() {
        QTest::addColumn<QString>("workstationKey");
        QTest::addColumn<bool>("withCheck");
        QTest::addColumn<QStringList>("given"); // "KEY" stands for the database's key
        QTest::addColumn<bool>("logsIn");
        const QString other = QStringLiteral("this workstation's own key");
        QTest::newRow("no key, the database's given") << QString() << true << QStringList{"KEY"} << true;
        QTest::newRow("another key, the database's given") << other << true << QStringList{"KEY"} << true;
        // The blanks have to be dropped before the key is saved, because the test compares the
        // saved value with the bare key.
        QTest::newRow("the database's with blanks around it")
            << QString() << true << QStringList{" KEY "} << true;
        QTest::newRow("a wrong key, then the database's")
            << QString() << true << QStringList{"not it", "KEY"} << true;
        // An empty answer counts as a wrong key and is asked again. No answer at all, as in the
        // row "none given", ends the asking at once.
        QTest::newRow("an empty key, then the database's") << other << true << QStringList{"", "KEY"} << true;
        // The right key waits in fourth place. If a fourth question were put, the log-in would
        // succeed and the row would fail.
        QTest::newRow("three wrong keys") << other << true << QStringList{"a", "b", "c", "KEY"} << false;
        QTest::newRow("none given") << QString() << true << QStringList{} << false;
        // With no stored check to compare with, a key is judged by whether it opens the stored
        // passwords.
        QTest::newRow("without a check, the database's given")
            << other << false << QStringList{"KEY"} << true;
        QTest::newRow("without a check, a wrong key") << other << false << QStringList{"not it"} << false;
    }
    void theDatabasesKeyIsAskedForAndTakenAtOnce() {
        QFETCH(QString, workstationKey);
        QFETCH(bool, withCheck);
        QFETCH(QStringList, given);
        QFETCH(bool, logsIn);
        test::TestDb tdb;
        session().computerName = QStringLiteral("OLD-PC");
        addUsers();
        const QString key = settings().value(QStringLiteral("PasswordCipherKey"));
        auto& login = LoginCheck::instance();
        ScriptedMessagesGuard msgs;
        // A good log-in on OLD-PC comes first, because it writes the check and the name of the
        // installation that the rest of the test relies on.
        QVERIFY(login.checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")));
        if (!withCheck)
            db::SqlQuery::run(QStringLiteral("DELETE FROM TELVO_CHECKS"));
        // Read after the check may have been deleted, so in the rows without a check it holds the
        // general words that the messages use then.
        const QString origin = security::keyOrigin(db::Db::main());

        // This workstation, with its telvo.conf.
        session().computerName = QStringLiteral("NEW-SERVER");
        settings().setValue(QStringLiteral("PasswordCipherKey"), workstationKey);
        // Writes the starting key to telvo.conf, so that load() further down tells a key saved by
        // the log-in from one that was just held in memory.
        QVERIFY(settings().save());
        msgs->shown.clear();
        // Queues the answers in order, with KEY replaced by the real key. " KEY " thus becomes the
        // key with a blank at each end, while "not it" stays as it is.
        for (const QString& g : std::as_const(given))
            msgs->textAnswers << QString(g).replace(QStringLiteral("KEY"), key);
        QCOMPARE(login.checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")), logsIn);
        QCOMPARE(login.refusedPasswords(), 0);
        QVERIFY(msgs->shown.front().text.contains(origin));
        // No message may repeat the database's key, whether the log-in succeeded or not.
        for (const auto& shown : msgs->shown)
            QVERIFY(!shown.text.contains(key));
        // Reads telvo.conf again, so the comparisons below are made with what was written to disk.
        settings().load();
        if (!logsIn) {
            QCOMPARE(settings().value(QStringLiteral("PasswordCipherKey")), workstationKey);
            QCOMPARE(msgs->last()->text, security::keyMismatchMessage(origin));
            return;
        }
        // Saved: the next log-in, of a start that reads telvo.conf afresh, asks nothing.
        QCOMPARE(settings().value(QStringLiteral("PasswordCipherKey")), key);
        QCOMPARE(session().currentUserName, QStringLiteral("CLERK"));
        // Leftover messages and answers would hide a question, so both lists are emptied before
        // the second log-in.
        msgs->shown.clear();
        msgs->textAnswers.clear();
        QVERIFY(login.checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")));
        QVERIFY(msgs->shown.empty());
        QCOMPARE(security::checkInstallationKey(db::Db::main()), security::KeyCheck::Matches);
    }

    // The words of the installation whose key the database's passwords are
    // enciphered with, read from bytes a restored backup brings: a plain
    // computer name and a printable folder, or less, never a line break nor
    // more than the bytes hold; the kept fuzzing corpus replayed.
    void keyOriginWordsOfAnyBytes_data() {
        // The content is two lines, the computer name and the folder. Content with a bad name or a
        // wrong shape falls back to the general words as a whole, while a bad folder after a good
        // name drops just the folder.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("words"); // empty: bounded only (a corpus file)
        const QString unnamed = QStringLiteral("the installation the database was made on");
        QTest::newRow("an installation's own")
            << security::keyOriginContent(QStringLiteral("OFFICE-PC"), QStringLiteral("/home/office/telvo"))
            << "the installation on the computer OFFICE-PC (data folder /home/office/telvo)";
        QTest::newRow("a Devanagari folder")
            << security::keyOriginContent(QStringLiteral("PC"), QStringLiteral("/home/राम"))
            << "the installation on the computer PC (data folder /home/राम)";
        QTest::newRow("nothing") << QByteArray() << unnamed;
        QTest::newRow("a name alone") << QByteArray("OFFICE-PC") << unnamed;
        QTest::newRow("a name with blanks") << QByteArray("OFFICE PC\n/home/office") << unnamed;
        QTest::newRow("a name of 65 characters") << QByteArray(65, 'A') + "\n/home/a" << unnamed;
        // A further line spoils the whole content, so a sentence added to a backup does not reach
        // the clerk.
        QTest::newRow("a third line") << QByteArray("PC\n/home/office\nDelete the database now") << unnamed;
        // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue one, so these bytes do
        // not decode.
        QTest::newRow("not UTF-8") << QByteArray("PC\n/home/\xc3\x28") << unnamed;
        // 4 bytes and then 700 make 704, with a name and a folder that would pass if they were
        // shorter.
        QTest::newRow("more bytes than an installation writes")
            << QByteArray("PC\n/") + QByteArray(700, 'x') << unnamed;
        QTest::newRow("a folder that is no path")
            << QByteArray("OFFICE-PC\nrelative/folder") << "the installation on the computer OFFICE-PC";
        QTest::newRow("a control character in the folder")
            << QByteArray("OFFICE-PC\n/home/of\x1b[2Jfice") << "the installation on the computer OFFICE-PC";
        const auto corpus = test::fuzzCorpus(QStringLiteral("corpus-origin"));
        // An empty corpus would add no rows, and the replay would pass without having tested
        // anything.
        QVERIFY(!corpus.isEmpty());
        for (const auto& [name, bytes] : corpus)
            QTest::newRow(qPrintable(QStringLiteral("corpus ") + name)) << bytes << QString();
    }
    void keyOriginWordsOfAnyBytes() {
        QFETCH(QByteArray, content);
        QFETCH(QString, words);
        const QString said = security::keyOriginWords(content);
        // The corpus rows carry no expected words; for them just the bounds below are checked.
        if (!words.isEmpty())
            QCOMPARE(said, words);
        // The bounds hold for the rows with exact words too: at most 520 characters and no line
        // break of either kind.
        QVERIFY2(said.size() <= 520 && !said.contains(QLatin1Char('\n')) && !said.contains(QLatin1Char('\r')),
                 qPrintable(said));
        QVERIFY(said.startsWith(QStringLiteral("the installation ")));
    }

    void refusalsCountApartAndEndPastThree() {
        test::TestDb tdb;
        addUsers();
        ScriptedMessagesGuard msgs;
        auto& check = LoginCheck::instance();
        // The two kinds of refusal take turns, so a shared count would show at once. The chances
        // read 3, 2, 1 for each kind, as 4 - i gives.
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(!ends([&] { check.checkUserName(QStringLiteral("NOBODY")); }));
            QCOMPARE(msgs->last()->text, QStringLiteral("Invalid User. Chances left = %1").arg(4 - i));
            QVERIFY(!ends([&] { check.checkPassword(QStringLiteral("CLERK"), QStringLiteral("WRONG")); }));
            QCOMPARE(msgs->last()->text, QStringLiteral("Wrong Password. Chances left = %1").arg(4 - i));
        }
        // Three of each leave the program running and a good log-in still works.
        QVERIFY(check.checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")));
        // The good log-in above did not clear the count, so this fourth wrong password leaves 0
        // chances and ends the program. The message still comes before the end.
        QVERIFY(ends([&] { check.checkPassword(QStringLiteral("CLERK"), QString()); }));
        QCOMPARE(msgs->last()->text, QStringLiteral("Wrong Password. Chances left = 0"));
        // An expired user is refused like an unknown one and uses up the last chance for names.
        QVERIFY(ends([&] { check.checkUserName(QStringLiteral("OLD")); }));
        QCOMPARE(msgs->last()->text, QStringLiteral("Invalid User. Chances left = 0"));
    }

    void escape_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("endsProgram");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("inactive user") << "LEFT" << false;
        QTest::newRow("active user") << "CLERK" << true;
    }
    // The program either ends without a word or stays with a message, so shown.empty() has to
    // equal endsProgram. An inactive user gets the same message as an empty name, and in no case
    // is anybody logged in or a chance lost.
    void escape() {
        QFETCH(QString, name);
        QFETCH(bool, endsProgram);
        test::TestDb tdb;
        addUsers();
        ScriptedMessagesGuard msgs;
        QCOMPARE(ends([&] { LoginCheck::instance().escape(name); }), endsProgram);
        QCOMPARE(msgs->shown.empty(), endsProgram);
        if (!endsProgram)
            QCOMPARE(msgs->last()->text, QStringLiteral("User name is Mandatory"));
        QVERIFY(session().currentUserId.isEmpty());
        QCOMPARE(LoginCheck::instance().refusedNames(), 0);
    }

    void yearList() {
        test::TestDb tdb;
        // A year counts as begun on its first day: on 1 July 2024 the year 2024-2025 already heads
        // the list.
        const auto years = app::begunYears(QDate(2024, 7, 1));
        QVERIFY(!years.isEmpty());
        QCOMPARE(years.first().name, QStringLiteral("2024-2025"));
        QCOMPARE(years.first().start, QDate(2024, 7, 1));
        QCOMPARE(years.last().name, QStringLiteral("2000-2001"));
        // The newest year comes first, so the ids have to fall strictly from each entry to the
        // next, which also rules out duplicates.
        for (int i = 1; i < years.size(); ++i)
            QVERIFY(years[i - 1].id > years[i].id);
        // One day before the first year on file begins, the list is empty.
        QVERIFY(app::begunYears(QDate(2000, 6, 30)).isEmpty());
    }

    void chooseYear() {
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        // 1 December 2010 lies between 1 July 2010 and 30 June 2011, so the first entry is
        // 2010-2011.
        const int id = app::begunYears(QDate(2010, 12, 1)).first().id;
        // The blank at the end of the name has to be gone from the session's text.
        QVERIFY(app::chooseYear(id, QStringLiteral("2010-2011 ")));
        QCOMPARE(session().financialYearText, QStringLiteral("2010-2011"));
        QCOMPARE(session().financialYearStart, QDate(2010, 7, 1));
        QCOMPARE(session().financialYearEnd, QDate(2011, 6, 30));
        QVERIFY(msgs->shown.empty());
        QVERIFY(!app::chooseYear(0, QString()));
        QCOMPARE(msgs->last()->text, QStringLiteral("Invalid Financial Year"));
        QCOMPARE(msgs->last()->title, QStringLiteral("Verification window"));
    }

    void yearWindowWithNoYearBegun() {
        test::TestDb tdb;
        ScriptedMessagesGuard msgs;
        // Takes away each year that has begun by today and may leave later ones, which the window
        // must not offer. It has to come before the window is made, since its list is filled by
        // then.
        db::SqlQuery::run(QStringLiteral("DELETE FROM FIN_YEARS WHERE FIN_DATE_MIN <= :d"),
                          {{QStringLiteral("d"), QDate::currentDate()}});
        app::frmFyr w;
        auto* list = w.findChild<QComboBox*>(QStringLiteral("cboUser"));
        QVERIFY(list);
        QCOMPARE(list->count(), 0);
        QVERIFY(!w.go());
        QCOMPARE(msgs->last()->text, QStringLiteral("Invalid Financial Year"));
        QVERIFY(session().financialYearText.isEmpty());
    }

    void yearWindowCountsDownAndClearsTheClipboard() {
        test::TestDb tdb;
        app::frmFyr w;
        auto* list = w.findChild<QComboBox*>(QStringLiteral("cboUser"));
        QCOMPARE(list->currentIndex(), 0);
        QCOMPARE(list->currentText(), app::begunYears().first().name);
        QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
        // One call does both jobs: it empties the clipboard and takes one off the time left, from
        // 120 to 119.
        w.tick();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
        QCOMPARE(w.countdown(), 119);
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("lblTime"))->text(), QStringLiteral("119"));
        // The first tick and these 118 make 119, which leaves 1; the next tick ends the program.
        for (int i = 0; i < 118; ++i)
            w.tick();
        QVERIFY(ends([&] { w.tick(); }));
    }

    void goodLogInOpensTheMainWindow() {
        test::TestDb tdb;
        addUsers();
        ScriptedMessagesGuard msgs;
        // The title of the main window quotes this text, so it is set before the log-in.
        session().financialYearText = QStringLiteral("2024-2025");
        app::frmAuthority login(nullptr, app::frmAuthority::Mode::Again);
        auto* user = login.findChild<QLineEdit*>(QStringLiteral("txtUser"));
        auto* pass = login.findChild<QLineEdit*>(QStringLiteral("txtPassword"));
        QCOMPARE(user->maxLength(), 12);
        QCOMPARE(pass->maxLength(), 12);
        QCOMPARE(pass->echoMode(), QLineEdit::Password);
        user->setText(QStringLiteral("CLERK"));
        QVERIFY(login.checkUser());
        pass->setText(QStringLiteral("secret1"));
        QVERIFY(login.checkPassword());
        QVERIFY(login.loggedIn());
        auto& main = app::mdiTelvo::instance();
        // At the first log-in no firm is chosen yet: two blanks between the parts.
        QCOMPARE(main.windowTitle(), QStringLiteral("T E L V O (VERSION - 1.0)  (2024-2025)"));
        QCOMPARE(main.panelText(1), QStringLiteral("User : CLERK"));
        QCOMPARE(session().currentUserId, QStringLiteral("101"));
        QVERIFY(main.isVisible());
        // Let the activation's firm rules run while this database is open.
        QTest::qWait(50);
        // The main window is one shared instance that outlives this test, so it is put out of
        // sight again.
        main.hide();
    }

    // The log-in window's time left stands still while the check asks the
    // clerk for the database's key, and runs on once it is answered.
    void timeLeftStandsStillWhileTheKeyIsAsked() {
        test::TestDb tdb;
        addUsers();
        ScriptedMessagesGuard first;
        // Writes the key check to the database. Emptying the key afterwards makes the next log-in
        // ask for it.
        QVERIFY(LoginCheck::instance().checkPassword(QStringLiteral("CLERK"), QStringLiteral("SECRET1")));
        settings().setValue(QStringLiteral("PasswordCipherKey"), QString());
        // A clerk who takes a while to answer, then gives no key.
        struct SlowClerk : ScriptedMessages {
            // A value the countdown does not start from; if ask were not called, the comparison
            // with it would fail.
            int waitedThrough = -1;
            app::frmAuthority* window = nullptr;
            // qWait keeps the event loop running, so the window's timer has the chance to fire
            // while the question is open. The time left is read before the base class replies, and
            // with no answer queued there it gives no key.
            bool ask(const QString& prompt, const QString& title, QString& value, bool secret) override {
                QTest::qWait(2500);
                waitedThrough = window->countdown();
                return ScriptedMessages::ask(prompt, title, value, secret);
            }
        };
        auto clerk = std::make_unique<SlowClerk>();
        // Kept because the ownership moves into the message service on the next line. The pointer
        // serves until the previous service is put back at the end.
        SlowClerk* seen = clerk.get();
        auto previous = installMessageService(std::move(clerk));
        app::frmAuthority login(nullptr, app::frmAuthority::Mode::Again);
        seen->window = &login;
        login.findChild<QLineEdit*>(QStringLiteral("txtUser"))->setText(QStringLiteral("CLERK"));
        QVERIFY(login.checkUser());
        login.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("SECRET1"));
        const int before = login.countdown();
        QVERIFY(!login.checkPassword());
        // Equal while the question was open and, on the next line, equal just after it: the wait
        // of 2.5 seconds cost the clerk nothing.
        QCOMPARE(seen->waitedThrough, before);
        QCOMPARE(login.countdown(), before);
        // Waits until the time left falls again, which shows that the countdown was resumed and
        // not stopped for good.
        QTRY_VERIFY_WITH_TIMEOUT(login.countdown() < before, 20000);
        installMessageService(std::move(previous));
    }

    void logInCountdownEnds() {
        test::TestDb tdb;
        app::frmAuthority login(nullptr, app::frmAuthority::Mode::Again);
        // 119 ticks bring 120 down to 1. The next one ends the program, with no user name typed at
        // all.
        for (int i = 0; i < 119; ++i)
            login.tick();
        QCOMPARE(login.countdown(), 1);
        QVERIFY(ends([&] { login.tick(); }));
    }
};

// Starts a full QApplication, which the windows need. The moc file is included below because a
// class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
