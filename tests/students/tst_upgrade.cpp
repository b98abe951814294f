/*
 * Moves students from one section and session to the next through ClassUpgrade, directly and
 * through the frmStudentSemSchool screen, and checks the enrolment and library membership rows
 * that result. Each test starts from the database init seeds, admits students through
 * AdmissionStore, runs the upgrade and reads the tables back with SQL. The checks cover undoing
 * after an error, repeated runs on an old list, the two editions, several connections at once, the
 * order of new keys and the number of statements. Expected keys are worked out from the highest
 * key before the run, so nothing may insert rows between that reading and the run.
 */
#include "StudentFixture.h"
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/DbError.h"
#include "students/AdmissionStore.h"
#include "students/ClassUpgrade.h"
#include "students/frmStudentSemSchool.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// The SESSION_ID of the row init inserts. Several SQL texts below spell it as a plain 6, so the
// two must change together.
constexpr int kNewSession = 6;

// A snapshot of everything the run may touch.
QString snapshot() {
    // Two equal snapshots mean the same rows with the same values in the columns selected here; a
    // change in another column, such as a date, does not show. Both queries are ordered by key so
    // that the text does not depend on the order in which the server returns rows.
    QStringList out;
    db::SqlQuery q(
        QStringLiteral("SELECT SEM_ID, STUDENT_ID, COURSE_ID, SEMESTER_ID, SESSION_ID, STUDENT_STATUS, "
                       "ADMIT_STATUS FROM STUDENT_SEM_DETAILS ORDER BY SEM_ID"));
    q.exec();
    while (q.next())
        out << QStringLiteral("E%1/%2/%3/%4/%5/%6/%7")
                   .arg(q.text(QStringLiteral("SEM_ID")), q.text(QStringLiteral("STUDENT_ID")),
                        q.text(QStringLiteral("COURSE_ID")), q.text(QStringLiteral("SEMESTER_ID")),
                        q.text(QStringLiteral("SESSION_ID")), q.text(QStringLiteral("STUDENT_STATUS")),
                        q.text(QStringLiteral("ADMIT_STATUS")));
    // Memberships are prefixed "L" and enrolments "E", so a row of one table cannot be taken for a
    // row of the other.
    db::SqlQuery l(
        QStringLiteral("SELECT LIB_REG_ID, SEM_ID, REG_STATUS FROM STUDENT_LIB_REG ORDER BY LIB_REG_ID"));
    l.exec();
    while (l.next())
        out << QStringLiteral("L%1/%2/%3")
                   .arg(l.text(QStringLiteral("LIB_REG_ID")), l.text(QStringLiteral("SEM_ID")),
                        l.text(QStringLiteral("REG_STATUS")));
    return out.join(QLatin1Char(' '));
}

