/*
 * Finds certificates and enrolments by typed text, and builds the statements behind the printed
 * certificates and registers. The two searches run at once on the given connection and return
 * filled structs. The query builders touch no database: they return a ReportQuery with SQL text,
 * bound values and, where needed, a title and pictures. The certificates are put together from
 * shared column and join fragments, so a change to a fragment reaches each statement that uses it.
 * A placeholder and its value are added under the same condition, which keeps text and binds in
 * step.
 */
#include "students/CertificateQueries.h"

#include "students/EnrolmentJoin.h"
#include "students/StudentReports.h"

#include "platform/db/BoundValue.h"
#include "platform/db/LikePattern.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportLayout.h"

namespace telvo::students {

using db::SqlQuery;

namespace {

// Null and empty values both come out as "*". The text is not trimmed, so a value of blanks alone
// is returned as it is.
QString shown(const QVariant& v) {
    const QString t = v.toString();
    return t.isEmpty() ? QStringLiteral("*") : t;
}

// The text is trimmed before the % goes on, so " ram " looks for values that begin with ram and
// not with a blank. Wildcards in the text are kept, so a leading % lets the match start anywhere
// in the column.
QString prefixPattern(const QString& text) {
    return db::likeText(text.trimmed(), db::Wildcards::Kept) + QLatin1Char('%');
}

// The columns both certificates print of the enrolment, its student and the masters.
const QString kEnrolmentColumns = QStringLiteral(
    "STUDENT_SEM_DETAILS.SEM_ID, STUDENT_SEM_DETAILS.STUDENT_ID, STUDENT_SEM_DETAILS.ALL_TRANSECTION, "
    "STUDENT_SEM_DETAILS.COURSE_ID, STUDENT_SEM_DETAILS.SEMESTER_ID, "
    "STUDENT_MASTER.CAST_ID, STUDENT_MASTER.RELIGION_ID, STUDENT_MASTER.NATIONALITY_ID");
// Like the other column lists, this has no comma at either end, so the statements put one between
// them.
const QString kStudentColumns = QStringLiteral(
    "STUDENT_MASTER.FORM_NO, STUDENT_MASTER.FORM_DATE, STUDENT_MASTER.REG_NO, STUDENT_MASTER.REG_NO_NUM, "
    "STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.STUDENT_NAME_HINDI, STUDENT_MASTER.DOB, "
    "STUDENT_MASTER.F_NAME, "
    "STUDENT_MASTER.M_NAME, STUDENT_MASTER.L_G_NAME, "
    "NATIONALITY_MASTER.NATIONALITY_NAME, CAST_MASTER.CAST_NAME, RELIGION_MASTER.RELIGION_NAME, "
    "COURSE_MASTER.COURSE_CODE, COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_CODE, "
    "SEMESTER_MASTER.SEMESTER_NAME");
// Of the two certificates only the transfer certificate selects these, because only its statement
// joins STUDENT_TC.
const QString kTcColumns = QStringLiteral(
    "STUDENT_TC.LAST_CLASS, STUDENT_TC.IF_FAILED, STUDENT_TC.FAILED_NO, STUDENT_TC.SUBJECTS, "
    "STUDENT_TC.IF_QUALIFIED, STUDENT_TC.FOR_CLASS, STUDENT_TC.DUES_PAID_UPTO, STUDENT_TC.ANY_CONCESSION, "
    "STUDENT_TC.CONCESSION_TYPE, STUDENT_TC.WORKING_DAYS, STUDENT_TC.DAYS_PRESENT, STUDENT_TC.NCC_SCOUT, "
    "STUDENT_TC.CURRICULARS, STUDENT_TC.CONDUCT, STUDENT_TC.TC_REQUEST_DATE, STUDENT_TC.TC_DATE, "
    "STUDENT_TC.TC_REASON, STUDENT_TC.REMARK1, STUDENT_TC.REMARK2, STUDENT_TC.CLASS_TEACHER, "
    "STUDENT_TC.CHECKED_BY, STUDENT_TC.TC_NO, STUDENT_TC.TC_NO_TXT");
// The firm is reached through the enrolment's course, so these are null when the course row or its
// firm is missing.
const QString kFirmColumns = QStringLiteral(
    "UNIVERSITY_MASTER.UNIVERSITY_ID, UNIVERSITY_MASTER.UNIVERSITY_INI, UNIVERSITY_MASTER.UNIVERSITY_NAME, "
    "UNIVERSITY_MASTER.UNIVERSITY_ADDRESS, UNIVERSITY_MASTER.UNIVERSITY_PFX1, UNIVERSITY_MASTER.FIRM_NAME, "
    "UNIVERSITY_MASTER.FIRM_CODE, UNIVERSITY_MASTER.FIRM_REGISTRATION, UNIVERSITY_MASTER.FIRM_ADDRESS1, "
    "UNIVERSITY_MASTER.FIRM_ADDRESS2, UNIVERSITY_MASTER.FIRM_PHONE1, UNIVERSITY_MASTER.FIRM_PHONE2, "
    "UNIVERSITY_MASTER.FIRM_FAX, UNIVERSITY_MASTER.FIRM_MAIL, UNIVERSITY_MASTER.FIRM_OWNER, "
    "UNIVERSITY_MASTER.FIRM_START, UNIVERSITY_MASTER.STATUS");
// The enrolment's student (inner) and its masters (outer).
const QString kCertificateJoins = QStringLiteral(
    " INNER JOIN STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID"
    " LEFT JOIN COURSE_MASTER ON COURSE_MASTER.COURSE_ID = STUDENT_SEM_DETAILS.COURSE_ID"
    " LEFT JOIN SEMESTER_MASTER ON SEMESTER_MASTER.SEMESTER_ID = STUDENT_SEM_DETAILS.SEMESTER_ID"
    " AND SEMESTER_MASTER.COURSE_ID = STUDENT_SEM_DETAILS.COURSE_ID"
    " LEFT JOIN CAST_MASTER ON CAST_MASTER.CAST_ID = STUDENT_MASTER.CAST_ID"
    " LEFT JOIN RELIGION_MASTER ON RELIGION_MASTER.RELIGION_ID = STUDENT_MASTER.RELIGION_ID"
    " LEFT JOIN NATIONALITY_MASTER ON NATIONALITY_MASTER.NATIONALITY_ID = STUDENT_MASTER.NATIONALITY_ID"
    " LEFT JOIN UNIVERSITY_MASTER ON UNIVERSITY_MASTER.UNIVERSITY_ID = COURSE_MASTER.UNIVERSITY_ID");

// The enrolment with its student, class, section (of that class) and session.
const QString kEnrolmentFrom = enrolmentFrom();

// The firm's logo of a certificate, read apart from its row, cut to its length.
report::PictureQuery certificateLogo() {
    return report::firmLogo(QStringLiteral("PHOTO1"), report::PictureLength::Stored);
}

} // namespace

// Starts from STUDENT_TC and not from the enrolment, so an enrolment appears once for each of its
// certificates and one without a certificate is not found. At equal TC numbers the higher TC_ID
// comes first, and certificates without a number close the list.
QVector<FoundCertificate> searchCertificates(db::Db& db, const QString& text, int firmId) {
    // The joins are taken from kEnrolmentFrom, with its opening FROM STUDENT_SEM_DETAILS cut off
    // because that table is already joined to STUDENT_TC here. The cut goes by length alone, so
    // enrolmentFrom() has to begin with exactly those words, and to end in a space since WHERE
    // follows directly. In PostgreSQL || gives null when either name is null, so C_S then shows as
    // a single "*".
    SqlQuery q(
        db,
        QStringLiteral("SELECT STUDENT_MASTER.STUDENT_ID, STUDENT_TC.SEM_ID, STUDENT_TC.TC_ID, "
                       "STUDENT_MASTER.STUDENT_NAME, STUDENT_SEM_DETAILS.REG_NO, "
                       "COURSE_MASTER.COURSE_NAME || ' - ' || SEMESTER_MASTER.SEMESTER_NAME AS C_S, "
                       "STUDENT_TC.TC_NO_TXT, STUDENT_TC.TC_DATE, STUDENT_TC.TC_NO "
                       "FROM STUDENT_TC INNER JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.SEM_ID = "
                       "STUDENT_TC.SEM_ID ") +
            kEnrolmentFrom.mid(QStringLiteral("FROM STUDENT_SEM_DETAILS").size()) + QStringLiteral("WHERE ") +
            db::Dialect::ciLikeAny(
                {QStringLiteral("STUDENT_MASTER.STUDENT_NAME"), QStringLiteral("STUDENT_SEM_DETAILS.REG_NO"),
                 QStringLiteral("COURSE_MASTER.COURSE_NAME"), QStringLiteral("STUDENT_TC.TC_NO_TXT")},
                QStringLiteral(":t")) +
            QStringLiteral(" "
                           "AND COURSE_MASTER.UNIVERSITY_ID = :firm "
                           "ORDER BY STUDENT_TC.TC_NO DESC NULLS LAST, STUDENT_TC.TC_ID DESC"));
    const QString pattern = prefixPattern(text);
    // ciLikeAny gets the placeholder stem :t and four columns, and the values go in as :t1 to :t4.
    // A column added to that list needs this bound raised with it.
    for (int i = 1; i <= 4; ++i)
        q.bind(QStringLiteral(":t%1").arg(i), pattern);
    q.bind(QStringLiteral(":firm"), firmId).exec();
    QVector<FoundCertificate> out;
    while (q.next()) {
        FoundCertificate c;
        c.studentId = q.integer(QStringLiteral("STUDENT_ID"));
        c.semId = q.integer(QStringLiteral("SEM_ID"));
        c.tcId = q.integer(QStringLiteral("TC_ID"));
        c.studentName = shown(q.value(QStringLiteral("STUDENT_NAME")));
        c.regNo = shown(q.value(QStringLiteral("REG_NO")));
        c.classText = shown(q.value(QStringLiteral("C_S")));
        c.tcNumber = shown(q.value(QStringLiteral("TC_NO_TXT")));
        out << c;
    }
    return out;
}

QVector<FoundEnrolment> searchCharacterStudents(db::Db& db, const QString& text, int firmId,
                                                std::optional<qint64> semesterId) {
    // Over all sections only the enrolments left behind are missing; within a
    // section the students who left are missing too. A null status is in neither.
    const QString statuses =
        semesterId ? statusNotIn(QStringLiteral("STUDENT_SEM_DETAILS.STUDENT_STATUS"), notCurrentStatuses())
                   : statusNotIn(QStringLiteral("STUDENT_SEM_DETAILS.STUDENT_STATUS"),
                                 {QStringLiteral("UPGRADED"), QStringLiteral("RE-ADMISSION")});
    // The session is an inner join here, so an enrolment whose SESSION_ID names no session row is
    // not found.
    QString sql =
        QStringLiteral(
            "SELECT STUDENT_SEM_DETAILS.STUDENT_ID, STUDENT_SEM_DETAILS.SEM_ID, "
            "STUDENT_SEM_DETAILS.ALL_TRANSECTION, STUDENT_MASTER.STUDENT_NAME, "
            "STUDENT_SEM_DETAILS.REG_NO, COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_NAME, "
            "SESSION_MASTER.SESSION_NAME ") +
        kEnrolmentFrom +
        QStringLiteral(
            "INNER JOIN SESSION_MASTER ON SESSION_MASTER.SESSION_ID = STUDENT_SEM_DETAILS.SESSION_ID "
            "WHERE ") +
        db::Dialect::ciLikeAny(enrolmentSearchColumns(), QStringLiteral(":t")) +
        QStringLiteral(" "
                       "AND COURSE_MASTER.UNIVERSITY_ID = :firm AND ") +
        statuses;
    // The :sem placeholder exists only in this case, so the bind further down repeats the same
    // test; the two have to change together.
    if (semesterId)
        sql += QStringLiteral(" AND SEMESTER_MASTER.SEMESTER_ID = :sem");
    sql += QStringLiteral(" ORDER BY STUDENT_MASTER.STUDENT_NAME NULLS FIRST, STUDENT_SEM_DETAILS.SEM_ID");
    SqlQuery q(db, sql);
    const QString pattern = prefixPattern(text);
    // One value for each column of enrolmentSearchColumns(), as :t1 to :t5. If that list changes
    // its length, this bound has to change too.
    for (int i = 1; i <= 5; ++i)
        q.bind(QStringLiteral(":t%1").arg(i), pattern);
    q.bind(QStringLiteral(":firm"), firmId);
    if (semesterId)
        q.bind(QStringLiteral(":sem"), *semesterId);
    q.exec();
    QVector<FoundEnrolment> out;
    while (q.next()) {
        FoundEnrolment e;
        e.studentId = q.integer(QStringLiteral("STUDENT_ID"));
        e.semId = q.integer(QStringLiteral("SEM_ID"));
        e.holder = q.integer(QStringLiteral("ALL_TRANSECTION"));
        e.studentName = shown(q.value(QStringLiteral("STUDENT_NAME")));
        e.regNo = shown(q.value(QStringLiteral("REG_NO")));
        e.className = shown(q.value(QStringLiteral("COURSE_NAME")));
        e.section = shown(q.value(QStringLiteral("SEMESTER_NAME")));
        e.session = shown(q.value(QStringLiteral("SESSION_NAME")));
        out << e;
    }
    return out;
}

// Nothing is read here; the result is text and one bound key. The enrolment and the student are
// inner joins, so a tcId with no certificate, or with its enrolment or student gone, yields no
// row, while a missing master just leaves nulls.
ReportQuery transferCertificateQuery(qint64 tcId) {
    ReportQuery q;
    q.sql = QStringLiteral("SELECT ") + kEnrolmentColumns +
            QStringLiteral(", STUDENT_TC.TC_ID, STUDENT_TC.BOOK_NO, STUDENT_TC.SERIAL_NO, ") +
            kStudentColumns + QStringLiteral(", ") + kTcColumns + QStringLiteral(", ") + kFirmColumns +
            QStringLiteral(" FROM STUDENT_TC INNER JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.SEM_ID = "
                           "STUDENT_TC.SEM_ID") +
            kCertificateJoins + QStringLiteral(" WHERE STUDENT_TC.TC_ID = :tc");
    q.binds.insert(QStringLiteral(":tc"), db::bigint(tcId));
    q.pictures = {certificateLogo()};
    return q;
}

// Leads with STUDENT_SEM_DETAILS, the table kCertificateJoins is written against, so the same
// joins serve here without STUDENT_TC. The condition is the enrolment key alone: the status is not
// looked at, so an enrolment marked UPGRADED can be printed if its semId is passed.
ReportQuery characterCertificateQuery(qint64 semId) {
    ReportQuery q;
    q.sql = QStringLiteral("SELECT ") + kEnrolmentColumns + QStringLiteral(", ") + kStudentColumns +
            QStringLiteral(", ") + kFirmColumns + QStringLiteral(" FROM STUDENT_SEM_DETAILS") +
            kCertificateJoins + QStringLiteral(" WHERE STUDENT_SEM_DETAILS.SEM_ID = :sem");
    q.binds.insert(QStringLiteral(":sem"), db::bigint(semId));
    q.pictures = {certificateLogo()};
    return q;
}

QString admissionRegisterTitle(RegisterDocs docs) {
    switch (docs) {
    case RegisterDocs::AllStudents:
        return QStringLiteral("ADMISSION REGISTER OF ALL STUDENTS");
    case RegisterDocs::Studying:
        return QStringLiteral("ADMISSION REGISTER OF STUDENTS STUDING IN SCHOOL");
    case RegisterDocs::TcIssued:
        return QStringLiteral("ADMISSION REGISTER OF STUDENTS TAKEN TC");
    }
    // Reached only by a value that is none of the enumerators; the title is then empty.
    return {};
}

// The base statement is the same for each choice; docs and semesterId only decide the closing
// WHERE. REC_MIN rows are matched to REC_MAX on both REG_NO and REG_NO_NUM, and a null in either
// never matches, so such a row counts as having no certificate. Two numbered certificates under
// one registration number give that REC_MIN row twice. IMG_ID departs from the smallest value
// rule: the student's highest image id is taken.
ReportQuery admissionRegisterQuery(RegisterDocs docs, std::optional<qint64> semesterId, int firmId) {
    // REC_MIN: one row per student, registration number and enrolment status of
    // the firm (enrolments left behind by an upgrade and those without a status
    // form none), each other column the smallest over the group. The category
    // and religion are outer joins: a student whose category or religion row is
    // missing is still in the register. REC_MAX: the enrolments of the firm
    // left with a numbered transfer certificate.
    const QString sql =
        QStringLiteral(
            "WITH REC_MIN AS ("
            "SELECT STUDENT_MASTER.STUDENT_ID, MIN(STUDENT_MASTER.STUDENT_NAME) AS STUDENT_NAME, "
            "STUDENT_MASTER.F_NAME, MIN(STUDENT_MASTER.M_NAME) AS M_NAME, "
            "MIN(STUDENT_MASTER.FATHER_OCCUPATION) AS FATHER_OCCUPATION, MIN(STUDENT_MASTER.INCOME) AS "
            "INCOME, "
            "MIN(STUDENT_MASTER.DOB) AS DOB, STUDENT_SEM_DETAILS.REG_NO, STUDENT_SEM_DETAILS.REG_NO_NUM, "
            "MIN(COURSE_MASTER.COURSE_ID) AS COURSE_ID, MIN(COURSE_MASTER.COURSE_NAME) AS COURSE_NAME, "
            "MIN(SEMESTER_MASTER.SEMESTER_ID) AS SEMESTER_ID, MIN(SEMESTER_MASTER.SEMESTER_NAME) AS "
            "SEMESTER_NAME, "
            "MIN(STUDENT_MASTER.FORM_DATE) AS FORM_DATE, MIN(STUDENT_SEM_DETAILS.SEM_ID) AS SEM_ID, "
            "MIN(STUDENT_SEM_DETAILS.LAST_SCHOOL) AS LAST_SCHOOL, MIN(STUDENT_SEM_DETAILS.LAST_TC_NO) AS "
            "LAST_TC_NO, "
            "MIN(STUDENT_SEM_DETAILS.LAST_TC_DATE) AS LAST_TC_DATE, MIN(CAST_MASTER.CAST_ID) AS CAST_ID, "
            "MIN(CAST_MASTER.CAST_NAME) AS CAST_NAME, MIN(RELIGION_MASTER.RELIGION_ID) AS RELIGION_ID, "
            "MIN(RELIGION_MASTER.RELIGION_NAME) AS RELIGION_NAME, "
            "MIN(STUDENT_SEM_DETAILS.ADMIT_STATUS) AS ADMIT_STATUS, STUDENT_SEM_DETAILS.STUDENT_STATUS, "
            "MIN(STUDENT_TC.TC_DATE) AS TC_DATE, MIN(STUDENT_TC.TC_NO) AS TC_NO, "
            "MIN(STUDENT_TC.TC_NO_TXT) AS TC_NO_TXT, MIN(STUDENT_TC.TC_REASON) AS TC_REASON, "
            "MIN(STUDENT_MASTER.LOCAL_ADD) AS LOCAL_ADD, MIN(STUDENT_MASTER.PERMANENT_ADD) AS PERMANENT_ADD, "
            "MIN(STUDENT_MASTER.PHONE1) AS PHONE1, MAX(STUDENT_IMG.IMG_ID) AS IMG_ID "
            "FROM STUDENT_MASTER "
            "INNER JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.STUDENT_ID = STUDENT_MASTER.STUDENT_ID ") +
        enrolmentClassJoins() +
        QStringLiteral(
            "LEFT JOIN CAST_MASTER ON CAST_MASTER.CAST_ID = STUDENT_MASTER.CAST_ID "
            "LEFT JOIN RELIGION_MASTER ON RELIGION_MASTER.RELIGION_ID = STUDENT_MASTER.RELIGION_ID "
            "LEFT JOIN STUDENT_IMG ON STUDENT_IMG.STUDENT_ID = STUDENT_MASTER.STUDENT_ID "
            "LEFT JOIN STUDENT_TC ON STUDENT_TC.SEM_ID = STUDENT_SEM_DETAILS.SEM_ID "
            "WHERE COURSE_MASTER.UNIVERSITY_ID = :firm1 "
            "GROUP BY STUDENT_MASTER.STUDENT_ID, STUDENT_MASTER.F_NAME, STUDENT_SEM_DETAILS.REG_NO, "
            "STUDENT_SEM_DETAILS.REG_NO_NUM, STUDENT_SEM_DETAILS.STUDENT_STATUS "
            "HAVING UPPER(STUDENT_SEM_DETAILS.STUDENT_STATUS) <> 'UPGRADED'), "
            "REC_MAX AS ("
            "SELECT STUDENT_MASTER.STUDENT_ID, STUDENT_MASTER.STUDENT_NAME, STUDENT_SEM_DETAILS.REG_NO, "
            "STUDENT_SEM_DETAILS.REG_NO_NUM, COURSE_MASTER.COURSE_ID, SEMESTER_MASTER.SEMESTER_ID, "
            "COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_NAME, STUDENT_MASTER.FORM_DATE, "
            "STUDENT_SEM_DETAILS.SEM_ID, STUDENT_SEM_DETAILS.ADMIT_STATUS, "
            "STUDENT_SEM_DETAILS.STUDENT_STATUS, "
            "STUDENT_TC.TC_DATE, STUDENT_TC.TC_NO, STUDENT_TC.TC_NO_TXT, STUDENT_TC.TC_REASON, "
            "COURSE_MASTER.UNIVERSITY_ID "
            "FROM STUDENT_SEM_DETAILS "
            "INNER JOIN STUDENT_MASTER ON STUDENT_MASTER.STUDENT_ID = STUDENT_SEM_DETAILS.STUDENT_ID ") +
        enrolmentClassJoins() +
        QStringLiteral(
            "INNER JOIN STUDENT_TC ON STUDENT_TC.SEM_ID = STUDENT_SEM_DETAILS.SEM_ID "
            "WHERE STUDENT_TC.TC_NO > 0 AND COURSE_MASTER.UNIVERSITY_ID = :firm2) "
            "SELECT REC_MIN.REG_NO, REC_MIN.REG_NO_NUM, REC_MIN.STUDENT_NAME, REC_MIN.F_NAME, "
            "REC_MIN.M_NAME, "
            "REC_MIN.LAST_SCHOOL, REC_MIN.LAST_TC_NO, REC_MIN.LAST_TC_DATE, REC_MIN.LOCAL_ADD, "
            "REC_MIN.PERMANENT_ADD, REC_MIN.PHONE1, REC_MIN.CAST_NAME, REC_MIN.RELIGION_NAME, "
            "REC_MIN.FATHER_OCCUPATION, REC_MIN.DOB, REC_MIN.FORM_DATE, REC_MIN.COURSE_NAME, "
            "REC_MIN.SEMESTER_NAME, REC_MAX.COURSE_NAME AS COURSE_OUT, REC_MAX.SEMESTER_NAME AS "
            "SEMESTER_OUT, "
            "REC_MAX.TC_DATE, REC_MAX.TC_NO, REC_MAX.TC_NO_TXT, REC_MAX.TC_REASON, STUDENT_IMG.IMG_ID "
            "FROM REC_MIN LEFT JOIN STUDENT_IMG ON STUDENT_IMG.IMG_ID = REC_MIN.IMG_ID "
            "LEFT JOIN REC_MAX ON REC_MAX.REG_NO = REC_MIN.REG_NO AND REC_MAX.REG_NO_NUM = "
            "REC_MIN.REG_NO_NUM");
    ReportQuery q;
    // Each of the two named blocks filters by firm on its own, so the same id is bound under both
    // names.
    q.binds.insert(QStringLiteral(":firm1"), firmId);
    q.binds.insert(QStringLiteral(":firm2"), firmId);
    QString where;
    // REC_MAX holds only certificates with TC_NO above 0 and is outer joined, so a null
    // REC_MAX.TC_NO means that no numbered certificate was found. A student whose only certificate
    // has TC_NO 0 is thus listed under Studying, one with 57 under TcIssued. AllStudents adds no
    // condition.
    if (!semesterId) {
        if (docs == RegisterDocs::Studying)
            where = QStringLiteral(" WHERE REC_MAX.TC_NO IS NULL");
        else if (docs == RegisterDocs::TcIssued)
            where = QStringLiteral(" WHERE REC_MAX.TC_NO IS NOT NULL");
    } else {
        q.binds.insert(QStringLiteral(":sem1"), db::bigint(*semesterId));
        // The section is compared with a different side for each choice: REC_MIN for Studying,
        // REC_MAX for TcIssued, either one for AllStudents. Take a row with section 4 in REC_MIN
        // and 9 in REC_MAX: choosing 9 lists it under AllStudents and TcIssued, choosing 4 lists
        // it under AllStudents alone, since its TC_NO is not null.
        if (docs == RegisterDocs::AllStudents) {
            q.binds.insert(QStringLiteral(":sem2"), db::bigint(*semesterId));
            where = QStringLiteral(" WHERE (REC_MAX.SEMESTER_ID = :sem1 OR REC_MIN.SEMESTER_ID = :sem2)");
        } else if (docs == RegisterDocs::Studying) {
            where = QStringLiteral(" WHERE REC_MIN.SEMESTER_ID = :sem1 AND REC_MAX.TC_NO IS NULL");
        } else {
            where = QStringLiteral(" WHERE REC_MAX.SEMESTER_ID = :sem1 AND REC_MAX.TC_NO IS NOT NULL");
        }
    }
    q.sql = sql + where;
    q.title = admissionRegisterTitle(docs);
    q.pictures = studentImages(); // read only when a copy of the layout prints one
    return q;
}

// Starts with the date range and the firm, which apply in each case, and appends one condition
// with its bind for each further criterion in use. The firm condition stays when sections are
// chosen, so a section of another firm yields no rows.
std::optional<ReportQuery> tcIssueRegisterQuery(const TcIssueCriteria& c, int firmId) {
    // This test comes first because *c.categoryId is read further down, which is defined only when
    // a value is present.
    if (c.byCategory && !c.categoryId)
        return std::nullopt;
    ReportQuery q;
    q.sql =
        QStringLiteral(
            "SELECT STUDENT_MASTER.STUDENT_ID, STUDENT_MASTER.REG_NO, STUDENT_MASTER.REG_NO_NUM, "
            "STUDENT_MASTER.STUDENT_NAME, STUDENT_MASTER.F_NAME, STUDENT_MASTER.M_NAME, STUDENT_MASTER.DOB, "
            "COURSE_MASTER.COURSE_ID, COURSE_MASTER.COURSE_NAME, SEMESTER_MASTER.SEMESTER_ID, "
            "SEMESTER_MASTER.SEMESTER_NAME, STUDENT_TC.TC_REQUEST_DATE, STUDENT_TC.TC_DATE, "
            "STUDENT_TC.BOOK_NO, "
            "STUDENT_TC.SERIAL_NO, STUDENT_TC.TC_NO, STUDENT_TC.TC_NO_TXT "
            "FROM STUDENT_MASTER "
            "INNER JOIN STUDENT_SEM_DETAILS ON STUDENT_SEM_DETAILS.STUDENT_ID = STUDENT_MASTER.STUDENT_ID "
            "INNER JOIN STUDENT_TC ON STUDENT_TC.SEM_ID = STUDENT_SEM_DETAILS.SEM_ID ") +
        enrolmentClassJoins() +
        QStringLiteral(
            "WHERE STUDENT_TC.TC_DATE BETWEEN :from AND :to AND COURSE_MASTER.UNIVERSITY_ID = :firm");
    // BETWEEN includes both ends, so the same date in from and to selects that date. A certificate
    // without a TC_DATE never matches, and a from later than to matches nothing.
    q.binds.insert(QStringLiteral(":from"), c.from);
    q.binds.insert(QStringLiteral(":to"), c.to);
    q.binds.insert(QStringLiteral(":firm"), firmId);
    // The word is compared exactly: "all" or "All " would be taken as a sex to look for. Once a
    // sex is given, students with a null SEX drop out.
    if (c.sex != QLatin1String("All")) {
        q.sql += QStringLiteral(" AND UPPER(STUDENT_MASTER.SEX) = UPPER(:sex)");
        q.binds.insert(QStringLiteral(":sex"), c.sex.trimmed());
    }
    if (c.byCategory) {
        q.sql += QStringLiteral(" AND STUDENT_MASTER.CAST_ID = :cast");
        q.binds.insert(QStringLiteral(":cast"), db::bigint(*c.categoryId));
    }
    if (!c.sections.isEmpty()) {
        QStringList marks;
        // Sections 12 and 15 become :s0 and :s1, and the condition reads IN (:s0, :s1). A section
        // listed twice is bound twice and adds no extra rows. An empty list never gets here, as
        // PostgreSQL does not accept IN ().
        for (int i = 0; i < c.sections.size(); ++i) {
            const QString name = QStringLiteral(":s%1").arg(i);
            marks << name;
            q.binds.insert(name, db::bigint(c.sections[i]));
        }
        q.sql +=
            QStringLiteral(" AND SEMESTER_MASTER.SEMESTER_ID IN (%1)").arg(marks.join(QLatin1String(", ")));
    }
    // categoryText serves the title alone while categoryId chooses the rows, so the caller has to
    // keep the two in agreement.
    q.title = c.byCategory ? QStringLiteral("TC ISSUE REGISTER FOR %1 CATEGORY").arg(c.categoryText)
                           : QStringLiteral("TC ISSUE REGISTER");
    return q;
}

} // namespace telvo::students
