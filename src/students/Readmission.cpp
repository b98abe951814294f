/*
 * Turns a former student's enrolment into a filled re-admission form, and saves that form as a new
 * student with an enrolment, documents and instalment plan of its own. Loading starts from
 * AdmissionStore's reading and adds the columns only this screen shows. Saving checks the amounts
 * once and then runs the whole write as a unit that can be repeated. Inside it the former student
 * is locked first, then the masters are held, then the number series is locked, and only then are
 * rows written. One shared column list feeds both the student and the enrolment row, so the two
 * agree.
 */
#include "students/Readmission.h"

#include "accounts/PostingWriter.h"
#include "library/MembershipWriter.h"
#include "platform/core/Money.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/EditedFloat.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SeededDefaults.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "students/AdmissionSeries.h"
#include "students/DocumentChecklist.h"
#include "students/FieldRules.h"
#include "students/ProvisionalAdmission.h"

#include <cmath>

namespace telvo::students {

using db::DbError;
using db::SqlQuery;

namespace {

// A null column gives an empty box instead of being formatted as an amount.
QString rupeesText(const QVariant& v) {
    return v.isNull() ? QString() : Money::fromVariant(v).toString();
}

} // namespace

// Sets only the captions; the struct's defaults supply the rest, so the course list stays open,
// the status stays hidden and both texts for missing values are empty.
ReadmissionEdition ReadmissionEdition::school() {
    ReadmissionEdition e;
    e.windowName = QStringLiteral("frmStudentReAdmissionSchool");
    e.courseLabel = QStringLiteral("Class:");
    e.semesterLabel = QStringLiteral("Sec:");
    return e;
}

// fixedPlacement is left at its default of true, so a college save writes the same placement
// columns as a school one.
ReadmissionEdition ReadmissionEdition::college_() {
    ReadmissionEdition e;
    e.college = true;
    e.windowName = QStringLiteral("frmStudentReAdmission");
    e.courseLabel = QStringLiteral("Course :");
    e.semesterLabel = QStringLiteral("Sem :");
    e.courseLocked = true;
    e.statusShown = true;
    e.statusWhenEmpty = QStringLiteral("Reason not Clear");
    e.typeWhenEmpty = QStringLiteral("*");
    return e;
}

// The comparison ignores case but not spaces: "college" selects the college edition, while an
// empty or any other kind falls to the school one.
ReadmissionEdition ReadmissionEdition::forKind(const QString& institutionKind) {
    return institutionKind.compare(QLatin1String("COLLEGE"), Qt::CaseInsensitive) == 0 ? college_()
                                                                                       : school();
}

// Tests only that a key is present and does not look the enrolment up. A key left behind under an
// unticked box passes, because readmitOnce writes a link column only when its box is ticked.
QString checkReadmissionLinks(const ReadmissionForm& f) {
    if ((f.previousStudy && !f.previousSemId) || (f.relative && !f.relativeSemId))
        return QStringLiteral("Please Fill all RED entries");
    return {};
}

// Makes two reads, AdmissionStore's and one of the enrolment row itself; if either finds nothing,
// the result is nullopt and no partly filled form gets out.
std::optional<LoadedReadmission> ReadmissionStore::loadFormer(qint64 semId) const {
    const std::optional<LoadedAdmission> a = AdmissionStore(m_db).load(semId);
    if (!a)
        return std::nullopt;
    LoadedReadmission out;
    out.studentId = a->studentId;
    out.semId = a->semId;
    out.holder = a->holder;
    out.documents = a->documents;
    ReadmissionForm& f = out.form;
    // Marital status and remark are also copied out of the person fields, because the save takes
    // these two from the re-admission form and not from `person`.
    f.person = a->form;
    f.married = a->form.married;
    f.remark = a->form.remark;

    // What only the re-admission shows of the enrolment.
    SqlQuery q(m_db,
               QStringLiteral("SELECT REG_NO, REG_NO_NUM, STUDENT_STATUS, HOSTELAR, PREVIOUS_REG, "
                              "STUDENT_ID_SELF, HAVE_RELATIVE, STUDENT_ID_RELATIVE, TOTAL_FEES, "
                              "FEES_DUE, TOTAL_INSTALLMENTS FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"));
    q.bind(QStringLiteral(":sem"), db::bigint(semId)).exec();
    if (!q.next())
        return std::nullopt;
    // Reads from the current row of `q`, so it may be called only between next() and finish().
    // Null and empty text both mean no link, which keeps them from turning into key 0.
    auto link = [&q](const char* col) -> std::optional<qint64> {
        const QVariant v = q.value(QLatin1String(col));
        if (v.isNull() || v.toString().isEmpty())
            return std::nullopt;
        return v.toLongLong();
    };
    out.regNo = q.text(QStringLiteral("REG_NO"));
    // A null number reads as 0 here. The save does not depend on this value, as it reads the
    // number again from the locked student row.
    out.regNoNum = q.value(QStringLiteral("REG_NO_NUM")).toDouble();
    out.status = q.text(QStringLiteral("STUDENT_STATUS")).trimmed();
    out.admissionType = q.text(QStringLiteral("HOSTELAR"));
    // The links count only as stored exactly "Yes".
    f.previousStudy = q.text(QStringLiteral("PREVIOUS_REG")) == QLatin1String("Yes");
    f.relative = q.text(QStringLiteral("HAVE_RELATIVE")) == QLatin1String("Yes");
    // The key is loaded only under a set flag. With "yes" or "YES" stored, the flag stays false
    // and the key beside it is ignored.
    if (f.previousStudy)
        f.previousSemId = link("STUDENT_ID_SELF");
    if (f.relative)
        f.relativeSemId = link("STUDENT_ID_RELATIVE");
    f.registrationFee = rupeesText(q.value(QStringLiteral("TOTAL_FEES")));
    f.tuitionFee = rupeesText(q.value(QStringLiteral("FEES_DUE")));
    const QVariant count = q.value(QStringLiteral("TOTAL_INSTALLMENTS"));
    // Null becomes an empty box, and readmitOnce counts on that pairing when it matches an empty
    // box to a null stored count.
    f.instalments = count.isNull() ? QString() : numberText(count.toDouble());
    q.finish();
    out.chart = storedChart(m_db, semId);
    return out;
}

namespace {
// The program's own batch, centre, house and area of a re-admitted
// student's enrolment (the editions whose screen does not show them).
const db::Columns& fixedPlacement() {
    // Built on the first call and kept for the life of the process. holdNamedMasters and
    // readmitOnce both read this list, so the rows held are the same ones the enrolment names.
    static const db::Columns placement = [] {
        using Seeded = db::SeededDefaults::Row;
        db::Columns c;
        db::SeededDefaults::appendKeys(c, {{"AREA_ID", Seeded::Area},
                                           {"BATCH_ID", Seeded::Batch},
                                           {"CENTER_ID", Seeded::Centre},
                                           {"HOUSE_ID", Seeded::House}});
        return c;
    }();
    return placement;
}
} // namespace

void ReadmissionStore::holdNamedMasters(const ReadmissionForm& rf, const QVector<ChartRow>& chart) {
    // The masters the new student and enrolment name, held until they are
    // saved: one deleted meanwhile refuses the re-admission before anything
    // is written.
    const AdmissionForm& f = rf.person;
    // Lists that may be left without a choice, such as the city, go in as null keys, just as the
    // insert will write them.
    QVariantMap student{{QStringLiteral("COURSE_ID"), db::bigintOrNull(f.courseId)},
                        {QStringLiteral("SESSION_ID"), db::bigintOrNull(f.sessionId)},
                        {QStringLiteral("SEMESTER_ID"), db::bigintOrNull(f.semesterId)},
                        {QStringLiteral("CITY_ID"), db::bigintOrNull(f.cityId)}};
    // Copied at this point on purpose: the enrolment shares only course, session, semester and
    // city with the student. Taken after the inserts below, it would also name state, language and
    // other columns that the enrolment row is not given.
    QVariantMap enrolment = student;
    student.insert(QStringLiteral("STATE_ID"), db::bigintOrNull(f.stateId));
    student.insert(QStringLiteral("NATIONALITY_ID"), db::bigintOrNull(f.nationalityId));
    student.insert(QStringLiteral("LANGUAGE_ID"), db::bigintOrNull(f.languageId));
    student.insert(QStringLiteral("CAST_ID"), db::bigintOrNull(f.castId));
    student.insert(QStringLiteral("RELIGION_ID"), db::bigintOrNull(f.religionId));
    // Must stay under the same condition as the placement columns in readmitOnce, or the save
    // would write keys that were never held.
    if (m_edition.fixedPlacement)
        for (const auto& [column, value] : fixedPlacement())
            enrolment.insert(column, value);
    db::MasterHold::holdNamed(m_db, QStringLiteral("STUDENT_MASTER"), student);
    db::MasterHold::holdNamed(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), enrolment);
    holdChecklistItems(m_db, f.documents);
    holdChartHeads(m_db, chart);
}