// The membership rows of the enrolments `old` and `fresh`, by key: the key
// ("new" for a row of `fresh`), the holder ("H": the old enrolment's), the
// number, text, date, status, fees and stamp; "~" stands for an empty value.
QStringList membershipRows(qint64 old, qint64 fresh, const QVariant& holder) {
    QStringList out;
    // When no new enrolment was made, `fresh` is 0 and only the old enrolment's rows come back.
    // Ordering by key puts the copy last, as it takes a higher key than the rows before it.
    db::SqlQuery q(QStringLiteral(
        "SELECT LIB_REG_ID, SEM_ID, ALL_TRANSECTION, LIB_PFX, LIB_REG_NO, LIB_REG_NO_TXT, LIB_REG_DATE, "
        "REG_STATUS, FORM_FEE, MEMBERSHIP_FEE, USER_ID, MB_No, HDD_SNO, L_IP_ADD, L_Host, L_Port, R_H_IP, "
        "RECORD_INFO FROM STUDENT_LIB_REG WHERE SEM_ID IN (:o, :n) ORDER BY LIB_REG_ID"));
    q.bind(QStringLiteral(":o"), old).bind(QStringLiteral(":n"), fresh).exec();
    // Reads the row q stands on at the time of the call. Only NULL becomes "~"; an empty string
    // stays empty, and the "empty columns" case relies on that difference.
    const auto shown = [&q](const char* c) {
        const QVariant v = q.value(QLatin1String(c));
        return v.isNull() ? QStringLiteral("~") : v.toString();
    };
    while (q.next()) {
        QStringList cols;
        // The copy's key depends on the keys before it, so a fixed word replaces it here;
        // membershipCopyRows checks the number itself.
        cols << (q.integer(QStringLiteral("SEM_ID")) == fresh ? QStringLiteral("new") : shown("LIB_REG_ID"));
        // "H" needs both values present and equal as numbers. Any other holder is shown as its
        // number, such as 77, and a missing one as "~".
        const QVariant h = q.value(QStringLiteral("ALL_TRANSECTION"));
        cols << (!h.isNull() && !holder.isNull() && h.toLongLong() == holder.toLongLong()
                     ? QStringLiteral("H")
                     : shown("ALL_TRANSECTION"));
        cols << shown("LIB_PFX") << shown("LIB_REG_NO") << shown("LIB_REG_NO_TXT");
        // Formatted here as ISO text, so the expected rows do not depend on how a driver turns a
        // date into a string.
        const QDate d = q.date(QStringLiteral("LIB_REG_DATE"));
        cols << (d.isValid() ? d.toString(Qt::ISODate) : QStringLiteral("~"));
        cols << shown("REG_STATUS") << shown("FORM_FEE") << shown("MEMBERSHIP_FEE");
        // Eight values joined by commas. A row inserted without a stamp gives "~" eight times,
        // while a copied row shows the session's user and machine.
        QStringList stamp;
        for (const char* c :
             {"USER_ID", "MB_No", "HDD_SNO", "L_IP_ADD", "L_Host", "L_Port", "R_H_IP", "RECORD_INFO"})
            stamp << shown(c);
        cols << stamp.join(QLatin1Char(','));
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Qt Test calls init and cleanup around each test function and around each data row, so no test
// sees rows left by another.
class TestUpgrade : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void sectionMovesUpOnceAndUndoesOnError();
    void screenListsMarksAndRefusesAStaleList();
    void collegeKeepsTheCourseAndLeavesEndedOut();
    void workstationsUpgradingAtOnceGiveOneSuccessorEach();
    void upgradesAgainstAdmissions();
    void membershipCopyBelongsToTheEnrolmentsHolder();
    void membershipCopyRows_data();
    void membershipCopyRows();
    void membershipKeysFollowTheList();
    void runHoldsItsMastersSetBased();

private:
    // Enrolment keys from seedSection, not student keys. They rise in the order of admission:
    // first, marked, second, tc.
    struct Section {
        qint64 marked = 0, tc = 0, first = 0, second = 0; // SEM_IDs
    };
    Section seedSection();

    // Declared before m_msg, so even without cleanup the message guard is destroyed before the
    // database.
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

void TestUpgrade::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                       "(6, '2025-26', '2025-2026')"));
    // Section 11 names 12 as its next. The screen test depends on this: choosing kSecA1 must
    // propose kSecA2.
    run(QStringLiteral("UPDATE SEMESTER_MASTER SET NEXT_SEMESTER_ID = 12 WHERE SEMESTER_ID = 11"));
    grantRights(QStringLiteral("CLASS UPGRADATION"), QStringLiteral("YYYYYY"));
    m_msg = std::make_unique<ScriptedMessagesGuard>();
}

void TestUpgrade::cleanup() {
    m_msg.reset();
    m_db.reset();
}

