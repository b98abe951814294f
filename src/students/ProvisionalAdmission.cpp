/*
 * Saves and loads a provisional admission, which spans a student row, an enrolment row and the
 * rows of the fee chart. A save checks the size of the amounts, then runs one transaction,
 * repeated as a whole by the retry helper: it takes its locks, settles the registration and form
 * numbers, and writes the rows. A new admission inserts all three kinds of row, while an edit
 * updates the student and the enrolment and leaves the chart alone. Loading turns the stored
 * columns back into box texts, and the edit path relies on those texts to tell a changed number
 * from an untouched one.
 */
#include "students/ProvisionalAdmission.h"

#include "accounts/PostingWriter.h"
#include "platform/core/NumberInBox.h"
#include "platform/core/Session.h"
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
#include "setup/Numbering.h"
#include "students/AdmissionSeries.h"
#include "students/FieldRules.h"

#include <QLocale>
#include <cmath>

namespace telvo::students {

using db::DbError;
using db::SqlQuery;

// The boxes hold text, so the amounts and the count are parsed here and InstalmentChart::build
// sees numbers only. The count keeps its fraction, and the limit on it is left to build.
ChartInput chartInputOf(const ProvisionalForm& f, const std::optional<ExamDates>& examDates) {
    ChartInput in;
    in.registration = Money::leading(f.registrationFee);
    in.tuition = Money::leading(f.tuitionFee);
    in.exam = Money::leading(f.examFee);
    in.count = floatColumnNumber(f.instalments);
    in.firstDate = f.firstInstalment;
    in.merge = f.merge;
    in.examDates = examDates;
    return in;
}

// Collects the fee heads named by the chart's rows and holds them under the chart's table name.
// Rows without a positive head are skipped, as they name no master row. A head used by several
// instalments is passed once for each row.
void holdChartHeads(db::Db& db, const QVector<ChartRow>& chart) {
    QList<QVariantMap> rows;
    for (const ChartRow& r : chart)
        if (r.ledgerId > 0)
            rows << QVariantMap{{QStringLiteral("LEDGER_ID"), db::bigint(r.ledgerId)}};
    db::MasterHold::holdNamed(db, QStringLiteral("STUDENT_FEE_CHART"), rows);
}

void holdChecklistItems(db::Db& db, const QVector<DocumentRow>& documents) {
    QList<QVariantMap> rows;
    for (const DocumentRow& row : documents) {
        // The first value of a document row is the checklist item's number as text. It is cut to a
        // whole number, and a row whose number is not positive names no item and is left out.
        const qint64 item = qint64(floatColumnNumber(row.value(0)));
        if (item > 0)
            rows << QVariantMap{{QStringLiteral("CLST_ID"), db::bigint(item)}};
    }
    db::MasterHold::holdNamed(db, QStringLiteral("STUDENT_DOCS"), rows);
}

// Writes one table row for each chart row and opens no transaction of its own, so the caller's
// transaction decides whether they stay. The enrolment and student ids must be settled before the
// call.
void writeChart(db::Db& db, qint64 semId, qint64 studentId, const QVector<ChartRow>& chart) {
    if (chart.isEmpty())
        return;
    // All keys are drawn in one call and handed out in chart order, so INST_ID and the chart's
    // numbering run in step.
    const QList<qint64> keys = db::KeyAllocator::next(db, QStringLiteral("STUDENT_FEE_CHART"),
                                                      QStringLiteral("INST_ID"), int(chart.size()));
    qsizetype at = 0;
    // The month name is stored as text, so it is always written in English and does not depend on
    // the workstation's language. A row dated in the fourth month gets "April", and "April-"
    // followed by the year.
    const QLocale english(QLocale::English);
    for (const ChartRow& r : chart) {
        const QString month = english.monthName(r.date.month());
        db::Columns c{
            {QStringLiteral("INST_ID"), db::bigint(keys.at(at++))},
            {QStringLiteral("SEM_ID"), db::bigint(semId)},
            {QStringLiteral("STUDENT_ID"), db::bigint(studentId)},
            {QStringLiteral("INSTALLMENT_NO"), QVariant(double(r.number))},
            {QStringLiteral("Month"), month},
            {QStringLiteral("MONTH_YEAR"), month + QLatin1Char('-') + QString::number(r.date.year())},
            {QStringLiteral("INSTALLMENT_DATE"), db::dateOrNull(r.date)},
            {QStringLiteral("INSTALLMENT_AMT"), r.amount.toVariant()},
            {QStringLiteral("INSTALLMENT_REM"), r.remark.trimmed()},
            {QStringLiteral("LEDGER_ID"), r.ledgerId}};
        db::appendStamp(c);
        db::insertRow(db, QStringLiteral("STUDENT_FEE_CHART"), c);
    }
}

SaveResult ProvisionalAdmissionStore::save(const ProvisionalForm& f, const QVector<ChartRow>& chart,
                                           bool adding, qint64 studentId, qint64 semId, const QDate& today) {
    // This stands outside the retry because the amounts are the same at each attempt, and no
    // transaction is open yet when it runs.
    refuseAmountsPastBound(
        {{"Registration Fee", f.registrationFee}, {"Tution Fee", f.tuitionFee}, {"Exam Fee", f.examFee}});
    // Each attempt calls saveOnce from the start, so locks, stored values and new numbers are all
    // obtained afresh and nothing is carried over from a failed attempt.
    return db::withRetry(m_db, [&] { return saveOnce(f, chart, adding, studentId, semId, today); });
}

// Compares the form number as a number, not as text. When the series runs per firm, only students
// whose course belongs to the firm count; otherwise all students do. No student is excluded, so
// for an edit the student's own row would answer true; saveOnce asks only for a new admission.
bool ProvisionalAdmissionStore::formNumberHeld(const QString& typed, int firmId) const {
    const bool perFirm = setup::seriesPerFirm(setup::Series::RegistrationForm);
    const QString scope =
        perFirm
            ? QStringLiteral(" AND COURSE_ID IN (SELECT COURSE_ID FROM COURSE_MASTER WHERE UNIVERSITY_ID = "
                             ":firm)")
            : QString();
    // The firm is bound only when the scope text contains its placeholder, so the two conditions
    // must stay in step.
    QVariantMap b{{QStringLiteral(":n"), floatColumnNumber(typed)}};
    if (perFirm)
        b.insert(QStringLiteral(":firm"), firmId);
    return SqlQuery::scalar(
               m_db, QStringLiteral("SELECT COUNT(*) FROM STUDENT_MASTER WHERE FORM_NO = :n") + scope, b)
               .toLongLong() > 0;
}

std::optional<qint64> ProvisionalAdmissionStore::formNumberInstead(const QString& typed, int firmId) const {
    // Empty means the typed number is free. The answer can be out of date by the time of the save,
    // which is why saveOnce asks again after locking the series.
    if (!formNumberHeld(typed, firmId))
        return std::nullopt;
    return setup::proposeNumber(m_db, setup::Series::RegistrationForm, firmId);
}

SaveResult ProvisionalAdmissionStore::saveOnce(const ProvisionalForm& f, const QVector<ChartRow>& chart,
                                               bool adding, qint64 studentId, qint64 semId,
                                               const QDate& today) {
    const SessionState& s = session();
    SaveResult res;
    db::Transaction tx(m_db);
    // The student row's number as a plain double, 0 when the column is null. It serves an edit
    // whose registration box is empty; the variants below also keep a null apart from a 0.
    double storedRegNum = 0;
    // The floating-point columns as stored: the screen shows the enrolment's.
    QVariant storedReg, storedInstalments, storedForm, storedEnrolReg, storedEnrolInstalments;
    // The places and kinds the screen does not ask: the program's own rows.
    using Seeded = db::SeededDefaults::Row;
    db::Columns seededStudent, seededEnrolment;
    db::SeededDefaults::appendKeys(seededStudent, {{"CITY_ID", Seeded::OtherCity},
                                                   {"STATE_ID", Seeded::State},
                                                   {"NATIONALITY_ID", Seeded::Nationality},
                                                   {"LANGUAGE_ID", Seeded::Language},
                                                   {"CAST_ID", Seeded::Caste},
                                                   {"RELIGION_ID", Seeded::Religion}});
    db::SeededDefaults::appendKeys(seededEnrolment, {{"CITY_ID", Seeded::OtherCity}});
    // The masters the admission names, held until it is saved (after the
    // student's lock, before the number series): one deleted meanwhile
    // refuses the save before anything is written.
    const auto holdNamedMasters = [&] {
        const QVariantMap chosen{{QStringLiteral("COURSE_ID"), db::bigintOrNull(f.courseId)},
                                 {QStringLiteral("SESSION_ID"), db::bigintOrNull(f.sessionId)},
                                 {QStringLiteral("SEMESTER_ID"), db::bigintOrNull(f.semesterId)}};
        // The two tables get separate sets because the seeded defaults differ: the student row
        // takes six of them, the enrolment row only the city. An edit writes no seeded column, so
        // it holds just the three chosen masters.
        QVariantMap student = chosen, enrolment = chosen;
        if (adding) {
            for (const auto& [column, value] : seededStudent)
                student.insert(column, value);
            for (const auto& [column, value] : seededEnrolment)
                enrolment.insert(column, value);
        }
        db::MasterHold::holdNamed(m_db, QStringLiteral("STUDENT_MASTER"), student);
        db::MasterHold::holdNamed(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), enrolment);
        // An edit does not write the chart, so it has no fee heads to hold.
        if (adding)
            holdChartHeads(m_db, chart);
    };
    if (adding) {
        // Both paths take the masters before the number series. Keep that order the same in the
        // two branches: saves that lock in opposite orders can block each other.
        holdNamedMasters();
        m_db.lockSeries(admissionSeries());
        // The holder number goes into ALL_TRANSECTION of both the student and the enrolment row,
        // and is returned to the caller in the result.
        res.holder = accounts::PostingWriter(m_db).newHolder(accounts::holderKind::Student);
        res.studentId =
            db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"));
    } else {
        // The student's row first: a change on another workstation waits, and
        // one deleted meanwhile is refused.
        db::DocumentLock student(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"),
                                 studentId,
                                 QStringLiteral("ALL_TRANSECTION, REG_NO_NUM, TOTAL_INSTALLMENTS, FORM_NO"));
        if (!student.found())
            throw DbError(db::kGenericDbError, QStringLiteral("The student to change no longer exists."));
        holdNamedMasters();
        m_db.lockSeries(admissionSeries());
        // Read after the locks, so that the values compared with the boxes further down are those
        // found by this attempt and not those the screen loaded earlier.
        SqlQuery enrolment(m_db, QStringLiteral("SELECT STUDENT_ID, REG_NO_NUM, TOTAL_INSTALLMENTS FROM "
                                                "STUDENT_SEM_DETAILS WHERE SEM_ID = :s"));
        enrolment.bind(QStringLiteral(":s"), semId).exec();
        const bool enrolled = enrolment.next();
        // A missing enrolment and one without a student both give a null owner, so a single test
        // below covers them.
        const QVariant owner = enrolled ? enrolment.value(0) : QVariant();
        if (enrolled) {
            storedEnrolReg = enrolment.value(1);
            storedEnrolInstalments = enrolment.value(2);
        }
        enrolment.finish();
        // The enrolment must belong to the student that was locked. Without this test a wrong pair
        // of ids would update one student's row and another student's enrolment. Nothing has been
        // written at this point.
        if (owner.isNull() || owner.toLongLong() != studentId)
            throw DbError(db::kGenericDbError, QStringLiteral("The enrolment to change no longer exists."));
        res.studentId = studentId;
        res.semId = semId;
        res.holder = student.integer(QStringLiteral("ALL_TRANSECTION"));
        storedRegNum = student.value(QStringLiteral("REG_NO_NUM")).toDouble();
        storedReg = student.value(QStringLiteral("REG_NO_NUM"));
        storedInstalments = student.value(QStringLiteral("TOTAL_INSTALLMENTS"));
        storedForm = student.value(QStringLiteral("FORM_NO"));
    }

