#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::library {

// The subjects the book lines are filed under ("Subjects..."). Lists and edits
// the English-medium subjects; a new subject whose name one of them already
// bears is refused. A subject that title lines still name is not deleted.
class frmSubjectMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmSubjectMaster(QWidget* parent = nullptr);

protected:
    bool checkBeforeSave() override;
};

// Authors and publishers: a name, a contact number and an address each. The
// book lines keep the names as text, so a change here leaves them as they are.
class frmAuthorMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmAuthorMaster(QWidget* parent = nullptr);
};

class frmPublisherMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmPublisherMaster(QWidget* parent = nullptr);
};

} // namespace telvo::library