// Four students of section A1: one the clerk marks, one with a TC.
TestUpgrade::Section TestUpgrade::seedSection() {
    Section s;
    AdmissionStore store;
    // Each save also creates a library membership. The names are in alphabetical order, so the
    // order of admission, of keys and of the screen's rows is the same: anil 0, bina 1, chetan 2,
    // dev 3.
    s.first = store.save(sampleForm(QStringLiteral("anil")), true).semId;
    s.marked = store.save(sampleForm(QStringLiteral("bina")), true).semId;
    s.second = store.save(sampleForm(QStringLiteral("chetan")), true).semId;
    s.tc = store.save(sampleForm(QStringLiteral("dev")), true).semId;
    // Set straight in the table, as the upgrade looks at the enrolment's status. The membership of
    // this student stays Active.
    run(QStringLiteral(
            "UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC', HOSTELAR = NULL WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), s.tc}});
    // One student without a membership and with empty columns the copy fills.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET HOSTELAR = NULL, SESSION_DATE = NULL, TC_NUMBER = '7' "
                       "WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), s.second}});
    // Leaves three memberships for four students: anil's, bina's and dev's. The counts in the
    // tests below start from these.
    run(QStringLiteral("DELETE FROM STUDENT_LIB_REG WHERE SEM_ID = :s"), {{QStringLiteral(":s"), s.second}});
    return s;
}

void TestUpgrade::sectionMovesUpOnceAndUndoesOnError() {
    const Section s = seedSection();
    const QVector<UpgradeCandidate> listed =
        upgradeCandidates(db::Db::main(), UpgradeEdition::School, kClassA, kSecA1, kSession);
    // The school edition lists the student with a TC too, only marked as excluded; the college
    // edition leaves such a student out of the list.
    QCOMPARE(listed.size(), 4);
    for (const UpgradeCandidate& c : listed)
        QCOMPARE(c.excluded, c.semId == s.tc); // the TC starts marked

    const QVector<qint64> chosen{s.first, s.second}; // bina marked, dev's TC left marked
    const QString before = snapshot();

    // An error half-way leaves everything as it was.
    for (int failAt : {2, 3, 4, 5}) {
        // The hook is called with the number of each step and its exception leaves run(). Throwing
        // at steps 2 to 5 in turn breaks the run at a different point each time, after a different
        // share of its writes.
        ClassUpgrade failing;
        failing.setStepHook([failAt](int step) {
            if (step == failAt)
                throw db::DbError(db::kGenericDbError, QStringLiteral("injected"));
        });
        // Also fails when nothing is thrown, so a step number that run() no longer reaches does
        // not go unnoticed.
        QVERIFY_THROWS_EXCEPTION(db::DbError, failing.run(chosen, {kNewSession, kSecA2}));
        QCOMPARE(snapshot(), before);
    }

    // Read after the four failed runs. The successful run must still hand out maxSem + 1 and
    // maxSem + 2, so a run that was undone uses up no keys.
    const qint64 maxSem = value(QStringLiteral("SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS")).toLongLong();
    const UpgradeResult r = ClassUpgrade().run(chosen, {kNewSession, kSecA2}, QDate(2025, 4, 1));
    QCOMPARE(r.upgraded, 2);
    // One, not two: anil's membership is copied, and chetan has none.
    QCOMPARE(r.memberships, 1);
    // New keys follow the list's order.
    for (const auto& [old, fresh] : {std::pair{s.first, maxSem + 1}, std::pair{s.second, maxSem + 2}}) {
        // Pairs each old enrolment with the key its successor must have: anil takes maxSem + 1 and
        // chetan maxSem + 2, as they stand in `chosen`.
        const QVariantMap k{{QStringLiteral(":o"), old}, {QStringLiteral(":n"), fresh}};
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"),
                       QStringLiteral(
                           "SEM_ID = :n AND STUDENT_ID = (SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS "
                           "WHERE SEM_ID = :o) AND COURSE_ID = 10 AND SEMESTER_ID = 12 AND SESSION_ID = 6 "
                           "AND ADMIT_STATUS = 'OLD' AND STUDENT_STATUS = 'FRESH'"),
                       k),
                 1);
        // The old enrolment is kept as history: a new row is added beside it and the old one only
        // changes its status.
        QCOMPARE(value(QStringLiteral("SELECT STUDENT_STATUS FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :o"), k)
                     .toString(),
                 QStringLiteral("UPGRADED"));
    }
    // The membership copied as Inactive with the same number; the old one upgraded.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"),
                   QStringLiteral("SEM_ID = :n AND REG_STATUS = 'Inactive' AND LIB_REG_NO_TXT = "
                                  "(SELECT LIB_REG_NO_TXT FROM STUDENT_LIB_REG WHERE SEM_ID = :o)"),
                   {{QStringLiteral(":n"), maxSem + 1}, {QStringLiteral(":o"), s.first}}),
             1);
    QCOMPARE(value(QStringLiteral("SELECT REG_STATUS FROM STUDENT_LIB_REG WHERE SEM_ID = :o"),
                   {{QStringLiteral(":o"), s.first}})
                 .toString(),
             QStringLiteral("UPGRADED"));
    // An upgrade creates no membership for a student who had none.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("SEM_ID = :n"),
                   {{QStringLiteral(":n"), maxSem + 2}}),
             0);
    // Empty old values get their substitutes; the certificate is not carried over.
    db::SqlQuery q(
        QStringLiteral("SELECT HOSTELAR, SESSION_DATE, TC_NUMBER, TC_DATE, REG_NO FROM STUDENT_SEM_DETAILS "
                       "WHERE SEM_ID = :n"));
    // Chetan's new enrolment, the one whose old row had HOSTELAR and SESSION_DATE emptied and
    // TC_NUMBER set to 7.
    q.bind(QStringLiteral(":n"), maxSem + 2).exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("HOSTELAR")), QStringLiteral("DAY-BOARDERS"));
    // The old date was empty, so the date handed to run() takes its place.
    QCOMPARE(q.date(QStringLiteral("SESSION_DATE")), QDate(2025, 4, 1));
    QCOMPARE(q.text(QStringLiteral("TC_NUMBER")), QStringLiteral("0"));
    QVERIFY(q.isNull(QStringLiteral("TC_DATE")));
    QVERIFY(q.text(QStringLiteral("REG_NO")).startsWith(QStringLiteral("SCH-")));
    // Ends the open SELECT before the later runs write to the table it reads.
    q.finish();

    // The marked and the TC student are untouched.
    for (qint64 untouched : {s.marked, s.tc})
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"),
                       QStringLiteral(
                           "STUDENT_ID = (SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :o)"),
                       {{QStringLiteral(":o"), untouched}}),
                 1);
    // Bina's and dev's. Of the three memberships at the start, anil's is now UPGRADED and its copy
    // is Inactive, so neither counts here.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'Active'")), 2);

    // A second Upgrade on the same (stale) list changes nothing.
    const QString after = snapshot();
    // Both enrolments now have the status UPGRADED, so the run counts them as skipped, without an
    // error and without a second successor.
    const UpgradeResult again = ClassUpgrade().run(chosen, {kNewSession, kSecA2});
    QCOMPARE(again.upgraded, 0);
    QCOMPARE(again.skipped, 2);
    QCOMPARE(snapshot(), after);
    // A target equal to the current section moves nobody.
    QCOMPARE(ClassUpgrade().run({s.marked}, {kNewSession, kSecA1}).upgraded, 0);
}

