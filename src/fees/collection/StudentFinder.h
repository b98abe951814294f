#pragma once
#include "fees/collection/CollectionCommon.h"

#include <QStringList>

namespace telvo::fees {

// Finding the student of a receipt: current enrolments of every firm.
class StudentFinder {
public:
    explicit StudentFinder(db::Db& db = db::Db::main()) : m_db(db) {}

    struct Match {
        qint64 semId = 0;
        QString listText; // name (reg no), father, class, section
    };
    // Enrolments whose class starts with `classText` and whose name, registration
    // number or its numeric part starts with `text`, by name.
    std::vector<Match> search(const QString& classText, const QString& text);

    // What the pick of one enrolment keeps and shows.
    struct Pick {
        EnrolmentFacts facts;
        QString caption; // "Father's Name : ..., Class : ..., ... To Pay : ... Paid : ... Balance : ..."
        Money yearTotal, paidTotal;
        bool hasStructure = false;
        qint64 proposedNumber = 0;
    };
    // nullopt when the enrolment is not a current one (nothing of an earlier pick stays).
    std::optional<Pick> pick(qint64 semId, const QString& financialYear);

    // The "Existing Entries..." search.
    enum class By { Name, RegNo, Course, Session, Enrollment, City };
    struct Row {
        qint64 semId = 0;
        QString regNo; // "*" when missing
        QString name;  // "NAME, FATHER"
        qint64 studentId = 0;
    };
    std::vector<Row> existing(By by, const QString& text, qint64 sectionId = 0);

    // "CLASS - SECTION" per firm with its smallest section id, by class then section.
    std::vector<std::pair<QString, qint64>> classSections();

private:
    db::Db& m_db;
};

} // namespace telvo::fees
