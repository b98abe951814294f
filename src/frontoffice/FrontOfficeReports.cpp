/*
 * Builds the queries behind the front-office reports and turns them into printable reports. Each
 * query function only fills a ReportQuery with a layout name, SQL, bound values and heading texts;
 * buildReport then loads the layout, sets the texts and attaches the query. When the session's
 * firmScopeMode is 1, the list reports add a condition on the current firm, which is matched to
 * the enquiry's firm in some and to the course's firm in others. printReceipt takes one receipt
 * through the whole path and ends in a replaceable print hook.
 */
#include "frontoffice/FrontOfficeReports.h"

#include "platform/core/Dates.h"
#include "platform/core/Session.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

namespace telvo::frontoffice {

namespace {

QString periodText(const QDate& from, const QDate& to) {
    return QStringLiteral("FROM %1 TO %2").arg(formatDate(from), formatDate(to));
}

// The session is read at each call, so a changed mode takes effect with the next query built. A
// mode other than 1 leaves the reports open to all firms.
bool keepToFirm() {
    return session().firmScopeMode == 1;
}

// The enquiry register and the forms share their conditions.
std::optional<QString> enquiryWhere(const EnquiryCriteria& c, QVariantMap& b) {
    // The clause is returned and its values are added to b. nullopt means that a scope was chosen
    // without its id; the callers then build no report instead of an unfiltered one, and drop b,
    // which may be partly filled. The scope conditions name SESSION_MASTER and COURSE_MASTER, so
    // the caller's SELECT has to join both.
    QStringList w;
    if (keepToFirm()) {
        w << QStringLiteral("STUDENT_ENQUIRY.UNIVERSITY_ID = :firm");
        b.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    // BETWEEN includes both end dates. This condition is added in every case, so the WHERE clause
    // is never empty and callers can append further conditions with AND.
    w << QStringLiteral("STUDENT_ENQUIRY.FORM_DATE BETWEEN :from AND :to");
    b.insert(QStringLiteral(":from"), c.from);
    b.insert(QStringLiteral(":to"), c.to);
    // A bound value can't stand for a whole list, so each status gets its own placeholder: two
    // statuses give IN (:st0, :st1). With none chosen the condition is left out and enquiries of
    // every status are shown.
    if (!c.statuses.isEmpty()) {
        QStringList holders;
        for (int i = 0; i < c.statuses.size(); ++i) {
            holders << QStringLiteral(":st%1").arg(i);
            b.insert(holders.back(), c.statuses[i]);
        }
        w << QStringLiteral("STUDENT_ENQUIRY.ENQUIRY_STATUS IN (%1)").arg(holders.join(QStringLiteral(", ")));
    }
    if (c.scope == EnquiryScope::Session) {
        if (!c.sessionId)
            return std::nullopt;
        w << QStringLiteral("SESSION_MASTER.SESSION_ID = :session");
        b.insert(QStringLiteral(":session"), *c.sessionId);
    } else if (c.scope == EnquiryScope::Course) {
        if (!c.courseId)
            return std::nullopt;
        w << QStringLiteral("COURSE_MASTER.COURSE_ID = :course");
        b.insert(QStringLiteral(":course"), *c.courseId);
    }
    return QStringLiteral(" WHERE ") + w.join(QStringLiteral(" AND "));
}

// The hook is created with its default on first use and returned by reference, so that
// setReceiptPrintHook can assign to it. Any outcome except NotPrinted counts as printed.
ReceiptPrintHook& printHook() {
    static ReceiptPrintHook hook = [](report::Report& r) {
        return report::printDirect(r) != report::PrintOutcome::NotPrinted;
    };
    return hook;
}

} // namespace

// The separators are fixed text: an address "Main Road" with phones 111 and 222 gives "Main Road
// Ph.111, 222".
QString firmAddressText() {
    const auto& s = session();
    return s.firmAddress1 + QStringLiteral(" Ph.") + s.firmPhone1 + QStringLiteral(", ") + s.firmPhone2;
}

// Selects by ENQ_FEE_ID, not by the printed number. As saving a receipt again gives its row a new
// key, the id must come from the latest save. The firm scope is not applied, and the inner joins
// give no row when the enquiry's course or session is missing. The UNIVERSITY_ID selected is that
// of the course, not the one stored on the receipt.
ReportQuery receiptQuery(qint64 receiptId) {
    ReportQuery q;
    q.design = QStringLiteral("dsrEnquiryReceipt");
    q.sql = QStringLiteral(
        "SELECT COURSE_MASTER.COURSE_NAME, SESSION_MASTER.SESSION_NAME, STUDENT_ENQUIRY.EC_NO_TXT, "
        "STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.FORM_NO, STUDENT_ENQUIRY.FORM_DATE, "
        "STUDENT_ENQUIRY.ENQUIRY_NAME, "
        "STUDENT_ENQUIRY.DOB, STUDENT_ENQUIRY.BIRTH_DAY, STUDENT_ENQUIRY.F_NAME, "
        "STUDENT_ENQUIRY.PERMANENT_ADD, "
        "STUDENT_ENQUIRY.PHONE1, COURSE_MASTER.UNIVERSITY_ID, STUDENT_ENQUIRY.COURSE_ID, "
        "STUDENT_ENQUIRY.SESSION_ID, "
        "STUDENT_ENQUIRY_FEE.ENQ_FEE_ID, STUDENT_ENQUIRY_FEE.ENQUIRY_ID, STUDENT_ENQUIRY_FEE.Month, "
        "STUDENT_ENQUIRY_FEE.M_MONTH, STUDENT_ENQUIRY_FEE.M_YEAR, STUDENT_ENQUIRY_FEE.MONTH_YEAR, "
        "STUDENT_ENQUIRY_FEE.FEE_DATE, STUDENT_ENQUIRY_FEE.FEE_VNO, STUDENT_ENQUIRY_FEE.FEE_VNO_TXT, "
        "STUDENT_ENQUIRY_FEE.FEE_AMOUNT, STUDENT_ENQUIRY_FEE.PAY_MODE, STUDENT_ENQUIRY_FEE.FEE_REMARK, "
        "STUDENT_ENQUIRY_FEE.USER_ID, STUDENT_ENQUIRY_FEE.MB_No, STUDENT_ENQUIRY_FEE.HDD_SNO, "
        "STUDENT_ENQUIRY_FEE.L_IP_ADD, STUDENT_ENQUIRY_FEE.L_Host, STUDENT_ENQUIRY_FEE.L_Port, "
        "STUDENT_ENQUIRY_FEE.R_H_IP, STUDENT_ENQUIRY_FEE.RECORD_INFO "
        "FROM COURSE_MASTER INNER JOIN STUDENT_ENQUIRY ON COURSE_MASTER.COURSE_ID = "
        "STUDENT_ENQUIRY.COURSE_ID "
        "INNER JOIN STUDENT_ENQUIRY_FEE ON STUDENT_ENQUIRY.ENQUIRY_ID = STUDENT_ENQUIRY_FEE.ENQUIRY_ID "
        "INNER JOIN SESSION_MASTER ON STUDENT_ENQUIRY.SESSION_ID = SESSION_MASTER.SESSION_ID "
        "WHERE STUDENT_ENQUIRY_FEE.ENQ_FEE_ID = :id ORDER BY STUDENT_ENQUIRY_FEE.FEE_VNO DESC NULLS LAST");
    q.binds.insert(QStringLiteral(":id"), receiptId);
    return q;
}

// The fee table is joined by LEFT OUTER JOIN, so enquiries without a receipt stay in the register
// with a null FEE_VNO_TXT, and an enquiry with two receipts would show twice. The opening flag
// changes only the title.
std::optional<ReportQuery> enquiryRegister(const EnquiryCriteria& c, bool opening) {
    ReportQuery q;
    const auto where = enquiryWhere(c, q.binds);
    if (!where)
        return std::nullopt;
    q.design = QStringLiteral("dsrEnquiry");
    q.sql = QStringLiteral(
                "SELECT STUDENT_ENQUIRY.ENQUIRY_ID, STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.ENQUIRY_NAME, "
                "STUDENT_ENQUIRY.FORM_DATE, STUDENT_ENQUIRY_FEE.FEE_VNO_TXT, COURSE_MASTER.COURSE_ID, "
                "COURSE_MASTER.COURSE_NAME, SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, "
                "STUDENT_ENQUIRY.F_NAME, STUDENT_ENQUIRY.SEX, STUDENT_ENQUIRY.PERMANENT_ADD, "
                "STUDENT_ENQUIRY.PHONE1, "
                "STUDENT_ENQUIRY.PHONE2, STUDENT_ENQUIRY.QUALIFICATION, STUDENT_ENQUIRY.COURSE_PURPOSE, "
                "STUDENT_ENQUIRY.IS_EMPLOYED, STUDENT_ENQUIRY.ENQUIRY_SOURCE, STUDENT_ENQUIRY.CONSULTED_BY, "
                "STUDENT_ENQUIRY.COURSE_SUGGESTED, STUDENT_ENQUIRY.ENQUIRY_STATUS, STUDENT_ENQUIRY.E_STATUS "
                "FROM STUDENT_ENQUIRY INNER JOIN COURSE_MASTER ON STUDENT_ENQUIRY.COURSE_ID = "
                "COURSE_MASTER.COURSE_ID "
                "INNER JOIN SESSION_MASTER ON STUDENT_ENQUIRY.SESSION_ID = SESSION_MASTER.SESSION_ID "
                "LEFT OUTER JOIN STUDENT_ENQUIRY_FEE ON STUDENT_ENQUIRY.ENQUIRY_ID = "
                "STUDENT_ENQUIRY_FEE.ENQUIRY_ID") +
            *where;
    // Requiring a column of the outer-joined table to be non-null drops the enquiries that have no
    // receipt. The condition must come after the WHERE clause and before the ORDER BY, hence its
    // place between the two.
    if (c.paidOnly)
        q.sql += QStringLiteral(" AND STUDENT_ENQUIRY_FEE.FEE_VNO_TXT IS NOT NULL");
    // ENQUIRY_ID settles the order of enquiries that share an EC_NO, which keeps the printed order
    // the same from run to run.
    q.sql += QStringLiteral(" ORDER BY STUDENT_ENQUIRY.EC_NO NULLS FIRST, STUDENT_ENQUIRY.ENQUIRY_ID");
    q.texts.insert(QStringLiteral("txtTitle"),
                   opening ? QStringLiteral("ENQUIRY DETAILS") : QStringLiteral("ENQUIRY REPORT"));
    q.texts.insert(QStringLiteral("txtPeriod"), periodText(c.from, c.to));
    return q;
}

// It picks enquiries by the same dates, statuses and scope as the register, but joins no fee
// table, so receipts neither repeat nor remove a form and paidOnly is not consulted. The period is
// not put in the heading either.
std::optional<ReportQuery> enquiryForms(const EnquiryCriteria& c) {
    ReportQuery q;
    const auto where = enquiryWhere(c, q.binds);
    if (!where)
        return std::nullopt;
    q.design = QStringLiteral("dsrEnquiryForm");
    q.sql = QStringLiteral(
                "SELECT STUDENT_ENQUIRY.EC_NO_TXT, STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.FORM_DATE, "
                "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY.DOB, STUDENT_ENQUIRY.SEX, "
                "STUDENT_ENQUIRY.PERMANENT_ADD, "
                "STUDENT_ENQUIRY.PHONE1, STUDENT_ENQUIRY.PHONE2, STUDENT_ENQUIRY.QUALIFICATION, "
                "STUDENT_ENQUIRY.F_NAME, "
                "STUDENT_ENQUIRY.FATHER_OCCUPATION, STUDENT_ENQUIRY.INCOME, STUDENT_ENQUIRY.COURSE_PURPOSE, "
                "STUDENT_ENQUIRY.IS_EMPLOYED, STUDENT_ENQUIRY.EMPLOYED_IN, STUDENT_ENQUIRY.ENQUIRY_SOURCE, "
                "STUDENT_ENQUIRY.E_STATUS, STUDENT_ENQUIRY.Category AS CATEGORY, STUDENT_ENQUIRY.REMARK1, "
                "SESSION_MASTER.SESSION_ID, SESSION_MASTER.SESSION_NAME, COURSE_MASTER.COURSE_ID, "
                "COURSE_MASTER.COURSE_NAME FROM STUDENT_ENQUIRY INNER JOIN COURSE_MASTER ON "
                "STUDENT_ENQUIRY.COURSE_ID = COURSE_MASTER.COURSE_ID INNER JOIN SESSION_MASTER ON "
                "STUDENT_ENQUIRY.SESSION_ID = SESSION_MASTER.SESSION_ID") +
            *where +
            QStringLiteral(" ORDER BY STUDENT_ENQUIRY.EC_NO NULLS FIRST, STUDENT_ENQUIRY.ENQUIRY_ID");
    q.texts.insert(QStringLiteral("txtTitle"), QStringLiteral("ENQUIRY FORM"));
    return q;
}

namespace {
// The leading space matters, as this text is added straight after the last selected column. The
// course is taken from the call row and not from the enquiry, so a call stays under the course it
// was recorded for.
const QString kFollowJoins = QStringLiteral(
    " FROM STUDENT_ENQUIRY INNER JOIN STUDENT_ENQUIRY_FOLLOW ON STUDENT_ENQUIRY.ENQUIRY_ID = "
    "STUDENT_ENQUIRY_FOLLOW.ENQUIRY_ID INNER JOIN COURSE_MASTER ON STUDENT_ENQUIRY_FOLLOW.COURSE_ID = "
    "COURSE_MASTER.COURSE_ID");

void followTexts(ReportQuery& q, const QDate& day) {
    q.texts.insert(QStringLiteral("txtTitle"), QStringLiteral("FOLLOWUP DETAILS"));
    q.texts.insert(QStringLiteral("txtDate"), QStringLiteral("REPORT FOR DATE : ") + formatDate(day));
}
} // namespace

// The conditions for a due call are the same as in FollowUps::due, undated calls included, so a
// change to what counts as due has to be made in both places. The screen's course, attendant and
// category filters have no counterpart here, while the firm scope is found only here.
ReportQuery dailyFollowUp(const QDate& day) {
    ReportQuery q;
    q.design = QStringLiteral("dsrFollowUp");
    q.sql =
        QStringLiteral(
            "SELECT STUDENT_ENQUIRY_FOLLOW.FOLLOW_ID, STUDENT_ENQUIRY_FOLLOW.ENQUIRY_ID, "
            "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY_FOLLOW.NEW_PHONE, "
            "STUDENT_ENQUIRY_FOLLOW.ENQUIRY_DATE, "
            "STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE, COURSE_MASTER.UNIVERSITY_ID, COURSE_MASTER.COURSE_CODE, "
            "COURSE_MASTER.COURSE_NAME, STUDENT_ENQUIRY_FOLLOW.CONSULTED_BY, "
            "STUDENT_ENQUIRY_FOLLOW.CATEGORY, "
            "STUDENT_ENQUIRY_FOLLOW.RESPONSE, STUDENT_ENQUIRY_FOLLOW.REMARK1, "
            "STUDENT_ENQUIRY_FOLLOW.REMARK2, "
            "STUDENT_ENQUIRY_FOLLOW.RECORD_PASS, COURSE_MASTER.COURSE_ID") +
        kFollowJoins +
        QStringLiteral(
            " WHERE (STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE = :day OR "
            "STUDENT_ENQUIRY_FOLLOW.NEXT_CALL_DATE IS NULL) AND STUDENT_ENQUIRY_FOLLOW.RECORD_PASS = 'NO' "
            "AND STUDENT_ENQUIRY_FOLLOW.FINAL_STATUS = 'Continue'");
    q.binds.insert(QStringLiteral(":day"), day);
    // This tests the firm that owns the course. The call row's own UNIVERSITY_ID, which holds the
    // session's firm at the time of recording, plays no part.
    if (keepToFirm()) {
        q.sql += QStringLiteral(" AND COURSE_MASTER.UNIVERSITY_ID = :firm");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    followTexts(q, day);
    return q;
}

// Lists calls done and open alike, with RECORD_PASS and FINAL_STATUS among the columns to tell
// them apart. The day goes into the heading only and does not narrow the rows.
ReportQuery followUpDetails(const QDate& day) {
    ReportQuery q;
    q.design = QStringLiteral("dsrFollowUpDetail");
    q.sql = QStringLiteral(
                "SELECT STUDENT_ENQUIRY.CENTER_CODE, STUDENT_ENQUIRY.EC_NO_TXT, STUDENT_ENQUIRY.EC_NO, "
                "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY_FOLLOW.FOLLOW_ID, "
                "STUDENT_ENQUIRY_FOLLOW.ENQUIRY_ID, "
                "STUDENT_ENQUIRY_FOLLOW.UNIVERSITY_ID, STUDENT_ENQUIRY_FOLLOW.COURSE_ID, "
                "STUDENT_ENQUIRY_FOLLOW.ENQUIRY_DATE, STUDENT_ENQUIRY_FOLLOW.RESPONSE, "
                "STUDENT_ENQUIRY_FOLLOW.CONSULTED_BY, STUDENT_ENQUIRY_FOLLOW.REMARK1, "
                "STUDENT_ENQUIRY_FOLLOW.CATEGORY, "
                "STUDENT_ENQUIRY_FOLLOW.RECORD_PASS, STUDENT_ENQUIRY_FOLLOW.FINAL_STATUS, "
                "COURSE_MASTER.COURSE_CODE, "
                "COURSE_MASTER.COURSE_NAME") +
            kFollowJoins;
    // The shared joins end without a condition, so the firm test opens the WHERE clause itself,
    // unlike the AND in dailyFollowUp.
    if (keepToFirm()) {
        q.sql += QStringLiteral(" WHERE COURSE_MASTER.UNIVERSITY_ID = :firm");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    followTexts(q, day);
    return q;
}

// Gives one row per receipt; the inner join leaves out enquiries that have none. The period
// applies to the receipt's date, not to the form's date as in the register: a form of 30 March
// whose fee was received on 2 April counts in April.
ReportQuery collection(const QDate& from, const QDate& to, bool opening) {
    ReportQuery q;
    q.design = QStringLiteral("dsrEnquiryCollection");
    q.sql = QStringLiteral(
        "SELECT STUDENT_ENQUIRY.EC_NO_TXT, STUDENT_ENQUIRY.EC_NO, STUDENT_ENQUIRY.FORM_NO, "
        "STUDENT_ENQUIRY.FORM_DATE, "
        "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY.F_NAME, STUDENT_ENQUIRY.SEX, "
        "STUDENT_ENQUIRY.FATHER_OCCUPATION, "
        "STUDENT_ENQUIRY.PERMANENT_ADD, STUDENT_ENQUIRY.PHONE1, STUDENT_ENQUIRY.PHONE2, "
        "STUDENT_ENQUIRY.QUALIFICATION, "
        "STUDENT_ENQUIRY.COURSE_PURPOSE, STUDENT_ENQUIRY.IS_EMPLOYED, STUDENT_ENQUIRY.EMPLOYED_IN, "
        "STUDENT_ENQUIRY.ENQUIRY_SOURCE, STUDENT_ENQUIRY.ENQUIRY_STATUS, STUDENT_ENQUIRY.CONSULTED_BY, "
        "STUDENT_ENQUIRY.E_STATUS, STUDENT_ENQUIRY.COURSE_SUGGESTED, STUDENT_ENQUIRY.REMARK1, "
        "STUDENT_ENQUIRY_FEE.FEE_DATE, STUDENT_ENQUIRY_FEE.FEE_VNO, STUDENT_ENQUIRY_FEE.FEE_VNO_TXT, "
        "STUDENT_ENQUIRY_FEE.FEE_AMOUNT, STUDENT_ENQUIRY_FEE.FEE_REMARK FROM STUDENT_ENQUIRY INNER JOIN "
        "STUDENT_ENQUIRY_FEE ON STUDENT_ENQUIRY.ENQUIRY_ID = STUDENT_ENQUIRY_FEE.ENQUIRY_ID WHERE ");
    // The text so far ends in an open WHERE. The optional firm test therefore brings its own
    // trailing AND, and the date condition, present in every case, completes the clause.
    if (keepToFirm()) {
        q.sql += QStringLiteral("STUDENT_ENQUIRY.UNIVERSITY_ID = :firm AND ");
        q.binds.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    q.sql += QStringLiteral("STUDENT_ENQUIRY_FEE.FEE_DATE BETWEEN :from AND :to");
    q.binds.insert(QStringLiteral(":from"), from);
    q.binds.insert(QStringLiteral(":to"), to);
    q.texts.insert(QStringLiteral("txtTitle"), QStringLiteral("FORM/PROSPECTUS FEE COLLECTION"));
    // The layout is the same either way; an opening report just gets no period text.
    if (!opening)
        q.texts.insert(QStringLiteral("txtPeriod"), periodText(from, to));
    return q;
}

report::Report buildReport(const ReportQuery& q, db::Db& db) {
    report::Report r(report::ReportLayout::load(q.design));
    r.setText(QStringLiteral("txtFirmName"), session().firmName);
    r.setText(QStringLiteral("txtAddress"), firmAddressText());
    for (auto it = q.texts.begin(); it != q.texts.end(); ++it)
        r.setText(it.key(), it.value());
    r.setQuery(db, q.sql, q.binds);
    return r;
}

// The hook applies to the whole program until it is set again, and passing an empty one brings
// back direct printing. The default is written out here a second time, so a change to it must also
// be made in printHook.
void setReceiptPrintHook(ReceiptPrintHook hook) {
    printHook() = hook ? std::move(hook) : ReceiptPrintHook([](report::Report& r) {
        return report::printDirect(r) != report::PrintOutcome::NotPrinted;
    });
}

// A failure to load the layout, run the query or print that is thrown as a std::exception becomes
// false, so a caller that has just saved a receipt is not interrupted by a printing problem. The
// reason is not passed on; the caller learns only that nothing was confirmed as printed.
bool printReceipt(qint64 receiptId) {
    try {
        report::Report r = buildReport(receiptQuery(receiptId));
        return printHook()(r);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace telvo::frontoffice
