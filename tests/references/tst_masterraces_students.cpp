/*
 * Races the delete of a master row against saves that name it, for sections, sessions, enrolments,
 * enquiries and students, then checks the refusals one by one without a race. The race test first
 * builds a list of plans, each with a delete, a save that branches on the worker number and a
 * function making the master rows, and then hands them to runRace in turn. The second test saves
 * against rows already deleted and compares the exact message, the row counts and the former
 * student's status. The last one upgrades an enrolment naming one bus on record and one that is
 * not. They all rely on init() having seeded the school and set the session's user and year.
 */
#include "MasterRaces.h"
#include "fixtures/TestDb.h"
#include "frontoffice/Edition.h"
#include "frontoffice/Enquiry.h"
#include "frontoffice/FollowUps.h"
#include "frontoffice/FormFeeReceipts.h"
#include "frontoffice/Rows.h"
#include "platform/core/Session.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "students/AdmissionForms.h"
#include "students/AdmissionStore.h"
#include "students/ClassUpgrade.h"
#include "students/ImageStore.h"
#include "students/ProvisionalAdmission.h"
#include "students/Readmission.h"
#include "students/StudentFixture.h"
#include "students/TransferCertificate.h"
#include "transport/Transport.h"

#include <QtTest>
#include <functional>

using namespace telvo;
using namespace telvo::test::students;
using db::SqlQuery;
using test::races::kRounds;
using test::races::kWorkstations;
using test::races::Race;

// The masters of the students' office, the front office and transport deleted
// while the documents naming them are saved: the provisional admission, the
// re-admission and the class upgrade against a section or a session, the
// monthly vehicle options against an enrolment, enquiries and their receipts
// against a session, follow-ups and form-fee receipts against their enquiry.
class TestMasterRacesStudents : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init() before and cleanup() after each of the test slots below, so they can
    // run in whatever order or singly.
    void init();
    void cleanup();
    void deleteRacingSaves();
    void goneMasterRefusesInPlainWords();
    void upgradeLeavesABusThatIsGone();

private:
    // Made in init() and dropped in cleanup(); valid only while a test slot runs.
    std::unique_ptr<test::TestDb> m_db;
};

namespace {

// The school (StudentFixture), a second session to move into, and the front
// office's user and year.
void seedOffice() {
    seedSchool();
    run(QStringLiteral("INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES "
                       "(6, '2025-26', '2025-2026')"));
    // session() is taken by reference, so these assignments change the session itself and not a
    // copy.
    auto& s = session();
    s.firmScopeMode = 1;
    s.currentUserName = QStringLiteral("ADMIN");
    s.financialYearText = QStringLiteral("2024-2025");
    s.numberingFlags = NumberingFlags{};
}

// Must stay equal to the SESSION_ID that seedOffice() inserts, since upgrades into this session
// count on the row being there.
constexpr qint64 kNextSession = 6;

// Students admitted into section A1, one per round, for a writer that takes
// a former student or an enrolment along.
QList<students::SaveResult> admitted(const QString& who) {
    // The position in the list is the round: entry 3 of admitted("former") is the student named
    // "former 3". roundOf and the re-admission race depend on that order.
    QList<students::SaveResult> out;
    for (int r = 0; r < kRounds; ++r)
        out << students::AdmissionStore().save(sampleForm(QStringLiteral("%1 %2").arg(who).arg(r)), true);
    return out;
}

// The master screens' delete road of a plain master.
std::function<void(db::Db&, qint64)> removeOf(const QString& table, const QString& keyColumn) {
    // The table and column names are captured by value because the returned function runs long
    // after removeOf() has returned. The %1 in the message is handed on unfilled.
    return [table, keyColumn](db::Db& c, qint64 key) {
        db::withRetry(c, [&] {
            db::References::removeUnlessUsed(
                c, table, keyColumn, key, ui::kEntryInUse,
                QStringLiteral("The entry is in use in %1 and cannot be deleted."));
        });
    };
}

// The session defaults to the seeded one; the session race passes its round's key here, and the
// refusal test passes an id with no row. The other fields are the same in every enquiry but for
// the two names.
frontoffice::Enquiry enquiry(const QString& name, qint64 sessionId = kSession) {
    frontoffice::Enquiry e;
    e.courseId = kClassA;
    e.sessionId = sessionId;
    e.courseText = QStringLiteral("SCH - FIRST");
    e.formDate = QDate(2024, 8, 5);
    e.name = name;
    e.fatherName = QStringLiteral("father of ") + name;
    e.sex = QStringLiteral("Male");
    e.purpose = QStringLiteral("DAY BOARDING");
    e.category = QStringLiteral("*");
    return e;
}

// Given to EnquiryWriter::save where the enquiry is to have a receipt; the callers pass
// std::nullopt where it is to have none. The same input also serves a receipt saved later on a
// stored enquiry.
frontoffice::FormFeeInput formFee() {
    frontoffice::FormFeeInput f;
    f.date = QDate(2024, 8, 5);
    f.amount = Money::fromRupees(150);
    f.remark = QStringLiteral("form taken");
    return f;
}

// The days follow on from the enquiry's form date of 5 August: listed on the 6th, next call on the
// 9th.
frontoffice::FollowUpInput call() {
    frontoffice::FollowUpInput in;
    in.listDay = QDate(2024, 8, 6);
    in.nextCall = QDate(2024, 8, 9);
    in.response = QStringLiteral("will visit");
    in.category = QStringLiteral("*");
    in.finalStatus = QStringLiteral("Continue");
    return in;
}

// Fills twelve months alternately, N for index 0, Y for index 1 and so on, so the row holds six of
// each and is neither all on nor all off.
transport::OptionRow optionsOf(qint64 semId) {
    transport::OptionRow r;
    r.semId = semId;
    for (int m = 0; m < 12; ++m)
        r.months << (m % 2 ? QStringLiteral("Y") : QStringLiteral("N"));
    return r;
}

// The open call of an enquiry's follow-up chain, as the follow-up list read it.
qint64 firstCallOf(db::Db& c, qint64 enquiryId) {
    // MIN over no rows gives NULL, which toLongLong() turns into 0. A caller arriving after the
    // enquiry and its follow-ups were deleted therefore gets 0 rather than an error, and the
    // refusal is left to the save that follows.
    return SqlQuery::scalar(
               c, QStringLiteral("SELECT MIN(FOLLOW_ID) FROM STUDENT_ENQUIRY_FOLLOW WHERE ENQUIRY_ID = :e"),
               {{QStringLiteral(":e"), enquiryId}})
        .toLongLong();
}

} // namespace

