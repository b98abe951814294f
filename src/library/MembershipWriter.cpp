#include "library/MembershipWriter.h"

#include "platform/core/AmountBound.h"
#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/EmptyText.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"

namespace telvo::library {

QString membershipNumberRefusal(const QString& typed) {
    return numberTooLarge(typed) ? numberRefusal(typed, QStringLiteral("Membership No."), true) : QString();
}

using db::SqlQuery;

namespace {
const QString kStudentMemberTable = QStringLiteral("STUDENT_LIB_REG");
const QString kStudentMemberKey = QStringLiteral("LIB_REG_ID");

QVariant text(const QString& s) {
    return db::textOrEmpty(s);
}

Membership fromRow(const SqlQuery& q) {
    Membership m;
    m.id = q.integer(QStringLiteral("LIB_REG_ID"));
    m.semId = q.integer(QStringLiteral("SEM_ID"));
    m.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
    m.prefix = q.text(QStringLiteral("LIB_PFX"));
    m.number = q.value(QStringLiteral("LIB_REG_NO")).toDouble();
    m.numberText = q.text(QStringLiteral("LIB_REG_NO_TXT"));
    m.date = q.date(QStringLiteral("LIB_REG_DATE"));
    m.status = q.text(QStringLiteral("REG_STATUS"));
    m.formFee = q.money(QStringLiteral("FORM_FEE"));
    m.membershipFee = q.money(QStringLiteral("MEMBERSHIP_FEE"));
    return m;
}
} // namespace

QString membershipNumberText(const QString& prefix, const QString& typedNumber) {
    const QString number = typedNumber.trimmed();
    // A number as a whole ("12", "12.5"), never "1e5", "inf" or "12abc".
    if (!isNumberText(number) || floatColumnNumber(number) == 0)
        return QString(QLatin1String(""));
    return prefix.trimmed() + QLatin1Char('-') + number;
}

void MembershipWriter::lockSeries() {
    m_db.lockSeries({db::NumberAllocator::series(kStudentMemberTable, kStudentMemberKey)});
}

qint64 MembershipWriter::newKey() {
    return db::KeyAllocator::next(m_db, kStudentMemberTable, kStudentMemberKey);
}

QVariant MembershipWriter::lockMember(qint64 semId) {
    // The membership of an enrolment has its own lock, taken first: two
    // workstations saving it follow one another. A caller that took its
    // series up front (the admission) is already alone with it. Then the
    // enrolment is held, before its membership rows as loans and the class
    // upgrade take it: deleted meanwhile, nothing is saved; a delete waiting
    // on it sees the membership. The series comes after both, the rows last.
    if (!m_db.holdsAnySeries())
        db::DocumentLock::lockIdentities(m_db, kStudentMemberTable,
                                         {QStringLiteral("enrolment %1").arg(semId)});
    db::MasterHold::holdNamed(m_db, kStudentMemberTable,
                              QVariantMap{{QStringLiteral("SEM_ID"), db::bigint(semId)}});
    // The student's account holder number; the enrolment must exist.
    SqlQuery q(m_db, QStringLiteral("SELECT M.ALL_TRANSECTION FROM STUDENT_SEM_DETAILS D "
                                    "INNER JOIN STUDENT_MASTER M ON M.STUDENT_ID = D.STUDENT_ID "
                                    "WHERE D.SEM_ID = :sem"));
    q.bind(QStringLiteral(":sem"), db::bigint(semId)).exec();
    if (!q.next())
        throw db::DbError(db::kMasterGone, db::MasterHold::goneMessage(db::MasterHold::nounOf(
                                               QStringLiteral("STUDENT_SEM_DETAILS"))));
    const QVariant holder = q.value(0);
    q.finish();
    return holder;
}

void MembershipWriter::insert(qint64 id, qint64 semId, const Membership& m, const QVariant& holder) {
    db::Columns c{{kStudentMemberKey, db::bigint(id)},
                  {QStringLiteral("SEM_ID"), db::bigint(semId)},
                  {QStringLiteral("ALL_TRANSECTION"), holder},
                  {QStringLiteral("LIB_PFX"), text(m.prefix)},
                  {QStringLiteral("LIB_REG_NO"), QVariant(m.number)},
                  {QStringLiteral("LIB_REG_NO_TXT"), text(m.numberText)},
                  {QStringLiteral("LIB_REG_DATE"), db::dateOrNull(m.date)},
                  {QStringLiteral("REG_STATUS"), QVariant(m.status)},
                  {QStringLiteral("FORM_FEE"), m.formFee.toVariant()},
                  {QStringLiteral("MEMBERSHIP_FEE"), m.membershipFee.toVariant()}};
    db::appendStamp(c);
    db::insertRow(m_db, kStudentMemberTable, c);
}

qint64 MembershipWriter::replaceLocked(qint64 semId, const Membership& m, const QVariant& holder,
                                       const QString& duplicateText) {
    // The membership is locked and the enrolment held (lockMember); the
    // series next, before anything is written. The new key is above every
    // key ever given, the old row's too.
    lockSeries();
    if (!duplicateText.isEmpty() &&
        SqlQuery::scalar(m_db,
                         QStringLiteral("SELECT COUNT(*) FROM STUDENT_LIB_REG WHERE UPPER(REG_STATUS) <> "
                                        "'UPGRADED' AND LIB_REG_NO_TXT = :t AND SEM_ID <> :sem"),
                         {{QStringLiteral(":t"), duplicateText}, {QStringLiteral(":sem"), db::bigint(semId)}})
                .toLongLong() > 0)
        throw MembershipRefused(QStringLiteral("Duplicate Registration Number!!!"));
    const qint64 id = newKey();
    db::DocumentLock row(m_db, kStudentMemberTable, QStringLiteral("SEM_ID"), semId, kStudentMemberKey);
    SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_LIB_REG WHERE SEM_ID = :sem"),
                  {{QStringLiteral(":sem"), db::bigint(semId)}});
    insert(id, semId, m, holder);
    return id;
}