// Drives the screen as a clerk would: choose the section, press Ok to fill the list, mark rows,
// press Upgrade and answer the questions.
void TestUpgrade::screenListsMarksAndRefusesAStaleList() {
    const Section s = seedSection();
    frmStudentSemSchool w;
    // The controls are found by object name. A renamed one gives a null pointer here, and the test
    // would crash at its first use.
    auto* course = w.findChild<QComboBox*>(QStringLiteral("cboCourse"));
    auto* sess = w.findChild<QComboBox*>(QStringLiteral("cboCurrentSess"));
    auto* sem = w.findChild<QComboBox*>(QStringLiteral("cboCurrentSem"));
    auto* newSess = w.findChild<QComboBox*>(QStringLiteral("cboNewSession"));
    auto* newSem = w.findChild<QComboBox*>(QStringLiteral("cboNewSem"));
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("vsCombo"));
    course->setCurrentIndex(course->findData(kClassA));
    sess->setCurrentIndex(sess->findData(kSession));
    sem->setCurrentIndex(sem->findData(kSecA1));
    QCOMPARE(newSem->currentData().toInt(), kSecA2); // proposed as the section's next
    QCOMPARE(newSem->currentText(), QStringLiteral("FIRST-B"));
    newSess->setCurrentIndex(newSess->findData(kNewSession));
    w.cmdFillClick();
    QVERIFY((*m_msg)->sawText(QStringLiteral("Records Uploaded")));
    QCOMPARE(grid->rowCount(), 4);
    // The names were given in lower case and show in capitals. Column 3 holds the name and column
    // 7 the mark.
    QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("DEV"));
    QCOMPARE(grid->item(3, 7)->text(), QStringLiteral("*"));
    // A mark leaves the student out. With bina marked by hand and dev marked from the start, anil
    // and chetan remain.
    w.markRow(1); // bina
    QCOMPARE(w.chosenEnrolments(), (QVector<qint64>{s.first, s.second}));
    // markRow toggles: the first of these two calls takes the mark off and the second puts it
    // back. The final run must therefore upgrade two students, not three.
    w.markRow(1);
    w.markRow(1);

    // Another section chosen after Ok: refused, nothing written.
    const QString before = snapshot();
    // The grid still holds the students of kSecA1 while the box now says kSecA2. Going on would
    // upgrade a list that no longer matches the choice on the screen.
    sem->setCurrentIndex(sem->findData(kSecA2));
    (*m_msg)->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes,
                         MessageService::Answer::Yes};
    // All three answers waiting are Yes, so what stops the run is the screen's own check and not a
    // refusal by the clerk.
    w.cmdUpdateClick();
    QVERIFY((*m_msg)->last()->text.contains(QStringLiteral("changed after Ok")));
    QCOMPARE(snapshot(), before);

    // Back to the listed section: a No at the third question stops too.
    sem->setCurrentIndex(sem->findData(kSecA1));
    // Choosing a current section also sets the proposed next one, so the target is chosen again
    // after the switch and not taken as it was left.
    newSem->setCurrentIndex(newSem->findData(kSecA2));
    (*m_msg)->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes,
                         MessageService::Answer::No};
    w.cmdUpdateClick();
    // Two Yes answers are not enough: no row may be written before the third question is answered.
    QCOMPARE(snapshot(), before);
    (*m_msg)->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes,
                         MessageService::Answer::Yes};
    w.cmdUpdateClick();
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'UPGRADED'")), 2);
    // A finished run empties the list and the choice of class, so the same list cannot be sent
    // again by pressing the button twice.
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!course->currentData().isValid() || course->currentIndex() < 0);
}

