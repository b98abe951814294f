#pragma once
// A student typed into the admission screen as a user chooses and types:
// everything its save needs but the figures under test.
#include "StudentFixture.h"
#include "platform/ui/Combo.h"
#include "students/frmStudentSchool.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace telvo::test::students {

template <class T> T* child(QWidget& w, const char* name) {
    auto* c = w.findChild<T*>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Types a student into the screen as a user would choose and type.
inline void typeStudent(telvo::students::frmStudentSchool& s, const QString& name) {
    auto choose = [&s](const char* list, qint64 key) { ui::selectComboItem(child<QComboBox>(s, list), key); };
    auto pick = [&s](const char* list, const QString& text) {
        auto* c = child<QComboBox>(s, list);
        c->setCurrentIndex(c->findText(text));
    };
    choose("cboCourse", kClassA);
    choose("cboSemester", kSecA1);
    choose("cboSession", kSession);
    child<QLineEdit>(s, "txtStudentName")->setText(name);
    child<QLineEdit>(s, "txtStudentNameHindi")->setText(QString::fromUtf8("सीता"));
    child<QLineEdit>(s, "txtFatherName")->setText(QStringLiteral("RAM"));
    child<QLineEdit>(s, "txtMotherName")->setText(QStringLiteral("GITA"));
    pick("cboSex", QStringLiteral("Female"));
    child<QPlainTextEdit>(s, "txtAddress1")->setPlainText(QStringLiteral("1 PARK STREET"));
    choose("cboState", kState);
    choose("cboCity", kCity);
    choose("cboNationality", 1);
    choose("cboTongue", 1);
    choose("cboArea", kArea);
    choose("cboCaste", 1);
    choose("cboCategory", 1);
    choose("cboHouse", kHouse);
    pick("cboAdmissionType", QStringLiteral("DAY-BOARDERS"));
    pick("cboBloodGroup", QStringLiteral("O+"));
    pick("cboVehicle", QStringLiteral("No"));
    pick("cboStudentStatus", QStringLiteral("NEW"));
}

} // namespace telvo::test::students
