#include "hr/EmployeeStore.h"

#include "accounts/PostingWriter.h"
#include "platform/core/AmountBound.h"
#include "platform/picture/PictureFiles.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DbError.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/picture/PictureColumn.h"
#include "platform/db/References.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/Transaction.h"

#include <QSqlRecord>

namespace telvo::hr {

using db::SqlQuery;

EmployeeGone::EmployeeGone()
    : db::DbError(
          db::kGenericDbError,
          QStringLiteral("This employee has been deleted at another workstation. Nothing was saved.")) {}

EmployeeRefused::EmployeeRefused(const QString& message) : db::DbError(err::InvalidProperty, message) {}

namespace {

// The masters an employee's row names (firm, designation, group, type of
// recruitment, ledger, city), held until the save commits: one deleted
// meanwhile refuses the save before anything is written ("This designation no
// longer exists; nothing was saved."), and a delete waiting on a hold then
// finds the employee using the row.
void holdMasters(db::Db& db, const EmployeeRecord& r) {
    db::MasterHold::holdNamed(db, QStringLiteral("EMPLOYEE_MASTER"),
                              QVariantMap{{QStringLiteral("UNIVERSITY_ID"), r.firmId},
                                          {QStringLiteral("DESIG_ID"), db::bigint(r.desigId)},
                                          {QStringLiteral("EMP_GROUP_ID"), db::bigint(r.groupId)},
                                          {QStringLiteral("RECR_ID"), db::bigint(*r.recrId)},
                                          {QStringLiteral("LEDGER_ID"), db::bigint(r.ledgerId)},
                                          {QStringLiteral("CITY_ID"), db::bigint(r.cityId)}});
}

} // namespace

void EmployeeStore::check(const EmployeeRecord& r) {
    if (!r.recrId)
        throw EmployeeRefused(QStringLiteral("Please choose the Type Of Recruit. Nothing was saved."));
    if (r.name.trimmed().isEmpty())
        throw EmployeeRefused(QStringLiteral("Please Enter Employee Name"));
    if (r.firmId <= 0)
        throw EmployeeRefused(QStringLiteral("No firm is chosen. Nothing was saved."));
    for (const auto& [caption, m] :
         {std::pair{"Pay Scale :", r.minScale}, std::pair{"Pay Scale :", r.midScale},
          std::pair{"Pay Scale :", r.maxScale}, std::pair{"Basic :", r.basic}, std::pair{"Total", r.total}})
        if (!withinAmountBound(m))
            throw EmployeeRefused(QStringLiteral("\"%1\" can be at most %2 rupees. Nothing was saved.")
                                      .arg(QLatin1String(caption), largestAmountText()));
}

AddedEmployee EmployeeStore::add(const EmployeeRecord& r, const std::optional<QByteArray>& photo) {
    check(r);
    // A deadlock reruns the whole addition (numbers taken again).
    return db::withRetry(m_db, [&] {
        AddedEmployee out;
        holdMasters(m_db, r);
        out.holder = accounts::PostingWriter(m_db).newHolder(accounts::holderKind::Staff);
        out.sno = db::KeyAllocator::next(m_db, QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("SNO"));
        SqlQuery ins(m_db);
        ins.prepare(QStringLiteral(
            "INSERT INTO EMPLOYEE_MASTER (SNO, EMP_ID, ALL_TRANSECTION, UNIVERSITY_ID, DESIG_ID, "
            "EMP_GROUP_ID, RECR_ID, LEDGER_ID, CITY_ID, NAME) "
            "VALUES (:s, :s2, :h, :f, :d, :g, :r, :l, :c, :n)"));
        ins.bind(QStringLiteral(":s"), db::bigint(out.sno))
            .bind(QStringLiteral(":s2"), db::bigint(out.sno))
            .bind(QStringLiteral(":h"), db::bigint(out.holder))
            .bind(QStringLiteral(":f"), r.firmId)
            .bind(QStringLiteral(":d"), db::bigint(r.desigId))
            .bind(QStringLiteral(":g"), db::bigint(r.groupId))
            .bind(QStringLiteral(":r"), db::bigint(*r.recrId))
            .bind(QStringLiteral(":l"), db::bigint(r.ledgerId))
            .bind(QStringLiteral(":c"), db::bigint(r.cityId))
            .bind(QStringLiteral(":n"), r.name.trimmed())
            .exec();
        writeFields(out.sno, r);
        if (photo && !photo->isEmpty())
            writePhoto(out.sno, *photo);
        return out;
    });
}

void EmployeeStore::update(qint64 sno, const EmployeeRecord& r, const std::optional<QByteArray>& photo) {
    check(r);
    db::withRetry(m_db, [&] {
        lockEmployee(sno);
        holdMasters(m_db, r);
        writeFields(sno, r);
        if (photo && !photo->isEmpty())
            writePhoto(sno, *photo);
    });
}

void EmployeeStore::lockEmployee(qint64 sno) {
    // The row locked and read again: one deleted meanwhile is refused.
    const db::DocumentLock row(m_db, QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("SNO"), sno,
                               QStringLiteral("SNO"));
    if (!row.found())
        throw EmployeeGone();
}

void EmployeeStore::writeFields(qint64 sno, const EmployeeRecord& r) {
    SqlQuery q(m_db);
    // The numbers (SNO, EMP_ID, ALL_TRANSECTION) are never rewritten; the firm
    // follows the firm current at the save.
    q.prepare(
        QStringLiteral(
            "UPDATE EMPLOYEE_MASTER SET UNIVERSITY_ID = :f, CITY_ID = :c, LEDGER_ID = :l, DESIG_ID = :d, "
            "EMP_GROUP_ID = :g, RECR_ID = :r, NAME = :name, ADDRESS = :addr, MIN_SCALE = :min, "
            "MID_SCALE = :mid, MAX_SCALE = :max, PAY_SCALE = :scale, PHONE_NO = :phone, "
            "DATE_OF_BIRTH = :dob, DATE_OF_APP = :app, DATE_OF_JOIN = :doj, RETIREMENT_DATE = :ret, "
            "NEXT_INCREMENT = :inc, QUARTER_NO = :qno, %1 = :grp, SEX = :sex, BANK_ACCOUNT = :bank, "
            "PAN_GIR_NUMBER = :pan, QUARTER = :qtr, FATHER_NAME = :father, BASIC_ACTUAL = :basic, "
            "TOTAL_ACTUAL = :total, CONVENCE_STATUS = :conv, UNIFORM = :uni, REMARK = :remark, "
            "STATUS = :status WHERE SNO = :s")
            .arg(m_db.dialect().quoteName(QStringLiteral("GROUP"))));
    q.bind(QStringLiteral(":f"), r.firmId)
        .bind(QStringLiteral(":c"), db::bigint(r.cityId))
        .bind(QStringLiteral(":l"), db::bigint(r.ledgerId))
        .bind(QStringLiteral(":d"), db::bigint(r.desigId))
        .bind(QStringLiteral(":g"), db::bigint(r.groupId))
        .bind(QStringLiteral(":r"), db::bigint(*r.recrId))
        .bind(QStringLiteral(":name"), r.name.trimmed())
        .bind(QStringLiteral(":addr"), r.address.trimmed())
        .bind(QStringLiteral(":min"), r.minScale)
        .bind(QStringLiteral(":mid"), r.midScale)
        .bind(QStringLiteral(":max"), r.maxScale)
        .bind(QStringLiteral(":scale"), r.payScale.trimmed())
        .bind(QStringLiteral(":phone"), r.phone.trimmed())
        .bind(QStringLiteral(":dob"), db::dateOrNull(r.birth))
        .bind(QStringLiteral(":app"), db::dateOrNull(r.appointment))
        .bind(QStringLiteral(":doj"), db::dateOrNull(r.joining))
        .bind(QStringLiteral(":ret"), db::dateOrNull(r.retirement))
        .bind(QStringLiteral(":inc"), db::dateOrNull(r.nextIncrement))
        .bind(QStringLiteral(":qno"), r.quarterNo.trimmed())
        .bind(QStringLiteral(":grp"), r.groupName.trimmed())
        .bind(QStringLiteral(":sex"), r.sex)
        .bind(QStringLiteral(":bank"), r.bankAccount.trimmed())
        .bind(QStringLiteral(":pan"), r.panGir.trimmed())
        .bind(QStringLiteral(":qtr"), r.quarter)
        .bind(QStringLiteral(":father"), r.fatherName.trimmed())
        .bind(QStringLiteral(":basic"), r.basic)
        .bind(QStringLiteral(":total"), r.total)
        .bind(QStringLiteral(":conv"), r.convence)
        .bind(QStringLiteral(":uni"), r.uniform)
        .bind(QStringLiteral(":remark"), r.remark.trimmed())
        .bind(QStringLiteral(":status"), r.status)
        .bind(QStringLiteral(":s"), db::bigint(sno))
        .exec();
}

void EmployeeStore::writePhoto(qint64 sno, const QByteArray& photo) {
    SqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE EMPLOYEE_MASTER SET PHOTO = :p, PHOTO_LEN = :n WHERE SNO = :s"));
    q.bindBlob(QStringLiteral(":p"), photo)
        .bind(QStringLiteral(":n"), int(photo.size()))
        .bind(QStringLiteral(":s"), db::bigint(sno))
        .exec();
}

std::optional<StoredEmployee> EmployeeStore::load(qint64 sno) const {
    // The columns the record holds; the photo only when it is within the
    // picture file limit (an earlier version took photos of any size).
    SqlQuery q(
        m_db,
        QStringLiteral(
            "SELECT SNO, EMP_ID, ALL_TRANSECTION, UNIVERSITY_ID, CITY_ID, LEDGER_ID, DESIG_ID, EMP_GROUP_ID, "
            "RECR_ID, NAME, FATHER_NAME, ADDRESS, PHONE_NO, PAY_SCALE, QUARTER_NO, \"group\", SEX, "
            "BANK_ACCOUNT, PAN_GIR_NUMBER, QUARTER, CONVENCE_STATUS, UNIFORM, REMARK, STATUS, MIN_SCALE, "
            "MID_SCALE, MAX_SCALE, BASIC_ACTUAL, TOTAL_ACTUAL, DATE_OF_BIRTH, DATE_OF_APP, DATE_OF_JOIN, "
            "RETIREMENT_DATE, NEXT_INCREMENT, %1 AS PHOTO, PHOTO_LEN FROM EMPLOYEE_MASTER WHERE SNO = :s")
            .arg(db::pictureWithin(QStringLiteral("PHOTO"))));
    q.bind(QStringLiteral(":s"), db::bigint(sno)).exec();
    if (!q.next())
        return std::nullopt;
    StoredEmployee e;
    e.sno = q.integer(QStringLiteral("SNO"));
    e.empId = q.integer(QStringLiteral("EMP_ID"));
    e.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
    EmployeeRecord& r = e.record;
    r.firmId = int(q.integer(QStringLiteral("UNIVERSITY_ID")));
    r.cityId = q.integer(QStringLiteral("CITY_ID"));
    r.ledgerId = q.integer(QStringLiteral("LEDGER_ID"));
    r.desigId = q.integer(QStringLiteral("DESIG_ID"));
    r.groupId = q.integer(QStringLiteral("EMP_GROUP_ID"));
    if (!q.isNull(QStringLiteral("RECR_ID")))
        r.recrId = q.integer(QStringLiteral("RECR_ID"));
    r.name = q.text(QStringLiteral("NAME"));
    r.fatherName = q.text(QStringLiteral("FATHER_NAME"));
    r.address = q.text(QStringLiteral("ADDRESS"));
    r.phone = q.text(QStringLiteral("PHONE_NO"));
    r.payScale = q.text(QStringLiteral("PAY_SCALE"));
    r.quarterNo = q.text(QStringLiteral("QUARTER_NO"));
    r.groupName = q.text(QStringLiteral("GROUP"));
    r.sex = q.text(QStringLiteral("SEX"));
    r.bankAccount = q.text(QStringLiteral("BANK_ACCOUNT"));
    r.panGir = q.text(QStringLiteral("PAN_GIR_NUMBER"));
    r.quarter = q.text(QStringLiteral("QUARTER"));
    r.convence = q.text(QStringLiteral("CONVENCE_STATUS"));
    r.uniform = q.text(QStringLiteral("UNIFORM"));
    r.remark = q.text(QStringLiteral("REMARK"));
    r.status = q.text(QStringLiteral("STATUS"));
    r.minScale = q.money(QStringLiteral("MIN_SCALE"));
    r.midScale = q.money(QStringLiteral("MID_SCALE"));
    r.maxScale = q.money(QStringLiteral("MAX_SCALE"));
    r.basic = q.money(QStringLiteral("BASIC_ACTUAL"));
    r.total = q.money(QStringLiteral("TOTAL_ACTUAL"));
    r.birth = q.date(QStringLiteral("DATE_OF_BIRTH"));
    r.appointment = q.date(QStringLiteral("DATE_OF_APP"));
    r.joining = q.date(QStringLiteral("DATE_OF_JOIN"));
    r.retirement = q.date(QStringLiteral("RETIREMENT_DATE"));
    r.nextIncrement = q.date(QStringLiteral("NEXT_INCREMENT"));
    e.photo = storedPicture(q.value(QStringLiteral("PHOTO")), q.value(QStringLiteral("PHOTO_LEN")));
    return e;
}

void EmployeeStore::remove(qint64 sno) {
    db::withRetry(m_db, [&] {
        lockEmployee(sno);
        // Whatever names the employee keeps it: the schema's references answer.
        db::References::refuseWhileUsed(m_db, QStringLiteral("EMPLOYEE_MASTER"), QStringLiteral("SNO"),
                                        db::bigint(sno), db::kEntryInUse,
                                        QStringLiteral("The employee is named in %1 and cannot be deleted."));
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM EMPLOYEE_MASTER WHERE SNO = :s"),
                      {{QStringLiteral(":s"), db::bigint(sno)}});
    });
}

} // namespace telvo::hr
