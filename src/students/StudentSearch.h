#pragma once
#include "platform/db/Db.h"

#include <QString>
#include <QVector>
#include <optional>

namespace telvo::students {

// The statuses of enrolments that are no longer current, as the lists of
// current students leave them out. Enrolments without a status are left out
// by every one of these lists as well.
QStringList notCurrentStatuses();  // UPGRADED, RE-ADMISSION, DROP-OUT, EXPELLED, TC, MIGRATED
QStringList notSearchedStatuses(); // the above and FAIL (the student search)
// SQL condition "UPPER(<column>) NOT IN ('A', 'B' ...)" for a fixed list of statuses.
QString statusNotIn(const QString& column, const QStringList& statuses);

// One enrolment found by the student search dialog.
struct FoundEnrolment {
    qint64 studentId = 0;
    qint64 semId = 0;
    qint64 holder = 0; // ALL_TRANSECTION
    QString studentName, regNo, className, section, session;
};

// What sets the student searches apart: the admission search lists current
// students, the administrator's every enrolment whatever its status, the
// re-admission's all but the upgraded and re-admitted ones. One dialog class
// serves them all with one of these.
struct StudentSearchPolicy {
    QString windowName;           // the dialog's window name
    QStringList excludedStatuses; // left out of the search lists; empty: no condition on the status
    bool sortSections = false;    // the section list in the alphabetical order of its texts

    static StudentSearchPolicy admission();     // frmStudentSearch
    static StudentSearchPolicy administrator(); // frmStudentSearchAdmin
    static StudentSearchPolicy readmission();   // frmStudentSearchReAd
};

// The enrolments of the firm whose student name, registration number, class,
// section or session year begins with `text` (case aside; blanks around the
// text trimmed; its own wildcards keep their meaning), within one section when
// `semesterId` is given, leaving out the statuses given (an enrolment without
// a status then too), ordered by student name.
QVector<FoundEnrolment> searchEnrolments(db::Db& db, const QString& text, int firmId,
                                         std::optional<qint64> semesterId = std::nullopt,
                                         const QStringList& excludedStatuses = notSearchedStatuses());
// The firm's provisional admissions (status "A/F"), by student name; the
// session column holds the session's year text.
QVector<FoundEnrolment> newStudentEnrolments(db::Db& db, int firmId);

// One entry of the search dialog's section list: every section of every firm.
struct SectionEntry {
    qint64 semesterId = 0;
    QString text; // class name, "-", section name
};
QVector<SectionEntry> searchSections(db::Db& db);

} // namespace telvo::students
