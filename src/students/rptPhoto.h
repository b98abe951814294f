#pragma once
#include "platform/ui/ReportCriteriaScreen.h"
#include "students/StudentReports.h"

namespace telvo::students {

// The photographs of every student who has a picture row, of every firm.
class rptPhoto : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptPhoto(QWidget* parent = nullptr);
    void GetReport() override;
};

} // namespace telvo::students
