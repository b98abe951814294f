/*
 * Lists the calls due on a day and records the outcome of a call as a chain of rows in
 * STUDENT_ENQUIRY_FOLLOW. A row with RECORD_PASS 'NO' is the open end of the chain; recording a
 * call turns it to 'YES' and inserts a new 'NO' row, so earlier calls stay as history. The list
 * shows only open rows whose FINAL_STATUS is 'Continue', so the status saved with one call decides
 * whether its new row can be listed later. Saving goes through db::withRetry, and each attempt
 * holds the masters, marks the old row and inserts the new one, in that order.
 */
#include "frontoffice/FollowUps.h"

#include "frontoffice/Rows.h"
#include "platform/core/Dates.h"
#include "platform/core/Session.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"

namespace telvo::frontoffice {

QList<CallDue> FollowUps::due(const FollowUpFilter& f) const {
    // The joins are inner, so a call whose enquiry or course row is gone does not appear. The date
    // test is an exact match, not "up to": asked for 10 March, a call dated 9 March is left out,
    // while an undated one is listed whatever the day. The parentheses keep the OR apart from the
    // RECORD_PASS and FINAL_STATUS tests and from the filters appended below.
    QString sql = QStringLiteral(
        "SELECT STUDENT_ENQUIRY_FOLLOW.FOLLOW_ID, STUDENT_ENQUIRY_FOLLOW.ENQUIRY_ID, "
        "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY_FOLLOW.NEW_PHONE, "
        "STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE, "
        "COURSE_MASTER.COURSE_NAME, STUDENT_ENQUIRY_FOLLOW.CONSULTED_BY, STUDENT_ENQUIRY_FOLLOW.CATEGORY, "
        "STUDENT_ENQUIRY_FOLLOW.RESPONSE, STUDENT_ENQUIRY_FOLLOW.REMARK1 "
        "FROM STUDENT_ENQUIRY INNER JOIN STUDENT_ENQUIRY_FOLLOW "
        "ON STUDENT_ENQUIRY.ENQUIRY_ID = STUDENT_ENQUIRY_FOLLOW.ENQUIRY_ID "
        "INNER JOIN COURSE_MASTER ON STUDENT_ENQUIRY_FOLLOW.COURSE_ID = COURSE_MASTER.COURSE_ID "
        "WHERE (STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE = :day OR STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE IS "
        "NULL) "
        "AND STUDENT_ENQUIRY_FOLLOW.RECORD_PASS = 'NO' AND STUDENT_ENQUIRY_FOLLOW.FINAL_STATUS = 'Continue'");
    // Each filter that is set adds its condition and its bound value together, which keeps the
    // placeholders in the text and the keys of this map in step.
    QVariantMap b{{QStringLiteral(":day"), f.day}};
    if (f.courseId) {
        sql += QStringLiteral(" AND COURSE_MASTER.COURSE_ID = :course");
        b.insert(QStringLiteral(":course"), *f.courseId);
    }
    if (f.attendedBy) {
        sql += QStringLiteral(" AND STUDENT_ENQUIRY_FOLLOW.CONSULTED_BY = :by");
        b.insert(QStringLiteral(":by"), *f.attendedBy);
    }
    if (f.category) {
        sql += QStringLiteral(" AND STUDENT_ENQUIRY_FOLLOW.CATEGORY = :cat");
        b.insert(QStringLiteral(":cat"), *f.category);
    }
    // FOLLOW_ID breaks ties, so two enquirers of the same name keep a fixed order each time the
    // list is filled.
    sql += QStringLiteral(
        " ORDER BY STUDENT_ENQUIRY.ENQUIRY_NAME NULLS FIRST, STUDENT_ENQUIRY_FOLLOW.FOLLOW_ID");
    db::SqlQuery q(m_db, sql);
    for (auto it = b.begin(); it != b.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<CallDue> out;
    while (q.next()) {
        CallDue c;
        c.followId = q.integer(QStringLiteral("FOLLOW_ID"));
        c.enquiryId = q.integer(QStringLiteral("ENQUIRY_ID"));
        c.name = q.text(QStringLiteral("ENQUIRY_NAME"));
        c.phone = q.text(QStringLiteral("NEW_PHONE"));
        // The date becomes display text here, so users of CallDue can't compare or sort it as a
        // date.
        c.nextCall = formatDate(q.date(QStringLiteral("NEXT_CALL_DATE")));
        c.course = q.text(QStringLiteral("COURSE_NAME"));
        c.attendedBy = q.text(QStringLiteral("CONSULTED_BY"));
        c.category = q.text(QStringLiteral("CATEGORY"));
        c.response = q.text(QStringLiteral("RESPONSE"));
        c.remark = q.text(QStringLiteral("REMARK1"));
        out.push_back(c);
    }
    return out;
}

// An attempt may be run again from the start, so write keeps nothing between attempts and reads
// the course afresh each time.
qint64 FollowUps::record(qint64 followId, qint64 enquiryId, const FollowUpInput& in) {
    return db::withRetry(m_db, [&] { return write(followId, enquiryId, in); });
}

// The new row takes its course from the row being followed up, not from the enquiry or the input.
// Its firm is the session's current one, which can differ from the firm of the earlier call.
qint64 FollowUps::write(qint64 followId, qint64 enquiryId, const FollowUpInput& in) {
    // The enquiry, the class and the firm the new call names, held until it
    // is saved and before the call row is touched (an enquiry's delete locks
    // the enquiry before its calls): one deleted meanwhile refuses the save.
    const QVariant course = db::SqlQuery::scalar(
        m_db, QStringLiteral("SELECT COURSE_ID FROM STUDENT_ENQUIRY_FOLLOW WHERE FOLLOW_ID = :f"),
        {{QStringLiteral(":f"), followId}});
    const auto& s = session();
    db::MasterHold::holdNamed(m_db, QStringLiteral("STUDENT_ENQUIRY_FOLLOW"),
                              QVariantMap{{QStringLiteral("ENQUIRY_ID"), enquiryId},
                                          {QStringLiteral("COURSE_ID"), course},
                                          {QStringLiteral("UNIVERSITY_ID"), s.currentFirmId}});
    // Only the current row may be followed up: the update changes nothing when
    // another workstation has got there first.
    const int marked = db::SqlQuery::run(
        m_db,
        QStringLiteral("UPDATE STUDENT_ENQUIRY_FOLLOW SET RECORD_PASS = 'YES' WHERE FOLLOW_ID = :f "
                       "AND ENQUIRY_ID = :e AND RECORD_PASS = 'NO'"),
        {{QStringLiteral(":f"), followId}, {QStringLiteral(":e"), enquiryId}});
    // If two workstations save the same call, the first turns the row to 'YES' and the second then
    // matches 0 rows. Throwing before the insert is what keeps one call from getting two open
    // successors. A followId that does not belong to enquiryId ends here too.
    if (marked != 1)
        throw Refusal(QStringLiteral("This call has already been followed up on another workstation. "
                                     "Please press Fill Data to see the calls due now."),
                      QStringLiteral("Enquiry follow up..."));
    const qint64 id =
        db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_ENQUIRY_FOLLOW"), QStringLiteral("FOLLOW_ID"));
    // RECORD_PASS 'NO' makes this the row that the next follow-up has to mark. If its
    // NEXT_CALL_DATE is null and its status is 'Continue', due lists it for every day until it is
    // followed up.
    Columns c{
        {QStringLiteral("FOLLOW_ID"), id},
        {QStringLiteral("ENQUIRY_ID"), enquiryId},
        {QStringLiteral("COURSE_ID"), course},
        {QStringLiteral("UNIVERSITY_ID"), s.currentFirmId},
        {QStringLiteral("CENTER_CODE"), QStringLiteral("")},
        {QStringLiteral("ENQUIRY_DATE"), dateOrNull(in.listDay)},
        {QStringLiteral("NEXT_CALL_DATE"), dateOrNull(in.nextCall)},
        {QStringLiteral("RESPONSE"), in.response.trimmed()},
        {QStringLiteral("NEW_PHONE"), QStringLiteral("")},
        {QStringLiteral("CONSULTED_BY"), s.currentUserName},
        {QStringLiteral("REMARK1"), in.remark.trimmed()},
        {QStringLiteral("REMARK2"), s.financialYearText},
        {QStringLiteral("CATEGORY"), in.category.trimmed()},
        {QStringLiteral("RECORD_PASS"), QStringLiteral("NO")},
        {QStringLiteral("FINAL_STATUS"), in.finalStatus.trimmed()},
    };
    appendStamp(c);
    insertRow(m_db, QStringLiteral("STUDENT_ENQUIRY_FOLLOW"), c);
    return id;
}

} // namespace telvo::frontoffice
