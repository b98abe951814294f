#pragma once
#include "platform/ui/ReportCriteriaScreen.h"

class QComboBox;
class QRadioButton;

namespace telvo::transport {

// "Student Vehicle Options...": the current students' months of transport,
// for one class, one section or every student (of every firm), on the screen's
// own viewer. It opens on every student.
class rptVehicleOptions : public ui::ReportCriteriaScreen {
    Q_OBJECT
public:
    explicit rptVehicleOptions(QWidget* parent = nullptr);
    void GetReport() override;

private:
    void fillSections();
    void takeTexts();

    QRadioButton* m_byClass = nullptr;
    QRadioButton* m_bySection = nullptr;
    QRadioButton* m_detail = nullptr;
    QComboBox* m_class = nullptr;
    QComboBox* m_section = nullptr;
};

} // namespace telvo::transport
