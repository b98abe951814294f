#include "students/AdmissionStore.h"

#include "accounts/PostingWriter.h"
#include "library/MembershipWriter.h"
#include "platform/core/AmountBound.h"
#include "platform/core/ErrorHandler.h"
#include "platform/core/Money.h"
#include "platform/core/NumberInBox.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/Catalogue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/EmptyText.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SeededDefaults.h"
#include "platform/db/EditedFloat.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"
#include "setup/Numbering.h"
#include "students/AdmissionSeries.h"
#include "students/DocumentChecklist.h"
#include "students/FieldRules.h"
#include "students/ImageStore.h"
#include "students/ProvisionalAdmission.h"

#include <cmath>
#include <limits>

namespace telvo::students {

using db::DbError;
using db::SqlQuery;

namespace {

// A column and its value, in writing order. The names are fixed in code.
using Columns = QList<QPair<QString, QVariant>>;

QVariant nullOf(QMetaType::Type t) {
    return QVariant(QMetaType(t));
}
// A text column: an empty field stores an empty text, never a null.
QVariant text(const QString& s) {
    return db::textOrEmpty(s);
}
QVariant money(const QString& typed) {
    return Money::leading(typed).toVariant();
}

void addAudit(Columns& c) {
    const AuditStamp& a = session().audit;
    c << qMakePair(QStringLiteral("USER_ID"), QVariant(session().currentUserId))
      << qMakePair(QStringLiteral("MB_No"), a.mbNo) << qMakePair(QStringLiteral("HDD_SNO"), a.hddSerial)
      << qMakePair(QStringLiteral("L_IP_ADD"), a.localIp) << qMakePair(QStringLiteral("L_Host"), a.hostName)
      << qMakePair(QStringLiteral("L_Port"), a.localPort) << qMakePair(QStringLiteral("R_H_IP"), a.remoteIp)
      << qMakePair(QStringLiteral("RECORD_INFO"), a.recordInfo);
}

void insertRow(db::Db& db, const QString& table, const Columns& cols) {
    QStringList names, marks;
    for (int i = 0; i < cols.size(); ++i) {
        names << cols[i].first;
        marks << QStringLiteral(":v%1").arg(i);
    }
    SqlQuery q(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(table, names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))));
    for (int i = 0; i < cols.size(); ++i)
        q.bind(marks[i], cols[i].second);
    q.exec();
}

// Updates the row whose key column holds `key`; a row that is gone fails the save.
void updateRow(db::Db& db, const QString& table, const QString& keyColumn, qint64 key, const Columns& cols) {
    QStringList sets;
    for (int i = 0; i < cols.size(); ++i)
        sets << QStringLiteral("%1 = :v%2").arg(cols[i].first).arg(i);
    SqlQuery q(db, QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                       .arg(table, sets.join(QLatin1String(", ")), keyColumn));
    for (int i = 0; i < cols.size(); ++i)
        q.bind(QStringLiteral(":v%1").arg(i), cols[i].second);
    q.bind(QStringLiteral(":key"), db::bigint(key));
    q.exec();
    if (q.numRowsAffected() < 1) {
        // The user reads what is gone in words; the log keeps the table and key.
        appendErrorLog(
            db::kGenericDbError,
            QStringLiteral("%1 %2 = %3 is gone; the change was not saved").arg(table, keyColumn).arg(key),
            QStringLiteral("Admission"));
        throw DbError(db::kGenericDbError, db::MasterHold::goneMessage(db::MasterHold::nounOf(table)));
    }
}

// Holds the masters the form names (class, section, session, buses, hostel...)
// until the admission is saved, before the number series: one deleted
// meanwhile refuses the save with a clear message before anything is written.
void holdChosenMasters(db::Db& db, const AdmissionForm& f, const AdmissionEdition& edition, bool adding) {
    QVariantMap student{{QStringLiteral("COURSE_ID"), db::bigintOrNull(f.courseId)},
                        {QStringLiteral("SEMESTER_ID"), db::bigintOrNull(f.semesterId)},
                        {QStringLiteral("SESSION_ID"), db::bigintOrNull(f.sessionId)},
                        {QStringLiteral("CITY_ID"), db::bigintOrNull(f.cityId)},
                        {QStringLiteral("STATE_ID"), db::bigintOrNull(f.stateId)},
                        {QStringLiteral("NATIONALITY_ID"), db::bigintOrNull(f.nationalityId)},
                        {QStringLiteral("LANGUAGE_ID"), db::bigintOrNull(f.languageId)},
                        {QStringLiteral("CAST_ID"), db::bigintOrNull(f.castId)},
                        {QStringLiteral("RELIGION_ID"), db::bigintOrNull(f.religionId)}};
    QVariantMap enrolment = student;
    enrolment.insert(QStringLiteral("HOSTEL_ID"), db::bigintOrNull(f.hostelId));
    enrolment.insert(QStringLiteral("VEHICLE_ID_IN"), db::bigintOrNull(f.busInId));
    enrolment.insert(QStringLiteral("VEHICLE_ID_OUT"), db::bigintOrNull(f.busOutId));
    if (edition.batchAndCentreTyped) {
        enrolment.insert(QStringLiteral("BATCH_ID"), db::bigintOrNull(f.batchId));
        enrolment.insert(QStringLiteral("CENTER_ID"), db::bigintOrNull(f.centerId));
    }
    if (!edition.enrolmentDefaultsOnInsert) {
        enrolment.insert(QStringLiteral("HOUSE_ID"), db::bigintOrNull(f.houseId));
        enrolment.insert(QStringLiteral("AREA_ID"), db::bigintOrNull(f.areaId));
    }
    db::MasterHold::holdNamed(db, QStringLiteral("STUDENT_MASTER"), student);
    db::MasterHold::holdNamed(db, QStringLiteral("STUDENT_SEM_DETAILS"), enrolment);
    holdChecklistItems(db, f.documents);
    if (adding && edition.instalmentChart)
        holdChartHeads(db, f.chart);
}

