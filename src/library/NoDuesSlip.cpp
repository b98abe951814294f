/*
 * Turns enrolment ids into a query description (SQL, binds and picture requests), then fills a
 * report loaded from its layout with what that query finds. Binding is a step of its own and takes
 * any ReportQuery, not just the slips'. Rows and pictures are both read through the main database.
 */
#include "library/NoDuesSlip.h"

#include "platform/picture/PictureFiles.h"
#include "platform/db/Db.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <QStringList>

namespace telvo::library {

void bindPictured(report::Report& r, const report::ReportQuery& q) {
    r.setRows(report::RowSet::fromQuery(db::Db::main(), q.sql, q.binds));
    r.setPictures(db::Db::main(), q.pictures);
}

report::ReportQuery noDuesSlipQuery(const QList<qint64>& semIds) {
    report::ReportQuery q;
    QStringList marks;
    // Ids 7 and 9 give the marks :s0 and :s1, with 7 and 9 kept in the binds under those same
    // names.
    for (int i = 0; i < semIds.size(); ++i) {
        marks << QStringLiteral(":s%1").arg(i);
        q.binds.insert(marks.last(), semIds[i]);
    }
    // An empty IN () is a syntax error in PostgreSQL; IN (NULL) is valid and matches no row, so an
    // empty list gives no slips.
    if (marks.isEmpty())
        marks << QStringLiteral("NULL");
    // DATE1 is the Library's date column, so an enrolment cleared only by other departments is
    // left out. The LEFT JOIN keeps a cleared enrolment that has no library registration.
    q.sql =
        QStringLiteral(
            "SELECT M.STUDENT_NAME, D.REG_NO, D.REG_NO_NUM, D.STUDENT_STATUS, R.LIB_REG_ID, R.SEM_ID, "
            "R.LIB_REG_NO_TXT, R.LIB_PFX, R.LIB_REG_NO, R.LIB_REG_DATE, R.REG_STATUS, R.FORM_FEE, "
            "R.MEMBERSHIP_FEE, C.COURSE_ID, C.COURSE_NAME, X.SEMESTER_ID, X.SEMESTER_NAME, X.SEMESTER_CODE, "
            "U.UNIVERSITY_ID, U.UNIVERSITY_INI, U.UNIVERSITY_NAME, U.UNIVERSITY_ADDRESS, U.UNIVERSITY_PFX1, "
            "U.FIRM_NAME, U.FIRM_ADDRESS1, U.FIRM_PHONE1, "
            "N.DUE_ID, N.DATE1, N.DUE1, N.FINE1, N.REMARK1 "
            "FROM STUDENT_MASTER M INNER JOIN STUDENT_SEM_DETAILS D ON D.STUDENT_ID = M.STUDENT_ID "
            "INNER JOIN COURSE_MASTER C ON C.COURSE_ID = D.COURSE_ID "
            "INNER JOIN SEMESTER_MASTER X ON X.SEMESTER_ID = D.SEMESTER_ID AND X.COURSE_ID = C.COURSE_ID "
            "INNER JOIN UNIVERSITY_MASTER U ON U.UNIVERSITY_ID = C.UNIVERSITY_ID "
            "INNER JOIN NO_DUES N ON N.SEM_ID = D.SEM_ID "
            "LEFT JOIN STUDENT_LIB_REG R ON R.SEM_ID = D.SEM_ID "
            "WHERE N.DATE1 IS NOT NULL AND D.SEM_ID IN (%1) ORDER BY U.UNIVERSITY_ID, M.STUDENT_NAME NULLS "
            "FIRST, D.SEM_ID")
            .arg(marks.join(QStringLiteral(", ")));
    q.pictures = {report::firmLogo(QStringLiteral("LOGO1"), report::PictureLength::Stored)};
    return q;
}

std::unique_ptr<report::Report> noDuesSlips(const QList<qint64>& semIds) {
    auto r = std::make_unique<report::Report>(report::ReportLayout::load(QStringLiteral("rptLibraryNoDues")));
    bindPictured(*r, noDuesSlipQuery(semIds));
    r->document();
    return r;
}

} // namespace telvo::library
