/*
 * Stores, deletes, lists and loads enquiries, together with the first follow-up call and the form
 * fee receipt that belong to them. A save checks the amounts, then runs its writes inside one
 * retried unit that locks in a fixed order: the stored enquiry, the masters it names, the number
 * series. The firm and year then decided are used for the enquiry row, and the firm for the
 * follow-up and receipt as well. The readers share one list query, whose paid and unpaid variants
 * differ in the join and in a filter on the receipt number.
 */
#include "frontoffice/Enquiry.h"

#include "frontoffice/Rows.h"
#include "platform/core/AmountBound.h"
#include "platform/core/Dates.h"
#include "platform/core/Session.h"
#include "platform/db/BoundValue.h"
#include "platform/db/DocumentLock.h"
#include "platform/db/KeyAllocator.h"
#include "platform/db/LikePattern.h"
#include "platform/db/MasterHold.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/Retry.h"
#include "platform/db/SqlQuery.h"
#include "setup/Numbering.h"

namespace telvo::frontoffice {

namespace {
const QString kTitle = QStringLiteral("Enquiry Form");

// A master's key as chosen; 0 (nothing chosen) names none.
QVariant keyOrNull(qint64 key) {
    return key > 0 ? db::bigint(key) : QVariant();
}

// Lists show "*" for a null or empty value, so a row never has a blank number or name. Text made
// up of spaces is kept as it is.
QString orStar(const QVariant& v) {
    const QString s = v.isNull() ? QString() : v.toString();
    return s.isEmpty() ? QStringLiteral("*") : s;
}

// The first follow-up row of a college enquiry: the enquiry's open call.
Columns firstFollowColumns(const Enquiry& e, qint64 enquiryId, int firmId) {
    // The remark is put in capitals once and fills both RESPONSE and REMARK1 of the follow-up row.
    const QString remark = e.remark.toUpper().trimmed();
    Columns c{
        {QStringLiteral("ENQUIRY_ID"), enquiryId},
        {QStringLiteral("COURSE_ID"), e.courseId},
        {QStringLiteral("UNIVERSITY_ID"), firmId},
        {QStringLiteral("CENTER_CODE"), QStringLiteral("")},
        {QStringLiteral("ENQUIRY_DATE"), dateOrNull(e.formDate)},
        {QStringLiteral("RESPONSE"), remark},
        {QStringLiteral("NEW_PHONE"), e.phone1.trimmed()},
        {QStringLiteral("CONSULTED_BY"), session().currentUserName},
        {QStringLiteral("REMARK1"), remark},
        {QStringLiteral("REMARK2"), session().financialYearText},
        {QStringLiteral("CATEGORY"), e.category.trimmed()},
    };
    appendStamp(c);
    return c;
}

} // namespace

// The day has no leading zero, so the 5th starts with "5-" and the month text follows. An invalid
// date gives an empty text, which is what BIRTH_DAY then receives.
QString birthDayText(const QDate& d) {
    return d.isValid() ? QStringLiteral("%1-%2").arg(d.day()).arg(monthText(d)) : QString();
}

// Locks the stored enquiry and returns the few fields a change must preserve. Both changing and
// deleting call it before touching anything else, so an enquiry that has vanished ends in a
// Refusal with nothing written.
EnquiryHeader lockEnquiry(db::Db& db, qint64 enquiryId) {
    const db::DocumentLock doc(db, QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("ENQUIRY_ID"), enquiryId,
                               QStringLiteral("UNIVERSITY_ID, REMARK2, FORM_NO, ENQUIRY_NAME"));
    if (!doc.found())
        throw Refusal(QStringLiteral("This enquiry is no longer there: another workstation has deleted it. "
                                     "Please search for it again."),
                      kTitle);
    EnquiryHeader h;
    h.firmId = int(doc.integer(QStringLiteral("UNIVERSITY_ID")));
    // REMARK2 holds the financial year text, not a remark; the remark itself is in REMARK1.
    h.finYear = doc.text(QStringLiteral("REMARK2"));
    // Kept beside the number so that a caller can tell a missing form number from a stored one.
    h.formNoNull = doc.isNull(QStringLiteral("FORM_NO"));
    h.formNo = doc.integer(QStringLiteral("FORM_NO"));
    h.name = doc.text(QStringLiteral("ENQUIRY_NAME"));
    return h;
}

// Checks the amounts before any database work starts, so a refusal takes no locks and uses up no
// numbers. The receipt checks apply just when a receipt is passed; the income check applies to
// every save.
EnquirySaved EnquiryWriter::save(const Enquiry& e, const Edition& ed,
                                 const std::optional<FormFeeInput>& receipt) {
    // The smallest fee accepted is exactly 1 rupee: 0.99 is refused, and so is 0.
    if (receipt && receipt->amount < Money::fromRupees(1))
        throw Refusal(QStringLiteral("Can't be blank..."), QStringLiteral("Receipt Generation"));
    if (receipt && !withinAmountBound(receipt->amount))
        throw Refusal(QStringLiteral("The form fee can be at most %1 rupees.").arg(largestAmountText()),
                      QStringLiteral("Receipt Generation"));
    if (!withinAmountBound(e.income))
        throw Refusal(QStringLiteral("The monthly income can be at most %1 rupees.").arg(largestAmountText()),
                      QStringLiteral("Enquiry Form..."));
    // write may run more than once. It takes its input as constants and builds its result in a
    // local, so a repeated run starts from the same state.
    return db::withRetry(m_db, [&] { return write(e, ed, receipt); });
}

// Does one complete attempt at the save. The firm and year start as the session's and may be
// replaced by the stored enquiry's, so everything that depends on them, from the master holds to
// the receipt, comes after that decision.
EnquirySaved EnquiryWriter::write(const Enquiry& e, const Edition& ed,
                                  const std::optional<FormFeeInput>& receipt) {
    const auto& s = session();
    EnquirySaved out;
    int firmId = s.currentFirmId;
    QString year = s.financialYearText;
    // An id of 0 or below means the enquiry has not been stored yet.
    const bool isNew = e.id <= 0;
    // Every series the save takes, together, after a stored enquiry's lock.
    using db::NumberAllocator;
    // The list does not depend on whether the enquiry is new or on the edition; the follow-up
    // series is included even if no follow-up row gets inserted. Only the receipt's series are
    // conditional. Taking them in one call, before the first number is drawn, means no further
    // series has to be locked halfway through the save.
    const QStringList series =
        QStringList{
            NumberAllocator::series(QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("ENQUIRY_ID")),
            NumberAllocator::series(QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("FORM_NO")),
            NumberAllocator::series(QStringLiteral("STUDENT_ENQUIRY_FOLLOW"), QStringLiteral("FOLLOW_ID"))} +
        (receipt ? FormFeeReceiptWriter::seriesOfSave() : QStringList());
    // The masters the enquiry, its first follow-up and its receipt name, held
    // until they are saved (after a stored enquiry's lock, before the series).
    const auto holdNamedMasters = [&](int firm) {
        // Maps each key column to the master row it names. A course or session key of 0 becomes
        // null through keyOrNull, so it is passed on as naming no master.
        QVariantMap named{{QStringLiteral("COURSE_ID"), keyOrNull(e.courseId)},
                          {QStringLiteral("SESSION_ID"), keyOrNull(e.sessionId)},
                          {QStringLiteral("UNIVERSITY_ID"), firm}};
        db::MasterHold::holdNamed(m_db, QStringLiteral("STUDENT_ENQUIRY"), named);
        if (ed.startsFollowUps) {
            // The follow-up row has no session column, as firstFollowColumns shows, so the session
            // is dropped before the same map is used for that table.
            named.remove(QStringLiteral("SESSION_ID"));
            db::MasterHold::holdNamed(m_db, QStringLiteral("STUDENT_ENQUIRY_FOLLOW"), named);
        }
        if (receipt)
            FormFeeReceiptWriter::holdNamedMasters(m_db, firm);
    };
    if (isNew) {
        holdNamedMasters(firmId);
        // The series are locked before the two calls below draw from them, so the enquiry key and
        // the form number are both taken under the lock. The key identifies the row; the form
        // number is counted by firm and year.
        m_db.lockSeries(series);
        out.enquiryId =
            db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("ENQUIRY_ID"));
        out.formNo = setup::nextEnquiryFormNumber(m_db, firmId, year);
    } else {
        // A changed enquiry stays in the year and firm whose series numbered it.
        const EnquiryHeader h = lockEnquiry(m_db, e.id);
        // With firm 2 in the session and firm 5 stored, the change is written for firm 5. The
        // session's firm remains only when the stored one is 0 or less; an empty stored year falls
        // back to the session's year in the same way.
        if (h.firmId > 0)
            firmId = h.firmId;
        if (!h.finYear.isEmpty())
            year = h.finYear;
        // The holds can't come any earlier here, because the firm to hold is known only after the
        // locked row has been read.
        holdNamedMasters(firmId);
        m_db.lockSeries(series);
        out.enquiryId = e.id;
        // A change draws no new form number; the stored one is written back.
        out.formNo = h.formNo;
    }

