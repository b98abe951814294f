#include "students/rptPhoto.h"

#include <QGroupBox>

namespace telvo::students {

rptPhoto::rptPhoto(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptPhoto"), QStringLiteral("Photo of Employees..."),
                           QStringLiteral("dsrPhoto"), parent) {
    criteria()->hide(); // no criteria: the report shows at once
    GetReport();
}

void rptPhoto::GetReport() {
    showQuery(photoQuery());
}

} // namespace telvo::students
