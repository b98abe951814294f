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

constexpr int kNewSession = 6;

// A snapshot of everything the run may touch.
QString snapshot() {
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
    db::SqlQuery l(
        QStringLiteral("SELECT LIB_REG_ID, SEM_ID, REG_STATUS FROM STUDENT_LIB_REG ORDER BY LIB_REG_ID"));
    l.exec();
    while (l.next())
        out << QStringLiteral("L%1/%2/%3")
                   .arg(l.text(QStringLiteral("LIB_REG_ID")), l.text(QStringLiteral("SEM_ID")),
                        l.text(QStringLiteral("REG_STATUS")));
    return out.join(QLatin1Char(' '));
}

} // namespace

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
    void runHoldsItsMastersSetBased();

private:
    struct Section {
        qint64 marked = 0, tc = 0, first = 0, second = 0; // SEM_IDs
    };
    Section seedSection();

    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<ScriptedMessagesGuard> m_msg;
};

void TestUpgrade::init() {
    m_db = std::make_unique<test::TestDb>();
    seedSchool();
    run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                       "(6, '2025-26', '2025-2026')"));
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
    s.first = store.save(sampleForm(QStringLiteral("anil")), true).semId;
    s.marked = store.save(sampleForm(QStringLiteral("bina")), true).semId;
    s.second = store.save(sampleForm(QStringLiteral("chetan")), true).semId;
    s.tc = store.save(sampleForm(QStringLiteral("dev")), true).semId;
    run(QStringLiteral(
            "UPDATE STUDENT_SEM_DETAILS SET STUDENT_STATUS = 'TC', HOSTELAR = NULL WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), s.tc}});
    // One student without a membership and with empty columns the copy fills.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET HOSTELAR = NULL, SESSION_DATE = NULL, TC_NUMBER = '7' "
                       "WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), s.second}});
    run(QStringLiteral("DELETE FROM STUDENT_LIB_REG WHERE SEM_ID = :s"), {{QStringLiteral(":s"), s.second}});
    return s;
}

void TestUpgrade::sectionMovesUpOnceAndUndoesOnError() {
    const Section s = seedSection();
    const QVector<UpgradeCandidate> listed =
        upgradeCandidates(db::Db::main(), UpgradeEdition::School, kClassA, kSecA1, kSession);
    QCOMPARE(listed.size(), 4);
    for (const UpgradeCandidate& c : listed)
        QCOMPARE(c.excluded, c.semId == s.tc); // the TC starts marked

    const QVector<qint64> chosen{s.first, s.second}; // bina marked, dev's TC left marked
    const QString before = snapshot();

    // An error half-way leaves everything as it was.
    for (int failAt : {2, 3, 4, 5}) {
        ClassUpgrade failing;
        failing.setStepHook([failAt](int step) {
            if (step == failAt)
                throw db::DbError(db::kGenericDbError, QStringLiteral("injected"));
        });
        QVERIFY_THROWS_EXCEPTION(db::DbError, failing.run(chosen, {kNewSession, kSecA2}));
        QCOMPARE(snapshot(), before);
    }

    const qint64 maxSem = value(QStringLiteral("SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS")).toLongLong();
    const UpgradeResult r = ClassUpgrade().run(chosen, {kNewSession, kSecA2}, QDate(2025, 4, 1));
    QCOMPARE(r.upgraded, 2);
    QCOMPARE(r.memberships, 1);
    // New keys follow the list's order.
    for (const auto& [old, fresh] : {std::pair{s.first, maxSem + 1}, std::pair{s.second, maxSem + 2}}) {
        const QVariantMap k{{QStringLiteral(":o"), old}, {QStringLiteral(":n"), fresh}};
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"),
                       QStringLiteral(
                           "SEM_ID = :n AND STUDENT_ID = (SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS "
                           "WHERE SEM_ID = :o) AND COURSE_ID = 10 AND SEMESTER_ID = 12 AND SESSION_ID = 6 "
                           "AND ADMIT_STATUS = 'OLD' AND STUDENT_STATUS = 'FRESH'"),
                       k),
                 1);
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
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("SEM_ID = :n"),
                   {{QStringLiteral(":n"), maxSem + 2}}),
             0);
    // Empty old values get their substitutes; the certificate is not carried over.
    db::SqlQuery q(
        QStringLiteral("SELECT HOSTELAR, SESSION_DATE, TC_NUMBER, TC_DATE, REG_NO FROM STUDENT_SEM_DETAILS "
                       "WHERE SEM_ID = :n"));
    q.bind(QStringLiteral(":n"), maxSem + 2).exec();
    QVERIFY(q.next());
    QCOMPARE(q.text(QStringLiteral("HOSTELAR")), QStringLiteral("DAY-BOARDERS"));
    QCOMPARE(q.date(QStringLiteral("SESSION_DATE")), QDate(2025, 4, 1));
    QCOMPARE(q.text(QStringLiteral("TC_NUMBER")), QStringLiteral("0"));
    QVERIFY(q.isNull(QStringLiteral("TC_DATE")));
    QVERIFY(q.text(QStringLiteral("REG_NO")).startsWith(QStringLiteral("SCH-")));
    q.finish();

    // The marked and the TC student are untouched.
    for (qint64 untouched : {s.marked, s.tc})
        QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"),
                       QStringLiteral(
                           "STUDENT_ID = (SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :o)"),
                       {{QStringLiteral(":o"), untouched}}),
                 1);
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'Active'")), 2);

    // A second Upgrade on the same (stale) list changes nothing.
    const QString after = snapshot();
    const UpgradeResult again = ClassUpgrade().run(chosen, {kNewSession, kSecA2});
    QCOMPARE(again.upgraded, 0);
    QCOMPARE(again.skipped, 2);
    QCOMPARE(snapshot(), after);
    // A target equal to the current section moves nobody.
    QCOMPARE(ClassUpgrade().run({s.marked}, {kNewSession, kSecA1}).upgraded, 0);
}