namespace {
// The fees of a membership lie within the program's bound, each named.
void checkFees(const Membership& m) {
    for (const auto& [what, fee] :
         {std::pair{"membership fee", m.membershipFee}, std::pair{"form fee", m.formFee}})
        if (!withinAmountBound(fee))
            throw MembershipRefused(QStringLiteral("The %1 can be at most %2 rupees.")
                                        .arg(QLatin1String(what), largestAmountText()));
}
} // namespace

qint64 MembershipWriter::replace(qint64 semId, const Membership& m, const QString& duplicateText) {
    checkFees(m);
    return db::withRetry(m_db, [&] {
        // The student's account holder number comes with its lock.
        const QVariant holder = lockMember(semId);
        return replaceLocked(semId, m, holder, duplicateText);
    });
}

qint64 MembershipWriter::keepOnEdit(qint64 semId, const Membership& m, bool renumber, const QString& status) {
    checkFees(m);
    const std::optional<Membership> stored = read(semId);
    if (!stored)
        return replace(semId, m);
    const bool restatus = !status.isEmpty() && stored->status != status;
    if (!renumber && !restatus)
        return stored->id;
    return db::withRetry(m_db, [&] {
        const QVariant holder = lockMember(semId);
        db::DocumentLock row(m_db, kStudentMemberTable, kStudentMemberKey, stored->id, kStudentMemberKey);
        if (!row.found())
            return replaceLocked(semId, m, holder, {});
        if (renumber)
            SqlQuery::run(m_db,
                          QStringLiteral("UPDATE STUDENT_LIB_REG SET LIB_PFX = :p, LIB_REG_NO = :n, "
                                         "LIB_REG_NO_TXT = :t WHERE LIB_REG_ID = :id"),
                          {{QStringLiteral(":p"), text(m.prefix)},
                           {QStringLiteral(":n"), QVariant(m.number)},
                           {QStringLiteral(":t"), text(m.numberText)},
                           {QStringLiteral(":id"), db::bigint(stored->id)}});
        if (restatus)
            SqlQuery::run(
                m_db, QStringLiteral("UPDATE STUDENT_LIB_REG SET REG_STATUS = :st WHERE LIB_REG_ID = :id"),
                {{QStringLiteral(":st"), status}, {QStringLiteral(":id"), db::bigint(stored->id)}});
        return stored->id;
    });
}