    // The registration number. An edit writes each floating-point column
    // back as stored while its box shows it (a NaN or an infinity another
    // tool stored).
    const QString typedReg = f.regNo.trimmed();
    // An empty box draws the next number for a new admission and falls back on the stored one for
    // an edit. With the prefix AB and the number 125 the text becomes AB-125.
    if (typedReg.isEmpty()) {
        res.regNoNum = adding ? double(setup::nextRollNumber(m_db, s.currentFirmId)) : storedRegNum;
        res.regNo = s.firmPrefix1 + QLatin1Char('-') + numberText(res.regNoNum);
    } else {
        // The number and the text part ways here: a typed 007 is 7 as a number, but the text keeps
        // the zeros after the prefix.
        res.regNoNum = floatColumnNumber(typedReg);
        res.regNo = s.firmPrefix1 + QLatin1Char('-') + typedReg;
    }

    // The form number: a new admission never shares one with another student
    // (one taken since the screen said so is replaced all the same).
    double formNo = adding ? floatColumnNumber(f.formNo) : db::editedFloat(f.formNo, storedForm).toDouble();
    if (adding) {
        // Cleared at each attempt, so that a replacement made by an earlier save or a failed
        // attempt is not reported again.
        m_formNoGiven.reset();
        // The typed number is kept if it is free, otherwise the next one of the series is taken.
        // The series lock taken above must still be held here, or two workstations could settle on
        // the same number. The test ignores its argument and reads the box, which holds the same
        // number.
        const NumberGiven<double> given = numberOfNewDocument<double>(
            formNo, false, TakenInBox::GivesWay,
            [&](double) { return formNumberHeld(f.formNo, s.currentFirmId); },
            [&] { return double(setup::nextRegistrationFormNumber(m_db, s.currentFirmId)); }, [] {});
        formNo = given.number;
        if (given.gaveWay)
            m_formNoGiven = qint64(formNo);
        // Both members are set before the commit, so they are meaningful only once the save has
        // returned. An edit leaves them as they were.
        m_lastFormNo = qint64(formNo);
    }