    // One column list serves both the insert and the update, so a change also rewrites the fixed
    // values: the blank address, phone and mail columns, and 0 in the three form fee columns. The
    // form number goes into both EC_NO and FORM_NO, and EC_NO_TXT joins it to the year: number 12
    // with the year text 2024-25 gives "12/2024-25". Without an employment list, IS_EMPLOYED is
    // stored as "NO" whatever the enquiry holds.
    Columns c{
        {QStringLiteral("UNIVERSITY_ID"), firmId},
        {QStringLiteral("COURSE_ID"), e.courseId},
        {QStringLiteral("SESSION_ID"), e.sessionId},
        {QStringLiteral("CENTER_CODE"), QStringLiteral("")},
        {QStringLiteral("EC_NO_TXT"), QStringLiteral("%1/%2").arg(out.formNo).arg(year)},
        {QStringLiteral("EC_NO"), out.formNo},
        {QStringLiteral("FORM_NO"), out.formNo},
        {QStringLiteral("FORM_DATE"), dateOrNull(e.formDate)},
        {QStringLiteral("ENQUIRY_NAME"), e.name.toUpper().trimmed()},
        {QStringLiteral("DOB"), dateOrNull(e.birthDate)},
        {QStringLiteral("BIRTH_DAY"), birthDayText(e.birthDate)},
        {QStringLiteral("F_NAME"), e.fatherName.toUpper().trimmed()},
        {QStringLiteral("M_NAME"), QStringLiteral("")},
        {QStringLiteral("SEX"), e.sex.trimmed()},
        {QStringLiteral("INCOME"), e.income.toVariant()},
        {QStringLiteral("FATHER_OCCUPATION"), e.occupation.trimmed()},
        {QStringLiteral("LOCAL_ADD"), QStringLiteral("")},
        {QStringLiteral("PERMANENT_ADD"), e.address.trimmed()},
        {QStringLiteral("PHONE1"), e.phone1.trimmed()},
        {QStringLiteral("PHONE2"), e.phone2.trimmed()},
        {QStringLiteral("PHONE3"), QStringLiteral("")},
        {QStringLiteral("PHONE4"), QStringLiteral("")},
        {QStringLiteral("MAIL_ID1"), QStringLiteral("")},
        {QStringLiteral("MAIL_ID2"), QStringLiteral("")},
        {QStringLiteral("QUALIFICATION"), e.qualification.trimmed()},
        {QStringLiteral("COURSE_PURPOSE"), e.purpose.trimmed()},
        {QStringLiteral("IS_EMPLOYED"), ed.hasEmployment ? e.employment.trimmed() : QStringLiteral("NO")},
        {QStringLiteral("EMPLOYED_IN"), e.organization.trimmed()},
        {QStringLiteral("ENQUIRY_SOURCE"), e.knowBy.trimmed()},
        {QStringLiteral("ENQUIRY_STATUS"), e.status.trimmed()},
        {QStringLiteral("CONSULTED_BY"), s.currentUserName},
        {QStringLiteral("E_STATUS"), e.eStatus.trimmed()},
        {QStringLiteral("COURSE_SUGGESTED"), e.courseText.trimmed()},
        {QStringLiteral("REMARK1"), e.remark.toUpper().trimmed()},
        {QStringLiteral("REMARK2"), year},
        {QStringLiteral("Category"), e.category.trimmed()},
        {QStringLiteral("FORM_FEE1"), 0},
        {QStringLiteral("FORM_FEE2"), 0},
        {QStringLiteral("FORM_FEE3"), 0},
    };
    appendStamp(c);
    // The key is a column of the insert only; an update uses it to find the row and leaves it
    // unchanged.
    if (isNew) {
        c.insert(c.begin(), {QStringLiteral("ENQUIRY_ID"), out.enquiryId});
        insertRow(m_db, QStringLiteral("STUDENT_ENQUIRY"), c);
    } else {
        updateRow(m_db, QStringLiteral("STUDENT_ENQUIRY"), QStringLiteral("ENQUIRY_ID"), out.enquiryId, c);
    }

