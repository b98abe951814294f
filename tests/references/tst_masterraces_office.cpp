/*
 * Runs a table of races between the delete of a master and the saves that name it, then checks
 * each writer's refusal on its own with a key that has no row. Race entries here give their save a
 * round number as well, so deleteRacingSaves wraps each one in the harness's own Race and works
 * out the round from the key's place in the list of keys. The round and worker numbers flow into
 * titles, bill numbers and book copies, which keeps documents of different saves apart. seedOffice
 * must come first in each test, and g_steadyStaff must be filled before the staff membership race
 * starts.
 */
#include "accounts/ChartOfAccounts.h"
#include "exams/MarksSheet.h"
#include "fixtures/Concurrency.h"
#include "fixtures/TestDb.h"
#include "hr/EmployeeStore.h"
#include "hr/HrFixture.h"
#include "library/BookBankWriter.h"
#include "library/BookBillWriter.h"
#include "library/LibraryFixture.h"
#include "library/MembershipWriter.h"
#include "library/NoDuesWriter.h"
#include "library/StaffMembership.h"
#include "platform/db/DbError.h"
#include "platform/db/MasterHold.h"
#include "platform/db/MasterRowWriter.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "references/MasterRaces.h"
#include "requisitions/Requisitions.h"
#include "students/StudentFixture.h"

#include <QtTest>
#include <functional>

using namespace telvo;
using db::SqlQuery;

// The office's documents and master rows that name a master, saved while the
// master is deleted on another workstation: the library's bills, book-bank
// issues, memberships and clearances, requisitions, marks sheets, the
// employee's own save, ledgers and the rows of master screens. Whichever comes
// first, no row is left pointing nowhere, the server finds no deadlock, and
// whoever loses hears it in plain words.
class TestMasterRacesOffice : public QObject {
    Q_OBJECT
private slots:
    void deleteRacingSaves();
    void goneMasterRefusesInPlainWords();
};

