/*
 * Turns one stored muster into a printable report. A joined query gives one row per employee, the
 * stored integer figures become ordinary numbers, and the rows are bound to the crMuster layout
 * together with the firm's logo. The column aliases in the SQL are also what the figure pattern is
 * matched against, so the two have to change together.
 */
#include "hr/muster/MusterPrint.h"

#include "hr/muster/MusterFigures.h"
#include "platform/picture/PictureFiles.h"
#include "platform/db/BoundValue.h"
#include "platform/report/ReportLayout.h"

#include <QRegularExpression>

namespace telvo::hr {

report::RowSet musterPrintRows(db::Db& db, const MusterKey& key) {
    // All 31 day columns are selected whatever the month's length. A save writes Day1 to DayN
    // only, so in a 30-day month Day31 prints as whatever the table holds for an unset column.
    QString days;
    for (int d = 1; d <= 31; ++d)
        days += QStringLiteral("O.Day%1 AS Day%1, ").arg(d);
    // The overtime days already use the names Day1 to Day31, so the codes become Expr1 to Expr31.
    // The figure pattern takes in only Expr32 and Expr33 (the code row's totals), which leaves the
    // codes as text.
    QString codes;
    for (int d = 1; d <= 31; ++d)
        codes += QStringLiteral("M.Day%1 AS Expr%1, ").arg(d);
    const QString sql =
        QStringLiteral(
            "SELECT E.EMP_ID, E.NAME, G.EMP_GROUP, G.EMP_GROUP_NAME, R.RECRUITEMENT_TYPE, O.Muster_Month, "
            "O.Muster_Year, %1O.Total_Days AS Total_Days, O.Less_Days AS Less_Days, %2"
            "M.Total_Days AS Expr32, M.Less_Days AS Expr33, U.UNIVERSITY_ID, U.FIRM_NAME, U.FIRM_CODE, "
            "U.FIRM_REGISTRATION, U.FIRM_ADDRESS1, U.FIRM_ADDRESS2, U.FIRM_PHONE1, U.FIRM_PHONE2, "
            "U.FIRM_FAX, "
            "U.FIRM_MAIL "
            "FROM HR_MUSTER M INNER JOIN HR_MUSTER_OT O ON O.SNO = M.SNO AND O.RECR_ID = M.RECR_ID "
            "AND O.EMP_GROUP_ID = M.EMP_GROUP_ID AND O.UNIVERSITY_ID = M.UNIVERSITY_ID "
            "AND O.Muster_Month = M.Muster_Month AND O.Muster_Year = M.Muster_Year "
            "INNER JOIN EMPLOYEE_MASTER E ON E.SNO = M.SNO "
            "INNER JOIN EMPLOYEE_GROUP_MASTER G ON G.EMP_GROUP_ID = M.EMP_GROUP_ID "
            "LEFT JOIN RECRUITMENT_MASTER R ON R.RECR_ID = E.RECR_ID "
            "INNER JOIN UNIVERSITY_MASTER U ON U.UNIVERSITY_ID = M.UNIVERSITY_ID "
            "WHERE M.UNIVERSITY_ID = :firm AND M.EMP_GROUP_ID = :grp AND M.Muster_Month = :month "
            "AND M.Muster_Year = :year ORDER BY M.RepNo, M.SNO")
            .arg(days, codes);
    const report::RowSet raw = report::RowSet::fromQuery(db, sql,
                                                         {{QStringLiteral(":firm"), key.firmId},
                                                          {QStringLiteral(":grp"), db::bigint(key.groupId)},
                                                          {QStringLiteral(":month"), key.month},
                                                          {QStringLiteral(":year"), key.year}});
    // The stored millionths become numbers of days and hours for printing.
    static const QRegularExpression figure(QStringLiteral("^(DAY\\d+|TOTAL_DAYS|LESS_DAYS|EXPR3[23])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Decided once per column, so that the pattern is not matched again for each cell.
    std::vector<bool> isFigure;
    for (const QString& c : raw.columns())
        isFigure.push_back(figure.match(c).hasMatch());
    report::RowSetBuilder out(raw, raw.columns());
    for (int r = 0; r < raw.rowCount(); ++r)
        for (int c = 0; c < raw.columnCount(); ++c) {
            if (isFigure[size_t(c)]) {
                const QVariant v = raw.at(r, c);
                // A null stays null and is not turned into 0; a stored 8500000 becomes 8.5.
                out.append(v.isNull() ? v : QVariant(Millionths::fromVariant(v).toDouble()));
            } else
                out.copy(r, c);
        }
    return out.take();
}

report::Report musterReport(db::Db& db, const MusterKey& key) {
    report::Report r(report::ReportLayout::load(QStringLiteral("crMuster")));
    r.setRows(musterPrintRows(db, key));
    r.setPictures(db, {report::firmLogo(QStringLiteral("PHOTO1"), report::PictureLength::Stored)});
    return r;
}

} // namespace telvo::hr
