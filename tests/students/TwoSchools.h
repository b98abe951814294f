#pragma once
#include "AdmissionTyping.h"
#include "StudentFixture.h"
#include "platform/core/MessageService.h"
#include "platform/core/Session.h"

#include <QLineEdit>
#include <QtTest>
#include <functional>

namespace telvo::test::students {

// Two schools whose form numbers run apart (the numbering flag per firm) or
// share one series, on an admission screen: the first school's student
// FIRST HOLDER holds form number 1; "01" typed on the second school's
// admission is stored as 1 in a series of its own, or gives way to the next
// in one series; the first school's own "01" gives way to its next, and the
// clerk is told.
inline void twoSchoolsFormNumberRows() {
    QTest::addColumn<bool>("perFirm");
    QTest::addColumn<QStringList>("toldB");
    QTest::addColumn<double>("storedB");
    QTest::newRow("a series per school") << true << QStringList{} << 1.0;
    QTest::newRow("one series") << false
                                << QStringList{QStringLiteral(
                                       "Form No 01 is already given to another student. "
                                       "This admission is given Form No 2.")}
                                << 2.0;
}

// Types "01" into the form number box of an admission begun, leaves it with
// Tab and saves: what the save said.
inline QStringList typeFormNumberAndSave(QWidget& screen, ScriptedMessages& msgs,
                                         const std::function<void()>& save) {
    auto* box = child<QLineEdit>(screen, "txtFormNo");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("01"));
    QTest::keyClick(box, Qt::Key_Tab);
    msgs.shown.clear();
    save();
    QStringList told;
    for (const auto& m : msgs.shown)
        told << m.text;
    return told;
}

// `admit(firm, class, section, name)` admits a student on the screen and
// returns what it said (typeFormNumberAndSave).
inline void expectTwoSchoolsFormNumbers(
    bool perFirm, const QStringList& toldB, double storedB,
    const std::function<QStringList(int firm, qint64 course, qint64 section, const QString& name)>& admit) {
    auto formOf = [](const char* name) {
        return value(QStringLiteral("SELECT FORM_NO FROM STUDENT_MASTER WHERE STUDENT_NAME = '%1'")
                         .arg(QLatin1String(name)))
            .toDouble();
    };
    QCOMPARE(admit(kFirmB, kClassB, kSecB1, QStringLiteral("SECOND SCHOOL")), toldB);
    QCOMPARE(formOf("SECOND SCHOOL"), storedB);
    const double nextA = perFirm ? 2.0 : 3.0;
    QCOMPARE(admit(kFirmA, kClassA, kSecA1, QStringLiteral("FIRST SCHOOL")),
             QStringList{QStringLiteral("Form No 01 is already given to another student. This admission is "
                                        "given Form No %1.")
                             .arg(nextA)});
    QCOMPARE(formOf("FIRST SCHOOL"), nextA);
    QCOMPARE(formOf("FIRST HOLDER"), 1.0);
    session().currentFirmId = kFirmA;
    session().numberingFlags.registrationFormPerFirm = false;
}

} // namespace telvo::test::students
