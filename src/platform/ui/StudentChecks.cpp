/*
 * A single scalar query decides whether a student holds a certificate number: a missing row or
 * NULL means no, and so does blank text or a numeric zero such as "0.00".
 */
#include "platform/ui/StudentChecks.h"

#include "platform/db/SqlQuery.h"

namespace telvo::ui {

bool hasTransferCertificate(qint64 studentId) {
    const QVariant v =
        db::SqlQuery::scalar(QStringLiteral("SELECT TC_NUMBER FROM STUDENT_MASTER WHERE STUDENT_ID = :id"),
                             {{QStringLiteral("id"), studentId}});
    if (v.isNull())
        return false;
    const QString text = v.toString().trimmed();
    bool isNumber = false;
    const double n = text.toDouble(&isNumber);
    return !text.isEmpty() && !(isNumber && n == 0.0);
}

} // namespace telvo::ui
