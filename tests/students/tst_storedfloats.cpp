// Every floating-point column of schema/ holding a NaN or an infinity that
// another tool stored: the writer that loads and saves it, driven open and
// saved untouched, writes it back as it was. The columns are read from the
// schema files; each one is either driven here, kept by a screen whose own
// test drives it, or only read (and the table says why). A column in none of
// the tables fails, and so does a driven one whose untouched save changes it,
// naming the column and the writer.
#include "AdmissionForms.h"
#include "StudentFixture.h"
#include "fixtures/NonNumbers.h"
#include "fixtures/TestDb.h"
#include "platform/core/MessageService.h"
#include "platform/db/StoredReal.h"
#include "students/AdmissionStore.h"
#include "students/InstalmentChart.h"
#include "students/ProvisionalAdmission.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace telvo;
using namespace telvo::students;
using namespace telvo::test::students;

namespace {

// Every "TABLE.COLUMN" of schema/*.sql declared DOUBLE PRECISION, REAL or FLOAT.
QStringList schemaFloatColumns() {
    QStringList out;
    // With TELVO_SOURCE_DIR unset the path is "/schema". A directory that does not exist lists no
    // files, so the result is empty and the size check in everyFloatColumnIsAccountedFor fails.
    const QDir dir(qEnvironmentVariable("TELVO_SOURCE_DIR") + QStringLiteral("/schema"));
    // The lazy body runs to the first line that starts with ");", so brackets inside a column's
    // type, as in NUMERIC(10,2), do not end the table early. The match is exact: upper-case
    // keywords, single spaces and the closing bracket at the start of its line.
    static const QRegularExpression table(QStringLiteral(R"(CREATE TABLE (\w+) \((.*?)\n\);)"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // "    MARKS DOUBLE PRECISION," gives MARKS, while "    NAME VARCHAR(40)," gives nothing. The
    // \b keeps out a longer type name that merely begins with one of these, such as FLOAT8.
    static const QRegularExpression column(QStringLiteral(R"(^\s+(\w+) (DOUBLE PRECISION|REAL|FLOAT)\b)"),
                                           QRegularExpression::MultilineOption);
    for (const QString& name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        // A file that cannot be opened adds no columns, so those the tables list for it come out
        // as stale.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        // Columns are searched only inside one table's body, so each name is joined to the table
        // that declares it.
        for (auto t = table.globalMatch(text); t.hasNext();) {
            const auto tm = t.next();
            for (auto c = column.globalMatch(tm.captured(2)); c.hasNext();)
                out << tm.captured(1) + QLatin1Char('.') + c.next().captured(1);
        }
    }
    return out;
}

// A writer that loads a stored document and saves it untouched. `prepare`
// stores the document; `resave` loads and saves it as loaded.
struct Writer {
    // Shown in the data row's name and in the failure message, so a failure tells which writer
    // changed the column.
    const char* name;
    // Runs on a newly seeded database and must leave one enrolment, since resave finds its
    // document through onlySem.
    std::function<void()> prepare;
    std::function<void()> resave;
};

// The highest key stands for the only one because each data row has a database of its own. An
// empty table gives NULL here, which becomes 0.
qint64 onlySem() {
    return value(QStringLiteral("SELECT MAX(SEM_ID) FROM STUDENT_SEM_DETAILS")).toLongLong();
}

// The flag true stores a new admission; false with the two loaded keys rewrites the existing one.
// A QVERIFY that fails inside the lambda returns from the lambda alone: the failure is recorded
// and the calling test goes on to its own checks.
const Writer kAdmission{"the admission (AdmissionStore, frmStudentSchool)",
                        [] { AdmissionStore().save(sampleForm(QStringLiteral("ravi")), true); },
                        [] {
                            const auto l = AdmissionStore().load(onlySem());
                            QVERIFY(l);
                            AdmissionStore().save(l->form, false, l->studentId, l->semId);
                        }};

// Both the load and the save go through a store of the college edition. The form is given an
// instalment count of 3 because kDriven uses this writer for the two TOTAL_INSTALLMENTS columns.
const Writer kCollegeAdmission{"the college admission (AdmissionStore, frmStudentSchool)",
                               [] {
                                   AdmissionForm f = sampleForm(QStringLiteral("asha"));
                                   f.instalments = QStringLiteral("3");
                                   AdmissionStore(AdmissionEdition::college_()).save(f, true);
                               },
                               [] {
                                   AdmissionStore store(AdmissionEdition::college_());
                                   const auto l = store.load(onlySem());
                                   QVERIFY(l);
                                   store.save(l->form, false, l->studentId, l->semId);
                               }};

// This store takes the instalment chart beside the form. The first save builds it from the
// applicant's own input; the second hands back the chart as loaded instead of building it again,
// so nothing but stored data reaches the save.
const Writer kProvisional{
    "the provisional admission (ProvisionalAdmissionStore, frmStudentNew)",
    [] {
        const ProvisionalForm f = applicant(QStringLiteral("meena"));
        ProvisionalAdmissionStore().save(f, InstalmentChart::build(chartInputOf(f, ExamDates{})).rows, true);
    },
    [] {
        const auto l = ProvisionalAdmissionStore().load(onlySem());
        QVERIFY(l);
        ProvisionalAdmissionStore().save(l->form, l->chart, false, l->studentId, l->semId);
    }};

// The columns driven here, each by every writer that saves it.
const struct {
    // Written "TABLE.COLUMN" with one dot, where the test splits it. The same column may stand
    // here several times, once for each writer.
    const char* column;
    const Writer* writer;
} kDriven[] = {
    {"STUDENT_MASTER.REG_NO_NUM", &kAdmission},
    {"STUDENT_MASTER.REG_NO_NUM", &kProvisional},
    {"STUDENT_SEM_DETAILS.REG_NO_NUM", &kAdmission},
    {"STUDENT_SEM_DETAILS.REG_NO_NUM", &kProvisional},
    {"STUDENT_MASTER.FORM_NO", &kAdmission},
    {"STUDENT_MASTER.FORM_NO", &kProvisional},
    {"STUDENT_MASTER.TC_NUMBER", &kAdmission},
    {"STUDENT_MASTER.TOTAL_INSTALLMENTS", &kCollegeAdmission},
    {"STUDENT_MASTER.TOTAL_INSTALLMENTS", &kProvisional},
    {"STUDENT_SEM_DETAILS.TOTAL_INSTALLMENTS", &kCollegeAdmission},
    {"STUDENT_SEM_DETAILS.TOTAL_INSTALLMENTS", &kProvisional},
    {"STUDENT_DOCS.PASS_YR", &kAdmission},
    {"STUDENT_DOCS.MARKS", &kAdmission},
    {"STUDENT_DOCS.OUT_OF", &kAdmission},
    {"STUDENT_DOCS.MARKS_PER", &kAdmission},
};

// The columns saved by a screen whose own test drives the stored value, or
// only read; each says which or why.
const struct {
    // Compared with the schema's spelling, case included, which is why VEHICLE_SCHEDULE.Qty is in
    // mixed case.
    const char* column;
    const char* why;
} kElsewhere[] = {
    {"STUDENT_FEE_CHART.INSTALLMENT_NO",
     "numbered 1 to n by a new admission's chart; an edit keeps the plan"},
    {"STUDENT_DOCS.CLST_ID",
     "the document's checklist item: a row whose item is no CHECKLIST row is not shown"},
    {"HOUSE_MASTER.HOUSE_CAPACITY", "the house master (MasterScreen's stored numbers, tests/masters)"},
    {"AREA_MASTER.AREA_DISTANCE", "the area master (MasterScreen's stored numbers, tests/masters)"},
    {"PAPER_MASTER.PAPER_CODE_NUM", "the paper master (MasterScreen's stored numbers)"},
    {"EXAM_MASTER.EXAM_CODE", "the exam master (MasterScreen's stored numbers)"},
    {"STUDENT_BOOK_ISSUE.DAYS_ISSUE", "the book issue screen keeps the days it shows (frmStudentBookIssue)"},
    {"EMPLOYEE_BOOK_ISSUE.DAYS_ISSUE", "the book issue screen keeps the days it shows (frmStudentBookIssue)"},
    {"STUDENT_BOOK_ISSUE.OTHER_FINE", "the days late, computed by the return from its dates, never edited"},
    {"EMPLOYEE_BOOK_ISSUE.OTHER_FINE", "the days late, computed by the return from its dates, never edited"},
    {"STUDENT_LIB_REG.LIB_REG_NO",
     "the membership screen keeps the number it shows (StudentMembershipScreen)"},
    {"EMPLOYEE_LIB_REG.LIB_REG_NO", "the staff grid (StaffMembership, tests/library/tst_staffcirculation)"},
    {"STUDENT_TC.TC_NO",
     "the certificate's correction keeps it while its text is shown (TransferCertificates)"},
    {"STUDENT_TC.FAILED_NO", "the certificate's correction (TransferCertificates, tst_transfercertificate)"},
    {"STUDENT_REQUISITION.REQUISITION_NO", "the requisition (RequisitionWriter, tst_requisitions)"},
    {"STAFF_REQUISITION.REQUISITION_NO",
     "the same writer as the students' (RequisitionWriter, tst_requisitions)"},
    {"HOSTEL_MASTER.ROOM_NO", "the hostel counts (tests/roundtrip)"},
    {"HOSTEL_MASTER.BED_CAPACITY", "the hostel counts (tests/roundtrip)"},
    {"HOSTEL_MASTER.TABLE_NO", "the hostel counts (tests/roundtrip)"},
    {"HOSTEL_MASTER.CHAIR_NO", "the hostel counts (tests/roundtrip)"},
    {"HOSTEL_MASTER.FAN_NO", "the hostel counts (tests/roundtrip)"},
    {"HOSTEL_MASTER.AC_NO", "the hostel counts (tests/roundtrip)"},
    {"HOSTEL_MASTER.TUBELIGHT_NO", "the hostel counts (tests/roundtrip)"},
    {"VEHICLE_SCHEDULE.Qty", "the vehicle schedule (tests/transport/tst_transportdocs)"},
    {"VEHICLE_SCHEDULE.ACTUAL_QTY", "the vehicle schedule (tests/transport/tst_transportdocs)"},
};

} // namespace

// The first test compares the two tables above with the schema in both directions; the second runs
// once for each row its _data slot adds.
class TestStoredFloats : public QObject {
    Q_OBJECT

private slots:
    void everyFloatColumnIsAccountedFor();
    void untouchedSaveKeepsTheStoredValue_data();
    void untouchedSaveKeepsTheStoredValue();
};

void TestStoredFloats::everyFloatColumnIsAccountedFor() {
    const QStringList columns = schemaFloatColumns();
    // Stops a wrong path or a changed schema layout here, before the empty list would report every
    // table entry as stale.
    QVERIFY(columns.size() > 20);
    QStringList missing, stale;
    for (const QString& c : columns) {
        bool listed = false;
        for (const auto& d : kDriven)
            listed = listed || c == QLatin1String(d.column);
        for (const auto& e : kElsewhere)
            listed = listed || c == QLatin1String(e.column);
        if (!listed)
            missing << c;
    }
    // The other direction: an entry whose column was renamed or dropped. A column listed for two
    // writers is named twice.
    for (const auto& d : kDriven)
        if (!columns.contains(QLatin1String(d.column)))
            stale << QLatin1String(d.column);
    for (const auto& e : kElsewhere)
        if (!columns.contains(QLatin1String(e.column)))
            stale << QLatin1String(e.column);
    // This check returns on failure, so stale entries are reported only once nothing is missing. A
    // renamed column is both: its new name shows up here first, its old name after that is listed.
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("floating-point columns no writer is named for: ") +
                                           missing.join(QStringLiteral(", "))));
    QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("listed columns not in schema/: ") +
                                         stale.join(QStringLiteral(", "))));
}