void TestUpgrade::collegeKeepsTheCourseAndLeavesEndedOut() {
    const Section s = seedSection();
    const QVector<UpgradeCandidate> listed =
        upgradeCandidates(db::Db::main(), UpgradeEdition::College, kClassA, kSecA1, kSession);
    // Three of the four students: the one with a TC is missing here, where the school edition
    // would show the row marked.
    QCOMPARE(listed.size(), 3);
    for (const UpgradeCandidate& c : listed)
        QVERIFY(c.semId != s.tc);
    // Gives the old enrolment one column that is empty and one that is filled. The new enrolment
    // must keep the empty batch as NULL, with no substitute, and must not take over the last
    // school.
    run(QStringLiteral(
            "UPDATE STUDENT_SEM_DETAILS SET BATCH_ID = NULL, LAST_SCHOOL = 'OLD ONE' WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), s.first}});
    QCOMPARE(
        ClassUpgrade(db::Db::main(), UpgradeEdition::College).run({s.first}, {kNewSession, kSecA2}).upgraded,
        1);
    // Only one student was moved, so the new session holds a single enrolment and no further
    // condition is needed.
    db::SqlQuery q(
        QStringLiteral("SELECT COURSE_ID, BATCH_ID, CENTER_ID, LAST_SCHOOL FROM STUDENT_SEM_DETAILS "
                       "WHERE SESSION_ID = 6"));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(QStringLiteral("COURSE_ID")), qint64(kClassA));
    QVERIFY(q.isNull(QStringLiteral("BATCH_ID")));
    QVERIFY(q.isNull(QStringLiteral("CENTER_ID")));
    QVERIFY(q.isNull(QStringLiteral("LAST_SCHOOL")));
}

// Four connections send the same list three times each. Whichever run reaches an enrolment first
// moves it; the others must find it upgraded and skip it.
void TestUpgrade::workstationsUpgradingAtOnceGiveOneSuccessorEach() {
    if (!test::TestDb::usePostgres())
        QSKIP("several workstations at once are a PostgreSQL matter");
    const Section s = seedSection();
    const QVector<qint64> chosen{s.first, s.marked, s.second};
    // Each worker builds ClassUpgrade on the connection it is given, so the runs really compete in
    // the database instead of sharing one connection.
    const test::ConcurrentOutcome out = test::runConcurrently(*m_db, 4, 3, [&](db::Db& conn, int, int) {
        ClassUpgrade(conn).run(chosen, {kNewSession, kSecA2});
    });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    // 4 workers times 3 rounds. A run that finds nobody left to move still counts as succeeded.
    QCOMPARE(out.succeeded, 12);
    // Three successors for three students, although twelve runs asked for them; a check made
    // without a lock could let two runs insert the same one.
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SESSION_ID = 6")), 3);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'UPGRADED'")), 3);
    // Two, because chetan has no membership to copy.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'Inactive'")), 2);
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'UPGRADED'")), 2);
}

// One clerk moves students up one at a time while three admit new students
// into the same section: the upgrade and an admission take the enrolment's
// and the membership's series in the one order, so the server finds no
// deadlock (the harness counts them), and each upgraded student has one
// successor and its membership carried over.
// An older version left a membership row naming another account holder than
// its enrolment's: the copy takes the row's number and the old enrolment's
// holder, and the old row becomes "UPGRADED".
void TestUpgrade::membershipCopyBelongsToTheEnrolmentsHolder() {
    // Gives the membership a holder that differs from the enrolment's, so that the result shows
    // which of the two the copy took.
    const Section s = seedSection();
    const QVariantMap old{{QStringLiteral(":o"), s.first}};
    const qint64 holder =
        value(QStringLiteral("SELECT ALL_TRANSECTION FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :o"), old)
            .toLongLong();
    // A missing holder would read as 0, and the comparison at the end would then prove nothing.
    QVERIFY(holder > 0);
    run(QStringLiteral(
            "UPDATE STUDENT_LIB_REG SET ALL_TRANSECTION = :h, LIB_REG_NO_TXT = 'L-7', REG_STATUS = "
            "'Active' WHERE SEM_ID = :o"),
        {{QStringLiteral(":o"), s.first}, {QStringLiteral(":h"), holder + 900}});

    const UpgradeResult r = ClassUpgrade().run({s.first}, {kNewSession, kSecA2}, QDate(2025, 4, 1));
    QCOMPARE(r.upgraded, 1);
    QCOMPARE(r.memberships, 1);
    // Joins holder, number and status into one text, so a single comparison covers all three. If
    // one of them were NULL, the whole text would be NULL and the check would fail.
    QCOMPARE(
        value(QStringLiteral("SELECT ALL_TRANSECTION || ' ' || LIB_REG_NO_TXT || ' ' || REG_STATUS FROM "
                             "STUDENT_LIB_REG WHERE SEM_ID = (SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS)"))
            .toString(),
        QStringLiteral("%1 L-7 Inactive").arg(holder));
    QCOMPARE(
        value(QStringLiteral("SELECT REG_STATUS FROM STUDENT_LIB_REG WHERE SEM_ID = :o"), old).toString(),
        QStringLiteral("UPGRADED"));
}