QString boardRegNo(const QString& typed) {
    // An empty field stores "N/R"; a field holding only blanks stores them trimmed away.
    return typed.isEmpty() ? QStringLiteral("N/R") : typed.trimmed();
}

// The tables cleared with each enrolment of a deleted student, in deleting order.
// The enrolment's bus assignments (VEHICLE_STUDENT) are its own too: left
// behind, they would put the deleted student's bus on whoever takes the key.
// Whatever else still names an enrolment keeps it (fee receipts, refunds,
// exemptions, certificates, loans, issue slips, marks, no-dues, requisitions):
// the schema's references answer.
const char* const kEnrolmentTables[] = {"STUDENT_EXPENCES",  "STUDENT_PAPERS", "STUDENT_ATTENDENCE",
                                        "STUDENT_BUS",       "FEES_LEDGER",    "STUDENT_LIB_REG",
                                        "STUDENT_FEE_CHART", "VEHICLE_STUDENT"};

QStringList enrolmentTables() {
    QStringList out;
    for (const char* t : kEnrolmentTables)
        out << QLatin1String(t);
    return out;
}

// Refuses while a table, other than the enrolment's own, has rows naming it.
void refuseWhileEnrolmentUsed(db::Db& db, qint64 semId, qint32 number, const QString& refusal) {
    db::References::refuseWhileUsed(db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"),
                                    semId, number, refusal, enrolmentTables());
}
// True when a student of the form number series' scope (the firm's students,
// or all, as the numbering flag says) holds the form number.
bool formNumberHeld(db::Db& db, double formNo, int firmId) {
    const bool perFirm = setup::seriesPerFirm(setup::Series::RegistrationForm);
    QVariantMap b{{QStringLiteral(":n"), formNo}};
    QString sql = QStringLiteral("SELECT COUNT(*) FROM STUDENT_MASTER WHERE FORM_NO = :n");
    if (perFirm) {
        sql += QStringLiteral(
            " AND COURSE_ID IN (SELECT COURSE_ID FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm)");
        b.insert(QStringLiteral(":firm"), firmId);
    }
    return SqlQuery::scalar(db, sql, b).toLongLong() > 0;
}

} // namespace

bool tableExists(db::Db& db, const QString& table) {
    return db::Catalogue::hasTable(db, table);
}

void refuseAmountsPastBound(std::initializer_list<std::pair<const char*, QString>> amounts) {
    for (const auto& [caption, text] : amounts)
        if (!typedWithinAmountBound(text))
            throw db::DbError(db::kGenericDbError,
                              QStringLiteral("%1 can be at most %2 rupees. Nothing was saved.")
                                  .arg(QLatin1String(caption), largestAmountText()));
}

ChartInput chartInputOf(const AdmissionForm& f, const std::optional<ExamDates>& examDates) {
    ChartInput in;
    in.registration = Money::fromVariant(money(f.courseFee));
    in.tuition = Money::fromVariant(money(f.tuitionFee));
    in.exam = Money::fromVariant(money(f.examFee));
    in.count = floatColumnNumber(f.instalments);
    in.firstDate = f.firstInstalment;
    in.merge = f.merge;
    in.examDates = examDates;
    return in;
}

qint64 AdmissionStore::proposeFormNumber(int firmId) const {
    return setup::proposeNumber(m_db, setup::Series::RegistrationForm, firmId);
}

std::optional<qint64> AdmissionStore::formNumberInstead(const AdmissionForm& f, int firmId) const {
    if (f.formNo.trimmed().isEmpty())
        return std::nullopt;
    if (!formNumberHeld(m_db, floatColumnNumber(f.formNo), firmId))
        return std::nullopt;
    return proposeFormNumber(firmId);
}

SaveResult AdmissionStore::save(const AdmissionForm& f, bool adding, qint64 studentId, qint64 semId,
                                const QDate& today) {
    refuseAmountsPastBound({{"Monthly Income", f.income},
                            {"Registration Fee", f.courseFee},
                            {"Tution Fee", f.tuitionFee},
                            {"Exam Fee", f.examFee}});
    return db::withRetry(m_db, [&] { return saveOnce(f, adding, studentId, semId, today); });
}