// Crosses each entry of kDriven with each stored value, so a failure names one column, one writer
// and one value.
void TestStoredFloats::untouchedSaveKeepsTheStoredValue_data() {
    // An index into kDriven, since an int needs no metatype declaration to travel through QFETCH.
    QTest::addColumn<int>("driven");
    QTest::addColumn<double>("stored");
    const auto values = test::storedNonNumbers();
    for (int i = 0; i < int(std::size(kDriven)); ++i)
        for (const auto& [name, v] : values)
            QTest::addRow("%s by %s, %s", kDriven[i].column, kDriven[i].writer->name, name) << i << v;
}

void TestStoredFloats::untouchedSaveKeepsTheStoredValue() {
    QFETCH(int, driven);
    QFETCH(double, stored);
    const auto& d = kDriven[driven];
    // A new database for each row: the value written by one row cannot reach the next, and onlySem
    // finds the document prepared here.
    test::TestDb db;
    seedSchool();
    session().financialYearText = QStringLiteral("2024-2025");
    ScriptedMessagesGuard messages;
    const QStringList parts = QString::fromLatin1(d.column).split(QLatin1Char('.'));
    d.writer->prepare();
    // The writer must have put a row in this table; otherwise the UPDATE below would change
    // nothing and the save would prove nothing.
    QVERIFY(count(parts[0]) > 0);
    // Table and column names cannot be bound, so they go into the text; the value is bound, which
    // avoids spelling a NaN or an infinity in SQL. Without a WHERE, every row of the table gets
    // it, such as all of the student's documents.
    run(QStringLiteral("UPDATE %1 SET %2 = :v").arg(parts[0], parts[1]), {{QStringLiteral(":v"), stored}});
    d.writer->resave();
    db::SqlQuery q(QStringLiteral("SELECT %2 FROM %1").arg(parts[0], parts[1]));
    q.exec();
    int rows = 0;
    while (q.next()) {
        ++rows;
        // A NULL reads as 0, which is neither NaN nor infinite, so a save that empties the column
        // fails as well; the message then says NULL instead of 0.
        const double kept = q.value(0).toDouble();
        // A plain == would fail for a NaN that was kept, because a NaN is not equal even to
        // itself.
        QVERIFY2(db::sameStoredReal(kept, stored),
                 qPrintable(QStringLiteral("%1 saved untouched by %2 holds %3")
                                .arg(QLatin1String(d.column), QLatin1String(d.writer->name),
                                     q.value(0).isNull() ? QStringLiteral("NULL") : QString::number(kept))));
    }
    // If the save had deleted the rows, the loop would compare nothing and the test would pass.
    QVERIFY(rows > 0);
    resetSession();
}

QTEST_MAIN(TestStoredFloats)
#include "tst_storedfloats.moc"