// The database has to exist before seedOffice(), which inserts rows into it.
void TestMasterRacesStudents::init() {
    m_db = std::make_unique<test::TestDb>();
    seedOffice();
}

// Dropping the database here means the old one is gone before the next init() builds another; the
// assignment in init() alone would construct the new one first and destroy the old one afterwards.
void TestMasterRacesStudents::cleanup() {
    m_db.reset();
}

// All plans are put together first and run at the end, one race after another. The functions
// inside them capture this method's locals by reference, so they must not be kept beyond it.
void TestMasterRacesStudents::deleteRacingSaves() {
    test::TestDb& t = *m_db;
    // Each race names its masters by round; the documents that take a
    // student or an enrolment along take one of their own per round.
    struct Planned {
        // The masters are a function and not a ready list, so a race's rows are made only when its
        // turn comes, just before runRace starts.
        Race race;
        std::function<QList<qint64>()> masters;
    };
    // The section race and the session race each have their own students to upgrade, because the
    // first may already have moved those in its list by the time the second starts.
    const QList<students::SaveResult> formers = admitted(QStringLiteral("former"));
    const QList<students::SaveResult> movers = admitted(QStringLiteral("mover"));
    const QList<students::SaveResult> laterMovers = admitted(QStringLiteral("later mover"));
    // Turns a master's key back into its round: with first 400, key 403 picks entry 3. The key
    // must lie between first and first + kRounds - 1, the range numbered() hands out.
    const auto roundOf = [](const QList<students::SaveResult>& list, qint64 key, qint64 first) {
        return list.at(int(key - first));
    };
    // Makes one master per round under consecutive keys and returns them in round order: first 500
    // gives 500, 501, 502 and so on. Each row is inserted by make() before the next key is taken.
    const auto numbered = [](qint64 first, const std::function<void(qint64)>& make) {
        QList<qint64> keys;
        for (int r = 0; r < kRounds; ++r) {
            keys << first + r;
            make(keys.last());
        }
        return keys;
    };
    std::vector<Planned> plans;

    // A section is a row of SEMESTER_MASTER. The one value bound to :n fills both name and code,
    // S403 for key 403, so no two rounds share either.
    const auto makeSection = [](qint64 key) {
        run(QStringLiteral(
                "INSERT INTO SEMESTER_MASTER (SEMESTER_ID, COURSE_ID, SEMESTER_NAME, SEMESTER_CODE) "
                "VALUES (:k, 10, :n, :n)"),
            {{QStringLiteral(":k"), key}, {QStringLiteral(":n"), QStringLiteral("S%1").arg(key)}});
    };
    // Three kinds of save name the same section while worker 0 deletes it. The starting key 400
    // appears in the race, in numbered(), in both roundOf() calls and in the former student's
    // name, and has to be changed in all of them together.
    plans.push_back(
        {{"section: provisional admissions, re-admissions and class upgrades",
          QStringLiteral("SEMESTER_MASTER"), QStringLiteral("SEMESTER_ID"), 400, makeSection,
          removeOf(QStringLiteral("SEMESTER_MASTER"), QStringLiteral("SEMESTER_ID")),
          [&](db::Db& c, int worker, qint64 key) {
              // The section is set before the chart is built, because the chart's input is taken
              // from the same form. The key in the name keeps the applicants of different rounds
              // apart.
              if (worker == 1) {
                  ProvisionalForm f = applicant(QStringLiteral("APPLICANT %1").arg(key));
                  f.semesterId = key;
                  students::ProvisionalAdmissionStore(c).save(
                      f, InstalmentChart::build(chartInputOf(f, students::ExamDates{})).rows, true);
              } else if (worker == 2) {
                  // For key 403 this is the student admitted as "former 3", and key - 400 gives
                  // the re-admission form the same name again.
                  const students::SaveResult& former = roundOf(formers, key, 400);
                  ReadmissionForm r = backAgain(QStringLiteral("former %1").arg(key - 400));
                  r.person.semesterId = key;
                  students::ReadmissionStore(c).readmit(former.studentId, r, chartFor(r));
              } else {
                  // The target pair is session first, then section. Here the session stays as
                  // seeded and only the section is at risk; the session race below turns this
                  // round with {key, kSecA2}.
                  students::ClassUpgrade(c).run({roundOf(movers, key, 400).semId}, {kSession, key});
              }
          }},
         [&] { return numbered(400, makeSection); }});

    // Makes the sessions to be deleted, named Y500, Y501 and so on, apart from the two sessions
    // the other saves rely on.
    const auto makeSession = [](qint64 key) {
        run(QStringLiteral(
                "INSERT INTO SESSION_MASTER (SESSION_ID, SESSION_NAME, SESSION_FYR) VALUES (:k, :n, "
                "'2026-2027')"),
            {{QStringLiteral(":k"), key}, {QStringLiteral(":n"), QStringLiteral("Y%1").arg(key)}});
    };
    // The same shape as the section race with keys from 500 on; that number too must agree between
    // the race, numbered() and roundOf().
    plans.push_back(
        {{"session: enquiries, their form-fee receipts and class upgrades", QStringLiteral("SESSION_MASTER"),
          QStringLiteral("SESSION_ID"), 500, makeSession,
          removeOf(QStringLiteral("SESSION_MASTER"), QStringLiteral("SESSION_ID")),
          [&](db::Db& c, int worker, qint64 key) {
              // Worker and key both go into the name, "ASKER 2 503" for example, so the two
              // enquiries of one round differ.
              const frontoffice::Enquiry e = enquiry(QStringLiteral("ASKER %1 %2").arg(worker).arg(key), key);
              // Between them the workers cover both editions: the college one without a receipt
              // and the school one with a form fee. Worker 3 upgrades a student into the session
              // instead.
              if (worker == 1)
                  frontoffice::EnquiryWriter(c).save(e, frontoffice::Edition::college_(), std::nullopt);
              else if (worker == 2)
                  frontoffice::EnquiryWriter(c).save(e, frontoffice::Edition::school(), formFee());
              else
                  students::ClassUpgrade(c).run({roundOf(laterMovers, key, 500).semId}, {key, kSecA2});
          }},
         [&] { return numbered(500, makeSession); }});

    // The vehicle options of section A1 name each enrolment listed; the
    // enrolment's delete takes its options along.
    plans.push_back(
        {{"enrolment: monthly vehicle options", QStringLiteral("STUDENT_SEM_DETAILS"),
          QStringLiteral("SEM_ID"), 0, [](qint64) {},
          [](db::Db& c, qint64 key) {
              // The race's key is the enrolment, but removeEnrolment() also wants the student, so
              // he is looked up first. Worker 0 is the only one deleting, so the row is still
              // there when it is read.
              const qint64 student =
                  SqlQuery::scalar(c,
                                   QStringLiteral("SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS "
                                                  "WHERE SEM_ID = :s"),
                                   {{QStringLiteral(":s"), key}})
                      .toLongLong();
              students::AdmissionStore(c).removeEnrolment(student, key);
          },
          [](db::Db& c, int, qint64 key) { transport::saveSectionOptions(c, kSecA1, {optionsOf(key)}); }},
         [] {
             // The keys are the enrolments of freshly admitted students, not the students
             // themselves. All three saving workers write the same options row for the round's
             // enrolment.
             QList<qint64> keys;
             for (const students::SaveResult& r : admitted(QStringLiteral("rider")))
                 keys << r.semId;
             return keys;
         }});

    // A follow-up and a form-fee receipt name their enquiry; its delete takes
    // both along.
    plans.push_back({{"enquiry: follow-ups and form-fee receipts", QStringLiteral("STUDENT_ENQUIRY"),
                      QStringLiteral("ENQUIRY_ID"), 0, [](qint64) {},
                      [](db::Db& c, qint64 key) { frontoffice::EnquiryWriter(c).remove(key); },
                      [](db::Db& c, int worker, qint64 key) {
                          // Workers 1 and 3 both record a call on the first follow-up, and worker
                          // 2 saves a receipt. firstCallOf() reads ahead of record(), so a delete
                          // that went first leaves it with 0 while the enquiry's own key is still
                          // passed.
                          if (worker == 2)
                              frontoffice::FormFeeReceiptWriter(c).saveOnEnquiry(key, formFee());
                          else
                              frontoffice::FollowUps(c).record(firstCallOf(c, key), key, call());
                      }},
                     [] {
                         // These keys come from the saves themselves rather than from a fixed
                         // first number, so nothing in this race may compute a round from a key.
                         QList<qint64> keys;
                         for (int r = 0; r < kRounds; ++r)
                             keys << frontoffice::EnquiryWriter()
                                         .save(enquiry(QStringLiteral("CALLER %1").arg(r)),
                                               frontoffice::Edition::college_(), std::nullopt)
                                         .enquiryId;
                         return keys;
                     }});

    // A transfer certificate and the student's picture name the student and
    // its enrolment; the student's delete refuses while a certificate names
    // the enrolment, and takes the pictures along.
    plans.push_back(
        {{"student: transfer certificates and pictures", QStringLiteral("STUDENT_MASTER"),
          QStringLiteral("STUDENT_ID"), 0, [](qint64) {},
          [](db::Db& c, qint64 key) {
              // The delete needs the enrolment and its holder besides the student. A student
              // without an enrolment would mean the set-up itself is broken, so that is thrown as
              // a logic_error and not passed off as a refusal.
              SqlQuery q(c, QStringLiteral("SELECT SEM_ID, ALL_TRANSECTION FROM STUDENT_SEM_DETAILS WHERE "
                                           "STUDENT_ID = :s"));
              q.bind(QStringLiteral(":s"), key).exec();
              if (!q.next())
                  throw std::logic_error("the student to delete has no enrolment");
              const qint64 semId = q.integer(QStringLiteral("SEM_ID")),
                           holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
              // The read is closed before remove() writes on the same connection; on SQLite an
              // unfinished SELECT can keep its read lock.
              q.finish();
              students::AdmissionStore(c).remove(key, semId, holder);
          },
          [](db::Db& c, int worker, qint64 key) {
              // This read may come before or after the delete. Either way the save goes ahead with
              // some enrolment id, so that it is the store that refuses and not the test.
              SqlQuery q(c, QStringLiteral("SELECT SEM_ID, ALL_TRANSECTION FROM STUDENT_SEM_DETAILS WHERE "
                                           "STUDENT_ID = :s"));
              q.bind(QStringLiteral(":s"), key).exec();
              // The screen's list was read before the delete.
              const qint64 semId = q.next() ? q.integer(QStringLiteral("SEM_ID")) : key * 1000;
              // Asks whether the next() above landed on a row; calling next() again would step
              // past it. With the student gone, key 12 goes on with enrolment 12000 and holder 0.
              const qint64 holder = q.isValid() ? q.integer(QStringLiteral("ALL_TRANSECTION")) : 0;
              q.finish();
              // The picture needs only the student's key, so worker 3 leaves here and workers 1
              // and 2 go on to the certificate.
              if (worker == 3) {
                  students::ImageStore(c).save(key, {{1, QByteArray("picture")}});
                  return;
              }
              students::TcDetails d;
              d.issueDate = QDate(2025, 3, 31);
              // Key 12 gives 121 for worker 1 and 122 for worker 2. As the worker is below 10, no
              // two saves in the race ask for the same certificate number.
              d.tcNumber = QStringLiteral("%1").arg(key * 10 + worker);
              students::TransferCertificates(c).saveNew(semId, holder, d);
          }},
         [] {
             // Here the students are the masters, so the keys are student ids, where the enrolment
             // race took enrolment ids from the same kind of list.
             QList<qint64> keys;
             for (const students::SaveResult& r : admitted(QStringLiteral("leaver")))
                 keys << r.studentId;
             return keys;
         }});

    // The section and session races end in a plain else for worker 3, so a further workstation
    // would quietly repeat that kind of save.
    static_assert(kWorkstations == 4, "worker 0 deletes, workers 1 to 3 save one kind each");
    // The masters are made while runRace's arguments are evaluated, before any worker starts. The
    // three numbers are the refusals passed for a race: a save whose master is gone, an entry in
    // use and a student in use.
    for (const Planned& p : plans) {
        const test::races::RaceOutcome out = test::races::runRace(
            t, p.race, p.masters(), {db::kMasterGone, ui::kEntryInUse, students::kStudentInUse});
        // A failed check returns from the method, so the races after it are not run.
        QVERIFY2(out.faults.isEmpty(), qPrintable(out.faults.join(QLatin1Char('\n'))));
        // Every save must be accounted for as stored or refused. With three saving workstations,
        // 10 rounds would have to add up to 30.
        QCOMPARE(out.saved + out.saveRefused, kRounds * (kWorkstations - 1));
    }
}