// Worker 0 upgrades one student in each round while workers 1 to 3 each admit one, all in the same
// section. The students to move are admitted beforehand, one for each of the five rounds.
void TestUpgrade::upgradesAgainstAdmissions() {
    QVector<qint64> movers;
    for (int i = 0; i < 5; ++i)
        movers
            << AdmissionStore().save(sampleForm(QStringLiteral("mover %1").arg(QChar(u'a' + i))), true).semId;
    const test::ConcurrentOutcome out =
        test::runConcurrently(*m_db, 4, 5, [&](db::Db& conn, int w, int round) {
            // The worker and round numbers are built into the name, so no two admissions use the
            // same one: worker 1 in round 0 admits "pupil b a".
            if (w == 0)
                ClassUpgrade(conn).run({movers[round]}, {kNewSession, kSecA2});
            else
                AdmissionStore(conn).save(
                    sampleForm(QStringLiteral("pupil %1 %2").arg(QChar(u'a' + w)).arg(QChar(u'a' + round))),
                    true);
        });
    // A refusal counts as a failure here: no run in this mix has a reason to be turned away.
    QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
             qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
    QCOMPARE(out.succeeded, 20);
    // The deadlock count comes from the server, so it is checked on PostgreSQL only; the counts
    // below hold on either backend.
    if (m_db->backend() == db::Backend::PostgreSQL)
        QCOMPARE(out.serverDeadlocks, 0);
    // 5 students to move plus 3 workers times 5 admissions. An upgrade adds an enrolment, not a
    // student.
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 20);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SESSION_ID = 6")), 5);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'UPGRADED'")), 5);
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'UPGRADED'")), 5);
    // Counts the keys that occur more than once. Upgrades and admissions both insert memberships,
    // so two of them taking the same next number would show here.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT LIB_REG_ID FROM STUDENT_LIB_REG GROUP BY "
                                  "LIB_REG_ID HAVING COUNT(*) > 1) d"))
                 .toInt(),
             0);
}

// What the copy writes, case by case: the old enrolment's first membership row
// (lowest key) copied to the new enrolment as "Inactive" with form fee 0, the
// number, prefix, text, date and membership fee kept (empty texts as "", an
// empty number or fee as 0), the old enrolment's account holder and the
// session's stamp; that first row alone becomes "UPGRADED", whatever its
// status was. The rows are given as the old enrolment has them (":o" its key,
// ":h" its holder); an older version's database may hold several rows of one
// enrolment, which the unique index of a new one refuses.
void TestUpgrade::membershipCopyRows_data() {
    QTest::addColumn<QString>("enrolmentStatus");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("copied");
    // In the order in which membershipRows lists the stamp: user, machine, then empty network
    // values and the record mark. `none` is a row the test inserted itself, without a stamp.
    const QString stamp = QStringLiteral("1,MB1,~,~,~,~,~,X");
    const QString none = QStringLiteral("~,~,~,~,~,~,~,~");
    // Values in the column order of the INSERT in membershipCopyRows. The placeholders stay in the
    // text and are bound there, as the keys are not known yet.
    const QString active =
        QStringLiteral("(9001, :o, :h, 'L', 7, 'L-7', '2024-04-01', 'Active', 1250, 5000)");
    QTest::newRow("no membership") << "FRESH" << QStringList{} << QStringList{} << 0;
    QTest::newRow("one row") << "FRESH" << QStringList{active}
                             << QStringList{QStringLiteral("9001|H|L|7|L-7|2024-04-01|UPGRADED|1250|5000|") +
                                                none,
                                            QStringLiteral("new|H|L|7|L-7|2024-04-01|Inactive|0|5000|") +
                                                stamp}
                             << 1;
    // The holder 77 stays in the old row while the copy shows "H", and a status other than Active
    // is no obstacle to the copy.
    QTest::newRow("row of another holder")
        << "FRESH"
        << QStringList{QStringLiteral("(9001, :o, 77, 'L', 7, 'L-7', '2024-04-01', 'RE-ADMISSION', 0, 5000)")}
        << QStringList{QStringLiteral("9001|77|L|7|L-7|2024-04-01|UPGRADED|0|5000|") + none,
                       QStringLiteral("new|H|L|7|L-7|2024-04-01|Inactive|0|5000|") + stamp}
        << 1;
    // In the old row only the status changes and the rest stays NULL. In the copy, prefix and text
    // become "", number and fees 0, and the date stays empty: "new|H||0||~|Inactive|0|0|".
    QTest::newRow("empty columns") << "FRESH"
                                   << QStringList{QStringLiteral(
                                          "(9001, :o, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)")}
                                   << QStringList{QStringLiteral("9001|~|~|~|~|~|UPGRADED|~|~|") + none,
                                                  QStringLiteral("new|H||0||~|Inactive|0|0|") + stamp}
                                   << 1;
    // The enrolment's status decides, not the membership's: a row already UPGRADED is copied all
    // the same while the enrolment is FRESH.
    QTest::newRow("membership already upgraded")
        << "FRESH"
        << QStringList{QStringLiteral("(9001, :o, :h, 'L', 8, 'L-8', '2023-04-01', 'UPGRADED', 0, 4000)")}
        << QStringList{QStringLiteral("9001|H|L|8|L-8|2023-04-01|UPGRADED|0|4000|") + none,
                       QStringLiteral("new|H|L|8|L-8|2023-04-01|Inactive|0|4000|") + stamp}
        << 1;
    // The higher key is inserted first, so the case fails if the copy goes by order of insertion.
    // Row 9001 is copied and becomes UPGRADED, while 9002 stays Active; the copy itself takes
    // 9003.
    QTest::newRow("several rows of one enrolment")
        << "FRESH"
        << QStringList{QStringLiteral("(9002, :o, :h, 'L', 9, 'L-9', '2024-05-01', 'Active', 0, 6000)"),
                       QStringLiteral("(9001, :o, :h, 'K', 3, 'K-3', '2022-04-01', 'Inactive', 100, 2000)")}
        << QStringList{QStringLiteral("9001|H|K|3|K-3|2022-04-01|UPGRADED|100|2000|") + none,
                       QStringLiteral("9002|H|L|9|L-9|2024-05-01|Active|0|6000|") + none,
                       QStringLiteral("new|H|K|3|K-3|2022-04-01|Inactive|0|2000|") + stamp}
        << 1;
    // The reverse case: the enrolment has been moved already, so its Active membership is neither
    // copied nor changed.
    QTest::newRow("enrolment already upgraded")
        << "UPGRADED" << QStringList{active}
        << QStringList{QStringLiteral("9001|H|L|7|L-7|2024-04-01|Active|1250|5000|") + none} << 0;
}

