#pragma once
#include "platform/db/Db.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace telvo::report {
class Report;
}

namespace telvo::frontoffice {

// A report to show: SQL fixed in code with every chosen value bound, and the
// texts of the design's text objects.
struct ReportQuery {
    QString design;
    QString sql;
    QVariantMap binds;
    QMap<QString, QString> texts; // txtTitle, txtPeriod, txtDate ...
};

// The firm heading texts the report screens set when they open.
QString firmAddressText();

// The printed form-fee receipt of one receipt key.
ReportQuery receiptQuery(qint64 receiptId);

enum class EnquiryScope { Detail, Session, Course };

struct EnquiryCriteria {
    QDate from, to;
    QStringList statuses; // none: every status
    EnquiryScope scope = EnquiryScope::Detail;
    std::optional<qint64> sessionId, courseId;
    bool paidOnly = false;
};

// The enquiry register and the filled enquiry forms. nullopt when the chosen
// scope has no entry chosen (the screen tells the user). `opening` builds the
// first view of the screen (its own title).
std::optional<ReportQuery> enquiryRegister(const EnquiryCriteria& c, bool opening = false);
std::optional<ReportQuery> enquiryForms(const EnquiryCriteria& c);

// The calls due on a day, and the whole follow-up history.
ReportQuery dailyFollowUp(const QDate& day);
ReportQuery followUpDetails(const QDate& day);

// The form-fee receipts dated in a period.
ReportQuery collection(const QDate& from, const QDate& to, bool opening = false);

// Binds the query to a fresh report of its design with the firm heading.
report::Report buildReport(const ReportQuery& q, db::Db& db = db::Db::main());

// Prints a saved receipt at once. Returns false when it could not be printed
// (the save stands). Tests replace the printing (a PDF, a failure).
using ReceiptPrintHook = std::function<bool(report::Report&)>;
void setReceiptPrintHook(ReceiptPrintHook hook);
bool printReceipt(qint64 receiptId);

} // namespace telvo::frontoffice