QHash<qint64, qint64> MembershipWriter::lockRowsToCarry(const QString& oldEnrolments) {
    // Held already by the run; taken here otherwise, before the rows.
    lockSeries();
    SqlQuery q(m_db, QStringLiteral("SELECT SEM_ID, LIB_REG_ID FROM STUDENT_LIB_REG WHERE SEM_ID IN (%1) "
                                    "ORDER BY LIB_REG_ID")
                             .arg(oldEnrolments) +
                         m_db.dialect().forUpdate());
    q.exec();
    QHash<qint64, qint64> first;
    while (q.next()) {
        const qint64 sem = q.integer(QStringLiteral("SEM_ID"));
        if (!first.contains(sem))
            first.insert(sem, q.integer(QStringLiteral("LIB_REG_ID")));
    }
    return first;
}

int MembershipWriter::carryOverOnUpgrade(const QString& work) {
    // The copies: one statement over the work table, the old enrolment `o`
    // giving the account holder, its first row `m` the membership, the new
    // enrolment `n` the stamp. The new enrolments are the run's own, so no
    // other row can name them yet.
    const int copied = SqlQuery::run(
        m_db,
        QStringLiteral(
            "INSERT INTO STUDENT_LIB_REG (LIB_REG_ID, SEM_ID, ALL_TRANSECTION, LIB_PFX, LIB_REG_NO, "
            "LIB_REG_NO_TXT, LIB_REG_DATE, REG_STATUS, FORM_FEE, MEMBERSHIP_FEE, USER_ID, MB_No, HDD_SNO, "
            "L_IP_ADD, L_Host, L_Port, R_H_IP, RECORD_INFO) "
            "SELECT w.NEW_LIB_REG_ID, w.NEW_SEM_ID, o.ALL_TRANSECTION, COALESCE(m.LIB_PFX, ''), "
            "COALESCE(m.LIB_REG_NO, 0), COALESCE(m.LIB_REG_NO_TXT, ''), m.LIB_REG_DATE, "
            "CAST(:status AS VARCHAR(20)), 0, COALESCE(m.MEMBERSHIP_FEE, 0), "
            "n.USER_ID, n.MB_No, n.HDD_SNO, n.L_IP_ADD, n.L_Host, n.L_Port, n.R_H_IP, n.RECORD_INFO "
            "FROM %1 w "
            "INNER JOIN STUDENT_LIB_REG m ON m.LIB_REG_ID = w.OLD_LIB_REG_ID "
            "INNER JOIN STUDENT_SEM_DETAILS o ON o.SEM_ID = w.OLD_SEM_ID "
            "INNER JOIN STUDENT_SEM_DETAILS n ON n.SEM_ID = w.NEW_SEM_ID "
            "WHERE w.NEW_LIB_REG_ID IS NOT NULL")
            .arg(work),
        {{QStringLiteral(":status"), membership::kInactive}});
    SqlQuery::run(m_db,
                  QStringLiteral("UPDATE STUDENT_LIB_REG SET REG_STATUS = :status WHERE LIB_REG_ID IN "
                                 "(SELECT OLD_LIB_REG_ID FROM %1 WHERE NEW_LIB_REG_ID IS NOT NULL)")
                      .arg(work),
                  {{QStringLiteral(":status"), membership::kUpgraded}});
    return copied;
}

