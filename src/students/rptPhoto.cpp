#include "students/rptPhoto.h"

#include "platform/db/Db.h"

#include <QGroupBox>

namespace telvo::students {

rptPhoto::rptPhoto(QWidget* parent)
    : ReportCriteriaScreen(QStringLiteral("rptPhoto"), QStringLiteral("Photo of Employees..."),
                           QStringLiteral("dsrPhoto"), parent) {
    criteria()->hide(); // no criteria: the report shows at once
    GetReport();
}

// The pictures are cut to their stored lengths.
report::RowSet rptPhoto::rowsOf(const report::ReportQuery& q) {
    return rowsWithPictures(db::Db::main(), q);
}

void rptPhoto::GetReport() {
    showQuery(photoQuery());
}

} // namespace telvo::students
