/*
 * Student and staff requisitions are stored, loaded, deleted and searched by the same code, with a
 * RequisitionSubject supplying the table, key column and texts in which they differ.
 * RequisitionWriter checks the input first and then works inside db::withRetry, locking a stored
 * row before changing or deleting it. A refusal travels as a RequisitionRefused exception carrying
 * its own message and title. The searches build their SQL from shared helpers, bind the typed text
 * and the session's firm, and return rows of display texts with their keys. Two small functions at
 * the end format figures for the staff dues panel.
 */
#include "requisitions/Requisitions.h"

#include "platform/core/Session.h"
#include "platform/core/TypedText.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/EditedFloat.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/LikePattern.h"
#include "platform/db/MasterHold.h"
#include "platform/db/Retry.h"
#include "platform/db/RowWriter.h"
#include "platform/db/SqlQuery.h"

namespace telvo::requisitions {

using db::SqlQuery;

// The object is static because RequisitionWriter keeps only a reference to its subject; a subject
// passed to a writer must outlive it.
const RequisitionSubject& RequisitionSubject::student() {
    static const RequisitionSubject s{QStringLiteral("STUDENT_REQUISITION"),
                                      QStringLiteral("SEM_ID"),
                                      QStringLiteral("STUDENT REQUISITION"),
                                      QStringLiteral("frmStudentRequisition"),
                                      QStringLiteral("Student Requition Form..."),
                                      QStringLiteral("Are you sure to Delete this Student"),
                                      QStringLiteral("STUDENT")};
    return s;
}

const RequisitionSubject& RequisitionSubject::staff() {
    static const RequisitionSubject s{QStringLiteral("STAFF_REQUISITION"),
                                      QStringLiteral("SNO"),
                                      QStringLiteral("STAFF REQUISITION"),
                                      QStringLiteral("frmStaffRequisition"),
                                      QStringLiteral("Staff Requition Form..."),
                                      QStringLiteral("Are you sure to Delete this Requisition"),
                                      QStringLiteral("STAFF")};
    return s;
}

// The third argument sets isGone(), by which a caller can tell a vanished requisition from input
// the user can correct.
RequisitionRefused RequisitionRefused::gone() {
    return RequisitionRefused(QStringLiteral("This requisition has been deleted from another workstation."),
                              QStringLiteral("Requisition"), true);
}

// The tests run in order and the first failure throws, so the user sees one message at a time. No
// database access happens here.
void RequisitionWriter::check(const Requisition& r) const {
    const QString title = QStringLiteral("Requisition");
    // The column name tells the two subjects apart: "SNO" asks for an employee, anything else for
    // a student.
    if (r.subjectId <= 0)
        throw RequisitionRefused(m_subject.subjectColumn == QLatin1String("SNO")
                                     ? QStringLiteral("Please choose the employee first.")
                                     : QStringLiteral("Please choose the student first."),
                                 title);
    if (r.formNo.trimmed().isEmpty())
        throw RequisitionRefused(QStringLiteral("Requisition Form No. Can't be blank..."), title);
    // A head that load() left unchosen arrives as headId 0 and is refused here, so such a
    // requisition cannot be saved again until a head on offer is picked.
    if (r.headId <= 0 || r.status.trimmed().isEmpty())
        throw RequisitionRefused(QStringLiteral("Can't be blank..."), title);
    // A new requisition needs its date; one stored without a date (an older
    // version, an import) may be changed and stays without one.
    if (!r.date.isValid() && r.id == 0)
        throw RequisitionRefused(QStringLiteral("Please enter the requisition date."), title);
}

// The check stays outside withRetry, so bad input is refused before any database work. The lambda
// may run more than once, which is why the column list is built inside it and the requisition is
// only read: each attempt starts from the same input.
qint64 RequisitionWriter::save(const Requisition& r) {
    check(r);
    return db::withRetry(m_db, [&]() -> qint64 {
        // The form number is stored twice: the text as typed, trimmed, and a number drawn from it.
        // An invalid date becomes a NULL that still carries the date type.
        db::Columns cols{{m_subject.subjectColumn, db::bigint(r.subjectId)},
                         {QStringLiteral("REQ_ID"), r.headId},
                         {QStringLiteral("REQUISITION_NO"), floatColumnNumber(r.formNo)}, // "15/2010" is 15
                         {QStringLiteral("REQUISITION_NO_TXT"), r.formNo.trimmed()},
                         {QStringLiteral("REQUISITION_DATE"),
                          r.date.isValid() ? QVariant(r.date) : QVariant(QMetaType(QMetaType::QDate))},
                         {QStringLiteral("REASON"), db::textOrNull(r.headName)},
                         {QStringLiteral("DESCRIPTION"), db::textOrNull(r.description.trimmed())},
                         {QStringLiteral("STATUS"), r.status},
                         {QStringLiteral("CHECKED_BY"), db::textOrNull(r.checkedBy.trimmed())},
                         {QStringLiteral("REMARK1"), db::textOrNull(r.remark.trimmed())}};
        db::appendStamp(cols);
        // A stored requisition is locked and read again first; then the
        // student's enrolment or the employee, and the head, are held until
        // the save commits (deleted meanwhile: nothing is saved; a delete
        // waiting on the hold then sees the requisition); then the key's series.
        if (r.id > 0) {
            // Besides the key, the lock reads both stored forms of the number, because the
            // replacement below needs the old text to see whether the user changed it. A row that
            // is not found means another user deleted it, and the exception ends the save before
            // anything is written.
            db::DocumentLock doc(m_db, m_subject.table, QStringLiteral("REQUISITION_ID"), r.id,
                                 QStringLiteral("REQUISITION_ID, REQUISITION_NO, REQUISITION_NO_TXT"));
            if (!doc.found())
                throw RequisitionRefused::gone();
            // The form number box shows the stored text: while it still does,
            // the number goes back as stored (a NaN or an infinity included).
            for (auto& [column, value] : cols)
                if (column == QLatin1String("REQUISITION_NO"))
                    value =
                        db::editedFloat(r.formNo.trimmed(), doc.value(QStringLiteral("REQUISITION_NO_TXT")),
                                        doc.value(QStringLiteral("REQUISITION_NO")));
        }
        // This runs for new and changed requisitions alike, since a change may name another
        // subject or head. It must come before the write, or either could be deleted between the
        // check and the commit.
        db::MasterHold::holdNamed(m_db, m_subject.table,
                                  QVariantMap{{m_subject.subjectColumn, db::bigint(r.subjectId)},
                                              {QStringLiteral("REQ_ID"), r.headId}});
        if (r.id <= 0) {
            // The key no one reads: from the kept series, never one a deleted
            // requisition had.
            const qint64 id = db::KeyAllocator::next(m_db, m_subject.table, QStringLiteral("REQUISITION_ID"));
            // The key joins the list only for an insert; an update finds its row by the key and
            // does not write it.
            cols.insert(cols.begin(), {QStringLiteral("REQUISITION_ID"), db::bigint(id)});
            db::insertRow(m_db, m_subject.table, cols);
            return id;
        }
        db::updateRow(m_db, m_subject.table, QStringLiteral("REQUISITION_ID"), r.id, cols);
        return r.id;
    });
}

// The row is locked and looked for before the DELETE. A bare DELETE on a vanished key would affect
// no rows and pass for success; here the second of two users deleting the same requisition gets
// the gone() refusal.
void RequisitionWriter::remove(qint64 id) {
    db::withRetry(m_db, [&] {
        db::DocumentLock doc(m_db, m_subject.table, QStringLiteral("REQUISITION_ID"), id,
                             QStringLiteral("REQUISITION_ID"));
        if (!doc.found())
            throw RequisitionRefused::gone();
        // A table name cannot be a bound value, so it is put into the text from the subject's
        // data; the key is bound.
        SqlQuery::run(m_db, QStringLiteral("DELETE FROM %1 WHERE REQUISITION_ID = :id").arg(m_subject.table),
                      {{QStringLiteral(":id"), db::bigint(id)}});
    });
}

// For staff the condition reads IN ('STAFF', 'BOTH'). The column is uppercased, so headType must
// be in capitals to match. Heads of equal name are ordered by REQ_ID, which keeps the list in a
// steady order.
QString RequisitionWriter::headsSql() const {
    return QStringLiteral("SELECT REQ_ID, REQ_NAME FROM REQUISITION_MASTER WHERE UPPER(REQ_TYPE) IN ('%1', "
                          "'BOTH') ORDER BY REQ_NAME, REQ_ID")
        .arg(m_subject.headType);
}

// The LEFT JOIN keeps a requisition whose head no longer exists: its HEAD_TYPE is then NULL, and
// the head is left unchosen instead of the whole requisition being reported as gone.
std::optional<Requisition> RequisitionWriter::load(qint64 id) const {
    SqlQuery q(m_db, QStringLiteral(
                         "SELECT r.*, h.REQ_NAME AS HEAD_NAME, h.REQ_TYPE AS HEAD_TYPE FROM %1 r LEFT JOIN "
                         "REQUISITION_MASTER h ON h.REQ_ID = r.REQ_ID WHERE r.REQUISITION_ID = :id")
                         .arg(m_subject.table));
    q.bind(QStringLiteral(":id"), db::bigint(id)).exec();
    if (!q.next())
        return std::nullopt;
    Requisition r;
    r.id = id;
    r.subjectId = q.integer(m_subject.subjectColumn);
    const QString type = q.text(QStringLiteral("HEAD_TYPE")).trimmed().toUpper();
    // A student requisition whose head is now of type "STAFF" loads with headId 0 and an empty
    // name, while "STUDENT" or "Both" is accepted. The name comes from the head's own row, not
    // from the stored REASON, so saving the loaded values writes the head's present name there.
    if (type == m_subject.headType || type == QLatin1String("BOTH")) {
        r.headId = int(q.integer(QStringLiteral("REQ_ID")));
        r.headName = q.text(QStringLiteral("HEAD_NAME"));
    }
    r.formNo = q.text(QStringLiteral("REQUISITION_NO_TXT"));
    r.date = q.date(QStringLiteral("REQUISITION_DATE")); // null when none is stored
    r.description = q.text(QStringLiteral("DESCRIPTION"));
    r.status = q.text(QStringLiteral("STATUS"));
    r.checkedBy = q.text(QStringLiteral("CHECKED_BY"));
    r.remark = q.text(QStringLiteral("REMARK1"));
    return r;
}

namespace {

// Only NULL becomes "*"; a stored empty text stays empty.
QString shown(const QVariant& v) {
    return v.isNull() ? QStringLiteral("*") : v.toString();
}

// Values are fetched by result column name, so each name passed must appear in the SELECT, without
// its table prefix. The texts follow the order of the columns list, which fixes what each position
// in SearchRow::texts holds.
QVector<SearchRow> run(db::Db& db, const QString& sql, const QVariantMap& binds, const QString& keyColumn,
                       const QString& subjectColumn, const QStringList& columns) {
    SqlQuery q(db, sql);
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QVector<SearchRow> out;
    while (q.next()) {
        SearchRow row{q.integer(keyColumn), q.integer(subjectColumn), {}};
        for (const QString& c : columns)
            row.texts << shown(q.value(c));
        out.push_back(row);
    }
    return out;
}

// A case-insensitive LIKE of :p for each column, joined by OR.
QString beginsWith(const QStringList& columns) {
    // The parentheses matter: callers append AND conditions, and AND binds tighter than OR.
    // Without them the firm filter would apply to the last column alone, and matches in the others
    // would come from every firm. All columns share the one placeholder :p, so a caller binds it
    // once.
    QStringList parts;
    for (const QString& c : columns)
        parts << db::Dialect::ciLike(c, QStringLiteral(":p"));
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

// The joins are inner, so a requisition is listed only when its enrolment, student, course and
// semester all exist. The firm is taken from the course, as the requisition's own table is not
// asked for one.
QVector<SearchRow> searchStudentRequisitions(db::Db& db, const QString& beginning, qint64 semesterId) {
    QString sql = QStringLiteral(
        "SELECT r.REQUISITION_ID, r.SEM_ID, r.REQUISITION_NO_TXT, s.STUDENT_NAME, d.REG_NO, c.COURSE_NAME, "
        "m.SEMESTER_NAME FROM STUDENT_REQUISITION r JOIN STUDENT_SEM_DETAILS d ON d.SEM_ID = r.SEM_ID "
        "JOIN STUDENT_MASTER s ON s.STUDENT_ID = d.STUDENT_ID JOIN COURSE_MASTER c ON c.COURSE_ID = "
        "d.COURSE_ID "
        "JOIN SEMESTER_MASTER m ON m.SEMESTER_ID = d.SEMESTER_ID AND m.COURSE_ID = c.COURSE_ID WHERE ");
    sql += beginsWith({QStringLiteral("s.STUDENT_NAME"), QStringLiteral("d.REG_NO"),
                       QStringLiteral("c.COURSE_NAME"), QStringLiteral("m.SEMESTER_NAME"),
                       QStringLiteral("r.REQUISITION_NO_TXT")});
    // The status is compared in capitals, so "Upgraded" is excluded as well. A NULL status makes
    // NOT IN unknown, which leaves that row out too.
    sql += QStringLiteral(" AND c.UNIVERSITY_ID = :firm AND UPPER(d.STUDENT_STATUS) NOT IN ('UPGRADED', "
                          "'RE-ADMISSION', 'DROP-OUT', 'EXPELLED', 'TC', 'MIGRATED')");
    // The trailing "%" turns the pattern into a beginning: "an" is bound as "an%". An empty text
    // gives "%", which matches any column that is not NULL. As typed wildcards are kept, "%an"
    // finds the letters anywhere.
    QVariantMap binds{
        {QStringLiteral(":p"), db::likeText(beginning.trimmed(), db::Wildcards::Kept) + QLatin1Char('%')},
        {QStringLiteral(":firm"), session().currentFirmId}};
    // The condition and its value are added together, so :sem is bound only when the statement
    // contains it. A semesterId of 0 searches all semesters.
    if (semesterId > 0) {
        sql += QStringLiteral(" AND m.SEMESTER_ID = :sem");
        binds.insert(QStringLiteral(":sem"), db::bigint(semesterId));
    }
    // NULLS FIRST fixes where nameless students appear, and the key settles the order of equal
    // names.
    sql += QStringLiteral(" ORDER BY s.STUDENT_NAME NULLS FIRST, r.REQUISITION_ID");
    return run(db, sql, binds, QStringLiteral("REQUISITION_ID"), QStringLiteral("SEM_ID"),
               {QStringLiteral("REQUISITION_NO_TXT"), QStringLiteral("STUDENT_NAME"),
                QStringLiteral("REG_NO"), QStringLiteral("COURSE_NAME"), QStringLiteral("SEMESTER_NAME")});
}

QVector<SearchRow> searchStaff(db::Db& db, const QString& beginning) {
    // Designation, group, recruitment type and city are outer-joined: an
    // employee lacking one is still found.
    QString sql = QStringLiteral(
        "SELECT e.SNO, e.EMP_ID, e.NAME, g.DESIG_NAME, p.EMP_GROUP, t.RECRUITEMENT_TYPE FROM EMPLOYEE_MASTER "
        "e "
        "LEFT JOIN DESIGNATION_MASTER g ON g.DESIG_ID = e.DESIG_ID LEFT JOIN EMPLOYEE_GROUP_MASTER p ON "
        "p.EMP_GROUP_ID = e.EMP_GROUP_ID LEFT JOIN RECRUITMENT_MASTER t ON t.RECR_ID = e.RECR_ID LEFT JOIN "
        "CITY_MASTER y ON y.CITY_ID = e.CITY_ID WHERE ");
    // EMP_ID is cast to text so that LIKE can match its first digits: "12" finds 12 and 1204. A
    // NULL designation, group or type cannot match, but the OR still lets the employee be found by
    // number or name.
    sql += beginsWith({QStringLiteral("CAST(e.EMP_ID AS VARCHAR(30))"), QStringLiteral("e.NAME"),
                       QStringLiteral("g.DESIG_NAME"), QStringLiteral("p.EMP_GROUP"),
                       QStringLiteral("t.RECRUITEMENT_TYPE")});
    sql += QStringLiteral(" AND e.UNIVERSITY_ID = :firm ORDER BY e.NAME NULLS FIRST, e.SNO");
    // SNO is passed as both key and subject, as the row found here is the employee and not a
    // requisition.
    return run(
        db, sql,
        {{QStringLiteral(":p"), db::likeText(beginning.trimmed(), db::Wildcards::Kept) + QLatin1Char('%')},
         {QStringLiteral(":firm"), session().currentFirmId}},
        QStringLiteral("SNO"), QStringLiteral("SNO"),
        {QStringLiteral("EMP_ID"), QStringLiteral("NAME"), QStringLiteral("DESIG_NAME"),
         QStringLiteral("EMP_GROUP"), QStringLiteral("RECRUITEMENT_TYPE")});
}

QVector<SearchRow> searchStaffRequisitions(db::Db& db, const QString& beginning) {
    QString sql = QStringLiteral(
        "SELECT r.REQUISITION_ID, r.SNO, r.REQUISITION_NO_TXT, e.NAME, g.DESIG_NAME, e.EMP_ID FROM "
        "STAFF_REQUISITION r JOIN EMPLOYEE_MASTER e ON e.SNO = r.SNO LEFT JOIN DESIGNATION_MASTER g ON "
        "g.DESIG_ID = e.DESIG_ID WHERE ");
    // The numeric form goes through INTEGER before it becomes text, so a stored 15 is compared as
    // "15" without a decimal part or exponent. The typed form is searched beside it, so "15/2"
    // still finds "15/2010".
    sql += beginsWith({QStringLiteral("e.NAME"), QStringLiteral("CAST(e.EMP_ID AS VARCHAR(30))"),
                       QStringLiteral("g.DESIG_NAME"),
                       QStringLiteral("CAST(CAST(r.REQUISITION_NO AS INTEGER) AS VARCHAR(30))"),
                       QStringLiteral("r.REQUISITION_NO_TXT")});
    sql += QStringLiteral(" AND e.UNIVERSITY_ID = :firm ORDER BY e.NAME NULLS FIRST, r.REQUISITION_ID");
    return run(
        db, sql,
        {{QStringLiteral(":p"), db::likeText(beginning.trimmed(), db::Wildcards::Kept) + QLatin1Char('%')},
         {QStringLiteral(":firm"), session().currentFirmId}},
        QStringLiteral("REQUISITION_ID"), QStringLiteral("SNO"),
        {QStringLiteral("REQUISITION_NO_TXT"), QStringLiteral("NAME"), QStringLiteral("DESIG_NAME"),
         QStringLiteral("EMP_ID")});
}

// An advance of 5000 with 1500 recovered shows 3500. A recovery larger than the advance gives a
// negative figure, which is not raised to 0.
QString advanceDuesText(Money advanced, Money recovered) {
    return QStringLiteral("Advance Dues As On = ( %1 )").arg((advanced - recovered).toString());
}

// Both values are brought to millionths before subtracting, so no binary rounding creeps in: 3
// days less 1.5 is 3000000 - 1500000 = 1500000, shown as "1.5". A NULL ABSENT converts to 0, and
// the result may be negative.
QString absentDays(const QVariant& absent, const QVariant& absentNew) {
    // ABSENT in whole days, ABSENT_NEW to the millionth of a day.
    return (Millionths::fromInt(absent.toLongLong()) - Millionths::fromVariant(absentNew)).toString();
}

} // namespace telvo::requisitions