    const QString status = f.status.trimmed();
    const Money regFee = Money::leading(f.registrationFee);
    const Money tuition = Money::leading(f.tuitionFee);
    // The boxes show the enrolment's numbers: while one still shows them,
    // each row keeps its own as stored; an empty registration box too.
    auto keptReg = [&](const QVariant& stored) {
        // Suppose the enrolment holds 12 and the student row 15. While the box still reads 12, the
        // student row keeps 15 and the enrolment 12; once 20 is typed, both rows get 20.
        return adding ? QVariant(res.regNoNum)
                      : db::editedFloatKeptWhenEmpty(typedReg, storedEnrolReg, stored);
    };
    auto keptInstalments = [&](const QVariant& stored) {
        // The same comparison as for the registration number, but without the special case for an
        // empty box.
        return adding ? QVariant(floatColumnNumber(f.instalments))
                      : db::editedFloat(f.instalments, storedEnrolInstalments, stored);
    };
    // Without a session date the column gets a null of integer type instead of the year of an
    // invalid date.
    const QVariant sessionYear =
        f.sessionDate.isValid() ? QVariant(f.sessionDate.year()) : QVariant(QMetaType(QMetaType::Int));

    // The student row: the screen's columns.
    db::Columns st{{QStringLiteral("REG_NO"), res.regNo},
                   {QStringLiteral("REG_NO_NUM"), keptReg(storedReg)},
                   {QStringLiteral("COURSE_ID"), db::bigintOrNull(f.courseId)},
                   {QStringLiteral("SESSION_ID"), db::bigintOrNull(f.sessionId)},
                   {QStringLiteral("SEMESTER_ID"), db::bigintOrNull(f.semesterId)},
                   {QStringLiteral("FORM_NO"), formNo},
                   {QStringLiteral("FORM_DATE"), db::dateOrNull(f.admissionDate)},
                   {QStringLiteral("SESSION_DATE"), db::dateOrNull(f.sessionDate)},
                   {QStringLiteral("SESSION_DATE_NUM"), sessionYear},
                   {QStringLiteral("STUDENT_NAME"), f.studentName.trimmed().toUpper()},
                   {QStringLiteral("F_NAME"), f.fatherName.trimmed().toUpper()},
                   {QStringLiteral("DOB"), db::dateOrNull(f.birthDate)},
                   {QStringLiteral("SEX"), f.sex.trimmed()},
                   {QStringLiteral("STUDENT_STATUS"), status},
                   {QStringLiteral("TOTAL_FEES"), regFee.toVariant()},
                   {QStringLiteral("FEES_DUE"), tuition.toVariant()},
                   {QStringLiteral("TOTAL_INSTALLMENTS"), keptInstalments(storedInstalments)}};
    // Without a valid birth date these three columns are not part of the statement at all, so an
    // update leaves what the row already holds.
    if (f.birthDate.isValid()) {
        const Age age = ageOn(f.birthDate, today);
        st.emplace_back(QStringLiteral("AGE_YEAR"), age.years);
        st.emplace_back(QStringLiteral("AGE_MONTH"), age.months);
        st.emplace_back(QStringLiteral("BIRTH_DAY"), birthDayText(f.birthDate).trimmed());
    }
    // The enrolment row: the screen's columns.
    db::Columns en{{QStringLiteral("REG_NO"), res.regNo},
                   {QStringLiteral("REG_NO_NUM"), keptReg(storedEnrolReg)},
                   {QStringLiteral("COURSE_ID"), db::bigintOrNull(f.courseId)},
                   {QStringLiteral("SESSION_ID"), db::bigintOrNull(f.sessionId)},
                   {QStringLiteral("SEMESTER_ID"), db::bigintOrNull(f.semesterId)},
                   {QStringLiteral("SESSION_DATE"), db::dateOrNull(f.sessionDate)},
                   {QStringLiteral("SESSION_DATE_NUM"), sessionYear},
                   {QStringLiteral("STUDENT_STATUS"), status},
                   {QStringLiteral("TOTAL_FEES"), regFee.toVariant()},
                   {QStringLiteral("FEES_DUE"), tuition.toVariant()},
                   {QStringLiteral("TOTAL_INSTALLMENTS"), keptInstalments(storedEnrolInstalments)}};
    db::appendStamp(st);
    db::appendStamp(en);