    if (ed.startsFollowUps) {
        // The first row of the chain carries the enquiry's own details; the
        // calls recorded after it stay as they are.
        Columns f = firstFollowColumns(e, out.enquiryId, firmId);
        // The smallest FOLLOW_ID marks the start of the chain. With rows 7, 9 and 12, only row 7
        // is updated. MIN over no rows still returns one row, holding null, so null means the
        // enquiry has no follow-up yet.
        const QVariant first = db::SqlQuery::scalar(
            m_db, QStringLiteral("SELECT MIN(FOLLOW_ID) FROM STUDENT_ENQUIRY_FOLLOW WHERE ENQUIRY_ID = :id"),
            {{QStringLiteral(":id"), out.enquiryId}});
        // This covers a new enquiry and also a stored one that has no follow-up row, which gets
        // its first one on this save.
        if (first.isNull()) {
            f.insert(f.begin(), {QStringLiteral("FOLLOW_ID"),
                                 db::KeyAllocator::next(m_db, QStringLiteral("STUDENT_ENQUIRY_FOLLOW"),
                                                        QStringLiteral("FOLLOW_ID"))});
            // These two columns are set on insert only. Were they part of firstFollowColumns, each
            // later save of the enquiry would reset the first call to unpassed and "Continue".
            f.emplace_back(QStringLiteral("RECORD_PASS"), QStringLiteral("NO"));
            f.emplace_back(QStringLiteral("FINAL_STATUS"), QStringLiteral("Continue"));
            insertRow(m_db, QStringLiteral("STUDENT_ENQUIRY_FOLLOW"), f);
        } else {
            updateRow(m_db, QStringLiteral("STUDENT_ENQUIRY_FOLLOW"), QStringLiteral("FOLLOW_ID"),
                      first.toLongLong(), f);
        }
    }