void TestUpgrade::membershipCopyRows() {
    QFETCH(QString, enrolmentStatus);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    QFETCH(int, copied);
    const qint64 old = AdmissionStore().save(sampleForm(QStringLiteral("asha")), true).semId;
    const QVariantMap o{{QStringLiteral(":o"), old}};
    const QVariant holder =
        value(QStringLiteral("SELECT ALL_TRANSECTION FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :o"), o);
    // Without a holder, membershipRows could never show "H" and no expected row would match.
    QVERIFY(!holder.isNull());
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = :s WHERE SEM_ID = :o"),
        {{QStringLiteral(":o"), old}, {QStringLiteral(":s"), enrolmentStatus}});
    // Removes the membership the admission created, so that the old enrolment has just the rows of
    // the case.
    run(QStringLiteral("DELETE FROM STUDENT_LIB_REG WHERE SEM_ID = :o"), o);
    // The index is dropped only for the case that needs several rows; the others run with it in
    // place, as in a newly created database.
    if (rows.size() > 1)
        run(QStringLiteral("DROP INDEX UX_STUDENT_LIB_REG_SEM"));
    for (const QString& r : rows)
        run(QStringLiteral(
                "INSERT INTO STUDENT_LIB_REG (LIB_REG_ID, SEM_ID, ALL_TRANSECTION, LIB_PFX, LIB_REG_NO, "
                "LIB_REG_NO_TXT, LIB_REG_DATE, REG_STATUS, FORM_FEE, MEMBERSHIP_FEE) VALUES ") +
                r,
            {{QStringLiteral(":o"), old}, {QStringLiteral(":h"), holder}});
    // With no rows at all MAX is NULL and this is 0, so in the case without a membership the check
    // after the run compares 0 with 0 + 0.
    const qint64 lastKey = value(QStringLiteral("SELECT MAX(LIB_REG_ID) FROM STUDENT_LIB_REG")).toLongLong();

    const UpgradeResult r = ClassUpgrade().run({old}, {kNewSession, kSecA2}, QDate(2025, 4, 1));
    QCOMPARE(r.upgraded, enrolmentStatus == QLatin1String("FRESH") ? 1 : 0);
    QCOMPARE(r.memberships, copied);
    // Stays 0 when the enrolment was not upgraded, and membershipRows then returns the old rows
    // alone.
    const qint64 fresh = value(QStringLiteral("SELECT SEM_ID FROM STUDENT_SEM_DETAILS WHERE SESSION_ID = :s"),
                               {{QStringLiteral(":s"), kNewSession}})
                             .toLongLong();
    QCOMPARE(membershipRows(old, fresh, holder), expected);
    // The copy's key comes next after every key before; an enrolment without a
    // membership takes none.
    QCOMPARE(value(QStringLiteral("SELECT MAX(LIB_REG_ID) FROM STUDENT_LIB_REG")).toLongLong(),
             lastKey + copied);
    // Without a copy there is no row to look up, so the key is checked only when one is expected.
    if (copied)
        QCOMPARE(value(QStringLiteral("SELECT LIB_REG_ID FROM STUDENT_LIB_REG WHERE SEM_ID = :n"),
                       {{QStringLiteral(":n"), fresh}})
                     .toLongLong(),
                 lastKey + 1);
}