// The amounts are checked outside the retry since they cannot change between attempts. `today` is
// fixed here too, so a repeated attempt works with the same day even past midnight.
SaveResult ReadmissionStore::readmit(qint64 formerStudentId, const ReadmissionForm& f,
                                     const QVector<ChartRow>& chart, const QDate& today) {
    refuseAmountsPastBound({{"Monthly Income", f.person.income},
                            {"Registration Fee", f.registrationFee},
                            {"Tution Fee", f.tuitionFee},
                            {"Exam Fee", f.person.examFee}});
    // The lambda may run more than once. Each run builds its own SaveResult and draws its keys
    // anew, so nothing from a rolled back attempt carries over.
    return db::withRetry(m_db, [&] { return readmitOnce(formerStudentId, f, chart, today); });
}

SaveResult ReadmissionStore::readmitOnce(qint64 formerStudentId, const ReadmissionForm& rf,
                                         const QVector<ChartRow>& chart, const QDate& today) {
    const AdmissionForm& f = rf.person;
    // A list without a chosen entry: nothing is begun.
    if (!f.courseId || !f.semesterId || !f.sessionId || !checkReadmissionLinks(rf).isEmpty())
        throw DbError(err::InvalidIndex, QStringLiteral("Please Fill all RED entries"));
    // Everything down to commit() is one unit; an exception on the way leaves this scope
    // uncommitted, and none of the writes remain.
    db::Transaction tx(m_db);

    // The former student, locked and read as it stands now.
    db::DocumentLock former(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"),
                            formerStudentId,
                            QStringLiteral("REG_NO, REG_NO_NUM, STUDENT_STATUS, FORM_NO, TC_NUMBER"));
    if (!former.found())
        throw DbError(db::kGenericDbError, QStringLiteral("The former student is no longer on record."));
    // Judged on the locked row, not on what the screen loaded. When two workstations re-admit the
    // same student, the second finds the status the first one wrote and stops here, before a
    // second new student is made.
    if (former.hasStatus(QStringLiteral("STUDENT_STATUS"), QStringLiteral("RE-ADMISSION")))
        throw DbError(db::kGenericDbError,
                      QStringLiteral("This student has already been re-admitted at another workstation."));
    // The holds come before the series lock, the order that holdChartHeads and holdChecklistItems
    // are declared to need. A new master or lock has to keep to it.
    holdNamedMasters(rf, chart);
    m_db.lockSeries(admissionSeries());
    SaveResult res;
    res.regNo = former.text(QStringLiteral("REG_NO"));
    res.regNoNum = former.value(QStringLiteral("REG_NO_NUM")).toDouble();
    const QVariant regNoNum = former.value(QStringLiteral("REG_NO_NUM"));

    const QVariantMap who{{QStringLiteral(":s"), db::bigint(formerStudentId)}};
    SqlQuery::run(
        m_db,
        QStringLiteral("UPDATE STUDENT_MASTER SET STUDENT_STATUS = 'RE-ADMISSION' WHERE STUDENT_ID = :s"),
        who);
    // Matches by student and not by enrolment key, so every enrolment of the former student is
    // closed, not just the one shown on the screen.
    SqlQuery::run(
        m_db,
        QStringLiteral("UPDATE STUDENT_SEM_DETAILS SET ADMIT_STATUS = 'OLD', STUDENT_STATUS = 'RE-ADMISSION' "
                       "WHERE STUDENT_ID = :s"),
        who);
    // The step numbers mark the stages for the hook. A hook that throws ends the attempt at that
    // stage, which shows that the earlier writes are undone.
    step(1);

    // The one holder key goes into ALL_TRANSECTION of both the new student and the new enrolment.
    res.holder = accounts::PostingWriter(m_db).newHolder(accounts::holderKind::Student);
    res.studentId =
        db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"));

    // The new student always starts current, whatever the former status was.
    const QString status = QStringLiteral("FRESH");
    const QString yes = QStringLiteral("Yes"), no = QStringLiteral("No");
    // An invalid date would give year 0, so a null integer is stored instead, matching the null
    // SESSION_DATE.
    const QVariant sessionYear =
        f.sessionDate.isValid() ? QVariant(f.sessionDate.year()) : QVariant(QMetaType(QMetaType::Int));
    const QString boardRegNo = f.boardRegNo.isEmpty() ? QStringLiteral("N/R") : f.boardRegNo.trimmed();
    const Money regFee = Money::leading(rf.registrationFee), tuition = Money::leading(rf.tuitionFee);
    // The re-admission copies the former student's figures: each box that
    // still shows the former's stored value writes it back as stored.
    // The count is shown from one of the former student's enrolments.
    QVariant instalments = floatColumnNumber(rf.instalments);
    {
        // Walks the enrolments in key order and stops at the first whose count the box shows; an
        // empty box matches a null count. With 4 and then 6 stored and "6" in the box, the first
        // is passed over and the second supplies the value. If none matches, the number read from
        // the typed text stands.
        SqlQuery q(m_db,
                   QStringLiteral("SELECT TOTAL_INSTALLMENTS FROM STUDENT_SEM_DETAILS WHERE STUDENT_ID = "
                                  ":s ORDER BY SEM_ID"));
        q.bind(QStringLiteral(":s"), db::bigint(formerStudentId)).exec();
        while (q.next())
            if (showsStoredNumber(rf.instalments, q.value(0)) ||
                (q.value(0).isNull() && rf.instalments.trimmed().isEmpty())) {
                instalments = db::editedFloat(rf.instalments, q.value(0));
                break;
            }
    }
    const QVariant formerForm = former.value(QStringLiteral("FORM_NO"));
    const QVariant formerTc = former.value(QStringLiteral("TC_NUMBER"));
    // Opened on the former student's key, because the grid still shows that student's figures; the
    // new student has no document rows yet.
    const DocumentFigures formerDocs(m_db, formerStudentId);

    // These columns go into both STUDENT_MASTER and STUDENT_SEM_DETAILS. A column added here must
    // exist in both tables and mean the same in each; anything else belongs to `st` or `en` below.
    db::Columns common{{QStringLiteral("REG_NO"), res.regNo},
                       {QStringLiteral("REG_NO_NUM"), regNoNum},
                       {QStringLiteral("COURSE_ID"), db::bigintOrNull(f.courseId)},
                       {QStringLiteral("SESSION_ID"), db::bigintOrNull(f.sessionId)},
                       {QStringLiteral("SEMESTER_ID"), db::bigintOrNull(f.semesterId)},
                       {QStringLiteral("SESSION_DATE"), db::dateOrNull(f.sessionDate)},
                       {QStringLiteral("SESSION_DATE_NUM"), sessionYear},
                       {QStringLiteral("PERMANENT_ADD"), f.permanentAddress.trimmed()},
                       {QStringLiteral("LOCAL_ADD"), f.localAddress.trimmed()},
                       {QStringLiteral("PHONE1"), f.phone1.trimmed()},
                       {QStringLiteral("PHONE2"), f.phone2.trimmed()},
                       {QStringLiteral("MAIL_ID1"), f.mail.trimmed()},
                       {QStringLiteral("CITY_ID"), db::bigintOrNull(f.cityId)},
                       {QStringLiteral("L_G_NAME"), f.localGuardian.trimmed()},
                       {QStringLiteral("L_G_ADD"), f.lgAddress.trimmed()},
                       {QStringLiteral("PHONE3"), f.lgPhone.trimmed()},
                       {QStringLiteral("PREVIOUS_REG"), rf.previousStudy ? yes : no},
                       {QStringLiteral("HAVE_RELATIVE"), rf.relative ? yes : no},
                       {QStringLiteral("STUDENT_STATUS"), status},
                       {QStringLiteral("TOTAL_FEES"), regFee.toVariant()},
                       {QStringLiteral("FEES_DUE"), tuition.toVariant()},
                       {QStringLiteral("TOTAL_INSTALLMENTS"), instalments},
                       {QStringLiteral("TC_DATE"), db::dateOrNull(f.tcDate)},
                       {QStringLiteral("BOARD_REG_NO"), boardRegNo}};
    // Without the tick the link column is left out of the insert altogether, and the "No" in its
    // flag column tells that there is none.
    if (rf.previousStudy)
        common.emplace_back(QStringLiteral("STUDENT_ID_SELF"), db::bigintOrNull(rf.previousSemId));
    if (rf.relative)
        common.emplace_back(QStringLiteral("STUDENT_ID_RELATIVE"), db::bigintOrNull(rf.relativeSemId));
    // Stamped before the list is copied, so the student and the enrolment carry the same stamp.
    db::appendStamp(common);

    db::Columns st = common;
    st.insert(st.begin(), {{QStringLiteral("STUDENT_ID"), db::bigint(res.studentId)},
                           {QStringLiteral("ALL_TRANSECTION"), db::bigint(res.holder)}});
    // Compared with the number on the locked former row: a box left as loaded writes the stored
    // value, a changed one the typed value.
    st.emplace_back(QStringLiteral("FORM_NO"), db::editedFloat(f.formNo, formerForm));
    st.emplace_back(QStringLiteral("FORM_DATE"), db::dateOrNull(f.admissionDate));
    // The student's, father's and mother's names are stored in capitals; the Hindi name is only
    // trimmed.
    st.emplace_back(QStringLiteral("STUDENT_NAME"), f.studentName.toUpper().trimmed());
    st.emplace_back(QStringLiteral("STUDENT_NAME_HINDI"), f.studentNameHindi.trimmed());
    st.emplace_back(QStringLiteral("F_NAME"), f.fatherName.toUpper().trimmed());
    st.emplace_back(QStringLiteral("M_NAME"), f.motherName.toUpper().trimmed());
    st.emplace_back(QStringLiteral("DOB"), db::dateOrNull(f.birthDate));
    // With no birth date the age and birthday columns are not named at all, while DOB itself is
    // written as null. The age is reckoned to `today`, not to the admission date.
    if (f.birthDate.isValid()) {
        const Age age = ageOn(f.birthDate, today);
        st.emplace_back(QStringLiteral("AGE_YEAR"), age.years);
        st.emplace_back(QStringLiteral("AGE_MONTH"), age.months);
        st.emplace_back(QStringLiteral("BIRTH_DAY"), birthDayText(f.birthDate));
    }
    st.emplace_back(QStringLiteral("INCOME"), Money::leading(f.income).toVariant());
    st.emplace_back(QStringLiteral("FATHER_OCCUPATION"), f.occupation.trimmed());
    st.emplace_back(QStringLiteral("SEX"), f.sex.trimmed());
    st.emplace_back(QStringLiteral("MARRIED"), rf.married.trimmed());
    st.emplace_back(QStringLiteral("PHONE10"), rf.remark.trimmed());
    st.emplace_back(QStringLiteral("STATE_ID"), db::bigintOrNull(f.stateId));
    st.emplace_back(QStringLiteral("NATIONALITY_ID"), db::bigintOrNull(f.nationalityId));
    st.emplace_back(QStringLiteral("LANGUAGE_ID"), db::bigintOrNull(f.languageId));
    st.emplace_back(QStringLiteral("CAST_ID"), db::bigintOrNull(f.castId));
    st.emplace_back(QStringLiteral("RELIGION_ID"), db::bigintOrNull(f.religionId));
    st.emplace_back(QStringLiteral("BLOOD_GROUP"), f.bloodGroup.trimmed());
    st.emplace_back(QStringLiteral("TC_NUMBER"), db::editedFloat(f.tcNumber, formerTc));
    // The student goes in before the enrolment, the documents and the plan, which all carry its
    // key.
    db::insertRow(m_db, QStringLiteral("STUDENT_MASTER"), st);
    step(2);

    res.semId = db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"));
    db::Columns en = common;
    en.insert(en.begin(), {{QStringLiteral("SEM_ID"), db::bigint(res.semId)},
                           {QStringLiteral("STUDENT_ID"), db::bigint(res.studentId)},
                           {QStringLiteral("ALL_TRANSECTION"), db::bigint(res.holder)}});
    // Appends the list that holdNamedMasters has already held for this enrolment.
    if (m_edition.fixedPlacement)
        en.insert(en.end(), fixedPlacement().begin(), fixedPlacement().end());
    en.emplace_back(QStringLiteral("ADMIT_STATUS"), QStringLiteral("NEW"));
    // The enrolment takes the number as trimmed text, while the student row above takes it as a
    // figure checked against the stored one.
    en.emplace_back(QStringLiteral("TC_NUMBER"), f.tcNumber.trimmed());
    en.emplace_back(QStringLiteral("HOSTELAR"), f.admissionType);
    // As a new admission stores it, so the admission screen shows what is stored.
    en.emplace_back(QStringLiteral("SCHOOL_VEHICLE"),
                    f.schoolVehicle.trimmed().isEmpty() ? QStringLiteral("No") : f.schoolVehicle.trimmed());
    db::insertRow(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), en);
    step(3);

    // The library membership: the former active one retired, its number carried over.
    library::MembershipWriter(m_db).carryOverOnReadmission(formerStudentId, res.semId, today);
    // The caller is told the registration number rounded to a whole one: 1204.0 gives 1204, and a
    // student without a number gives 0.
    res.libraryNo = qint64(std::nearbyint(res.regNoNum));
    step(4);

    // The documents checklist of the new student, one row per grid line.
    if (!f.documents.isEmpty()) {
        // Takes one key for each row in a single call, and `at` then hands them out in grid order.
        // The test above keeps the allocator from being asked for no keys.
        const QList<qint64> docIds = db::KeyAllocator::next(
            m_db, QStringLiteral("STUDENT_DOCS"), QStringLiteral("DOC_ID"), int(f.documents.size()));
        qsizetype at = 0;
        for (const DocumentRow& row : f.documents) {
            // A row may be shorter than the grid. With four cells, cell 3 is read and cells 4 and
            // 5 come back empty instead of being read past the end.
            auto cell = [&row](int c) { return c < row.size() ? row[c] : QString(); };
            // Cells 3 to 5 are stored as trimmed text, while cell 0 and cells 6 to 9 go through
            // the former student's figures. Cells 1 and 2 are not stored, so moving a grid column
            // means changing these indexes.
            db::Columns d{{QStringLiteral("DOC_ID"), db::bigint(docIds.at(at++))},
                          {QStringLiteral("CLST_ID"), formerDocs.figure(row, 0)},
                          {QStringLiteral("STUDENT_ID"), db::bigint(res.studentId)},
                          {QStringLiteral("DOC_OK"), cell(3).trimmed()},
                          {QStringLiteral("BOARD"), cell(4).trimmed()},
                          {QStringLiteral("SUBJECTS"), cell(5).trimmed()},
                          {QStringLiteral("PASS_YR"), formerDocs.figure(row, 6)},
                          {QStringLiteral("MARKS"), formerDocs.figure(row, 7)},
                          {QStringLiteral("OUT_OF"), formerDocs.figure(row, 8)},
                          {QStringLiteral("MARKS_PER"), formerDocs.figure(row, 9)}};
            db::appendStamp(d);
            db::insertRow(m_db, QStringLiteral("STUDENT_DOCS"), d);
        }
    }
    step(5);
    // Needs both new keys and joins this transaction, so a failure in the plan takes the student
    // and the enrolment back with it.
    writeChart(m_db, res.semId, res.studentId, chart);
    step(6);
    // Comes after the last step, so even a hook that throws at step 6 leaves nothing saved.
    tx.commit();
    return res;
}

} // namespace telvo::students