    // Only an insert sets these columns. An edit must not, because it would overwrite whatever has
    // been entered in them since the admission.
    if (adding) {
        // The columns the screen does not show start with fixed values.
        const QString empty = QStringLiteral("");
        const QString no = QStringLiteral("No");
        for (const char* c : {"STUDENT_NAME_HINDI", "M_NAME", "FATHER_OCCUPATION"})
            st.emplace_back(QLatin1String(c), empty);
        st.emplace_back(QStringLiteral("INCOME"), Money().toVariant());
        st.emplace_back(QStringLiteral("MARRIED"), no);
        for (const char* c : {"PERMANENT_ADD", "LOCAL_ADD", "PHONE1", "PHONE2", "MAIL_ID1", "L_G_NAME",
                              "L_G_ADD", "PHONE3"}) {
            st.emplace_back(QLatin1String(c), empty);
            en.emplace_back(QLatin1String(c), empty);
        }
        st.insert(st.end(), seededStudent.begin(), seededStudent.end());
        en.insert(en.end(), seededEnrolment.begin(), seededEnrolment.end());
        // These four go into both rows with equal values.
        for (db::Columns* cols : {&st, &en}) {
            cols->emplace_back(QStringLiteral("PREVIOUS_REG"), no);
            cols->emplace_back(QStringLiteral("HAVE_RELATIVE"), no);
            cols->emplace_back(QStringLiteral("TC_DATE"), today);
            cols->emplace_back(QStringLiteral("BOARD_REG_NO"), QStringLiteral("N/R"));
        }
        st.emplace_back(QStringLiteral("BLOOD_GROUP"), QStringLiteral("*"));
        // TC_NUMBER is written as a number in the student row and as text in the enrolment row, so
        // it cannot move into the shared loop above.
        st.emplace_back(QStringLiteral("TC_NUMBER"), 0.0);
        en.emplace_back(QStringLiteral("TC_NUMBER"), QStringLiteral("0"));
        en.emplace_back(QStringLiteral("ADMIT_STATUS"), QStringLiteral("NEW"));

        st.insert(st.begin(), {QStringLiteral("ALL_TRANSECTION"), db::bigint(res.holder)});
        st.insert(st.begin(), {QStringLiteral("STUDENT_ID"), db::bigint(res.studentId)});
        // The order follows the ids: the enrolment names the student, and the chart names both, so
        // each row is written after those it refers to.
        db::insertRow(m_db, QStringLiteral("STUDENT_MASTER"), st);
        res.semId =
            db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"));
        en.insert(en.begin(), {QStringLiteral("ALL_TRANSECTION"), db::bigint(res.holder)});
        en.insert(en.begin(), {QStringLiteral("STUDENT_ID"), db::bigint(res.studentId)});
        en.insert(en.begin(), {QStringLiteral("SEM_ID"), db::bigint(res.semId)});
        db::insertRow(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), en);
        writeChart(m_db, res.semId, res.studentId, chart);
    } else {
        // Both updates use the ids verified above. The stored chart stays as it was, even if the
        // fees or the number of instalments changed.
        db::updateRow(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"), res.studentId,
                      st);
        db::updateRow(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"), res.semId, en);
    }
    // The commit is the last step, after all rows are written. An exception thrown earlier never
    // reaches it.
    tx.commit();
    return res;
}

