#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::exams {

// The papers (subjects) of the current firm's classes: a class and section, a
// code that orders them, a name, a series, a session, the maximum and pass
// marks of the main and practical parts, and whether the paper is optional.
// Choosing a class offers only its sections.
class frmPaperMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmPaperMaster(QWidget* parent = nullptr);

protected:
    bool checkBeforeSave() override;

private:
    void fillSections();
};

} // namespace telvo::exams