    if (receipt) {
        // The input is constant, so the number and party name are adjusted on a copy.
        FormFeeInput r = *receipt;
        r.keepNumber = 0; // the enquiry screens give a re-saved receipt the next number
        // A receipt without a payer's name is made out in the enquiry's name.
        if (r.partyName.isEmpty())
            r.partyName = e.name;
        // The receipt needs the enquiry's key and the firm decided above, so it is written last.
        // Without a receipt, out.receipt keeps its initial value.
        out.receipt = FormFeeReceiptWriter(m_db).replace(out.enquiryId, firmId, r);
    }
    return out;
}

// Deletes the enquiry and all that hangs on it as one retried unit. The lock comes first: if the
// enquiry is already gone, lockEnquiry throws and no receipt or follow-up is touched.
void EnquiryWriter::remove(qint64 enquiryId) {
    db::withRetry(m_db, [&] {
        lockEnquiry(m_db, enquiryId);
        // Postings and receipts first, then the follow-ups, then the enquiry.
        FormFeeReceiptWriter(m_db).removeAll(enquiryId);
        db::DocumentLock::removeChildren(m_db, {QStringLiteral("STUDENT_ENQUIRY_FOLLOW")},
                                         QStringLiteral("ENQUIRY_ID"), enquiryId);
        db::SqlQuery::run(m_db, QStringLiteral("DELETE FROM STUDENT_ENQUIRY WHERE ENQUIRY_ID = :id"),
                          {{QStringLiteral(":id"), enquiryId}});
    });
}

// Changes the status column alone, without loading or locking the enquiry first. The result is
// false when no row has this id.
bool EnquiryWriter::markAdmitted(qint64 enquiryId) {
    return db::withRetry(m_db, [&] {
        return db::SqlQuery::run(
                   m_db,
                   QStringLiteral(
                       "UPDATE STUDENT_ENQUIRY SET ENQUIRY_STATUS = 'ADMITTED' WHERE ENQUIRY_ID = :id"),
                   {{QStringLiteral(":id"), enquiryId}}) > 0;
    });
}

// ---- readers ----