// Reads an enrolment with its student for the screen; the result is empty if either row is
// missing. The exam fee, the first instalment date and the merge choice are not read from these
// rows, so the form keeps its defaults for them.
std::optional<LoadedProvisional> ProvisionalAdmissionStore::load(qint64 semId) const {
    SqlQuery q(m_db,
               QStringLiteral(
                   "SELECT STUDENT_SEM_DETAILS.STUDENT_ID, STUDENT_SEM_DETAILS.ALL_TRANSECTION, "
                   "STUDENT_SEM_DETAILS.COURSE_ID, STUDENT_SEM_DETAILS.SESSION_ID, "
                   "STUDENT_SEM_DETAILS.SEMESTER_ID, STUDENT_SEM_DETAILS.SESSION_DATE, "
                   "STUDENT_SEM_DETAILS.TOTAL_FEES, STUDENT_SEM_DETAILS.FEES_DUE, "
                   "STUDENT_SEM_DETAILS.TOTAL_INSTALLMENTS, STUDENT_SEM_DETAILS.REG_NO_NUM, "
                   "STUDENT_SEM_DETAILS.STUDENT_STATUS, STUDENT_MASTER.FORM_NO, STUDENT_MASTER.FORM_DATE, "
                   "STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, STUDENT_MASTER.SEX, "
                   "STUDENT_MASTER.DOB FROM STUDENT_SEM_DETAILS INNER JOIN STUDENT_MASTER "
                   "ON STUDENT_SEM_DETAILS.STUDENT_ID = STUDENT_MASTER.STUDENT_ID "
                   "WHERE STUDENT_SEM_DETAILS.SEM_ID = :s"));
    q.bind(QStringLiteral(":s"), semId).exec();
    if (!q.next())
        return std::nullopt;
    // Keeps a null id apart from 0, so that an unset list stays unset and checkProvisional can
    // refuse it.
    auto k = [&q](const char* c) -> std::optional<qint64> {
        const QVariant v = q.value(QLatin1String(c));
        return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
    };
    // A null number becomes an empty box, not a 0. The text made here is what an edit later
    // compares with the stored value, so a change in its format could make an untouched box look
    // edited.
    auto num = [&q](const char* c) {
        const QVariant v = q.value(QLatin1String(c));
        return v.isNull() ? QString() : numberText(v.toDouble());
    };
    auto money = [&q](const char* c) {
        const QVariant v = q.value(QLatin1String(c));
        return v.isNull() ? QString() : Money::fromVariant(v).toString();
    };
    LoadedProvisional out;
    out.semId = semId;
    out.studentId = q.integer(QStringLiteral("STUDENT_ID"));
    out.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
    ProvisionalForm& f = out.form;
    f.courseId = k("COURSE_ID");
    f.sessionId = k("SESSION_ID");
    f.semesterId = k("SEMESTER_ID");
    const QVariant formNo = q.value(QStringLiteral("FORM_NO"));
    // Unlike the other numbers, a missing form number shows as 0, because checkProvisional refuses
    // an empty form number box.
    f.formNo = formNo.isNull() ? QStringLiteral("0") : numberText(formNo.toDouble());
    const QDate formDate = q.date(QStringLiteral("FORM_DATE"));
    // A missing form date is replaced by a fixed one, so the form has a valid admission date after
    // a load.
    f.admissionDate = formDate.isValid() ? formDate : QDate(2001, 1, 1);
    f.sessionDate = q.date(QStringLiteral("SESSION_DATE"));
    f.studentName = q.text(QStringLiteral("STUDENT_NAME"));
    f.fatherName = q.text(QStringLiteral("F_NAME"));
    f.sex = q.text(QStringLiteral("SEX")).isEmpty() ? QStringLiteral("Male") : q.text(QStringLiteral("SEX"));
    f.birthDate = q.date(QStringLiteral("DOB"));
    // The column names mislead: TOTAL_FEES holds the registration fee and FEES_DUE the tuition,
    // just as saveOnce writes them.
    f.registrationFee = money("TOTAL_FEES");
    f.tuitionFee = money("FEES_DUE");
    f.instalments = num("TOTAL_INSTALLMENTS");
    f.regNo = num("REG_NO_NUM");
    f.status = q.text(QStringLiteral("STUDENT_STATUS")).trimmed();
    // The query is closed before storedChart runs its own on the same connection.
    q.finish();
    out.chart = storedChart(m_db, semId);
    return out;
}

} // namespace telvo::students

