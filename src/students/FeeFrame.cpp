/*
 * Checks that a class and section have a fee schedule for the session's financial year, then puts
 * the proposed amounts into the caller's boxes. The schedule argument selects only the check; the
 * amounts come from the same proposeFees() call either way.
 */
#include "students/FeeFrame.h"

#include "platform/core/ErrorHandler.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"
#include "platform/db/DbError.h"
#include "students/ChartGrid.h"
#include "students/InstalmentChart.h"

#include <QLineEdit>

namespace telvo::students {

FeeLookup lookUpFees(FeeSchedule schedule, qint64 courseId, qint64 sectionId, const QString& courseText,
                     const QString& sectionText, const FeeBoxes& boxes, const QString& caption) {
    try {
        db::Db& db = db::Db::main();
        const QString year = session().financialYearText;
        const bool assigned = schedule == FeeSchedule::Monthly
                                  ? hasMonthlyStructure(db, courseId, sectionId, year)
                                  : hasAnnualStructure(db, courseId, sectionId, year);
        if (!assigned) {
            const MessageService::Answer a =
                messages().show(QStringLiteral("Fees Recovery Schedule not Assigned for '") + sectionText +
                                    QStringLiteral("' of ") + courseText +
                                    QStringLiteral("\r\nPress 'Cancel' to Update or 'Retry' to Proceed..."),
                                QString(), MessageService::Icon::None, MessageService::Buttons::RetryCancel);
            // Only Cancel drops the entry; whatever else the message returns counts as Retry.
            return a == MessageService::Answer::Cancel ? FeeLookup::Cancel : FeeLookup::Retry;
        }
        // The amounts are all fetched before the first box is written, so a DbError here cannot
        // leave the boxes half filled.
        const ProposedFees fees = proposeFees(db, courseId, sectionId, year);
        if (fees.registration)
            boxes.registration->setText(fees.registration->toString());
        if (fees.tuition)
            boxes.tuition->setText(fees.tuition->toString());
        if (fees.exam)
            boxes.exam->setText(fees.exam->toString());
        return FeeLookup::Proposed;
    } catch (const db::DbError& e) {
        // The error goes to the log without a message, and the caller cannot tell this Retry from
        // the user's own.
        appendErrorLog(e.number(), e.description(), caption);
        return FeeLookup::Retry;
    }
}

} // namespace telvo::students