SaveResult AdmissionStore::saveOnce(const AdmissionForm& f, bool adding, qint64 studentId, qint64 semId,
                                    const QDate& today) {
    const SessionState& s = session();
    const QString prefix = s.firmPrefix1;
    SaveResult res;

    db::Transaction tx(m_db);

    // The student and its account holder number.
    QVariant storedAgeYear, storedAgeMonth, storedBirthDay;
    double storedRegNum = 0;
    // The floating-point columns as stored: an edit writes each back while
    // its box still shows it (a NaN or an infinity another tool stored).
    QVariant storedMasterReg, storedMasterTc, storedMasterInstalments, storedEnrolReg, storedEnrolInstalments,
        storedEnrolTc;
    DocumentFigures storedDocs;
    if (adding) {
        holdChosenMasters(m_db, f, m_edition, true);
        m_db.lockSeries(admissionSeries());
        res.holder = accounts::PostingWriter(m_db).newHolder(accounts::holderKind::Student);
        res.studentId =
            db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"));
    } else {
        res.studentId = studentId;
        res.semId = semId;
        // The student's row first: a change or delete of the same student on
        // another workstation waits, and one deleted meanwhile is refused.
        db::DocumentLock st(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"), studentId,
                            QStringLiteral("ALL_TRANSECTION, REG_NO_NUM, TC_NUMBER, TOTAL_INSTALLMENTS"));
        if (!st.found())
            throw DbError(db::kGenericDbError, db::MasterHold::goneMessage(
                                                   db::MasterHold::nounOf(QStringLiteral("STUDENT_MASTER"))));
        holdChosenMasters(m_db, f, m_edition, false);
        m_db.lockSeries(admissionSeries());
        res.holder = st.integer(QStringLiteral("ALL_TRANSECTION"));
        storedRegNum = st.value(QStringLiteral("REG_NO_NUM")).toDouble();
        storedMasterReg = st.value(QStringLiteral("REG_NO_NUM"));
        storedMasterTc = st.value(QStringLiteral("TC_NUMBER"));
        storedMasterInstalments = st.value(QStringLiteral("TOTAL_INSTALLMENTS"));
        {
            SqlQuery en(m_db, QStringLiteral("SELECT REG_NO_NUM, TOTAL_INSTALLMENTS, TC_NUMBER FROM "
                                             "STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"));
            en.bind(QStringLiteral(":sem"), semId).exec();
            if (en.next()) {
                storedEnrolReg = en.value(QStringLiteral("REG_NO_NUM"));
                storedEnrolInstalments = en.value(QStringLiteral("TOTAL_INSTALLMENTS"));
                storedEnrolTc = en.value(QStringLiteral("TC_NUMBER"));
            }
            storedDocs = DocumentFigures(m_db, studentId);
        }
        // The grid holds every stored document of the student and the missing
        // active items, so it replaces the stored rows whole.
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_DOCS WHERE STUDENT_ID = :s"),
                      {{QStringLiteral(":s"), db::bigint(studentId)}});
    }

    // The registration number, also the library membership number.
    const QString typedReg = f.regNo.trimmed();
    if (typedReg.isEmpty()) {
        const double n = adding ? double(setup::nextRollNumber(m_db, s.currentFirmId)) : storedRegNum;
        res.regNoNum = n;
        res.regNo = prefix + QLatin1Char('-') + numberText(n);
    } else {
        res.regNoNum = floatColumnNumber(typedReg);
        res.regNo = prefix + QLatin1Char('-') + typedReg;
    }
    // An edit writes each table's stored number back while the box shows it.
    // An empty box keeps what each table stores.
    auto editedReg = [&](const QVariant& stored) {
        return adding ? QVariant(res.regNoNum)
                      : db::editedFloatKeptWhenEmpty(typedReg, storedEnrolReg, stored);
    };
    const QVariant masterReg = editedReg(storedMasterReg);
    const QVariant enrolReg = editedReg(storedEnrolReg);
    if (!adding && !typedReg.isEmpty())
        res.regNoNum = masterReg.toDouble();
    // The library membership number, which a new admission gives.
    const double lib = std::nearbyint(res.regNoNum);
    const bool libInRange = lib <= double(std::numeric_limits<qint32>::max()) &&
                            lib >= double(std::numeric_limits<qint32>::min());
    if (!libInRange && (adding || std::isfinite(res.regNoNum)))
        throw DbError(err::Overflow, QStringLiteral("Overflow"));
    res.libraryNo = libInRange ? qint64(lib) : 0;

    // The form number. A new admission stores the number shown in its box,
    // unless another student of the scope holds it by now (taken on another
    // workstation since it was proposed or said): then the series' next,
    // under the write lock, and the screen says which was given.
    // An edit keeps the number stored while its box shows it as stored.
    res.formNo = adding ? floatColumnNumber(f.formNo)
                        : db::editedFloatColumn(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"),
                                                res.studentId, QStringLiteral("FORM_NO"), f.formNo);
    if (adding) {
        const NumberGiven<double> given = numberOfNewDocument<double>(
            res.formNo, false, TakenInBox::GivesWay,
            [&](double n) { return formNumberHeld(m_db, n, s.currentFirmId); },
            [&] { return double(setup::nextRegistrationFormNumber(m_db, s.currentFirmId)); }, [] {});
        res.formNo = given.number;
        res.formNoReplaced = given.gaveWay;
    }

    // The student row.
    Columns st;
    st << qMakePair(QStringLiteral("REG_NO"), text(res.regNo))
       << qMakePair(QStringLiteral("REG_NO_NUM"), masterReg)
       << qMakePair(QStringLiteral("COURSE_ID"), db::bigintOrNull(f.courseId))
       << qMakePair(QStringLiteral("SEMESTER_ID"), db::bigintOrNull(f.semesterId))
       << qMakePair(QStringLiteral("SESSION_ID"), db::bigintOrNull(f.sessionId))
       << qMakePair(QStringLiteral("FORM_NO"), QVariant(res.formNo))
       << qMakePair(QStringLiteral("FORM_DATE"), db::dateOrNull(f.admissionDate))
       << qMakePair(QStringLiteral("SESSION_DATE"), db::dateOrNull(f.sessionDate))
       << qMakePair(QStringLiteral("SESSION_DATE_NUM"),
                    f.sessionDate.isValid() ? QVariant(f.sessionDate.year()) : nullOf(QMetaType::Int))
       << qMakePair(QStringLiteral("STUDENT_NAME"), text(f.studentName.trimmed().toUpper()))
       << qMakePair(QStringLiteral("STUDENT_NAME_HINDI"), text(f.studentNameHindi.trimmed()))
       << qMakePair(QStringLiteral("F_NAME"), text(f.fatherName.trimmed().toUpper()))
       << qMakePair(QStringLiteral("M_NAME"), text(f.motherName.trimmed().toUpper()))
       << qMakePair(QStringLiteral("DOB"), db::dateOrNull(f.birthDate));
    if (f.birthDate.isValid()) {
        // Without a birth date the age and birthday are not written (an edit keeps them).
        const Age age = ageOn(f.birthDate, today);
        st << qMakePair(QStringLiteral("AGE_YEAR"), QVariant(age.years))
           << qMakePair(QStringLiteral("AGE_MONTH"), QVariant(age.months))
           << qMakePair(QStringLiteral("BIRTH_DAY"), QVariant(birthDayText(f.birthDate)));
    }
    const QVariant no = QStringLiteral("No");
    // The college keeps what its fee boxes hold; the school's totals start at 0.
    const bool typedFees = m_edition.feeTotalsTyped;
    const QVariant feeTotal = typedFees ? money(f.courseFee) : Money().toVariant();
    const QVariant feeDue = typedFees ? money(f.tuitionFee) : Money().toVariant();
    const QVariant instalments = QVariant(typedFees ? floatColumnNumber(f.instalments) : 0.0);
    // The box shows the student's count; the enrolment keeps its own while it does.
    const QVariant masterInstalments =
        adding || !typedFees ? instalments : db::editedFloat(f.instalments, storedMasterInstalments);
    const QVariant enrolInstalments =
        adding || !typedFees
            ? instalments
            : db::editedFloat(f.instalments, storedMasterInstalments, storedEnrolInstalments);
    // The box shows the enrolment's certificate number text; the student's
    // number is kept while the box shows it or the enrolment's stored text.
    const QVariant masterTc = adding ? QVariant(floatColumnNumber(f.tcNumber))
                                     : db::editedFloat(f.tcNumber, storedEnrolTc, storedMasterTc);
    // The administrator's screen stores the status as chosen, "A/F" included.
    const QString status =
        m_screen == RecordsScreen::Administrator ? f.studentStatus.trimmed() : storedStatus(f.studentStatus);
    // Columns the screens do not show: a new student starts with them empty;
    // an edit leaves them as other screens (the provisional admission's or the
    // re-admission's fees among them) stored them.
    const bool writeUnshown = adding;
    if (writeUnshown || m_edition.marriedAndRemarkTyped)
        st << qMakePair(QStringLiteral("MARRIED"),
                        m_edition.marriedAndRemarkTyped ? text(f.married.trimmed()) : no);
    if (writeUnshown)
        st << qMakePair(QStringLiteral("PREVIOUS_REG"), no) << qMakePair(QStringLiteral("HAVE_RELATIVE"), no);
    if (writeUnshown || typedFees)
        st << qMakePair(QStringLiteral("TOTAL_FEES"), feeTotal)
           << qMakePair(QStringLiteral("FEES_DUE"), feeDue)
           << qMakePair(QStringLiteral("TOTAL_INSTALLMENTS"), masterInstalments);
    st << qMakePair(QStringLiteral("INCOME"), money(f.income))
       << qMakePair(QStringLiteral("FATHER_OCCUPATION"), text(f.occupation.trimmed()))
       << qMakePair(QStringLiteral("SEX"), text(f.sex.trimmed()))
       << qMakePair(QStringLiteral("PERMANENT_ADD"), text(f.permanentAddress.trimmed()))
       << qMakePair(QStringLiteral("LOCAL_ADD"), text(f.localAddress.trimmed()))
       << qMakePair(QStringLiteral("PHONE1"), text(f.phone1.trimmed()))
       << qMakePair(QStringLiteral("PHONE2"), text(f.phone2.trimmed()))
       << qMakePair(QStringLiteral("MAIL_ID1"), text(f.mail.trimmed()))
       << qMakePair(QStringLiteral("CITY_ID"), db::bigintOrNull(f.cityId))
       << qMakePair(QStringLiteral("STATE_ID"), db::bigintOrNull(f.stateId))
       << qMakePair(QStringLiteral("NATIONALITY_ID"), db::bigintOrNull(f.nationalityId))
       << qMakePair(QStringLiteral("LANGUAGE_ID"), db::bigintOrNull(f.languageId))
       << qMakePair(QStringLiteral("CAST_ID"), db::bigintOrNull(f.castId))
       << qMakePair(QStringLiteral("RELIGION_ID"), db::bigintOrNull(f.religionId))
       << qMakePair(QStringLiteral("L_G_NAME"), text(f.localGuardian.trimmed()))
       << qMakePair(QStringLiteral("L_G_ADD"), text(f.lgAddress.trimmed()))
       << qMakePair(QStringLiteral("PHONE3"), text(f.lgPhone.trimmed()))
       << qMakePair(QStringLiteral("STUDENT_STATUS"), text(status))
       << qMakePair(QStringLiteral("BLOOD_GROUP"), text(f.bloodGroup.trimmed()))
       << qMakePair(QStringLiteral("TC_DATE"), db::dateOrNull(f.tcDate))
       << qMakePair(QStringLiteral("TC_NUMBER"), masterTc)
       << qMakePair(QStringLiteral("BOARD_REG_NO"), text(boardRegNo(f.boardRegNo)));
    if (m_edition.marriedAndRemarkTyped)
        st << qMakePair(QStringLiteral("PHONE10"), text(f.remark.trimmed()));
    addAudit(st);
    if (adding) {
        st.prepend(qMakePair(QStringLiteral("ALL_TRANSECTION"), db::bigint(res.holder)));
        st.prepend(qMakePair(QStringLiteral("STUDENT_ID"), db::bigint(res.studentId)));
        insertRow(m_db, QStringLiteral("STUDENT_MASTER"), st);
    } else {
        updateRow(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"), res.studentId, st);
    }

    // The enrolment row.
    Columns en;
    en << qMakePair(QStringLiteral("REG_NO"), text(res.regNo))
       << qMakePair(QStringLiteral("REG_NO_NUM"), enrolReg)
       << qMakePair(QStringLiteral("COURSE_ID"), db::bigintOrNull(f.courseId))
       << qMakePair(QStringLiteral("SEMESTER_ID"), db::bigintOrNull(f.semesterId))
       << qMakePair(QStringLiteral("SESSION_ID"), db::bigintOrNull(f.sessionId))
       << qMakePair(QStringLiteral("SESSION_DATE"), db::dateOrNull(f.sessionDate))
       << qMakePair(QStringLiteral("SESSION_DATE_NUM"),
                    f.sessionDate.isValid() ? QVariant(f.sessionDate.year()) : nullOf(QMetaType::Int))
       << qMakePair(QStringLiteral("BATCH_ID"),
                    m_edition.batchAndCentreTyped ? db::bigintOrNull(f.batchId)
                                                  : db::SeededDefaults::value(db::SeededDefaults::Row::Batch))
       << qMakePair(QStringLiteral("CENTER_ID"),
                    m_edition.batchAndCentreTyped
                        ? db::bigintOrNull(f.centerId)
                        : db::SeededDefaults::value(db::SeededDefaults::Row::Centre));
    // The college screen shows no area, house, student type, admission status
    // or school vehicle: a new enrolment gets fixed values, an edit keeps what
    // is stored (another screen may have changed them).
    const bool fixedDefaults = m_edition.enrolmentDefaultsOnInsert;
    if (!fixedDefaults)
        en << qMakePair(QStringLiteral("HOUSE_ID"), db::bigintOrNull(f.houseId))
           << qMakePair(QStringLiteral("AREA_ID"), db::bigintOrNull(f.areaId));
    else if (adding)
        en << qMakePair(QStringLiteral("HOUSE_ID"), db::SeededDefaults::value(db::SeededDefaults::Row::House))
           << qMakePair(QStringLiteral("AREA_ID"), db::SeededDefaults::value(db::SeededDefaults::Row::Area));
    en << qMakePair(QStringLiteral("CITY_ID"), db::bigintOrNull(f.cityId));
    // The hostel and the buses only when an entry of their list is chosen.
    if (f.hostelId)
        en << qMakePair(QStringLiteral("HOSTEL_ID"), db::bigintOrNull(f.hostelId))
           << qMakePair(QStringLiteral("HOSTEL_NAME"), text(f.hostelText));
    if (f.busInId)
        en << qMakePair(QStringLiteral("VEHICLE_ID_IN"), db::bigintOrNull(f.busInId))
           << qMakePair(QStringLiteral("VEHICLE_NO_IN"), text(f.busInText));
    if (f.busOutId)
        en << qMakePair(QStringLiteral("VEHICLE_ID_OUT"), db::bigintOrNull(f.busOutId))
           << qMakePair(QStringLiteral("VEHICLE_NO_OUT"), text(f.busOutText));
    if (!fixedDefaults)
        en << qMakePair(QStringLiteral("SCHOOL_VEHICLE"), text(f.schoolVehicle.trimmed()))
           << qMakePair(QStringLiteral("HOSTELAR"), text(f.admissionType))
           << qMakePair(QStringLiteral("ADMIT_STATUS"), text(f.admitStatus.trimmed()));
    else if (adding)
        en << qMakePair(QStringLiteral("SCHOOL_VEHICLE"), QVariant(QStringLiteral("No")))
           << qMakePair(QStringLiteral("HOSTELAR"), QVariant(QStringLiteral("DAY-BOARDERS")))
           << qMakePair(QStringLiteral("ADMIT_STATUS"), QVariant(QStringLiteral("NEW")));
    en << qMakePair(QStringLiteral("STUDENT_STATUS"), text(status))
       << qMakePair(QStringLiteral("BOARD_REG_NO"), text(boardRegNo(f.boardRegNo)))
       << qMakePair(QStringLiteral("L_G_NAME"), text(f.localGuardian.trimmed()))
       << qMakePair(QStringLiteral("L_G_ADD"), text(f.lgAddress.trimmed()))
       << qMakePair(QStringLiteral("LOCAL_ADD"), text(f.localAddress.trimmed()))
       << qMakePair(QStringLiteral("PERMANENT_ADD"), text(f.permanentAddress.trimmed()))
       << qMakePair(QStringLiteral("PHONE1"), text(f.phone1.trimmed()))
       << qMakePair(QStringLiteral("PHONE2"), text(f.phone2.trimmed()))
       << qMakePair(QStringLiteral("PHONE3"), text(f.lgPhone.trimmed()))
       << qMakePair(QStringLiteral("MAIL_ID1"), text(f.mail.trimmed()))
       << qMakePair(QStringLiteral("TC_DATE"), db::dateOrNull(f.tcDate))
       << qMakePair(QStringLiteral("TC_NUMBER"), text(f.tcNumber.trimmed()))
       << qMakePair(QStringLiteral("LAST_SCHOOL"), text(f.lastSchool.trimmed()))
       << qMakePair(QStringLiteral("LAST_TC_NO"), text(f.lastTcNo.trimmed()))
       << qMakePair(QStringLiteral("LAST_TC_DATE"), db::dateOrNull(f.lastTcDate))
       << qMakePair(QStringLiteral("MEDICAL_PROBLEM"), text(f.medicalProblem.trimmed()))
       << qMakePair(QStringLiteral("ALLERGIES"), text(f.allergies.trimmed()));
    if (writeUnshown || typedFees)
        en << qMakePair(QStringLiteral("TOTAL_FEES"), feeTotal)
           << qMakePair(QStringLiteral("TOTAL_INSTALLMENTS"), enrolInstalments)
           << qMakePair(QStringLiteral("FEES_DUE"), feeDue);
    if (writeUnshown)
        en << qMakePair(QStringLiteral("PREVIOUS_REG"), no) << qMakePair(QStringLiteral("HAVE_RELATIVE"), no);
    addAudit(en);
    if (adding) {
        res.semId =
            db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"));
        en.prepend(qMakePair(QStringLiteral("ALL_TRANSECTION"), db::bigint(res.holder)));
        en.prepend(qMakePair(QStringLiteral("STUDENT_ID"), db::bigint(res.studentId)));
        en.prepend(qMakePair(QStringLiteral("SEM_ID"), db::bigint(res.semId)));
        insertRow(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), en);
    } else {
        // The enrolment must still be the student's.
        const QVariant owner = SqlQuery::scalar(
            m_db, QStringLiteral("SELECT STUDENT_ID FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"),
            {{QStringLiteral(":sem"), db::bigint(res.semId)}});
        if (owner.isNull() || owner.toLongLong() != res.studentId)
            throw DbError(db::kGenericDbError, db::MasterHold::goneMessage(db::MasterHold::nounOf(
                                                   QStringLiteral("STUDENT_SEM_DETAILS"))));
        updateRow(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"), res.semId, en);
    }

    // The documents, one row per grid row, marked or not.
    const QList<qint64> docIds =
        f.documents.isEmpty() ? QList<qint64>()
                              : db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_DOCS"),
                                                       QStringLiteral("DOC_ID"), int(f.documents.size()));
    qsizetype docAt = 0;
    for (const DocumentRow& row : f.documents) {
        auto cell = [&row](int c) { return c < row.size() ? row[c] : QString(); };
        auto figure = [&](int c) { return storedDocs.figure(row, c); };
        Columns d;
        d << qMakePair(QStringLiteral("DOC_ID"), db::bigint(docIds.at(docAt++)))
          << qMakePair(QStringLiteral("CLST_ID"), figure(0))
          << qMakePair(QStringLiteral("STUDENT_ID"), db::bigint(res.studentId))
          << qMakePair(QStringLiteral("DOC_OK"), text(cell(3).trimmed()))
          << qMakePair(QStringLiteral("BOARD"), text(cell(4).trimmed()))
          << qMakePair(QStringLiteral("SUBJECTS"), text(cell(5).trimmed()))
          << qMakePair(QStringLiteral("PASS_YR"), figure(6)) << qMakePair(QStringLiteral("MARKS"), figure(7))
          << qMakePair(QStringLiteral("OUT_OF"), figure(8))
          << qMakePair(QStringLiteral("MARKS_PER"), figure(9));
        addAudit(d);
        insertRow(m_db, QStringLiteral("STUDENT_DOCS"), d);
    }

    // The library membership of a new enrolment: "Active", numbered by the
    // firm's prefix and the registration serial, dated the admission day.
    // The college's admission gives none.
    if (m_edition.libraryMembership) {
        library::Membership membershipRow;
        membershipRow.prefix = prefix;
        membershipRow.number = double(res.libraryNo);
        membershipRow.numberText = prefix + QLatin1Char('-') + QString::number(res.libraryNo);
        membershipRow.date = f.admissionDate;
        membershipRow.status = library::membership::kActive;
        // A change keeps the library's stored membership (its fees, status
        // and date); a changed registration number renumbers it.
        if (adding)
            library::MembershipWriter(m_db).replace(res.semId, membershipRow);
        else
            library::MembershipWriter(m_db).keepOnEdit(res.semId, membershipRow,
                                                       res.regNoNum != storedRegNum);
    }

    // The college's instalment chart, for a new admission only: an edit keeps
    // the plan stored when the student was admitted.
    if (adding && m_edition.instalmentChart)
        writeChart(m_db, res.semId, res.studentId, f.chart);

    // A photo chosen on the screen, in the same transaction.
    if (!f.photo.isEmpty())
        ImageStore(m_db).save(res.studentId, {{1, f.photo}});

    tx.commit();
    return res;
}