namespace telvo::students {

// The chosen text itself is stored in STUDENT_STATUS, so a reworded entry would no longer match
// the rows saved under the old wording.
QStringList provisionalStatusEntries() {
    return {QStringLiteral("FRESH"),
            QStringLiteral("BACKLOG"),
            QStringLiteral("DROP OUT"),
            QStringLiteral("EXPELLED"),
            QStringLiteral("TC"),
            QStringLiteral("MIGRATED"),
            QStringLiteral("SUSPEND"),
            QStringLiteral("ABSENT WITHOUT NOTICE"),
            QStringLiteral("MEDICAL BREAK"),
            QStringLiteral("FAIL"),
            QStringLiteral("NOT SPECIFIED"),
            QStringLiteral("A/F")};
}

// Gives the control name and message of the first field refused, or nothing when all pass; the
// order of the tests decides which one is reported. An empty registration number is not refused,
// since saveOnce supplies one.
std::optional<std::pair<QString, QString>> checkProvisional(const ProvisionalForm& f) {
    auto fail = [](const char* field, const char* message) {
        return std::optional<std::pair<QString, QString>>({QLatin1String(field), QLatin1String(message)});
    };
    // Tests only whether an id was chosen, not whether its row still exists; the master hold in
    // saveOnce covers that.
    if (!f.courseId)
        return fail("cboCourse", "Can't be Blank...");
    if (!f.semesterId)
        return fail("cboSemester", "Can't be Blank...");
    if (f.formNo.trimmed().isEmpty())
        return fail("txtFormNo", "Form No. can't be blank...");
    if (!f.sessionId)
        return fail("cboSession", "Please Enter Session Name...");
    if (f.studentName.trimmed().isEmpty())
        return fail("txtStudentName", "Student Name can't be blank...");
    if (f.fatherName.trimmed().isEmpty())
        return fail("txtFatherName", "Father Name can't be blank...");
    if (f.sex.isEmpty())
        return fail("cboSex", "Can't be blank...");
    if (f.status.isEmpty())
        return fail("cboStatus", "Can't be blank...");
    return std::nullopt;
}

} // namespace telvo::students
