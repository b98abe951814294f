#pragma once
#include "platform/ui/MasterScreen.h"

namespace telvo::masters {

// The six single-name masters: an entry is a key and a name, each screen owns
// one table of two columns. The names are stored trimmed and in upper case.

// Castes (captioned "Category Master...", rights module "CAST MASTER").
class frmCastMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmCastMaster(QWidget* parent = nullptr);
};

// Languages: the students' mother tongues.
class frmLanguageMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmLanguageMaster(QWidget* parent = nullptr);
};

// Nationalities (menu "Country Master", rights module "COUNTRY MASTER").
class frmNationalityMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmNationalityMaster(QWidget* parent = nullptr);
};

// Religions: the admission screens' "Category :" list. Asks no rights.
class frmReligionMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmReligionMaster(QWidget* parent = nullptr);
};

// States; the city master offers them.
class frmStateMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmStateMaster(QWidget* parent = nullptr);
};

// Categories of classes (rights module "CATEGORY MASTER").
class frmCourseCategoryMaster : public ui::MasterScreen {
    Q_OBJECT
public:
    explicit frmCourseCategoryMaster(QWidget* parent = nullptr);
};

} // namespace telvo::masters