QList<EnquiryListRow> EnquiryReader::rows(const QString& where, const QVariantMap& binds, bool innerJoin,
                                          bool skipPaid) const {
    // The condition is pasted into the SQL as text, so callers put only fixed SQL in it and pass
    // values through binds. The outer join keeps enquiries without a receipt, with a null
    // FEE_VNO_TXT; the inner join drops them. An enquiry with two receipts appears as two rows.
    // The highest EC_NO comes first, and the key settles ties.
    db::SqlQuery q(
        m_db, QStringLiteral("SELECT STUDENT_ENQUIRY.ENQUIRY_ID, STUDENT_ENQUIRY.EC_NO, "
                             "STUDENT_ENQUIRY.ENQUIRY_NAME, STUDENT_ENQUIRY.FORM_DATE, "
                             "STUDENT_ENQUIRY_FEE.FEE_VNO_TXT FROM STUDENT_ENQUIRY ") +
                  (innerJoin ? QStringLiteral("INNER JOIN") : QStringLiteral("LEFT OUTER JOIN")) +
                  QStringLiteral(" STUDENT_ENQUIRY_FEE ON STUDENT_ENQUIRY.ENQUIRY_ID = "
                                 "STUDENT_ENQUIRY_FEE.ENQUIRY_ID WHERE ") +
                  where +
                  QStringLiteral(
                      " ORDER BY STUDENT_ENQUIRY.EC_NO DESC NULLS LAST, STUDENT_ENQUIRY.ENQUIRY_ID DESC"));
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bind(it.key(), it.value());
    q.exec();
    QList<EnquiryListRow> out;
    while (q.next()) {
        // A null receipt number is taken to mean unpaid. This test has an effect only with the
        // outer join, since it looks for the rows that found no receipt.
        if (skipPaid && !q.isNull(QStringLiteral("FEE_VNO_TXT")))
            continue;
        EnquiryListRow r;
        r.enquiryId = q.integer(QStringLiteral("ENQUIRY_ID"));
        r.ecNo = orStar(q.value(QStringLiteral("EC_NO")));
        r.name = orStar(q.value(QStringLiteral("ENQUIRY_NAME")));
        r.vno = q.text(QStringLiteral("FEE_VNO_TXT"));
        r.date = formatDate(q.date(QStringLiteral("FORM_DATE")));
        out.push_back(r);
    }
    return out;
}