void TestUpgrade::screenListsMarksAndRefusesAStaleList() {
    const Section s = seedSection();
    frmStudentSemSchool w;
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
    QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("DEV"));
    QCOMPARE(grid->item(3, 7)->text(), QStringLiteral("*"));
    w.markRow(1); // bina
    QCOMPARE(w.chosenEnrolments(), (QVector<qint64>{s.first, s.second}));
    w.markRow(1);
    w.markRow(1);

    // Another section chosen after Ok: refused, nothing written.
    const QString before = snapshot();
    sem->setCurrentIndex(sem->findData(kSecA2));
    (*m_msg)->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes,
                         MessageService::Answer::Yes};
    w.cmdUpdateClick();
    QVERIFY((*m_msg)->last()->text.contains(QStringLiteral("changed after Ok")));
    QCOMPARE(snapshot(), before);

    // Back to the listed section: a No at the third question stops too.
    sem->setCurrentIndex(sem->findData(kSecA1));
    newSem->setCurrentIndex(newSem->findData(kSecA2));
    (*m_msg)->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes,
                         MessageService::Answer::No};
    w.cmdUpdateClick();
    QCOMPARE(snapshot(), before);
    (*m_msg)->answers = {MessageService::Answer::Yes, MessageService::Answer::Yes,
                         MessageService::Answer::Yes};
    w.cmdUpdateClick();
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'UPGRADED'")), 2);
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(!course->currentData().isValid() || course->currentIndex() < 0);
}

void TestUpgrade::collegeKeepsTheCourseAndLeavesEndedOut() {
    const Section s = seedSection();
    const QVector<UpgradeCandidate> listed =
        upgradeCandidates(db::Db::main(), UpgradeEdition::College, kClassA, kSecA1, kSession);
    QCOMPARE(listed.size(), 3);
    for (const UpgradeCandidate& c : listed)
        QVERIFY(c.semId != s.tc);
    run(QStringLiteral(
            "UPDATE STUDENT_SEM_DETAILS SET BATCH_ID = NULL, LAST_SCHOOL = 'OLD ONE' WHERE SEM_ID = :s"),
        {{QStringLiteral(":s"), s.first}});
    QCOMPARE(
        ClassUpgrade(db::Db::main(), UpgradeEdition::College).run({s.first}, {kNewSession, kSecA2}).upgraded,
        1);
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

void TestUpgrade::workstationsUpgradingAtOnceGiveOneSuccessorEach() {
    if (!test::TestDb::usePostgres())
        QSKIP("several workstations at once are a PostgreSQL matter");
    const Section s = seedSection();
    const QVector<qint64> chosen{s.first, s.marked, s.second};
    const test::ConcurrentOutcome out = test::runConcurrently(*m_db, 4, 3, [&](db::Db& conn, int, int) {
        ClassUpgrade(conn).run(chosen, {kNewSession, kSecA2});
    });
    QVERIFY2(out.failures.isEmpty(), qPrintable(out.failures.join(QLatin1Char('\n'))));
    QCOMPARE(out.succeeded, 12);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SESSION_ID = 6")), 3);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'UPGRADED'")), 3);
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
    const Section s = seedSection();
    const QVariantMap old{{QStringLiteral(":o"), s.first}};
    const qint64 holder =
        value(QStringLiteral("SELECT ALL_TRANSECTION FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :o"), old)
            .toLongLong();
    QVERIFY(holder > 0);
    run(QStringLiteral(
            "UPDATE STUDENT_LIB_REG SET ALL_TRANSECTION = :h, LIB_REG_NO_TXT = 'L-7', REG_STATUS = "
            "'Active' WHERE SEM_ID = :o"),
        {{QStringLiteral(":o"), s.first}, {QStringLiteral(":h"), holder + 900}});

    const UpgradeResult r = ClassUpgrade().run({s.first}, {kNewSession, kSecA2}, QDate(2025, 4, 1));
    QCOMPARE(r.upgraded, 1);
    QCOMPARE(r.memberships, 1);
    QCOMPARE(
        value(QStringLiteral("SELECT ALL_TRANSECTION || ' ' || LIB_REG_NO_TXT || ' ' || REG_STATUS FROM "
                             "STUDENT_LIB_REG WHERE SEM_ID = (SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS)"))
            .toString(),
        QStringLiteral("%1 L-7 Inactive").arg(holder));
    QCOMPARE(
        value(QStringLiteral("SELECT REG_STATUS FROM STUDENT_LIB_REG WHERE SEM_ID = :o"), old).toString(),
        QStringLiteral("UPGRADED"));
}

