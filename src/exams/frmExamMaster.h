#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::exams {

// The exams and tests, common to all firms: a code, an upper-case name and
// the maximum and minimum (qualifying) marks.
class frmExamMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmExamMaster(QWidget* parent = nullptr);

protected:
    bool checkBeforeSave() override;
};

} // namespace telvo::exams