namespace {

using test::races::kRounds;
using test::races::kWorkstations;
using test::races::makeMasters;
using test::races::pointingNowhere;
// The SQL in enrol and putPaper writes the course and section out again as 10 and 11, so a change
// here has to be made there too.
constexpr qint64 kSection = 11, kCourse = 10;
const qint64 kPupils[] = {51, 52, 53}; // enrolled in the section, with marks

// One kind of race as the shared harness runs it, its saves told the round
// they belong to (the documents of a round name rows made for it).
struct Race {
    // makeMasters is called with this type directly, while raceDeletes gets a test::races::Race
    // built from it. The two types share a name, so the harness's one is always written out in
    // full.
    const char* name;
    QString table, keyColumn;
    qint64 firstKey;
    // Makes master `key` on the main connection.
    std::function<void(qint64 key)> make;
    // Deletes master `key` as its screen does.
    std::function<void(db::Db& conn, qint64 key)> remove;
    // Saves a document naming master `key` (worker 1.. picks its kind).
    std::function<void(db::Db& conn, int worker, int round, qint64 key)> save;
};

void run(const QString& sql, const QVariantMap& binds = {}) {
    SqlQuery::run(sql, binds);
}

// A student enrolled in the first section (STUDENT_ID = SEM_ID).
void enrol(qint64 semId) {
    // One number serves as student and enrolment key alike: enrol(51) makes student 51, "PUPIL
    // 51", with registration "R-51". The student row goes in before the enrolment that names it.
    const QVariantMap k{{QStringLiteral(":id"), semId},
                        {QStringLiteral(":name"), QStringLiteral("PUPIL %1").arg(semId)},
                        {QStringLiteral(":reg"), QStringLiteral("R-%1").arg(semId)}};
    run(QStringLiteral("INSERT INTO STUDENT_MASTER (STUDENT_ID, STUDENT_NAME, REG_NO, COURSE_ID) "
                       "VALUES (:id, :name, :reg, 10)"),
        k);
    // This statement has a map of its own because it takes no :name and needs the number under two
    // placeholders, :id and :id2.
    run(QStringLiteral("INSERT INTO STUDENT_SEM_DETAILS (SEM_ID, STUDENT_ID, REG_NO, COURSE_ID, SEMESTER_ID, "
                       "SESSION_ID) VALUES (:id, :id2, :reg, 10, 11, 5)"),
        {{QStringLiteral(":id"), semId},
         {QStringLiteral(":id2"), semId},
         {QStringLiteral(":reg"), QStringLiteral("R-%1").arg(semId)}});
}

// The school (StudentFixture), the staff masters, the library's suppliers
// (with their ledgers), subjects and firms, a requisition head and three
// pupils of the section.
void seedOffice() {
    test::students::seedSchool();
    test::library::seedCatalogue();
    const char* sql[] = {
        "INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (1, 'TEACHER')",
        "INSERT INTO EMPLOYEE_GROUP_MASTER (EMP_GROUP_ID, EMP_GROUP_NAME, EMP_GROUP) VALUES (1, 'ACADEMIC', "
        "'ACADEMIC')",
        "INSERT INTO RECRUITMENT_MASTER (RECR_ID, RECRUITEMENT_TYPE, HRA_PER, CONV_PER) VALUES (1, "
        "'PERMANENT', 0, 0)",
        "INSERT INTO REQUISITION_MASTER (REQ_ID, REQ_NAME, REQ_TYPE) VALUES (1, 'LEAVE', 'BOTH')",
    };
    for (const char* s : sql)
        run(QLatin1String(s));
    // Pupils come after the school, since their rows name course 10, section 11 and session 5.
    for (qint64 p : kPupils)
        enrol(p);
    session().firmScopeMode = 1;
    session().currentFirmId = 1;
}

// Worker and round make up both the title and the bill number: worker 2 in round 3 saves "TITLE
// 2-3" on bill "B-2-3". Saves of one race therefore don't meet over a bill number, and the subject
// stays the only thing they fight for.
library::BookBill bookBill(qint64 subject, int worker, int round) {
    return test::library::bill(
        {test::library::line(1, QStringLiteral("TITLE %1-%2").arg(worker).arg(round), 1, 10000, subject)},
        QStringLiteral("B-%1-%2").arg(worker).arg(round));
}

library::BankLine bankLine(qint64 copy) {
    library::BankLine l;
    l.accessionNo = copy;
    l.rate = Money::fromRupees(100);
    // The charge is asked of the writer and not written as a figure, so the line stays in step
    // with the writer's own proposal if that rule changes. The deposit is simply the full rate.
    l.charge = library::BookBankWriter::proposedCharge(l.rate);
    l.deposit = l.rate;
    l.issued = QDate(2026, 7, 10);
    return l;
}

// The copy the book bank lends to worker `worker` in round `round`: each its own.
qint64 bankCopy(int worker, int round) {
    // Worker 2 in round 3 gets copy 5032. The numbers stay distinct only while worker numbers are
    // below 10: worker 10 in round 0 would get 5010, which already belongs to worker 0 in round 1.
    return 5000 + round * 10 + worker;
}

// The number is kept twice, as a value and inside the text, and both come from the same argument.
// The race passes the enrolment key, so enrolment 703 asks for "LIB-703" and no other enrolment
// competes for that number.
library::Membership membership(qint64 number) {
    library::Membership m;
    m.prefix = QStringLiteral("LIB");
    m.number = double(number);
    m.numberText = QStringLiteral("LIB-%1").arg(number);
    m.date = QDate(2026, 7, 1);
    return m;
}

// The head defaults to 1, the one seedOffice inserts. The head's name stays "LEAVE" whatever id is
// passed, much as a stale list would still show the name of a head that has been deleted.
requisitions::Requisition requisition(qint64 subject, int head = 1) {
    requisitions::Requisition r;
    r.subjectId = subject;
    r.headId = head;
    r.headName = QStringLiteral("LEAVE");
    r.formNo = QStringLiteral("7");
    r.date = QDate(2026, 7, 2);
    r.status = QStringLiteral("PENDING");
    return r;
}

// One row per seeded pupil, with 40 in the first of six mark cells and the other five left empty.
// These enrolments are not the ones the enrolment race deletes, so a marks save can only lose its
// paper.
QList<exams::SheetRow> marksRows() {
    QList<exams::SheetRow> rows;
    for (qint64 p : kPupils) {
        exams::SheetRow r;
        r.semId = p;
        r.name = QStringLiteral("PUPIL %1").arg(p);
        r.marks = QStringList{QStringLiteral("40"), QString(), QString(), QString(), QString(), QString()};
        rows << r;
    }
    return rows;
}

exams::SheetChoice marksChoice(qint64 paper) {
    return exams::SheetChoice{kSection, paper, QStringLiteral("REGULAR")};
}

// The paper must belong to course 10 and section 11, because marksChoice asks for it under
// kSection. The key doubles as the paper's code number.
void putPaper(qint64 key) {
    run(QStringLiteral(
            "INSERT INTO PAPER_MASTER (PAPER_ID, COURSE_ID, SEMESTER_ID, PAPER_CODE_NUM, PAPER_NAME, "
            "MAX_MARKS, MIN_MARKS, MAX_CLASSES, MIN_CLASSES) VALUES (:k, 10, 11, :k2, :n, 10000, "
            "3300, 0, 0)"),
        {{QStringLiteral(":k"), key},
         {QStringLiteral(":k2"), key},
         {QStringLiteral(":n"), QStringLiteral("PAPER %1").arg(key)}});
}

// A master screen's delete road: the row locked, refused while used.
std::function<void(db::Db&, qint64)> screenDelete(const QString& table, const QString& keyColumn) {
    // Table and column are captured by value, since the returned function is stored in a Race and
    // runs long after this call has ended. The check for uses is repeated along with the delete on
    // each attempt.
    return [table, keyColumn](db::Db& c, qint64 key) {
        db::withRetry(c, [&] {
            db::References::removeUnlessUsed(
                c, table, keyColumn, key, db::kEntryInUse,
                QStringLiteral("The entry is in use in %1 and cannot be deleted."));
        });
    };
}

// The city master's row as the screen writes it, through the shared road.
db::MasterRows cityRows() {
    return {QStringLiteral("CITY_MASTER"), QStringLiteral("CITY_ID"), {}};
}

// One employee per workstation that no race deletes: each staff grid save
// names its own beside the round's, so a save holds several employees at once.
std::vector<qint64> g_steadyStaff;

// The staff membership grid as a workstation saves it: loaded, the round's
// employee and the workstation's own typed a membership.
void saveStaffGrid(db::Db& c, int worker, qint64 key) {
    library::StaffMembershipWriter w(c);
    QList<library::StaffMemberRow> rows = w.load();
    // If the delete came before the load, no row carries the round's key and only the
    // workstation's own employee is edited. The lookup uses at(), so a worker number without a
    // steady employee throws instead of reading past the end.
    for (library::StaffMemberRow& r : rows)
        if (r.sno == key || r.sno == g_steadyStaff.at(size_t(worker))) {
            r.prefix = QStringLiteral("S");
            // The number changes from save to save: employee 7 and worker 2 give 72. Both rows
            // edited in one save carry the same number.
            r.number = QString::number(key * 10 + worker);
            r.date = QStringLiteral("01-Jul-2026");
            r.edited = true;
        }
    // The whole grid is handed over as loaded, with the edited flag set only on the rows changed
    // above.
    w.save(rows);
}

// In each entry the raced key is the one master at risk. Whatever else a document names, such as a
// supplier, a pupil or a book copy, is left alone by that entry's delete.
std::vector<Race> races() {
    std::vector<Race> out;
    out.push_back(
        {"subject: library and specimen book bills", QStringLiteral("SUBJECT_MASTER"),
         QStringLiteral("SUBJECT_ID"), 600,
         [](qint64 key) {
             run(QStringLiteral("INSERT INTO SUBJECT_MASTER (SUBJECT_ID, SUBJECT_NAME, MEDIUM) VALUES "
                                "(:k, :n, 'English')"),
                 {{QStringLiteral(":k"), key},
                  {QStringLiteral(":n"), QStringLiteral("SUBJECT %1").arg(key)}});
         },
         screenDelete(QStringLiteral("SUBJECT_MASTER"), QStringLiteral("SUBJECT_ID")),
         [](db::Db& c, int worker, int round, qint64 key) {
             // Odd workers write a library bill and even ones a specimen bill, so both series
             // compete with the delete of one subject.
             library::BookBill b = bookBill(key, worker, round);
             library::BookBillWriter(worker % 2 ? library::BillSeries::library(QStringLiteral("SCHOOL"))
                                                : library::BillSeries::specimenBooks(),
                                     c)
                 .save(b, 1);
         }});
    out.push_back(
        {"enrolment: book-bank issues, memberships and clearances", QStringLiteral("STUDENT_SEM_DETAILS"),
         QStringLiteral("SEM_ID"), 700,
         [](qint64 key) {
             enrol(key);
             // The round is worked out here from the first key, 700, and must match the one
             // deleteRacingSaves passes to the save. Key 703 gives round 3, so worker 1 later
             // borrows copy 5031, made here. Changing the first key means changing this
             // subtraction as well.
             const int round = int(key - 700);
             // Counting starts at 1 because the savers are numbered from 1.
             for (int w = 1; w < kWorkstations; ++w)
                 test::library::putCopy(bankCopy(w, round), QStringLiteral("1"), bankCopy(w, round));
         },
         screenDelete(QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID")),
         [](db::Db& c, int worker, int round, qint64 key) {
             // The worker number picks the document: 1 issues a book, 2 replaces the membership
             // and any higher number records a clearance. All of them name the same enrolment, so
             // three different writers meet the one delete.
             switch (worker) {
             case 1:
                 library::BookBankWriter(c).saveIssue(0, QStringLiteral("SCH"), key, QDate(2026, 7, 10),
                                                      {bankLine(bankCopy(worker, round))});
                 break;
             case 2:
                 library::MembershipWriter(c).replace(key, membership(key));
                 break;
             default:
                 library::NoDuesWriter(c).clear(
                     key, library::Clearance{library::Department::Accounts, QDate(2026, 7, 3), {}, {}});
             }
         }});
    // The maker is left empty, and calling an empty std::function throws, so makeMasters has to
    // provide employees without calling it. The delete goes through EmployeeStore and not through
    // screenDelete.
    out.push_back({"employee: staff memberships",
                   QStringLiteral("EMPLOYEE_MASTER"),
                   QStringLiteral("SNO"),
                   0,
                   {},
                   [](db::Db& c, qint64 key) { hr::EmployeeStore(c).remove(key); },
                   [](db::Db& c, int worker, int, qint64 key) { saveStaffGrid(c, worker, key); }});
    // Requisitions have an entry of their own, apart from memberships, so here all savers use the
    // same writer on the same employee.
    out.push_back({"employee: staff requisitions",
                   QStringLiteral("EMPLOYEE_MASTER"),
                   QStringLiteral("SNO"),
                   0,
                   {},
                   [](db::Db& c, qint64 key) { hr::EmployeeStore(c).remove(key); },
                   [](db::Db& c, int, int, qint64 key) {
                       requisitions::RequisitionWriter(requisitions::RequisitionSubject::staff(), c)
                           .save(requisition(key));
                   }});
    // All savers of a round write the same sheet: same section, same paper, same three pupils.
    // They contend with one another as well as with the delete, which makes this entry a test of
    // the order in which MarksWriter takes its rows.
    out.push_back(
        {"paper: marks sheets", QStringLiteral("PAPER_MASTER"), QStringLiteral("PAPER_ID"), 800, putPaper,
         screenDelete(QStringLiteral("PAPER_MASTER"), QStringLiteral("PAPER_ID")),
         [](db::Db& c, int, int, qint64 key) { exams::MarksWriter(c).save(marksChoice(key), marksRows()); }});
    // Here the employee is the document and the designation is the master. Names such as "STAFF 2
    // 3" tell the new employees of the different saves apart.
    out.push_back(
        {"designation: employee saves", QStringLiteral("DESIGNATION_MASTER"), QStringLiteral("DESIG_ID"), 40,
         [](qint64 key) {
             run(QStringLiteral("INSERT INTO DESIGNATION_MASTER (DESIG_ID, DESIG_NAME) VALUES (:k, :n)"),
                 {{QStringLiteral(":k"), key}, {QStringLiteral(":n"), QStringLiteral("POST %1").arg(key)}});
         },
         screenDelete(QStringLiteral("DESIGNATION_MASTER"), QStringLiteral("DESIG_ID")),
         [](db::Db& c, int worker, int round, qint64 key) {
             hr::EmployeeRecord r =
                 test::hr::sampleRecord(QStringLiteral("STAFF %1 %2").arg(worker).arg(round));
             r.desigId = key;
             hr::EmployeeStore(c).add(r);
         }});
    out.push_back(
        {"state: city master rows", QStringLiteral("STATE_MASTER"), QStringLiteral("STATE_ID"), 50,
         [](qint64 key) {
             run(QStringLiteral("INSERT INTO STATE_MASTER (STATE_ID, STATE_NAME) VALUES (:k, :n)"),
                 {{QStringLiteral(":k"), key}, {QStringLiteral(":n"), QStringLiteral("STATE %1").arg(key)}});
         },
         screenDelete(QStringLiteral("STATE_MASTER"), QStringLiteral("STATE_ID")),
         [](db::Db& c, int worker, int round, qint64 key) {
             // Columns and values are matched by position, so the state's key must stay second in
             // both lists. This is the reference the race is about.
             db::writeMasterRow(
                 c, cityRows(), {QStringLiteral("CITY_NAME"), QStringLiteral("STATE_ID")},
                 {QStringLiteral("TOWN %1 %2").arg(worker).arg(round), QVariant::fromValue<qlonglong>(key)},
                 std::nullopt);
         }});
    // Groups are deleted through AccountGroups, which has its own remove, and ledgers are saved
    // through Ledgers, so this race covers two chart of accounts classes against each other.
    out.push_back(
        {"account group: ledgers", QStringLiteral("GROUP_MASTER"), QStringLiteral("GROUP_ID"), 300,
         [](qint64 key) {
             // The new group is copied from group 18 and placed under it: the GROUP_ID selected
             // becomes UNDER_GROUP_ID, and the effect and type are taken over. Without a group 18
             // the statement would insert nothing. The casts give the bare placeholders in the
             // select list a type, which a server cannot always infer there.
             run(QStringLiteral(
                     "INSERT INTO GROUP_MASTER (GROUP_ID, GROUP_NAME, UNDER_GROUP_ID, "
                     "EFFECT_ON, GROUP_TYPE) SELECT CAST(:k AS INTEGER), CAST(:n AS VARCHAR(100)), GROUP_ID, "
                     "EFFECT_ON, GROUP_TYPE "
                     "FROM GROUP_MASTER WHERE GROUP_ID = 18"),
                 {{QStringLiteral(":k"), key}, {QStringLiteral(":n"), QStringLiteral("GROUP %1").arg(key)}});
         },
         [](db::Db& c, qint64 key) { accounts::AccountGroups(c).remove(int(key)); },
         [](db::Db& c, int worker, int round, qint64 key) {
             accounts::LedgerRecord r;
             r.name = QStringLiteral("HEAD %1 %2 %3").arg(key).arg(worker).arg(round);
             r.groupId = int(key);
             accounts::Ledgers(c).saveLedger(r, true);
         }});
    return out;
}

} // namespace

void TestMasterRacesOffice::deleteRacingSaves() {
    test::TestDb t;
    seedOffice();
    // The seeded data is checked before any race, so a stray reference found later must have come
    // from the races and not from the fixtures.
    QVERIFY2(pointingNowhere(t.db()).isEmpty(), qPrintable(pointingNowhere(t.db()).join(", ")));
    g_steadyStaff.clear();
    // The loop starts at 0, although savers count from 1, so that a worker's number is also its
    // index in the list. Clearing first keeps that true, as the list is global and would otherwise
    // grow if the test ran again in one process.
    for (int w = 0; w < test::races::kWorkstations; ++w)
        g_steadyStaff.push_back(
            hr::EmployeeStore().add(test::hr::sampleRecord(QStringLiteral("STEADY %1").arg(w))).sno);
    for (const Race& race : races()) {
        const QList<qint64> keys = makeMasters(race);
        // The wrapper captures race and keys by reference. Both live until the end of this turn of
        // the loop, so the saves have to be finished when raceDeletes returns.
        const test::races::Race shared{race.name,
                                       race.table,
                                       race.keyColumn,
                                       race.firstKey,
                                       race.make,
                                       race.remove,
                                       [&race, &keys](db::Db& c, int worker, qint64 key) {
                                           // The round is the key's place in the list: with keys
                                           // 700, 701, 702 the key 702 gives round 2. Employee
                                           // keys don't start from a fixed number, so subtracting
                                           // a first key would not work for every entry.
                                           race.save(c, worker, int(keys.indexOf(key)), key);
                                       }};
        test::races::raceDeletes(t, shared, keys);
        // A failed check inside a helper returns only from that helper. Without this test the loop
        // would carry on with the next race after a failure.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestMasterRacesOffice::goneMasterRefusesInPlainWords() {
    // A list loaded before the delete still offers the master: each writer
    // refuses the save in plain words and writes nothing.
    test::TestDb t;
    seedOffice();
    // Copy 900 exists so that the book-bank case with a missing enrolment lacks nothing else.
    // Otherwise the refusal might be about the book.
    test::library::putCopy(900, QStringLiteral("1"), 900);
    // Being static and constexpr, the key can be used in the lambdas below that capture nothing.
    static constexpr qint64 gone = 999;
    const QString goneEnrolment =
        QStringLiteral("This student's enrolment no longer exists; nothing was saved.");
    struct Case {
        const char* what;
        std::function<void()> save;
        QString expected;
        QString table; // nothing written here
    };
    // The row is built by hand, because a grid loaded now would not list an employee who has no
    // row. It stands for a grid loaded earlier and then edited.
    const auto staffMember = [](qint64 sno) {
        QList<library::StaffMemberRow> rows(1);
        rows[0].sno = sno;
        rows[0].name = QStringLiteral("GONE");
        rows[0].prefix = QStringLiteral("ST");
        rows[0].number = QStringLiteral("4");
        rows[0].date = QStringLiteral("01-Jul-2026");
        rows[0].edited = true;
        library::StaffMembershipWriter().save(rows);
    };
    const QList<Case> cases{
        {"book bill, subject gone",
         [] {
             library::BookBill b = bookBill(gone, 1, 0);
             library::BookBillWriter(library::BillSeries::library(QStringLiteral("SCHOOL"))).save(b, 1);
         },
         QStringLiteral("This subject no longer exists; nothing was saved."),
         QStringLiteral("BOOK_BILL_MASTER")},
        {"specimen bill, supplier gone",
         [] {
             // The subject is 1 here and only the supplier is replaced, so the refusal has to be
             // about the supplier.
             library::BookBill b = bookBill(1, 1, 0);
             b.vendorId = gone;
             library::BookBillWriter(library::BillSeries::specimenBooks()).save(b, 1);
         },
         QStringLiteral("This supplier no longer exists; nothing was saved."),
         QStringLiteral("SPECIMAN_BOOK_BILL_MASTER")},
        {"book-bank issue, enrolment gone",
         [] {
             library::BookBankWriter().saveIssue(0, QStringLiteral("SCH"), gone, QDate(2026, 7, 10),
                                                 {bankLine(900)});
         },
         goneEnrolment, QStringLiteral("BOOK_BANK_ISSUE")},
        {"book-bank issue, copy gone",
         [] {
             // The enrolment is a seeded pupil's, so only the copy is missing. This refusal quotes
             // the book's number, which is why the expected sentence contains 999 and has to
             // follow if gone changes.
             library::BookBankWriter().saveIssue(0, QStringLiteral("SCH"), kPupils[0], QDate(2026, 7, 10),
                                                 {bankLine(gone)});
         },
         QStringLiteral("Book 999 is no longer available; nothing was saved."),
         QStringLiteral("BOOK_BANK_ISSUE")},
        {"membership, enrolment gone", [] { library::MembershipWriter().replace(gone, membership(1)); },
         goneEnrolment, QStringLiteral("STUDENT_LIB_REG")},
        {"clearance, enrolment gone",
         [] {
             library::NoDuesWriter().clear(
                 gone, library::Clearance{library::Department::Lab, QDate(2026, 7, 3), {}, {}});
         },
         goneEnrolment, QStringLiteral("NO_DUES")},
        {"staff membership, employee gone", [&] { staffMember(gone); },
         QStringLiteral("This employee no longer exists; nothing was saved."),
         QStringLiteral("EMPLOYEE_LIB_REG")},
        {"staff requisition, employee gone",
         [] {
             requisitions::RequisitionWriter(requisitions::RequisitionSubject::staff())
                 .save(requisition(gone));
         },
         QStringLiteral("This employee no longer exists; nothing was saved."),
         QStringLiteral("STAFF_REQUISITION")},
        {"student requisition, head gone",
         [] {
             // The pupil is real and only the head's id is stale. Ids of heads are int, hence the
             // conversion.
             requisitions::RequisitionWriter(requisitions::RequisitionSubject::student())
                 .save(requisition(kPupils[0], int(gone)));
         },
         QStringLiteral("This requisition head no longer exists; nothing was saved."),
         QStringLiteral("STUDENT_REQUISITION")},
        {"marks, paper gone", [] { exams::MarksWriter(db::Db::main()).save(marksChoice(gone), marksRows()); },
         QStringLiteral("The paper is no longer there: nothing was saved."), QStringLiteral("MARKSHEET")},
        {"employee, designation gone",
         [] {
             hr::EmployeeRecord r = test::hr::sampleRecord();
             r.desigId = gone;
             hr::EmployeeStore().add(r);
         },
         QStringLiteral("This designation no longer exists; nothing was saved."),
         QStringLiteral("EMPLOYEE_MASTER")},
        {
            "city master row, state gone",
            [] {
                // The same shared writer serves the rows of master screens, so the word "state" in
                // the refusal has to be found from the column or its table, not from code special
                // to cities.
                db::writeMasterRow(
                    db::Db::main(), cityRows(), {QStringLiteral("CITY_NAME"), QStringLiteral("STATE_ID")},
                    {QStringLiteral("NOWHERE"), QVariant::fromValue<qlonglong>(gone)}, std::nullopt);
            },
            QStringLiteral("This state no longer exists; nothing was saved."),
            QStringLiteral("CITY_MASTER"),
        },
        {"ledger, group gone",
         [] {
             // The refusal for a missing group has a wording of its own, without the "nothing was
             // saved" ending of most other cases. The unchanged row count is what shows that
             // nothing was written.
             accounts::LedgerRecord r;
             r.name = QStringLiteral("STRAY HEAD");
             r.groupId = int(gone);
             accounts::Ledgers().saveLedger(r, true);
         },
         QStringLiteral("The group chosen under does not exist any more"), QStringLiteral("LEDGER_MASTER")},
    };
    for (const Case& c : cases) {
        // Some of these tables already hold rows, such as the suppliers' ledgers in LEDGER_MASTER,
        // so the count is taken before the save and compared afterwards instead of being expected
        // to be zero. A table name cannot be bound as a parameter, so it is put into the text.
        const qint64 before =
            SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)).toLongLong();
        const QString shown = test::races::refusalShown(c.save);
        // The whole sentence must match, so a raw server error or a refusal about another master
        // fails the case, and the message then shows the text that did appear.
        QVERIFY2(shown == c.expected, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.what), shown)));
        QCOMPARE(SqlQuery::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)).toLongLong(),
                 before);
    }
    // The counts cover one table per case. This last look at the whole database would also show a
    // stray reference that a refused save had left in some other table.
    QVERIFY2(pointingNowhere(t.db()).isEmpty(), qPrintable(pointingNowhere(t.db()).join(", ")));
}

QTEST_GUILESS_MAIN(TestMasterRacesOffice)
#include "tst_masterraces_office.moc"
