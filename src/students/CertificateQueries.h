#pragma once
#include "platform/db/Db.h"
#include "platform/report/ReportQuery.h"
#include "students/StudentSearch.h"

#include <QDate>
#include <QList>
#include <QVector>
#include <optional>

namespace telvo::students {

using report::ReportQuery;

// One transfer certificate found by the certificate search.
struct FoundCertificate {
    qint64 studentId = 0;
    qint64 semId = 0;
    qint64 tcId = 0;
    QString studentName, regNo, classText, tcNumber; // "*" for a missing value
};

// The firm's certificates whose student name, enrolment registration number,
// class name or certificate number begins with `text` (trimmed; case aside;
// its own wildcards keep their meaning), highest TC number first.
QVector<FoundCertificate> searchCertificates(db::Db& db, const QString& text, int firmId);

// The character certificate search: the firm's enrolments whose name,
// registration number, class, section or session year begins with `text`.
// Over all sections it lists every enrolment but those left behind by an
// upgrade or a re-admission (students who left included); within a section
// only its current students.
QVector<FoundEnrolment> searchCharacterStudents(db::Db& db, const QString& text, int firmId,
                                                std::optional<qint64> semesterId = std::nullopt);

// The row a certificate layout prints: the transfer certificate `tcId`, and
// the character certificate of the enrolment `semId`. The class, section,
// category, religion, nationality and firm are outer joins, so a missing
// master row leaves its field empty and never the certificate. The firm's logo
// is read apart from the row (the query's pictures).
ReportQuery transferCertificateQuery(qint64 tcId);
ReportQuery characterCertificateQuery(qint64 semId);

// The admission and TC register of a firm.
enum class RegisterDocs { AllStudents, Studying, TcIssued };
// `semesterId` empty: all classes. One statement; the firm is bound.
ReportQuery admissionRegisterQuery(RegisterDocs docs, std::optional<qint64> semesterId, int firmId);
QString admissionRegisterTitle(RegisterDocs docs);

// The TC issue register.
struct TcIssueCriteria {
    bool byCategory = false;
    std::optional<qint64> categoryId; // needed with byCategory
    QString categoryText;
    QString sex = QStringLiteral("All");
    QList<qint64> sections; // none chosen: every class of the firm
    QDate from, to;
};
// Nothing when "Category" is chosen without a category.
std::optional<ReportQuery> tcIssueRegisterQuery(const TcIssueCriteria& c, int firmId);

} // namespace telvo::students
