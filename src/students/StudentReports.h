#pragma once
#include "platform/report/ReportQuery.h"
#include "platform/report/RowSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace telvo::db {
class Db;
}

namespace telvo::students {

// The queries of the student reports and cards: SQL text fixed in code, every
// value the user chose bound as a parameter.
using report::ReportQuery;

enum class ListOption { Detailed, City, Category };

// The criteria of the student lists (full, short and provisional).
struct StudentListCriteria {
    QDate from; // null: no first date (the student lists' tick box)
    QDate to;
    QList<qint64> sections;  // chosen SEMESTER_IDs; none chosen adds no condition
    QList<qint64> languages; // chosen LANGUAGE_IDs
    QStringList types;       // chosen student type names
    QString sex = QStringLiteral("All");
    ListOption option = ListOption::Detailed;
    std::optional<qint64> cityId, categoryId;
    QString cityText, categoryText;
};

// The student list and its short form: the report at opening (today's
// admissions) and the one "Show" runs. With "City" or "Category" chosen and no
// entry of its list chosen, nothing is returned (the screen tells the user).
ReportQuery studentListOpening(bool shortList, int firmId, const QDate& today);
std::optional<ReportQuery> studentListShow(const StudentListCriteria& c, bool shortList, int firmId);

// The provisional students ("A/F").
ReportQuery provisionalOpening(int firmId, const QDate& today);
std::optional<ReportQuery> provisionalShow(const StudentListCriteria& c, int firmId);

// The birthday list: the students whose birthday is the day of `day`.
struct BirthdayCriteria {
    QDate day;
    QList<qint64> sections;
    QString sex = QStringLiteral("All");
    bool byCity = false;
    std::optional<qint64> cityId;
    QString cityText;
};
ReportQuery birthdayOpening(int firmId, const QDate& today);
std::optional<ReportQuery> birthdayShow(const BirthdayCriteria& c, int firmId);

// The documents report.
enum class DocsKind { Pending, Submitted, All };
enum class DocsOption { Class, Student, Detail };
struct DocumentsCriteria {
    DocsKind kind = DocsKind::Submitted;
    DocsOption option = DocsOption::Detail;
    std::optional<qint64> sectionId, studentId;
    QList<qint64> checklist;
};
ReportQuery documentsOpening(int firmId);
std::optional<ReportQuery> documentsShow(const DocumentsCriteria& c, int firmId);

// The identity cards: all current enrolments (of every firm), one class, one
// section or one student; the rows carry the picture row's key (IMG_ID) and the
// firm's, and the photograph and the logo are read once each (cut to their
// stored lengths).
enum class CardOption { Course, Section, Student, Detailed };
struct CardCriteria {
    CardOption option = CardOption::Detailed;
    std::optional<qint64> courseId, sectionId, studentId;
};
std::optional<ReportQuery> cardQuery(const CardCriteria& c);

// Every student with a row of pictures, of every firm, one row per picture
// row; the slots the layout prints are read apart, each picture once.
ReportQuery photoQuery();

// The eight picture slots of a student's picture row (PHOTO1 ... PHOTO8 of
// STUDENT_IMG), each read by the rows' IMG_ID and cut to its PHOTO_LENn, at
// most the picture file limit; an empty slot gives no picture.
QList<report::PictureQuery> studentImages();

// The lists of the student report screens, each bound with ":firm".
// The firm's sections as "CLASS - SECTION" (C_S), keyed by SEMESTER_ID, by class
// and then by section name (or by section code and name).
QString firmSectionsSql(bool byCode = false);
// The firm's current students as "NAME-REG NO-CLASS-SECTION CODE" (S_R_C),
// keyed by STUDENT_ID, by name.
QString currentStudentsSql();

} // namespace telvo::students
