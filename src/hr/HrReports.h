#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/report/RowSet.h"

#include <QString>
#include <optional>

namespace telvo::db {
class Db;
}

namespace telvo::report {
class Report;
}

namespace telvo::hr {

// The criteria of the employee list.
struct EmployeeListCriteria {
    enum class Option { Detailed, Designationwise, Recruitmentwise };
    Option option = Option::Detailed;
    QString statusText;            // the text shown in "Status" ("Active" exactly lists STATUS 'Yes')
    std::optional<qint64> desigId; // the designation picked (Designationwise)
    std::optional<qint64> recrId;  // the recruitment type picked (Recruitmentwise)
};

// The list of employees with their recruitment type and designation (an
// employee whose designation or recruitment type has no row is not listed),
// kept to the firm when `firmId` is given (FirmScopeMode 1).
//   - the opening list: every employee, active or not;
//   - a Show: the status, and the designation or recruitment type picked;
//     nothing when a list-wise option has nothing picked.
report::ReportQuery employeeListOpening(std::optional<int> firmId);
std::optional<report::ReportQuery> employeeListQuery(const EmployeeListCriteria& c,
                                                     std::optional<int> firmId);

// The employee's photo (PHOTO of EMPLOYEE_MASTER) by the rows' SNO, read once
// per employee apart from the rows, whole or cut to PHOTO_LEN.
report::PictureQuery employeePhoto(report::PictureLength length);

// The experience certificate of one employee: its row with designation,
// department and recruitment type, its key (the photo is read apart, once, cut
// to PHOTO_LEN, by experienceCertificate), and the end of
// the service as it reads on the certificate ("31-Mar-2024", or "this date"
// for an employee still in service). Throws db::DbError.
report::RowSet experienceRows(db::Db& db, qint64 sno, std::optional<int> firmId);
// The certificate ready to show or print ("rptExperience" of the Report folder).
report::Report experienceCertificate(db::Db& db, qint64 sno, std::optional<int> firmId,
                                     const QString& firmName);

} // namespace telvo::hr
