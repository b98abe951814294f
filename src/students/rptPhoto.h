#pragma once
#include "students/ReportCriteriaScreen.h"

namespace telvo::students {

// The photographs of every student who has a picture row, of every firm.
class rptPhoto : public ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptPhoto(QWidget* parent = nullptr);
    void GetReport() override;
};

} // namespace telvo::students
