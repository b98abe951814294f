/*
 * Supplies the lookups and rules that fee collection code shares: an SQL condition for current
 * enrolments, the fee heads, the facts of one enrolment, and the refusal of documents without a
 * usable number. The readers work on the connection they are given and keep no state between
 * calls. A missing enrolment comes back as an empty optional, while an unusable document number is
 * thrown as CollectionRefusal.
 */
#include "fees/collection/CollectionCommon.h"

#include "platform/core/Dates.h"
#include "platform/core/TypedText.h"
#include "platform/db/SqlQuery.h"

namespace telvo::fees {

// The alias goes into the SQL as text at both places, so it must be the name the query gives the
// table: "d" yields d.STUDENT_STATUS twice. There are no outer brackets, so a caller that negates
// the condition must add them.
QString currentEnrolmentCondition(const QString& alias) {
    return QStringLiteral("%1.STUDENT_STATUS IS NOT NULL AND UPPER(%1.STUDENT_STATUS) NOT IN "
                          "('UPGRADED', 'RE-ADMISSION', 'DROP-OUT', 'EXPELLED', 'TC', 'MIGRATED')")
        .arg(alias);
}

QString properMonthName(int month) {
    const QString upper = monthName(month);
    if (upper.isEmpty())
        return {};
    // "JANUARY" becomes "J" plus "anuary".
    return upper.left(1) + upper.mid(1).toLower();
}

// Blanks at the ends and letter case do not matter; an empty kind is no fee head.
bool FeeHead::isFeeHead() const {
    return kind.trimmed().compare(QStringLiteral("FEE/RECOVERY HEAD"), Qt::CaseInsensitive) == 0;
}

std::vector<FeeHead> readFeeHeads(db::Db& db) {
    // The column order must follow the member order of FeeHead, which is filled by position below.
    db::SqlQuery q(db,
                   QStringLiteral("SELECT LEDGER_ID, LEDGER_NAME, SHOW_PRESC, GROUP_ID FROM LEDGER_MASTER "
                                  "WHERE GROUP_ID IN (26, 27) ORDER BY LEDGER_CODE NULLS FIRST, LEDGER_ID"));
    q.exec();
    std::vector<FeeHead> out;
    while (q.next())
        out.push_back(
            {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong()});
    return out;
}

// The firm is joined with LEFT JOIN, so a class whose firm row is missing still yields its
// enrolment. Then firmId keeps the number stored in the class while firmExists is false, which is
// why UNIVERSITY_ID is read from both tables.
std::optional<EnrolmentFacts> readEnrolment(db::Db& db, qint64 semId) {
    db::SqlQuery q(
        db,
        QStringLiteral("SELECT d.SEM_ID, d.STUDENT_ID, m.STUDENT_NAME, m.ALL_TRANSECTION, c.UNIVERSITY_ID, "
                       "u.UNIVERSITY_PFX1, d.SEMESTER_ID, d.HOSTELAR, d.ADMIT_STATUS, u.UNIVERSITY_ID "
                       "FROM STUDENT_SEM_DETAILS d "
                       "JOIN STUDENT_MASTER m ON m.STUDENT_ID = d.STUDENT_ID "
                       "JOIN COURSE_MASTER c ON c.COURSE_ID = d.COURSE_ID "
                       "LEFT JOIN UNIVERSITY_MASTER u ON u.UNIVERSITY_ID = c.UNIVERSITY_ID "
                       "WHERE d.SEM_ID = :sem"));
    q.bind(QStringLiteral(":sem"), semId).exec();
    if (!q.next())
        return std::nullopt;
    EnrolmentFacts f;
    f.semId = q.value(0).toLongLong();
    f.studentId = q.value(1).toLongLong();
    f.studentName = q.value(2).toString().trimmed();
    f.holderNumber = q.value(3).toLongLong();
    f.firmId = q.value(4).toLongLong();
    f.firmPrefix = q.value(5).toString();
    f.sectionId = q.value(6).toLongLong();
    f.studentType = q.value(7).toString();
    // Only a null turns into "NEW"; any stored text is kept as it is.
    f.admitStatus = q.value(8).isNull() ? QStringLiteral("NEW") : q.value(8).toString();
    f.firmExists = !q.value(9).isNull();
    return f;
}

QString plainAmount(Money m) {
    return m.toString();
}

void refuseUnnumbered(const QVariant& storedNumber, const QString& document, const QString& title) {
    bool number = false;
    storedNumber.toLongLong(&number);
    // Both tests are needed, because a null of a numeric type can still convert to 0. Thus 1523
    // and "1523" pass, while null and "R-15" are refused.
    if (!storedNumber.isNull() && number)
        return;
    throw CollectionRefusal(
        QStringLiteral("This %1 is stored %2, which an earlier version left: it is kept as it is and cannot "
                       "be changed or cancelled here.")
            .arg(document, storedNumber.isNull() ? QStringLiteral("without a number")
                                                 : QStringLiteral("under \"%1\", which is not a number")
                                                       .arg(storedNumberText(storedNumber))),
        title);
}

} // namespace telvo::fees
