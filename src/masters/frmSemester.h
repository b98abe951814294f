#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::masters {

// Sections (semesters in the college edition) of the current firm's classes.
// Each names its next section: where the class upgrade moves its students by
// default (1 is stored when none is chosen).
class frmSemester : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmSemester(QWidget* parent = nullptr);

    // The fixed entries of the code list for an institution kind.
    static QStringList codes(bool school);
};

} // namespace telvo::masters