// The n-th membership copied takes the next key but n in the order of the
// list, whatever the order of the enrolments' own keys; a student without a
// membership takes none and the new enrolments follow the list too.
void TestUpgrade::membershipKeysFollowTheList() {
    AdmissionStore store;
    const qint64 a = store.save(sampleForm(QStringLiteral("anil")), true).semId;
    const qint64 b = store.save(sampleForm(QStringLiteral("bina")), true).semId;
    const qint64 c = store.save(sampleForm(QStringLiteral("chetan")), true).semId;
    run(QStringLiteral("DELETE FROM STUDENT_LIB_REG WHERE SEM_ID = :s"), {{QStringLiteral(":s"), b}});
    const qint64 lastSem = value(QStringLiteral("SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS")).toLongLong();
    const qint64 lastKey = value(QStringLiteral("SELECT MAX(LIB_REG_ID) FROM STUDENT_LIB_REG")).toLongLong();
    // The reverse of the key order, with the student without a membership in the middle.
    // Enrolments must come out as c + 1, b + 2, a + 3 after lastSem, and memberships as c + 1, a +
    // 2 after lastKey.
    const UpgradeResult r = ClassUpgrade().run({c, b, a}, {kNewSession, kSecA2});
    QCOMPARE(r.upgraded, 3);
    QCOMPARE(r.memberships, 2);
    // Finds the copy through the membership number it shares with the old row, and returns
    // "enrolment:membership". This needs numbers that differ between students; the condition on
    // SEM_ID keeps the old row from matching itself.
    const auto copyOf = [](qint64 old) {
        return value(QStringLiteral("SELECT n.SEM_ID || ':' || n.LIB_REG_ID FROM STUDENT_LIB_REG n "
                                    "INNER JOIN STUDENT_LIB_REG m ON m.LIB_REG_NO_TXT = n.LIB_REG_NO_TXT "
                                    "WHERE m.SEM_ID = :o AND n.SEM_ID <> :o"),
                     {{QStringLiteral(":o"), old}})
            .toString();
    };
    QCOMPARE(copyOf(c), QStringLiteral("%1:%2").arg(lastSem + 1).arg(lastKey + 1));
    QCOMPARE(copyOf(a), QStringLiteral("%1:%2").arg(lastSem + 3).arg(lastKey + 2));
    // Bina's new enrolment exists but holds no membership, and leaves no gap in the membership
    // keys.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("SEM_ID = :n"),
                   {{QStringLiteral(":n"), lastSem + 2}}),
             0);
}

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"

void TestUpgrade::runHoldsItsMastersSetBased() {
    // The run's statements do not grow with its students: the masters the new
    // enrolments name are held with one statement per master for the whole
    // run and the memberships are copied for the whole run at once, never a
    // statement per student. Every student here has a membership.
    AdmissionStore store;
    // Two runs of different size, 3 and 27 students, with the same target, so that the number of
    // students is the only intended difference.
    QVector<qint64> few, many;
    for (int i = 0; i < 30; ++i)
        (i < 3 ? few : many) << store.save(sampleForm(QStringLiteral("pupil %1").arg(i)), true).semId;
    // Confirms that each student has a membership. Otherwise the two runs could differ in more
    // than size.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG")), 30);
    // The counter is set to zero directly before the run and read directly after it, so that
    // admissions and the checks' own queries do not count. The result goes out through r because
    // the return value is the count.
    const auto statementsOf = [](const QVector<qint64>& semIds, UpgradeResult& r) {
        db::Db::main().resetCounts();
        r = ClassUpgrade().run(semIds, {kNewSession, kSecA2});
        return db::Db::main().counts().statements();
    };
    UpgradeResult r;
    const qint64 forFew = statementsOf(few, r);
    QCOMPARE(r.upgraded, 3);
    QCOMPARE(r.memberships, 3);
    // One statement per student anywhere in the run would make this count 24 higher than the
    // first, for 27 students against 3.
    QCOMPARE(statementsOf(many, r), forFew);
    QCOMPARE(r.upgraded, 27);
    QCOMPARE(r.memberships, 27);
    // Checks the data as well as the count: each of the 30 memberships must have both its copy and
    // its changed old row, so a run that saved statements by leaving students out would fail.
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'Inactive'")), 30);
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'UPGRADED'")), 30);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"),
                   QStringLiteral("SEMESTER_ID = 12 AND SESSION_ID = 6 AND COURSE_ID = 10")),
             30);
}