qint64 MembershipWriter::carryOverOnReadmission(qint64 studentId, qint64 newSemId, const QDate& date) {
    return db::withRetry(m_db, [&] {
        // The student's row is the document (the re-admission locks it first
        // too); then the new enrolment is held; then the series; the rows of
        // the student's memberships after them.
        db::DocumentLock student(m_db, QStringLiteral("STUDENT_MASTER"), QStringLiteral("STUDENT_ID"),
                                 studentId, QStringLiteral("STUDENT_ID"));
        db::MasterHold::holdNamed(m_db, kStudentMemberTable,
                                  QVariantMap{{QStringLiteral("SEM_ID"), db::bigint(newSemId)}});
        lockSeries();
        // The new membership belongs to the new enrolment's account holder
        // (a re-admitted student has a holder of its own, not the former one).
        const QVariant holder = SqlQuery::scalar(
            m_db, QStringLiteral("SELECT ALL_TRANSECTION FROM STUDENT_SEM_DETAILS WHERE SEM_ID = :sem"),
            {{QStringLiteral(":sem"), db::bigint(newSemId)}});
        // The student's first "Active" row (lowest key) is the one retired;
        // any other stays as it is.
        SqlQuery q(m_db,
                   QStringLiteral("SELECT * FROM STUDENT_LIB_REG WHERE UPPER(REG_STATUS) = UPPER(:st) AND "
                                  "SEM_ID <> :new AND SEM_ID IN (SELECT SEM_ID FROM STUDENT_SEM_DETAILS "
                                  "WHERE STUDENT_ID = :s) ORDER BY LIB_REG_ID") +
                       m_db.dialect().forUpdate());
        q.bind(QStringLiteral(":st"), membership::kActive)
            .bind(QStringLiteral(":new"), db::bigint(newSemId))
            .bind(QStringLiteral(":s"), db::bigint(studentId));
        q.exec();
        Membership fresh;
        if (q.next()) {
            const Membership was = fromRow(q);
            fresh.prefix = was.prefix;
            fresh.number = was.number;
            fresh.numberText = was.numberText;
            const QVariant retired = q.value(QStringLiteral("LIB_REG_ID"));
            q.finish();
            SqlQuery::run(
                m_db, QStringLiteral("UPDATE STUDENT_LIB_REG SET REG_STATUS = :to WHERE LIB_REG_ID = :id"),
                {{QStringLiteral(":to"), membership::kReadmission}, {QStringLiteral(":id"), retired}});
        }
        q.finish();
        const qint64 id = newKey();
        fresh.date = date;
        fresh.status = membership::kInactive;
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_LIB_REG WHERE SEM_ID = :sem"),
                      {{QStringLiteral(":sem"), db::bigint(newSemId)}});
        insert(id, newSemId, fresh, holder);
        return id;
    });
}

void MembershipWriter::remove(qint64 semId) {
    db::withRetry(m_db, [&] {
        // The membership's lock, then its rows: a delete takes no key, so no series.
        if (!m_db.holdsAnySeries())
            db::DocumentLock::lockIdentities(m_db, kStudentMemberTable,
                                             {QStringLiteral("enrolment %1").arg(semId)});
        db::DocumentLock row(m_db, kStudentMemberTable, QStringLiteral("SEM_ID"), semId, kStudentMemberKey);
        if (hasOpenLoans(semId))
            throw MembershipRefused(QStringLiteral(
                "This member has books not yet returned. Return them before deleting the membership."));
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_LIB_REG WHERE SEM_ID = :sem"),
                      {{QStringLiteral(":sem"), db::bigint(semId)}});
    });
}

std::optional<Membership> MembershipWriter::read(qint64 semId) const {
    SqlQuery q(m_db,
               QStringLiteral("SELECT * FROM STUDENT_LIB_REG WHERE SEM_ID = :sem ORDER BY LIB_REG_ID DESC"));
    q.bind(QStringLiteral(":sem"), db::bigint(semId)).exec();
    if (!q.next())
        return std::nullopt;
    return fromRow(q);
}

bool MembershipWriter::hasOpenLoans(qint64 semId) const {
    return SqlQuery::scalar(m_db,
                            QStringLiteral("SELECT COUNT(*) FROM STUDENT_BOOK_ISSUE "
                                           "WHERE SEM_ID = :sem AND RETURN_DATE IS NULL"),
                            {{QStringLiteral(":sem"), db::bigint(semId)}})
               .toLongLong() > 0;
}

} // namespace telvo::library