void TestMasterRacesStudents::goneMasterRefusesInPlainWords() {
    // A list loaded before the delete still offers the master: each writer
    // refuses in plain words and writes nothing.
    const qint64 gone = 999;
    // This student stays on record and serves several cases below as the valid half of a save. He
    // can be used again and again because each of those saves is refused.
    const students::SaveResult former =
        students::AdmissionStore().save(sampleForm(QStringLiteral("gone")), true);
    // An enquiry deleted after its follow-up list was read.
    const qint64 deletedEnquiry =
        frontoffice::EnquiryWriter()
            .save(enquiry(QStringLiteral("LEFT")), frontoffice::Edition::college_(), std::nullopt)
            .enquiryId;
    // Must be read before the delete, which takes the follow-ups along; afterwards the query would
    // find nothing and give 0.
    const qint64 firstCall = firstCallOf(db::Db::main(), deletedEnquiry);
    frontoffice::EnquiryWriter().remove(deletedEnquiry);
    // A student, and another student's enrolment, deleted after the
    // admission screen loaded them.
    const students::SaveResult deletedStudent =
        students::AdmissionStore().save(sampleForm(QStringLiteral("deleted")), true);
    // The whole student goes here, while the next one loses only his enrolment and stays on
    // record. That difference is what lets the two admission changes below expect different
    // messages.
    students::AdmissionStore().remove(deletedStudent.studentId, deletedStudent.semId, deletedStudent.holder);
    const students::SaveResult unenrolled =
        students::AdmissionStore().save(sampleForm(QStringLiteral("unenrolled")), true);
    students::AdmissionStore().removeEnrolment(unenrolled.studentId, unenrolled.semId);
    // The expected text is compared whole, not searched for a part. The tables are those whose row
    // counts must be the same before and after the save.
    struct Case {
        const char* what;
        std::function<void()> save;
        QString expected;
        QStringList tables; // nothing written here
    };
    // Each of these two wordings is shared by two cases. The class upgrade has its own sentence
    // for a missing section and is therefore spelled out there.
    const QString section = QStringLiteral("This section no longer exists; nothing was saved.");
    const QString sessionGone = QStringLiteral("This session no longer exists; nothing was saved.");
    // Shared by the admission, provisional admission and re-admission cases, so a row left behind
    // in just one of the four tables fails the case.
    const QStringList admission{QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_SEM_DETAILS"),
                                QStringLiteral("STUDENT_FEE_CHART"), QStringLiteral("ALL_TRANS")};
    const QList<Case> cases{
        {"admission change, student gone",
         [&] {
             // With false and the two ids the save changes a stored admission; the calls above
             // pass true to admit a new student.
             students::AdmissionStore().save(sampleForm(QStringLiteral("deleted")), false,
                                             deletedStudent.studentId, deletedStudent.semId);
         },
         QStringLiteral("This student no longer exists; nothing was saved."), admission},
        {"admission change, enrolment gone",
         [&] {
             students::AdmissionStore().save(sampleForm(QStringLiteral("unenrolled")), false,
                                             unenrolled.studentId, unenrolled.semId);
         },
         QStringLiteral("This student's enrolment no longer exists; nothing was saved."), admission},
        {"provisional admission, section gone",
         [&] {
             ProvisionalForm f = applicant(QStringLiteral("late"));
             f.semesterId = gone;
             students::ProvisionalAdmissionStore().save(
                 f, InstalmentChart::build(chartInputOf(f, students::ExamDates{})).rows, true);
         },
         section, admission},
        {"re-admission, section gone",
         [&] {
             ReadmissionForm r = backAgain(QStringLiteral("gone"));
             r.person.semesterId = gone;
             students::ReadmissionStore().readmit(former.studentId, r, chartFor(r));
         },
         section, admission},
        {"re-admission, fee head of the chart gone",
         [&] {
             // The section is left as backAgain() gives it, and only the first chart row gets a
             // ledger with no record. The refusal can then come from the fee head alone. The chart
             // must have at least one row for first() to be valid.
             ReadmissionForm r = backAgain(QStringLiteral("gone"));
             QVector<ChartRow> chart = chartFor(r);
             chart.first().ledgerId = int(gone);
             students::ReadmissionStore().readmit(former.studentId, r, chart);
         },
         QStringLiteral("This ledger no longer exists; nothing was saved."), admission},
        {"class upgrade, section gone",
         [&] {
             // Only one half of the target is missing: the session exists and the section does
             // not. The next case is the reverse, with a missing session and the existing section
             // A2.
             students::ClassUpgrade().run({former.semId}, {kNextSession, gone});
         },
         QStringLiteral("The new section is no longer on record."),
         {QStringLiteral("STUDENT_SEM_DETAILS")}},
        {"class upgrade, session gone",
         [&] {
             students::ClassUpgrade().run({former.semId}, {gone, kSecA2});
         },
         sessionGone,
         {QStringLiteral("STUDENT_SEM_DETAILS")}},
        {"vehicle options, enrolment gone",
         [&] {
             // The first row names an enrolment on record and the second one that is not.
             // STUDENT_BUS keeps its count only if the good row is held back along with the bad
             // one.
             transport::saveSectionOptions(db::Db::main(), kSecA1,
                                           {optionsOf(former.semId), optionsOf(gone)});
         },
         QStringLiteral("This student's enrolment no longer exists; nothing was saved."),
         {QStringLiteral("STUDENT_BUS")}},
        {"enquiry, session gone",
         [&] {
             // The form fee is passed along so that both tables are at stake: neither the enquiry
             // nor its receipt may be left behind.
             frontoffice::EnquiryWriter().save(enquiry(QStringLiteral("LATE"), gone),
                                               frontoffice::Edition::school(), formFee());
         },
         sessionGone,
         {QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("STUDENT_ENQUIRY_FEE")}},
        {"follow-up, enquiry gone",
         [&] { frontoffice::FollowUps().record(firstCall, deletedEnquiry, call()); },
         QStringLiteral("This enquiry no longer exists; nothing was saved."),
         {QStringLiteral("STUDENT_ENQUIRY_FOLLOW")}},
        {"form-fee receipt, enquiry gone",
         [&] { frontoffice::FormFeeReceiptWriter().saveOnEnquiry(deletedEnquiry, formFee()); },
         QStringLiteral(
             "This enquiry is no longer there: another workstation has deleted it. Please search for "
             "it again."),
         {QStringLiteral("STUDENT_ENQUIRY_FEE"), QStringLiteral("TRANSECTION_MASTER")}},
    };
    // The cases run one after another on the same database, so the counts are taken afresh for
    // each.
    for (const Case& c : cases) {
        QList<int> before;
        for (const QString& table : c.tables)
            before << count(table);
        // A row count does not show an updated row, so the former student's status is compared as
        // well. COALESCE makes a NULL status read as an empty text both times.
        const QString formerStatus =
            value(QStringLiteral(
                      "SELECT COALESCE(STUDENT_STATUS, '') FROM STUDENT_MASTER WHERE STUDENT_ID = :s"),
                  {{QStringLiteral(":s"), former.studentId}})
                .toString();
        // Runs the save and gives back the text of its refusal, which is compared word for word
        // with the expected one.
        const QString shown = test::races::refusalShown(c.save);
        QVERIFY2(shown == c.expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), shown)));
        for (int i = 0; i < c.tables.size(); ++i)
            QVERIFY2(count(c.tables[i]) == before[i],
                     qPrintable(QLatin1String(c.what) + QLatin1Char(' ') + c.tables[i]));
        // The former student is neither retired nor moved by a refused save.
        QCOMPARE(
            value(QStringLiteral("SELECT COALESCE(STUDENT_STATUS, '') FROM STUDENT_MASTER WHERE STUDENT_ID = "
                                 ":s"),
                  {{QStringLiteral(":s"), former.studentId}})
                .toString(),
            formerStatus);
    }
    // Looked at once, after all the cases, so a dangling reference left by one of them shows up
    // here; the list itself becomes the failure text.
    QVERIFY2(test::races::pointingNowhere(m_db->db()).isEmpty(),
             qPrintable(test::races::pointingNowhere(m_db->db()).join(QStringLiteral(", "))));
}