QList<EnquiryListRow> EnquiryReader::recent(const QDate& today) const {
    // The cut-off day itself is excluded: on 20 March the cut is 10 March, so forms dated 11 March
    // or later are listed. There is no upper limit, and an enquiry with a null form date does not
    // match.
    QString where = QStringLiteral("STUDENT_ENQUIRY.FORM_DATE > :cut");
    QVariantMap b{{QStringLiteral(":cut"), today.addDays(-10)}};
    // In scope mode 1 the list is limited to the current firm; in other modes it covers all firms.
    if (session().firmScopeMode == 1) {
        where += QStringLiteral(" AND STUDENT_ENQUIRY.UNIVERSITY_ID = :firm");
        b.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    return rows(where, b, false, false);
}

QList<EnquiryListRow> EnquiryReader::search(const QString& text, SearchMode mode) const {
    // LIKE's own wild cards in the typed text match themselves.
    QString where =
        QStringLiteral("(%1 OR %2 OR %3)")
            .arg(db::Dialect::ciLike(m_db.dialect().castText(QStringLiteral("STUDENT_ENQUIRY.EC_NO")),
                                     QStringLiteral(":pat")),
                 db::Dialect::ciLike(QStringLiteral("STUDENT_ENQUIRY.ENQUIRY_NAME"), QStringLiteral(":pat2")),
                 db::Dialect::ciLike(QStringLiteral("STUDENT_ENQUIRY_FEE.FEE_VNO_TXT"),
                                     QStringLiteral(":pat3")));
    // The wild card is added only at the end, so the text must match from the start: "12" finds
    // numbers 12 and 120 but not 312. It is added after likeText has treated the typed text, so
    // this one still works as a wild card. Empty text leaves just "%".
    const QString pat = db::likeText(text.trimmed(), db::Wildcards::Literal) + QLatin1Char('%');
    QVariantMap b{
        {QStringLiteral(":pat"), pat}, {QStringLiteral(":pat2"), pat}, {QStringLiteral(":pat3"), pat}};
    // The brackets around the three alternatives matter here: without them AND would bind to the
    // last one only, and matches by number or name would come from other firms too.
    if (session().firmScopeMode == 1) {
        where += QStringLiteral(" AND STUDENT_ENQUIRY.UNIVERSITY_ID = :firm");
        b.insert(QStringLiteral(":firm"), session().currentFirmId);
    }
    // Paid enquiries are selected by the inner join and unpaid ones by skipping rows with a
    // receipt number. In any other mode both flags are false and both kinds are listed.
    return rows(where, b, mode == SearchMode::PaidOnly, mode == SearchMode::UnpaidOnly);
}

// Reads one enquiry in full, or gives nullopt when the id is not there. Null columns get the value
// an entry screen can show; the purpose to use comes from the caller, since it differs by edition.
std::optional<Enquiry> EnquiryReader::load(qint64 enquiryId, const QString& missingPurpose) const {
    db::SqlQuery q(m_db, QStringLiteral("SELECT * FROM STUDENT_ENQUIRY WHERE ENQUIRY_ID = :id"));
    q.bind(QStringLiteral(":id"), enquiryId).exec();
    if (!q.next())
        return std::nullopt;
    // The default replaces null only; a stored empty text comes back empty.
    auto txt = [&q](const char* col, const QString& dflt = QString()) {
        const QVariant v = q.value(QString::fromLatin1(col));
        return v.isNull() ? dflt : v.toString();
    };
    Enquiry e;
    e.id = enquiryId;
    e.courseId = q.integer(QStringLiteral("COURSE_ID"));
    e.sessionId = q.integer(QStringLiteral("SESSION_ID"));
    e.formNo = q.integer(QStringLiteral("FORM_NO"));
    // A null form date is read as 1 January 2001, so the form always has a date. The birth date
    // below gets no such substitute.
    e.formDate =
        q.isNull(QStringLiteral("FORM_DATE")) ? QDate(2001, 1, 1) : q.date(QStringLiteral("FORM_DATE"));
    e.name = txt("ENQUIRY_NAME");
    e.fatherName = txt("F_NAME");
    e.sex = txt("SEX", QStringLiteral("Male"));
    e.birthDate = q.date(QStringLiteral("DOB"));
    e.income = q.money(QStringLiteral("INCOME"));
    e.occupation = txt("FATHER_OCCUPATION");
    e.address = txt("PERMANENT_ADD");
    e.phone1 = txt("PHONE1");
    e.phone2 = txt("PHONE2");
    e.qualification = txt("QUALIFICATION");
    e.purpose = txt("COURSE_PURPOSE", missingPurpose);
    e.employment = txt("IS_EMPLOYED", QStringLiteral("NOT EMPLOYED"));
    e.organization = txt("EMPLOYED_IN");
    e.knowBy = txt("ENQUIRY_SOURCE");
    e.eStatus = txt("E_STATUS");
    e.category = txt("Category");
    e.status = txt("ENQUIRY_STATUS", QStringLiteral("PENDING"));
    e.remark = txt("REMARK1");
    e.courseText = txt("COURSE_SUGGESTED");
    // The firm and year come from the row, not from the session, so they can differ from the ones
    // the user is working in.
    e.firmId = int(q.integer(QStringLiteral("UNIVERSITY_ID")));
    e.finYear = txt("REMARK2");
    return e;
}

// Returns the receipt with the lowest ENQ_FEE_ID and ignores any later ones; nullopt means the
// enquiry has none.
std::optional<EnquiryReader::Receipt> EnquiryReader::firstReceipt(qint64 enquiryId) const {
    db::SqlQuery q(m_db,
                   QStringLiteral("SELECT ENQ_FEE_ID, FEE_VNO, FEE_VNO_TXT, FEE_DATE, FEE_AMOUNT, FEE_REMARK "
                                  "FROM STUDENT_ENQUIRY_FEE WHERE ENQUIRY_ID = :id ORDER BY ENQ_FEE_ID"));
    q.bind(QStringLiteral(":id"), enquiryId).exec();
    if (!q.next())
        return std::nullopt;
    Receipt r;
    r.id = q.integer(QStringLiteral("ENQ_FEE_ID"));
    r.number = q.integer(QStringLiteral("FEE_VNO"));
    r.numberText = q.text(QStringLiteral("FEE_VNO_TXT"));
    r.date = q.date(QStringLiteral("FEE_DATE"));
    // Recorded apart from the amount so that a caller can tell a missing amount from a stored 0.
    r.amountNull = q.isNull(QStringLiteral("FEE_AMOUNT"));
    r.amount = q.money(QStringLiteral("FEE_AMOUNT"));
    r.remark = q.text(QStringLiteral("FEE_REMARK"));
    return r;
}

} // namespace telvo::frontoffice