void TestUpgrade::upgradesAgainstAdmissions() {
    QVector<qint64> movers;
    for (int i = 0; i < 5; ++i)
        movers
            << AdmissionStore().save(sampleForm(QStringLiteral("mover %1").arg(QChar(u'a' + i))), true).semId;
    const test::ConcurrentOutcome out =
        test::runConcurrently(*m_db, 4, 5, [&](db::Db& conn, int w, int round) {
            if (w == 0)
                ClassUpgrade(conn).run({movers[round]}, {kNewSession, kSecA2});
            else
                AdmissionStore(conn).save(
                    sampleForm(QStringLiteral("pupil %1 %2").arg(QChar(u'a' + w)).arg(QChar(u'a' + round))),
                    true);
        });
    QVERIFY2(out.failures.isEmpty() && out.refusals.isEmpty(),
             qPrintable((out.failures + out.refusals).join(QLatin1Char('\n'))));
    QCOMPARE(out.succeeded, 20);
    if (m_db->backend() == db::Backend::PostgreSQL)
        QCOMPARE(out.serverDeadlocks, 0);
    QCOMPARE(count(QStringLiteral("STUDENT_MASTER")), 20);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SESSION_ID = 6")), 5);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("STUDENT_STATUS = 'UPGRADED'")), 5);
    QCOMPARE(count(QStringLiteral("STUDENT_LIB_REG"), QStringLiteral("REG_STATUS = 'UPGRADED'")), 5);
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT LIB_REG_ID FROM STUDENT_LIB_REG GROUP BY "
                                  "LIB_REG_ID HAVING COUNT(*) > 1) d"))
                 .toInt(),
             0);
}

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"

void TestUpgrade::runHoldsItsMastersSetBased() {
    // The run's statements do not grow with its students: the masters the new
    // enrolments name are held with one statement per master for the whole
    // run, never a statement per student (memberships, which the library
    // copies one by one, are left out here).
    AdmissionStore store;
    QVector<qint64> few, many;
    for (int i = 0; i < 30; ++i)
        (i < 3 ? few : many) << store.save(sampleForm(QStringLiteral("pupil %1").arg(i)), true).semId;
    run(QStringLiteral("DELETE FROM STUDENT_LIB_REG"));
    const auto statementsOf = [](const QVector<qint64>& semIds, int& upgraded) {
        db::Db::main().resetCounts();
        upgraded = ClassUpgrade().run(semIds, {kNewSession, kSecA2}).upgraded;
        return db::Db::main().counts().statements();
    };
    int upgraded = 0;
    const qint64 forFew = statementsOf(few, upgraded);
    QCOMPARE(upgraded, 3);
    QCOMPARE(statementsOf(many, upgraded), forFew);
    QCOMPARE(upgraded, 27);
    QCOMPARE(count(QStringLiteral("STUDENT_SEM_DETAILS"),
                   QStringLiteral("SEMESTER_ID = 12 AND SESSION_ID = 6 AND COURSE_ID = 10")),
             30);
}