void TestMasterRacesStudents::upgradeLeavesABusThatIsGone() {
    // An enrolment written by an earlier version still names a bus deleted
    // since: the upgrade carries over the bus that is on record with its
    // number and leaves the gone one out, so the new enrolment points nowhere.
    run(QStringLiteral(
        "INSERT INTO VEHICLE_MASTER (VEHICLE_ID, VEHICLE_NO, UNIVERSITY_ID) VALUES (70, 'RJ14 70', "
        "1)"));
    // The incoming bus is the one just put on record, with id and number both matching its row,
    // and it goes in through the ordinary admission save.
    students::AdmissionForm f = sampleForm(QStringLiteral("rider"));
    f.busInId = 70;
    f.busInText = QStringLiteral("RJ14 70");
    const students::SaveResult r = students::AdmissionStore().save(f, true);
    // The outgoing bus is written straight into the stored enrolment, after the save, since no bus
    // 71 was put on record above. Id and number are both set, so the upgrade has both to leave
    // out.
    run(QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET VEHICLE_ID_OUT = 71, VEHICLE_NO_OUT = 'RJ14 71' WHERE "
                       "SEM_ID = :s"),
        {{QStringLiteral(":s"), r.semId}});
    test::TestDb::keepOlderRows(
        {QStringLiteral("STUDENT_SEM_DETAILS.VEHICLE_ID_OUT")}); // the old enrolment's
    // Exactly one enrolment must count as upgraded: the missing bus neither stops the upgrade nor
    // makes it skip the student.
    QCOMPARE(students::ClassUpgrade().run({r.semId}, {kNextSession, kSecA2}).upgraded, 1);
    // The student now has two enrolments. Asking for section A2 finds the new one, as the old one
    // is in A1 and still names bus 71.
    SqlQuery q(QStringLiteral("SELECT VEHICLE_ID_IN, VEHICLE_NO_IN, VEHICLE_ID_OUT, VEHICLE_NO_OUT FROM "
                              "STUDENT_SEM_DETAILS WHERE STUDENT_ID = :s AND SEMESTER_ID = :sec"));
    q.bind(QStringLiteral(":s"), r.studentId).bind(QStringLiteral(":sec"), kSecA2).exec();
    QVERIFY(q.next());
    // QCOMPARE wants the same type on both sides, hence the qint64 around the literal.
    QCOMPARE(q.integer(QStringLiteral("VEHICLE_ID_IN")), qint64(70));
    QCOMPARE(q.text(QStringLiteral("VEHICLE_NO_IN")), QStringLiteral("RJ14 70"));
    // Both columns must be empty: a number kept without its id would still show a bus that is no
    // longer on record.
    QVERIFY(q.isNull(QStringLiteral("VEHICLE_ID_OUT")));
    QVERIFY(q.isNull(QStringLiteral("VEHICLE_NO_OUT")));
    q.finish();
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc file is included
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestMasterRacesStudents)
#include "tst_masterraces_students.moc"