std::optional<LoadedAdmission> AdmissionStore::load(qint64 semId) const {
    SqlQuery q(
        m_db,
        QStringLiteral(
            "SELECT STUDENT_SEM_DETAILS.*, STUDENT_MASTER.CAST_ID AS S_CAST_ID, "
            "STUDENT_MASTER.RELIGION_ID AS S_RELIGION_ID, STUDENT_MASTER.STATE_ID AS S_STATE_ID, "
            "STUDENT_MASTER.NATIONALITY_ID AS S_NATIONALITY_ID, STUDENT_MASTER.LANGUAGE_ID AS S_LANGUAGE_ID, "
            "STUDENT_MASTER.FORM_NO AS S_FORM_NO, STUDENT_MASTER.FORM_DATE AS S_FORM_DATE, "
            "STUDENT_MASTER.STUDENT_NAME AS S_STUDENT_NAME, STUDENT_MASTER.STUDENT_NAME_HINDI AS "
            "S_NAME_HINDI, "
            "STUDENT_MASTER.DOB AS S_DOB, STUDENT_MASTER.BIRTH_DAY AS S_BIRTH_DAY, "
            "STUDENT_MASTER.BLOOD_GROUP AS S_BLOOD_GROUP, STUDENT_MASTER.F_NAME AS S_F_NAME, "
            "STUDENT_MASTER.M_NAME AS S_M_NAME, STUDENT_MASTER.SEX AS S_SEX, STUDENT_MASTER.MARRIED AS "
            "S_MARRIED, "
            "STUDENT_MASTER.FATHER_OCCUPATION AS S_OCCUPATION, STUDENT_MASTER.INCOME AS S_INCOME, "
            "STUDENT_MASTER.PHONE10 AS S_REMARK, STUDENT_MASTER.TOTAL_FEES AS S_TOTAL_FEES, "
            "STUDENT_MASTER.FEES_DUE AS S_FEES_DUE, STUDENT_MASTER.TOTAL_INSTALLMENTS AS "
            "S_TOTAL_INSTALLMENTS "
            "FROM STUDENT_SEM_DETAILS INNER JOIN STUDENT_MASTER "
            "ON STUDENT_SEM_DETAILS.STUDENT_ID = STUDENT_MASTER.STUDENT_ID "
            "WHERE STUDENT_SEM_DETAILS.SEM_ID = :sem"));
    q.bind(QStringLiteral(":sem"), db::bigint(semId)).exec();
    if (!q.next())
        return std::nullopt;

    auto key = [&q](const char* col) -> std::optional<qint64> {
        const QVariant v = q.value(QLatin1String(col));
        if (v.isNull() || v.toString().isEmpty())
            return std::nullopt;
        return v.toLongLong();
    };
    auto text = [&q](const char* col) { return q.value(QLatin1String(col)).toString(); };
    auto orText = [&text](const char* col, const char* otherwise) {
        const QString t = text(col);
        return t.isEmpty() ? QString::fromUtf8(otherwise) : t;
    };
    const QDate placeholder(2001, 1, 1);

    LoadedAdmission out;
    out.semId = semId;
    out.studentId = q.integer(QStringLiteral("STUDENT_ID"));
    out.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
    AdmissionForm& f = out.form;
    f.courseId = key("COURSE_ID");
    f.sessionId = key("SESSION_ID");
    f.semesterId = key("SEMESTER_ID");
    f.houseId = key("HOUSE_ID");
    f.areaId = key("AREA_ID");
    f.hostelId = key("HOSTEL_ID");
    f.hostelText = text("HOSTEL_NAME");
    f.busInId = key("VEHICLE_ID_IN");
    f.busInText = text("VEHICLE_NO_IN");
    f.busOutId = key("VEHICLE_ID_OUT");
    f.busOutText = text("VEHICLE_NO_OUT");
    const QVariant formNo = q.value(QStringLiteral("S_FORM_NO"));
    f.formNo = formNo.isNull() ? QStringLiteral("0") : numberText(formNo.toDouble());
    const QDate formDate = q.date(QStringLiteral("S_FORM_DATE"));
    f.admissionDate = formDate.isValid() ? formDate : placeholder;
    // An enrolment stored without a session date loads without one.
    f.sessionDate = q.date(QStringLiteral("SESSION_DATE"));
    f.studentName = text("S_STUDENT_NAME");
    f.studentNameHindi = text("S_NAME_HINDI");
    f.fatherName = text("S_F_NAME");
    f.motherName = text("S_M_NAME");
    f.sex = orText("S_SEX", "Male");
    f.birthDate = q.date(QStringLiteral("S_DOB"));
    const QVariant income = q.value(QStringLiteral("S_INCOME"));
    f.income = income.isNull() ? QString() : Money::fromVariant(income).toString();
    f.occupation = text("S_OCCUPATION");
    f.permanentAddress = text("PERMANENT_ADD");
    f.localAddress = text("LOCAL_ADD");
    f.phone1 = text("PHONE1");
    f.phone2 = text("PHONE2");
    f.mail = text("MAIL_ID1");
    f.stateId = key("S_STATE_ID");
    f.cityId = key("CITY_ID");
    f.nationalityId = key("S_NATIONALITY_ID");
    f.languageId = key("S_LANGUAGE_ID");
    f.castId = key("S_CAST_ID");
    f.religionId = key("S_RELIGION_ID");
    f.localGuardian = text("L_G_NAME");
    f.lgAddress = text("L_G_ADD");
    f.lgPhone = text("PHONE3");
    f.boardRegNo = text("BOARD_REG_NO");
    f.tcDate = q.date(QStringLiteral("TC_DATE"));
    f.tcNumber = text("TC_NUMBER");
    const QVariant regNum = q.value(QStringLiteral("REG_NO_NUM"));
    f.regNo = regNum.isNull() ? QString() : numberText(regNum.toDouble());
    f.lastSchool = text("LAST_SCHOOL");
    f.lastTcNo = text("LAST_TC_NO");
    f.lastTcDate = q.date(QStringLiteral("LAST_TC_DATE"));
    f.medicalProblem = text("MEDICAL_PROBLEM");
    f.allergies = text("ALLERGIES");
    if (m_screen == RecordsScreen::Administrator) {
        // A status the administrator's list does not offer shows no entry: the
        // save then asks for one rather than store a placeholder over it.
        const QString stored = q.value(QStringLiteral("STUDENT_STATUS")).toString().trimmed();
        f.studentStatus = adminStatusEntries().contains(stored) ? stored : QString();
    } else {
        // The college list shows a stored status that is none of its entries as it
        // is ("UPGRADED"), so an edit writes it back unchanged.
        f.studentStatus = m_edition.college ? orText("STUDENT_STATUS", "Reason not Clear")
                                            : shownStatus(q.value(QStringLiteral("STUDENT_STATUS")));
    }
    f.bloodGroup = shownBloodGroup(q.value(QStringLiteral("S_BLOOD_GROUP")));
    f.schoolVehicle = orText("SCHOOL_VEHICLE", "No");
    f.admitStatus = shownAdmitStatus(q.value(QStringLiteral("ADMIT_STATUS")));
    f.admissionType = orText("HOSTELAR", "*");
    f.batchId = key("BATCH_ID");
    f.centerId = key("CENTER_ID");
    f.married = orText("S_MARRIED", "No");
    f.remark = text("S_REMARK");
    auto rupees = [&q](const char* col) {
        const QVariant v = q.value(QLatin1String(col));
        return v.isNull() ? QString() : Money::fromVariant(v).toString();
    };
    f.courseFee = rupees("S_TOTAL_FEES");
    f.tuitionFee = rupees("S_FEES_DUE");
    const QVariant count = q.value(QStringLiteral("S_TOTAL_INSTALLMENTS"));
    f.instalments = count.isNull() ? QString() : numberText(count.toDouble());

    q.finish(); // the first row is the one shown
    out.documents = storedDocuments(m_db, out.studentId);
    f.documents = out.documents.rows;
    if (m_edition.instalmentChart)
        out.chart = storedChart(m_db, semId);
    return out;
}

