#pragma once
#include <QString>
#include <QVariantMap>

namespace telvo::report {

// A report's statement, fixed in code, with every value the user chose bound
// as a parameter, and the title text it is shown under (empty: the design's own).
struct ReportQuery {
    QString sql;
    QVariantMap binds;
    QString title;
};

} // namespace telvo::report
