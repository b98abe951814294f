/*
 * Works out the next number of a series in two steps: a Scope names the table, column, filter and
 * bound values, then take or peek runs on it. The fixed series get their scope from scopeOf and
 * the session's flags, other tables from genericScope and the caller's perFirm. Taking and
 * proposing share these builders, so a filter changed there changes both alike.
 */
#include "setup/Numbering.h"

#include "platform/core/Session.h"
#include "platform/db/NumberAllocator.h"
#include "platform/db/SqlQuery.h"

#include <QRegularExpression>

namespace telvo::setup {

namespace {

// Where a series lives and which rows make up its scope.
struct Scope {
    QString table;
    QString column;
    QString where; // fixed in code; values bound
    QVariantMap binds;
};

const QString kFirm = QStringLiteral(":firm");

// Names of tables and columns cannot be bound like values and end up in the SQL text, so they are
// checked first: "FEE_VNO" passes, while "A.B" or an empty name throws DbError before a statement
// runs.
void checkIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(s).hasMatch())
        throw db::DbError(db::kGenericDbError, QStringLiteral("Invalid identifier %1").arg(s));
}

// A blank side drops out instead of leaving empty brackets. The brackets keep an OR inside its own
// side: "A = 1 OR B = 2" joined with a firm condition still applies the firm to both alternatives.
QString joinConditions(const QString& a, const QString& b) {
    if (a.trimmed().isEmpty())
        return b;
    if (b.trimmed().isEmpty())
        return a;
    return QStringLiteral("(%1) AND (%2)").arg(a, b);
}

Scope scopeOf(Series s, int firmId, const QString& finYear) {
    Scope sc;
    const bool perFirm = seriesPerFirm(s);
    switch (s) {
    case Series::EnquiryForm:
        sc.table = QStringLiteral("STUDENT_ENQUIRY");
        sc.column = QStringLiteral("FORM_NO");
        // The year always narrows this series, so it starts again from 1 in a new year. With the
        // flag set the filter becomes "(REMARK2 = :year) AND (UNIVERSITY_ID = :firm)".
        sc.where = QStringLiteral("REMARK2 = :year");
        sc.binds.insert(QStringLiteral(":year"), finYear);
        if (perFirm)
            sc.where = joinConditions(sc.where, QStringLiteral("UNIVERSITY_ID = :firm"));
        break;
    case Series::EnquiryReceipt:
        // A receipt has no firm of its own: it is its enquiry's.
        sc.table = QStringLiteral("STUDENT_ENQUIRY_FEE");
        sc.column = QStringLiteral("FEE_VNO");
        if (perFirm)
            sc.where = QStringLiteral(
                "ENQUIRY_ID IN (SELECT ENQUIRY_ID FROM STUDENT_ENQUIRY WHERE UNIVERSITY_ID = :firm)");
        break;
    case Series::RegistrationForm:
    // Both series share the table and the firm filter but count separate columns, so they advance
    // independently.
    case Series::RollNumber:
        // A student's firm is the firm of the student's class.
        sc.table = QStringLiteral("STUDENT_MASTER");
        sc.column = s == Series::RegistrationForm ? QStringLiteral("FORM_NO") : QStringLiteral("REG_NO_NUM");
        if (perFirm)
            sc.where = QStringLiteral(
                "COURSE_ID IN (SELECT COURSE_ID FROM COURSE_MASTER WHERE UNIVERSITY_ID = :firm)");
        break;
    }
    // The value is bound under the same condition that put :firm into the filter; the two must
    // stay in step.
    if (perFirm)
        sc.binds.insert(kFirm, firmId);
    return sc;
}

Scope genericScope(const QString& table, const QString& column, const QString& firmColumn, bool perFirm,
                   int firmId, const QString& extraWhere, const QVariantMap& extraBinds) {
    checkIdentifier(table);
    checkIdentifier(column);
    Scope sc{table, column, extraWhere, extraBinds};
    if (perFirm) {
        // Checked only when it is used, so a caller with perFirm false may pass an empty firm
        // column.
        checkIdentifier(firmColumn);
        sc.where = joinConditions(sc.where, firmColumn + QStringLiteral(" = :firm"));
        // insert() replaces an existing entry, so a ":firm" in extraBinds gives way to firmId.
        sc.binds.insert(kFirm, firmId);
    }
    return sc;
}

qint64 take(db::Db& db, const Scope& sc) {
    return db::NumberAllocator::next(db, sc.table, sc.column, sc.where, sc.binds);
}

qint64 peek(db::Db& db, const Scope& sc) {
    // Numbers alone, as the series' next under the lock counts them.
    const QVariant v = db::SqlQuery::scalar(
        db, db::NumberAllocator::nextSql(db.dialect(), sc.table, sc.column, sc.where), sc.binds);
    // A null result is proposed as 1, the start of a series.
    return v.isNull() ? 1 : v.toLongLong();
}

} // namespace

bool seriesPerFirm(Series s) {
    // Read afresh on each call, so a changed session flag applies from the next number on.
    const NumberingFlags& f = session().numberingFlags;
    switch (s) {
    case Series::EnquiryForm:
        return f.enquiryFormPerFirm;
    case Series::EnquiryReceipt:
        return f.enquiryReceiptPerFirm;
    case Series::RegistrationForm:
        return f.registrationFormPerFirm;
    case Series::RollNumber:
        return f.rollNumberPerFirm;
    }
    return false;
}

qint64 nextNumber(db::Db& db, Series s, int firmId, const QString& finYear) {
    return take(db, scopeOf(s, firmId, finYear));
}

qint64 proposeNumber(db::Db& db, Series s, int firmId, const QString& finYear) {
    return peek(db, scopeOf(s, firmId, finYear));
}

qint64 nextNumberIn(db::Db& db, const QString& table, const QString& column, const QString& firmColumn,
                    bool perFirm, int firmId, const QString& extraWhere, const QVariantMap& extraBinds) {
    return take(db, genericScope(table, column, firmColumn, perFirm, firmId, extraWhere, extraBinds));
}

qint64 proposeNumberIn(db::Db& db, const QString& table, const QString& column, const QString& firmColumn,
                       bool perFirm, int firmId, const QString& extraWhere, const QVariantMap& extraBinds) {
    return peek(db, genericScope(table, column, firmColumn, perFirm, firmId, extraWhere, extraBinds));
}

} // namespace telvo::setup