void AdmissionStore::remove(qint64 studentId, qint64 semId, qint64 holder) {
    db::withRetry(m_db, [&] { removeOnce(studentId, semId, holder); });
}

void AdmissionStore::removeOnce(qint64 studentId, qint64 semId, qint64 holder) {
    db::Transaction tx(m_db);
    // The student's row first: a save or delete of the same student on another
    // workstation waits, and a student deleted meanwhile is not deleted twice.
    if (!db::DocumentLock(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"), studentId,
                          QStringLiteral("STUDENT_ID"))
             .found())
        throw DbError(db::kGenericDbError,
                      QStringLiteral("The student is no longer there: another workstation deleted it."));
    const QVariantMap student{{QStringLiteral(":s"), db::bigint(studentId)}};
    // Every enrolment of the student, the one shown among them.
    const QString enrolments = QStringLiteral(
        "(SEM_ID IN (SELECT SEM_ID FROM STUDENT_SEM_DETAILS WHERE STUDENT_ID = :s) OR SEM_ID = :sem)");
    QVariantMap both = student;
    both.insert(QStringLiteral(":sem"), db::bigint(semId));

    QList<qint64> sems{semId};
    {
        SqlQuery q(m_db, QStringLiteral("SELECT SEM_ID FROM STUDENT_SEM_DETAILS WHERE STUDENT_ID = :s"));
        q.bind(QStringLiteral(":s"), db::bigint(studentId)).exec();
        while (q.next())
            if (!sems.contains(q.value(0).toLongLong()))
                sems << q.value(0).toLongLong();
    }
    for (qint64 sem : sems)
        refuseWhileEnrolmentUsed(m_db, sem, kStudentInUse,
                                 QStringLiteral("The student's enrolment is still named in %1."));
    db::References::refuseWhileUsed(
        m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"), studentId, kStudentInUse,
        QStringLiteral("The student is still named in %1."),
        enrolmentTables() << QStringLiteral("STUDENT_SEM_DETAILS") << QStringLiteral("STUDENT_DOCS")
                          << QStringLiteral("STUDENT_IMG"));
    for (const char* t : kEnrolmentTables) {
        const QString table = QLatin1String(t);
        if (!tableExists(m_db, table))
            continue; // a table that does not exist holds nothing of the student
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, enrolments), both);
    }
    SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_DOCS WHERE STUDENT_ID = :s"), student);
    SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_IMG WHERE STUDENT_ID = :s"), student);
    SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_SEM_DETAILS WHERE STUDENT_ID = :s"), student);
    SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_MASTER WHERE STUDENT_ID = :s"), student);
    SqlQuery::run(m_db, QStringLiteral("DELETE FROM ALL_TRANS WHERE ALL_TRANSECTION = :h"),
                  {{QStringLiteral(":h"), db::bigint(holder)}});
    tx.commit();
}

