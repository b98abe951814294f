#include "hr/HrReports.h"

#include "platform/picture/PictureFiles.h"
#include "platform/db/BoundValue.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"

#include <vector>

namespace telvo::hr {

using report::ReportQuery;

namespace {

// Every column of the employee but the photo, which a list does not print: a
// list of the staff never reads their pictures.
const char* const kListSelect =
    "SELECT RECRUITMENT_MASTER.RECRUITEMENT_TYPE AS RECRUITEMENT_TYPE, DESIGNATION_MASTER.DESIG_NAME AS "
    "DESIG_NAME, EMPLOYEE_MASTER.SNO, EMPLOYEE_MASTER.UNIVERSITY_ID, EMPLOYEE_MASTER.EMP_ID, "
    "EMPLOYEE_MASTER.ALL_TRANSECTION, EMPLOYEE_MASTER.DESIG_ID, EMPLOYEE_MASTER.EMP_GROUP_ID, "
    "EMPLOYEE_MASTER.RECR_ID, EMPLOYEE_MASTER.LEDGER_ID, EMPLOYEE_MASTER.CITY_ID, EMPLOYEE_MASTER.NAME, "
    "EMPLOYEE_MASTER.FATHER_NAME, EMPLOYEE_MASTER.ADDRESS, EMPLOYEE_MASTER.PHONE_NO, "
    "EMPLOYEE_MASTER.DATE_OF_BIRTH, EMPLOYEE_MASTER.DATE_OF_JOIN, EMPLOYEE_MASTER.DATE_OF_APP, "
    "EMPLOYEE_MASTER.RETIREMENT_DATE, EMPLOYEE_MASTER.NEXT_INCREMENT, EMPLOYEE_MASTER.PAY_SCALE, "
    "EMPLOYEE_MASTER.MIN_SCALE, EMPLOYEE_MASTER.MID_SCALE, EMPLOYEE_MASTER.MAX_SCALE, "
    "EMPLOYEE_MASTER.BASIC_ACTUAL, EMPLOYEE_MASTER.TOTAL_ACTUAL, EMPLOYEE_MASTER.PHOTO_LEN, "
    "EMPLOYEE_MASTER.BANK_ACCOUNT, EMPLOYEE_MASTER.PAN_GIR_NUMBER, EMPLOYEE_MASTER.CONVENCE_STATUS, "
    "EMPLOYEE_MASTER.\"group\", EMPLOYEE_MASTER.SEX, EMPLOYEE_MASTER.QUARTER, EMPLOYEE_MASTER.QUARTER_NO, "
    "EMPLOYEE_MASTER.UNIFORM, EMPLOYEE_MASTER.REMARK, EMPLOYEE_MASTER.STATUS, EMPLOYEE_MASTER.USER_ID, "
    "EMPLOYEE_MASTER.MB_No, EMPLOYEE_MASTER.HDD_SNO, EMPLOYEE_MASTER.L_IP_ADD, EMPLOYEE_MASTER.L_Host, "
    "EMPLOYEE_MASTER.L_Port, EMPLOYEE_MASTER.R_H_IP, EMPLOYEE_MASTER.RECORD_INFO "
    "FROM RECRUITMENT_MASTER INNER JOIN EMPLOYEE_MASTER ON "
    "RECRUITMENT_MASTER.RECR_ID = EMPLOYEE_MASTER.RECR_ID INNER JOIN DESIGNATION_MASTER ON "
    "DESIGNATION_MASTER.DESIG_ID = EMPLOYEE_MASTER.DESIG_ID";

} // namespace

report::PictureQuery employeePhoto(report::PictureLength length) {
    return report::pictureByKey(QStringLiteral("PHOTO"), QStringLiteral("EMPLOYEE_MASTER"),
                                QStringLiteral("SNO"), QStringLiteral("PHOTO"),
                                length == report::PictureLength::Stored ? QStringLiteral("PHOTO_LEN")
                                                                        : QString());
}

ReportQuery employeeListOpening(std::optional<int> firmId) {
    ReportQuery q{QLatin1String(kListSelect), {}, QString(), {employeePhoto(report::PictureLength::Whole)}};
    if (firmId) {
        q.sql += QStringLiteral(" WHERE EMPLOYEE_MASTER.UNIVERSITY_ID = :firm");
        q.binds[QStringLiteral(":firm")] = *firmId;
    }
    return q;
}

std::optional<ReportQuery> employeeListQuery(const EmployeeListCriteria& c, std::optional<int> firmId) {
    using Option = EmployeeListCriteria::Option;
    ReportQuery q{QLatin1String(kListSelect), {}, QString(), {employeePhoto(report::PictureLength::Whole)}};
    // Exactly "Active" lists the active employees; any other text the inactive.
    q.sql += QStringLiteral(" WHERE EMPLOYEE_MASTER.STATUS = :status");
    q.binds[QStringLiteral(":status")] =
        c.statusText == QLatin1String("Active") ? QStringLiteral("Yes") : QStringLiteral("No");
    if (firmId) {
        q.sql += QStringLiteral(" AND EMPLOYEE_MASTER.UNIVERSITY_ID = :firm");
        q.binds[QStringLiteral(":firm")] = *firmId;
    }
    if (c.option == Option::Recruitmentwise) {
        if (!c.recrId)
            return std::nullopt;
        q.sql += QStringLiteral(" AND RECRUITMENT_MASTER.RECR_ID = :key");
        q.binds[QStringLiteral(":key")] = db::bigint(*c.recrId);
    } else if (c.option == Option::Designationwise) {
        if (!c.desigId)
            return std::nullopt;
        q.sql += QStringLiteral(" AND DESIGNATION_MASTER.DESIG_ID = :key");
        q.binds[QStringLiteral(":key")] = db::bigint(*c.desigId);
    }
    return q;
}

report::RowSet experienceRows(db::Db& db, qint64 sno, std::optional<int> firmId) {
    QString sql = QStringLiteral(
        "SELECT EMPLOYEE_MASTER.SNO, EMPLOYEE_MASTER.EMP_ID, EMPLOYEE_MASTER.NAME, "
        "EMPLOYEE_MASTER.FATHER_NAME, "
        "EMPLOYEE_MASTER.DATE_OF_JOIN, EMPLOYEE_MASTER.DATE_OF_APP, EMPLOYEE_MASTER.RETIREMENT_DATE, "
        "DESIGNATION_MASTER.DESIG_NAME, "
        "EMPLOYEE_GROUP_MASTER.EMP_GROUP_NAME, RECRUITMENT_MASTER.RECRUITEMENT_TYPE, EMPLOYEE_MASTER.SEX "
        "FROM EMPLOYEE_MASTER INNER JOIN DESIGNATION_MASTER ON EMPLOYEE_MASTER.DESIG_ID = "
        "DESIGNATION_MASTER.DESIG_ID INNER JOIN EMPLOYEE_GROUP_MASTER ON EMPLOYEE_MASTER.EMP_GROUP_ID = "
        "EMPLOYEE_GROUP_MASTER.EMP_GROUP_ID INNER JOIN RECRUITMENT_MASTER ON EMPLOYEE_MASTER.RECR_ID = "
        "RECRUITMENT_MASTER.RECR_ID WHERE EMPLOYEE_MASTER.SNO = :sno");
    QVariantMap binds{{QStringLiteral(":sno"), db::bigint(sno)}};
    if (firmId) {
        sql += QStringLiteral(" AND EMPLOYEE_MASTER.UNIVERSITY_ID = :firm");
        binds[QStringLiteral(":firm")] = *firmId;
    }
    const report::RowSet raw = report::RowSet::fromQuery(db, sql, binds);
    QStringList columns = raw.columns();
    columns << QStringLiteral("SERVICE_TO") << QStringLiteral("RELATION");
    const int ret = raw.columnIndex(QStringLiteral("RETIREMENT_DATE"));
    const int sex = raw.columnIndex(QStringLiteral("SEX"));
    report::RowSetBuilder out(raw, columns);
    for (int r = 0; r < raw.rowCount(); ++r) {
        out.copyRow(r);
        const QDate end = db::toDate(raw.at(r, ret));
        out.append(end.isValid() ? QLocale(QLocale::English).toString(end, QStringLiteral("dd-MMM-yyyy"))
                                 : QStringLiteral("this date"));
        out.append(raw.at(r, sex).toString() == QLatin1String("Female") ? QStringLiteral("D/o")
                                                                        : QStringLiteral("S/o"));
    }
    return out.take();
}

report::Report experienceCertificate(db::Db& db, qint64 sno, std::optional<int> firmId,
                                     const QString& firmName) {
    report::Report r(report::ReportLayout::load(QStringLiteral("rptExperience")));
    r.setRows(experienceRows(db, sno, firmId));
    r.setPictures(db, {employeePhoto(report::PictureLength::Stored)});
    r.setText(QStringLiteral("txtFirmName"), firmName);
    return r;
}

} // namespace telvo::hr