void AdmissionStore::removeEnrolment(qint64 studentId, qint64 semId) {
    db::withRetry(m_db, [&] { removeEnrolmentOnce(studentId, semId); });
}

void AdmissionStore::removeEnrolmentOnce(qint64 studentId, qint64 semId) {
    db::Transaction tx(m_db);
    // The enrolment's row first: a change or delete of it on another
    // workstation waits, and one deleted meanwhile is not deleted twice.
    db::DocumentLock lock(m_db, QStringLiteral("STUDENT_SEM_DETAILS"), QStringLiteral("SEM_ID"), semId,
                          QStringLiteral("STUDENT_ID"));
    if (!lock.found() || lock.value(QStringLiteral("STUDENT_ID")).toLongLong() != studentId)
        throw DbError(db::kGenericDbError,
                      QStringLiteral("The enrolment is no longer there: another workstation deleted it."));
    const QVariantMap enrolment{{QStringLiteral(":sem"), db::bigint(semId)}};
    refuseWhileEnrolmentUsed(m_db, semId, db::kGenericDbError,
                             QStringLiteral("The enrolment is still named in %1."));
    for (const char* t : kEnrolmentTables) {
        const QString table = QLatin1String(t);
        if (tableExists(m_db, table))
            SqlQuery::run(m_db, QStringLiteral("DELETE FROM %1 WHERE SEM_ID = :sem").arg(table), enrolment);
    }
    SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"), enrolment);
    // The checklist and the pictures are the student's, not the enrolment's:
    // they go only with the student's last enrolment.
    const QVariantMap student{{QStringLiteral(":s"), db::bigint(studentId)}};
    const QVariant others = SqlQuery::scalar(
        m_db, QStringLiteral("SELECT COUNT(*) FROM STUDENT_SEM_DETAILS WHERE STUDENT_ID = :s"), student);
    if (others.toLongLong() == 0) {
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_DOCS WHERE STUDENT_ID = :s"), student);
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_IMG WHERE STUDENT_ID = :s"), student);
    }
    tx.commit();
}

} // namespace telvo::students
